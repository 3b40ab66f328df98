// Text forms of values: the quoted form of a text and the text of numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/values/text_sink.h"

namespace tessaly {

// The quoted form of `text`: a double quote, every character as itself or escaped, a double
// quote. Backslash escapes \0 \t \n \r \" \\; \u{hex} for the other control, format, surrogate,
// private-use, unassigned and separator characters (not the space) and for grapheme-extending
// characters, by the Unicode 14.0 character database.
//
// `text` is meant to be UTF-8 but may hold any bytes (attribute names are byte strings): each
// byte that is not part of a valid UTF-8 sequence (a stray continuation byte, a truncated,
// overlong or surrogate sequence, a value above U+10FFFF) is written as \x and two lower-case
// hex digits. Nothing outside the view is read. Stops at the first refused write and returns
// false.
bool write_quoted(TextSink& sink, std::string_view text);

// The text of one float component: "NaN", "inf" / "-inf", "0.0" / "-0.0", otherwise the
// shortest digits that read back as the value, in plain form for magnitudes from 1e-4 up to
// (not including) 1e16 and in exponent form ("1e16", "5e-324") outside. Digits and bounds are
// those of the value's own precision: write_f32 gives "0.1" for the float nearest 0.1 and
// "0.0001" for the float nearest 1e-4. The text is written as one piece; returns false when the
// sink refused it.
bool write_f32(TextSink& sink, float value);
bool write_f64(TextSink& sink, double value);

}  // namespace tessaly
