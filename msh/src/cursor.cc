/*
 * Classifies reals that from_chars found out of range, steps over line ends and tokens, and
 * records failures. line_end, token and expect move one shared position forward, and expect is
 * built on token. A step that fails returns false through fail, which keeps the first message, so
 * callers can unwind without adding their own.
 */
#include "cursor.h"

#include <algorithm>
#include <limits>

namespace tessaly {

// Judges the magnitude from the text alone: 0.001e400 has lead -3 and exponent 400, whose sum 397
// gives infinity, while 123e-400 has lead 2, whose sum -398 gives zero.
double msh_out_of_range_real(const char* start, const char* next) noexcept {
  const char* p = start;
  const bool negative = p != next && *p == '-';
  p += negative ? 1 : 0;
  // The decimal exponent of the first non-zero digit, before the written exponent is added.
  std::int64_t lead = 0;
  bool found = false;
  std::int64_t integer_digits = 0;
  for (; p != next && *p >= '0' && *p <= '9'; ++p) {
    if (!found && *p != '0') {
      found = true;
      integer_digits = 0;
    }
    integer_digits += found ? 1 : 0;
  }
  if (found) {
    lead = integer_digits - 1;
  }
  if (p != next && *p == '.') {
    std::int64_t place = -1;
    for (++p; p != next && *p >= '0' && *p <= '9'; ++p, --place) {
      if (!found && *p != '0') {
        found = true;
        lead = place;
      }
    }
  }
  std::int64_t exponent = 0;
  if (p != next && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool down = p != next && *p == '-';
    p += (p != next && (*p == '-' || *p == '+')) ? 1 : 0;
    // Far beyond any double; saturating keeps the sum below from overflowing.
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
    for (; p != next && *p >= '0' && *p <= '9'; ++p) {
      exponent = std::min(kSaturated, exponent * 10 + (*p - '0'));
    }
    exponent = down ? -exponent : exponent;
  }
  // Out of range and at least 1 in magnitude: too large; otherwise too small.
  const bool overflow = found && lead + exponent >= 0;
  const double magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

bool MshCursor::line_end() {
  while (pos_ != end_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r')) {
    ++pos_;
  }
  if (pos_ == end_) {
    return truncated();
  }
  // Only one line feed is taken, because the binary content after it may begin with bytes that
  // look like whitespace.
  if (*pos_ != '\n') {
    return fail(pos_, "expected the end of the line");
  }
  ++pos_;
  return true;
}

std::string_view MshCursor::token() noexcept {
  skip_space();
  const char* start = pos_;
  while (pos_ != end_ && !msh_is_space(*pos_)) {
    ++pos_;
  }
  return std::string_view(start, static_cast<std::size_t>(pos_ - start));
}

bool MshCursor::expect(std::string_view word) {
  skip_space();
  const char* start = pos_;
  // token() has moved the position by now, so the message uses the saved start.
  if (token() != word) {
    return fail(start, "expected " + std::string(word));
  }
  return true;
}

bool MshCursor::fail(const char* at, const std::string& what) {
  if (!error_.empty()) {
    return false;
  }
  const auto offset = static_cast<std::size_t>(at - begin_);
  error_ = what + " in " + std::string(section_) + " at byte " + std::to_string(offset);
  // A header failure before set_binary still gets a line number, even in a binary file.
  if (!binary_) {
    const auto line = 1 + std::count(begin_, at, '\n');
    error_ += " (line " + std::to_string(line) + ")";
  }
  return false;
}

}  // namespace tessaly
