/*
 * Checks how the four mesh kinds count elements and find attribute dictionaries by location, how
 * cell types map to codes, and how meshes release what they own. A location that a mesh kind lacks
 * gives no count and a null dictionary, which differs from a count of zero. The destruction tests
 * fill dictionaries through the mesh's value cache and compare the number of live shared texts
 * before and after. They also repeat the drop on a mesh and on a variant that are already empty.
 */
#include "tessaly/meshlib/mesh.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The values have to be copied, since the array behind an initializer list does not outlive the
// call's full expression.
Vec<std::uint64_t> vec_of(std::initializer_list<std::uint64_t> values) {
  return Vec<std::uint64_t>::copy_of(values.begin(), values.size());
}

// Matches none of the five named locations, so it exercises the fallback for unknown values.
constexpr AttribLocation kNoLocation = static_cast<AttribLocation>(200);

// Builds two blocks of cells: five with 4 vertices and two with 3, which need 5 * 4 + 2 * 3 = 26
// vertex indices. They are all 0, within the six positions, because these tests look at counts and
// not at shape.
UnstructuredMesh five_tets_two_triangles() {
  UnstructuredMesh mesh;
  mesh.positions = Vec<Position>::filled(6, Position{0.0, 0.0, 0.0});
  // Sizes, counts and block types belong together by position: entry 0 describes the tetrahedra,
  // entry 1 the triangles.
  const std::vector<std::uint64_t> sizes{4, 3};
  const std::vector<std::uint64_t> counts{5, 2};
  mesh.cells = cell_blocks_from_counts({sizes.data(), 2}, {counts.data(), 2},
                                       Vec<std::uint64_t>::filled(26, 0));
  mesh.block_types = Vec<CellType>::copy_of(
      std::vector<CellType>{CellType::Tetrahedron, CellType::Triangle}.data(), 2);
  return mesh;
}

TEST(ElementCounts, PointCloud) {
  PointCloud empty;
  EXPECT_EQ(point_cloud_element_count(empty, VERTEX), 0u);
  PointCloud cloud;
  cloud.positions = Vec<Position>::filled(3, Position{});
  EXPECT_EQ(point_cloud_element_count(cloud, VERTEX), 3u);
  // A point cloud has vertices and nothing else, so even a filled one reports no count here, not
  // zero.
  for (AttribLocation lacking : {FACE, CELL, FACEVERTEX, CELLVERTEX, kNoLocation}) {
    EXPECT_EQ(point_cloud_element_count(cloud, lacking), std::nullopt);
    EXPECT_EQ(point_cloud_attribs(cloud, lacking), nullptr);
  }
  EXPECT_EQ(point_cloud_attribs(cloud, VERTEX), &cloud.vertex_attribs);
}

TEST(ElementCounts, PolyMesh) {
  PolyMesh mesh;
  mesh.positions = Vec<Position>::filled(5, Position{});
  // A triangle, a face without vertices, a quadrilateral.
  mesh.faces = chunked_from_offsets(vec_of({0, 3, 3, 7}), vec_of({0, 1, 2, 1, 2, 3, 4}));
  EXPECT_EQ(polymesh_element_count(mesh, VERTEX), 5u);
  // Four offsets bound three faces, with 3 - 0, 3 - 3 and 7 - 3 vertices. The empty face still
  // counts.
  EXPECT_EQ(polymesh_element_count(mesh, FACE), 3u);
  // Face vertices are counted per use, so shared vertices count again: the last offset, 7, exceeds
  // the five positions.
  EXPECT_EQ(polymesh_element_count(mesh, FACEVERTEX), 7u);
  for (AttribLocation lacking : {CELL, CELLVERTEX, kNoLocation}) {
    EXPECT_EQ(polymesh_element_count(mesh, lacking), std::nullopt);
    EXPECT_EQ(polymesh_attribs(mesh, lacking), nullptr);
  }
  EXPECT_EQ(polymesh_attribs(mesh, FACE), &mesh.face_attribs);
  EXPECT_EQ(polymesh_attribs(mesh, FACEVERTEX), &mesh.face_vertex_attribs);

  PolyMesh faceless;
  // Without faces the offsets still hold their leading 0. One offset bounds no face, which gives a
  // count of zero rather than none.
  faceless.faces = chunked_from_offsets(vec_of({0}), Vec<std::uint64_t>());
  EXPECT_EQ(polymesh_element_count(faceless, FACE), 0u);
  EXPECT_EQ(polymesh_element_count(faceless, FACEVERTEX), 0u);
}

TEST(ElementCounts, TetMesh) {
  TetMesh mesh;
  mesh.tets = Vec<TetVertices>::filled(3, TetVertices{0, 1, 2, 3});
  // No positions were set, but a tetrahedral mesh does have vertices, so the answer is 0.
  EXPECT_EQ(tetmesh_element_count(mesh, VERTEX), 0u);
  EXPECT_EQ(tetmesh_element_count(mesh, CELL), 3u);
  // Each tetrahedron has four corners, so three of them make 12.
  EXPECT_EQ(tetmesh_element_count(mesh, CELLVERTEX), 12u);
  for (AttribLocation lacking : {FACE, FACEVERTEX, kNoLocation}) {
    EXPECT_EQ(tetmesh_element_count(mesh, lacking), std::nullopt);
    EXPECT_EQ(tetmesh_attribs(mesh, lacking), nullptr);
  }
  // Access through a const mesh must lead to the very same dictionary as access through a mutable
  // one.
  const TetMesh& view = mesh;
  EXPECT_EQ(tetmesh_attribs(view, CELLVERTEX), &mesh.cell_vertex_attribs);
}

TEST(ElementCounts, UnstructuredMesh) {
  UnstructuredMesh mesh = five_tets_two_triangles();
  EXPECT_EQ(unstructured_mesh_element_count(mesh, VERTEX), 6u);
  // Cells are summed over the blocks, 5 + 2, and not counted as two blocks.
  EXPECT_EQ(unstructured_mesh_element_count(mesh, CELL), 7u);
  EXPECT_EQ(unstructured_mesh_element_count(mesh, CELLVERTEX), 26u);
  for (AttribLocation lacking : {FACE, FACEVERTEX, kNoLocation}) {
    EXPECT_EQ(unstructured_mesh_element_count(mesh, lacking), std::nullopt);
    EXPECT_EQ(unstructured_mesh_attribs(mesh, lacking), nullptr);
  }
  EXPECT_EQ(unstructured_mesh_attribs(mesh, CELL), &mesh.cell_attribs);
}

TEST(CellKinds, TypesAndCodesAreEachOthersReverse) {
  EXPECT_EQ(cell_type_vertex_count(CellType::Tetrahedron), 4u);
  EXPECT_EQ(cell_type_vertex_count(CellType::Triangle), 3u);
  // A type outside the named ones is treated as a triangle, both here and in its code.
  EXPECT_EQ(cell_type_vertex_count(static_cast<CellType>(9)), 3u);
  EXPECT_EQ(cell_code_of(CellType::Tetrahedron), CellCode::Tetrahedron);
  EXPECT_EQ(cell_code_of(CellType::Triangle), CellCode::Polygon);
  EXPECT_EQ(cell_code_of(static_cast<CellType>(9)), CellCode::Polygon);
  EXPECT_EQ(cell_type_of_code(0), CellType::Triangle);
  EXPECT_EQ(cell_type_of_code(1), CellType::Tetrahedron);
  // Code 7 is read like 1, as a tetrahedron, while 0 gives a triangle.
  EXPECT_EQ(cell_type_of_code(7), CellType::Tetrahedron);
}

// Adds a string attribute of `count` elements at `dict`, its texts chosen by `indices`.
void add_strings(AttribDict& dict, AttribValueCache& cache, std::string_view name,
                 std::vector<std::int64_t> indices, std::vector<std::string_view> texts) {
  // The attribute goes into the dictionary first, with an empty default text and one element per
  // index, and is then filled in place.
  Attribute& stored = attrib_dict_insert_new(
      dict, byte_string_copy(name), new_shared_string_attribute(indices.size(), ByteString()));
  // A failed ASSERT leaves this helper but not the calling test, which carries on.
  ASSERT_TRUE(assign_shared_strings(stored, {indices.data(), indices.size()},
                                    {texts.data(), texts.size()}, cache)
                  .is_ok());
}

TEST(MeshDestruction, NoSharedTextOutlivesItsMesh) {
  // The live count is compared with its starting value, not with zero, so texts held elsewhere do
  // not matter. The inner block makes the mesh's destructor run before the final check.
  const std::uint64_t live_before = shared_string_live_count();
  {
    UnstructuredMesh mesh = five_tets_two_triangles();
    // One index per element: 6 for the vertices, 7 for the cells and 26 for the cell vertices.
    add_strings(mesh.vertex_attribs, mesh.value_cache, "material", {0, 1, 0, 1, -1, 2},
                {"rock", "sand", "rock"});
    add_strings(mesh.cell_attribs, mesh.value_cache, "material", {1, 1, 0, -1, 0, 0, 1},
                {"sand", "water"});
    add_strings(mesh.cell_vertex_attribs, mesh.value_cache, "", std::vector<std::int64_t>(26, 0),
                {"rock"});
    mesh.vertex_attribs = AttribDict();  // assigning over a dictionary destroys the old one
    // Rock, sand and water are cached once each, although rock and sand were given several times.
    // The two remaining dictionaries still use all three.
    EXPECT_EQ(value_cache_len(mesh.value_cache), 3u);
    EXPECT_GT(shared_string_live_count(), live_before);
  }
  EXPECT_EQ(shared_string_live_count(), live_before);
}

TEST(MeshDestruction, DropLeavesAnEmptyMeshThatCanBeDroppedAgain) {
  const std::uint64_t live_before = shared_string_live_count();
  TetMesh mesh;
  mesh.positions = Vec<Position>::filled(4, Position{});
  mesh.tets = Vec<TetVertices>::filled(1, TetVertices{0, 1, 2, 3});
  add_strings(mesh.cell_attribs, mesh.value_cache, "id", {0}, {"first"});
  attrib_dict_insert_new(mesh.vertex_attribs, byte_string_copy("P"),
                         new_direct_attribute<double, 3>(Vec<Position>::filled(4, Position{})));
  drop_tetmesh(mesh);
  EXPECT_TRUE(mesh.positions.empty());
  EXPECT_TRUE(mesh.tets.empty());
  EXPECT_EQ(attrib_dict_len(mesh.vertex_attribs), 0u);
  EXPECT_EQ(value_cache_len(mesh.value_cache), 0u);
  EXPECT_EQ(shared_string_live_count(), live_before);
  // The mesh must stay valid after a drop, because this second call and then its destructor still
  // run on it.
  drop_tetmesh(mesh);
}

TEST(MeshVariant, TagIsTheKind) {
  // A default variant holds no mesh and has a tag of its own for that.
  EXPECT_EQ(MeshVariant{}.tag(), kNoMeshTag);
  EXPECT_EQ(MeshVariant{TetMesh{}}.tag(), kTetMeshTag);
  EXPECT_EQ(MeshVariant{PolyMesh{}}.tag(), kPolyMeshTag);
  EXPECT_EQ(MeshVariant{PointCloud{}}.tag(), kPointCloudTag);
  EXPECT_EQ(MeshVariant{UnstructuredMesh{}}.tag(), kUnstructuredMeshTag);
}

TEST(MeshVariant, DropDestroysThePayload) {
  const std::uint64_t live_before = shared_string_live_count();
  MeshVariant variant{five_tets_two_triangles()};
  // Points into the variant's payload, so it must not be used once the variant is dropped.
  auto* mesh = std::get_if<UnstructuredMesh>(&variant.payload);
  ASSERT_NE(mesh, nullptr);
  // The indices follow the block order: five cells named "tet", then two named "tri".
  add_strings(mesh->cell_attribs, mesh->value_cache, "kind", {0, 0, 0, 0, 0, 1, 1}, {"tet", "tri"});
  EXPECT_GT(shared_string_live_count(), live_before);
  drop_mesh_variant(variant);
  // Dropping resets the variant to its empty state, which is what lets the second drop below find
  // nothing left to release.
  EXPECT_EQ(variant.tag(), kNoMeshTag);
  EXPECT_EQ(shared_string_live_count(), live_before);
  drop_mesh_variant(variant);
  EXPECT_EQ(variant.tag(), kNoMeshTag);
}

}  // namespace
}  // namespace tessaly
