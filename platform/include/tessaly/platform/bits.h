// Bit operations and byte order, where C++17 has none: the compiler's builtins on GCC and Clang,
// and a plain form beside each for any other compiler (and for a TESSALY_PORTABLE build, which
// runs the tests on the plain forms).
#pragma once

#include <cstdint>

#if !defined(TESSALY_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define TESSALY_BIT_BUILTINS 1
#endif

namespace tessaly {

// The number of zero bits below the lowest set one, of an x that is not 0.
inline unsigned trailing_zeroes(std::uint64_t x) noexcept {
#if defined(TESSALY_BIT_BUILTINS)
  return static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned n = 0;
  for (; (x & 1) == 0; x >>= 1) {
    ++n;
  }
  return n;
#endif
}

// x without its lowest set bit.
constexpr std::uint64_t clear_lowest_bit(std::uint64_t x) noexcept {
  return x & (x - 1);
}

// The number of set bits.
inline unsigned count_ones(std::uint64_t x) noexcept {
#if defined(TESSALY_BIT_BUILTINS)
  return static_cast<unsigned>(__builtin_popcountll(x));
#else
  unsigned n = 0;
  for (; x != 0; x = clear_lowest_bit(x)) {
    ++n;
  }
  return n;
#endif
}

// The bytes of a value in the other order.
inline std::uint16_t byte_swap(std::uint16_t x) noexcept {
#if defined(TESSALY_BIT_BUILTINS)
  return __builtin_bswap16(x);
#else
  return static_cast<std::uint16_t>((x >> 8) | (x << 8));
#endif
}
inline std::uint32_t byte_swap(std::uint32_t x) noexcept {
#if defined(TESSALY_BIT_BUILTINS)
  return __builtin_bswap32(x);
#else
  return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
#endif
}
inline std::uint64_t byte_swap(std::uint64_t x) noexcept {
#if defined(TESSALY_BIT_BUILTINS)
  return __builtin_bswap64(x);
#else
  return (static_cast<std::uint64_t>(byte_swap(static_cast<std::uint32_t>(x))) << 32) |
         byte_swap(static_cast<std::uint32_t>(x >> 32));
#endif
}

// Whether this machine stores the lowest byte of a number first. The reader reads text eight
// bytes at a time as numbers and needs it; big-endian machines are refused at compile time
// rather than read wrong.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
#elif defined(_WIN32) || defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__)
constexpr bool kLittleEndian = true;
#else
#error "the byte order of this machine is not known"
#endif

}  // namespace tessaly
