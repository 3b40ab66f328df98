// Text size values, the bulk of a text file (node and element tags): the one place that reads
// them in bulk.
//
// A TextSizeReader reads whitespace-separated values one after the other from a place in the
// text. Its fast path reads a value of the common form, 1 to 16 ASCII digits ended by a
// whitespace byte, straight from a window of 64 bytes whose bytes are classified once
// (classify_window: one bit per byte for whitespace, one for digits), however many values and
// lines the window holds: the masks give each value's first byte and the whitespace byte after
// it, lowest first (trailing_zeroes, clear_lowest_bit), and its digits become its value eight at
// a time (digits_value). Any other value, or one that the window does not hold whole, goes to the
// cursor's general reader (MshCursor::text_number), which decides every rule (a leading '+', a
// value past 2^64 - 1, what may end a number) and gives every refusal its message; the common
// form is a form that reader takes, with the same value and the same end, so the two paths agree
// wherever the fast one answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cursor.h"
#include "tessaly/platform/bits.h"
#include "tessaly/platform/compiler.h"
#include "tessaly/platform/simd.h"

namespace tessaly {

static_assert(kLittleEndian, "text bytes are read eight at a time as little-endian numbers");

constexpr std::size_t kTextWindowBytes = 64;

// Bit i tells whether byte i of a window is whitespace (space, tab to carriage return), or an
// ASCII digit.
struct TextWindow {
  std::uint64_t spaces;
  std::uint64_t digits;
};

// The window of the 64 bytes at p.
inline TextWindow classify_window(const char* p) noexcept {
  TextWindow w{0, 0};
#if defined(TESSALY_SSE2)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Tab to carriage return: v - '\t' at most 4, unsigned; a digit: v - '0' at most 9.
    const __m128i control = _mm_sub_epi8(v, tab);
    const __m128i is_control = _mm_cmpeq_epi8(_mm_min_epu8(control, four), control);
    const __m128i is_space = _mm_or_si128(_mm_cmpeq_epi8(v, blank), is_control);
    const __m128i digit = _mm_sub_epi8(v, zero);
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    w.spaces |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_space)))
                << (16 * part);
    w.digits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_digit)))
                << (16 * part);
  }
#else
  for (std::size_t i = 0; i < kTextWindowBytes; ++i) {
    w.spaces |= static_cast<std::uint64_t>(msh_is_space(p[i])) << i;
    w.digits |= static_cast<std::uint64_t>(p[i] >= '0' && p[i] <= '9') << i;
  }
#endif
  return w;
}

// The value of the first `length` (1 to 8) bytes of `word`, all ASCII digits, read from text in
// this machine's order (the first digit in the lowest byte, and the most significant): pairs,
// then quadruples, then the eight are combined in three multiplications.
TESSALY_ALWAYS_INLINE std::uint64_t digits_value(std::uint64_t word, unsigned length) noexcept {
  std::uint64_t v = (word - 0x3030303030303030) << (8 * (8 - length));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

// The value of a number of the common form: `length` (1 to 16) ASCII digits at p, of which 16
// bytes may be read.
TESSALY_ALWAYS_INLINE std::uint64_t common_form_value(const char* p, unsigned length) noexcept {
  static constexpr std::uint64_t kPowersOfTen[9] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
  std::uint64_t high;
  std::memcpy(&high, p, 8);
  if (length <= 8) {
    return digits_value(high, length);
  }
  std::uint64_t low;
  std::memcpy(&low, p + 8, 8);
  return digits_value(high, 8) * kPowersOfTen[length - 8] + digits_value(low, length - 8);
}

#if defined(TESSALY_SSE2)
// digits_value of two words at once, each with its digits moved up to its top bytes (the last
// digit in the top byte) and zeros below them: the values of the two numbers.
inline void two_digits_values(std::uint64_t first, std::uint64_t second, std::uint64_t& first_value,
                              std::uint64_t& second_value) noexcept {
  __m128i v = _mm_set_epi64x(static_cast<long long>(second), static_cast<long long>(first));
  // Digit bytes to their values; the zeros below them stay zero.
  v = _mm_subs_epu8(v, _mm_set1_epi8('0'));
  // Pairs of digits (the first in the low byte), then pairs of pairs, then the two halves.
  v = _mm_and_si128(_mm_add_epi16(_mm_mullo_epi16(v, _mm_set1_epi16(10)), _mm_srli_epi16(v, 8)),
                    _mm_set1_epi16(0x00FF));
  v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
  v = _mm_add_epi64(_mm_mul_epu32(v, _mm_set1_epi32(10000)), _mm_srli_epi64(v, 32));
  first_value = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
  second_value = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
}
#endif

class TextSizeReader {
 public:
  // Reads from p (the cursor's own position is not used).
  TextSizeReader(MshCursor& c, const char* p) noexcept : c_(c), at_(p) {}

  // Where the last value read ends.
  const char* position() const noexcept { return at_; }

  // Reads `count` values, calling take(k, value) for each, k counting them from 0. False on a
  // refusal, which the cursor has recorded.
  template <class Take>
  TESSALY_ALWAYS_INLINE bool read(std::uint64_t count, Take&& take) {
    std::uint64_t k = 0;
#if defined(TESSALY_SSE2)
    // Two values of at most 8 digits at a time, where the window holds both.
    for (; k + 2 <= count; k += 2) {
      const std::uint64_t ends_after = clear_lowest_bit(ends_);
      if (ends_after == 0) {
        break;
      }
      const std::uint64_t firsts_after = clear_lowest_bit(firsts_);
      const unsigned first = trailing_zeroes(firsts_);
      const unsigned stop = trailing_zeroes(ends_);
      const unsigned second_first = trailing_zeroes(firsts_after);
      const unsigned second_stop = trailing_zeroes(ends_after);
      if (stop - first > 8 || second_stop - second_first > 8) {
        break;
      }
      std::uint64_t word;
      std::uint64_t second_word;
      std::memcpy(&word, window_ + first, 8);
      std::memcpy(&second_word, window_ + second_first, 8);
      std::uint64_t value;
      std::uint64_t second_value;
      two_digits_values(word << (8 * (8 - (stop - first))),
                        second_word << (8 * (8 - (second_stop - second_first))), value,
                        second_value);
      take(k, value);
      take(k + 1, second_value);
      at_ = window_ + second_stop;
      firsts_ = clear_lowest_bit(firsts_after);
      ends_ = clear_lowest_bit(ends_after);
    }
#endif
    for (; k < count; ++k) {
      std::uint64_t value = 0;
      if (!next(value)) {
        return false;
      }
      take(k, value);
    }
    return true;
  }

 private:
  // The next value: from the window where it holds the value whole in the common form.
  TESSALY_ALWAYS_INLINE bool next(std::uint64_t& value) {
    if (ends_ != 0) {
      const unsigned first = trailing_zeroes(firsts_);
      const unsigned stop = trailing_zeroes(ends_);
      if (stop - first <= 16) {
        value = common_form_value(window_ + first, stop - first);
        at_ = window_ + stop;
        firsts_ = clear_lowest_bit(firsts_);
        ends_ = clear_lowest_bit(ends_);
        return true;
      }
    }
    return next_from_a_new_window(value);
  }

  // The next value where the window holds no more: the common form from a window classified at
  // the end of the last value, where the text holds one whole, else the general reader.
  bool next_from_a_new_window(std::uint64_t& value) {
    const char* const end = c_.end();
    while (ends_ == 0 && static_cast<std::size_t>(end - at_) >= kTextWindowBytes + 16) {
      window_ = at_;
      const TextWindow w = classify_window(window_);
      // The first byte of each number (not whitespace, after whitespace or at the window's
      // start) and the whitespace byte after each: the i-th of each belong to the i-th number.
      firsts_ = ~w.spaces & ((w.spaces << 1) | 1);
      ends_ = w.spaces & (~w.spaces << 1);
      // The numbers that end before the first byte that is neither whitespace nor a digit hold
      // digits only; the fast path stops at the one that holds that byte.
      const std::uint64_t others = ~(w.spaces | w.digits);
      if (others != 0) {
        ends_ &= (std::uint64_t{1} << trailing_zeroes(others)) - 1;
      }
      if (ends_ != 0) {
        break;
      }
      if (firsts_ == 0) {
        at_ = window_ + kTextWindowBytes;  // whitespace only
        continue;
      }
      const unsigned first = trailing_zeroes(firsts_);
      if (first == 0) {
        break;  // a number of another form, or one longer than a window
      }
      at_ = window_ + first;  // the number may run past the window: the next one starts with it
    }
    if (ends_ != 0 && trailing_zeroes(ends_) - trailing_zeroes(firsts_) <= 16) {
      return next(value);
    }
    // The general reader, which passes over the whitespace before the number itself.
    ends_ = 0;
    firsts_ = 0;
    c_.set_pos(at_);
    if (!c_.text_number(value)) {
      return false;
    }
    at_ = c_.pos();
    return true;
  }

  MshCursor& c_;
  const char* at_;                // where the last value read ends
  const char* window_ = nullptr;  // the window last classified
  std::uint64_t firsts_ = 0;      // the first bytes of its numbers not read yet
  std::uint64_t ends_ = 0;        // and the whitespace bytes after them
};

}  // namespace tessaly
