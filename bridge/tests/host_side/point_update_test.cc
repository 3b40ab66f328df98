/*
 * Tests how point clouds and attributes are written into an existing host detail. Elements are
 * matched to points by index, not by offset, and the detail keeps its own number of points:
 * surplus elements are dropped, and points beyond the cloud keep their values. Numeric attributes
 * are created or widened as needed, while string attributes are passed over. The fixture deletes
 * two points first, so that index and offset differ and a mix-up of the two changes the results.
 */
#include "tessaly/bridge/host_side/point_update.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_ATINumeric.h>
#include <GU/GU_Detail.h>

#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/bridge/mesh_side/builders.h"
#include "tessaly/testing/host_detail.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::add_numeric;
using testing::add_strings;
using testing::numeric_values;

// A detail of six points at (100 + p, 0, 0) whose offsets 1 and 3 were deleted: the points of
// index 0 to 3 sit at offsets 0, 2, 4, 5. It has a point attribute "w" of one int32 component,
// 50 + p on point offset p.
class PointUpdate : public testing::LiveTextsTest {
 protected:
  // The storage of P is chosen here, before SetUp adds any points, so a derived fixture can run
  // with double precision positions. The check is an EXPECT because gtest's ASSERT macros cannot
  // be used in a constructor.
  explicit PointUpdate(GA_Storage p_storage = GA_STORE_REAL32) {
    EXPECT_TRUE(GA_ATINumeric::cast(detail_.getP())->setStorage(p_storage));
  }

  void SetUp() override {
    LiveTextsTest::SetUp();
    detail_.appendPointBlock(6);
    GA_RWHandleT<std::int32_t> w(detail_.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "w", 1));
    // Values are written by offset while all six offsets still exist; the deletions come
    // afterwards and leave gaps, with the offset count staying at 6.
    for (GA_Offset p(0); p < GA_Offset(6); ++p) {
      detail_.setPos3(GA_Offset(p),
                      UT_Vector3F(100.0f + static_cast<float>(static_cast<int64>(p)), 0, 0));
      w.set(p, 50 + static_cast<std::int32_t>(p));
    }
    detail_.destroyPointOffset(GA_Offset(1));
    detail_.destroyPointOffset(GA_Offset(3));
  }
  void TearDown() override {
    // The cache is dropped before the base class's teardown, so it no longer holds anything when
    // that runs.
    drop_value_cache(cache_);
    LiveTextsTest::TearDown();
  }

  // Point e lies at (0.1 * (e + 1), 2, 3). Most of these x values have no exact binary form, so
  // rounding to single precision is visible in the results.
  static std::unique_ptr<PointCloud> cloud_of(std::size_t points) {
    std::vector<double> coordinates;
    for (std::size_t e = 0; e < points; ++e) {
      coordinates.insert(coordinates.end(), {0.1 * static_cast<double>(e + 1), 2, 3});
    }
    return build_point_cloud({coordinates.data(), coordinates.size()});
  }

  GA_Attribute* point_attrib(const char* name) { return detail_.findPointAttribute(name); }

  GU_Detail detail_;
  AttribValueCache cache_;
};

// The offset of each remaining point by index, given the deletions in SetUp: index 1 is at offset
// 2, index 3 at offset 5.
constexpr int64 kOffsetOfIndex[] = {0, 2, 4, 5};

TEST_F(PointUpdate, PointsInIndexOrderAcrossOffsetGaps) {
  auto cloud = cloud_of(3);
  add_numeric<float, 2>(cloud->vertex_attribs, "uv", {{1, 2}, {3, 4}, {5, 6}});
  add_numeric<std::int64_t, 1>(cloud->vertex_attribs, "id", {7, 8, 9});
  update_points_from_point_cloud(detail_, *cloud);

  for (std::size_t e = 0; e < 3; ++e) {
    EXPECT_EQ(detail_.getPos3(GA_Offset(kOffsetOfIndex[e])),
              UT_Vector3F(static_cast<float>(0.1 * static_cast<double>(e + 1)), 2, 3));
  }
  EXPECT_EQ(detail_.getPos3(GA_Offset(5)), UT_Vector3F(105, 0, 0));  // index 3 keeps its position

  GA_Attribute* uv = point_attrib("uv");
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv->getTupleSize(), 2);
  std::vector<float> by_index;
  for (int64 offset : kOffsetOfIndex) {
    for (float v : numeric_values<float>(uv, offset, 1, 2)) {
      by_index.push_back(v);
    }
  }
  // The cloud has three elements for four points, so the last point shows the new attribute's
  // default, 0.
  EXPECT_EQ(by_index, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0}));
  // Reads two elements from offset 4, which are the points of index 2 and 3: the last id, 9, then
  // the default.
  EXPECT_EQ(numeric_values<std::int64_t>(point_attrib("id"), 4, 2, 1),
            (std::vector<std::int64_t>{9, 0}));
}

TEST_F(PointUpdate, StringAttributesAreSkipped) {
  auto cloud = cloud_of(2);
  add_strings(cloud->vertex_attribs, cache_, "name", {"a", "b"});
  // The name is that of the detail's int32 attribute, which must keep both its storage and its
  // values.
  add_strings(cloud->vertex_attribs, cache_, "w", {"x", "y"});
  update_points_from_point_cloud(detail_, *cloud);
  EXPECT_EQ(point_attrib("name"), nullptr);
  EXPECT_EQ(testing::storage_of(point_attrib("w")), GA_STORE_INT32);
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("w"), 0, 1, 1),
            (std::vector<std::int32_t>{50}));
}

TEST_F(PointUpdate, ACloudWithoutPointsOnlyCreatesAttributes) {
  auto cloud = cloud_of(0);
  add_numeric<double, 3>(cloud->vertex_attribs, "v", {});
  add_numeric<std::int32_t, 1>(cloud->vertex_attribs, "w", {});
  update_points_from_point_cloud(detail_, *cloud);
  EXPECT_EQ(detail_.getPos3(GA_Offset(0)), UT_Vector3F(100, 0, 0));
  ASSERT_NE(point_attrib("v"), nullptr);
  EXPECT_EQ(numeric_values<double>(point_attrib("v"), 0, 1, 3), std::vector<double>(3, 0.0));
  // An attribute without elements leaves the existing "w" untouched: 50 + 4 and 50 + 5.
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("w"), 4, 2, 1),
            (std::vector<std::int32_t>{54, 55}));
}

TEST_F(PointUpdate, AHandedBackAttributeIsWidenedToWhatTheCloudHolds) {
  auto cloud = cloud_of(2);
  // "w" starts as one int32 component. The fractions in -1.5 and 2.5 survive only if the storage
  // is widened along with the tuple size.
  add_numeric<double, 3>(cloud->vertex_attribs, "w", {{-1.5, 9, 9}, {2.5, 9, 9}});
  update_points_from_point_cloud(detail_, *cloud);
  GA_Attribute* w = point_attrib("w");
  EXPECT_EQ(w->getTupleSize(), 3);
  EXPECT_EQ(numeric_values<double>(w, 0, 1, 3), (std::vector<double>{-1.5, 9, 9}));
  EXPECT_EQ(numeric_values<double>(w, 2, 1, 3), (std::vector<double>{2.5, 9, 9}));
  // A point the cloud does not reach keeps its value; the new components take the default.
  EXPECT_EQ(numeric_values<double>(w, 4, 1, 3), (std::vector<double>{54, 0, 0}));
}

TEST_F(PointUpdate, ACloudLargerThanTheDetailUpdatesTheDetailsPoints) {
  // Seven points are more than the four points and also more than the six offsets, so the counts
  // below show that nothing is appended and no gap is filled.
  auto cloud = cloud_of(7);
  std::vector<std::int32_t> ids;
  for (std::int32_t e = 0; e < 7; ++e) {
    ids.push_back(e * 10);
  }
  add_numeric<std::int32_t, 1>(cloud->vertex_attribs, "w", ids);
  update_points_from_point_cloud(detail_, *cloud);
  EXPECT_EQ(detail_.getNumPoints(), 4);
  EXPECT_EQ(detail_.getNumPointOffsets(), 6);
  std::vector<std::int32_t> by_index;
  for (int64 offset : kOffsetOfIndex) {
    by_index.push_back(numeric_values<std::int32_t>(point_attrib("w"), offset, 1, 1)[0]);
  }
  EXPECT_EQ(by_index, (std::vector<std::int32_t>{0, 10, 20, 30}));
  EXPECT_EQ(detail_.getPos3(GA_Offset(5)), UT_Vector3F(0.4f, 2, 3));
}

class DoublePrecisionPointUpdate : public PointUpdate {
 protected:
  // Only the storage of P differs from the base fixture.
  DoublePrecisionPointUpdate() : PointUpdate(GA_STORE_REAL64) {}
};

TEST_F(DoublePrecisionPointUpdate, PositionsHoldTheSinglePrecisionValue) {
  update_points_from_point_cloud(detail_, *cloud_of(1));
  // The expected number is 0.1 rounded to float and read back as double: positions go through
  // single precision even where P could hold more.
  EXPECT_EQ(detail_.getPos3D(GA_Offset(0)).x(), 0.10000000149011612);
}

TEST(SetHandleValues, UnboundHandlesAndTupleSizeZeroWriteNothing) {
  GU_Detail detail;
  detail.appendPointBlock(2);
  GA_RWHandleT<double> unbound;
  // An unbound handle has no attribute behind it, so the call has to return without writing.
  set_handle_values<double>(unbound, {Vec<double>::filled(2, 1.0), 1});
  GA_RWHandleT<double> bound(detail.addTuple(GA_STORE_REAL64, GA_ATTRIB_POINT, "d", 2));
  set_handle_values<double>(bound, {Vec<double>::filled(4, 1.0), 0});
  set_handle_values<double>(bound, {Vec<double>(), 2});
  EXPECT_EQ(numeric_values<double>(bound.getAttribute(), 0, 2, 2), std::vector<double>(4, 0.0));
  // Three tuples of two components for two points: 1, 2 and 3, 4 are stored, while 5, 6 have no
  // point to go to.
  set_handle_values<double>(
      bound, {Vec<double>::copy_of(std::vector<double>{1, 2, 3, 4, 5, 6}.data(), 6), 2});
  EXPECT_EQ(numeric_values<double>(bound.getAttribute(), 0, 2, 2),
            (std::vector<double>{1, 2, 3, 4}));
}

TEST(UpdateAttribs, TakesAnyOwnersElementsByIndex) {
  GU_Detail detail;
  detail.appendPointBlock(4);
  GEO_PolyCounts sizes;
  // Two polygons of three vertices each, which take the six point numbers below in order.
  sizes.append(3, 2);
  const int numbers[] = {0, 1, 2, 1, 2, 3};
  GEO_PrimPoly::buildBlock(&detail, GA_Offset(0), 4, sizes, numbers);
  // The mesh is given no cells, only an attribute with two values, which go to the two primitives
  // in index order.
  TetMesh mesh;
  add_numeric<std::int8_t, 1>(mesh.cell_attribs, "c", {3, 4});
  update_attribs(detail, tetmesh_attrib_iter(mesh, CELL), GA_ATTRIB_PRIMITIVE);
  EXPECT_EQ(numeric_values<std::int8_t>(detail.findPrimitiveAttribute("c"), 0, 2, 1),
            (std::vector<std::int8_t>{3, 4}));
}

}  // namespace
}  // namespace tessaly
