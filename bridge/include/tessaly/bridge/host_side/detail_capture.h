// Host-to-mesh builders: a new mesh of one kind from a host detail, with its public attributes.
//
// Every host point becomes a mesh vertex: position i, read as three single-precision values
// and widened (also when the host keeps P in double precision: 0.1 arrives as
// 0.10000000149011612), belongs to the point of index i, and so do the points' attribute values
// (capture_walk.h). Points that no selected primitive uses are vertices of the mesh too. The
// selected primitives (capture_walk.h) become the faces, tetrahedra or cells, in primitive range
// order, each vertex written as the index of its point. The mesh is built through the mesh-side
// builders (builders.h) and then gets the detail's attributes through the capture walk. The
// detail is only read.
//
// The builders throw; the mesh side calls them through the *_entry forms below, which let no
// exception out. A builder refuses, before any mesh exists, with std::runtime_error:
//   "No polygons found", "No tetrahedra found", "No primitivies found"   nothing selected
//   "Vertex without a point"          a selected primitive has a vertex that uses no point
//   "Tetrahedron with fewer than 4 vertices"   a selected tetrahedron the host kit would make
//                                     only from damaged data, whose vertex 3 does not exist
// (the mesh then never holds an index outside its positions). The capture walk's exceptions
// (std::invalid_argument for a name or table string that is not UTF-8, std::bad_alloc,
// std::length_error) pass through after the mesh is released.
#pragma once

#include <memory>

#include <GA/GA_Detail.h>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/result.h"

namespace tessaly {

// A cloud of every host point; never fails for want of points. When P is not numeric with at
// least three components, every position stays zero and the point walk reads no point (so
// every numeric point attribute of a detail with points is refused as WrongSize).
std::unique_ptr<PointCloud> point_cloud_from_detail(const GA_Detail& detail);

// Faces of every polygon (open or closed; a polygon without vertices gives an empty face).
std::unique_ptr<PolyMesh> polymesh_from_detail(const GA_Detail& detail);

// Tetrahedra of vertices 0 to 3 of every tetrahedron.
std::unique_ptr<TetMesh> tetmesh_from_detail(const GA_Detail& detail);

// Cells of every tetrahedron (code 1, vertices 0 to 3) and every polygon of exactly 3 vertices
// (code 0), in primitive order.
std::unique_ptr<UnstructuredMesh> unstructured_mesh_from_detail(const GA_Detail& detail);

// The result of a build across the boundary: the new mesh, owned by the caller, or a copy of the
// message of the exception that ended the build, with no mesh.
template <class M>
using CaptureResult = Result<std::unique_ptr<M>, ByteString>;

// The builders as the mesh side calls them. Every exception derived from std::exception becomes
// the error; any other exception ends the process (they are noexcept).
CaptureResult<PointCloud> point_cloud_from_detail_entry(const GA_Detail& detail) noexcept;
CaptureResult<PolyMesh> polymesh_from_detail_entry(const GA_Detail& detail) noexcept;
CaptureResult<TetMesh> tetmesh_from_detail_entry(const GA_Detail& detail) noexcept;
CaptureResult<UnstructuredMesh> unstructured_mesh_from_detail_entry(
    const GA_Detail& detail) noexcept;

}  // namespace tessaly
