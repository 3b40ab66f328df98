// Mesh builders from the flat arrays the host side gathers from a host detail.
//
// The host-to-mesh capture reads positions and connectivity out of host geometry as flat
// arrays, has one of these build the mesh, and then adds the detail's attributes to it. Each
// builder copies what it is given into a new mesh whose attribute dictionaries (and, except for
// the point cloud, text cache) are new and empty, and returns it in a box the caller owns.
//
// The arrays are borrowed for the call:
//   coordinates        x, y, z of vertex 0, then of vertex 1, ...
//   count-prefixed     a count n, then n vertex indices, repeated
//   tetrahedra         four vertex indices per tetrahedron
//   cell codes         one CellCode byte per cell: 1 tetrahedron, 0 triangle
// Vertex indices are stored as given; nothing compares them with the vertex count.
//
// Input that breaks these forms is a programming error of the caller and ends the process; no
// builder reads outside its arrays. The tests, in order: the coordinate count ("Given coordinate
// array size is not a multiple of 3."), first in every builder; the tetrahedron list length;
// every count of a count-prefixed list against what is left of the list; a code for the first
// cell of every block; and, for the unstructured mesh, that a block typed as tetrahedra has four
// vertices per cell.
#pragma once

#include <cstdint>
#include <memory>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/span.h"

namespace tessaly {

// A point cloud of coordinates.size() / 3 vertices.
std::unique_ptr<PointCloud> build_point_cloud(Span<double> coordinates);

// A polygon mesh with one face per count of `faces` (a count of 0 gives a face without
// vertices); the face offsets start at 0 and run over the face vertex indices.
std::unique_ptr<PolyMesh> build_polymesh(Span<double> coordinates, Span<std::uint64_t> faces);

// A tetrahedral mesh with one tetrahedron per four entries of `tets`.
std::unique_ptr<TetMesh> build_tetmesh(Span<double> coordinates, Span<std::uint64_t> tets);

// An unstructured mesh of the cells of `cells` (count-prefixed), in blocks: every maximal run of
// consecutive cells with the same vertex count is one block, typed from the code of its first
// cell (0 Triangle, any other Tetrahedron); codes past that are not read. A block typed
// Tetrahedron whose cells do not have four vertices is refused (fatal), so that no host builder
// ever meets one.
std::unique_ptr<UnstructuredMesh> build_unstructured_mesh(Span<double> coordinates,
                                                          Span<std::uint64_t> cells,
                                                          Span<std::uint8_t> codes);

}  // namespace tessaly
