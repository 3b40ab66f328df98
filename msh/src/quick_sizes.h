// The quick road of the reader's text size values, defined here so that a loop over many lines
// (an element block) compiles it in place, with its count known where the caller knows it.
// msh_quick_size_run and msh_quick_element_line (cursor.h) are its forms for other callers.
#pragma once

#include <cstdint>
#include <cstring>

#include "cursor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaly {

// Bit i tells whether byte i of the first 16 * Parts (at most 64) at p is whitespace (`digits`: an
// ASCII digit); the bits past them are clear.
template <int Parts>
inline void msh_classify_window(const char* p, std::uint64_t& spaces,
                                std::uint64_t& digits) noexcept {
  static_assert(Parts >= 1 && Parts <= 4, "a window of at most 64 bytes");
  spaces = 0;
  digits = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  for (int part = 0; part < Parts; ++part) {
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
  for (int i = 0; i < 16 * Parts; ++i) {
    spaces |= static_cast<std::uint64_t>(msh_is_space(p[i])) << i;
    digits |= static_cast<std::uint64_t>(p[i] >= '0' && p[i] <= '9') << i;
  }
#endif
}

// The numbers of msh_quick_sizes in a classified window (bits past it clear, which ends every
// number before them): emit(k, value) for each k from first_value on (also for a line that is
// declined later, whose values the caller then drops). Count, where not 0, is `count` known at
// compile time, whose loop is then laid out number by number.
template <unsigned first_value, unsigned Count, class Emit>
__attribute__((always_inline)) inline const char* msh_quick_numbers(const char* p,
                                                                    std::uint64_t spaces,
                                                                    std::uint64_t digits,
                                                                    unsigned count,
                                                                    Emit&& emit) noexcept {
  // The first byte of every number (not whitespace, after whitespace or at the window's start)
  // and the whitespace byte that ends each one: the k-th of each belong to the k-th number, and
  // taking them one by one is all that the numbers wait on. A value is worked out from its bytes
  // as if they were digits; that they are is checked once for all of them at the end.
  std::uint64_t starts = ~spaces & ((spaces << 1) | 1);
  std::uint64_t stops = spaces & (~spaces << 1);
  unsigned stop = 0;
  // One number; false declines the line.
  const auto number = [&](unsigned k) __attribute__((always_inline)) {
    if (stops == 0) {
      return false;
    }
    const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
    stop = static_cast<unsigned>(__builtin_ctzll(stops));
    starts &= starts - 1;
    stops &= stops - 1;
    const unsigned length = stop - start;
    if (length > 16) {
      return false;
    }
    if (k < first_value) {
      return true;
    }
    std::uint64_t high;
    std::memcpy(&high, p + start, 8);
    if (length <= 8) {
      emit(k, msh_digits_value(high, length));
    } else {
      std::uint64_t low;
      std::memcpy(&low, p + start + 8, 8);
      emit(k, msh_digits_value(high, 8) * msh_power_of_ten(length - 8) +
                  msh_digits_value(low, length - 8));
    }
    return true;
  };
  if constexpr (Count != 0) {
#pragma GCC unroll 16
    for (unsigned k = 0; k < Count; ++k) {
      if (!number(k)) {
        return nullptr;
      }
    }
  } else {
    for (unsigned k = 0; k < count; ++k) {
      if (!number(k)) {
        return nullptr;
      }
    }
  }
  // Every byte up to the last number's end is whitespace or a digit (a stop is below 64).
  if ((~spaces & ~digits & ((std::uint64_t{1} << stop) - 1)) != 0) {
    return nullptr;
  }
  return p + stop;
}

#if defined(__SSE2__)
// The values of two numbers of 1 to 8 digits, each in a 64-bit lane with its digits in the top
// bytes and zeros below them (the last digit in the lane's top byte): msh_digits_value of both,
// each in the low 32 bits of its lane.
inline __m128i msh_digits_values_2(__m128i v) noexcept {
  // Digit bytes to their values; the zeros below them stay zero.
  v = _mm_subs_epu8(v, _mm_set1_epi8('0'));
  // Pairs of digits (the first in the low byte), then pairs of pairs, then the two halves.
  v = _mm_and_si128(_mm_add_epi16(_mm_mullo_epi16(v, _mm_set1_epi16(10)), _mm_srli_epi16(v, 8)),
                    _mm_set1_epi16(0x00FF));
  v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
  return _mm_add_epi64(_mm_mul_epu32(v, _mm_set1_epi32(10000)), _mm_srli_epi64(v, 32));
}
#endif

// A tetrahedron's line of msh_quick_sizes (its element tag and four node tags) where all five
// have at most 8 digits and end within 48 bytes: the node tags go to nodes[0 .. 4) and the
// position after the last one is returned. Null (nodes unset) otherwise, where
// msh_quick_sizes_to then answers; both give the same wherever this one answers.
inline const char* msh_quick_tetrahedron_line(const char* p, const char* end,
                                              std::uint32_t* nodes) noexcept {
#if defined(__SSE2__)
  if (end - p < 96) {
    return nullptr;
  }
  std::uint64_t spaces;
  std::uint64_t digits;
  msh_classify_window<3>(p, spaces, digits);
  // The line's numbers are taken to be one whitespace byte apart (checked below), so that each
  // after the first starts past the one before it; whitespace may come before the first (the
  // end of the line before, in any form).
  const unsigned lead = static_cast<unsigned>(__builtin_ctzll(~spaces));
  std::uint64_t stops = spaces & (~spaces << 1);
  if (stops == 0) {
    return nullptr;
  }
  unsigned stop = static_cast<unsigned>(__builtin_ctzll(stops));
  stops &= stops - 1;
  unsigned longest = stop - lead - 1;  // the largest length less one, or with the others' bits
  std::uint64_t words[4];
  for (int k = 0; k < 4; ++k) {
    if (stops == 0) {
      return nullptr;
    }
    const unsigned start = stop + 1;
    stop = static_cast<unsigned>(__builtin_ctzll(stops));
    stops &= stops - 1;
    longest |= stop - start - 1;
    // The 8 bytes from the number's first, moved up so that its last digit is the top byte
    // (a shift by (8 - length) * 8, which for a length of 1 to 8 is this one modulo 64).
    std::uint64_t word;
    std::memcpy(&word, p + start, 8);
    words[k] = word << ((8 * (start - stop)) & 63);
  }
  // Every length is 1 to 8; every byte up to the last number's end is whitespace or a digit;
  // and no two whitespace bytes follow one another from the first number on.
  const std::uint64_t before_stop = (std::uint64_t{1} << stop) - 1;
  const std::uint64_t pairs = spaces & (spaces >> 1) & (~std::uint64_t{0} << lead);
  if (longest > 7 || ((~spaces & ~digits) | pairs) & before_stop) {
    return nullptr;
  }
  const __m128i low = msh_digits_values_2(
      _mm_set_epi64x(static_cast<long long>(words[1]), static_cast<long long>(words[0])));
  const __m128i high = msh_digits_values_2(
      _mm_set_epi64x(static_cast<long long>(words[3]), static_cast<long long>(words[2])));
  const __m128i values = _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(nodes), values);
  return p + stop;
#else
  (void)p;
  (void)end;
  (void)nodes;
  return nullptr;
#endif
}

// msh_quick_size_run, giving the values to emit(k, value) from k = first_value on (as
// msh_quick_numbers). Most lines end within 48 bytes, whose classification is tried first; the
// whole window where they do not. Count as for msh_quick_numbers.
template <unsigned first_value, unsigned Count = 0, class Emit>
__attribute__((always_inline)) inline const char* msh_quick_sizes_to(const char* p, const char* end,
                                                                     unsigned count,
                                                                     Emit&& emit) noexcept {
  static_assert(Count <= 16, "at most 16 numbers");
  if (end - p < 96 || count > 16) {
    return nullptr;
  }
  std::uint64_t spaces;
  std::uint64_t digits;
  msh_classify_window<3>(p, spaces, digits);
  if (const char* next = msh_quick_numbers<first_value, Count>(p, spaces, digits, count, emit)) {
    return next;
  }
  msh_classify_window<4>(p, spaces, digits);
  return msh_quick_numbers<first_value, Count>(p, spaces, digits, count, emit);
}

// The same into values[first_value .. count).
template <unsigned first_value>
inline const char* msh_quick_sizes(const char* p, const char* end, unsigned count,
                                   std::uint64_t* values) noexcept {
  return msh_quick_sizes_to<first_value>(
      p, end, count, [values](unsigned k, std::uint64_t value) { values[k] = value; });
}

}  // namespace tessaly
