// The host-side operations that the mesh side calls with a host detail.
//
// The builders append a mesh to a detail: one host point per mesh vertex, tetrahedra and closed
// polygons for its cells or faces, and one host attribute per mesh attribute (attribute
// transfer). The point update overwrites the positions and numeric point attributes of a
// detail's first points from a point cloud. The detail and the mesh are borrowed for the call;
// the mesh stays with its caller, who releases it afterwards.
//
// These are the entries through which the mesh side reaches host code, so none lets an
// exception out: they are noexcept, and an exception from the host would end the process. They
// have no result and write no message.
//
// Loading appends and never clears. Before touching the detail, the tetrahedral, polygonal and
// unstructured builders check what the host's 32-bit point numbers and block builders need; a
// mesh that fails (a vertex index at or past the vertex count or above 2^31 - 1, blocks whose
// sizes do not add up to the index list, a tetrahedron block whose cells do not have four
// vertices) adds nothing at all, like a mesh without cells. No builder of the mesh library makes
// such a mesh.
#pragma once

#include <cstdint>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/span.h"

class GEO_Detail;

namespace tessaly {

// The most points one build can number: the host's primitive builders take signed 32-bit point
// numbers, 0 to 2^31 - 1, relative to the first new point.
constexpr std::uint64_t kHostPointLimit = std::uint64_t{1} << 31;

// Points, then the tetrahedra and polygons of each cell block in block order (one host block
// call per cell block; a block of zero cells builds nothing), then the CELL attributes from the
// first primitive built, CELLVERTEX from the first vertex built and VERTEX from the first point
// added. A mesh without vertex indices adds nothing, not even its points.
void add_unstructured_mesh_to_detail(GEO_Detail& detail, const UnstructuredMesh& mesh) noexcept;

// What add_unstructured_mesh_to_detail adds for a mesh without attributes whose cell blocks are
// all tetrahedra: `positions` as its points, one block per entry of `cell_counts`, and
// `point_numbers` (four per tetrahedron, block after block) as its indices, built with one host
// block call for the tetrahedra of all blocks (which builds what one call per block would); the
// same checks
// refuse the same meshes as a whole (a number at or past the point count or above 2^31 - 1, or
// counts that do not add up to the numbers). The numbers go to the host's builder as they are,
// with no list of its own: the path of a load that has them in this form already. Returns false
// when it refused the blocks (the detail is then unchanged), true otherwise, also when there is
// nothing to build.
[[nodiscard]] bool add_tetrahedron_blocks_to_detail(GEO_Detail& detail, Span<Position> positions,
                                                    Span<std::uint64_t> cell_counts,
                                                    Span<std::uint32_t> point_numbers) noexcept;

// Points and all tetrahedra in one block, then VERTEX, CELL and CELLVERTEX attributes. A mesh
// without tetrahedra adds nothing.
void add_tetmesh_to_detail(GEO_Detail& detail, const TetMesh& mesh) noexcept;

// Points and all faces as closed polygons in one block, then FACE, FACEVERTEX and VERTEX
// attributes. A mesh without faces adds nothing.
void add_polymesh_to_detail(GEO_Detail& detail, const PolyMesh& mesh) noexcept;

// Points, then VERTEX attributes; an empty cloud still creates its attributes.
void add_point_cloud_to_detail(GEO_Detail& detail, const PointCloud& mesh) noexcept;

// The builder of the variant's kind; a variant holding no mesh adds nothing.
void add_mesh_to_detail(const MeshVariant& mesh, GEO_Detail& detail) noexcept;

// Point e of the cloud goes to the detail's point of index e (in point order, wherever its
// offset lies): its position, narrowed to single precision, and then the cloud's numeric VERTEX
// attributes, written in blocks. String attributes are skipped. A cloud with more points than
// the detail updates the detail's points only; the rest of the cloud is not written.
void update_points_from_point_cloud(GEO_Detail& detail, const PointCloud& cloud) noexcept;

}  // namespace tessaly
