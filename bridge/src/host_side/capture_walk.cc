/*
 * Reads the public attributes of a host detail into a mesh, choosing a reader for each by its
 * storage and its owner. A selection rule per mesh kind decides which primitives count; points are
 * given as a set of offsets, and the vertices are those of the selected primitives. One pass over
 * these primitives totals their vertices and marks their points, and the total then serves as the
 * element count of the vertex walk. A primitive count handed in from outside has to follow the
 * same rule.
 */
#include "tessaly/bridge/host_side/capture_walk.h"

#include <algorithm>

#include <GA/GA_AIFSharedStringTuple.h>
#include <GA/GA_AIFTuple.h>
#include <GA/GA_AttributeDict.h>
#include <GA/GA_Iterator.h>
#include <GA/GA_PrimitiveTypes.h>

#include "capture_selection.h"
#include "tessaly/bridge/host_side/attrib_readers.h"

namespace tessaly {
namespace {

// The components per element: the numeric tuple interface's size, or the string interface's
// (a string attribute's own getTupleSize() is 1 whatever it holds); 0 without either.
int components_of(const GA_Attribute& attrib) {
  if (const GA_AIFTuple* tuple = attrib.getAIFTuple()) {
    return tuple->getTupleSize(&attrib);
  }
  if (const GA_AIFStringTuple* strings = attrib.getAIFStringTuple()) {
    return strings->getTupleSize(&attrib);
  }
  return 0;
}

// Hands `attrib` to the numeric reader of its storage, if any, and then to the string reader if
// it has a string table. `points` is the point set of the point walk, null for the others.
template <class M, GA_AttributeOwner O>
void capture_attrib(const GA_Detail& detail, const GA_Attribute& attrib, std::uint64_t count,
                    const UsedPointSet* points, M& mesh) {
  if (const GA_AIFTuple* tuple = attrib.getAIFTuple()) {
    const auto tuple_size =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(tuple->getTupleSize(&attrib)));
    // The argument only carries the type: numeric(0.0f) picks T = float, and the value is not
    // read.
    auto numeric = [&](auto zero) {
      using T = decltype(zero);
      // Only the point branch dereferences `points`; for the other owners it is null, and if
      // constexpr leaves that branch out.
      if constexpr (O == GA_ATTRIB_POINT) {
        capture_numeric_attrib<T, M, O>(detail, *tuple, attrib, tuple_size, count, *points, mesh);
      } else {
        capture_numeric_attrib<T, M, O>(detail, *tuple, attrib, tuple_size, count, mesh);
      }
    };
    switch (tuple->getStorage(&attrib)) {
      case GA_STORE_BOOL:
      case GA_STORE_INT8:
        numeric(std::int8_t(0));
        break;
      case GA_STORE_INT32:
        numeric(std::int32_t(0));
        break;
      case GA_STORE_INT64:
        numeric(std::int64_t(0));
        break;
      case GA_STORE_REAL32:
        numeric(0.0f);
        break;
      case GA_STORE_REAL64:
        numeric(0.0);
        break;
      default:  // uint8, int16, real16: the mesh side has no type for them
        break;
    }
  }
  if (const GA_AIFSharedStringTuple* strings = attrib.getAIFSharedStringTuple()) {
    // A string attribute's own getTupleSize() is 1 whatever its strings per element: the size
    // comes from its string interface.
    const auto tuple_size =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(strings->getTupleSize(&attrib)));
    if constexpr (O == GA_ATTRIB_POINT) {
      capture_string_attrib<M, O>(detail, *strings, attrib, tuple_size, count, *points, mesh);
    } else {
      capture_string_attrib<M, O>(detail, *strings, attrib, tuple_size, count, mesh);
    }
  }
}

// The public attributes of owner O, from the detail's dictionary of that owner.
template <class M, GA_AttributeOwner O>
void capture_owner_attribs(const GA_Detail& detail, M& mesh, std::uint64_t count) {
  for (auto it = detail.getAttributeDict(O).begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
    capture_attrib<M, O>(detail, *it.attrib(), count, nullptr, mesh);
  }
}

}  // namespace

// One bit per offset, not per point, since offsets can have gaps: points at offsets 0, 1 and 5
// need six bits. An invalid count gives an empty set, where casting a negative value to size_t
// would ask for a huge one.
UsedPointSet::UsedPointSet(GA_Offset offset_count)
    : bits_(GAisValid(offset_count) ? static_cast<std::size_t>(offset_count) : 0, false) {}

bool UsedPointSet::contains(GA_Offset point) const noexcept {
  return GAisValid(point) && point < offset_count() && bits_[static_cast<std::size_t>(point)];
}

// Offsets outside the set are ignored, and a repeated insert changes nothing, so count() takes
// each point once.
void UsedPointSet::insert(GA_Offset point) noexcept {
  if (GAisValid(point) && point < offset_count()) {
    bits_[static_cast<std::size_t>(point)] = true;
  }
}

std::uint64_t UsedPointSet::count() const noexcept {
  return static_cast<std::uint64_t>(std::count(bits_.begin(), bits_.end(), true));
}

UsedPointSet all_points(const GA_Detail& detail) {
  UsedPointSet points(detail.getNumPointOffsets());
  for (GA_Iterator it(detail.getPointRange()); !it.atEnd(); ++it) {
    points.insert(*it);
  }
  return points;
}

bool is_polygon_prim(GA_PrimitiveTypeId type) noexcept {
  return type == GA_PRIMPOLY;
}

bool is_tetrahedron_prim(GA_PrimitiveTypeId type) noexcept {
  return type == GA_PRIMTETRAHEDRON;
}

// Polygons of four or more vertices are not selected, nor those of fewer than three. Only type and
// vertex count are looked at, not whether the polygon is closed.
bool is_triangle_or_tetrahedron_prim(GA_PrimitiveTypeId type, GA_Size vertex_count) noexcept {
  return is_tetrahedron_prim(type) || (is_polygon_prim(type) && vertex_count == 3);
}

bool rule_selects(PrimitiveRule rule, const GA_Primitive& primitive) noexcept {
  switch (rule) {
    case PrimitiveRule::Polygons:
      return is_polygon_prim(primitive.getTypeId());
    case PrimitiveRule::Tetrahedra:
      return is_tetrahedron_prim(primitive.getTypeId());
    case PrimitiveRule::TrianglesAndTetrahedra:
      return is_triangle_or_tetrahedron_prim(primitive.getTypeId(), primitive.getVertexCount());
  }
  // Reached only for a value outside the enumerators, which selects nothing.
  return false;
}

// Counts vertices with repeats but points once: two triangles that share an edge give a total of 6
// vertices and 4 marked points.
template <class M>
UsedPoints mark_used_points(const GA_Detail& detail) {
  UsedPoints used{0, UsedPointSet(detail.getNumPointOffsets())};
  for_each_selected_primitive(detail, CaptureKind<M>::kRule, [&](const GA_Primitive& primitive) {
    const GA_Size vertices = primitive.getVertexCount();
    used.total_vertex_count += static_cast<std::uint64_t>(vertices);
    for (GA_Size i = 0; i < vertices; ++i) {
      used.points.insert(primitive.getPointOffset(i));
    }
  });
  return used;
}

template <class M>
void capture_attribs(const GA_Detail& detail, M& mesh, std::uint64_t primitive_count) {
  capture_primitive_attribs<M>(detail, mesh, primitive_count);
  // Only the vertex total of `used` is read here: the point walk takes all points of the detail,
  // also those that no selected primitive uses.
  const UsedPoints used = mark_used_points<M>(detail);
  capture_point_attribs<M>(detail, mesh, all_points(detail));
  capture_vertex_attribs<M>(detail, mesh, used.total_vertex_count);
}

template <class M>
void capture_point_attribs(const GA_Detail& detail, M& mesh, const UsedPointSet& points) {
  // Counting scans the whole set, so it is done once for all attributes.
  const std::uint64_t count = points.count();
  for (auto it = detail.getAttributeDict(GA_ATTRIB_POINT).begin(GA_SCOPE_PUBLIC); !it.atEnd();
       ++it) {
    const GA_Attribute& attrib = *it.attrib();
    // An attribute with neither tuple interface, or with zero components, is left out of the point
    // walk.
    if (components_of(attrib) != 0) {
      capture_attrib<M, GA_ATTRIB_POINT>(detail, attrib, count, &points, mesh);
    }
  }
}

template <class M>
void capture_primitive_attribs(const GA_Detail& detail, M& mesh, std::uint64_t count) {
  capture_owner_attribs<M, GA_ATTRIB_PRIMITIVE>(detail, mesh, count);
}

// `count` is the number of vertices of the selected primitives, as mark_used_points totals them,
// not the detail's own vertex count.
template <class M>
void capture_vertex_attribs(const GA_Detail& detail, M& mesh, std::uint64_t count) {
  capture_owner_attribs<M, GA_ATTRIB_VERTEX>(detail, mesh, count);
}

// The walks' bodies are visible only here, so each mesh kind needs its instantiations. The point
// cloud has no primitives or vertices to select and gets the point walk alone.
#define TESSALY_WALKS(M)                                                           \
  template UsedPoints mark_used_points<M>(const GA_Detail&);                       \
  template void capture_attribs<M>(const GA_Detail&, M&, std::uint64_t);           \
  template void capture_primitive_attribs<M>(const GA_Detail&, M&, std::uint64_t); \
  template void capture_vertex_attribs<M>(const GA_Detail&, M&, std::uint64_t);    \
  template void capture_point_attribs<M>(const GA_Detail&, M&, const UsedPointSet&);

TESSALY_WALKS(PolyMesh)
TESSALY_WALKS(TetMesh)
TESSALY_WALKS(UnstructuredMesh)
template void capture_point_attribs<PointCloud>(const GA_Detail&, PointCloud&, const UsedPointSet&);

#undef TESSALY_WALKS

}  // namespace tessaly
