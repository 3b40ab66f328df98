// Adding an attribute to a mesh from host-side vectors.
//
// Host-side code that keeps attribute values in its own containers hands them to the mesh-side
// add entries (add_entries.h) through these adapters: the name (NUL-terminated, not null) and
// the vectors are borrowed for the call and cross as read-only views. Only the name is checked
// here, by the boundary's UTF-8 test; everything else (tuple size, location, element count, a
// name already taken) is decided by the entry, which reports a refusal with one warning line on
// standard output and tells the caller nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/mesh.h"

namespace tessaly {

// Adds `values` (elements times tuple size, the components of an element next to each other)
// through add_numeric_attrib_entry<M,T>. Members for M in PointCloud, PolyMesh, TetMesh,
// UnstructuredMesh and T in int8_t, int32_t, float, double, int64_t. Throws
// std::invalid_argument ("attribute name is not valid UTF-8") before anything is added when the
// name's bytes are not UTF-8.
template <class M, class T>
void add_attrib_from_vector(M& mesh, AttribLocation location, const char* name,
                            std::uint64_t tuple_size, const std::vector<T>& values);

// Adds a string attribute through add_string_attrib<M>: `strings` becomes the string list and
// `indices` (one per element and component, a position in `strings` or negative for no string)
// the index list. Members for the same M and T = std::string_view; throws as above.
template <class M, class T>
void add_attrib_from_vector(M& mesh, AttribLocation location, const char* name,
                            std::uint64_t tuple_size, const std::vector<T>& strings,
                            const std::vector<std::int64_t>& indices);

}  // namespace tessaly
