/*
 * Checks how floats and quoted strings are turned into text. The float tests compare chosen values
 * with literal texts, then feed random bit patterns through the writer and parse the result back,
 * which ties the text to the value without a table. The quoting tests cover single code points,
 * whole strings and bytes that are not UTF-8. In both halves the text is collected through a
 * StringSink, while a LimitedSink shows that a refused write is reported and that writing ends
 * there.
 */
#include "tessaly/values/text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include <gtest/gtest.h>

#include "tessaly/testing/limited_sink.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

using testing::expect_stops_at_each_refusal;
using testing::LimitedSink;

// The writer is picked by type at compile time, so a float reaches write_f32 without being
// widened. Widening would change the digits: 0.1f gives "0.1" as a float but "0.10000000149011612"
// as a double.
template <class F>
std::string float_text(F value) {
  StringSink sink;
  bool ok = false;
  if constexpr (std::is_same_v<F, float>) {
    ok = write_f32(sink, value);
  } else {
    ok = write_f64(sink, value);
  }
  EXPECT_TRUE(ok);
  return std::string(sink.view());
}

std::string quoted_text(std::string_view text) {
  StringSink sink;
  EXPECT_TRUE(write_quoted(sink, text));
  return std::string(sink.view());
}

// ---------------------------------------------------------------------------------------------
// Float texts

template <class F>
struct FloatCase {
  const char* what;
  F value;
  const char* expected;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show raw bytes.
template <class F>
std::ostream& operator<<(std::ostream& out, const FloatCase<F>& c) {
  return out << c.what << " -> " << c.expected;
}

// The neighbouring value one step towards zero, used to stand just under a limit. The zero is
// written as F(0) because an int argument would select the double overload, and a step in double
// precision is lost when rounded back to float.
template <class F>
F below(F value) {
  return std::nextafter(value, F(0));
}

using F32Case = FloatCase<float>;
using F64Case = FloatCase<double>;

class F32Text : public ::testing::TestWithParam<F32Case> {};
class F64Text : public ::testing::TestWithParam<F64Case> {};

TEST_P(F32Text, IsWritten) {
  EXPECT_EQ(float_text(GetParam().value), GetParam().expected);
}
TEST_P(F64Text, IsWritten) {
  EXPECT_EQ(float_text(GetParam().value), GetParam().expected);
}

constexpr float kF32Inf = std::numeric_limits<float>::infinity();
constexpr double kF64Inf = std::numeric_limits<double>::infinity();

// The pairs around 1e-4 and 1e16 fix the limits between plain and exponent form: 1e-4f is plain,
// its lower neighbour is "9.999999e-5"; 1e16f has an exponent, its lower neighbour is plain. Plain
// texts keep a ".0" on whole numbers, while an exponent form may have no point at all, as in
// "1e16". NaN loses its sign, zero and infinity keep theirs.
INSTANTIATE_TEST_SUITE_P(
    Values, F32Text,
    ::testing::Values(
        F32Case{"one", 1.0f, "1.0"}, F32Case{"zero", 0.0f, "0.0"},
        F32Case{"negative zero", -0.0f, "-0.0"},
        F32Case{"NaN", std::numeric_limits<float>::quiet_NaN(), "NaN"},
        F32Case{"negative NaN", -std::numeric_limits<float>::quiet_NaN(), "NaN"},
        F32Case{"infinity", kF32Inf, "inf"}, F32Case{"negative infinity", -kF32Inf, "-inf"},
        F32Case{"nearest 0.1: single-precision digits", 0.1f, "0.1"},
        F32Case{"nearest 0.3", 0.3f, "0.3"}, F32Case{"pi", 3.14159265f, "3.1415927"},
        F32Case{"negative", -2.5f, "-2.5"}, F32Case{"2^24", 16777216.0f, "16777216.0"},
        F32Case{"nearest 1e-4 is plain", 1e-4f, "0.0001"},
        F32Case{"below nearest 1e-4", below(1e-4f), "9.999999e-5"},
        F32Case{"nearest 1e16", 1e16f, "1e16"},
        F32Case{"below nearest 1e16", below(1e16f), "9999999000000000.0"},
        F32Case{"largest", std::numeric_limits<float>::max(), "3.4028235e38"},
        F32Case{"smallest normal", std::numeric_limits<float>::min(), "1.1754944e-38"},
        F32Case{"smallest subnormal", std::numeric_limits<float>::denorm_min(), "1e-45"},
        F32Case{"negative small", -1.5e-7f, "-1.5e-7"}));

// The same limits in double precision, where the neighbour below 1e16 needs all sixteen digits:
// "9999999999999998.0". The sum 0.1 + 0.2 is a different double from 0.3 and must show it, so its
// text runs to seventeen digits.
INSTANTIATE_TEST_SUITE_P(
    Values, F64Text,
    ::testing::Values(
        F64Case{"one", 1.0, "1.0"}, F64Case{"negative zero", -0.0, "-0.0"},
        F64Case{"zero", 0.0, "0.0"},
        F64Case{"NaN", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        F64Case{"negative NaN", -std::numeric_limits<double>::quiet_NaN(), "NaN"},
        F64Case{"signalling NaN", std::numeric_limits<double>::signaling_NaN(), "NaN"},
        F64Case{"infinity", kF64Inf, "inf"}, F64Case{"negative infinity", -kF64Inf, "-inf"},
        F64Case{"nearest 0.1", 0.1, "0.1"}, F64Case{"0.1 + 0.2", 0.1 + 0.2, "0.30000000000000004"},
        F64Case{"f32 nearest 0.1 widened", static_cast<double>(0.1f), "0.10000000149011612"},
        F64Case{"hundred", 100.0, "100.0"}, F64Case{"digits after the point", 123.456, "123.456"},
        F64Case{"negative", -42.5, "-42.5"}, F64Case{"small plain", 0.001234, "0.001234"},
        F64Case{"1e-4 is plain", 1e-4, "0.0001"},
        F64Case{"below 1e-4", below(1e-4), "9.999999999999999e-5"},
        F64Case{"1e15", 1e15, "1000000000000000.0"}, F64Case{"1e16", 1e16, "1e16"},
        F64Case{"largest below 1e16", below(1e16), "9999999999999998.0"},
        F64Case{"exponent with digits", 1.2345e20, "1.2345e20"},
        F64Case{"negative exponent form", -1.5e-7, "-1.5e-7"},
        F64Case{"largest", std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        F64Case{"smallest normal", std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        F64Case{"smallest positive", std::numeric_limits<double>::denorm_min(), "5e-324"}));

// Over many bit patterns: the text reads back as the value, has the fewest significant digits
// that do, and is in exponent form exactly outside [1e-4, 1e16) of the value's precision.
template <class F, class Bits>
void check_round_trip_and_shortest(std::uint64_t seed, F upper, F lower, int max_digits) {
  // The fixed seed gives the same bit patterns in each run, so a failure can be repeated.
  std::mt19937_64 random(seed);
  for (int n = 0; n < 20000; ++n) {
    // For float the cast keeps the low 32 bits of the draw. Bits must be as wide as F, since the
    // copy below reads sizeof value bytes from it.
    const Bits bits = static_cast<Bits>(random());
    F value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and infinity have no digits to count, and zero would leave the digit string empty, so
    // these patterns are passed over.
    if (!std::isfinite(value) || value == 0) {
      continue;
    }
    const std::string text = float_text(value);
    F back = 0;
    // Parsing straight into F avoids rounding twice, first to double and then to float.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(parsed.ec, std::errc()) << text;
    // The parser stops at the first character it cannot use, so reaching the end proves that the
    // text has no stray tail.
    ASSERT_EQ(parsed.ptr, text.data() + text.size()) << text;
    // Comparing the bytes asks for the very same bit pattern, sign included.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;

    const F magnitude = std::fabs(value);
    // The upper limit belongs to the exponent form and the lower one to the plain form: 1e16 has
    // an 'e', 1e-4 has none. Magnitude is used so that negative values follow the same limits.
    ASSERT_EQ(text.find('e') != std::string::npos, magnitude >= upper || magnitude < lower) << text;

    int digits = 0;
    bool leading = true;
    // find gives npos when there is no exponent, and the minimum turns that into the whole length.
    const std::size_t mantissa_end = std::min(text.find('e'), text.size());
    std::string significant;
    for (std::size_t i = 0; i < mantissa_end; ++i) {
      // Collects digits from the first non-zero one on, skipping sign and point: "0.001234" gives
      // "1234". Zeros after that first digit are kept, since they may stand between others.
      if (text[i] >= '0' && text[i] <= '9' && !(leading && text[i] == '0')) {
        leading = false;
        significant += text[i];
      }
    }
    // Trailing zeros only hold the place or come from the ".0": "100.0" is collected as "1000" and
    // counts as one digit.
    while (!significant.empty() && significant.back() == '0') {
      significant.pop_back();
    }
    digits = static_cast<int>(significant.size());
    // One digit fewer never reads back (correctly rounded to that many digits).
    if (digits > 1) {
      char shorter[64];
      // In scientific form the precision counts the digits after the point, so digits - 2 leaves
      // digits - 1 significant ones. A value written as "123.456" has 6 digits, precision 4 gives
      // "1.2346e+02", and that must read back as another value. With one digit there is nothing
      // shorter to try.
      const auto r = std::to_chars(shorter, shorter + sizeof shorter, value,
                                   std::chars_format::scientific, digits - 2);
      F reread = 0;
      std::from_chars(shorter, r.ptr, reread);
      EXPECT_NE(reread, value) << text << " could be " << std::string(shorter, r.ptr);
    }
    ASSERT_LE(digits, max_digits) << text;
  }
}

// Nine digits are enough to tell any two floats apart, as seventeen are for doubles, so a longer
// text cannot be the shortest.
TEST(FloatText, F32RandomValuesRoundTripWithShortestDigits) {
  check_round_trip_and_shortest<float, std::uint32_t>(1, 1e16f, 1e-4f, 9);
}

TEST(FloatText, F64RandomValuesRoundTripWithShortestDigits) {
  check_round_trip_and_shortest<double, std::uint64_t>(2, 1e16, 1e-4, 17);
}

TEST(FloatText, RefusedWriteIsReported) {
  LimitedSink sink(0);
  EXPECT_FALSE(write_f64(sink, 1.5));
  EXPECT_FALSE(write_f32(sink, std::numeric_limits<float>::quiet_NaN()));
  // One attempt for each of the two calls: after a refusal neither writer tries again.
  EXPECT_EQ(sink.attempts(), 2u);
  EXPECT_EQ(sink.text(), "");
}

// ---------------------------------------------------------------------------------------------
// Quoted form

std::string utf8(char32_t c) {
  // Encodes one code point as UTF-8: the lead byte carries the length and the top bits, each
  // further byte six bits. U+00E9 becomes C3 A9. Surrogates and values above U+10FFFF are not
  // checked for, so a caller has to pass only real characters.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For U+4E2D the three groups are 4, 38 and 2D in hexadecimal, which gives E4 B8 AD.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // For U+1F600 the four groups are 0, 1F, 18 and 0 in hexadecimal, which gives F0 9F 98 80.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

struct CodePointCase {
  char32_t code_point;
  const char* what;
  // The text between the quotes; null when the character is written unchanged.
  const char* escaped;
};

// The cast makes the stream print the code point as a number, in hexadecimal, not as a character.
std::ostream& operator<<(std::ostream& out, const CodePointCase& c) {
  return out << "U+" << std::hex << static_cast<std::uint32_t>(c.code_point) << " " << c.what;
}

class QuotedCodePoint : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(QuotedCodePoint, IsWrittenAsExpected) {
  const CodePointCase& c = GetParam();
  const std::string character = utf8(c.code_point);
  // A null in the table means the character stands for itself, so its own UTF-8 bytes are
  // expected.
  const std::string inner = c.escaped == nullptr ? character : std::string(c.escaped);
  EXPECT_EQ(quoted_text(character), "\"" + inner + "\"");
  // The same wherever the character stands.
  EXPECT_EQ(quoted_text("a" + character + "b"), "\"a" + inner + "b\"");
}

INSTANTIATE_TEST_SUITE_P(
    Unicode, QuotedCodePoint,
    ::testing::Values(
        CodePointCase{0x0000, "NUL", "\\0"}, CodePointCase{0x0009, "tab", "\\t"},
        CodePointCase{0x000A, "line feed", "\\n"}, CodePointCase{0x000D, "carriage return", "\\r"},
        CodePointCase{0x0022, "double quote", "\\\""}, CodePointCase{0x005C, "backslash", "\\\\"},
        CodePointCase{0x0001, "control", "\\u{1}"},
        CodePointCase{0x001B, "escape (control)", "\\u{1b}"},
        CodePointCase{0x007F, "delete (control)", "\\u{7f}"},
        CodePointCase{0x0085, "next line (control)", "\\u{85}"},
        CodePointCase{0x00A0, "no-break space (Zs)", "\\u{a0}"},
        CodePointCase{0x3000, "ideographic space (Zs)", "\\u{3000}"},
        CodePointCase{0x00AD, "soft hyphen (Cf)", "\\u{ad}"},
        CodePointCase{0x061C, "Arabic letter mark (Cf)", "\\u{61c}"},
        CodePointCase{0x200D, "zero width joiner (Cf)", "\\u{200d}"},
        CodePointCase{0xFEFF, "byte order mark (Cf)", "\\u{feff}"},
        CodePointCase{0x0301, "combining acute accent (Grapheme_Extend)", "\\u{301}"},
        CodePointCase{0xFF9E, "halfwidth voiced sound mark (Lm, Grapheme_Extend)", "\\u{ff9e}"},
        CodePointCase{0xE0100, "variation selector 17 (Grapheme_Extend)", "\\u{e0100}"},
        CodePointCase{0x2028, "line separator (Zl)", "\\u{2028}"},
        CodePointCase{0x2029, "paragraph separator (Zp)", "\\u{2029}"},
        CodePointCase{0xE000, "private use (Co)", "\\u{e000}"},
        CodePointCase{0xF0000, "supplementary private use (Co)", "\\u{f0000}"},
        CodePointCase{0x0378, "unassigned (Cn)", "\\u{378}"},
        CodePointCase{0x1E030, "unassigned in 14.0, assigned later", "\\u{1e030}"},
        CodePointCase{0xFFFF, "noncharacter (Cn)", "\\u{ffff}"},
        CodePointCase{0x10FFFF, "last code point (Cn)", "\\u{10ffff}"},
        CodePointCase{0x0020, "space", nullptr}, CodePointCase{0x0027, "single quote", nullptr},
        CodePointCase{0x0041, "letter", nullptr}, CodePointCase{0x007E, "tilde", nullptr},
        CodePointCase{0x00E9, "e acute", nullptr}, CodePointCase{0x07FF, "last two-byte", nullptr},
        CodePointCase{0x0800, "first three-byte", nullptr},
        CodePointCase{0x4E2D, "CJK ideograph", nullptr},
        CodePointCase{0x10000, "first four-byte", nullptr},
        CodePointCase{0x1F600, "grinning face", nullptr}));

// The input is a string_view so that it can contain NUL bytes. The expected text can be a plain C
// string, because the quoted form writes NUL as a backslash and a zero digit.
struct QuotedCase {
  const char* what;
  std::string_view text;
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const QuotedCase& c) {
  return out << c.what;
}

class QuotedText : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedText, IsWrittenAsExpected) {
  EXPECT_EQ(quoted_text(GetParam().text), GetParam().expected);
}

using namespace std::string_view_literals;

// The sv suffix matters for "a\0b": it gives a view of three bytes, where conversion from a plain
// literal would stop at the NUL. The bytes CC 81 are U+0301, a combining mark, which is escaped
// both after a letter and at the start; the letter C3 A9 stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedText,
    ::testing::Values(QuotedCase{"empty", "", "\"\""}, QuotedCase{"plain", "P", "\"P\""},
                      QuotedCase{"double quote inside", "a\"b", "\"a\\\"b\""},
                      QuotedCase{"backslash", "a\\b", "\"a\\\\b\""},
                      QuotedCase{"controls", "\t\n\r", "\"\\t\\n\\r\""},
                      QuotedCase{"NUL inside", "a\0b"sv, "\"a\\0b\""},
                      QuotedCase{"single quote and space stay", "it's a b", "\"it's a b\""},
                      QuotedCase{"combining mark after a letter", "e\xCC\x81", "\"e\\u{301}\""},
                      QuotedCase{"combining mark first", "\xCC\x81x", "\"\\u{301}x\""},
                      QuotedCase{"letters outside ASCII", "\xC3\xA9t\xC3\xA9",
                                 "\"\xC3\xA9t\xC3\xA9\""}));

// Bytes that are not UTF-8 are written one by one as \xNN; valid sequences around them are not
// affected.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, QuotedText,
    ::testing::Values(
        QuotedCase{"stray continuation", "\x80", "\"\\x80\""},
        QuotedCase{"never a lead byte", "\xFF\xFE", "\"\\xff\\xfe\""},
        QuotedCase{"between letters", "a\x80z", "\"a\\x80z\""},
        QuotedCase{"truncated at the end", "\xC3", "\"\\xc3\""},
        QuotedCase{"lead then ASCII", "\xC3(", "\"\\xc3(\""},
        QuotedCase{"overlong two-byte", "\xC0\xAF", "\"\\xc0\\xaf\""},
        QuotedCase{"overlong three-byte", "\xE0\x80\xAF", "\"\\xe0\\x80\\xaf\""},
        QuotedCase{"overlong four-byte", "\xF0\x8F\xBF\xBF", "\"\\xf0\\x8f\\xbf\\xbf\""},
        QuotedCase{"encoded surrogate", "\xED\xA0\x80", "\"\\xed\\xa0\\x80\""},
        QuotedCase{"above U+10FFFF", "\xF4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
        QuotedCase{"lead byte F5", "\xF5\x80\x80\x80", "\"\\xf5\\x80\\x80\\x80\""},
        QuotedCase{"truncated four-byte", "\xF0\x9F\x98", "\"\\xf0\\x9f\\x98\""},
        QuotedCase{"broken sequence then a valid one", "\xE2\xE2\x82\xAC", "\"\\xe2\xE2\x82\xAC\""},
        QuotedCase{"NUL byte after a lead byte", "\xC3\0"sv, "\"\\xc3\\0\""}));

TEST(Quoted, ReadsNothingOutsideTheView) {
  // A block of exactly the view's size: a read past it is an AddressSanitizer report.
  const char bytes[] = {'a', '\xE2', '\x82'};
  // The heap block holds these three bytes and no terminating NUL.
  auto block = std::make_unique<char[]>(sizeof bytes);
  std::memcpy(block.get(), bytes, sizeof bytes);
  EXPECT_EQ(quoted_text(std::string_view(block.get(), sizeof bytes)), "\"a\\xe2\\x82\"");

  // The bytes after the view would complete the sequence; they are not looked at.
  const std::string euro = "\xE2\x82\xAC";
  EXPECT_EQ(quoted_text(std::string_view(euro.data(), 2)), "\"\\xe2\\x82\"");
}

TEST(Quoted, StopsAtTheFirstRefusedWrite) {
  // "a\tb" goes out as five pieces: quote, a, \t, b, quote.
  const std::vector<std::string> pieces = {"\"", "a", "\\t", "b", "\""};
  for (std::size_t accepted = 0; accepted < pieces.size(); ++accepted) {
    LimitedSink sink(accepted);
    // The limit is below the number of pieces, so each round has to end in a refusal.
    EXPECT_FALSE(write_quoted(sink, "a\tb")) << accepted;
    EXPECT_EQ(sink.attempts(), accepted + 1) << accepted;
    // What was accepted must be the same leading pieces as in a full run, split in the same
    // places; comparing only the joined text would not show the split.
    EXPECT_EQ(sink.pieces(), std::vector<std::string>(pieces.begin(), pieces.begin() + accepted));
  }
  // A limit equal to the number of pieces is just enough, so there is no further write after the
  // closing quote.
  LimitedSink sink(pieces.size());
  EXPECT_TRUE(write_quoted(sink, "a\tb"));
  EXPECT_EQ(sink.pieces(), pieces);
}

// Runs for the valid and the invalid texts alike, since both sets of cases belong to this suite.
// The lambda needs no capture because GetParam is static. The helper takes the number of pieces
// from a full run, so the cases need not state it.
TEST_P(QuotedText, StopsAtEachRefusedWrite) {
  expect_stops_at_each_refusal([](TextSink& sink) { return write_quoted(sink, GetParam().text); },
                               GetParam().expected);
}

}  // namespace
}  // namespace tessaly
