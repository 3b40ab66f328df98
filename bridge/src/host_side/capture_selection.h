// The elements that the capture reads from a detail, for the builders, the walk and the
// readers alike: the selection rule of each mesh kind, the location of each host owner, and
// the visits of the selected points, primitives and vertices in their fixed order.
#pragma once

#include <cstdint>

#include <GA/GA_Detail.h>
#include <GA/GA_Iterator.h>
#include <GA/GA_Primitive.h>
#include <GA/GA_PrimitiveList.h>
#include <GA/GA_Range.h>
#include <GA/GA_Types.h>

#include "tessaly/bridge/host_side/capture_walk.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/mesh.h"

namespace tessaly {

enum class PrimitiveRule { Polygons, Tetrahedra, TrianglesAndTetrahedra };

bool rule_selects(PrimitiveRule rule, const GA_Primitive& primitive) noexcept;

// What a mesh kind takes of a detail: its selection rule and the locations of host primitives
// and vertices. The point cloud takes points only.
template <class M>
struct CaptureKind;

template <>
struct CaptureKind<PolyMesh> {
  static constexpr PrimitiveRule kRule = PrimitiveRule::Polygons;
  static constexpr AttribLocation kPrimitiveLocation = FACE;
  static constexpr AttribLocation kVertexLocation = FACEVERTEX;
};

template <>
struct CaptureKind<TetMesh> {
  static constexpr PrimitiveRule kRule = PrimitiveRule::Tetrahedra;
  static constexpr AttribLocation kPrimitiveLocation = CELL;
  static constexpr AttribLocation kVertexLocation = CELLVERTEX;
};

template <>
struct CaptureKind<UnstructuredMesh> {
  static constexpr PrimitiveRule kRule = PrimitiveRule::TrianglesAndTetrahedra;
  static constexpr AttribLocation kPrimitiveLocation = CELL;
  static constexpr AttribLocation kVertexLocation = CELLVERTEX;
};

// Calls f(primitive) for each primitive that `rule` selects, in primitive range order. The
// list makes each primitive's object on first use.
template <class F>
void for_each_selected_primitive(const GA_Detail& detail, PrimitiveRule rule, F&& f) {
  const GA_PrimitiveList& list = detail.getPrimitiveList();
  const GA_Range range = detail.getPrimitiveRange();
  for (GA_Iterator it(range); !it.atEnd(); ++it) {
    const GA_Primitive* primitive = list.get(*it);
    if (primitive != nullptr && rule_selects(rule, *primitive)) {
      f(*primitive);
    }
  }
}

// The elements one reader visits, the points of a set or the primitives or vertices of a rule,
// and the mesh location their values go to.
struct ElementSelection {
  GA_AttributeOwner owner;
  AttribLocation location;
  PrimitiveRule rule;          // primitives and vertices only
  const UsedPointSet* points;  // points only
};

// What the readers of host owner O take for kind M: the points of `points` at VERTEX, or the
// primitives that the kind selects at its primitive location, or their vertices at its vertex
// location.
template <class M, GA_AttributeOwner O>
ElementSelection selection_of(const UsedPointSet* points) {
  if constexpr (O == GA_ATTRIB_POINT) {
    return {O, VERTEX, PrimitiveRule::Polygons, points};
  } else if constexpr (O == GA_ATTRIB_PRIMITIVE) {
    return {O, CaptureKind<M>::kPrimitiveLocation, CaptureKind<M>::kRule, nullptr};
  } else {
    static_assert(O == GA_ATTRIB_VERTEX, "points, primitives or vertices");
    return {O, CaptureKind<M>::kVertexLocation, CaptureKind<M>::kRule, nullptr};
  }
}

// Calls f(offset, e) for the e-th selected element, e from 0, as long as e is below `count`:
// points of the set in index order, selected primitives in range order, or their vertices.
template <class F>
void for_each_selected_element(const GA_Detail& detail, const ElementSelection& selection,
                               std::uint64_t count, F&& f) {
  std::uint64_t e = 0;
  if (selection.owner == GA_ATTRIB_POINT) {
    const GA_Size points = detail.getNumPoints();
    for (GA_Index index(0); index < GA_Index(points) && e < count; ++index) {
      const GA_Offset point = detail.pointOffset(index);
      if (selection.points->contains(point)) {
        f(point, e++);
      }
    }
    return;
  }
  for_each_selected_primitive(detail, selection.rule, [&](const GA_Primitive& primitive) {
    if (selection.owner == GA_ATTRIB_PRIMITIVE) {
      if (e < count) {
        f(primitive.getMapOffset(), e);
      }
      ++e;
      return;
    }
    const GA_Size vertices = primitive.getVertexCount();
    for (GA_Size i = 0; i < vertices; ++i, ++e) {
      if (e < count) {
        f(primitive.getVertexOffset(i), e);
      }
    }
  });
}

}  // namespace tessaly
