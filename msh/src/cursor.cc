#include "cursor.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaly {

namespace {

// Bit i tells whether byte i of the 64 at p is whitespace (`digits`: an ASCII digit).
void classify_window(const char* p, std::uint64_t& spaces, std::uint64_t& digits) noexcept {
  spaces = 0;
  digits = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Tab to carriage return: v - '\t' at most 4, unsigned.
    const __m128i control = _mm_sub_epi8(v, tab);
    const __m128i is_control = _mm_cmpeq_epi8(_mm_min_epu8(control, four), control);
    const __m128i is_space = _mm_or_si128(_mm_cmpeq_epi8(v, blank), is_control);
    const __m128i digit = _mm_sub_epi8(v, zero);
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    spaces |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_space)))
              << (16 * part);
    digits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_digit)))
              << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    spaces |= static_cast<std::uint64_t>(msh_is_space(p[i])) << i;
    digits |= static_cast<std::uint64_t>(p[i] >= '0' && p[i] <= '9') << i;
  }
#endif
}

}  // namespace

namespace {

// msh_quick_size_run, leaving the values before values[first_value] unwritten.
template <unsigned first_value>
const char* quick_sizes(const char* p, const char* end, unsigned count,
                        std::uint64_t* values) noexcept {
  if (end - p < 96 || count > 16) {
    return nullptr;
  }
  std::uint64_t spaces;
  std::uint64_t digits;
  classify_window(p, spaces, digits);
  // The first byte of every number (not whitespace, after whitespace or at the window's start)
  // and the whitespace byte that ends each one: the k-th of each belong to the k-th number, and
  // taking them one by one is all that the numbers wait on. A value is worked out from its bytes
  // as if they were digits; that they are is checked once for all of them at the end.
  std::uint64_t starts = ~spaces & ((spaces << 1) | 1);
  std::uint64_t stops = spaces & (~spaces << 1);
  unsigned stop = 0;
  for (unsigned k = 0; k < count; ++k) {
    if (stops == 0) {
      return nullptr;
    }
    const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
    stop = static_cast<unsigned>(__builtin_ctzll(stops));
    starts &= starts - 1;
    stops &= stops - 1;
    const unsigned length = stop - start;
    if (length > 16) {
      return nullptr;
    }
    if (k < first_value) {
      continue;
    }
    std::uint64_t high;
    std::memcpy(&high, p + start, 8);
    if (length <= 8) {
      values[k] = msh_digits_value(high, length);
    } else {
      std::uint64_t low;
      std::memcpy(&low, p + start + 8, 8);
      values[k] = msh_digits_value(high, 8) * msh_power_of_ten(length - 8) +
                  msh_digits_value(low, length - 8);
    }
  }
  // Every byte up to the last number's end is whitespace or a digit (a stop is below 64).
  if ((~spaces & ~digits & ((std::uint64_t{1} << stop) - 1)) != 0) {
    return nullptr;
  }
  return p + stop;
}

}  // namespace

const char* msh_quick_size_run(const char* p, const char* end, unsigned count,
                               std::uint64_t* values) noexcept {
  return quick_sizes<0>(p, end, count, values);
}

const char* msh_quick_element_line(const char* p, const char* end, unsigned count,
                                   std::uint64_t* values) noexcept {
  return quick_sizes<1>(p, end, count, values);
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
