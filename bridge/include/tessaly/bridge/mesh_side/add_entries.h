// The mesh-side entries through which the host side adds one attribute to a mesh.
//
// The host-to-mesh capture reads each public attribute of a host detail into flat arrays and
// hands them over as borrowed views: a numeric attribute as its values (elements times tuple
// size scalars), a string attribute as the table of its distinct strings plus one index into
// that table per element. The numeric entries only unpack the views for the numeric add
// operations (attrib_insert.h); the string entries add a shared-text attribute themselves.
//
// Like the add operations, the entries never tell their caller what became of an attribute and
// never throw: a refused attribute costs one warning line on standard output
// (attrib_warning.h), and a refusal leaves the mesh as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/values/span.h"

namespace tessaly {

// Hands (mesh, location, the name's bytes, tuple size, the values) to add_numeric_attrib<M,T>,
// whose members are unstructured_mesh_add_attrib_f32 ... point_cloud_add_attrib_i64; every check
// and the warning line are theirs. Members for M in PointCloud, PolyMesh, TetMesh,
// UnstructuredMesh and T in float, double, int8_t, int32_t, int64_t.
template <class M, class T>
void add_numeric_attrib_entry(M& mesh, AttribLocation location, const std::string_view& name,
                              std::uint64_t tuple_size, const Span<T>& values);

// Adds the string attribute `name` at `location` of `mesh`: element i gets the text
// strings[indices[i]], or the empty text, which is also the default, when that index is
// negative. Equal texts share one SharedString through the mesh's cache of texts. Both lists
// and the name are borrowed for the call; a text is copied only when it is new to the mesh. In
// this order:
//   1. a tuple size other than 1 returns without a line; nothing is looked at;
//   2. a location the kind lacks (any byte above 4 included) gives the line with "Internal";
//   3. a kind without a cache of texts (the point cloud, at its one location VERTEX) gives the
//      line with Attrib(MissingAttributeValueCache);
//   4. a name the location's dictionary holds gives the line with Attrib(AlreadyExists(name));
//      the present attribute is not touched;
//   5. fewer indices than the location has elements gives the line with
//      Attrib(WrongSize { expected_size: the element count, given_size: the number of indices })
//      and adds nothing; more indices than elements are fine, the surplus is never read;
//   6. otherwise the attribute is stored with every element empty and then filled from the
//      lists (assign_shared_strings); an index at or past the number of strings leaves its
//      element empty, so neither list is read past its end.
// Members for M in PointCloud, PolyMesh, TetMesh, UnstructuredMesh, named below.
template <class M>
void add_string_attrib(M& mesh, AttribLocation location, const std::string_view& name,
                       std::uint64_t tuple_size, const Span<std::string_view>& strings,
                       const Span<std::int64_t>& indices);

// The function type of the members of add_string_attrib, with which they are declared.
template <class M>
using AddStringAttrib = void(M& mesh, AttribLocation location, const std::string_view& name,
                             std::uint64_t tuple_size, const Span<std::string_view>& strings,
                             const Span<std::int64_t>& indices);

AddStringAttrib<UnstructuredMesh> unstructured_mesh_add_string_attrib;
AddStringAttrib<PolyMesh> polymesh_add_string_attrib;
AddStringAttrib<TetMesh> tetmesh_add_string_attrib;
AddStringAttrib<PointCloud> point_cloud_add_string_attrib;

}  // namespace tessaly
