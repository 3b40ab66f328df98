// Read-outs of a mesh's geometry for the host side, and the operations on a MeshVariant.
//
// The host-side builders never look inside a mesh: they ask for flat copies of what they need
// (positions, connectivity, and for an unstructured mesh the cell count, vertices per cell and
// cell code of each block) and append those to host geometry. Every read-out makes a new vector
// in one pass over the mesh's own flat lists; the receiver owns it. The exceptions are
// unstructured_mesh_indices_view and unstructured_mesh_positions_view, which lend the mesh's own
// lists instead. The mesh is borrowed
// for the call and left unchanged; nothing is cached between calls.
//
// Flat forms:
//   positions   x, y, z of vertex 0, then of vertex 1, ... (three doubles per vertex)
//   faces       count-prefixed: a face's vertex count n, then its n vertex indices, repeated
//   tetrahedra  four vertex indices per tetrahedron, no counts
//   codes       one CellCode byte per block: 1 tetrahedron, 0 polygon
#pragma once

#include <cstdint>
#include <memory>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/span.h"
#include "tessaly/values/vec.h"

namespace tessaly {

Vec<double> unstructured_mesh_positions(const UnstructuredMesh& mesh);
// The same positions without a copy, one x, y, z triple per vertex: a read-only view of the
// mesh's own list, under the same terms as unstructured_mesh_indices_view. For the builder of
// the load, which reads each position once; a copy would take a block that the builder's
// point-number buffer could otherwise reuse.
Span<Position> unstructured_mesh_positions_view(const UnstructuredMesh& mesh) noexcept;
// The vertex indices of every cell, cell after cell, blocks in order.
Vec<std::uint64_t> unstructured_mesh_indices(const UnstructuredMesh& mesh);
// The same indices without a copy: a read-only view of the mesh's own index list, borrowed for
// the call that asked for it. It is valid only while the mesh lives unchanged; the receiver
// neither keeps it past its call nor frees it. For the host-side builder of the load, which
// reads the list once (a copy of tens of megabytes would cost as much as the build).
Span<std::uint64_t> unstructured_mesh_indices_view(const UnstructuredMesh& mesh) noexcept;
// The number of cells of each block; empty when the cell offsets have fewer than two entries.
Vec<std::uint64_t> unstructured_mesh_block_counts(const UnstructuredMesh& mesh);
// The vertices per cell of each block: its index count divided by its cell count (the remainder
// dropped). A block of zero cells, which a valid mesh never holds, gives 0. One entry per pair
// of neighbouring entries of the shorter offset list; empty when either has fewer than two.
Vec<std::uint64_t> unstructured_mesh_block_sizes(const UnstructuredMesh& mesh);
// One CellCode per block type: 1 for CellType 0, 0 for every other value.
Vec<std::uint8_t> unstructured_mesh_block_codes(const UnstructuredMesh& mesh);

Vec<double> polymesh_positions(const PolyMesh& mesh);
// The faces as one count-prefixed list; a face without vertices gives the lone entry 0. Fatal
// ("assertion failed: mid <= self.len()") when the face offsets ask for more indices than the
// face list holds, which no Chunked that keeps its invariants does.
Vec<std::uint64_t> polymesh_faces(const PolyMesh& mesh);

Vec<double> tetmesh_positions(const TetMesh& mesh);
// Four vertex indices per tetrahedron.
Vec<std::uint64_t> tetmesh_indices(const TetMesh& mesh);

Vec<double> point_cloud_positions(const PointCloud& mesh);

// Tests of the variant's tag; a variant holding no mesh (tag 4) answers false to all four.
bool mesh_is_tetmesh(const MeshVariant& mesh) noexcept;
bool mesh_is_polymesh(const MeshVariant& mesh) noexcept;
bool mesh_is_point_cloud(const MeshVariant& mesh) noexcept;
bool mesh_is_unstructured_mesh(const MeshVariant& mesh) noexcept;

// The tag as one byte: 0 TetMesh, 1 PolyMesh, 2 PointCloud, 3 UnstructuredMesh, 4 no mesh.
std::uint8_t mesh_kind(const MeshVariant& mesh) noexcept;

// Unwrapping: takes the boxed variant, moves its payload unchanged (positions, connectivity,
// dictionaries with every attribute, text cache) into a new box of the kind, frees the variant
// and returns the new box, which the caller owns. A variant of another kind is a programming
// error of the caller (test the kind first): fatal "Mesh mismatch", with the variant untouched.
std::unique_ptr<TetMesh> mesh_into_tetmesh(std::unique_ptr<MeshVariant> mesh);
std::unique_ptr<PolyMesh> mesh_into_polymesh(std::unique_ptr<MeshVariant> mesh);
std::unique_ptr<PointCloud> mesh_into_point_cloud(std::unique_ptr<MeshVariant> mesh);
std::unique_ptr<UnstructuredMesh> mesh_into_unstructured_mesh(std::unique_ptr<MeshVariant> mesh);

}  // namespace tessaly
