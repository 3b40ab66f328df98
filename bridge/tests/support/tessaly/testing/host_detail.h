// Host details for the host-side tests: a detail that already holds geometry (with a gap in its
// point offsets), and readers of what the conversion layer wrote into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_ATINumeric.h>
#include <GA/GA_ATIString.h>
#include <GA/GA_Handle.h>
#include <GA/GA_Primitive.h>
#include <GEO/GEO_PolyCounts.h>
#include <GEO/GEO_PrimPoly.h>
#include <GU/GU_Detail.h>

#ifdef GA_STRICT_TYPES
#include <ostream>

// With the host's strict types the tests print element numbers in failure messages (an offset
// reads as a number, an index only explicitly); they compare them with plain numbers as the kit's
// forms allow (an offset as a number, a number made into an index).
template <typename Kind>
std::ostream& operator<<(std::ostream& os, GA_StrictNumber<Kind> n) {
  return os << static_cast<int64>(n);
}
#endif

namespace tessaly::testing {

// An empty detail whose P has `p_storage` (the kit's GU_Detail is always made with
// single-precision P).
inline std::unique_ptr<GU_Detail> empty_detail(GA_Storage p_storage) {
  auto detail = std::make_unique<GU_Detail>();
  EXPECT_TRUE(GA_ATINumeric::cast(detail->getP())->setStorage(p_storage));
  return detail;
}

// A detail with one closed triangle (primitive 0, vertices 0 to 2) on points 0 to 2, and a
// fourth point that was deleted again: new points start at offset 4 (index 3), new vertices at
// offset 3, new primitives at offset 1.
inline std::unique_ptr<GU_Detail> detail_with_geometry(GA_Storage p_storage = GA_STORE_REAL32) {
  auto detail = empty_detail(p_storage);
  const GA_Offset first = detail->appendPointBlock(4);
  for (GA_Size p = 0; p < 3; ++p) {
    detail->setPos3(first + p, UT_Vector3F(-1.0f, -2.0f, static_cast<float>(p)));
  }
  GEO_PolyCounts sizes;
  sizes.append(3);
  const int numbers[] = {0, 1, 2};
  GEO_PrimPoly::buildBlock(detail.get(), first, 3, sizes, numbers);
  detail->destroyPointOffset(first + 3);
  return detail;
}

// The counts of a detail, to compare before and after a call.
struct DetailCounts {
  GA_Size points;
  GA_Offset point_offsets;
  GA_Size vertices, primitives;
  std::size_t point_attribs, vertex_attribs, primitive_attribs;

  friend bool operator==(const DetailCounts& a, const DetailCounts& b) {
    return a.points == b.points && a.point_offsets == b.point_offsets && a.vertices == b.vertices &&
           a.primitives == b.primitives && a.point_attribs == b.point_attribs &&
           a.vertex_attribs == b.vertex_attribs && a.primitive_attribs == b.primitive_attribs;
  }
};

inline std::size_t attrib_count(const GA_Detail& detail, GA_AttributeOwner owner) {
  std::size_t count = 0;
  for (auto it = detail.getAttributeDict(owner).begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
    ++count;
  }
  return count;
}

inline DetailCounts counts_of(const GA_Detail& detail) {
  return {detail.getNumPoints(),
          detail.getNumPointOffsets(),
          detail.getNumVertices(),
          detail.getNumPrimitives(),
          attrib_count(detail, GA_ATTRIB_POINT),
          attrib_count(detail, GA_ATTRIB_VERTEX),
          attrib_count(detail, GA_ATTRIB_PRIMITIVE)};
}

// Components 0 to k - 1 of the elements at offsets first to first + n - 1, element-major. The
// tests name offsets by their numbers.
template <class T>
std::vector<T> numeric_values(const GA_Attribute* attribute, int64 first, GA_Size n, int k) {
  std::vector<T> values;
  const GA_ROHandleT<T> handle(attribute);
  EXPECT_TRUE(handle.isValid());
  if (!handle.isValid()) {
    return values;
  }
  for (GA_Size e = 0; e < n; ++e) {
    for (int j = 0; j < k; ++j) {
      values.push_back(handle.get(GA_Offset(first + e), j));
    }
  }
  return values;
}

// The texts of the elements at offsets first to first + n - 1, component 0; "<none>" where no
// string is stored.
inline std::vector<std::string> string_values(const GA_Attribute* attribute, int64 first,
                                              GA_Size n) {
  std::vector<std::string> texts;
  const GA_ATIString* strings = GA_ATIString::cast(attribute);
  EXPECT_NE(strings, nullptr);
  if (strings == nullptr) {
    return texts;
  }
  for (GA_Size e = 0; e < n; ++e) {
    const char* text = strings->getString(GA_Offset(first + e), 0);
    texts.emplace_back(text == nullptr ? "<none>" : text);
  }
  return texts;
}

// The storage of a numeric attribute, GA_STORE_STRING for a string one.
inline GA_Storage storage_of(const GA_Attribute* attribute) {
  if (const GA_ATINumeric* numeric = GA_ATINumeric::cast(attribute)) {
    return numeric->getStorage();
  }
  return GA_ATIString::isType(attribute) ? GA_STORE_STRING : GA_STORE_INVALID;
}

// The points (relative to `point_start`) that the vertices of a primitive use.
inline std::vector<GA_Size> points_of(const GA_Detail& detail, int64 primitive, int64 point_start) {
  std::vector<GA_Size> points;
  const GA_Offset prim(primitive);
  for (GA_Size i = 0; i < detail.getPrimitiveVertexCount(prim); ++i) {
    points.push_back(detail.vertexPoint(detail.getPrimitiveVertexOffset(prim, i)) -
                     GA_Offset(point_start));
  }
  return points;
}

}  // namespace tessaly::testing
