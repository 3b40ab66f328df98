// Host details for the capture tests, what each mesh kind selects of them, and readers of what a
// capture stored in a mesh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_AIFTuple.h>
#include <GA/GA_ATIString.h>
#include <GEO/GEO_PolyCounts.h>
#include <GEO/GEO_PrimPoly.h>
#include <GEO/GEO_PrimTetrahedron.h>
#include <GU/GU_Detail.h>

#include "tessaly/bridge/host_side/detail_capture.h"
#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/meshlib/mesh_kind.h"
#include "tessaly/testing/host_detail.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/shared_string.h"

namespace tessaly::testing {

// Appends polygons of the sizes given, closed or open, on the point offsets `points` (relative
// to offset 0), and returns the first one's offset.
inline GA_Offset add_polygons(GU_Detail& detail, const std::vector<GA_Size>& sizes,
                              const std::vector<int>& points, bool closed) {
  GEO_PolyCounts counts;
  for (GA_Size size : sizes) {
    counts.append(size);
  }
  return GEO_PrimPoly::buildBlock(&detail, GA_Offset(0), GA_Size(detail.getNumPointOffsets()),
                                  counts, points.data(), closed);
}

inline GA_Offset add_tetrahedra(GU_Detail& detail, const std::vector<int>& points) {
  return GEO_PrimTetrahedron::buildBlock(&detail, GA_Offset(0),
                                         GA_Size(detail.getNumPointOffsets()),
                                         static_cast<GA_Size>(points.size() / 4), points.data());
}

// The position the details below give the point at offset o.
inline UT_Vector3D position_of(int64 o) {
  return UT_Vector3D(static_cast<double>(o), -static_cast<double>(o), 0.5 * static_cast<double>(o));
}

// Nine points at offsets 0, 1 and 3 to 9 (offset 2 was deleted, so index i lies at offset i for
// i < 2 and i + 1 after), each at position_of(offset), and six primitives, on points named by
// index here:
//   primitive 0  closed triangle  0 1 2     vertices 0 to 2
//   primitive 1  tetrahedron      0 1 2 3   vertices 3 to 6
//   primitive 2  open quad        3 4 5 6   vertices 7 to 10
//   primitive 3  polygon without vertices
//   primitive 4  tetrahedron      4 5 6 7   vertices 11 to 14
//   primitive 5  open triangle    4 5 6     vertices 15 to 17
// Point 7 is used by a tetrahedron only, point 8 by nothing.
struct MixedDetail {
  static constexpr GA_Size kPoints = 9;
  static constexpr std::array<int64, 9> kPointOffsets{0, 1, 3, 4, 5, 6, 7, 8, 9};

  static std::unique_ptr<GU_Detail> make(GA_Storage p_storage = GA_STORE_REAL32) {
    auto detail = tessaly::testing::empty_detail(p_storage);
    detail->appendPointBlock(10);
    detail->destroyPointOffset(GA_Offset(2));
    for (int64 o : kPointOffsets) {
      detail->setPos3(GA_Offset(o), position_of(o));
    }
    add_polygons(*detail, {3}, {0, 1, 3}, true);
    add_tetrahedra(*detail, {0, 1, 3, 4});
    add_polygons(*detail, {4, 0}, {4, 5, 6, 7}, false);
    add_tetrahedra(*detail, {5, 6, 7, 8});
    add_polygons(*detail, {3}, {5, 6, 7}, false);
    return detail;
  }
};

// What a mesh kind takes of the mixed detail: the primitive and vertex offsets it selects (in
// order), the point indices of its connectivity list, and the locations of host owners.
template <class M>
struct Selection;

template <>
struct Selection<PolyMesh> {
  static constexpr AttribLocation kPrimitiveLocation = FACE;
  static constexpr AttribLocation kVertexLocation = FACEVERTEX;
  static std::vector<int64> primitives() { return {0, 2, 3, 5}; }
  static std::vector<int64> vertices() { return {0, 1, 2, 7, 8, 9, 10, 15, 16, 17}; }
  static std::unique_ptr<PolyMesh> build(const GEO_Detail& detail) {
    return polymesh_from_detail(detail);
  }
  static CaptureResult<PolyMesh> entry(const GEO_Detail& detail) {
    return polymesh_from_detail_entry(detail);
  }
};

template <>
struct Selection<TetMesh> {
  static constexpr AttribLocation kPrimitiveLocation = CELL;
  static constexpr AttribLocation kVertexLocation = CELLVERTEX;
  static std::vector<int64> primitives() { return {1, 4}; }
  static std::vector<int64> vertices() { return {3, 4, 5, 6, 11, 12, 13, 14}; }
  static std::unique_ptr<TetMesh> build(const GEO_Detail& detail) {
    return tetmesh_from_detail(detail);
  }
  static CaptureResult<TetMesh> entry(const GEO_Detail& detail) {
    return tetmesh_from_detail_entry(detail);
  }
};

template <>
struct Selection<UnstructuredMesh> {
  static constexpr AttribLocation kPrimitiveLocation = CELL;
  static constexpr AttribLocation kVertexLocation = CELLVERTEX;
  static std::vector<int64> primitives() { return {0, 1, 4, 5}; }
  static std::vector<int64> vertices() { return {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17}; }
  static std::unique_ptr<UnstructuredMesh> build(const GEO_Detail& detail) {
    return unstructured_mesh_from_detail(detail);
  }
  static CaptureResult<UnstructuredMesh> entry(const GEO_Detail& detail) {
    return unstructured_mesh_from_detail_entry(detail);
  }
};

template <>
struct Selection<PointCloud> {
  static std::unique_ptr<PointCloud> build(const GEO_Detail& detail) {
    return point_cloud_from_detail(detail);
  }
  static CaptureResult<PointCloud> entry(const GEO_Detail& detail) {
    return point_cloud_from_detail_entry(detail);
  }
};

// Typed-test parameters that name a mesh kind.
template <class M>
struct Kind {
  using Mesh = M;
};

template <class M>
const AttribDict& dict_of(const M& mesh, AttribLocation location) {
  return *MeshKind<M>::attribs(const_cast<M&>(mesh), location);
}

// The component values of the numeric attribute `name`, which must be Direct K-tuples of T.
template <class T>
std::vector<T> numeric_in(const AttribDict& dict, std::string_view name, std::size_t k) {
  const Attribute* attribute = attrib_dict_find(dict, name);
  EXPECT_NE(attribute, nullptr) << name;
  if (attribute == nullptr) {
    return {};
  }
  EXPECT_EQ(attribute->kind(), AttribKind::Direct) << name;
  EXPECT_EQ(attribute->elements().type, numeric_type_id(component_of<T>(), k)) << name;
  const T* data = static_cast<const T*>(attribute->elements().data);
  return std::vector<T>(data, data + attribute->elements().length * k);
}

// The texts of the string attribute `name`, which must be Indirect shared text.
inline std::vector<std::string> texts_in(const AttribDict& dict, std::string_view name) {
  const Attribute* attribute = attrib_dict_find(dict, name);
  EXPECT_NE(attribute, nullptr) << name;
  std::vector<std::string> texts;
  if (attribute == nullptr) {
    return texts;
  }
  EXPECT_EQ(attribute->kind(), AttribKind::Indirect) << name;
  for (std::uint64_t i = 0; i < attribute->elements().length; ++i) {
    texts.emplace_back(shared_string_text(shared_string_at(attribute->elements().element(i))));
  }
  return texts;
}

// The reference count of the text of element i of the string attribute `name`.
inline std::uint64_t references_of(const AttribDict& dict, std::string_view name, std::uint64_t i) {
  const Attribute* attribute = attrib_dict_find(dict, name);
  return shared_string_strong_count(shared_string_at(attribute->elements().element(i)));
}

// Writes value(offset, j) into component j of every live element of the attribute's owner.
template <class F>
void fill_numeric(GA_Attribute* attribute, F&& value) {
  const GA_AIFTuple* tuple = attribute->getAIFTuple();
  ASSERT_NE(tuple, nullptr);
  const GA_IndexMap& map = attribute->getIndexMap();
  for (GA_Offset o(0); o < map.offsetSize(); ++o) {
    for (int j = 0; map.isOffsetActive(GA_Offset(o)) && j < attribute->getTupleSize(); ++j) {
      ASSERT_TRUE(
          tuple->set(attribute, o, static_cast<fpreal64>(value(static_cast<int64>(o), j)), j));
    }
  }
}

}  // namespace tessaly::testing
