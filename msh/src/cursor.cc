#include "cursor.h"

#include "quick_sizes.h"

#include <algorithm>
#include <limits>

namespace tessaly {

const char* msh_quick_size_run(const char* p, const char* end, unsigned count,
                               std::uint64_t* values) noexcept {
  return msh_quick_sizes<0>(p, end, count, values);
}

const char* msh_quick_element_line(const char* p, const char* end, unsigned count,
                                   std::uint64_t* values) noexcept {
  return msh_quick_sizes<1>(p, end, count, values);
}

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

std::uint64_t MshCursor::load_size(const char* p, bool& fits) const noexcept {
  switch (width_) {
    case 1:
      return static_cast<unsigned char>(*p);
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return swap_ ? __builtin_bswap16(v) : v;
    }
    case 4: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return swap_ ? msh_swap(v) : v;
    }
    case 8: {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return swap_ ? msh_swap(v) : v;
    }
    default: {  // 16
      // The low half comes first in a little-endian file.
      const bool little_file = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) != swap_;
      std::uint64_t low;
      std::uint64_t high;
      std::memcpy(&low, p + (little_file ? 0 : 8), 8);
      std::memcpy(&high, p + (little_file ? 8 : 0), 8);
      if (high != 0) {
        fits = false;
      }
      return swap_ ? msh_swap(low) : low;
    }
  }
}

bool MshCursor::line_end() {
  while (pos_ != end_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r')) {
    ++pos_;
  }
  if (pos_ == end_) {
    return truncated();
  }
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
  if (!binary_) {
    const auto line = 1 + std::count(begin_, at, '\n');
    error_ += " (line " + std::to_string(line) + ")";
  }
  return false;
}

}  // namespace tessaly
