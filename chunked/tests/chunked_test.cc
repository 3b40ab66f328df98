/*
 * Tests both builders with small lists whose offsets can be worked out by hand, including the
 * empty cases. Inputs that break a precondition run under EXPECT_DEATH, which executes the call in
 * a child process, so the fatal exit does not end the test run and its message can be matched.
 */
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/chunked/chunked.h"

namespace tessaly {
namespace {

Vec<std::uint64_t> vec_of(std::initializer_list<std::uint64_t> values) {
  return Vec<std::uint64_t>::copy_of(values.begin(), values.size());
}

// Copies into a std::vector, which the tests can compare with a literal list.
std::vector<std::uint64_t> items(const Vec<std::uint64_t>& v) {
  return std::vector<std::uint64_t>(v.begin(), v.end());
}

TEST(Chunked, OffsetsNeedNotStartAtZero) {
  // The length rule uses the difference, 5 - 2 = 3, and the offsets are kept as given, not shifted
  // to start at 0.
  Chunked c = chunked_from_offsets(vec_of({2, 5}), vec_of({7, 8, 9}));
  EXPECT_EQ(chunked_len(c), 1u);
  EXPECT_EQ(items(c.data), (std::vector<std::uint64_t>{7, 8, 9}));
  EXPECT_EQ(items(c.offsets), (std::vector<std::uint64_t>{2, 5}));
}

TEST(Chunked, ListsAreTakenOverWithoutACopy) {
  // The repeated 3 makes the second chunk empty, yet it still counts as a chunk.
  Vec<std::uint64_t> offsets = vec_of({0, 3, 3});
  Vec<std::uint64_t> data = vec_of({1, 2, 3});
  // The addresses are read before the moves, as the source lists give up their storage afterwards.
  const std::uint64_t* data_block = data.data();
  const std::uint64_t* offsets_block = offsets.data();
  Chunked c = chunked_from_offsets(std::move(offsets), std::move(data));
  EXPECT_EQ(c.data.data(), data_block);
  EXPECT_EQ(c.offsets.data(), offsets_block);
  EXPECT_EQ(chunked_len(c), 2u);
}

TEST(Chunked, NoChunks) {
  Chunked c = chunked_from_offsets(vec_of({0}), Vec<std::uint64_t>());
  EXPECT_EQ(chunked_len(c), 0u);
  EXPECT_TRUE(c.data.empty());
}

using ChunkedDeathTest = ::testing::Test;

TEST(ChunkedDeathTest, BrokenInvariantsAreFatal) {
  // The pattern accepts any line number, so edits to the source file do not break the test.
  EXPECT_DEATH(chunked_from_offsets(Vec<std::uint64_t>(), Vec<std::uint64_t>()),
               "chunked/src/chunked.cc:[0-9]+: offsets must be non empty");
  EXPECT_DEATH(chunked_from_offsets(vec_of({0, 5}), vec_of({1, 2, 3, 4})),
               "the length of data \\(4\\) must equal the difference between first and last "
               "offsets \\(5\\)");
  // The decreasing offsets are reported first; the length comparison is not reached.
  EXPECT_DEATH(chunked_from_offsets(vec_of({5, 2}), Vec<std::uint64_t>()),
               "attempt to subtract with overflow");
}

TEST(CellBlocks, TetrahedraThenTriangles) {
  const std::vector<std::uint64_t> sizes{4, 3};
  const std::vector<std::uint64_t> counts{5, 2};
  // 4 * 5 + 3 * 2 = 26 indices; zeros will do because only their number is checked.
  Vec<std::uint64_t> indices = Vec<std::uint64_t>::filled(26, 0);
  CellBlocks blocks = cell_blocks_from_counts({sizes.data(), sizes.size()},
                                              {counts.data(), counts.size()}, std::move(indices));
  EXPECT_EQ(items(blocks.block_cell_offsets), (std::vector<std::uint64_t>{0, 5, 7}));
  EXPECT_EQ(items(blocks.block_index_offsets), (std::vector<std::uint64_t>{0, 20, 26}));
  EXPECT_EQ(blocks.indices.size(), 26u);
  EXPECT_EQ(cell_blocks_len(blocks), 2u);
  EXPECT_EQ(cell_blocks_cell_count(blocks), 7u);
}

TEST(CellBlocks, NoBlocks) {
  // Neither loop runs, so each offset list keeps just its leading 0.
  CellBlocks blocks = cell_blocks_from_counts({}, {}, Vec<std::uint64_t>());
  EXPECT_EQ(items(blocks.block_cell_offsets), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(items(blocks.block_index_offsets), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(cell_blocks_len(blocks), 0u);
  EXPECT_EQ(cell_blocks_cell_count(blocks), 0u);
}

using CellBlocksDeathTest = ::testing::Test;

TEST(CellBlocksDeathTest, BrokenInvariantsAreFatal) {
  const std::vector<std::uint64_t> sizes{4, 3};
  const std::vector<std::uint64_t> counts{5, 2};
  const std::vector<std::uint64_t> one{5};
  // One index short of the 26 that the sizes and counts call for.
  EXPECT_DEATH(cell_blocks_from_counts({sizes.data(), 2}, {counts.data(), 2},
                                       Vec<std::uint64_t>::filled(25, 0)),
               "assertion `left == right` failed\n  left: 26\n right: 25");
  // The list lengths are compared before the loop, which would otherwise read a second count that
  // is not there.
  EXPECT_DEATH(cell_blocks_from_counts({sizes.data(), 2}, {one.data(), 1}, Vec<std::uint64_t>()),
               "assertion `left == right` failed\n  left: 2\n right: 1");
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
  // The product overflows in the first pass, before the total is compared with the empty index
  // list.
  EXPECT_DEATH(cell_blocks_from_counts({&huge, 1}, {&huge, 1}, Vec<std::uint64_t>()),
               "attempt to multiply with overflow");
}

}  // namespace
}  // namespace tessaly
