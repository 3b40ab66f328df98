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
// declined later, whose values the caller then drops).
template <unsigned first_value, class Emit>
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
      emit(k, msh_digits_value(high, length));
    } else {
      std::uint64_t low;
      std::memcpy(&low, p + start + 8, 8);
      emit(k, msh_digits_value(high, 8) * msh_power_of_ten(length - 8) +
                  msh_digits_value(low, length - 8));
    }
  }
  // Every byte up to the last number's end is whitespace or a digit (a stop is below 64).
  if ((~spaces & ~digits & ((std::uint64_t{1} << stop) - 1)) != 0) {
    return nullptr;
  }
  return p + stop;
}

// msh_quick_size_run, giving the values to emit(k, value) from k = first_value on (as
// msh_quick_numbers). Most lines end within 48 bytes, whose classification is tried first; the
// whole window where they do not.
template <unsigned first_value, class Emit>
__attribute__((always_inline)) inline const char* msh_quick_sizes_to(const char* p, const char* end,
                                                                     unsigned count,
                                                                     Emit&& emit) noexcept {
  if (end - p < 96 || count > 16) {
    return nullptr;
  }
  std::uint64_t spaces;
  std::uint64_t digits;
  msh_classify_window<3>(p, spaces, digits);
  if (const char* next = msh_quick_numbers<first_value>(p, spaces, digits, count, emit)) {
    return next;
  }
  msh_classify_window<4>(p, spaces, digits);
  return msh_quick_numbers<first_value>(p, spaces, digits, count, emit);
}

// The same into values[first_value .. count).
template <unsigned first_value>
inline const char* msh_quick_sizes(const char* p, const char* end, unsigned count,
                                   std::uint64_t* values) noexcept {
  return msh_quick_sizes_to<first_value>(
      p, end, count, [values](unsigned k, std::uint64_t value) { values[k] = value; });
}

}  // namespace tessaly
