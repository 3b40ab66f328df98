// Host -> mesh -> host: a detail whose offsets differ from its indices (deleted points,
// primitives and vertices) is captured as each mesh kind and appended to a fresh detail again.
// The geometry comes back the same, and so do the values of every attribute the capture takes,
// each at its element; the attributes the capture skips do not come back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_AIFStringTuple.h>
#include <GA/GA_AIFTuple.h>
#include <GA/GA_ATINumeric.h>
#include <GA/GA_ATIString.h>
#include <GA/GA_Primitive.h>
#include <GU/GU_Detail.h>

#include "capture_details.h"
#include "tessaly/bridge/host_side/detail_capture.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::add_polygons;
using testing::add_tetrahedra;
using testing::capture_stdout;
using testing::Kind;
using testing::position_of;

constexpr GA_Storage kStorages[] = {
    GA_STORE_BOOL,  GA_STORE_UINT8,  GA_STORE_INT8,   GA_STORE_INT16,  GA_STORE_INT32,
    GA_STORE_INT64, GA_STORE_REAL16, GA_STORE_REAL32, GA_STORE_REAL64, GA_STORE_STRING};
constexpr GA_AttributeOwner kOwners[] = {GA_ATTRIB_POINT, GA_ATTRIB_PRIMITIVE, GA_ATTRIB_VERTEX};
constexpr int kMostComponents = 17;

// Points and vertices share the host's namespace: the vertex attributes' names start with "v_".
std::string attrib_name(GA_AttributeOwner owner, GA_Storage storage, int k) {
  return std::string(owner == GA_ATTRIB_VERTEX ? "v_" : "") + GAstorage(storage) + "_" +
         std::to_string(k);
}

// The value of component j of the element at offset o: it names the element, so a value read at
// the wrong element shows. Fractional for real storages.
double value_at(int64 o, int j, GA_Storage storage) {
  const double whole = static_cast<double>(o * 5 + j - 60);
  return GAgetStorageClass(storage) == GA_STORECLASS_REAL ? whole + 0.25 : whole;
}

// The text of component j of the element at offset o; every fourth element holds no string.
std::string text_at(int64 o, int j) {
  return o % 4 == 3 ? std::string() : "s" + std::to_string(o) + "_" + std::to_string(j);
}

// The geometry of the source details: 16 points, of which offsets 3 and 11 were deleted
// again (used by nothing), at position_of(offset). Which primitives a kind's detail holds, and
// one more primitive that is deleted with its vertices after the first, are listed by Shape.
template <class M>
struct Shape;

template <>
struct Shape<PolyMesh> {
  static void build(GU_Detail& detail) {
    add_polygons(detail, {3}, {0, 1, 2}, true);
    add_polygons(detail, {4}, {4, 5, 6, 7}, true);  // deleted
    add_polygons(detail, {4, 3, 5}, {1, 2, 4, 5, 12, 13, 14, 6, 7, 8, 9, 10}, true);
  }
};

template <>
struct Shape<TetMesh> {
  static void build(GU_Detail& detail) {
    add_tetrahedra(detail, {0, 1, 2, 4});
    add_tetrahedra(detail, {4, 5, 6, 7});  // deleted
    add_tetrahedra(detail, {5, 6, 7, 8, 12, 13, 14, 15, 10, 9, 8, 0});
  }
};

template <>
struct Shape<UnstructuredMesh> {
  static void build(GU_Detail& detail) {
    add_tetrahedra(detail, {0, 1, 2, 4});
    add_polygons(detail, {3}, {4, 5, 6}, true);  // deleted
    add_polygons(detail, {3, 3}, {5, 6, 7, 12, 13, 14}, true);
    add_tetrahedra(detail, {8, 9, 10, 15});
  }
};

template <>
struct Shape<PointCloud> {
  static void build(GU_Detail& detail) { Shape<UnstructuredMesh>::build(detail); }
};

template <class M>
constexpr bool kHasPrimitives = !std::is_same_v<M, PointCloud>;

// Public attributes of every storage and of tuple sizes 1 to 17 on every owner, named by
// attrib_name and filled by value_at or text_at.
void add_attribs(GU_Detail& detail) {
  for (GA_AttributeOwner owner : kOwners) {
    const GA_IndexMap& map = detail.getIndexMap(owner);
    for (GA_Storage storage : kStorages) {
      for (int k = 1; k <= kMostComponents; ++k) {
        GA_Attribute* attribute =
            detail.addTuple(storage, owner, attrib_name(owner, storage, k), k);
        ASSERT_NE(attribute, nullptr);
        for (GA_Offset o(0); o < map.offsetSize(); ++o) {
          for (int j = 0; map.isOffsetActive(o) && j < k; ++j) {
            const int64 n = static_cast<int64>(o);
            if (storage == GA_STORE_STRING) {
              ASSERT_TRUE(attribute->getAIFStringTuple()->setString(attribute, o,
                                                                    text_at(n, j).c_str(), j));
            } else {
              ASSERT_TRUE(attribute->getAIFTuple()->set(attribute, o, value_at(n, j, storage), j));
            }
          }
        }
      }
    }
  }
}

template <class M>
std::unique_ptr<GU_Detail> source_detail() {
  auto detail = std::make_unique<GU_Detail>();
  const GA_Offset first = detail->appendPointBlock(16);
  for (GA_Offset o = first; o < first + 16; ++o) {
    detail->setPos3(o, position_of(static_cast<int64>(o)));
  }
  Shape<M>::build(*detail);
  EXPECT_TRUE(detail->destroyPrimitiveOffset(GA_Offset(1)));
  EXPECT_TRUE(detail->destroyPointOffset(GA_Offset(3)));
  EXPECT_TRUE(detail->destroyPointOffset(GA_Offset(11)));
  add_attribs(*detail);
  return detail;
}

// The elements of a detail in the order the capture and the builders number them: points in
// index order, primitives in range order, the vertices of each primitive in turn.
std::vector<GA_Offset> elements_of(const GEO_Detail& detail, GA_AttributeOwner owner) {
  std::vector<GA_Offset> offsets;
  const GA_IndexMap& map =
      detail.getIndexMap(owner == GA_ATTRIB_VERTEX ? GA_ATTRIB_PRIMITIVE : owner);
  for (GA_Index i(0); i < GA_Index(map.indexSize()); ++i) {
    const GA_Offset o = map.offsetFromIndex(i);
    if (owner != GA_ATTRIB_VERTEX) {
      offsets.push_back(o);
      continue;
    }
    for (GA_Size v = 0; v < detail.getPrimitiveVertexCount(o); ++v) {
      offsets.push_back(detail.getPrimitiveVertexOffset(o, v));
    }
  }
  return offsets;
}

// Whether the capture of mesh kind M takes the attribute of `storage` and `k` components on
// `owner` (and the builders then give it back).
template <class M>
bool taken(GA_AttributeOwner owner, GA_Storage storage, int k) {
  if (owner != GA_ATTRIB_POINT && !kHasPrimitives<M>) {
    return false;
  }
  switch (storage) {
    case GA_STORE_BOOL:
    case GA_STORE_INT8:
    case GA_STORE_INT32:
    case GA_STORE_INT64:
    case GA_STORE_REAL32:
    case GA_STORE_REAL64:
      return k <= 16;
    case GA_STORE_STRING:
      return k == 1 && kHasPrimitives<M>;  // a point cloud keeps no texts
    default:  // uint8, int16, real16: the mesh side has no type for them
      return false;
  }
}

// The storage an attribute of `storage` comes back with.
GA_Storage returned_storage(GA_Storage storage) {
  return storage == GA_STORE_BOOL ? GA_STORE_INT8 : storage;
}

std::vector<std::string> texts_of(const GA_Attribute& attribute,
                                  const std::vector<GA_Offset>& elements) {
  std::vector<std::string> texts;
  const GA_AIFStringTuple* strings = attribute.getAIFStringTuple();
  for (GA_Offset o : elements) {
    const char* text = strings->getString(&attribute, o, 0);
    texts.emplace_back(text != nullptr ? text : "");
  }
  return texts;
}

std::vector<double> values_of(const GA_Attribute& attribute, const std::vector<GA_Offset>& elements,
                              int k) {
  std::vector<double> values;
  const GA_AIFTuple* tuple = attribute.getAIFTuple();
  for (GA_Offset o : elements) {
    for (int j = 0; j < k; ++j) {
      fpreal64 value = -1e300;
      EXPECT_TRUE(tuple->get(&attribute, o, value, j));
      values.push_back(value);
    }
  }
  return values;
}

// Point indices of the vertices of each primitive, with its type and closed flag.
std::vector<std::vector<int64>> primitives_of(const GEO_Detail& detail) {
  std::vector<std::vector<int64>> primitives;
  for (GA_Offset prim : elements_of(detail, GA_ATTRIB_PRIMITIVE)) {
    std::vector<int64> line{detail.getPrimitiveTypeId(prim),
                            detail.getPrimitiveClosedFlag(prim) ? 1 : 0};
    for (GA_Size v = 0; v < detail.getPrimitiveVertexCount(prim); ++v) {
      const GA_Offset point = detail.vertexPoint(detail.getPrimitiveVertexOffset(prim, v));
      line.push_back(static_cast<int64>(detail.pointIndex(point)));
    }
    primitives.push_back(line);
  }
  return primitives;
}

std::vector<double> positions_of(const GEO_Detail& detail) {
  std::vector<double> positions;
  for (GA_Offset point : elements_of(detail, GA_ATTRIB_POINT)) {
    const UT_Vector3D p = detail.getPos3D(point);
    positions.insert(positions.end(), {p.x(), p.y(), p.z()});
  }
  return positions;
}

template <class M>
std::unique_ptr<M> capture(const GEO_Detail& detail);
template <>
std::unique_ptr<PolyMesh> capture(const GEO_Detail& detail) {
  return polymesh_from_detail(detail);
}
template <>
std::unique_ptr<TetMesh> capture(const GEO_Detail& detail) {
  return tetmesh_from_detail(detail);
}
template <>
std::unique_ptr<UnstructuredMesh> capture(const GEO_Detail& detail) {
  return unstructured_mesh_from_detail(detail);
}
template <>
std::unique_ptr<PointCloud> capture(const GEO_Detail& detail) {
  return point_cloud_from_detail(detail);
}

void append(GEO_Detail& detail, const PolyMesh& mesh) {
  add_polymesh_to_detail(detail, mesh);
}
void append(GEO_Detail& detail, const TetMesh& mesh) {
  add_tetmesh_to_detail(detail, mesh);
}
void append(GEO_Detail& detail, const UnstructuredMesh& mesh) {
  add_unstructured_mesh_to_detail(detail, mesh);
}
void append(GEO_Detail& detail, const PointCloud& mesh) {
  add_point_cloud_to_detail(detail, mesh);
}

template <class P>
class RoundTrip : public testing::LiveTextsTest {};
using AllKinds =
    ::testing::Types<Kind<PolyMesh>, Kind<TetMesh>, Kind<UnstructuredMesh>, Kind<PointCloud>>;
TYPED_TEST_SUITE(RoundTrip, AllKinds, testing::MeshParamNames);

TYPED_TEST(RoundTrip, GivesBackTheGeometryAndTheValuesOfEveryAttributeTaken) {
  using M = typename TypeParam::Mesh;
  const std::unique_ptr<GU_Detail> source = source_detail<M>();
  ASSERT_NE(source->getNumPointOffsets(), GA_Offset(source->getNumPoints()));
  std::unique_ptr<M> mesh;
  // A point cloud refuses string attributes with a warning line each; nothing else is refused.
  const std::string lines = capture_stdout([&] { mesh = capture<M>(*source); });
  EXPECT_EQ(lines.empty(), kHasPrimitives<M>) << lines;
  GU_Detail target;
  append(target, *mesh);

  EXPECT_EQ(positions_of(target), positions_of(*source));
  if constexpr (kHasPrimitives<M>) {
    ASSERT_NE(source->getNumPrimitiveOffsets(), GA_Offset(source->getNumPrimitives()));
    ASSERT_NE(source->getNumVertexOffsets(), GA_Offset(source->getNumVertices()));
    EXPECT_EQ(primitives_of(target), primitives_of(*source));
  } else {
    EXPECT_EQ(target.getNumPrimitives(), 0);
  }

  for (GA_AttributeOwner owner : kOwners) {
    const std::vector<GA_Offset> from = elements_of(*source, owner);
    const std::vector<GA_Offset> to = elements_of(target, owner);
    GA_Size returned = 0;
    for (GA_Storage storage : kStorages) {
      for (int k = 1; k <= kMostComponents; ++k) {
        const std::string name = attrib_name(owner, storage, k);
        const GA_Attribute* original = source->findAttribute(owner, name.c_str());
        const GA_Attribute* back = target.findAttribute(owner, name.c_str());
        ASSERT_NE(original, nullptr);
        if (!taken<M>(owner, storage, k)) {
          EXPECT_EQ(back, nullptr) << name << " on owner " << owner;
          continue;
        }
        ++returned;
        ASSERT_NE(back, nullptr) << name << " on owner " << owner;
        if (storage == GA_STORE_STRING) {
          ASSERT_TRUE(GA_ATIString::isType(back)) << name;
          EXPECT_EQ(back->getAIFStringTuple()->getTupleSize(back), 1);
          EXPECT_EQ(texts_of(*back, to), texts_of(*original, from)) << name;
          continue;
        }
        ASSERT_TRUE(GA_ATINumeric::isType(back)) << name;
        EXPECT_EQ(GA_ATINumeric::cast(back)->getStorage(), returned_storage(storage)) << name;
        EXPECT_EQ(back->getTupleSize(), k) << name;
        EXPECT_EQ(values_of(*back, to, k), values_of(*original, from, k)) << name;
      }
    }
    // Nothing else comes back (P, at points, is the detail's own).
    const GA_Size held = owner == GA_ATTRIB_POINT ? returned + 1 : returned;
    EXPECT_EQ(target.getAttributeDict(owner).entries(), held) << "owner " << owner;
  }
}

// The capture of a detail with vacant offsets reads each attribute at the selected elements in
// their order, whatever their offsets: the mesh's values are those of the source's elements.
TYPED_TEST(RoundTrip, CaptureReadsEachAttributeAtItsElementDespiteVacantOffsets) {
  using M = typename TypeParam::Mesh;
  if constexpr (kHasPrimitives<M>) {
    const std::unique_ptr<GU_Detail> source = source_detail<M>();
    const std::unique_ptr<M> mesh = capture<M>(*source);
    const struct {
      GA_AttributeOwner owner;
      AttribLocation location;
    } owners[] = {{GA_ATTRIB_POINT, VERTEX},
                  {GA_ATTRIB_PRIMITIVE, testing::Selection<M>::kPrimitiveLocation},
                  {GA_ATTRIB_VERTEX, testing::Selection<M>::kVertexLocation}};
    for (const auto& [owner, location] : owners) {
      const AttribDict& dict = testing::dict_of(*mesh, location);
      std::vector<std::int32_t> expected;
      std::vector<std::string> texts;
      for (GA_Offset o : elements_of(*source, owner)) {
        const int64 n = static_cast<int64>(o);
        for (int j = 0; j < 2; ++j) {
          expected.push_back(static_cast<std::int32_t>(value_at(n, j, GA_STORE_INT32)));
        }
        texts.push_back(text_at(n, 0));
      }
      EXPECT_EQ(testing::numeric_in<std::int32_t>(dict, attrib_name(owner, GA_STORE_INT32, 2), 2),
                expected)
          << "owner " << owner;
      EXPECT_EQ(testing::texts_in(dict, attrib_name(owner, GA_STORE_STRING, 1)), texts)
          << "owner " << owner;
    }
  }
}

}  // namespace
}  // namespace tessaly
