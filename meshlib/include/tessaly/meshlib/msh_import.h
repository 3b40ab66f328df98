// The conversion of a parsed MSH 4.1 file's 4-node tetrahedra into an UnstructuredMesh, or into
// the flat arrays that the host's builders take.
//
// Why it looks like this. Every node reference is one lookup in an index of the node section
// (MshNodeIndex, msh_node_index.h); the points are the nodes that the tetrahedra name, numbered in
// the order in which they are first named. A conversion that consumes the parsed file writes the
// point numbers over the element section's array of node tags, which then becomes the list of
// numbers, and moves the node coordinates into the points' order in place, so that a load holds
// neither a second list of the size of the connectivity nor one of the coordinates.
//
// Nothing here throws; a failed allocation is fatal ("memory allocation of N bytes failed").
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/result.h"
#include "tessaly/values/vec.h"

namespace tessaly {

// The one failure of the conversion, whatever the cause: what is wrong and where, for people
// (nothing should branch on it), in the form the reader's refusals have.
struct MshImportError {
  ByteString message;

  std::string_view text() const noexcept { return byte_string_view(message); }
};

// The tetrahedra of `parsed` (read only) as a new UnstructuredMesh: one cell block per element
// block of type 4 that holds elements, in file order, with the cells' four point numbers in the
// order of the element's node tags; one point per node that these tetrahedra name, numbered in
// the order in which they are first named, at the node's coordinates. Its attribute
// dictionaries and text cache are new and empty. A file without tetrahedra gives a mesh without
// points and cells.
//
// Fails when the file has no node section or no element section, or when a tetrahedron names a
// tag that no node block lists; the message then names the tag, the tetrahedron and its element
// block (both counted from 1 in file order) with the block's entity.
Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_msh(const ParsedMsh& parsed);

// The same mesh, for a caller that has no further use for the parsed file: the file is consumed,
// and what is left of it is released before this returns, whatever the outcome.
Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed);

// The tetrahedra of a file in the form the host's builders take: the points' positions in order
// of first reference, each cell block's tetrahedron count, and four point numbers per
// tetrahedron, block after block, of type PointNumber (std::uint32_t: the low 32 bits of each,
// exact while there are at most 2^32 points).
template <class PointNumber>
struct MshTetrahedra {
  Vec<Position> positions;
  Vec<std::uint64_t> cell_counts;  // per cell block (element block of type 4 with elements)
  Vec<PointNumber> point_numbers;
};

// The tetrahedra of a consumed parsed file as the host's builders take them (the load's own
// path: no list of 64-bit indices, no narrowed copy of one): the same points in the same order
// and the same cells as unstructured_mesh_from_owned_msh gives, and the same failures, but for a
// missing section: a file without an element section has no tetrahedra (it gives no positions,
// no cell blocks and no numbers, as a file whose element blocks hold none), and one without a
// node section lists no node (its first tetrahedron's first node tag is refused as unlisted).
Result<MshTetrahedra<std::uint32_t>, MshImportError> msh_tetrahedra_from_owned_msh(
    ParsedMsh parsed);

}  // namespace tessaly
