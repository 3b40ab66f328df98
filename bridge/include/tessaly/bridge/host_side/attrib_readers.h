// Reading one host attribute into one attribute of a mesh under construction.
//
// The capture walk (capture_walk.h) picks a reader for each public attribute by its owner O
// (GA_ATTRIB_POINT, GA_ATTRIB_PRIMITIVE, GA_ATTRIB_VERTEX), the mesh kind M and, for numbers,
// the value type T, and passes the element count that the kind's selection gives. The reader
// reads the selected elements' values and calls the mesh-side add entry once (add_entries.h),
// at the location of its owner: points at VERTEX; primitives at FACE (PolyMesh) or CELL;
// vertices at FACEVERTEX (PolyMesh) or CELLVERTEX. Whether the mesh takes the attribute shows
// only in the mesh side's warning line; the readers return nothing.
//
// Elements, in order (the selection rules are those of capture_walk.h):
//   points      the points whose bit is set in `points`, in index order
//   primitives  the selected primitives, in primitive range order
//   vertices    the vertices of the selected primitives, primitive after primitive, each
//               primitive's from its first to its last
// Element e fills values e * K to e * K + K - 1 (K the tuple size as given, which is passed on
// unchanged: the mesh side drops sizes it does not take). Elements past `count` are not read,
// and values past the selected elements stay 0 (numbers) or -1, no string (strings).
//
// Numbers: component j is read through the tuple interface as int32 (T int8_t, which keeps the
// low 8 bits, and int32_t), int64, fpreal32 or fpreal64, and stored as T. Strings: the string
// list is every entry of the attribute's table in the table iterator's order (also entries that
// no element uses), each a view of the host's own text, and the index list holds for each
// element and component the position of its text in that list, or -1 for no string; a tuple
// size read as a signed 32-bit number of 0 or less reads no component.
//
// Errors: the boundary's UTF-8 check throws std::invalid_argument ("attribute name is not
// valid UTF-8", "attribute string is not valid UTF-8"), for table strings before any element
// is read, for the name after all values are read; then nothing reaches the mesh. count * K
// values beyond what a std::vector holds throw std::length_error, an exhausted heap
// std::bad_alloc, before anything is read. Every buffer is released on the way out.
#pragma once

#include <cstdint>

#include <GA/GA_AIFSharedStringTuple.h>
#include <GA/GA_AIFTuple.h>
#include <GA/GA_Attribute.h>
#include <GA/GA_Detail.h>
#include <GA/GA_Types.h>

#include "tessaly/bridge/host_side/capture_walk.h"
#include "tessaly/meshlib/mesh.h"

namespace tessaly {

// The numeric readers of points: members for T in int8_t, int32_t, int64_t, float, double, M in
// PointCloud, PolyMesh, TetMesh, UnstructuredMesh and O = GA_ATTRIB_POINT.
template <class T, class M, GA_AttributeOwner O>
void capture_numeric_attrib(const GA_Detail& detail, const GA_AIFTuple& tuple,
                            const GA_Attribute& attrib, std::uint64_t tuple_size,
                            std::uint64_t count, const UsedPointSet& points, M& mesh);

// The numeric readers of primitives and vertices: members for the same T, M in PolyMesh,
// TetMesh, UnstructuredMesh and O in GA_ATTRIB_PRIMITIVE, GA_ATTRIB_VERTEX.
template <class T, class M, GA_AttributeOwner O>
void capture_numeric_attrib(const GA_Detail& detail, const GA_AIFTuple& tuple,
                            const GA_Attribute& attrib, std::uint64_t tuple_size,
                            std::uint64_t count, M& mesh);

// The string readers of points: members for M in PointCloud, PolyMesh, TetMesh,
// UnstructuredMesh and O = GA_ATTRIB_POINT.
template <class M, GA_AttributeOwner O>
void capture_string_attrib(const GA_Detail& detail, const GA_AIFSharedStringTuple& strings,
                           const GA_Attribute& attrib, std::uint64_t tuple_size,
                           std::uint64_t count, const UsedPointSet& points, M& mesh);

// The string readers of primitives and vertices: members for M in PolyMesh, TetMesh,
// UnstructuredMesh and O in GA_ATTRIB_PRIMITIVE, GA_ATTRIB_VERTEX.
template <class M, GA_AttributeOwner O>
void capture_string_attrib(const GA_Detail& detail, const GA_AIFSharedStringTuple& strings,
                           const GA_Attribute& attrib, std::uint64_t tuple_size,
                           std::uint64_t count, M& mesh);

}  // namespace tessaly
