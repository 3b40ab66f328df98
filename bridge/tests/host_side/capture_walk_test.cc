#include "tessaly/bridge/host_side/capture_walk.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_AIFSharedStringTuple.h>
#include <GA/GA_ATIString.h>
#include <GA/GA_PrimitiveTypes.h>
#include <GU/GU_Detail.h>

#include "capture_details.h"
#include "tessaly/bridge/host_side/attrib_readers.h"
#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::add_polygons;
using testing::add_tetrahedra;
using testing::capture_stdout;
using testing::dict_of;
using testing::fill_numeric;
using testing::Kind;
using testing::MixedDetail;
using testing::numeric_in;
using testing::references_of;
using testing::Selection;
using testing::texts_in;
using Texts = std::vector<std::string>;

// The value the numeric tests write into component j of the element at offset o: negative and
// positive integers, fractional for real storages.
double value_at(int64 o, int j, GA_Storage storage) {
  const double whole = static_cast<double>(o * 5 + j - 60);
  return GAgetStorageClass(storage) == GA_STORECLASS_REAL ? whole + 0.25 : whole;
}

constexpr GA_Storage kStorages[] = {GA_STORE_BOOL,   GA_STORE_UINT8,  GA_STORE_INT8,
                                    GA_STORE_INT16,  GA_STORE_INT32,  GA_STORE_INT64,
                                    GA_STORE_REAL16, GA_STORE_REAL32, GA_STORE_REAL64};
constexpr int kTupleSizes[] = {0, 1, 3, 17};
constexpr GA_AttributeOwner kOwners[] = {GA_ATTRIB_POINT, GA_ATTRIB_PRIMITIVE, GA_ATTRIB_VERTEX};

// Point and vertex attributes share the host's namespace: the vertex attributes' names start
// with "v_".
std::string owner_prefix(GA_AttributeOwner owner) {
  return owner == GA_ATTRIB_VERTEX ? "v_" : "";
}

std::string attrib_name(GA_Storage storage, int k, const std::string& prefix = "") {
  return prefix + GAstorage(storage) + "_" + std::to_string(k);
}

// Public numeric attributes of every storage and of tuple sizes 0, 1, 3 and 17 on every owner,
// each filled with value_at.
void add_numeric_attribs(GU_Detail& detail) {
  for (GA_AttributeOwner owner : kOwners) {
    for (GA_Storage storage : kStorages) {
      for (int k : kTupleSizes) {
        const std::string name = attrib_name(storage, k, owner_prefix(owner));
        GA_Attribute* attribute = k == 0 ? detail.addLoadedAttribute(storage, owner, name, 0)
                                         : detail.addTuple(storage, owner, name, k);
        ASSERT_NE(attribute, nullptr);
        fill_numeric(attribute, [&](int64 o, int j) { return value_at(o, j, storage); });
      }
    }
  }
}

// The values a reader of T gives for the elements at `offsets`.
template <class T>
std::vector<T> expected_values(const std::vector<int64>& offsets, int k, GA_Storage storage) {
  std::vector<T> values;
  for (int64 o : offsets) {
    for (int j = 0; j < k; ++j) {
      const double v = value_at(o, j, storage);
      values.push_back(storage == GA_STORE_BOOL ? T(v != 0 ? 1 : 0) : static_cast<T>(v));
    }
  }
  return values;
}

template <class T>
void expect_numeric(const AttribDict& dict, GA_Storage storage, int k,
                    const std::vector<int64>& offsets, const std::string& prefix) {
  EXPECT_EQ(numeric_in<T>(dict, attrib_name(storage, k, prefix), static_cast<std::size_t>(k)),
            expected_values<T>(offsets, k, storage))
      << attrib_name(storage, k, prefix);
}

// Checks the attribute of `storage` and tuple size k: stored with the values of `offsets` when
// the mesh takes it, absent otherwise.
void expect_captured(const AttribDict& dict, GA_Storage storage, int k,
                     const std::vector<int64>& offsets, const std::string& prefix = "") {
  const std::string name = attrib_name(storage, k, prefix);
  if (k != 1 && k != 3) {
    EXPECT_EQ(attrib_dict_find(dict, name), nullptr) << name;
    return;
  }
  switch (storage) {
    case GA_STORE_BOOL:
    case GA_STORE_INT8:
      return expect_numeric<std::int8_t>(dict, storage, k, offsets, prefix);
    case GA_STORE_INT32:
      return expect_numeric<std::int32_t>(dict, storage, k, offsets, prefix);
    case GA_STORE_INT64:
      return expect_numeric<std::int64_t>(dict, storage, k, offsets, prefix);
    case GA_STORE_REAL32:
      return expect_numeric<float>(dict, storage, k, offsets, prefix);
    case GA_STORE_REAL64:
      return expect_numeric<double>(dict, storage, k, offsets, prefix);
    default:
      EXPECT_EQ(attrib_dict_find(dict, name), nullptr) << name;
  }
}

std::vector<int64> mixed_points() {
  return {MixedDetail::kPointOffsets.begin(), MixedDetail::kPointOffsets.end()};
}

// The string attribute "label" of `owner` ("v_label" on vertices), tuple size 1: element at
// offset o holds "t<o % 3>" except every fourth, which holds no string; "unused" was set and
// replaced (the host's table may have dropped it). And "pair" ("v_pair"), tuple size 2, which
// the mesh side does not take.
void add_string_attribs(GU_Detail& detail, GA_AttributeOwner owner) {
  const std::string prefix = owner_prefix(owner);
  GA_ATIString* label = GA_ATIString::cast(detail.addStringTuple(owner, prefix + "label", 1));
  GA_ATIString* pair = GA_ATIString::cast(detail.addStringTuple(owner, prefix + "pair", 2));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(pair, nullptr);
  const GA_IndexMap& map = label->getIndexMap();
  label->setString(map.offsetFromIndex(GA_Index(0)), "unused");
  for (GA_Offset o(0); o < map.offsetSize(); ++o) {
    if (map.isOffsetActive(o)) {
      const int64 n = static_cast<int64>(o);
      label->setString(o, n % 4 == 3 ? "" : "t" + std::to_string(n % 3));
      pair->setString(o, "a", 1);
    }
  }
}

Texts expected_labels(const std::vector<int64>& offsets) {
  Texts texts;
  for (int64 o : offsets) {
    texts.push_back(o % 4 == 3 ? "" : "t" + std::to_string(o % 3));
  }
  return texts;
}

// The lines of `text`, sorted.
std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

template <class P>
class CaptureWalk : public testing::LiveTextsTest {};
using KindsWithPrimitives = ::testing::Types<Kind<PolyMesh>, Kind<TetMesh>, Kind<UnstructuredMesh>>;
TYPED_TEST_SUITE(CaptureWalk, KindsWithPrimitives, testing::MeshParamNames);

TYPED_TEST(CaptureWalk, NumericAttributesOfEveryStorageAndTupleSize) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  add_numeric_attribs(*detail);
  std::unique_ptr<M> mesh;
  EXPECT_EQ(capture_stdout([&] { mesh = Selection<M>::build(*detail); }), "");

  const AttribDict& points = dict_of(*mesh, VERTEX);
  const AttribDict& primitives = dict_of(*mesh, Selection<M>::kPrimitiveLocation);
  const AttribDict& vertices = dict_of(*mesh, Selection<M>::kVertexLocation);
  for (GA_Storage storage : kStorages) {
    for (int k : kTupleSizes) {
      expect_captured(points, storage, k, mixed_points());
      expect_captured(primitives, storage, k, Selection<M>::primitives());
      expect_captured(vertices, storage, k, Selection<M>::vertices(), "v_");
    }
  }
  // Two storages of tuple sizes 1 and 3 on each owner, as bool and int8 share a reader; P.
  EXPECT_EQ(attrib_dict_len(points), 1u + 2 * 6);
  EXPECT_EQ(attrib_dict_len(primitives), 2u * 6);
  EXPECT_EQ(attrib_dict_len(vertices), 2u * 6);
}

TYPED_TEST(CaptureWalk, StringAttributesOfEveryOwner) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  for (GA_AttributeOwner owner : kOwners) {
    add_string_attribs(*detail, owner);
  }
  std::unique_ptr<M> mesh;
  EXPECT_EQ(capture_stdout([&] { mesh = Selection<M>::build(*detail); }), "");

  struct Location {
    AttribLocation location;
    std::vector<int64> offsets;
    std::string prefix;
  };
  const std::vector<Location> locations{
      {VERTEX, mixed_points(), ""},
      {Selection<M>::kPrimitiveLocation, Selection<M>::primitives(), ""},
      {Selection<M>::kVertexLocation, Selection<M>::vertices(), "v_"}};
  for (const auto& [location, offsets, prefix] : locations) {
    const AttribDict& dict = dict_of(*mesh, location);
    EXPECT_EQ(texts_in(dict, prefix + "label"), expected_labels(offsets)) << int(location);
    EXPECT_EQ(attrib_dict_find(dict, prefix + "pair"), nullptr);
  }
  // One text block per distinct text of the mesh, each held once by the cache and once per
  // element; "unused" is never copied.
  std::uint64_t t0 = 0;
  for (const auto& [location, offsets, prefix] : locations) {
    for (const std::string& text : expected_labels(offsets)) {
      t0 += text == "t0" ? 1 : 0;
    }
  }
  const AttribDict& points = dict_of(*mesh, VERTEX);
  EXPECT_EQ(references_of(points, "label", 0), t0 + 1);
  EXPECT_EQ(this->live_made(), 3u + 3);  // t0, t1, t2 and the empty default of each attribute
}

TYPED_TEST(CaptureWalk, DetailWithoutAttributesGivesOnlyP) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<M> mesh = Selection<M>::build(*MixedDetail::make());
  EXPECT_EQ(attrib_dict_len(dict_of(*mesh, VERTEX)), 1u);
  EXPECT_EQ(attrib_dict_len(dict_of(*mesh, Selection<M>::kPrimitiveLocation)), 0u);
  EXPECT_EQ(attrib_dict_len(dict_of(*mesh, Selection<M>::kVertexLocation)), 0u);
}

// A walk over a mesh that already holds the attributes: the mesh side refuses every one with its
// warning line and keeps what it has.
TYPED_TEST(CaptureWalk, RefusedAttributesCostOneLineEach) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  fill_numeric(detail->addTuple(GA_STORE_INT32, GA_ATTRIB_PRIMITIVE, "id", 1),
               [](int64 o, int) { return o; });
  add_string_attribs(*detail, GA_ATTRIB_VERTEX);
  const std::unique_ptr<M> mesh = Selection<M>::build(*detail);
  const std::string primitive_at = Selection<M>::kPrimitiveLocation == FACE ? "FACE" : "CELL";
  const std::string vertex_at =
      Selection<M>::kVertexLocation == FACEVERTEX ? "FACEVERTEX" : "CELLVERTEX";
  const std::uint64_t primitives = Selection<M>::primitives().size();

  EXPECT_EQ(capture_stdout([&] { capture_attribs<M>(*detail, *mesh, primitives); }),
            "Warning: failed to add attribute \"id\" at " + primitive_at +
                ", with error: AlreadyExists(\"id\")\n"
                "Warning: failed to add attribute \"P\" at VERTEX, with error: "
                "AlreadyExists(\"P\")\n"
                "Warning: failed to add string attribute \"v_label\" at " +
                vertex_at + ", with error: Attrib(AlreadyExists(\"v_label\"))\n");
  EXPECT_EQ(texts_in(dict_of(*mesh, Selection<M>::kVertexLocation), "v_label"),
            expected_labels(Selection<M>::vertices()));

  // A count other than the selection's reaches the mesh side, which refuses it.
  M fresh = std::move(*Selection<M>::build(*MixedDetail::make()));
  const std::string wrong = std::to_string(primitives + 1);
  EXPECT_EQ(capture_stdout([&] { capture_primitive_attribs<M>(*detail, fresh, primitives + 1); }),
            "Warning: failed to add attribute \"id\" at " + primitive_at +
                ", with error: WrongSize { expected_size: " + std::to_string(primitives) +
                ", given_size: " + wrong + " }\n");
  const std::uint64_t vertices = Selection<M>::vertices().size();
  EXPECT_EQ(capture_stdout([&] { capture_vertex_attribs<M>(*detail, fresh, vertices - 1); }),
            "Warning: failed to add string attribute \"v_label\" at " + vertex_at +
                ", with error: Attrib(WrongSize { expected_size: " + std::to_string(vertices) +
                ", given_size: " + std::to_string(vertices - 1) + " })\n");
  // More indices than elements: the first ones are read, the surplus stays unused.
  EXPECT_EQ(capture_stdout([&] { capture_vertex_attribs<M>(*detail, fresh, vertices + 2); }), "");
  EXPECT_EQ(texts_in(dict_of(fresh, Selection<M>::kVertexLocation), "v_label"),
            expected_labels(Selection<M>::vertices()));
}

// The point walk with a set of some points rather than every point: their values in index
// order, as many as the set has points.
TYPED_TEST(CaptureWalk, PointWalkReadsThePointsOfTheSetInIndexOrder) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  fill_numeric(detail->addTuple(GA_STORE_INT64, GA_ATTRIB_POINT, "id", 1),
               [](int64 o, int) { return o; });
  UsedPointSet set(detail->getNumPointOffsets());
  for (int64 o : {9, 4, 1}) {
    set.insert(GA_Offset(o));
  }
  M mesh = testing::TestMesh<M>::make_empty();
  // One line per attribute, in the order of the host's dictionary, which is no fixed order.
  EXPECT_EQ(sorted_lines(capture_stdout([&] { capture_point_attribs<M>(*detail, mesh, set); })),
            (std::vector<std::string>{
                "Warning: failed to add attribute \"P\" at VERTEX, with error: WrongSize { "
                "expected_size: 0, given_size: 3 }",
                "Warning: failed to add attribute \"id\" at VERTEX, with error: WrongSize { "
                "expected_size: 0, given_size: 3 }"}));
  mesh.positions = Vec<Position>::filled(3, Position{});
  capture_point_attribs<M>(*detail, mesh, set);
  EXPECT_EQ(numeric_in<std::int64_t>(mesh.vertex_attribs, "id", 1),
            (std::vector<std::int64_t>{1, 4, 9}));
  EXPECT_EQ(numeric_in<float>(mesh.vertex_attribs, "P", 3),
            (std::vector<float>{1, -1, 0.5, 4, -4, 2, 9, -9, 4.5}));
}

TEST(UsedPoints, MarkedByTheSelectedPrimitivesOfEachKind) {
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  auto bits = [&](const UsedPointSet& set) {
    std::vector<int64> offsets;
    for (GA_Offset o(0); o < set.offset_count(); ++o) {
      if (set.contains(GA_Offset(o))) {
        offsets.push_back(static_cast<int64>(o));
      }
    }
    return offsets;
  };
  const UsedPoints poly = mark_used_points<PolyMesh>(*detail);
  EXPECT_EQ(poly.total_vertex_count, 10u);
  EXPECT_EQ(poly.points.offset_count(), 10);
  EXPECT_EQ(bits(poly.points), (std::vector<int64>{0, 1, 3, 4, 5, 6, 7}));
  const UsedPoints tet = mark_used_points<TetMesh>(*detail);
  EXPECT_EQ(tet.total_vertex_count, 8u);
  EXPECT_EQ(bits(tet.points), (std::vector<int64>{0, 1, 3, 4, 5, 6, 7, 8}));
  const UsedPoints mixed = mark_used_points<UnstructuredMesh>(*detail);
  EXPECT_EQ(mixed.total_vertex_count, 14u);
  EXPECT_EQ(mixed.points.count(), 8u);
  EXPECT_EQ(all_points(*detail).count(), 9u);

  // A vertex without a point sets no bit.
  detail->destroyPointOffset(GA_Offset(0));
  const UsedPoints broken = mark_used_points<PolyMesh>(*detail);
  EXPECT_EQ(broken.total_vertex_count, 10u);
  EXPECT_EQ(bits(broken.points), (std::vector<int64>{1, 3, 4, 5, 6, 7}));
}

TEST(UsedPoints, OffsetsOutsideTheSetAreNeither) {
  UsedPointSet set(GA_Offset(3));
  set.insert(GA_Offset(-1));
  set.insert(GA_Offset(3));
  set.insert(GA_Offset(2));
  EXPECT_FALSE(set.contains(GA_Offset(-1)));
  EXPECT_FALSE(set.contains(GA_Offset(3)));
  EXPECT_TRUE(set.contains(GA_Offset(2)));
  EXPECT_EQ(set.count(), 1u);
  EXPECT_EQ(UsedPointSet(GA_Offset(-5)).offset_count(), 0);
}

TEST(SelectionTests, ByTypeIdAndVertexCount) {
  EXPECT_TRUE(is_polygon_prim(GA_PRIMPOLY));
  EXPECT_FALSE(is_polygon_prim(GA_PRIMTETRAHEDRON));
  EXPECT_TRUE(is_tetrahedron_prim(GA_PRIMTETRAHEDRON));
  EXPECT_FALSE(is_tetrahedron_prim(GA_PRIMNONE));
  EXPECT_TRUE(is_triangle_or_tetrahedron_prim(GA_PRIMPOLY, 3));
  EXPECT_FALSE(is_triangle_or_tetrahedron_prim(GA_PRIMPOLY, 4));
  EXPECT_TRUE(is_triangle_or_tetrahedron_prim(GA_PRIMTETRAHEDRON, 4));
  EXPECT_FALSE(is_triangle_or_tetrahedron_prim(GA_PRIMNONE, 3));
}

class PointCloudCapture : public testing::LiveTextsTest {};

TEST_F(PointCloudCapture, NumericPointAttributesAndRefusedStrings) {
  const std::unique_ptr<GU_Detail> detail = MixedDetail::make();
  add_numeric_attribs(*detail);
  add_string_attribs(*detail, GA_ATTRIB_POINT);
  std::unique_ptr<PointCloud> cloud;
  EXPECT_EQ(capture_stdout([&] { cloud = point_cloud_from_detail(*detail); }),
            "Warning: failed to add string attribute \"label\" at VERTEX, with error: "
            "Attrib(MissingAttributeValueCache)\n");
  for (GA_Storage storage : kStorages) {
    for (int k : kTupleSizes) {
      expect_captured(cloud->vertex_attribs, storage, k, mixed_points());
    }
  }
  EXPECT_EQ(attrib_dict_len(cloud->vertex_attribs), 1u + 2 * 6);
}

// The string reader hands over every table entry, whether a selected element uses it or not,
// and the mesh copies only the texts its elements use. The host's table has handles without a
// text where texts left it.
class StringReader : public testing::LiveTextsTest {};

TEST_F(StringReader, OnlyUsedTableTextsReachTheMesh) {
  GU_Detail detail;
  detail.appendPointBlock(4);
  add_tetrahedra(detail, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
  add_polygons(detail, {3}, {0, 1, 2}, true);
  GA_ATIString* tag = GA_ATIString::cast(detail.addStringTuple(GA_ATTRIB_PRIMITIVE, "tag", 1));
  for (const char* text : {"h0", "h1", "h2", "h3", "h4", "h5"}) {
    tag->setString(GA_Offset(1), text);
  }
  tag->setString(GA_Offset(0), "h5");
  tag->setString(GA_Offset(1), "h2");
  tag->setString(GA_Offset(2), "h5");
  // Used by the triangle alone, which a TetMesh does not take.
  tag->setString(GA_Offset(3), "h0");
  ASSERT_GE(tag->getTableEntries(), 3);
  const std::unique_ptr<TetMesh> mesh = tetmesh_from_detail(detail);
  const AttribDict& cells = dict_of(*mesh, CELL);
  EXPECT_EQ(texts_in(cells, "tag"), (Texts{"h5", "h2", "h5"}));
  EXPECT_EQ(references_of(cells, "tag", 0), 3u);
  EXPECT_EQ(references_of(cells, "tag", 1), 2u);
  EXPECT_EQ(live_made(), 2u + 1);  // h5, h2 and the empty default
}

}  // namespace
}  // namespace tessaly
