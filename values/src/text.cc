#include "tessaly/values/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

namespace tessaly {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "unicode_tables.inc"

constexpr bool sorted_and_disjoint(const CodePointRange* ranges, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (ranges[i].first > ranges[i].last) {
      return false;
    }
    if (i > 0 && ranges[i - 1].last + 1 >= ranges[i].first) {
      return false;
    }
  }
  return true;
}
static_assert(sorted_and_disjoint(kEscapedRanges, std::size(kEscapedRanges)),
              "the binary search needs sorted, disjoint, non-adjacent ranges");

bool escaped_as_code_point(char32_t c) {
  const CodePointRange* end = std::end(kEscapedRanges);
  const CodePointRange* after = std::upper_bound(
      std::begin(kEscapedRanges), end, c,
      [](char32_t value, const CodePointRange& range) { return value < range.first; });
  return after != std::begin(kEscapedRanges) && c <= (after - 1)->last;
}

// One character decoded from UTF-8; `length` is 0 when the bytes at that place do not start a
// valid sequence (a stray continuation byte, a truncated, overlong or surrogate sequence, or a
// value above U+10FFFF).
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

Decoded decode_utf8(const unsigned char* bytes, std::size_t available) {
  const unsigned lead = bytes[0];
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {0, 0};
  }
  if (available < length) {
    return {0, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) {
      return {0, 0};
    }
    code_point = (code_point << 6) | (bytes[i] & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return {0, 0};
  }
  return {code_point, length};
}

// Writes `prefix`, `value` in lower-case hexadecimal (at least `min_digits` digits) and
// `suffix` as one piece.
bool write_hex_escape(TextSink& sink, std::string_view prefix, std::uint32_t value, int min_digits,
                      std::string_view suffix) {
  char digits[8];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
  const std::size_t count = static_cast<std::size_t>(result.ptr - digits);
  char piece[16];
  std::size_t length = 0;
  for (char c : prefix) {
    piece[length++] = c;
  }
  for (std::size_t i = count; i < static_cast<std::size_t>(min_digits); ++i) {
    piece[length++] = '0';
  }
  for (std::size_t i = 0; i < count; ++i) {
    piece[length++] = digits[i];
  }
  for (char c : suffix) {
    piece[length++] = c;
  }
  return sink.write(std::string_view(piece, length));
}

std::string_view backslash_escape(char32_t c) {
  switch (c) {
    case 0x00:
      return "\\0";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return {};
  }
}

// The shortest decimal digits of a finite, positive `value` that read back as it in its own
// precision (Dragonbox, from {fmt}; the host's standard library has no floating-point
// std::to_chars): digits[0 .. count) with no trailing zero, and `point` such that value is
// 0.d1...dn * 10^point.
template <class F>
void shortest_digits(F value, char* digits, int& count, int& point) {
  auto decimal = fmt::detail::dragonbox::to_decimal(value);
  while (decimal.significand % 10 == 0) {
    decimal.significand /= 10;
    ++decimal.exponent;
  }
  const auto written = std::to_chars(digits, digits + 24, decimal.significand);
  count = static_cast<int>(written.ptr - digits);
  point = decimal.exponent + count;
}

// The float text: `upper` and `lower` are the bounds of the plain form in the value's own
// precision (from `lower` up to, not including, `upper`).
template <class F>
bool write_float(TextSink& sink, F value, F upper, F lower) {
  if (std::isnan(value)) {
    return sink.write("NaN");
  }
  const bool negative = std::signbit(value);
  if (std::isinf(value)) {
    return sink.write(negative ? "-inf" : "inf");
  }
  if (value == 0) {
    return sink.write(negative ? "-0.0" : "0.0");
  }

  // The shortest digits that read back as the value in its own precision, the closest to it
  // where several are as short: value = 0.d1...dn * 10^point.
  const F magnitude = negative ? -value : value;
  char digits[24];
  int count = 0;
  int point = 0;
  shortest_digits(magnitude, digits, count, point);

  char text[64];
  int length = 0;
  if (negative) {
    text[length++] = '-';
  }
  if (magnitude >= upper || magnitude < lower) {
    text[length++] = digits[0];
    if (count > 1) {
      text[length++] = '.';
      for (int i = 1; i < count; ++i) {
        text[length++] = digits[i];
      }
    }
    text[length++] = 'e';
    const auto written = std::to_chars(text + length, text + sizeof text, point - 1);
    length = static_cast<int>(written.ptr - text);
  } else if (point <= 0) {
    text[length++] = '0';
    text[length++] = '.';
    for (int i = 0; i < -point; ++i) {
      text[length++] = '0';
    }
    for (int i = 0; i < count; ++i) {
      text[length++] = digits[i];
    }
  } else if (point < count) {
    for (int i = 0; i < count; ++i) {
      if (i == point) {
        text[length++] = '.';
      }
      text[length++] = digits[i];
    }
  } else {
    for (int i = 0; i < count; ++i) {
      text[length++] = digits[i];
    }
    for (int i = count; i < point; ++i) {
      text[length++] = '0';
    }
    text[length++] = '.';
    text[length++] = '0';
  }
  return sink.write(std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace

bool write_quoted(TextSink& sink, std::string_view text) {
  if (!sink.write("\"")) {
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t unchanged_from = 0;
  std::size_t i = 0;
  while (i < size) {
    const Decoded decoded = decode_utf8(bytes + i, size - i);
    const std::string_view backslash =
        decoded.length == 0 ? std::string_view() : backslash_escape(decoded.code_point);
    if (decoded.length != 0 && backslash.empty() && !escaped_as_code_point(decoded.code_point)) {
      i += decoded.length;
      continue;
    }
    if (i > unchanged_from && !sink.write(text.substr(unchanged_from, i - unchanged_from))) {
      return false;
    }
    bool written = false;
    if (decoded.length == 0) {
      written = write_hex_escape(sink, "\\x", bytes[i], 2, {});
      i += 1;
    } else if (!backslash.empty()) {
      written = sink.write(backslash);
      i += decoded.length;
    } else {
      written = write_hex_escape(sink, "\\u{", decoded.code_point, 1, "}");
      i += decoded.length;
    }
    if (!written) {
      return false;
    }
    unchanged_from = i;
  }
  if (size > unchanged_from && !sink.write(text.substr(unchanged_from))) {
    return false;
  }
  return sink.write("\"");
}

bool write_f32(TextSink& sink, float value) {
  return write_float<float>(sink, value, 1e16f, 1e-4f);
}

bool write_f64(TextSink& sink, double value) {
  return write_float<double>(sink, value, 1e16, 1e-4);
}

}  // namespace tessaly
