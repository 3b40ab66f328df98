/*
 * Checks how blocks of tetrahedra and polygons are built into a detail from a flat array of point
 * numbers, and how the results read back. A builder takes the first point offset, a point count
 * and the numbers, and returns the offset of its first new primitive, so the tests derive later
 * primitive and vertex offsets from it by arithmetic. Offsets run on from what the detail already
 * holds, which makes the order of builds within a test part of its expected values. Refused
 * requests are followed by counts showing the detail unchanged. The run-length list of polygon
 * sizes that feeds the polygon builders is tested on its own, up to its integer limits.
 */
#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_Handle.h"
#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GEO/GEO_PrimPoly.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"

namespace {

// GEO_Face::buildBlock is protected, as in the host; a derived class reaches it.
struct FaceBuilder : GEO_Face {
  using GEO_Face::buildBlock;
};

// Point numbers, relative to `startpt`, of the vertices of a primitive.
std::vector<GA_Offset> points_of(const GU_Detail& gdp, GA_Offset prim, GA_Offset startpt) {
  // Walks the primitive's vertices in order and subtracts the block's first point, so the result
  // compares directly with the slice of the number array the primitive was built from. A primitive
  // without vertices gives an empty vector.
  std::vector<GA_Offset> points;
  for (GA_Size i = 0; i < gdp.getPrimitiveVertexCount(prim); ++i) {
    points.push_back(gdp.vertexPoint(gdp.getPrimitiveVertexOffset(prim, i)) - startpt);
  }
  return points;
}

// A detail that already holds three points and one closed triangle.
class BuildBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    const GA_Offset pt = gdp.appendPointBlock(3);
    GEO_PolyCounts sizes;
    sizes.append(3);
    const int numbers[] = {0, 1, 2};
    // The triangle takes primitive 0 and vertices 0 to 2, so the next block in a test starts at
    // primitive 1 and vertex 3. A fatal failure here keeps the test body from running on a
    // half-prepared detail.
    ASSERT_EQ(GEO_PrimPoly::buildBlock(&gdp, pt, 3, sizes, numbers), 0);
  }

  GU_Detail gdp;
};

TEST_F(BuildBlock, TetrahedraTakeConsecutiveOffsetsAfterWhatIsThere) {
  // Must be read before the build: it is the offset the first new vertex will take.
  const GA_Offset vertex_start = gdp.getNumVertexOffsets();
  const GA_Offset pt = gdp.appendPointBlock(5);
  ASSERT_EQ(pt, 3);
  // Numbers count from pt, not from the start of the detail: with pt at 3, number 4 names point 7.
  // Each run of four makes one tetrahedron.
  const int numbers[] = {0, 1, 2, 3, 4, 3, 2, 1};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 5, 2, numbers);
  EXPECT_EQ(prim, 1);
  EXPECT_EQ(vertex_start, 3);
  EXPECT_EQ(gdp.getNumPrimitives(), 3);
  // Three vertices of the triangle plus 2 * 4 new ones.
  EXPECT_EQ(gdp.getNumVertexOffsets(), 11);
  for (GA_Offset t = 0; t < 2; ++t) {
    EXPECT_EQ(gdp.getPrimitiveTypeId(prim + t), GA_PRIMTETRAHEDRON);
    ASSERT_EQ(gdp.getPrimitiveVertexCount(prim + t), 4);
    for (GA_Size k = 0; k < 4; ++k) {
      // Vertices are laid out tetrahedron by tetrahedron: corner 2 of the second one is 3 + 4 * 1
      // + 2 = 9.
      EXPECT_EQ(gdp.getPrimitiveVertexOffset(prim + t, k), vertex_start + 4 * t + k);
    }
  }
  EXPECT_EQ(points_of(gdp, prim + 1, pt), (std::vector<GA_Offset>{4, 3, 2, 1}));
  EXPECT_FALSE(gdp.getPrimitiveClosedFlag(prim));
}

TEST_F(BuildBlock, PolygonsFollowTheirSizeListClosedOrOpen) {
  const GA_Offset pt = gdp.appendPointBlock(5);
  GEO_PolyCounts sizes;
  sizes.append(3, 2);
  sizes.append(4);
  sizes.append(3);
  // The sizes 3, 3, 4, 3 cut this array into {0, 1, 2}, {2, 3, 4}, {0, 1, 3, 4} and {4, 3, 0}; its
  // length has to equal their sum, 13.
  const int numbers[] = {0, 1, 2, 2, 3, 4, 0, 1, 3, 4, 4, 3, 0};
  const GA_Offset closed = FaceBuilder::buildBlock(GA_PRIMPOLY, &gdp, pt, 5, sizes, numbers);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(points_of(gdp, closed + 2, pt), (std::vector<GA_Offset>{0, 1, 3, 4}));
  EXPECT_EQ(points_of(gdp, closed + 3, pt), (std::vector<GA_Offset>{4, 3, 0}));
  // The fourth polygon starts after 3 + 3 + 4 = 10 vertices of this block, which itself starts
  // after the triangle's 3.
  EXPECT_EQ(gdp.getPrimitiveVertexOffset(closed + 3, 0), 3 + 10);
  // The build above passed no closed flag, so this also pins closed as the default.
  EXPECT_TRUE(gdp.getPrimitiveClosedFlag(closed + 1));

  GEO_PolyCounts one;
  one.append(2);
  const int line[] = {1, 2};
  const GA_Offset open = GEO_PrimPoly::buildBlock(&gdp, pt, 5, one, line, false);
  // The triangle and the four polygons hold offsets 0 to 4.
  EXPECT_EQ(open, 5);
  EXPECT_EQ(gdp.getPrimitiveTypeId(open), GA_PRIMPOLY);
  EXPECT_FALSE(gdp.getPrimitiveClosedFlag(open));
}

TEST_F(BuildBlock, PolygonsWithoutVertices) {
  GEO_PolyCounts sizes;
  // Two polygons of size zero: they add primitives but no vertices, so no point number is needed
  // and the array may be null.
  sizes.append(0, 2);
  const GA_Offset prim = GEO_PrimPoly::buildBlock(&gdp, 0, 3, sizes, nullptr);
  EXPECT_EQ(gdp.getNumPrimitives(), 3);
  EXPECT_EQ(gdp.getPrimitiveVertexCount(prim + 1), 0);
  EXPECT_EQ(gdp.getNumVertexOffsets(), 3);
}

TEST_F(BuildBlock, EmptyBlocksBuildNothing) {
  // An empty block still returns an offset, the one the next primitive would take, here 1 after
  // the triangle.
  EXPECT_EQ(GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 0, nullptr), 1);
  EXPECT_EQ(GEO_PrimPoly::buildBlock(&gdp, 0, 3, GEO_PolyCounts(), nullptr), 1);
  EXPECT_EQ(gdp.getNumPrimitives(), 1);
}

TEST_F(BuildBlock, InvalidRequestsThrowAndBuildNothing) {
  const int beyond[] = {0, 1, 2, 3};
  const int negative[] = {0, 1, -1, 2};
  // Number 3 is outside a block of three points, whose numbers run from 0 to 2.
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 1, beyond), std::invalid_argument);
  // With a count of 8 the numbers themselves would fit, but the detail has just three points, so
  // the block's range is what gets refused.
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, 0, 8, 1, beyond), std::invalid_argument);
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 1, negative), std::invalid_argument);
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, -1, beyond), std::invalid_argument);
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(nullptr, 0, 3, 1, beyond), std::invalid_argument);
  // From here on offset 1 lies within the range yet names no point, so a number that uses it has
  // to be refused too.
  ASSERT_TRUE(gdp.destroyPointOffset(1));
  const int uses_destroyed[] = {0, 1, 2};
  GEO_PolyCounts sizes;
  sizes.append(3);
  EXPECT_THROW(GEO_PrimPoly::buildBlock(&gdp, 0, 3, sizes, uses_destroyed), std::invalid_argument);
  EXPECT_THROW(FaceBuilder::buildBlock(GA_PRIMTETRAHEDRON, &gdp, 0, 3, sizes, uses_destroyed),
               std::invalid_argument);
  // What the fixture built is still there: one triangle with its three vertices, even though one
  // of its points was destroyed.
  EXPECT_EQ(gdp.getNumPrimitives(), 1);
  EXPECT_EQ(gdp.getNumVertexOffsets(), 3);
}

TEST_F(BuildBlock, AttributesGrowWithTheNewElements) {
  // Both attributes are added before the build, so their storage has to be extended to cover
  // offsets that did not exist yet.
  GA_Attribute* prim_attrib =
      gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_PRIMITIVE, "id", 1, GA_Defaults(-1));
  GA_Attribute* vertex_attrib = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_VERTEX, "uv", 2);
  const int numbers[] = {0, 1, 2, 0};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 1, numbers);
  // The new primitive reads the attribute's default without having been written.
  EXPECT_EQ(GA_ROHandleI(prim_attrib).get(prim), -1);
  GA_RWHandleF uv(vertex_attrib);
  uv.set(gdp.getPrimitiveVertexOffset(prim, 3), 1, 0.5f);
  // The last corner is vertex 3 + 3 = 6, read back here by its literal offset as a check on the
  // one computed above.
  EXPECT_EQ(uv.get(6, 1), 0.5f);
}

TEST_F(BuildBlock, PrimitiveObjectsAreMadeOnDemand) {
  const int numbers[] = {2, 1, 0, 1};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 1, numbers);
  const GA_Primitive* tet = gdp.getPrimitiveList().get(prim);
  ASSERT_NE(tet, nullptr);
  EXPECT_EQ(tet->getTypeId(), GA_PRIMTETRAHEDRON);
  EXPECT_EQ(tet->getVertexCount(), 4);
  EXPECT_EQ(tet->getPointOffset(0), 2);
  EXPECT_EQ(tet->getPointIndex(3), 1);
  // Valid corners are 0 to 3; an index one past the last gives the invalid offset.
  EXPECT_EQ(tet->getVertexOffset(4), GA_INVALID_OFFSET);
  EXPECT_EQ(tet->getMapIndex(), 1);
  const GA_Primitive* triangle = gdp.getPrimitive(0);
  EXPECT_EQ(triangle->getTypeId(), GA_PRIMPOLY);
  EXPECT_TRUE(triangle->isClosed());
  // A primitive built later gets its object on first use; earlier objects stay where they are.
  const int more[] = {0, 1, 2, 0};
  const GA_Offset later = GEO_PrimTetrahedron::buildBlock(&gdp, 0, 3, 1, more);
  EXPECT_NE(gdp.getPrimitive(later), nullptr);
  // Compares addresses, not contents: a pointer obtained before a later build must still be the
  // one handed out.
  EXPECT_EQ(gdp.getPrimitive(prim), tet);
  ASSERT_TRUE(gdp.destroyPrimitiveOffset(later));
  // Both a destroyed primitive and an offset past the end give a null pointer, so callers have to
  // test the result.
  EXPECT_EQ(gdp.getPrimitive(later), nullptr);
  EXPECT_EQ(gdp.getPrimitive(99), nullptr);
}

// Primitives of every kind of block, and primitives that the index map alone added, answer for
// themselves in any lookup order.
TEST(PrimitiveLookup, AnswersForEveryPrimitiveInAnyOrder) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(6);
  struct Expected {
    GA_PrimitiveTypeId type;
    GA_Size count;
    bool closed;
    std::vector<GA_Offset> points;
  };
  // Indexed by primitive offset. The detail starts empty, so each build must be matched by pushes
  // in the same order: tetrahedra at 0 to 2, bare offsets at 3 and 4, polygons at 5 to 8, the open
  // line at 9 and a last tetrahedron at 10.
  std::vector<Expected> expected;
  const int tets[] = {0, 1, 2, 3, 1, 2, 3, 4};
  GEO_PrimTetrahedron::buildBlock(&gdp, pt, 6, 2, tets);
  expected.push_back({GA_PRIMTETRAHEDRON, 4, false, {0, 1, 2, 3}});
  expected.push_back({GA_PRIMTETRAHEDRON, 4, false, {1, 2, 3, 4}});
  // Continues the tetrahedra before it.
  const int more_tets[] = {5, 4, 3, 2};
  GEO_PrimTetrahedron::buildBlock(&gdp, pt, 6, 1, more_tets);
  expected.push_back({GA_PRIMTETRAHEDRON, 4, false, {5, 4, 3, 2}});
  // Adds two offsets through the index map without a builder, so they have no type and no
  // vertices. They also separate the tetrahedra from the polygons that follow.
  gdp.getPrimitiveMap().addElementBlock(2);
  expected.push_back({GA_PRIMNONE, 0, false, {}});
  expected.push_back({GA_PRIMNONE, 0, false, {}});
  GEO_PolyCounts sizes;
  sizes.append(3, 2);
  sizes.append(4);
  sizes.append(3);
  const int polygons[] = {0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 5};
  GEO_PrimPoly::buildBlock(&gdp, pt, 6, sizes, polygons, true);
  expected.push_back({GA_PRIMPOLY, 3, true, {0, 1, 2}});
  expected.push_back({GA_PRIMPOLY, 3, true, {3, 4, 5}});
  expected.push_back({GA_PRIMPOLY, 4, true, {5, 4, 3, 2}});
  expected.push_back({GA_PRIMPOLY, 3, true, {1, 0, 5}});
  const int open[] = {4, 5};
  GEO_PolyCounts line;
  line.append(2);
  GEO_PrimPoly::buildBlock(&gdp, pt, 6, line, open, false);
  expected.push_back({GA_PRIMPOLY, 2, false, {4, 5}});
  // A count of 1 reads just the first four numbers of tets.
  GEO_PrimTetrahedron::buildBlock(&gdp, pt, 6, 1, tets);
  expected.push_back({GA_PRIMTETRAHEDRON, 4, false, {0, 1, 2, 3}});
  ASSERT_EQ(gdp.getNumPrimitiveOffsets(), static_cast<GA_Offset>(expected.size()));

  const GA_Size n = static_cast<GA_Size>(expected.size());
  // Forward, backward and a mixed order that jumps between blocks, so that an answer cannot depend
  // on which primitive was looked up before it.
  const std::vector<GA_Offset> orders[] = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {5, 0, 10, 2, 8, 3, 1, 9, 6, 4, 7},
  };
  for (const std::vector<GA_Offset>& order : orders) {
    for (const GA_Offset prim : order) {
      SCOPED_TRACE(prim);
      const Expected& e = expected[static_cast<size_t>(prim)];
      EXPECT_EQ(gdp.getPrimitiveTypeId(prim), e.type);
      EXPECT_EQ(gdp.getPrimitiveVertexCount(prim), e.count);
      EXPECT_EQ(gdp.getPrimitiveClosedFlag(prim), e.closed);
      EXPECT_EQ(points_of(gdp, prim, pt), e.points);
      // The index equal to the count is one past the last vertex; for the untyped primitives that
      // is already index 0.
      EXPECT_EQ(gdp.getPrimitiveVertexOffset(prim, e.count), GA_INVALID_OFFSET);
    }
  }
  // Offsets just outside the range, 11 and -1, are answered like an empty primitive.
  EXPECT_EQ(gdp.getPrimitiveTypeId(n), GA_PRIMNONE);
  EXPECT_EQ(gdp.getPrimitiveVertexCount(-1), 0);
  // Three tetrahedra, 13 polygon corners, 2 for the line and 4 for the last tetrahedron: 31.
  EXPECT_EQ(gdp.getNumVertexOffsets(), 4 * 3 + 13 + 2 + 4);

  // Destroying a primitive in the middle of a block leaves its neighbours as they were.
  ASSERT_TRUE(gdp.destroyPrimitiveOffset(1));
  EXPECT_EQ(gdp.getPrimitiveTypeId(1), GA_PRIMNONE);
  EXPECT_EQ(gdp.getPrimitiveVertexOffset(1, 0), GA_INVALID_OFFSET);
  EXPECT_EQ(points_of(gdp, 0, pt), expected[0].points);
  EXPECT_EQ(points_of(gdp, 2, pt), expected[2].points);
  // The destroyed tetrahedron takes its four vertices with it, leaving 27.
  EXPECT_EQ(gdp.getNumVertices(), 4 * 3 + 13 + 2 + 4 - 4);
}

// A refused block writes nothing that a later block could see: the vertices built next use the
// points they name.
TEST(BuildBlockRefusal, LeavesNothingBehindForTheNextBlock) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(4);
  // The bad number comes last, after seven good ones, so a builder that wrote while checking would
  // already have stored point 3 for some vertices.
  const int refused[] = {3, 3, 3, 3, 3, 3, 3, 9};
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, pt, 4, 2, refused), std::invalid_argument);
  EXPECT_EQ(gdp.getNumVertexOffsets(), 0);
  // Brings vertices 0 and 1 into being without giving them points. They are the offsets the
  // refused block would have used first, so a leftover point 3 would show up here.
  gdp.getVertexMap().addElementBlock(2);
  EXPECT_EQ(gdp.vertexPoint(0), GA_INVALID_OFFSET);
  EXPECT_EQ(gdp.vertexPoint(1), GA_INVALID_OFFSET);
  const int accepted[] = {0, 1, 2, 1};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 4, 1, accepted);
  // The accepted block starts after the two bare vertices.
  EXPECT_EQ(gdp.getPrimitiveVertexOffset(prim, 0), 2);
  EXPECT_EQ(points_of(gdp, prim, pt), (std::vector<GA_Offset>{0, 1, 2, 1}));
}

// Once a point is gone, each number is checked on its own: numbers that skip the gap pass, one
// that names it is refused.
TEST(BuildBlockRefusal, PointsWithAGapAmongThem) {
  GU_Detail gdp;
  const GA_Offset pt = gdp.appendPointBlock(5);
  ASSERT_TRUE(gdp.destroyPointOffset(pt + 2));
  // Confirms the precondition of this test: the destroyed point has left a hole, so offsets and
  // indices no longer coincide.
  ASSERT_FALSE(gdp.getPointMap().isTrivialMap());
  const int around[] = {0, 1, 3, 4};
  const GA_Offset prim = GEO_PrimTetrahedron::buildBlock(&gdp, pt, 5, 1, around);
  EXPECT_EQ(points_of(gdp, prim, pt), (std::vector<GA_Offset>{0, 1, 3, 4}));
  const int into_gap[] = {0, 1, 2, 4};
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, pt, 5, 1, into_gap), std::invalid_argument);
  EXPECT_EQ(gdp.getNumPrimitives(), 1);
  EXPECT_EQ(gdp.getNumVertexOffsets(), 4);
  // A vertex rewired to another point, and one left without a point.
  gdp.setVertexPoint(1, pt + 4);
  gdp.setVertexPoint(2, GA_INVALID_OFFSET);
  EXPECT_EQ(gdp.vertexPoint(1), pt + 4);
  EXPECT_EQ(gdp.vertexPoint(2), GA_INVALID_OFFSET);
  // Vertex 3 got this point from the build, vertex 1 from the rewiring, so two vertices now share
  // it.
  EXPECT_EQ(gdp.vertexPoint(3), pt + 4);
  // Destroying the point clears every vertex that used it.
  ASSERT_TRUE(gdp.destroyPointOffset(pt + 4));
  EXPECT_EQ(gdp.vertexPoint(1), GA_INVALID_OFFSET);
  EXPECT_EQ(gdp.vertexPoint(3), GA_INVALID_OFFSET);
  // Vertex 0 uses a different point and must be untouched.
  EXPECT_EQ(gdp.vertexPoint(0), pt);
}

// A point block [startpt, startpt + npoints) must lie inside the detail's point offsets, also
// when the point numbers stay inside the detail (the host leaves such a block undefined).
struct PointBlock {
  const char* label;
  GA_Offset startpt;
  GA_Size npoints;
  bool accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PointBlock; failures then show the label.
void PrintTo(const PointBlock& b, std::ostream* os) {
  *os << b.label;
}

class BuildBlockPointRange : public ::testing::TestWithParam<PointBlock> {
 protected:
  void SetUp() override { gdp.appendPointBlock(8); }
  GU_Detail gdp;
};

TEST_P(BuildBlockPointRange, IsRefusedPastTheDetailsPoints) {
  const PointBlock& b = GetParam();
  // Number 0 is valid for a block with at least one point, which leaves the block's range as the
  // thing under test.
  const int numbers[] = {0, 0, 0, 0};
  GEO_PolyCounts sizes;
  sizes.append(4);
  // A block without points has nothing a tetrahedron could use, so none is requested. The refusal
  // then has to come from the range check, which must run even for zero tetrahedra.
  const int tets = b.npoints > 0 ? 1 : 0;
  if (b.accepted) {
    EXPECT_EQ(GEO_PrimTetrahedron::buildBlock(&gdp, b.startpt, b.npoints, tets, numbers),
              GA_Offset(0));
    // The tetrahedron just built holds offset 0, so the polygon gets offset 1.
    EXPECT_EQ(GEO_PrimPoly::buildBlock(&gdp, b.startpt, b.npoints, sizes, numbers),
              GA_Offset(tets));
    return;
  }
  EXPECT_THROW(GEO_PrimTetrahedron::buildBlock(&gdp, b.startpt, b.npoints, tets, numbers),
               std::invalid_argument);
  EXPECT_THROW(GEO_PrimPoly::buildBlock(&gdp, b.startpt, b.npoints, sizes, numbers),
               std::invalid_argument);
  EXPECT_EQ(gdp.getNumPrimitives(), 0);
  EXPECT_EQ(gdp.getNumVertices(), 0);
}

// The detail has 8 points: 3 + 5 = 8 just fits, while 3 + 8 = 11 does not, although 8 is a valid
// count from offset 0. The labels become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, BuildBlockPointRange,
                         ::testing::Values(PointBlock{"all_points", 0, 8, true},
                                           PointBlock{"the_last_points", 3, 5, true},
                                           PointBlock{"the_last_point", 7, 1, true},
                                           PointBlock{"the_offset_count_from_3", 3, 8, false},
                                           PointBlock{"one_too_many", 0, 9, false},
                                           PointBlock{"start_past_the_end", 9, 0, false},
                                           PointBlock{"negative_start", -1, 2, false},
                                           PointBlock{"negative_count", 3, -1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PolyCounts, RunsOfOneSizeMerge) {
  GEO_PolyCounts sizes;
  sizes.append(3, 2);
  sizes.append(3);
  // A count of zero adds no polygon.
  sizes.append(4, 0);
  sizes.append(4);
  // Only neighbouring runs of one size merge. This 3 comes after a 4 and opens a third run, since
  // the order of sizes decides how the numbers are cut up.
  sizes.append(3);
  EXPECT_EQ(sizes.getNumPolygons(), 5);
  // 3 * 3 + 1 * 4 + 1 * 3 = 16.
  EXPECT_EQ(sizes.getNumVertices(), 16);
  ASSERT_EQ(sizes.getNumRuns(), 3);
  EXPECT_EQ(sizes.getRunSize(0), 3);
  EXPECT_EQ(sizes.getRunCount(0), 3);
  EXPECT_EQ(sizes.getRunSize(1), 4);
  EXPECT_EQ(sizes.getRunCount(2), 1);
  EXPECT_THROW(sizes.append(-1), std::invalid_argument);
  EXPECT_THROW(sizes.append(3, -2), std::invalid_argument);
  // The refused appends left the totals alone.
  EXPECT_EQ(sizes.getNumVertices(), 16);
  sizes.clear();
  EXPECT_EQ(sizes.getNumRuns(), 0);
}

TEST(PolyCounts, ARunHoldsAnInt) {
  GEO_PolyCounts sizes;
  // The cast comes before the addition, so the sum is made in GA_Size and does not overflow an
  // int.
  EXPECT_THROW(sizes.append(3, GA_Size(INT32_MAX) + 1), std::invalid_argument);
  EXPECT_THROW(sizes.append(GA_Size(INT32_MAX) + 1, 1), std::invalid_argument);
  EXPECT_EQ(sizes.getNumRuns(), 0);
  sizes.append(3, INT32_MAX - 1);
  // Fills the run exactly to INT32_MAX, the largest count it can hold, still as one run.
  sizes.append(3);
  sizes.append(4, 5);
  ASSERT_EQ(sizes.getNumRuns(), 2);
  EXPECT_EQ(sizes.getRunCount(0), INT32_MAX);
  EXPECT_EQ(sizes.getRunCount(1), 5);
  EXPECT_EQ(sizes.getNumPolygons(), GA_Size(INT32_MAX) + 5);
  // The run of fours adds 5 * 4 = 20 vertices.
  EXPECT_EQ(sizes.getNumVertices(), 3 * GA_Size(INT32_MAX) + 20);
}

TEST(PolyCounts, AVertexTotalPast63BitsIsRefused) {
  GEO_PolyCounts sizes;
  sizes.append(INT32_MAX, INT32_MAX);
  // The two products are each a little under 2^62, so their sum still fits below 2^63. The size
  // differs by one from the first to make a separate run, because merging would push the run's
  // count past an int.
  sizes.append(INT32_MAX - 1, INT32_MAX);
  const GA_Size vertices = sizes.getNumVertices();
  // Size and count are each within bounds here; it is the total that cannot be represented, hence
  // a different exception type from the one for bad arguments.
  EXPECT_THROW(sizes.append(INT32_MAX, INT32_MAX), std::overflow_error);
  EXPECT_EQ(sizes.getNumVertices(), vertices);
  EXPECT_EQ(sizes.getNumRuns(), 2);
}

TEST(BuildBlockLarge, ManyTetrahedraInOneBlock) {
  GU_Detail gdp;
  constexpr GA_Size kTets = 200000;
  // Tetrahedron t uses points t to t + 3, so the last one, t = kTets - 1, reaches point kTets + 2
  // and kTets + 3 points are needed.
  const GA_Offset pt = gdp.appendPointBlock(kTets + 3);
  std::vector<int> numbers(static_cast<size_t>(4 * kTets));
  for (GA_Size t = 0; t < kTets; ++t) {
    for (GA_Size k = 0; k < 4; ++k) {
      numbers[static_cast<size_t>(4 * t + k)] = static_cast<int>(t + k);
    }
  }
  const GA_Offset prim =
      GEO_PrimTetrahedron::buildBlock(&gdp, pt, gdp.getNumPointOffsets(), kTets, numbers.data());
  EXPECT_EQ(gdp.getNumPrimitives(), kTets);
  EXPECT_EQ(gdp.getNumVertices(), 4 * kTets);
  EXPECT_EQ(points_of(gdp, prim + kTets - 1, pt),
            (std::vector<GA_Offset>{kTets - 1, kTets, kTets + 1, kTets + 2}));
  EXPECT_TRUE(gdp.getVertexMap().isTrivialMap());

  // A second large block: the vertices' storage grows, and what the first block wrote stays.
  std::reverse(numbers.begin(), numbers.end());
  const GA_Offset second =
      GEO_PrimTetrahedron::buildBlock(&gdp, pt, gdp.getNumPointOffsets(), kTets, numbers.data());
  EXPECT_EQ(second, prim + kTets);
  EXPECT_EQ(gdp.getNumVertices(), 8 * kTets);
  // Reads the first block's last tetrahedron again, right at the border where the second block's
  // vertices begin.
  EXPECT_EQ(points_of(gdp, prim + kTets - 1, pt),
            (std::vector<GA_Offset>{kTets - 1, kTets, kTets + 1, kTets + 2}));
  EXPECT_EQ(points_of(gdp, second, pt),
            (std::vector<GA_Offset>{kTets + 2, kTets + 1, kTets, kTets - 1}));
  EXPECT_EQ(points_of(gdp, second + kTets - 1, pt), (std::vector<GA_Offset>{3, 2, 1, 0}));
}

}  // namespace
