// The bit operations and checked arithmetic of platform/, in the form this build has (the
// compiler's builtins, or with TESSALY_PORTABLE the plain C++17 forms), against their definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tessaly/platform/bits.h"
#include "tessaly/platform/overflow.h"
#include "tessaly/platform/simd.h"

#if defined(TESSALY_PORTABLE) && (defined(TESSALY_SSE2) || defined(TESSALY_BIT_BUILTINS))
#error "a portable build takes the plain forms"
#endif

namespace tessaly {
namespace {

// No pattern is 0: trailing_zeroes needs a set bit, and the reference loop that checks it stops
// only at one.
constexpr std::uint64_t kPatterns[] = {1,
                                       2,
                                       3,
                                       0x80,
                                       0x100,
                                       0xF0F0,
                                       0x8000000000000000,
                                       0xFFFFFFFFFFFFFFFF,
                                       0x0123456789ABCDEF,
                                       0xFEDCBA9876543210,
                                       0x10000,
                                       0x7FFFFFFFFFFFFFFF};

TEST(Bits, TrailingZeroesCountTheZeroBitsBelowTheLowestSetOne) {
  for (const std::uint64_t x : kPatterns) {
    unsigned zeroes = 0;
    while (((x >> zeroes) & 1) == 0) {
      ++zeroes;
    }
    EXPECT_EQ(trailing_zeroes(x), zeroes) << std::hex << x;
  }
  for (unsigned bit = 0; bit < 64; ++bit) {
    EXPECT_EQ(trailing_zeroes(std::uint64_t{1} << bit), bit);
  }
}

TEST(Bits, ClearLowestBitAndCountOnes) {
  for (const std::uint64_t x : kPatterns) {
    unsigned ones = 0;
    for (unsigned bit = 0; bit < 64; ++bit) {
      ones += (x >> bit) & 1;
    }
    EXPECT_EQ(count_ones(x), ones) << std::hex << x;
    // Clearing the lowest set bit equals subtracting it: 0xF0F0 - 0x10 = 0xF0E0.
    EXPECT_EQ(clear_lowest_bit(x), x - (std::uint64_t{1} << trailing_zeroes(x))) << std::hex << x;
  }
  EXPECT_EQ(count_ones(0), 0u);
  // 0 - 1 wraps to all ones and 0 & that stays 0, so 0 is valid here, unlike for trailing_zeroes.
  EXPECT_EQ(clear_lowest_bit(0), 0u);
}

TEST(Bits, ByteSwapReversesTheBytes) {
  EXPECT_EQ(byte_swap(std::uint16_t{0x1234}), 0x3412u);
  EXPECT_EQ(byte_swap(std::uint32_t{0x12345678}), 0x78563412u);
  // The plain form swaps each 32-bit half and exchanges the two: the low 0x89ABCDEF becomes the
  // high 0xEFCDAB89.
  EXPECT_EQ(byte_swap(std::uint64_t{0x0123456789ABCDEF}), 0xEFCDAB8967452301u);
  for (const std::uint64_t x : kPatterns) {
    // A swap that did nothing would pass here too; the fixed values above rule that out.
    EXPECT_EQ(byte_swap(byte_swap(x)), x);
  }
}

TEST(Overflow, SumsAndProductsSayWhenTheyDoNotFit) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t result = 7;
  EXPECT_FALSE(add_overflows(kMax - 1, std::uint64_t{1}, result));
  EXPECT_EQ(result, kMax);
  // The result goes unchecked after an overflow: the builtin stores the wrapped sum, the plain
  // form leaves the old value.
  EXPECT_TRUE(add_overflows(kMax, std::uint64_t{1}, result));
  // 2^32 * (2^32 - 1) is 2^64 - 2^32 and fits; 2^32 * 2^32 below is 2^64, one past the largest
  // value.
  EXPECT_FALSE(mul_overflows(std::uint64_t{1} << 32, (std::uint64_t{1} << 32) - 1, result));
  EXPECT_EQ(result, (std::uint64_t{1} << 32) * ((std::uint64_t{1} << 32) - 1));
  EXPECT_TRUE(mul_overflows(std::uint64_t{1} << 32, std::uint64_t{1} << 32, result));
  // The plain form divides by b, so a zero b must skip that division.
  EXPECT_FALSE(mul_overflows(kMax, std::uint64_t{0}, result));
  EXPECT_EQ(result, 0u);
  std::uint32_t small = 0;
  // The limit is that of the 32-bit type: 2^32 would fit in 64 bits.
  EXPECT_TRUE(add_overflows(std::uint32_t{0xFFFFFFFF}, std::uint32_t{1}, small));
}

}  // namespace
}  // namespace tessaly
