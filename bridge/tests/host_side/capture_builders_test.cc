/*
 * Checks what the four mesh builders make of hand-built host details: positions, connectivity,
 * error messages and printed output. The Builders tests call a builder directly and compare whole
 * lists, so order counts as much as content. The refusal and text tests go through the noexcept
 * entries, which hand back either a mesh or an error. The shared mixed detail has a deleted point,
 * so a builder that passed host offsets on as mesh indices would fail here.
 */
#include "tessaly/bridge/host_side/detail_capture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <GEO/GEO_PrimTetrahedron.h>
#include <GU/GU_Detail.h>

#include "capture_details.h"
#include "tessaly/bridge/mesh_side/mesh_readout.h"
#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::add_polygons;
using testing::add_tetrahedra;
using testing::capture_stdout;
using testing::dict_of;
using testing::Kind;
using testing::MixedDetail;
using testing::numeric_in;
using testing::position_of;
using testing::Selection;
using U64s = std::vector<std::uint64_t>;

// The builders take any host detail (a GA_Detail, whose attribute dictionaries are public).
static_assert(noexcept(point_cloud_from_detail_entry(std::declval<const GA_Detail&>())));
// A failure inside an entry has to come back as a value in its CaptureResult, because an exception
// leaving a noexcept function ends the program.
static_assert(noexcept(polymesh_from_detail_entry(std::declval<const GA_Detail&>())));
static_assert(noexcept(tetmesh_from_detail_entry(std::declval<const GA_Detail&>())));
static_assert(noexcept(unstructured_mesh_from_detail_entry(std::declval<const GA_Detail&>())));
// Since C++17 noexcept is part of a function's type, so this also holds the direct builder to a
// signature that may throw, unlike its entry.
static_assert(std::is_same_v<decltype(&polymesh_from_detail),
                             std::unique_ptr<PolyMesh> (*)(const GA_Detail&)>);

// position_of for the point of each index of the mixed detail, single precision widened.
std::vector<Position> mixed_positions() {
  // The offsets are listed in index order, so slot 2 holds the point at offset 3, which is (3, -3,
  // 1.5). These coordinates are small whole or half numbers, which float holds exactly.
  std::vector<Position> positions;
  for (int64 o : MixedDetail::kPointOffsets) {
    const UT_Vector3D p = position_of(o);
    positions.push_back(
        {static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z())});
  }
  return positions;
}

template <class T>
std::vector<T> items(const Vec<T>& values) {
  return std::vector<T>(values.begin(), values.end());
}

class Builders : public testing::LiveTextsTest {
 protected:
  // GoogleTest makes a new fixture object for each test, so no test sees changes another made to
  // its detail.
  std::unique_ptr<GU_Detail> detail_ = MixedDetail::make();
};

TEST_F(Builders, PolyMeshTakesEveryPolygonOpenOrClosedAndEveryPoint) {
  const std::unique_ptr<PolyMesh> mesh = polymesh_from_detail(*detail_);
  EXPECT_EQ(items(mesh->positions), mixed_positions());
  // Each face is its vertex count followed by its point indices. The lone 0 is the polygon without
  // vertices: it stays in the list, so faces keep in step with the host's polygons.
  EXPECT_EQ(items(polymesh_faces(*mesh)), (U64s{3, 0, 1, 2, 4, 3, 4, 5, 6, 0, 3, 4, 5, 6}));
}

TEST_F(Builders, TetMeshTakesEveryTetrahedronAndEveryPoint) {
  const std::unique_ptr<TetMesh> mesh = tetmesh_from_detail(*detail_);
  EXPECT_EQ(items(mesh->positions), mixed_positions());
  // The second tetrahedron lies on host offsets 5 to 8, which are indices 4 to 7 because offset 2
  // is gone.
  EXPECT_EQ(items(tetmesh_indices(*mesh)), (U64s{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Builders, UnstructuredMeshTakesTetrahedraAndTrianglesInPrimitiveOrder) {
  const std::unique_ptr<UnstructuredMesh> mesh = unstructured_mesh_from_detail(*detail_);
  EXPECT_EQ(items(mesh->positions), mixed_positions());
  EXPECT_EQ(items(unstructured_mesh_indices(*mesh)),
            (U64s{0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6}));
  // A block is a run of neighbouring cells of one type. The open quad and the empty polygon
  // between the two tetrahedra are left out and do not split the run, so the blocks are one
  // triangle, two tetrahedra, one triangle.
  EXPECT_EQ(items(unstructured_mesh_block_counts(*mesh)), (U64s{1, 2, 1}));
  EXPECT_EQ(items(unstructured_mesh_block_sizes(*mesh)), (U64s{3, 4, 3}));
  // Code 0 marks a block of triangles and code 1 a block of tetrahedra, matching the sizes 3 and 4
  // above.
  EXPECT_EQ(items(unstructured_mesh_block_codes(*mesh)), (std::vector<std::uint8_t>{0, 1, 0}));
}

TEST_F(Builders, TwoTrianglesAndATetrahedronMakeOneCellListWithItsCodes) {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(6);
  add_polygons(*detail, {3, 3}, {0, 1, 2, 3, 4, 5}, true);
  add_tetrahedra(*detail, {5, 4, 3, 2});
  // The closing quad adds neither indices nor a block: the ten indices expected are 3 + 3 + 4 from
  // the triangles and the tetrahedron.
  add_polygons(*detail, {4}, {0, 1, 2, 3}, true);
  const std::unique_ptr<UnstructuredMesh> mesh = unstructured_mesh_from_detail(*detail);
  EXPECT_EQ(items(mesh->cells.indices), (U64s{0, 1, 2, 3, 4, 5, 5, 4, 3, 2}));
  EXPECT_EQ(items(unstructured_mesh_block_counts(*mesh)), (U64s{2, 1}));
  EXPECT_EQ(items(unstructured_mesh_block_codes(*mesh)), (std::vector<std::uint8_t>{0, 1}));
}

TEST_F(Builders, PointCloudTakesEveryPointAtItsIndex) {
  const std::unique_ptr<PointCloud> mesh = point_cloud_from_detail(*detail_);
  EXPECT_EQ(items(mesh->positions), mixed_positions());
}

TEST_F(Builders, DoublePrecisionPositionsArriveInSinglePrecision) {
  auto detail = tessaly::testing::empty_detail(GA_STORE_REAL64);
  detail->appendPointBlock(4);
  detail->setPos3(GA_Offset(1), UT_Vector3D(0.1, -2.5, 1e-3));
  add_tetrahedra(*detail, {0, 1, 2, 3});
  const std::unique_ptr<TetMesh> mesh = tetmesh_from_detail(*detail);
  // 0.1 and 1e-3 have no exact float, so the expected values are the nearest floats widened back
  // to double; -2.5 is exact and stays as it is.
  const Position expected{0.10000000149011612, -2.5, static_cast<double>(1e-3f)};
  EXPECT_EQ(mesh->positions[1], expected);
  const std::unique_ptr<PointCloud> cloud = point_cloud_from_detail(*detail);
  EXPECT_EQ(cloud->positions[1], expected);
  // P itself is captured like any point attribute, in its own precision.
  EXPECT_EQ(numeric_in<double>(dict_of(*mesh, VERTEX), "P", 3),
            (std::vector<double>{0, 0, 0, 0.1, -2.5, 1e-3, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Builders, PositionsPageByPageOverManyPointsWithGaps) {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(3000);
  // Host pages hold 1024 offsets, so the gaps fall on the very first offset, on both sides of the
  // first page boundary and inside the last page. After them index 0 is offset 1, and index 1022
  // is offset 1025.
  for (int64 o : {0, 1023, 1024, 2500}) {
    detail->destroyPointOffset(GA_Offset(o));
  }
  for (int64 o = 0; o < 3000; ++o) {
    // Destroyed offsets stay in the range up to 3000, so they have to be skipped here.
    if (detail->getPointMap().isOffsetActive(GA_Offset(o))) {
      detail->setPos3(GA_Offset(o), position_of(o));
    }
  }
  const std::unique_ptr<PointCloud> cloud = point_cloud_from_detail(*detail);
  ASSERT_EQ(cloud->positions.size(), 2996u);
  for (GA_Index i(0); i < GA_Index(2996); ++i) {
    const UT_Vector3D p = position_of(static_cast<int64>(detail->pointOffset(i)));
    // No narrowing is needed on the expected side: the largest values, 2999 and 1499.5, are exact
    // in float.
    ASSERT_EQ(cloud->positions[static_cast<std::size_t>(i)], (Position{p.x(), p.y(), p.z()})) << i;
  }
}

TEST_F(Builders, EmptyDetailGivesAnEmptyPointCloudWithEmptyAttributes) {
  GU_Detail detail;
  // One attribute for each tuple size from 1 to 16; with P, which the detail has from the start,
  // that makes the 17 counted below.
  for (int k = 1; k <= 16; ++k) {
    detail.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "a" + std::to_string(k), k);
  }
  // Declared outside the lambda so that the mesh outlives the captured call.
  std::unique_ptr<PointCloud> cloud;
  EXPECT_EQ(capture_stdout([&] { cloud = point_cloud_from_detail(detail); }), "");
  EXPECT_TRUE(cloud->positions.empty());
  EXPECT_EQ(attrib_dict_len(cloud->vertex_attribs), 17u);
  EXPECT_TRUE(numeric_in<float>(cloud->vertex_attribs, "P", 3).empty());
  EXPECT_TRUE(numeric_in<std::int32_t>(cloud->vertex_attribs, "a16", 16).empty());
}

// What the builders refuse, through the entries the mesh side calls.
struct Refusal {
  const char* name;
  // A function rather than a detail: the host detail is built while the test runs, and the struct
  // stays copyable, as GoogleTest parameters must be.
  std::unique_ptr<GU_Detail> (*make)();
  const char* polymesh;  // the error of each builder, "" for a mesh
  const char* tetmesh;
  const char* unstructured;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

std::unique_ptr<GU_Detail> tetrahedra_only() {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(5);
  add_tetrahedra(*detail, {0, 1, 2, 3, 1, 2, 3, 4});
  return detail;
}

// A polygon mesh takes quads, but the unstructured mesh takes only triangles among polygons, so it
// finds nothing here.
std::unique_ptr<GU_Detail> quads_only() {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(4);
  add_polygons(*detail, {4, 4}, {0, 1, 2, 3, 3, 2, 1, 0}, true);
  return detail;
}

std::unique_ptr<GU_Detail> points_only() {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(4);
  return detail;
}

// A triangle and a tetrahedron whose first vertices lost their points.
std::unique_ptr<GU_Detail> vertices_without_points() {
  // The points are destroyed after the primitives are built on them. Triangle and tetrahedron each
  // lose one, so whichever of them a connectivity builder reads, it meets a vertex without a
  // point.
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(6);
  add_polygons(*detail, {3}, {0, 1, 2}, true);
  add_tetrahedra(*detail, {5, 1, 2, 3});
  detail->destroyPointOffset(GA_Offset(0));
  detail->destroyPointOffset(GA_Offset(5));
  return detail;
}

// A tetrahedron with three vertices beside a good triangle.
std::unique_ptr<GU_Detail> short_tetrahedron() {
  auto detail = std::make_unique<GU_Detail>();
  detail->appendPointBlock(4);
  // The polygon mesh never looks at the tetrahedron and succeeds with this triangle; the other two
  // connectivity builders fail although a good primitive comes first.
  add_polygons(*detail, {3}, {0, 1, 2}, true);
  const int points[] = {1, 2, 3};
  GEO_PrimTetrahedron::buildShortForTest(detail.get(), GA_Offset(0), 4, 3, points);
  return detail;
}

class BuilderRefusals : public ::testing::TestWithParam<Refusal> {};

// Runs the entry for mesh kind M; an empty error means that a mesh is expected. A failed ASSERT
// leaves only the lambda, so the check on the output still runs.
template <class M>
void expect_outcome(const GEO_Detail& detail, const std::string& error) {
  std::unique_ptr<M> mesh;
  const std::string out = capture_stdout([&] {
    CaptureResult<M> result = Selection<M>::entry(detail);
    if (error.empty()) {
      ASSERT_TRUE(result.is_ok()) << byte_string_view(result.error());
    } else {
      ASSERT_TRUE(result.is_err());
      EXPECT_EQ(byte_string_view(result.error()), error);
    }
  });
  // A refusal is reported through the result alone, with nothing printed.
  EXPECT_EQ(out, "");
}

TEST_P(BuilderRefusals, ErrorIsTheMessageAndNoMesh) {
  const Refusal& refusal = GetParam();
  const std::unique_ptr<GU_Detail> detail = refusal.make();
  expect_outcome<PolyMesh>(*detail, refusal.polymesh);
  expect_outcome<TetMesh>(*detail, refusal.tetmesh);
  expect_outcome<UnstructuredMesh>(*detail, refusal.unstructured);
  // The point cloud needs no primitives, so it succeeds on each of these details, even where
  // vertices have lost their points.
  expect_outcome<PointCloud>(*detail, "");
}

// Messages are compared byte for byte, so rewording one in a builder means changing it here too.
// The case names become parts of test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Details, BuilderRefusals,
    ::testing::Values(
        Refusal{"TetrahedraOnly", &tetrahedra_only, "No polygons found", "", ""},
        Refusal{"QuadsOnly", &quads_only, "", "No tetrahedra found", "No primitivies found"},
        Refusal{"PointsOnly", &points_only, "No polygons found", "No tetrahedra found",
                "No primitivies found"},
        Refusal{"VerticesWithoutPoints", &vertices_without_points, "Vertex without a point",
                "Vertex without a point", "Vertex without a point"},
        Refusal{"ShortTetrahedron", &short_tetrahedron, "",
                "Tetrahedron with fewer than 4 vertices",
                "Tetrahedron with fewer than 4 vertices"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

template <class P>
class BuilderEntries : public testing::LiveTextsTest {};
using AllKinds =
    ::testing::Types<Kind<PolyMesh>, Kind<TetMesh>, Kind<UnstructuredMesh>, Kind<PointCloud>>;
// Kind carries a mesh class purely as a type, which the tests read back as TypeParam::Mesh.
TYPED_TEST_SUITE(BuilderEntries, AllKinds, testing::MeshParamNames);

TYPED_TEST(BuilderEntries, HandTheMeshOver) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  CaptureResult<M> result = Selection<M>::entry(*detail);
  ASSERT_TRUE(result.is_ok());
  // take_value is called on an rvalue, so result should not be read after this.
  EXPECT_EQ(items(std::move(result).take_value()->positions), mixed_positions());
}

// A name that is not UTF-8 ends the build after the mesh was made; a table string that is not
// UTF-8 ends it also where the tuple size is 2 (which the mesh side does not take). The mesh and
// every text already in it are released.
TYPED_TEST(BuilderEntries, TextsThatAreNotUtf8EndTheBuild) {
  using M = typename TypeParam::Mesh;
  // A null table_text makes the attribute numeric, so that case can fail by its name only.
  struct Case {
    GA_AttributeOwner owner;
    std::string name;
    int tuple_size;
    const char* table_text;
    const char* error;
  };
  const std::vector<Case> cases{
      {GA_ATTRIB_POINT, "bad\xff", 1, nullptr, "attribute name is not valid UTF-8"},
      {GA_ATTRIB_POINT, "bad\xc3(", 1, "fine", "attribute name is not valid UTF-8"},
      {GA_ATTRIB_POINT, "bad", 2, "\xed\xa0\x80", "attribute string is not valid UTF-8"},
      {GA_ATTRIB_POINT, "bad", 1, "\xc0\xaf", "attribute string is not valid UTF-8"},
      {GA_ATTRIB_PRIMITIVE, "\xe0\x80\x80", 3, nullptr, "attribute name is not valid UTF-8"},
      {GA_ATTRIB_VERTEX, "bad", 1, "\xf4\x90\x80\x80", "attribute string is not valid UTF-8"},
  };
  // Each case starts from a new detail, since the bad attribute of one would spoil the next.
  for (const Case& c : cases) {
    const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
    // An attribute beside the failing one: read when the walk comes to it first.
    GA_ATIString::cast(detail->addStringTuple(GA_ATTRIB_POINT, "label", 1))
        ->setString(GA_Offset(0), "kept");
    const GA_Storage storage = c.table_text ? GA_STORE_STRING : GA_STORE_REAL32;
    GA_Attribute* bad = detail->addLoadedAttribute(storage, c.owner, c.name, c.tuple_size);
    ASSERT_NE(bad, nullptr);
    if (c.table_text) {
      // In the table (the host's keeps only texts that an element uses).
      GA_ATIString::cast(bad)->setString(GA_Offset(1), c.table_text);
    }
    const bool cloud = std::is_same_v<M, PointCloud>;
    // A point cloud reads point attributes only, so the primitive and vertex cases pass it by and
    // its build succeeds.
    const bool read = c.owner == GA_ATTRIB_POINT || !cloud;
    const std::string out = capture_stdout([&] {
      CaptureResult<M> result = Selection<M>::entry(*detail);
      ASSERT_EQ(result.is_err(), read) << c.name;
      if (read) {
        EXPECT_EQ(byte_string_view(result.error()), c.error) << c.name;
      }
    });
    // The point cloud refuses the text attribute with its line, when the walk reaches it: a
    // dictionary is walked in no fixed order, so a failing point attribute may come first.
    bool label_first = true;
    // With a bad attribute on another owner the cloud always reaches label. Otherwise whichever of
    // the two comes first in the walk decides: if it is the bad one, the build ends before the
    // warning is printed.
    if (c.owner == GA_ATTRIB_POINT) {
      for (auto it = detail->pointAttribs().begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
        if (it.attrib() == bad || it.name() == "label") {
          label_first = it.name() == "label";
          break;
        }
      }
    }
    // The other mesh kinds take label without a word, so they print nothing in any case.
    EXPECT_EQ(out, cloud && label_first
                       ? "Warning: failed to add string attribute \"label\" at VERTEX, with "
                         "error: Attrib(MissingAttributeValueCache)\n"
                       : "");
  }
}

}  // namespace
}  // namespace tessaly
