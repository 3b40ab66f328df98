#include "tessaly/pages/shared_blocks.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "block_bytes.h"
#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

using testing::all_bytes_are;
using testing::kMiB;

// Both sides of the size from which shared blocks are page blocks.
constexpr std::size_t kSizes[] = {1, 24, kMiB - 8, kMiB, kMiB + 4097, 3 * kMiB};

bool aligned(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % kSharedBlockAlignment == 0;
}

// Every allocate form makes blocks that any caller frees with shared_block_free: the blocks hold
// what is written to them and are aligned for every shared use.
TEST(SharedBlocks, EveryFormMakesAlignedWritableBlocks) {
  for (const std::size_t bytes : kSizes) {
    SCOPED_TRACE(bytes);
    void* plain = shared_block_allocate(bytes);
    void* thrown = shared_block_allocate_or_throw(bytes);
    void* zeroed = shared_block_allocate_zeroed(bytes);
    void* unpopulated = shared_block_allocate_unpopulated_or_throw(bytes);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(thrown, nullptr);
    ASSERT_NE(zeroed, nullptr);
    ASSERT_NE(unpopulated, nullptr);
    EXPECT_TRUE(aligned(plain) && aligned(thrown) && aligned(zeroed) && aligned(unpopulated));
    EXPECT_TRUE(all_bytes_are(zeroed, bytes, 0));
    std::memset(plain, 0x11, bytes);
    std::memset(thrown, 0x22, bytes);
    std::memset(zeroed, 0x33, bytes);
    std::memset(unpopulated, 0x44, bytes);
    EXPECT_TRUE(all_bytes_are(plain, bytes, 0x11));
    EXPECT_TRUE(all_bytes_are(thrown, bytes, 0x22));
    EXPECT_TRUE(all_bytes_are(zeroed, bytes, 0x33));
    EXPECT_TRUE(all_bytes_are(unpopulated, bytes, 0x44));
    // Freed in another order than made: a block's byte count is all its free needs.
    shared_block_free(zeroed, bytes);
    shared_block_free(unpopulated, bytes);
    shared_block_free(plain, bytes);
    shared_block_free(thrown, bytes);
  }
  shared_block_free(nullptr, kMiB);
}

// One form of growth, with the allocate form whose blocks it is for.
struct GrowForm {
  const char* name;
  void* (*allocate)(std::size_t);
  void* (*grow)(void*, std::size_t, std::size_t);
};

void PrintTo(const GrowForm& form, std::ostream* os) {
  *os << form.name;
}

class SharedBlockGrowth : public ::testing::TestWithParam<GrowForm> {};

// A grown block keeps its bytes, from either side of the page-block size to either side, and
// is freed with its new byte count.
TEST_P(SharedBlockGrowth, AGrownBlockKeepsItsBytes) {
  const std::size_t steps[][2] = {
      {24, 1000}, {1000, 3 * kMiB}, {kMiB, 3 * kMiB + 5}, {kMiB - 8, kMiB}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step[1]);
    void* block = GetParam().allocate(step[0]);
    std::memset(block, 0x42, step[0]);
    auto* grown = static_cast<unsigned char*>(GetParam().grow(block, step[0], step[1]));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(aligned(grown));
    EXPECT_TRUE(all_bytes_are(grown, step[0], 0x42));
    std::memset(grown, 0x17, step[1]);
    shared_block_free(grown, step[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SharedBlockGrowth,
    ::testing::Values(GrowForm{"Populated", &shared_block_allocate_or_throw, &shared_block_grow},
                      GrowForm{"Unpopulated", &shared_block_allocate_unpopulated_or_throw,
                               &shared_block_grow_unpopulated_or_throw}),
    [](const ::testing::TestParamInfo<GrowForm>& info) { return std::string(info.param.name); });

// A growth that the memory refuses answers null and leaves the block as it was.
TEST(SharedBlocks, ARefusedGrowthLeavesTheBlock) {
  void* block = shared_block_allocate(kMiB);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x42, kMiB);
  EXPECT_EQ(shared_block_grow(block, kMiB, std::size_t{1} << 62), nullptr);
  EXPECT_TRUE(all_bytes_are(block, kMiB, 0x42));
  shared_block_free(block, kMiB);
}

// Inside a reuse scope a large block that one caller freed serves another's later request, and
// the zeroed form clears what the block held.
TEST(SharedBlocks, FreedLargeBlocksServeLaterRequestsInAScope) {
  const PageBlockReuse reuse;
  for (const std::size_t bytes : kSizes) {
    SCOPED_TRACE(bytes);
    void* first = shared_block_allocate_or_throw(bytes);
    std::memset(first, 0x5a, bytes);
    shared_block_free(first, bytes);
    void* again = shared_block_allocate_zeroed(bytes);
    ASSERT_NE(again, nullptr);
    if (bytes >= kPageBlockMinBytes && page_blocks_wanted()) {
      EXPECT_EQ(again, first);
    }
    EXPECT_TRUE(all_bytes_are(again, bytes, 0));
    shared_block_free(again, bytes);
  }
}

}  // namespace
}  // namespace tessaly
