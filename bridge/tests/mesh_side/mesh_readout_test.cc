/*
 * Checks the functions that read meshes back as flat arrays, and those that take a variant apart
 * into the one kind of mesh it holds. The meshes are filled by hand through small factories, so
 * that layouts no builder makes can be tested too. Read-outs come as copies, which the caller may
 * change, or as views into the mesh's own storage. The variant tests run over tags 0 to 4, where 4
 * is a variant whose payload was never set, and death tests expect a stop for every tag that does
 * not fit the requested kind.
 */
#include "tessaly/bridge/mesh_side/mesh_readout.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::items;
using testing::vec_of;
using U64s = std::vector<std::uint64_t>;
using Bytes = std::vector<std::uint8_t>;

// The negative zero shows whether signs survive, and 1e300 whether the values stay in double
// precision.
const std::vector<Position> kThreeVertices{{0.5, -1.0, 2.0}, {3.0, 4.25, -0.0}, {1e300, 6.0, 7.0}};
const std::vector<double> kThreeVerticesFlat{0.5, -1.0, 2.0, 3.0, 4.25, -0.0, 1e300, 6.0, 7.0};

// Stores the lists as given, without checking that they agree, so broken meshes can be made here.
// A well-formed mesh has one more entry in each offset list than it has blocks.
UnstructuredMesh unstructured(U64s cell_offsets, U64s index_offsets, U64s indices,
                              std::vector<CellType> types) {
  UnstructuredMesh mesh;
  mesh.cells.block_cell_offsets = vec_of(cell_offsets);
  mesh.cells.block_index_offsets = vec_of(index_offsets);
  mesh.cells.indices = vec_of(indices);
  mesh.block_types = vec_of(types);
  return mesh;
}

// Every value is different and equals its own position, so a shifted, dropped or reordered entry
// shows up in a comparison.
U64s iota(std::uint64_t count) {
  U64s values;
  for (std::uint64_t i = 0; i < count; ++i) {
    values.push_back(i);
  }
  return values;
}

TEST(Positions, EveryKindGivesXyzPerVertexInVertexOrder) {
  UnstructuredMesh unstructured_mesh;
  PolyMesh polymesh;
  TetMesh tetmesh;
  PointCloud cloud;
  unstructured_mesh.positions = vec_of(kThreeVertices);
  polymesh.positions = vec_of(kThreeVertices);
  tetmesh.positions = vec_of(kThreeVertices);
  cloud.positions = vec_of(kThreeVertices);

  for (const Vec<double>& flat :
       {unstructured_mesh_positions(unstructured_mesh), polymesh_positions(polymesh),
        tetmesh_positions(tetmesh), point_cloud_positions(cloud)}) {
    ASSERT_EQ(flat.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
      // -0.0 == 0.0 is true, so the equality check alone would miss a lost sign.
      EXPECT_EQ(std::signbit(flat[i]), std::signbit(kThreeVerticesFlat[i]));
      EXPECT_EQ(flat[i], kThreeVerticesFlat[i]);
    }
  }
  // A fresh copy every time: the mesh keeps its own list.
  Vec<double> first = point_cloud_positions(cloud);
  // Writing to the copy must change neither the mesh nor a later read-out.
  first[0] = 99.0;
  EXPECT_EQ(point_cloud_positions(cloud)[0], 0.5);
  EXPECT_EQ(cloud.positions[0][0], 0.5);
}

TEST(Positions, TheUnstructuredViewIsTheMeshsOwnList) {
  UnstructuredMesh mesh;
  mesh.positions = vec_of(kThreeVertices);
  const Span<Position> view = unstructured_mesh_positions_view(mesh);
  // Equal addresses prove that nothing was copied. Such a view is usable only while the mesh and
  // its list stay in place.
  EXPECT_EQ(view.data(), mesh.positions.data());
  ASSERT_EQ(view.size(), 3u);
  for (std::size_t i = 0; i < 9; ++i) {
    // Entry i of the flat list is component i % 3 of vertex i / 3; entry 5 is component 2 of
    // vertex 1, the -0.0.
    EXPECT_EQ(view[i / 3][i % 3], kThreeVerticesFlat[i]);
  }
}

TEST(Positions, AMeshWithoutVerticesGivesNone) {
  EXPECT_TRUE(unstructured_mesh_positions(UnstructuredMesh()).empty());
  // The temporary mesh lives until the end of the full expression, so the view is still valid when
  // empty() is called.
  EXPECT_TRUE(unstructured_mesh_positions_view(UnstructuredMesh()).empty());
  EXPECT_TRUE(polymesh_positions(PolyMesh()).empty());
  EXPECT_TRUE(tetmesh_positions(TetMesh()).empty());
  EXPECT_TRUE(point_cloud_positions(PointCloud()).empty());
}

TEST(UnstructuredReadout, BlocksOfTetrahedraAndTriangles) {
  // The first block has 5 - 0 = 5 cells and 20 / 5 = 4 vertices per cell, the second 7 - 5 = 2
  // cells and (26 - 20) / 2 = 3.
  const UnstructuredMesh mesh =
      unstructured({0, 5, 7}, {0, 20, 26}, iota(26), {CellType::Tetrahedron, CellType::Triangle});
  EXPECT_EQ(items(unstructured_mesh_indices(mesh)), iota(26));
  EXPECT_EQ(items(unstructured_mesh_block_counts(mesh)), (U64s{5, 2}));
  EXPECT_EQ(items(unstructured_mesh_block_sizes(mesh)), (U64s{4, 3}));
  EXPECT_EQ(items(unstructured_mesh_block_codes(mesh)), (Bytes{1, 0}));
  EXPECT_EQ(items(mesh.cells.indices), iota(26));
}

TEST(UnstructuredReadout, TheIndexViewIsTheMeshsOwnList) {
  const UnstructuredMesh mesh =
      unstructured({0, 5, 7}, {0, 20, 26}, iota(26), {CellType::Tetrahedron, CellType::Triangle});
  const Span<std::uint64_t> view = unstructured_mesh_indices_view(mesh);
  EXPECT_EQ(view.data(), mesh.cells.indices.data());
  EXPECT_EQ(U64s(view.begin(), view.end()), iota(26));
}

TEST(UnstructuredReadout, AMeshWithoutCellsGivesEmptyLists) {
  // A mesh without blocks can have a lone 0 in its offset lists or no offsets at all. The second
  // form matters because an unsigned length minus one would wrap round to a huge block count.
  const UnstructuredMesh no_blocks = unstructured({0}, {0}, {}, {});
  const UnstructuredMesh never_filled;
  for (const UnstructuredMesh* mesh : {&no_blocks, &never_filled}) {
    EXPECT_TRUE(unstructured_mesh_indices(*mesh).empty());
    EXPECT_TRUE(unstructured_mesh_indices_view(*mesh).empty());
    EXPECT_TRUE(unstructured_mesh_block_counts(*mesh).empty());
    EXPECT_TRUE(unstructured_mesh_block_sizes(*mesh).empty());
    EXPECT_TRUE(unstructured_mesh_block_codes(*mesh).empty());
  }
}

TEST(UnstructuredReadout, EveryBlockTypeButTetrahedronIsAPolygon) {
  // The cast makes a type that is neither of the two named ones. Reading out gives code 1 for
  // Tetrahedron alone, whereas on the way in any block code other than 0 makes tetrahedra.
  const UnstructuredMesh mesh =
      unstructured({0, 1, 2, 3}, {0, 4, 7, 10}, iota(10),
                   {CellType::Tetrahedron, static_cast<CellType>(7), CellType::Triangle});
  EXPECT_EQ(items(unstructured_mesh_block_codes(mesh)), (Bytes{1, 0, 0}));
}

TEST(UnstructuredReadout, SizesDropTheRemainderAndFollowTheShorterOffsetList) {
  // Broken meshes that no builder makes: 7 indices over 2 cells, and offset lists of unequal
  // length.
  const UnstructuredMesh remainder = unstructured({0, 2}, {0, 7}, iota(7), {CellType::Triangle});
  // 7 indices over 2 cells give 7 / 2 = 3, and the odd index is not reported.
  EXPECT_EQ(items(unstructured_mesh_block_sizes(remainder)), (U64s{3}));

  // The cell offsets describe two blocks and the index offsets one. Sizes need both lists and stop
  // after (4 - 0) / (1 - 0) = 4, while counts need only the cell offsets and give both blocks.
  const UnstructuredMesh uneven = unstructured({0, 1, 2}, {0, 4}, iota(4), {CellType::Tetrahedron});
  EXPECT_EQ(items(unstructured_mesh_block_sizes(uneven)), (U64s{4}));
  EXPECT_EQ(items(unstructured_mesh_block_counts(uneven)), (U64s{1, 1}));
}

// The size is a quotient of indices by cells, so a block of no cells must give 0 instead of
// dividing by zero. The block after it still reads 8 / 2 = 4.
TEST(UnstructuredReadout, ABlockOfZeroCellsHasSizeZero) {
  const UnstructuredMesh mesh =
      unstructured({0, 0, 2}, {0, 0, 8}, iota(8), {CellType::Tetrahedron, CellType::Tetrahedron});
  EXPECT_EQ(items(unstructured_mesh_block_counts(mesh)), (U64s{0, 2}));
  EXPECT_EQ(items(unstructured_mesh_block_sizes(mesh)), (U64s{0, 4}));
}

PolyMesh polymesh_of(U64s offsets, U64s data) {
  PolyMesh mesh;
  mesh.faces = chunked_from_offsets(vec_of(offsets), vec_of(data));
  return mesh;
}

TEST(PolyMeshFaces, ACountBeforeEachFace) {
  // The differences of neighbouring offsets, 3 and 4, go in front of their faces, which restores
  // the list form that build_polymesh takes.
  const PolyMesh mesh = polymesh_of({0, 3, 7}, {0, 1, 2, 2, 1, 3, 4});
  EXPECT_EQ(items(polymesh_faces(mesh)), (U64s{3, 0, 1, 2, 4, 2, 1, 3, 4}));
}

TEST(PolyMeshFaces, AFaceWithoutVerticesIsALoneZero) {
  // The lengths are 3, 0 and 1. The empty face must still write its 0, or the number of faces
  // would change.
  const PolyMesh mesh = polymesh_of({0, 3, 3, 4}, {0, 1, 2, 5});
  EXPECT_EQ(items(polymesh_faces(mesh)), (U64s{3, 0, 1, 2, 0, 1, 5}));
}

TEST(PolyMeshFaces, NoFacesGiveAnEmptyList) {
  EXPECT_TRUE(polymesh_faces(polymesh_of({0}, {})).empty());
  EXPECT_TRUE(polymesh_faces(PolyMesh()).empty());
}

TEST(PolyMeshFacesDeathTest, OffsetsThatAskForMoreThanTheDataHold) {
  PolyMesh mesh;
  // The second face asks for 9 - 3 = 6 entries when only one of the four is left.
  mesh.faces.offsets = vec_of(U64s{0, 3, 9});
  mesh.faces.data = vec_of(U64s{0, 1, 2, 3});
  EXPECT_DEATH(polymesh_faces(mesh), "assertion failed: mid <= self.len\\(\\)");
  // As an unsigned difference 1 - 3 wraps to 2^64 - 2, again more than what is left, so the same
  // assertion stops it.
  mesh.faces.offsets = vec_of(U64s{0, 3, 1});  // decreasing
  EXPECT_DEATH(polymesh_faces(mesh), "assertion failed: mid <= self.len\\(\\)");
}

TEST(TetMeshIndices, FourPerTetrahedronWithoutCounts) {
  TetMesh mesh;
  // Every tetrahedron has four vertices, so the flat list needs no counts.
  mesh.tets = vec_of(std::vector<TetVertices>{{0, 1, 2, 3}, {3, 2, 1, 4}});
  EXPECT_EQ(items(tetmesh_indices(mesh)), (U64s{0, 1, 2, 3, 3, 2, 1, 4}));
  EXPECT_TRUE(tetmesh_indices(TetMesh()).empty());
}

// Any tag outside the four cases leaves the payload as the default constructor set it; the tests
// use 4 for this, and mesh_kind reports 4.
MeshVariant variant_of_tag(std::uint64_t tag) {
  MeshVariant variant;
  switch (tag) {
    case kTetMeshTag:
      variant.payload = TetMesh();
      break;
    case kPolyMeshTag:
      variant.payload = PolyMesh();
      break;
    case kPointCloudTag:
      variant.payload = PointCloud();
      break;
    case kUnstructuredMeshTag:
      variant.payload = UnstructuredMesh();
      break;
    default:
      break;
  }
  return variant;
}

class VariantKind : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(VariantKind, TestsAndKindFollowTheTag) {
  const std::uint64_t tag = GetParam();
  const MeshVariant variant = variant_of_tag(tag);
  EXPECT_EQ(mesh_kind(variant), tag);
  // Comparing with plain numbers also pins the value of each tag. For tag 4 all four tests must be
  // false.
  EXPECT_EQ(mesh_is_tetmesh(variant), tag == 0);
  EXPECT_EQ(mesh_is_polymesh(variant), tag == 1);
  EXPECT_EQ(mesh_is_point_cloud(variant), tag == 2);
  EXPECT_EQ(mesh_is_unstructured_mesh(variant), tag == 3);
}

INSTANTIATE_TEST_SUITE_P(AllTags, VariantKind, ::testing::Values(0, 1, 2, 3, 4));

TEST(Unwrap, APolyMeshKeepsEverythingItHolds) {
  auto variant = std::make_unique<MeshVariant>();
  PolyMesh mesh = polymesh_of({0, 3}, {0, 1, 2});
  mesh.positions = vec_of(kThreeVertices);
  testing::add_numeric<float, 2>(mesh.face_attribs, "uv", {{0.25f, 0.5f}});
  // The texts are interned through the mesh's own cache, so attributes and cache have to move into
  // the variant together. "a" occurs twice but takes one entry, hence the cache length of 2 below.
  testing::add_strings(mesh.vertex_attribs, mesh.value_cache, "name", {"a", "b", "a"});
  variant->payload = std::move(mesh);

  std::unique_ptr<PolyMesh> unwrapped = mesh_into_polymesh(std::move(variant));
  // Unwrapping takes ownership of the box, so the caller's pointer is null afterwards.
  EXPECT_EQ(variant, nullptr);
  EXPECT_EQ(items(unwrapped->positions), kThreeVertices);
  EXPECT_EQ(items(polymesh_faces(*unwrapped)), (U64s{3, 0, 1, 2}));
  // An ASSERT, because the next line dereferences the result.
  ASSERT_NE(attrib_dict_find(unwrapped->face_attribs, "uv"), nullptr);
  EXPECT_EQ(attrib_dict_find(unwrapped->face_attribs, "uv")->elements().length, 1u);
  ASSERT_NE(attrib_dict_find(unwrapped->vertex_attribs, "name"), nullptr);
  EXPECT_EQ(value_cache_len(unwrapped->value_cache), 2u);
}

TEST(Unwrap, EachKindFromItsOwnTag) {
  auto tets = std::make_unique<MeshVariant>(variant_of_tag(kTetMeshTag));
  // std::get throws if the payload holds another kind, so this line also checks what
  // variant_of_tag stored.
  std::get<TetMesh>(tets->payload).tets = vec_of(std::vector<TetVertices>{{0, 1, 2, 3}});
  EXPECT_EQ(mesh_into_tetmesh(std::move(tets))->tets.size(), 1u);

  auto cloud = std::make_unique<MeshVariant>(variant_of_tag(kPointCloudTag));
  std::get<PointCloud>(cloud->payload).positions = vec_of(kThreeVertices);
  EXPECT_EQ(mesh_into_point_cloud(std::move(cloud))->positions.size(), 3u);

  auto mixed = std::make_unique<MeshVariant>(variant_of_tag(kUnstructuredMeshTag));
  std::get<UnstructuredMesh>(mixed->payload).block_types =
      vec_of(std::vector<CellType>{CellType::Triangle});
  EXPECT_EQ(mesh_into_unstructured_mesh(std::move(mixed))->block_types.size(), 1u);
}

class UnwrapDeathTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(UnwrapDeathTest, AnyOtherTagIsMeshMismatch) {
  const std::uint64_t tag = GetParam();
  // Unwrapping consumes its box, so each attempt gets a new one.
  const auto boxed = [tag] { return std::make_unique<MeshVariant>(variant_of_tag(tag)); };
  if (tag != kTetMeshTag) {
    EXPECT_DEATH(mesh_into_tetmesh(boxed()), "Mesh mismatch");
  }
  if (tag != kPolyMeshTag) {
    EXPECT_DEATH(mesh_into_polymesh(boxed()), "Mesh mismatch");
  }
  if (tag != kPointCloudTag) {
    EXPECT_DEATH(mesh_into_point_cloud(boxed()), "Mesh mismatch");
  }
  if (tag != kUnstructuredMeshTag) {
    EXPECT_DEATH(mesh_into_unstructured_mesh(boxed()), "Mesh mismatch");
  }
}

// Tags 0 to 3 each skip their own kind and try the other three; tag 4 skips none, so all four
// calls must stop.
INSTANTIATE_TEST_SUITE_P(AllTags, UnwrapDeathTest, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
}  // namespace tessaly
