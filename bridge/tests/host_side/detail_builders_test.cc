/*
 * Appends meshes from the mesh side to a host detail that already holds geometry, then reads the
 * detail back to check where points, primitives, vertices and attribute values landed. The
 * expectations rest on shared start offsets: a new element sits at its start plus its index in the
 * mesh, and elements that were there before hold defaults. Meshes come from the mesh side's build
 * functions or are put together by hand where a malformed block layout is wanted, and attributes
 * are attached before the append. Refused meshes are checked by comparing the detail's counts from
 * before and after the call.
 */
#include "tessaly/bridge/host_side/detail_entries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_ATIString.h>
#include <GA/GA_Primitive.h>
#include <GA/GA_PrimitiveTypes.h>
#include <GU/GU_Detail.h>

#include "tessaly/bridge/mesh_side/builders.h"
#include "tessaly/testing/host_detail.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::add_numeric;
using testing::add_strings;
using testing::counts_of;
using testing::numeric_values;
using testing::points_of;
using testing::storage_of;
using testing::string_values;
using testing::vec_of;
using U64s = std::vector<std::uint64_t>;

// Where the detail of testing::detail_with_geometry() puts the next elements.
constexpr int64 kPointStart = 4;
// The triangle already in the detail has three corners at vertex offsets 0 to 2, so the first
// appended corner gets offset 3.
constexpr int64 kVertexStart = 3;
// The one primitive already there is at offset 0. Reading primitive attributes from offset 0
// therefore shows its default first and the loaded values after it.
constexpr int64 kPrimitiveStart = 1;

// Flat x, y, z triples. Tests take a prefix of it to get fewer vertices: 9 doubles give three, 12
// give four, 15 give five and 18 give six. The leading 0.1 has no exact binary form, which lets a
// test tell single from double precision; the other components are small integers that both
// represent exactly.
const std::vector<double> kSixVertices{0.1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2};

// Narrows to float so that the comparison with the host's single precision position can be exact.
// For v = 3 it reads elements 9 to 11, giving (0, 0, 1).
UT_Vector3F vertex(std::size_t v) {
  return UT_Vector3F(static_cast<float>(kSixVertices[3 * v]),
                     static_cast<float>(kSixVertices[3 * v + 1]),
                     static_cast<float>(kSixVertices[3 * v + 2]));
}

// Holds for a first load only, since it counts from kPointStart; points of a second load begin
// further on.
void expect_new_points(const GU_Detail& detail, std::size_t count) {
  for (std::size_t v = 0; v < count; ++v) {
    EXPECT_EQ(detail.getPos3(GA_Offset(kPointStart + static_cast<int64>(v))), vertex(v)) << v;
  }
}

// The expected points are given as mesh vertex numbers: points_of takes the offset where the
// mesh's points begin, so host points 4, 5, 6, 7 are compared as 0, 1, 2, 3. Their order matters,
// as the vectors are compared element by element.
void expect_tetrahedron(const GU_Detail& detail, int64 primitive, std::vector<GA_Size> points) {
  EXPECT_EQ(detail.getPrimitiveTypeId(GA_Offset(primitive)), GA_PRIMTETRAHEDRON);
  EXPECT_EQ(points_of(detail, primitive, kPointStart), points);
}

// Besides the type and the points in order, this requires the closed flag, because an open polygon
// has the same type id and the same points.
void expect_closed_polygon(const GU_Detail& detail, int64 primitive, std::vector<GA_Size> points) {
  EXPECT_EQ(detail.getPrimitiveTypeId(GA_Offset(primitive)), GA_PRIMPOLY);
  EXPECT_TRUE(detail.getPrimitiveClosedFlag(GA_Offset(primitive)));
  EXPECT_EQ(points_of(detail, primitive, kPointStart), points);
}

// The entries through which the mesh side calls host code let no exception out.
static_assert(noexcept(add_unstructured_mesh_to_detail(std::declval<GEO_Detail&>(),
                                                       std::declval<const UnstructuredMesh&>())));
// The calls inside noexcept are unevaluated, so declval needs no real detail or mesh and nothing
// is built. An entry that loses its noexcept stops the compilation instead of failing at run time.
static_assert(noexcept(add_tetmesh_to_detail(std::declval<GEO_Detail&>(),
                                             std::declval<const TetMesh&>())));
static_assert(noexcept(add_polymesh_to_detail(std::declval<GEO_Detail&>(),
                                              std::declval<const PolyMesh&>())));
static_assert(noexcept(add_point_cloud_to_detail(std::declval<GEO_Detail&>(),
                                                 std::declval<const PointCloud&>())));
static_assert(noexcept(add_mesh_to_detail(std::declval<const MeshVariant&>(),
                                          std::declval<GEO_Detail&>())));
static_assert(noexcept(update_points_from_point_cloud(std::declval<GEO_Detail&>(),
                                                      std::declval<const PointCloud&>())));

// GoogleTest makes a new fixture object for each test, so detail_ starts from the same geometry
// and the start offsets above apply to the first append of a test.
class Builders : public testing::LiveTextsTest {
 protected:
  std::unique_ptr<GU_Detail> detail_ = testing::detail_with_geometry();
};

// Two tetrahedra and a triangle over six vertices, with attributes at every location.
std::unique_ptr<UnstructuredMesh> mixed_mesh() {
  // Each cell is its vertex count followed by that many indices: 4 and 0 1 2 3, 4 and 1 2 3 4, 3
  // and 3 4 5. The codes run parallel to the cells, 1 for a tetrahedron and 0 for a triangle. The
  // cells have 4 + 4 + 3 = 11 corners, the number of values a corner attribute needs.
  const U64s cells{4, 0, 1, 2, 3, 4, 1, 2, 3, 4, 3, 3, 4, 5};
  const std::vector<std::uint8_t> codes{1, 1, 0};
  auto mesh = build_unstructured_mesh({kSixVertices.data(), kSixVertices.size()},
                                      {cells.data(), cells.size()}, {codes.data(), codes.size()});
  add_numeric<double, 1>(mesh->vertex_attribs, "temp", {0.5, 1.5, 2.5, 3.5, 4.5, 5.5});
  add_numeric<std::int8_t, 2>(mesh->vertex_attribs, "flags",
                              {{1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}});
  add_strings(mesh->vertex_attribs, mesh->value_cache, "label", {"p", "q", "r", "s", "t", ""});
  add_numeric<std::int32_t, 1>(mesh->cell_attribs, "region", {10, 20, 30});
  add_strings(mesh->cell_attribs, mesh->value_cache, "mat", {"steel", "steel", "glass"});
  std::vector<std::array<float, 3>> normals;
  std::vector<std::string_view> corners;
  // One value per cell corner. The first component of the normal is the corner's own number, so a
  // shifted corner attribute shows up in a single read.
  for (int c = 0; c < 11; ++c) {
    normals.push_back({static_cast<float>(c), 0.5f, -1.0f});
    corners.push_back(c % 2 == 0 ? "even" : "odd");
  }
  add_numeric<float, 3>(mesh->cell_vertex_attribs, "N", normals);
  add_strings(mesh->cell_vertex_attribs, mesh->value_cache, "corner", corners);
  return mesh;
}

TEST_F(Builders, UnstructuredMeshAfterWhatTheDetailHolds) {
  const auto mesh = mixed_mesh();
  add_unstructured_mesh_to_detail(*detail_, *mesh);

  // Points and point offsets differ here: the detail begins with three points but four offsets, so
  // six more give 9 points and 10 offsets. Code that took the point count for the next offset
  // would be one too low.
  EXPECT_EQ(detail_->getNumPoints(), 3 + 6);
  EXPECT_EQ(detail_->getNumPointOffsets(), kPointStart + 6);
  expect_new_points(*detail_, 6);
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 3);
  expect_tetrahedron(*detail_, kPrimitiveStart, {0, 1, 2, 3});
  expect_tetrahedron(*detail_, kPrimitiveStart + 1, {1, 2, 3, 4});
  expect_closed_polygon(*detail_, kPrimitiveStart + 2, {3, 4, 5});
  // The new corners are consecutive in cell order. The first tetrahedron has vertex offsets 3 to
  // 6, the second 7 to 10, and the triangle starts at 3 + 8 = 11.
  for (GA_Size k = 0; k < 4; ++k) {
    EXPECT_EQ(detail_->getPrimitiveVertexOffset(GA_Offset(kPrimitiveStart), k), kVertexStart + k);
  }
  EXPECT_EQ(detail_->getPrimitiveVertexOffset(GA_Offset(kPrimitiveStart + 2), 0), kVertexStart + 8);
  EXPECT_EQ(detail_->getNumVertices(), 3 + 11);

  GA_Attribute* temp = detail_->findPointAttribute("temp");
  EXPECT_EQ(storage_of(temp), GA_STORE_REAL64);
  // The attribute did not exist before the load, so the three earlier points must read as zero and
  // not as values of the mesh.
  EXPECT_EQ(numeric_values<double>(temp, 0, 3, 1), std::vector<double>(3, 0.0));
  EXPECT_EQ(numeric_values<double>(temp, kPointStart, 6, 1),
            (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));
  GA_Attribute* flags = detail_->findPointAttribute("flags");
  EXPECT_EQ(storage_of(flags), GA_STORE_INT8);
  // The sixth vertex is at point offset 4 + 5 = 9, and both components of its tuple must arrive
  // together.
  EXPECT_EQ(numeric_values<std::int8_t>(flags, kPointStart + 5, 1, 2),
            (std::vector<std::int8_t>{6, -6}));
  EXPECT_EQ(string_values(detail_->findPointAttribute("label"), kPointStart - 1, 7),
            (std::vector<std::string>{"<none>", "p", "q", "r", "s", "t", "<none>"}));

  GA_Attribute* region = detail_->findPrimitiveAttribute("region");
  EXPECT_EQ(numeric_values<std::int32_t>(region, 0, 4, 1),
            (std::vector<std::int32_t>{0, 10, 20, 30}));
  EXPECT_EQ(string_values(detail_->findPrimitiveAttribute("mat"), 0, 4),
            (std::vector<std::string>{"<none>", "steel", "steel", "glass"}));

  GA_Attribute* normals = detail_->findVertexAttribute("N");
  EXPECT_EQ(storage_of(normals), GA_STORE_REAL32);
  // Two corners of three components each, across the boundary: offset 2 is the old triangle's last
  // corner and holds zeros, offset 3 is corner 0 of the mesh with {0, 0.5, -1}.
  EXPECT_EQ(numeric_values<float>(normals, kVertexStart - 1, 2, 3),
            (std::vector<float>{0, 0, 0, 0, 0.5f, -1}));
  // Corner 10, the last of the triangle, is at vertex offset 3 + 10 = 13. This end of the range
  // fails if the block change from tetrahedra to triangles shifts the corners.
  EXPECT_EQ(numeric_values<float>(normals, kVertexStart + 10, 1, 3),
            (std::vector<float>{10, 0.5f, -1}));
  EXPECT_EQ(string_values(detail_->findVertexAttribute("corner"), kVertexStart - 1, 3),
            (std::vector<std::string>{"<none>", "even", "odd"}));
}

// The second load starts at point 4 + 6 = 10, primitive 1 + 3 = 4 and vertex 3 + 11 = 14. Its
// attributes already exist by name, so the values must go into the existing arrays at these new
// starts, leaving the first load's values in front of them.
TEST_F(Builders, TheSameMeshTwiceAppendsTwice) {
  const auto mesh = mixed_mesh();
  add_unstructured_mesh_to_detail(*detail_, *mesh);
  add_unstructured_mesh_to_detail(*detail_, *mesh);
  EXPECT_EQ(detail_->getNumPoints(), 3 + 12);
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 6);
  EXPECT_EQ(points_of(*detail_, kPrimitiveStart + 3, kPointStart + 6),
            (std::vector<GA_Size>{0, 1, 2, 3}));
  EXPECT_EQ(numeric_values<std::int32_t>(detail_->findPrimitiveAttribute("region"), 4, 3, 1),
            (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(numeric_values<double>(detail_->findPointAttribute("temp"), kPointStart + 6, 1, 1),
            (std::vector<double>{0.5}));
  // The first load ends with "even" at its corner 10, so reading "even" again at the next offset
  // shows that the second load begins with its own corner 0 and does not carry on the alternation.
  EXPECT_EQ(string_values(detail_->findVertexAttribute("corner"), kVertexStart + 11, 2),
            (std::vector<std::string>{"even", "odd"}));
}

// A mesh of each kind with primitives, over six vertices, and its cells' vertex lists; its
// attributes number the vertices, the cells and the cell corners.
template <class M>
struct TwiceLoaded;

// The primary template has no definition, so a mesh kind without a specialization fails to
// compile. In each specialization cells() has to list the same cells in the same order as the data
// in make(), as the tests derive the attribute sizes from cells().
template <>
struct TwiceLoaded<TetMesh> {
  static std::vector<std::vector<GA_Size>> cells() {
    return {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
  }
  static std::unique_ptr<TetMesh> make() {
    const U64s tets{0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 4, 5};
    return build_tetmesh({kSixVertices.data(), kSixVertices.size()}, {tets.data(), tets.size()});
  }
  static AttribDict& cell_dict(TetMesh& mesh) { return mesh.cell_attribs; }
  static AttribDict& corner_dict(TetMesh& mesh) { return mesh.cell_vertex_attribs; }
  static void append(GEO_Detail& detail, const TetMesh& mesh) {
    add_tetmesh_to_detail(detail, mesh);
  }
};

// The quad sits between two triangles, so the faces start at corners 0, 3 and 7 of 10. A start
// computed as the face number times a fixed size would be wrong for the last face.
template <>
struct TwiceLoaded<PolyMesh> {
  static std::vector<std::vector<GA_Size>> cells() { return {{0, 1, 2}, {1, 2, 4, 3}, {3, 4, 5}}; }
  static std::unique_ptr<PolyMesh> make() {
    const U64s faces{3, 0, 1, 2, 4, 1, 2, 4, 3, 3, 3, 4, 5};
    return build_polymesh({kSixVertices.data(), kSixVertices.size()}, {faces.data(), faces.size()});
  }
  static AttribDict& cell_dict(PolyMesh& mesh) { return mesh.face_attribs; }
  static AttribDict& corner_dict(PolyMesh& mesh) { return mesh.face_vertex_attribs; }
  static void append(GEO_Detail& detail, const PolyMesh& mesh) {
    add_polymesh_to_detail(detail, mesh);
  }
};

// The kinds alternate, tetrahedron, triangle, tetrahedron, so cells of one type are not adjacent.
// The corners start at 0, 4 and 7, and the host must get the cells in this order for the cell and
// corner attributes to match.
template <>
struct TwiceLoaded<UnstructuredMesh> {
  static std::vector<std::vector<GA_Size>> cells() {
    return {{0, 1, 2, 3}, {3, 4, 5}, {1, 2, 3, 4}};
  }
  static std::unique_ptr<UnstructuredMesh> make() {
    const U64s cells{4, 0, 1, 2, 3, 3, 3, 4, 5, 4, 1, 2, 3, 4};
    const std::vector<std::uint8_t> codes{1, 0, 1};
    return build_unstructured_mesh({kSixVertices.data(), kSixVertices.size()},
                                   {cells.data(), cells.size()}, {codes.data(), codes.size()});
  }
  static AttribDict& cell_dict(UnstructuredMesh& mesh) { return mesh.cell_attribs; }
  static AttribDict& corner_dict(UnstructuredMesh& mesh) { return mesh.cell_vertex_attribs; }
  static void append(GEO_Detail& detail, const UnstructuredMesh& mesh) {
    add_unstructured_mesh_to_detail(detail, mesh);
  }
};

// An empty tag that carries a mesh type. Typed tests receive the tag as TypeParam and get the mesh
// type through its Mesh alias, without a mesh object being made.
template <class M>
struct Kind {
  using Mesh = M;
};

// GoogleTest calls GetName for each type of the list and uses the result in the suite's name where
// it would otherwise put the index. The last branch is the fallback, so a further kind needs a
// branch of its own to be told apart.
struct KindNames {
  template <class P>
  static std::string GetName(int /*index*/) {
    using M = typename P::Mesh;
    return std::is_same_v<M, TetMesh>    ? "TetMesh"
           : std::is_same_v<M, PolyMesh> ? "PolyMesh"
                                         : "UnstructuredMesh";
  }
};

template <class P>
class SecondLoad : public testing::LiveTextsTest {
 protected:
  std::unique_ptr<GU_Detail> detail_ = testing::detail_with_geometry();
};
using KindsWithCells = ::testing::Types<Kind<TetMesh>, Kind<PolyMesh>, Kind<UnstructuredMesh>>;
// Runs the suite's tests once per listed kind. A kind added to the list needs a TwiceLoaded
// specialization as well.
TYPED_TEST_SUITE(SecondLoad, KindsWithCells, KindNames);

// Loading into a detail that already holds points and primitives, twice: each load's cells are
// built on its own points, and its attributes land on its own points, primitives and vertices.
TYPED_TEST(SecondLoad, BuildsEachLoadsCellsOnItsOwnPoints) {
  using M = typename TypeParam::Mesh;
  using Mesh = TwiceLoaded<M>;
  const std::vector<std::vector<GA_Size>> cells = Mesh::cells();
  // The three id ranges do not overlap: vertices use 0 to 5, cells start at 100 and corners at
  // 1000. A value written to the wrong sort of element is then recognizable, and the cell and
  // corner ids also differ from the default zero.
  std::vector<std::int32_t> vertex_ids{0, 1, 2, 3, 4, 5};
  std::vector<std::int32_t> cell_ids;
  std::vector<std::int32_t> corner_ids;
  for (const auto& cell : cells) {
    // The size is read before the push, so the ids come out as 100, 101, 102. The corner ids below
    // are numbered the same way, and run on from cell to cell.
    cell_ids.push_back(100 + static_cast<std::int32_t>(cell_ids.size()));
    for (std::size_t k = 0; k < cell.size(); ++k) {
      corner_ids.push_back(1000 + static_cast<std::int32_t>(corner_ids.size()));
    }
  }
  std::unique_ptr<M> mesh = Mesh::make();
  add_numeric<std::int32_t, 1>(mesh->vertex_attribs, "vid", vertex_ids);
  add_numeric<std::int32_t, 1>(Mesh::cell_dict(*mesh), "cid", cell_ids);
  add_numeric<std::int32_t, 1>(Mesh::corner_dict(*mesh), "kid", corner_ids);

  // The same unchanged mesh goes in twice, so the two loads differ only in where they land.
  Mesh::append(*this->detail_, *mesh);
  Mesh::append(*this->detail_, *mesh);

  const GU_Detail& detail = *this->detail_;
  const auto ncells = static_cast<int64>(cells.size());
  ASSERT_EQ(detail.getNumPrimitives(), 1 + 2 * ncells);
  ASSERT_EQ(detail.getNumPoints(), 3 + 12);
  // The handles are taken after both appends, when the attributes exist and cover both loads.
  // Their validity is asserted first because the loops below read through them without checking
  // again.
  const GA_ROHandleT<std::int32_t> vid(detail.findPointAttribute("vid"));
  const GA_ROHandleT<std::int32_t> cid(detail.findPrimitiveAttribute("cid"));
  const GA_ROHandleT<std::int32_t> kid(detail.findVertexAttribute("kid"));
  ASSERT_TRUE(vid.isValid() && cid.isValid() && kid.isValid());
  for (int64 load = 0; load < 2; ++load) {
    // Six points per load: the first load's points start at 4, the second's at 10. Both must hold
    // ids 0 to 5.
    const int64 point_start = kPointStart + 6 * load;
    for (int64 v = 0; v < 6; ++v) {
      EXPECT_EQ(vid.get(GA_Offset(point_start + v)), v) << "load " << load;
    }
    // Starts again at 0 for each load but keeps counting across the cells of a load, in step with
    // corner_ids.
    std::size_t corner = 0;
    for (int64 c = 0; c < ncells; ++c) {
      const GA_Offset prim(kPrimitiveStart + ncells * load + c);
      // The points are compared relative to this load's own start. If the second load's cells were
      // built on the first load's points, their numbers would come out six too low.
      EXPECT_EQ(points_of(detail, static_cast<int64>(prim), point_start),
                cells[static_cast<std::size_t>(c)])
          << "load " << load << ", cell " << c;
      EXPECT_EQ(cid.get(prim), cell_ids[static_cast<std::size_t>(c)]);
      // Goes from primitive and corner to the vertex offset through the host, so the check does
      // not assume that a load's vertices are consecutive.
      for (GA_Size k = 0; k < detail.getPrimitiveVertexCount(prim); ++k, ++corner) {
        EXPECT_EQ(kid.get(detail.getPrimitiveVertexOffset(prim, k)), corner_ids[corner])
            << "load " << load << ", cell " << c << ", corner " << k;
      }
    }
  }
  // The triangle that was there keeps its points and gets the defaults.
  EXPECT_EQ(points_of(detail, 0, 0), (std::vector<GA_Size>{0, 1, 2}));
  // The ids loaded on cells and corners begin at 100 and 1000, so a zero here shows that no mesh
  // value was written to the triangle's primitive or to its first corner.
  EXPECT_EQ(cid.get(GA_Offset(0)), 0);
  EXPECT_EQ(kid.get(GA_Offset(0)), 0);
}

// Points and vertices share the host's namespace, where only one attribute of a name can live:
// every builder keeps the mesh's vertex (host point) attribute whole and does not send a corner
// attribute of that host name, whatever the two hold; a corner attribute of a name of its own
// is sent.
TYPED_TEST(SecondLoad, ANameAtTheVerticesAndTheCornersKeepsTheVertexAttribute) {
  using M = typename TypeParam::Mesh;
  using Mesh = TwiceLoaded<M>;
  // A corner attribute needs one value per corner: 12 for the TetMesh, 10 for the PolyMesh and 11
  // for the UnstructuredMesh.
  std::size_t corners = 0;
  for (const auto& cell : Mesh::cells()) {
    corners += cell.size();
  }
  std::unique_ptr<M> mesh = Mesh::make();
  // The two attributes named "shared" differ in type as well as in location, so the storage read
  // back tells which of them the host kept.
  add_numeric<std::int32_t, 1>(mesh->vertex_attribs, "shared", {0, 1, 2, 3, 4, 5});
  add_numeric<float, 1>(Mesh::corner_dict(*mesh), "shared", std::vector<float>(corners, 0.5f));
  // Two mesh names of one host name ("a_b").
  add_numeric<std::int32_t, 1>(mesh->vertex_attribs, "a b", {10, 11, 12, 13, 14, 15});
  add_strings(Mesh::corner_dict(*mesh), mesh->value_cache, "a_b",
              std::vector<std::string_view>(corners, "corner"));
  add_numeric<std::int32_t, 1>(Mesh::corner_dict(*mesh), "own",
                               std::vector<std::int32_t>(corners, 7));

  Mesh::append(*this->detail_, *mesh);

  const GU_Detail& detail = *this->detail_;
  // The corner attribute must be absent, not merely shadowed, and the point attribute must still
  // have the vertex attribute's storage and its six values.
  EXPECT_EQ(detail.findVertexAttribute("shared"), nullptr);
  EXPECT_EQ(storage_of(detail.findPointAttribute("shared")), GA_STORE_INT32);
  EXPECT_EQ(numeric_values<std::int32_t>(detail.findPointAttribute("shared"), kPointStart, 6, 1),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
  // The names differ in the mesh, "a b" and "a_b", and clash only once the space has become an
  // underscore for the host. A comparison of the mesh's own names would miss this pair.
  EXPECT_EQ(detail.findVertexAttribute("a_b"), nullptr);
  EXPECT_EQ(numeric_values<std::int32_t>(detail.findPointAttribute("a_b"), kPointStart, 6, 1),
            (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15}));
  // The corner attributes left out above must not take the remaining ones with them: "own" has no
  // namesake among the points and arrives on each corner.
  EXPECT_EQ(numeric_values<std::int32_t>(detail.findVertexAttribute("own"), kVertexStart,
                                         static_cast<GA_Size>(corners), 1),
            std::vector<std::int32_t>(corners, 7));
}

// The positions pass through single precision on the mesh side, so a host with double precision
// storage must show 0.1 rounded to float, 0.10000000149011612, and not 0.1 itself. The 2.0 of the
// last vertex is exact in both.
TEST_F(Builders, DoublePrecisionPositionsHoldTheSinglePrecisionValue) {
  auto detail = testing::detail_with_geometry(GA_STORE_REAL64);
  const auto mesh = mixed_mesh();
  add_unstructured_mesh_to_detail(*detail, *mesh);
  EXPECT_EQ(detail->getPos3D(GA_Offset(kPointStart)).x(), 0.10000000149011612);
  EXPECT_EQ(detail->getPos3D(GA_Offset(kPointStart + 5)).z(), 2.0);
}

// With cell offsets {0, 0, 2} the first block, of triangles, has 0 - 0 = 0 cells, and the second
// has two tetrahedra using indices 0 to 8. An empty block makes no primitive, so the attribute's
// values 7 and 8 must start at the first tetrahedron, primitive offset 1.
TEST_F(Builders, ABlockOfZeroCellsBuildsNothing) {
  // Not made by any builder: an empty first block. The primitive start is the first primitive
  // built.
  UnstructuredMesh mesh;
  mesh.positions = vec_of(std::vector<Position>(5, Position{1, 2, 3}));
  mesh.cells.block_cell_offsets = vec_of(U64s{0, 0, 2});
  mesh.cells.block_index_offsets = vec_of(U64s{0, 0, 8});
  mesh.cells.indices = vec_of(U64s{0, 1, 2, 3, 4, 3, 2, 1});
  mesh.block_types = vec_of(std::vector<CellType>{CellType::Triangle, CellType::Tetrahedron});
  add_numeric<std::int64_t, 1>(mesh.cell_attribs, "id", {7, 8});
  add_unstructured_mesh_to_detail(*detail_, mesh);
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 2);
  expect_tetrahedron(*detail_, kPrimitiveStart + 1, {4, 3, 2, 1});
  EXPECT_EQ(numeric_values<std::int64_t>(detail_->findPrimitiveAttribute("id"), 0, 3, 1),
            (std::vector<std::int64_t>{0, 7, 8}));
}

// Meshes that break what the host builders need: each adds nothing at all.
struct BrokenMesh {
  const char* what;
  // Both offset lists have one entry more than there are blocks: block b covers cells
  // cell_offsets[b] up to cell_offsets[b + 1], and likewise for the indices. The types list has
  // one entry per block, except in the case that breaks this rule.
  U64s cell_offsets, index_offsets, indices;
  std::vector<CellType> types;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's
// description in a failure instead of the raw bytes of the struct.
void PrintTo(const BrokenMesh& broken, std::ostream* out) {
  *out << broken.what;
}

class UnstructuredRefused : public ::testing::TestWithParam<BrokenMesh> {};

// The layout is assigned field by field because these meshes break the rules of the format. The
// attribute "x" fits the five positions, so the mesh has valid content that the refusal must keep
// out, and the counts are taken just before the call to compare with those after it.
TEST_P(UnstructuredRefused, BeforeTouchingTheDetail) {
  const BrokenMesh& broken = GetParam();
  UnstructuredMesh mesh;
  mesh.positions = vec_of(std::vector<Position>(5, Position{}));
  mesh.cells.block_cell_offsets = vec_of(broken.cell_offsets);
  mesh.cells.block_index_offsets = vec_of(broken.index_offsets);
  mesh.cells.indices = vec_of(broken.indices);
  mesh.block_types = vec_of(broken.types);
  add_numeric<float, 1>(mesh.vertex_attribs, "x", std::vector<float>(5, 1.0f));
  auto detail = testing::detail_with_geometry();
  const testing::DetailCounts before = counts_of(*detail);
  add_unstructured_mesh_to_detail(*detail, mesh);
  EXPECT_EQ(counts_of(*detail), before);
}

// With five positions the valid indices are 0 to 4, so 5 is the first bad one. An index of 2^32 +
// 1 would turn into a valid 1 if cut to 32 bits, so the check must use the full width. Two
// tetrahedra need 8 indices, not 6. Seven indices over two cells divide to 3 with remainder 1,
// which looks like triangles if the remainder is ignored.
INSTANTIATE_TEST_SUITE_P(Meshes, UnstructuredRefused,
                         ::testing::Values(BrokenMesh{"an index at the vertex count",
                                                      {0, 1},
                                                      {0, 4},
                                                      {0, 1, 2, 5},
                                                      {CellType::Tetrahedron}},
                                           BrokenMesh{"an index at the vertex count in the "
                                                      "first of two blocks",
                                                      {0, 1, 2},
                                                      {0, 4, 7},
                                                      {0, 1, 5, 2, 0, 1, 2},
                                                      {CellType::Tetrahedron, CellType::Triangle}},
                                           BrokenMesh{"an index at the vertex count in the "
                                                      "second of two blocks",
                                                      {0, 1, 2},
                                                      {0, 4, 7},
                                                      {0, 1, 2, 3, 4, 5, 1},
                                                      {CellType::Tetrahedron, CellType::Triangle}},
                                           BrokenMesh{"an index beyond 32 bits",
                                                      {0, 1},
                                                      {0, 4},
                                                      {0, 1, 2, (U64s::value_type{1} << 32) + 1},
                                                      {CellType::Tetrahedron}},
                                           BrokenMesh{"a tetrahedron block of triangles",
                                                      {0, 2},
                                                      {0, 6},
                                                      {0, 1, 2, 2, 3, 4},
                                                      {CellType::Tetrahedron}},
                                           BrokenMesh{"indices the blocks do not use",
                                                      {0, 1},
                                                      {0, 4},
                                                      {0, 1, 2, 3, 4},
                                                      {CellType::Tetrahedron}},
                                           BrokenMesh{"a remainder in the block",
                                                      {0, 2},
                                                      {0, 7},
                                                      {0, 1, 2, 3, 4, 0, 1},
                                                      {CellType::Triangle}},
                                           BrokenMesh{"a type without its block",
                                                      {0, 1},
                                                      {0, 4},
                                                      {0, 1, 2, 3},
                                                      {CellType::Tetrahedron, CellType::Triangle}}),
                         [](const ::testing::TestParamInfo<BrokenMesh>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter's name, so spaces are replaced: "an index beyond 32 bits"
                           // becomes "an_index_beyond_32_bits". New descriptions must avoid other
                           // punctuation and stay distinct after the replacement.
                           std::string name = info.param.what;
                           for (char& c : name) {
                             c = (c == ' ') ? '_' : c;
                           }
                           return name;
                         });

// Two tetrahedra over five vertices, the first 15 doubles. The detail must get 5 points, 2
// primitives and 8 corners, with numeric and string attributes at all three locations.
TEST_F(Builders, TetMeshInOneBlock) {
  const U64s tets{0, 1, 2, 3, 1, 2, 3, 4};
  auto mesh = build_tetmesh({kSixVertices.data(), 15}, {tets.data(), tets.size()});
  add_numeric<std::int32_t, 1>(mesh->vertex_attribs, "id", {1, 2, 3, 4, 5});
  add_strings(mesh->vertex_attribs, mesh->value_cache, "tag", {"a", "b", "c", "d", "e"});
  add_numeric<float, 1>(mesh->cell_attribs, "volume", {0.25f, 0.75f});
  add_strings(mesh->cell_attribs, mesh->value_cache, "part", {"left", "right"});
  std::vector<std::array<double, 2>> uv;
  std::vector<std::string_view> sides;
  // The corner number gives uv as (c / 2, -c / 2), and the side changes from "in" to "out" at
  // corner 4, where the second tetrahedron begins.
  for (int c = 0; c < 8; ++c) {
    uv.push_back({c * 0.5, -c * 0.5});
    sides.push_back(c < 4 ? "in" : "out");
  }
  add_numeric<double, 2>(mesh->cell_vertex_attribs, "uv", uv);
  add_strings(mesh->cell_vertex_attribs, mesh->value_cache, "side", sides);
  add_tetmesh_to_detail(*detail_, *mesh);

  expect_new_points(*detail_, 5);
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 2);
  expect_tetrahedron(*detail_, kPrimitiveStart, {0, 1, 2, 3});
  expect_tetrahedron(*detail_, kPrimitiveStart + 1, {1, 2, 3, 4});
  EXPECT_EQ(numeric_values<std::int32_t>(detail_->findPointAttribute("id"), kPointStart - 1, 6, 1),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(string_values(detail_->findPointAttribute("tag"), kPointStart + 4, 1),
            (std::vector<std::string>{"e"}));
  EXPECT_EQ(numeric_values<float>(detail_->findPrimitiveAttribute("volume"), 0, 3, 1),
            (std::vector<float>{0, 0.25f, 0.75f}));
  EXPECT_EQ(string_values(detail_->findPrimitiveAttribute("part"), 0, 3),
            (std::vector<std::string>{"<none>", "left", "right"}));
  // Corners 3 and 4 are the last of the first tetrahedron and the first of the second, the place
  // where the text changes.
  EXPECT_EQ(string_values(detail_->findVertexAttribute("side"), kVertexStart + 3, 2),
            (std::vector<std::string>{"in", "out"}));
  // The last corner, 7, has uv (3.5, -3.5); the read below, one offset before the new corners,
  // must give the default zeros.
  EXPECT_EQ(numeric_values<double>(detail_->findVertexAttribute("uv"), kVertexStart + 7, 1, 2),
            (std::vector<double>{3.5, -3.5}));
  EXPECT_EQ(numeric_values<double>(detail_->findVertexAttribute("uv"), kVertexStart - 1, 1, 2),
            (std::vector<double>{0, 0}));
}

TEST_F(Builders, PolyMeshAsClosedPolygonsInFaceOrder) {
  // Sizes 3, 3, 4, 3: the host gets the runs (3, 2), (4, 1), (3, 1).
  const U64s faces{3, 0, 1, 2, 3, 2, 1, 3, 4, 0, 1, 4, 5, 3, 5, 4, 3};
  // Four faces with 3 + 3 + 4 + 3 = 13 corners. The triangles on both sides of the quad must not
  // be gathered into one run, or faces 2 and 3 would swap places and no longer match their
  // attributes.
  auto mesh = build_polymesh({kSixVertices.data(), 18}, {faces.data(), faces.size()});
  add_numeric<std::int64_t, 1>(mesh->face_attribs, "f", {100, 200, 300, 400});
  add_strings(mesh->face_attribs, mesh->value_cache, "kind", {"tri", "tri", "quad", "tri"});
  add_strings(mesh->face_vertex_attribs, mesh->value_cache, "fv",
              {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"});
  std::vector<std::array<std::int32_t, 2>> corners;
  for (std::int32_t c = 0; c < 13; ++c) {
    corners.push_back({c, 100 + c});
  }
  add_numeric<std::int32_t, 2>(mesh->face_vertex_attribs, "corner", corners);
  add_numeric<float, 1>(mesh->vertex_attribs, "v", {0, 1, 2, 3, 4, 5});
  add_strings(mesh->vertex_attribs, mesh->value_cache, "name", {"u", "v", "w", "x", "y", "z"});
  add_polymesh_to_detail(*detail_, *mesh);

  expect_new_points(*detail_, 6);
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 4);
  expect_closed_polygon(*detail_, kPrimitiveStart, {0, 1, 2});
  expect_closed_polygon(*detail_, kPrimitiveStart + 1, {2, 1, 3});
  expect_closed_polygon(*detail_, kPrimitiveStart + 2, {0, 1, 4, 5});
  expect_closed_polygon(*detail_, kPrimitiveStart + 3, {5, 4, 3});
  EXPECT_EQ(numeric_values<std::int64_t>(detail_->findPrimitiveAttribute("f"), 0, 5, 1),
            (std::vector<std::int64_t>{0, 100, 200, 300, 400}));
  EXPECT_EQ(string_values(detail_->findPrimitiveAttribute("kind"), 0, 5),
            (std::vector<std::string>{"<none>", "tri", "tri", "quad", "tri"}));
  // The two triangles take corners 0 to 5, so the quad has 6 to 9 and its texts are g, h, i, j.
  // The vertex offset checked further down, 3 + 6 = 9, is the same place seen from the primitive.
  EXPECT_EQ(string_values(detail_->findVertexAttribute("fv"), kVertexStart + 6, 4),
            (std::vector<std::string>{"g", "h", "i", "j"}));
  EXPECT_EQ(
      numeric_values<std::int32_t>(detail_->findVertexAttribute("corner"), kVertexStart - 1, 2, 2),
      (std::vector<std::int32_t>{0, 0, 0, 100}));
  EXPECT_EQ(string_values(detail_->findPointAttribute("name"), kPointStart, 6),
            (std::vector<std::string>{"u", "v", "w", "x", "y", "z"}));
  EXPECT_EQ(detail_->getPrimitiveVertexOffset(GA_Offset(kPrimitiveStart + 2), 0), kVertexStart + 6);
  EXPECT_EQ(numeric_values<float>(detail_->findPointAttribute("v"), kPointStart, 6, 1),
            (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

// A face without vertices first, and one between faces: the face-corner attributes start at
// the first vertex of the first face that has one.
TEST_F(Builders, PolyMeshFacesWithoutVerticesAreTheHostsToBuild) {
  const U64s faces{0, 3, 0, 1, 2, 0, 3, 2, 1, 0};
  // Nine doubles give three vertices. Of the four faces, the first and the third have a vertex
  // count of 0 and no indices after it, so the six corner values belong to the second and the
  // fourth.
  auto mesh = build_polymesh({kSixVertices.data(), 9}, {faces.data(), faces.size()});
  add_numeric<std::int32_t, 1>(mesh->face_vertex_attribs, "corner", {1, 2, 3, 4, 5, 6});
  add_strings(mesh->face_vertex_attribs, mesh->value_cache, "fv", {"a", "b", "c", "d", "e", "f"});
  add_polymesh_to_detail(*detail_, *mesh);
  // A face without vertices still becomes a primitive; dropping it would shift the faces behind it
  // to other primitive offsets.
  ASSERT_EQ(detail_->getNumPrimitives(), 1 + 4);
  EXPECT_EQ(detail_->getPrimitiveVertexCount(GA_Offset(kPrimitiveStart)), 0);
  expect_closed_polygon(*detail_, kPrimitiveStart + 1, {0, 1, 2});
  EXPECT_EQ(detail_->getPrimitiveVertexCount(GA_Offset(kPrimitiveStart + 2)), 0);
  expect_closed_polygon(*detail_, kPrimitiveStart + 3, {2, 1, 0});
  // The first face uses no vertex offsets, so the second face's corners begin at kVertexStart.
  // Taking the start from the first primitive's first vertex would not work here, as that
  // primitive has none.
  EXPECT_EQ(detail_->getPrimitiveVertexOffset(GA_Offset(kPrimitiveStart + 1), 0), kVertexStart);
  EXPECT_EQ(
      numeric_values<std::int32_t>(detail_->findVertexAttribute("corner"), kVertexStart - 1, 7, 1),
      (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(string_values(detail_->findVertexAttribute("fv"), kVertexStart, 6),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

// A point cloud adds points and their attributes but no primitives, so the primitive count must
// remain 1. Only the first and last tuples of "q" are nonzero, which ties the check at the last
// point to the right element.
TEST_F(Builders, PointCloudPointsAndTheirAttributes) {
  auto cloud = build_point_cloud({kSixVertices.data(), 18});
  add_numeric<std::int32_t, 4>(
      cloud->vertex_attribs, "q",
      {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {5, 6, 7, 8}});
  AttribValueCache cache;  // a point cloud has none of its own
  add_strings(cloud->vertex_attribs, cache, "id", {"0", "1", "2", "3", "4", "5"});
  add_point_cloud_to_detail(*detail_, *cloud);
  expect_new_points(*detail_, 6);
  EXPECT_EQ(detail_->getNumPrimitives(), 1);
  EXPECT_EQ(numeric_values<std::int32_t>(detail_->findPointAttribute("q"), kPointStart + 5, 1, 4),
            (std::vector<std::int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(numeric_values<std::int32_t>(detail_->findPointAttribute("q"), 0, 1, 4),
            (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(string_values(detail_->findPointAttribute("id"), kPointStart - 1, 3),
            (std::vector<std::string>{"<none>", "0", "1"}));
}

// Unlike a mesh without cells, which adds nothing, a cloud without points still brings its
// attributes. The three points already there get the default, 3 * 2 = 6 zeros.
TEST_F(Builders, AnEmptyPointCloudStillCreatesItsAttributes) {
  auto cloud = build_point_cloud({});
  add_numeric<float, 2>(cloud->vertex_attribs, "uv", {});
  const testing::DetailCounts before = counts_of(*detail_);
  add_point_cloud_to_detail(*detail_, *cloud);
  EXPECT_EQ(detail_->getNumPoints(), before.points);
  GA_Attribute* uv = detail_->findPointAttribute("uv");
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(numeric_values<float>(uv, 0, 3, 2), std::vector<float>(6, 0.0f));
}

// Meshes of each kind that the builders add nothing of: no cells or faces (the vertices and
// their attributes neither), or an index at the vertex count.
struct NothingCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing. Each builds its
  // mesh when the test calls it.
  void (*add)(GU_Detail& detail);
};

void PrintTo(const NothingCase& c, std::ostream* out) {
  *out << c.name;
}

// The meshes without cells carry a vertex attribute of the right size, so there is something that
// could wrongly reach the detail. The others use the vertex count itself as an index, one past the
// last vertex: 5 for five vertices, 3 for three.
const NothingCase kAddNothing[] = {
    {"UnstructuredWithoutCells",
     [](GU_Detail& detail) {
       auto mesh = build_unstructured_mesh({kSixVertices.data(), 9}, {}, {});
       add_numeric<float, 1>(mesh->vertex_attribs, "x", {1, 2, 3});
       add_unstructured_mesh_to_detail(detail, *mesh);
     }},
    {"UnstructuredIndexAtTheVertexCount",
     [](GU_Detail& detail) {
       const U64s cells{4, 0, 1, 2, 5};
       const std::uint8_t code = 1;
       // The built mesh is a temporary that lives until the end of this full expression, long
       // enough for the append, which takes it by reference.
       add_unstructured_mesh_to_detail(
           detail,
           *build_unstructured_mesh({kSixVertices.data(), 15}, {cells.data(), 5}, {&code, 1}));
     }},
    {"TetMeshWithoutCells",
     [](GU_Detail& detail) {
       auto mesh = build_tetmesh({kSixVertices.data(), 15}, {});
       add_numeric<std::int32_t, 1>(mesh->vertex_attribs, "id", {1, 2, 3, 4, 5});
       add_tetmesh_to_detail(detail, *mesh);
     }},
    {"TetMeshIndexAtTheVertexCount",
     [](GU_Detail& detail) {
       const U64s past_the_end{0, 1, 2, 5};
       add_tetmesh_to_detail(detail,
                             *build_tetmesh({kSixVertices.data(), 15}, {past_the_end.data(), 4}));
     }},
    {"PolyMeshWithoutFaces",
     [](GU_Detail& detail) {
       auto mesh = build_polymesh({kSixVertices.data(), 9}, {});
       add_numeric<float, 1>(mesh->vertex_attribs, "v", {0, 1, 2});
       add_polymesh_to_detail(detail, *mesh);
     }},
    {"PolyMeshIndexAtTheVertexCount",
     [](GU_Detail& detail) {
       const U64s past_the_end{3, 0, 1, 3};
       add_polymesh_to_detail(detail,
                              *build_polymesh({kSixVertices.data(), 9}, {past_the_end.data(), 4}));
     }},
};

// Builders already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time and make its members
// ambiguous.
class AddsNothing : public Builders, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(AddsNothing, NoPointPrimitiveOrAttribute) {
  const testing::DetailCounts before = counts_of(*detail_);
  GetParam().add(*detail_);
  EXPECT_EQ(counts_of(*detail_), before);
}

// The names in the table are already valid test names, so they are used unchanged; they must stay
// distinct and free of spaces.
INSTANTIATE_TEST_SUITE_P(Meshes, AddsNothing, ::testing::ValuesIn(kAddNothing),
                         [](const ::testing::TestParamInfo<NothingCase>& info) {
                           return std::string(info.param.name);
                         });

class Dispatch : public ::testing::TestWithParam<std::uint64_t> {};

// Puts a mesh of the kind given by the tag into the variant and checks what the common entry point
// builds from it. The four kinds share the same four vertices, so the kinds are told apart by the
// primitives.
TEST_P(Dispatch, TheVariantsKindBuilds) {
  const U64s tets{0, 1, 2, 3};
  const U64s faces{3, 0, 1, 2};
  const std::uint8_t code = 1;
  MeshVariant variant;
  switch (GetParam()) {
    case kTetMeshTag:
      // The build functions return an owning pointer while the variant holds the mesh by value, so
      // the mesh is moved out of the pointer.
      variant.payload = std::move(*build_tetmesh({kSixVertices.data(), 12}, {tets.data(), 4}));
      break;
    case kPolyMeshTag:
      variant.payload = std::move(*build_polymesh({kSixVertices.data(), 12}, {faces.data(), 4}));
      break;
    case kPointCloudTag:
      variant.payload = std::move(*build_point_cloud({kSixVertices.data(), 12}));
      break;
    // The braces give cells a scope of its own; without them the jump to default would cross its
    // initialization, which does not compile.
    case kUnstructuredMeshTag: {
      const U64s cells{4, 0, 1, 2, 3};
      variant.payload = std::move(
          *build_unstructured_mesh({kSixVertices.data(), 12}, {cells.data(), 5}, {&code, 1}));
      break;
    }
    // Leaves the payload as it was constructed, the state in which a variant without a mesh must
    // add nothing.
    default:
      break;
  }
  auto detail = testing::detail_with_geometry();
  const testing::DetailCounts before = counts_of(*detail);
  add_mesh_to_detail(variant, *detail);
  const testing::DetailCounts after = counts_of(*detail);
  const std::uint64_t tag = GetParam();
  // Twelve doubles give four points. The PolyMesh adds four as well, though its single triangle
  // uses three of them.
  EXPECT_EQ(after.points, before.points + (tag == kNoMeshTag ? 0 : 4));
  // The three kinds with cells or faces add one primitive; a point cloud and an empty variant add
  // none.
  EXPECT_EQ(after.primitives,
            before.primitives + (tag == kNoMeshTag || tag == kPointCloudTag ? 0 : 1));
  if (tag == kTetMeshTag || tag == kUnstructuredMeshTag) {
    expect_tetrahedron(*detail, kPrimitiveStart, {0, 1, 2, 3});
  } else if (tag == kPolyMeshTag) {
    expect_closed_polygon(*detail, kPrimitiveStart, {0, 1, 2});
  }
  EXPECT_EQ(variant.tag(), tag);  // the variant stays with its caller
}

// A tag added to the variant needs a value here and a case in the switch: the default branch sets
// no payload, yet the counts expect four new points for a tag other than kNoMeshTag.
INSTANTIATE_TEST_SUITE_P(AllTags, Dispatch, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
}  // namespace tessaly
