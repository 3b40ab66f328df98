#include "tessaly/platform/system_random.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "random_sources.h"

namespace tessaly {
namespace {

// ---- the loop both sources share ------------------------------------------------------------

// One answer of a scripted read: that many bytes (at most what was asked), or -1 with `error`.
struct Answer {
  long bytes;
  int error;
};

struct ReadCase {
  const char* name;
  std::size_t size;
  std::vector<Answer> answers;
  bool filled;
  // The reads made, when the loop stops before the answers run out.
  std::size_t reads;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadUntilFull : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadUntilFull, StopsWhenFullOrAtTheFirstFailure) {
  const ReadCase& c = GetParam();
  std::vector<std::uint8_t> buffer(c.size + 1, 0);
  std::size_t reads = 0;
  std::size_t written = 0;
  const bool filled = read_until_full(buffer.data(), c.size, [&](std::uint8_t* to, std::size_t n) {
    EXPECT_EQ(to, buffer.data() + written) << "read " << reads;
    EXPECT_EQ(n, c.size - written) << "read " << reads;
    if (reads >= c.answers.size()) {
      ADD_FAILURE() << "read past the script";
      return ssize_t{0};
    }
    const Answer answer = c.answers[reads++];
    if (answer.bytes < 0) {
      errno = answer.error;
      return ssize_t{-1};
    }
    const std::size_t got =
        static_cast<std::size_t>(answer.bytes) < n ? static_cast<std::size_t>(answer.bytes) : n;
    std::memset(to, 0xA5, got);
    written += got;
    return static_cast<ssize_t>(got);
  });
  EXPECT_EQ(filled, c.filled);
  EXPECT_EQ(reads, c.reads);
  if (c.filled) {
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.size),
              std::vector<std::uint8_t>(c.size, 0xA5));
  }
  EXPECT_EQ(buffer[c.size], 0) << "wrote past the buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadUntilFull,
    ::testing::Values(
        ReadCase{"AllAtOnce", 16, {{16, 0}}, true, 1},
        ReadCase{"InPieces", 16, {{5, 0}, {1, 0}, {10, 0}}, true, 3},
        ReadCase{"AnInterruptedReadIsRetried", 16, {{4, 0}, {-1, EINTR}, {12, 0}}, true, 3},
        ReadCase{"NothingToReadReadsNothing", 0, {}, true, 0},
        ReadCase{"AReadGivingNothingFails", 16, {{8, 0}, {0, 0}}, false, 2},
        ReadCase{"AFailedReadFails", 16, {{-1, ENOSYS}}, false, 1},
        ReadCase{"ANotReadyPoolFails", 16, {{-1, EAGAIN}}, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- each source and the two together -------------------------------------------------------

struct Source {
  const char* name;
  bool (*read)(std::uint8_t*, std::size_t);
};

void PrintTo(const Source& s, std::ostream* os) {
  *os << s.name;
}

// The sources this build has: the getrandom system call only where the headers name it.
std::vector<Source> sources() {
  std::vector<Source> list;
  if (kGetrandomCallNamed) {
    list.push_back({"GetrandomCall", read_getrandom_call});
  }
  list.push_back({"DevUrandom", read_dev_urandom});
  list.push_back({"SystemRandom", read_system_random});
  return list;
}

class RandomSource : public ::testing::TestWithParam<Source> {};

// Two reads of 4 KiB that came out equal, or equal to what the buffer held, would mean that
// the source wrote nothing; by chance it happens with a probability of 2^-32768.
TEST_P(RandomSource, FillsEveryByteWithNewBytesEachTime) {
  const std::size_t size = 4096;
  std::vector<std::uint8_t> first(size, 0);
  std::vector<std::uint8_t> second(size, 0);
  ASSERT_TRUE(GetParam().read(first.data(), size));
  ASSERT_TRUE(GetParam().read(second.data(), size));
  EXPECT_NE(first, std::vector<std::uint8_t>(size, 0));
  EXPECT_NE(first, second);
  // The last bytes too: a fill that stopped short leaves the buffer's zeros at its end.
  EXPECT_NE(std::vector<std::uint8_t>(first.end() - 64, first.end()),
            std::vector<std::uint8_t>(64, 0));
}

TEST_P(RandomSource, ANullSizeReadSucceedsAndWritesNothing) {
  std::uint8_t byte = 7;
  EXPECT_TRUE(GetParam().read(&byte, 0));
  EXPECT_EQ(byte, 7);
}

INSTANTIATE_TEST_SUITE_P(Sources, RandomSource, ::testing::ValuesIn(sources()),
                         [](const auto& info) { return std::string(info.param.name); });

// A read far larger than one call of either source gives at once, filled to its end.
TEST(SystemRandom, FillsALargeBufferToItsEnd) {
  const std::size_t size = std::size_t{64} << 20;
  std::vector<std::uint8_t> buffer(size, 0);
  ASSERT_TRUE(read_system_random(buffer.data(), size));
  EXPECT_NE(std::vector<std::uint8_t>(buffer.end() - 4096, buffer.end()),
            std::vector<std::uint8_t>(4096, 0));
}

}  // namespace
}  // namespace tessaly
