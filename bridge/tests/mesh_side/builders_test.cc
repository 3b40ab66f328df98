/*
 * Checks how the builders turn flat arrays of coordinates, indices and type codes into point
 * clouds, polygon meshes, tetrahedral meshes and unstructured meshes cut into blocks. Small
 * helpers lend vectors to the builders as spans and copy the resulting lists back into vectors, so
 * that expectations can be written as literals. One parameterised body covers the block layouts,
 * and death tests match the message with which a builder stops on broken input. One more test
 * fills string attributes and compares the count of live shared strings before the mesh exists and
 * after it is gone.
 */
#include "tessaly/bridge/mesh_side/builders.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The span only points into the vector, so the vector must outlive it. A temporary passed in a
// builder call lives until the end of that full expression, which is long enough for the call.
template <class T>
Span<T> span(const std::vector<T>& v) {
  return {v.data(), v.size()};
}

template <class T>
std::vector<T> items(const Vec<T>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// These bytes are the stored block types, not the input codes. In the cases below input code 0
// gives byte 1, and codes 1 and 7 give byte 0.
std::vector<std::uint8_t> type_bytes(const Vec<CellType>& types) {
  std::vector<std::uint8_t> bytes;
  for (CellType t : types) {
    bytes.push_back(static_cast<std::uint8_t>(t));
  }
  return bytes;
}

// Six numbers give two vertices. 1e300 does not fit a float, so a detour through single precision
// would show.
const std::vector<double> kTwoVertices{0.0, 1.0, 2.0, -3.5, 4.25, 1e300};

using U64s = std::vector<std::uint64_t>;

// Every dictionary of a new mesh is empty and has no storage yet.
void expect_empty(const AttribDict& dict) {
  EXPECT_EQ(attrib_dict_len(dict), 0u);
  EXPECT_EQ(attrib_dict_capacity(dict), 0u);
}

TEST(BuildPointCloud, CopiesThePositions) {
  auto cloud = build_point_cloud(span(kTwoVertices));
  // An ASSERT, because the next lines index the list.
  ASSERT_EQ(cloud->positions.size(), 2u);
  EXPECT_EQ(cloud->positions[0], (Position{0.0, 1.0, 2.0}));
  EXPECT_EQ(cloud->positions[1], (Position{-3.5, 4.25, 1e300}));
  expect_empty(cloud->vertex_attribs);

  // Zero coordinates count as a multiple of 3, so empty input gives an empty cloud instead of a
  // stop.
  auto empty = build_point_cloud({});
  EXPECT_TRUE(empty->positions.empty());
}

TEST(BuildPolyMesh, FacesFromACountPrefixedList) {
  // The counts 3 and 4 become running offsets 0, 0 + 3 = 3 and 3 + 4 = 7, and are dropped from the
  // data. Indices up to 5 are kept although there are only two vertices.
  auto mesh = build_polymesh(span(kTwoVertices), span(U64s{3, 0, 1, 2, 4, 2, 3, 4, 5}));
  EXPECT_EQ(mesh->positions.size(), 2u);
  EXPECT_EQ(items(mesh->faces.offsets), (U64s{0, 3, 7}));
  EXPECT_EQ(items(mesh->faces.data), (U64s{0, 1, 2, 2, 3, 4, 5}));
  for (const AttribDict* dict : {&mesh->vertex_attribs, &mesh->face_attribs,
                                 &mesh->face_vertex_attribs, &mesh->extra_attribs}) {
    expect_empty(*dict);
  }
  EXPECT_EQ(value_cache_len(mesh->value_cache), 0u);
}

TEST(BuildPolyMesh, ACountOfZeroIsAFaceWithoutVertices) {
  // The counts read are 0, 2 and 0. An empty face repeats the offset before it, at the start of
  // the list as well as at its end.
  auto mesh = build_polymesh({}, span(U64s{0, 2, 7, 8, 0}));
  EXPECT_EQ(items(mesh->faces.offsets), (U64s{0, 0, 2, 2}));
  EXPECT_EQ(items(mesh->faces.data), (U64s{7, 8}));
  EXPECT_EQ(polymesh_element_count(*mesh, FACE), 3u);
}

TEST(BuildPolyMesh, NoFaces) {
  auto mesh = build_polymesh(span(kTwoVertices), {});
  // The offsets hold one entry more than there are faces, so the leading 0 is there even without
  // faces.
  EXPECT_EQ(items(mesh->faces.offsets), (U64s{0}));
  EXPECT_TRUE(mesh->faces.data.empty());
  EXPECT_EQ(mesh->positions.size(), 2u);
}

TEST(BuildTetMesh, FourIndicesPerTetrahedron) {
  // Eight indices make 8 / 4 = 2 tetrahedra, and the second takes entries 4 to 7. The index 99 is
  // stored as given.
  auto mesh = build_tetmesh(span(kTwoVertices), span(U64s{0, 1, 2, 3, 4, 5, 6, 99}));
  ASSERT_EQ(mesh->tets.size(), 2u);
  EXPECT_EQ(mesh->tets[1], (TetVertices{4, 5, 6, 99}));
  for (const AttribDict* dict : {&mesh->vertex_attribs, &mesh->cell_attribs,
                                 &mesh->cell_vertex_attribs, &mesh->extra_attribs}) {
    expect_empty(*dict);
  }
  auto empty = build_tetmesh({}, {});
  EXPECT_TRUE(empty->tets.empty());
}

// One block layout: a count-prefixed cell list and its codes go in; running cell and index totals
// at the block borders and one type per block are expected.
struct BlockCase {
  const char* name;
  U64s cells;
  std::vector<std::uint8_t> codes;
  U64s cell_offsets;
  U64s index_offsets;
  std::vector<std::uint8_t> types;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class BuildUnstructuredMesh : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BuildUnstructuredMesh, BlocksAreRunsOfEqualVertexCounts) {
  const BlockCase& c = GetParam();
  auto mesh = build_unstructured_mesh(span(kTwoVertices), span(c.cells), span(c.codes));
  EXPECT_EQ(items(mesh->cells.block_cell_offsets), c.cell_offsets);
  EXPECT_EQ(items(mesh->cells.block_index_offsets), c.index_offsets);
  EXPECT_EQ(type_bytes(mesh->block_types), c.types);
  // The last index offset is the number of indices without their counts. Calling back() needs at
  // least one offset per case, which is why "no_cells" expects {0}.
  EXPECT_EQ(mesh->cells.indices.size(), c.index_offsets.back());
  EXPECT_EQ(mesh->positions.size(), 2u);
  for (const AttribDict* dict :
       {&mesh->vertex_attribs, &mesh->cell_attribs, &mesh->cell_vertex_attribs}) {
    expect_empty(*dict);
  }
}

// In "mixed" the vertex counts 4, 4, 3, 3, 4 form blocks of 2, 2 and 1 cells, so the cell offsets
// are 0, 2, 4, 5 and the index offsets 0, 8, 14, 18. Only the codes of cells 0, 2 and 4 decide the
// types. A change of code alone starts no new block, as "codes_read_at_block_starts_only" shows.
INSTANTIATE_TEST_SUITE_P(
    Cells, BuildUnstructuredMesh,
    ::testing::Values(
        BlockCase{"no_cells", {}, {}, {0}, {0}, {}},
        BlockCase{"mixed",
                  {4, 0, 1, 2, 3, 4, 1, 2, 3, 4, 3, 0, 1, 2, 3, 2, 3, 4, 4, 0, 1, 2, 3},
                  {1, 1, 0, 0, 1},
                  {0, 2, 4, 5},
                  {0, 8, 14, 18},
                  {0, 1, 0}},
        BlockCase{"two_then_two_tets",
                  {4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3},
                  {1, 1, 1, 1},
                  {0, 4},
                  {0, 16},
                  {0}},
        BlockCase{"one_triangle", {3, 0, 1, 2}, {0}, {0, 1}, {0, 3}, {1}},
        BlockCase{"extra_codes_ignored", {3, 0, 1, 2}, {0, 1, 1, 9}, {0, 1}, {0, 3}, {1}},
        BlockCase{"codes_read_at_block_starts_only",
                  {3, 0, 1, 2, 3, 0, 1, 2},
                  {0, 1},
                  {0, 2},
                  {0, 6},
                  {1}},
        BlockCase{"other_code_on_four_vertices_is_a_tetrahedron",
                  {4, 0, 1, 2, 3},
                  {7},
                  {0, 1},
                  {0, 4},
                  {0}},
        BlockCase{"polygons_of_any_size", {5, 0, 1, 2, 3, 4}, {0}, {0, 1}, {0, 5}, {1}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// A built mesh whose string attributes share texts through its cache frees every text with it.
TEST(BuiltMeshes, NoTextOutlivesTheMesh) {
  // Compared with a starting value rather than with zero, so strings that are alive for other
  // reasons do not matter.
  const std::uint64_t live_before = shared_string_live_count();
  // Faces of 3 and 2 vertices give 2 faces and 5 face vertices, matching the lengths of the index
  // lists passed to add below.
  auto mesh = build_polymesh(span(kTwoVertices), span(U64s{3, 0, 1, 0, 2, 1, 0}));
  const std::vector<std::string_view> texts{"wood", "", "wood", "iron"};
  auto add = [&](AttribLocation location, std::vector<std::int64_t> indices) {
    const std::uint64_t count = *polymesh_element_count(*mesh, location);
    Attribute& stored =
        attrib_dict_insert_new(*polymesh_attribs(*mesh, location), byte_string_copy("material"),
                               new_shared_string_attribute(count, ByteString()));
    ASSERT_TRUE(assign_shared_strings(stored, {indices.data(), indices.size()},
                                      {texts.data(), texts.size()}, mesh->value_cache)
                    .is_ok());
  };
  add(VERTEX, {0, 3});
  add(FACE, {2, 1});
  add(FACEVERTEX, {3, 3, 0, -1, 1});
  // "wood" is reached through slots 0 and 2 and from all three attributes, yet it takes one cache
  // entry, and so does "iron".
  EXPECT_EQ(value_cache_len(mesh->value_cache), 2u);
  EXPECT_GT(shared_string_live_count(), live_before);
  mesh.reset();
  EXPECT_EQ(shared_string_live_count(), live_before);
}

using BuildersDeathTest = ::testing::Test;

// The coordinate count is tested first, whatever else is wrong.
TEST(BuildersDeathTest, CoordinatesAreTestedFirst) {
  const std::vector<double> four{0.0, 1.0, 2.0, 3.0};
  const char* message = "Given coordinate array size is not a multiple of 3.";
  EXPECT_DEATH(build_point_cloud(span(four)), message);
  // The second argument is broken too: a count of 9 with nothing after it. The coordinate message
  // therefore proves which test runs first.
  EXPECT_DEATH(build_polymesh(span(four), span(U64s{9})), message);
  EXPECT_DEATH(build_tetmesh(span(four), span(U64s{1})), message);
  EXPECT_DEATH(build_unstructured_mesh(span(four), span(U64s{9}), {}), message);
}

TEST(BuildersDeathTest, BrokenListsAreRefusedWithoutReadingPastThem) {
  EXPECT_DEATH(build_tetmesh({}, span(U64s{0, 1, 2, 3, 4})),
               "Given index array size is not a multiple of 4.");
  // The first face fills positions 0 to 3. The count at position 4 needs positions 5 to 8, but the
  // list ends at 6.
  EXPECT_DEATH(build_polymesh({}, span(U64s{3, 0, 1, 2, 4, 0, 1})),
               "a count of 4 at position 4 reaches past the end of the list of 7 entries");
  // With the largest 64-bit count, position + 1 + count wraps round to 0, so a bounds test on that
  // sum would let it pass.
  EXPECT_DEATH(build_polymesh({}, span(U64s{~std::uint64_t{0}})),
               "a count of 18446744073709551615 at position 0 reaches past the end");
  EXPECT_DEATH(build_unstructured_mesh({}, span(U64s{3, 0, 1}), span(std::vector<std::uint8_t>{0})),
               "a count of 3 at position 0 reaches past the end of the list of 3 entries");
}

TEST(BuildersDeathTest, EveryBlockNeedsTheCodeOfItsFirstCell) {
  // Blocks start at cells 0 and 1; one code only.
  EXPECT_DEATH(build_unstructured_mesh({}, span(U64s{3, 0, 1, 2, 4, 0, 1, 2, 3}),
                                       span(std::vector<std::uint8_t>{0})),
               "index out of bounds: the len is 1 but the index is 1");
  // A single cell needs a code as well; an empty code list goes only with an empty cell list.
  EXPECT_DEATH(build_unstructured_mesh({}, span(U64s{3, 0, 1, 2}), {}),
               "index out of bounds: the len is 0 but the index is 0");
}

TEST(BuildersDeathTest, ATetrahedronBlockNeedsFourVerticesPerCell) {
  EXPECT_DEATH(
      build_unstructured_mesh({}, span(U64s{3, 0, 1, 2}), span(std::vector<std::uint8_t>{1})),
      "cell 0 has 3 vertices but its code 1 makes its block tetrahedra");
  // The change from 4 to 0 vertices starts a second block at cell 1. Its code 2 means tetrahedra
  // just as 1 does.
  EXPECT_DEATH(build_unstructured_mesh({}, span(U64s{4, 0, 1, 2, 3, 0}),
                                       span(std::vector<std::uint8_t>{1, 2})),
               "cell 1 has 0 vertices but its code 2 makes its block tetrahedra");
}

}  // namespace
}  // namespace tessaly
