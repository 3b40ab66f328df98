// Carrying a host detail's public attributes into a mesh built from that detail.
//
// A host-to-mesh builder (detail_capture.h) makes a mesh of the detail's points and of the
// primitives its kind selects, and then hands every public attribute of those elements to a
// reader (attrib_readers.h), which reads the values and adds them through the mesh-side add
// entries (add_entries.h). The walk owns the rule that selects the primitives of each kind; the
// builders, the readers and mark_used_points apply the same rule:
//
//   PolyMesh          every polygon (type id 1), open or closed, of any vertex count
//   TetMesh           every tetrahedron (type id 21)
//   UnstructuredMesh  every tetrahedron, and every polygon of exactly 3 vertices
//   PointCloud        no primitive: only points
//
// Primitives are visited in the order of the detail's full primitive range, the vertices of one
// primitive in their order. Points are visited in index order (the order of pointOffset(0),
// pointOffset(1), ...), whatever order the range gives and wherever the offsets lie, so that
// element i of every VERTEX attribute, like position i of the mesh, belongs to the host point of
// index i. Host primitive attributes go to FACE or CELL, point attributes to VERTEX, vertex
// attributes to FACEVERTEX or CELLVERTEX; detail attributes are never captured.
//
// The mesh has one vertex per host point, so the point walk of capture_attribs takes every host
// point, also points that no selected primitive uses: the count it hands to the point readers is
// the host point count, which is the mesh's VERTEX count. A point attribute of tuple size 0 holds
// nothing to capture, and the point walk leaves it out.
//
// For each attribute, a numeric one goes to the reader of its storage (bool and int8 to the
// 8-bit reader; int32, int64, real32 and real64 to theirs; uint8, int16 and real16 to none, so
// they are skipped without a line), and then, whatever that did, one that offers the shared
// string interface goes to the string reader. Tuple sizes are not looked at here: the mesh side
// ignores numeric tuple sizes outside 1 to 16 and string ones other than 1 without a line.
//
// Nothing here reports a refusal: the mesh side writes its warning line and the walk goes on.
// An exception from a reader (a name or a table string that is not UTF-8, an allocation)
// leaves the walk at once; the attributes added before it stay in the mesh.
#pragma once

#include <cstdint>
#include <vector>

#include <GA/GA_Detail.h>
#include <GA/GA_PrimitiveTypeId.h>
#include <GA/GA_Types.h>

#include "tessaly/meshlib/mesh.h"

namespace tessaly {

// One bit per point offset of a detail, the offsets of deleted points included.
class UsedPointSet {
 public:
  UsedPointSet() = default;
  // `offset_count` clear bits (none for a count below 1). Throws std::bad_alloc when the bits do
  // not fit in memory.
  explicit UsedPointSet(GA_Offset offset_count);

  GA_Offset offset_count() const noexcept { return static_cast<GA_Offset>(bits_.size()); }
  // False for an offset outside the set.
  bool contains(GA_Offset point) const noexcept;
  // Sets the bit of `point`; an offset outside the set (GA_INVALID_OFFSET included) is ignored.
  void insert(GA_Offset point) noexcept;
  // The number of set bits.
  std::uint64_t count() const noexcept;

 private:
  std::vector<bool> bits_;
};

// The points that a detail's selected primitives use.
struct UsedPoints {
  // The vertices of the selected primitives; a point shared by several of them counts once per
  // vertex.
  std::uint64_t total_vertex_count = 0;
  // A bit for every point that a vertex of a selected primitive uses (a vertex without a point
  // sets none), sized to the detail's point offset count.
  UsedPointSet points;
};

// The set of every point of the detail.
UsedPointSet all_points(const GA_Detail& detail);

// The selection tests, by type id (and vertex count).
bool is_polygon_prim(GA_PrimitiveTypeId type) noexcept;
bool is_tetrahedron_prim(GA_PrimitiveTypeId type) noexcept;
bool is_triangle_or_tetrahedron_prim(GA_PrimitiveTypeId type, GA_Size vertex_count) noexcept;

// The vertex count and used points of the primitives that M selects. For M in PolyMesh,
// TetMesh, UnstructuredMesh.
template <class M>
UsedPoints mark_used_points(const GA_Detail& detail);

// The whole walk, right after a builder has made `mesh` from `detail`: the primitive
// attributes with `primitive_count` (the number of selected primitives) elements, the point
// attributes of every host point, and the vertex attributes with the total vertex count of
// mark_used_points. For M in PolyMesh, TetMesh, UnstructuredMesh.
template <class M>
void capture_attribs(const GA_Detail& detail, M& mesh, std::uint64_t primitive_count);

// The point walk: every public point attribute except those of tuple size 0, read for the
// points of `points` (in index order) with as many elements as `points` has bits set. For M in
// PointCloud, PolyMesh, TetMesh, UnstructuredMesh.
template <class M>
void capture_point_attribs(const GA_Detail& detail, M& mesh, const UsedPointSet& points);

// The primitive and vertex walks of capture_attribs, each with the element count given. A count
// other than the selection's gives the readers' count: values beyond the selected elements stay
// zero (or no string), elements beyond the count are not read, and the mesh side refuses a
// numeric attribute whose count is not its location's. For M in PolyMesh, TetMesh,
// UnstructuredMesh.
template <class M>
void capture_primitive_attribs(const GA_Detail& detail, M& mesh, std::uint64_t count);
template <class M>
void capture_vertex_attribs(const GA_Detail& detail, M& mesh, std::uint64_t count);

}  // namespace tessaly
