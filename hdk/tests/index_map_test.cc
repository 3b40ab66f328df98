/*
 * Checks how a detail translates between offsets, which surviving elements keep when others are
 * destroyed, and indices, which stay dense and so shift. The tests append blocks of points or
 * tetrahedra to a fresh GU_Detail, destroy some, and compare counts, lookups and ranges with
 * values worked out by hand. The fixture gives its tests the same starting state, ten points with
 * three gaps, built anew for each. Compacting goes through the const map: it tidies the mapping
 * and leaves the offsets alone.
 */
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_Iterator.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"

namespace {

std::vector<GA_Offset> offsets_by_index(const GA_IndexMap& map) {
  std::vector<GA_Offset> offsets;
  for (GA_Index i = 0; i < map.indexSize(); ++i) {
    offsets.push_back(map.offsetFromIndex(i));
  }
  return offsets;
}

TEST(IndexMap, BlocksTakeConsecutiveOffsetsAndStayTrivial) {
  GU_Detail gdp;
  EXPECT_EQ(gdp.appendPointBlock(5), 0);
  EXPECT_EQ(gdp.appendPointBlock(3), 5);
  // A block added through the map itself continues the detail's numbering: 5 + 3 points are there,
  // so it starts at 8.
  EXPECT_EQ(gdp.getPointMap().addElementBlock(2), 8);
  EXPECT_EQ(gdp.getNumPoints(), 10);
  EXPECT_EQ(gdp.getNumPointOffsets(), 10);
  EXPECT_TRUE(gdp.getPointMap().isTrivialMap());
  EXPECT_EQ(gdp.pointOffset(7), 7);
  EXPECT_EQ(gdp.pointIndex(7), 7);
}

TEST(IndexMap, EmptyAndNegativeBlocks) {
  GU_Detail gdp;
  gdp.appendPointBlock(4);
  // An empty block takes no offsets but still returns where the next one would start.
  EXPECT_EQ(gdp.appendPointBlock(0), 4);
  EXPECT_EQ(gdp.getNumPointOffsets(), 4);
  EXPECT_THROW(gdp.appendPointBlock(-1), std::invalid_argument);
  EXPECT_EQ(gdp.getNumPoints(), 4);
}

// Ten points with offsets 2, 3 and 7 destroyed.
class IndexMapWithGaps : public ::testing::Test {
 protected:
  void SetUp() override {
    gdp.appendPointBlock(10);
    // Leaves the runs [0, 2), [4, 7) and [8, 10), seven points in all.
    for (GA_Offset off : {2, 3, 7}) {
      ASSERT_TRUE(gdp.destroyPointOffset(off));
    }
  }
  const GA_IndexMap& map() const { return gdp.getPointMap(); }

  GU_Detail gdp;
};

TEST_F(IndexMapWithGaps, CountsKeepTheVacantOffsets) {
  EXPECT_EQ(gdp.getNumPoints(), 7);
  EXPECT_EQ(gdp.getNumPointOffsets(), 10);
  EXPECT_FALSE(map().isTrivialMap());
  EXPECT_TRUE(map().isIndexCompactionNeeded());
  EXPECT_FALSE(gdp.destroyPointOffset(3));
}

TEST_F(IndexMapWithGaps, CompactionGivesTheIndexOrder) {
  map().compactIndices();
  EXPECT_FALSE(map().isIndexCompactionNeeded());
  EXPECT_EQ(offsets_by_index(map()), (std::vector<GA_Offset>{0, 1, 4, 5, 6, 8, 9}));
  EXPECT_EQ(map().indexFromOffset(4), 2);
  EXPECT_EQ(map().indexFromOffset(9), 6);
}

TEST_F(IndexMapWithGaps, QueriesAnswerForTheCurrentElementsWithoutExplicitCompaction) {
  EXPECT_EQ(gdp.pointOffset(2), 4);
  // Offsets 0, 1, 4, 5 and 6 come before 8, so its index is 5 although nothing has called
  // compactIndices().
  EXPECT_EQ(gdp.pointIndex(8), 5);
}

TEST_F(IndexMapWithGaps, VacantAndOutOfRangeElements) {
  EXPECT_EQ(map().indexFromOffset(2), GA_INVALID_INDEX);
  EXPECT_EQ(map().indexFromOffset(10), GA_INVALID_INDEX);
  EXPECT_EQ(map().indexFromOffset(-1), GA_INVALID_INDEX);
  // Seven points have indices 0 to 6, so 7 is the first index out of range, while offset 7 is a
  // vacant one.
  EXPECT_EQ(map().offsetFromIndex(7), GA_INVALID_OFFSET);
  EXPECT_EQ(map().offsetFromIndex(-1), GA_INVALID_OFFSET);
  EXPECT_FALSE(map().isOffsetActive(7));
  EXPECT_TRUE(map().isOffsetActive(8));
}

TEST_F(IndexMapWithGaps, NewBlocksFollowTheLastOffset) {
  // New points do not fill the gaps: they take offsets 10 and 11, and indices 7 and 8 after the
  // seven survivors.
  EXPECT_EQ(gdp.appendPointBlock(2), 10);
  EXPECT_EQ(gdp.getNumPoints(), 9);
  EXPECT_EQ(gdp.pointIndex(10), 7);
  EXPECT_EQ(gdp.pointOffset(8), 11);
}

TEST_F(IndexMapWithGaps, RangeVisitsIndexOrderAndBlocksAreRuns) {
  std::vector<GA_Offset> visited;
  const GA_Range range = gdp.getPointRange();
  for (GA_Iterator it = range.begin(); it != range.end(); ++it) {
    visited.push_back(*it);
  }
  EXPECT_EQ(visited, offsets_by_index(map()));

  std::vector<std::pair<GA_Offset, GA_Offset>> blocks;
  GA_Offset start = -1;
  GA_Offset end = -1;
  // The call in the condition does the advancing, so the loop has no step. Each block is
  // half-open, [start, end), and ends where a vacant offset interrupts the run.
  for (GA_Iterator it(range); it.blockAdvance(start, end);) {
    blocks.emplace_back(start, end);
  }
  EXPECT_EQ(blocks, (std::vector<std::pair<GA_Offset, GA_Offset>>{{0, 2}, {4, 7}, {8, 10}}));
}

TEST(IndexMap, DestroyingAtTheEndsKeepsTheMapTrivial) {
  GU_Detail gdp;
  gdp.appendPointBlock(5);
  ASSERT_TRUE(gdp.destroyPointOffset(0));
  ASSERT_TRUE(gdp.destroyPointOffset(4));
  EXPECT_TRUE(gdp.getPointMap().isTrivialMap());
  // Trivial does not mean that index equals offset: with offsets 1 to 3 left, the index is the
  // offset less 1.
  EXPECT_EQ(gdp.pointOffset(0), 1);
  EXPECT_EQ(gdp.pointIndex(3), 2);
  // The run [1, 4) no longer reaches the last offset, so a new block leaves a gap.
  EXPECT_EQ(gdp.appendPointBlock(1), 5);
  EXPECT_FALSE(gdp.getPointMap().isTrivialMap());
  EXPECT_EQ(offsets_by_index(gdp.getPointMap()), (std::vector<GA_Offset>{1, 2, 3, 5}));
}

TEST(IndexMap, CompactionTurnsOneRunBackIntoATrivialMap) {
  GU_Detail gdp;
  gdp.appendPointBlock(5);
  // Destroying 1 before 0 opens a gap inside the map first; taking 0 first would merely trim the
  // end twice.
  ASSERT_TRUE(gdp.destroyPointOffset(1));
  ASSERT_TRUE(gdp.destroyPointOffset(0));
  gdp.getPointMap().compactIndices();
  EXPECT_TRUE(gdp.getPointMap().isTrivialMap());
  EXPECT_EQ(offsets_by_index(gdp.getPointMap()), (std::vector<GA_Offset>{2, 3, 4}));
}

TEST(IndexMap, EmptyRange) {
  GU_Detail gdp;
  const GA_Range range = gdp.getPointRange();
  EXPECT_TRUE(range.isEmpty());
  EXPECT_TRUE(range.begin() == range.end());
  GA_Offset start = 7;
  GA_Offset end = 9;
  GA_Iterator it(range);
  EXPECT_FALSE(it.blockAdvance(start, end));
  EXPECT_EQ(start, 7);
}

TEST(IndexMap, DestroyedPointsLeaveVerticesWithoutAPoint) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(4);
  const int numbers[] = {0, 1, 2, 3};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 4, 1, numbers);
  ASSERT_TRUE(gdp.destroyPointOffset(2));
  // The vertex outlives its point and loses the reference, while vertex 3 still finds its point at
  // offset 3, since offsets do not shift.
  EXPECT_EQ(gdp.vertexPoint(gdp.getPrimitiveVertexOffset(prim, 2)), GA_INVALID_OFFSET);
  EXPECT_EQ(gdp.vertexPoint(gdp.getPrimitiveVertexOffset(prim, 3)), 3);
}

TEST(IndexMap, DestroyedPrimitivesLeaveVertexGaps) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(5);
  const int numbers[] = {0, 1, 2, 3, 1, 2, 3, 4, 0, 2, 3, 4};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 5, 3, numbers);
  ASSERT_TRUE(gdp.destroyPrimitiveOffset(prim + 1));
  EXPECT_FALSE(gdp.destroyPrimitiveOffset(prim + 1));
  EXPECT_EQ(gdp.getNumPrimitives(), 2);
  EXPECT_EQ(gdp.getNumVertices(), 8);
  EXPECT_EQ(gdp.getNumVertexOffsets(), 12);
  // The middle tetrahedron owned vertex offsets 4 to 7. With it gone, primitive index 1 is the
  // third one, and vertex index 4 skips to offset 8.
  EXPECT_EQ(gdp.primitiveOffset(1), prim + 2);
  EXPECT_EQ(gdp.vertexOffset(4), 8);
  EXPECT_EQ(gdp.getPrimitiveTypeId(prim + 1), GA_PRIMNONE);
  EXPECT_EQ(gdp.vertexPoint(5), GA_INVALID_OFFSET);
  EXPECT_EQ(gdp.getNumPoints(), 5);
}

TEST(IndexMap, DestroyingAPrimitiveWithItsPointsKeepsSharedOnes) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(5);
  const int numbers[] = {0, 1, 2, 3, 1, 2, 3, 4};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 5, 2, numbers);
  // The second argument also destroys the points that no remaining primitive uses: point 0 goes,
  // while 1, 2 and 3 stay for the second tetrahedron.
  ASSERT_TRUE(gdp.destroyPrimitiveOffset(prim, true));
  EXPECT_EQ(gdp.getNumPoints(), 4);
  EXPECT_FALSE(gdp.getPointMap().isOffsetActive(0));
  EXPECT_TRUE(gdp.getPointMap().isOffsetActive(1));
}

}  // namespace
