/*
 * Pins down the checks that mesh index arrays have to pass: point numbers below both the vertex
 * count and 2^31, cell blocks whose counts times sizes add up to the length of the index list, and
 * face lists whose counts stay inside the list. The cases sit on either side of each limit,
 * including values that would look valid after wrapping or truncation.
 */
#include "mesh_checks.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using U64s = std::vector<std::uint64_t>;

// The span only points into the vector. A temporary vector passed here lives until the end of the
// full expression, long enough for the call under test but not for a span kept in a variable.
template <class T>
Span<T> span(const std::vector<T>& v) {
  return {v.data(), v.size()};
}

constexpr std::uint64_t kTwoTo31 = std::uint64_t{1} << 31;

TEST(PointNumbersFit, BelowTheVertexCountAndBelowTwoTo31) {
  EXPECT_TRUE(point_numbers_fit({}, 0));
  EXPECT_TRUE(point_numbers_fit(span(U64s{0, 4, 2}), 5));
  EXPECT_FALSE(point_numbers_fit(span(U64s{0, 5}), 5));
  EXPECT_FALSE(point_numbers_fit(span(U64s{0}), 0));
  // With more than 2^31 vertices, indices still have to fit the host's signed 32-bit numbers.
  EXPECT_TRUE(point_numbers_fit(span(U64s{kTwoTo31 - 1}), kTwoTo31 + 10));
  EXPECT_FALSE(point_numbers_fit(span(U64s{kTwoTo31}), kTwoTo31 + 10));
  // 2^32 + 1 has the low 32 bits 1, which is below 5, so a check made after narrowing would let it
  // through.
  EXPECT_FALSE(point_numbers_fit(span(U64s{(std::uint64_t{1} << 32) + 1}), 5));
}

// The limit on counts alone: numbers up to 2^31 - 1 fit once there are that many vertices and
// more, and 2^31 never does, however many vertices there are.
TEST(NarrowPointNumbersFit, BelowTheVertexCountAndBelowTwoTo31) {
  using U32s = std::vector<std::uint32_t>;
  const std::uint32_t highest = static_cast<std::uint32_t>(kTwoTo31 - 1);
  const std::uint32_t past = static_cast<std::uint32_t>(kTwoTo31);
  EXPECT_TRUE(narrow_point_numbers_fit({}, 0));
  EXPECT_TRUE(narrow_point_numbers_fit(span(U32s{0, 4, 2}), 5));
  EXPECT_FALSE(narrow_point_numbers_fit(span(U32s{0, 5}), 5));
  // With 2^31 - 1 vertices the last valid index is 2^31 - 2; the next line goes one higher and
  // fails on the vertex count, not on the 2^31 limit.
  EXPECT_TRUE(narrow_point_numbers_fit(span(U32s{0, highest - 1}), kTwoTo31 - 1));
  EXPECT_FALSE(narrow_point_numbers_fit(span(U32s{0, highest}), kTwoTo31 - 1));
  EXPECT_TRUE(narrow_point_numbers_fit(span(U32s{highest, 0}), kTwoTo31));
  EXPECT_FALSE(narrow_point_numbers_fit(span(U32s{past, 0}), kTwoTo31));
  EXPECT_TRUE(narrow_point_numbers_fit(span(U32s{1, highest}), kTwoTo31 + 1));
  EXPECT_FALSE(narrow_point_numbers_fit(span(U32s{1, past}), kTwoTo31 + 1));
  EXPECT_FALSE(narrow_point_numbers_fit(span(U32s{past}), std::uint64_t{1} << 40));
}

TEST(NarrowPointNumbers, WritesTheLow32BitsAndChecksAsPointNumbersFit) {
  struct Case {
    U64s indices;
    std::uint64_t vertex_count;
  };
  const Case cases[] = {
      {{}, 0},
      {{0, 4, 2}, 5},
      {{0, 5}, 5},
      {{0}, 0},
      {{kTwoTo31 - 1, 3}, kTwoTo31 + 10},
      {{3, kTwoTo31}, kTwoTo31 + 10},
      {{(std::uint64_t{1} << 32) + 1, 0}, 5},
      {{7, std::numeric_limits<std::uint64_t>::max(), 1}, 5},
  };
  for (const Case& c : cases) {
    // Filled with 99, which is no expected result, so an element that was not written shows up.
    std::vector<std::int32_t> out(c.indices.size(), 99);
    EXPECT_EQ(narrow_point_numbers(c.indices.data(), c.indices.size(), c.vertex_count, out.data()),
              point_numbers_fit(span(c.indices), c.vertex_count));
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      // Holds for refused input too: the output is written in full whatever the answer. 2^32 + 1
      // gives 1, and the largest 64-bit value gives -1.
      EXPECT_EQ(out[i], static_cast<std::int32_t>(static_cast<std::uint32_t>(c.indices[i])));
    }
  }
}

TEST(CellBlocksFit, BlocksThatPartitionTheIndices) {
  const std::vector<std::uint8_t> codes{1, 0};
  // 5 cells of 4 vertices and 2 cells of 3 use 5 * 4 + 2 * 3 = 26 indices; a total of 27 or 25 is
  // refused.
  EXPECT_TRUE(cell_blocks_fit(span(U64s{5, 2}), span(U64s{4, 3}), span(codes), 26));
  EXPECT_FALSE(cell_blocks_fit(span(U64s{5, 2}), span(U64s{4, 3}), span(codes), 27));
  EXPECT_FALSE(cell_blocks_fit(span(U64s{5, 2}), span(U64s{4, 3}), span(codes), 25));
  // The total of 20 is what the first block needs alone, so this case and the next fail for their
  // arrays of unequal length and not for the sum.
  EXPECT_FALSE(cell_blocks_fit(span(U64s{5}), span(U64s{4, 3}), span(codes), 20));
  EXPECT_FALSE(cell_blocks_fit(span(U64s{5, 2}), span(U64s{4}), span(codes), 20));
  EXPECT_TRUE(cell_blocks_fit({}, {}, {}, 0));
}

TEST(CellBlocksFit, CodesAndVertexCounts) {
  const std::vector<std::uint8_t> tets{1};
  const std::vector<std::uint8_t> polygons{0};
  const std::vector<std::uint8_t> other{2};
  // 2 * 3 = 6 matches the total, so it is the code that refuses: code 1 needs 4 vertices per cell,
  // while code 0 takes 3 or 7 below.
  EXPECT_FALSE(cell_blocks_fit(span(U64s{2}), span(U64s{3}), span(tets), 6));
  EXPECT_TRUE(cell_blocks_fit(span(U64s{2}), span(U64s{3}), span(polygons), 6));
  EXPECT_TRUE(cell_blocks_fit(span(U64s{2}), span(U64s{7}), span(polygons), 14));
  EXPECT_FALSE(cell_blocks_fit(span(U64s{1}), span(U64s{4}), span(other), 4));
  // A block of zero cells has size 0 from the read-out, whatever its code.
  const std::vector<std::uint8_t> two{1, 1};
  EXPECT_TRUE(cell_blocks_fit(span(U64s{0, 1}), span(U64s{0, 4}), span(two), 4));
}

TEST(CellBlocksFit, ProductsThatOverflow) {
  const std::vector<std::uint8_t> polygons{0};
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // The product (2^63 - 1) * 4 wraps to 2^64 - 4 in 64 bits.
  EXPECT_FALSE(cell_blocks_fit(span(U64s{max / 2}), span(U64s{4}), span(polygons), 8));
  // The product is 0 and equals the total, yet the block is refused: size 0 passes for a block
  // without cells, not for one that has them.
  EXPECT_FALSE(cell_blocks_fit(span(U64s{max}), span(U64s{0}), span(polygons), 0));
  const std::vector<std::uint8_t> two{0, 0};
  // The first block already accounts for all 3 indices; the second one's product overflows, and
  // adding its wrapped value would bring the sum to 0.
  EXPECT_FALSE(cell_blocks_fit(span(U64s{1, max}), span(U64s{3, 3}), span(two), 3));
}

TEST(FacesFit, CountsInsideTheListAndIndicesThatFit) {
  // Each face is a count followed by that many indices: 3 with 0, 1, 2, then 0 with nothing, then
  // 1 with 4.
  EXPECT_TRUE(faces_fit(span(U64s{3, 0, 1, 2, 0, 1, 4}), 5));
  // The count promises three indices and the list ends after two.
  EXPECT_FALSE(faces_fit(span(U64s{3, 0, 1}), 5));
  EXPECT_FALSE(faces_fit(span(U64s{3, 0, 1, 5}), 5));
  EXPECT_FALSE(faces_fit(span(U64s{kTwoTo31}), 5));
  EXPECT_TRUE(faces_fit({}, 0));
}

}  // namespace
}  // namespace tessaly
