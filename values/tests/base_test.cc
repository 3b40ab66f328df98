/*
 * Exercises the building blocks of the library: raw allocation, the growable vector, spans,
 * results, fatal errors and text sinks. Ordinary tests check contents, capacities and block
 * addresses directly. Misuse ends the process, so those cases run as death tests, which match the
 * message on stderr against a regular expression.
 */
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/result.h"
#include "tessaly/values/span.h"
#include "tessaly/values/text_sink.h"
#include "tessaly/values/vec.h"

namespace tessaly {
namespace {

// Blocks of every size class (large ones get mappings of their own) and alignment hold what is
// written to them, start zeroed when asked, and go back with the size they were made with.
class Blocks : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Blocks, HoldTheirBytesAtEveryAlignment) {
  const std::size_t bytes = GetParam();
  for (const std::size_t alignment :
       {std::size_t{1}, std::size_t{8}, std::size_t{64}, std::size_t{4096}, std::size_t{8192}}) {
    SCOPED_TRACE(alignment);
    // The second round may be handed memory that the first one filled and freed, which shows
    // whether zeroing is really done on reused blocks.
    for (int round = 0; round < 2; ++round) {
      auto* zeroed = static_cast<unsigned char*>(allocate_zeroed(bytes, alignment));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(zeroed) % alignment, 0u);
      bool all_zero = true;
      for (std::size_t i = 0; i < bytes; ++i) {
        all_zero = all_zero && zeroed[i] == 0;
        // The two live blocks get different patterns, starting 1, 14, 27 here and 3, 10, 17 in the
        // other, so that an overlap between them would show in the check below.
        zeroed[i] = static_cast<unsigned char>(i * 13 + 1);
      }
      EXPECT_TRUE(all_zero);
      auto* block = static_cast<unsigned char*>(allocate(bytes, alignment));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
      for (std::size_t i = 0; i < bytes; ++i) {
        block[i] = static_cast<unsigned char>(i * 7 + 3);
      }
      bool kept = true;
      for (std::size_t i = 0; i < bytes; ++i) {
        kept = kept && block[i] == static_cast<unsigned char>(i * 7 + 3) &&
               zeroed[i] == static_cast<unsigned char>(i * 13 + 1);
      }
      EXPECT_TRUE(kept);
      deallocate(block, bytes, alignment);
      deallocate(zeroed, bytes, alignment);
    }
  }
}

// The sizes straddle 1 MiB by one byte on either side, and the odd ones are no multiple of the
// larger alignments.
INSTANTIATE_TEST_SUITE_P(Sizes, Blocks,
                         ::testing::Values(std::size_t{1}, std::size_t{4096},
                                           (std::size_t{1} << 20) - 1, std::size_t{1} << 20,
                                           (std::size_t{1} << 20) + 1, (std::size_t{3} << 20) + 5));

// The 600000 elements take 4.8 MB, so growth has to carry the contents through blocks of well over
// 1 MiB before the last one is handed over and cloned.
TEST(Vec, GrowsThroughLargeBlocksAndHandsThemOver) {
  Vec<std::uint64_t> values;
  for (std::uint64_t i = 0; i < 600000; ++i) {
    values.push_back(i * 3);
  }
  RawParts<std::uint64_t> parts = values.release();
  Vec<std::uint64_t> taken = Vec<std::uint64_t>::from_raw_parts(parts);
  Vec<std::uint64_t> copy = taken.clone();
  ASSERT_EQ(copy.size(), 600000u);
  EXPECT_EQ(copy[599999], 599999u * 3);
  // These are 524288 elements of 4 bytes, a 2 MiB block; reading the last one checks the far end
  // of it.
  const Vec<std::uint32_t> zeros = Vec<std::uint32_t>::filled(1 << 19, 0);
  EXPECT_EQ(zeros[(1 << 19) - 1], 0u);
}

// One push gives room for 8 single bytes but for 4 doubles, which take 32 bytes. Elements of 2048
// bytes get no such minimum: reserving one yields a capacity of exactly one.
TEST(Vec, FirstAllocationHoldsFourElementsOrEightBytes) {
  Vec<std::uint8_t> bytes;
  bytes.push_back(1);
  EXPECT_EQ(bytes.capacity(), 8u);

  Vec<double> doubles;
  doubles.push_back(1.0);
  EXPECT_EQ(doubles.capacity(), 4u);

  struct Big {
    char bytes[2048];
  };
  Vec<Big> big;
  big.reserve(1);
  EXPECT_EQ(big.capacity(), 1u);
}

TEST(Vec, GrowthDoublesAndKeepsValues) {
  Vec<int> v;
  for (int i = 0; i < 100; ++i) {
    v.push_back(i);
  }
  ASSERT_EQ(v.size(), 100u);
  // Starting from 4, doubling goes through 8, 16, 32 and 64 to 128, the first capacity that holds
  // 100 elements.
  EXPECT_EQ(v.capacity(), 128u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(v[static_cast<std::size_t>(i)], i);
  }
}

TEST(Vec, PushBackOfOwnElementWhileGrowing) {
  Vec<int> v = Vec<int>::filled(4, 7);
  // The vector must be full here, or the push below would not grow it and the case of an argument
  // read from the block being replaced would go untested.
  ASSERT_EQ(v.capacity(), 4u);
  v.push_back(v[0]);
  EXPECT_EQ(v[4], 7);
}

TEST(Vec, ReleaseAndFromRawPartsMoveTheBlock) {
  Vec<std::uint64_t> v = Vec<std::uint64_t>::with_capacity(10);
  v.push_back(5);
  const std::uint64_t* block = v.data();
  // After this the vector holds no block and `parts` carries the only record of it, so it has to
  // go back through from_raw_parts to be freed.
  RawParts<std::uint64_t> parts = v.release();
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.capacity(), 0u);
  EXPECT_EQ(parts.data, block);
  EXPECT_EQ(parts.length, 1u);
  EXPECT_EQ(parts.capacity, 10u);
  Vec<std::uint64_t> back = Vec<std::uint64_t>::from_raw_parts(parts);
  EXPECT_EQ(back.data(), block);
  EXPECT_EQ(back[0], 5u);
}

TEST(Vec, EmptyVectorOwnsNoBlock) {
  Vec<int> v;
  EXPECT_EQ(v.data(), nullptr);
  // A null source is accepted when the count is 0, and the copy allocates nothing either.
  Vec<int> copy = Vec<int>::copy_of(nullptr, 0);
  EXPECT_EQ(copy.data(), nullptr);
  EXPECT_EQ(copy.capacity(), 0u);
}

TEST(Vec, ClearKeepsStorage) {
  Vec<int> v = Vec<int>::filled(3, 1);
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 3u);
}

using VecDeathTest = ::testing::Test;

TEST(VecDeathTest, IndexPastTheEndIsFatal) {
  Vec<int> v = Vec<int>::filled(3, 0);
  // Index 3 is the first one past a length of 3, so this pins the boundary itself; the span below
  // reports the same length for an index further out.
  EXPECT_DEATH(v[3], "index out of bounds: the len is 3 but the index is 3");
  Span<int> s(v);
  EXPECT_DEATH(s[7], "index out of bounds: the len is 3 but the index is 7");
}

TEST(VecDeathTest, CapacityOverflowIsFatal) {
  Vec<std::uint64_t> v;
  // A quarter of the largest size_t is 2^62 - 1 elements on a 64-bit host; at 8 bytes each the
  // byte count no longer fits in size_t.
  EXPECT_DEATH(v.reserve(std::numeric_limits<std::size_t>::max() / 4), "capacity overflow");
}

// Asking a result for the side it does not hold, through the writable or the const accessor.
struct WrongSide {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing. It is called
  // inside EXPECT_DEATH, so the fatal error ends the child process and not the test run.
  void (*ask)();
  // Used as a regular expression, which is why the parentheses are escaped and the line number is
  // matched by a digit class.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const WrongSide& c, std::ostream* os) {
  *os << c.name;
}

using Answer = Result<int, long>;

class ResultDeathTest : public ::testing::TestWithParam<WrongSide> {};

TEST_P(ResultDeathTest, AskingForTheSideItDoesNotHoldIsFatal) {
  EXPECT_DEATH(GetParam().ask(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, ResultDeathTest,
    ::testing::Values(WrongSide{"ValueOfAnError",
                                [] {
                                  Answer answer = Answer::err(7);
                                  static_cast<void>(answer.value());
                                },
                                "values/result.h:[0-9]+: called value\\(\\) on an error result"},
                      WrongSide{"ConstValueOfAnError",
                                [] {
                                  // Declaring the result const selects the const accessor, which
                                  // has to fail with the same message as the writable one.
                                  const Answer answer = Answer::err(7);
                                  static_cast<void>(answer.value());
                                },
                                "values/result.h:[0-9]+: called value\\(\\) on an error result"},
                      WrongSide{"ErrorOfAValue",
                                [] {
                                  Answer answer = Answer::ok(7);
                                  static_cast<void>(answer.error());
                                },
                                "values/result.h:[0-9]+: called error\\(\\) on an ok result"},
                      WrongSide{"ConstErrorOfAValue",
                                [] {
                                  const Answer answer = Answer::ok(7);
                                  static_cast<void>(answer.error());
                                },
                                "values/result.h:[0-9]+: called error\\(\\) on an ok result"}),
    [](const ::testing::TestParamInfo<WrongSide>& info) { return std::string(info.param.name); });

TEST(FatalDeathTest, AllocationFailureNamesTheByteCount) {
  // The shift gives 2^62, which is 4611686018427387904, the byte count expected in the message.
  EXPECT_DEATH(allocate(std::size_t{1} << 62, 8),
               "memory allocation of 4611686018427387904 bytes failed");
}

TEST(FatalDeathTest, MessagesNameTheirSourceLine) {
  EXPECT_DEATH(TESSALY_FATAL("broken %s", "invariant"),
               "values/tests/base_test.cc:[0-9]+: broken invariant");
  EXPECT_DEATH(TESSALY_ASSERT_EQ(7, 8), "assertion `left == right` failed\n  left: 7\n right: 8");
}

TEST(TextSink, DecimalForms) {
  StringSink sink;
  EXPECT_TRUE(write_decimal(sink, std::uint64_t{0}));
  EXPECT_TRUE(sink.write(" "));
  EXPECT_TRUE(write_decimal(sink, std::numeric_limits<std::uint64_t>::max()));
  EXPECT_TRUE(sink.write(" "));
  // The smallest int64_t has no positive counterpart in its own type, so negating it before
  // formatting would overflow.
  EXPECT_TRUE(write_decimal(sink, std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(sink.view(), "0 18446744073709551615 -9223372036854775808");
}

TEST(TextSink, StdioSinkReportsAFailedWrite) {
  // On Linux this device opens normally but fails each write with "no space left", giving a stream
  // that reliably reports errors.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  // Without buffering, the byte goes to the device during fwrite; in a buffered stream it would
  // only be stored, and the write would seem to succeed.
  std::setvbuf(full, nullptr, _IONBF, 0);
  StdioSink sink(full);
  EXPECT_FALSE(sink.write("x"));
  EXPECT_TRUE(sink.write(""));
  std::fclose(full);
}

}  // namespace
}  // namespace tessaly
