// Adding a numeric attribute to a mesh of any kind.
//
// The host-to-mesh capture hands each numeric attribute over as a flat array of scalars (the K
// components of an element next to each other) with its tuple size K and a location byte. The
// add operations turn that into a new Direct attribute of K-tuples in the location's dictionary,
// or into one warning line on standard output when the mesh refuses it (attrib_warning.h); they
// never tell their caller which happened and never change the mesh on a refusal.
//
// Everything is one generic operation over mesh kind M (mesh_kind.h), component type T, tuple
// size K and location: add_numeric_attrib<M,T> checks K, copies the values once into a vector
// of K-tuples and calls, through a table built at compile time, the one insert_attrib<M,T,K,LOC>
// for its K and location. The insert checks the element count and then the name, and on success
// the attribute takes the vector's block over without copying it again. The per-kind names
// (unstructured_mesh_add_attrib_f32, polymesh_insert_attrib<T,K,LOC>, ...) are the members of
// these two templates.
//
// Requests that have no insert are dropped without a line: a tuple size outside 1 to 16, a
// location the kind lacks (any byte from 5 to 255 included) and a number of values that is not
// a multiple of K. The last is a broken precondition of the callers, which always pass elements
// times K values; dropping it reads no value past the given ones and leaves the mesh as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/attrib_error.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/attribute.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/meshlib/mesh_kind.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/result.h"
#include "tessaly/values/vec.h"

namespace tessaly {

// The two halves of an insert into one dictionary, which the string attributes share.
//
// check_attrib_insert: the checks of storing `given` elements under `name` in `dict`, whose
// location has `element_count` elements, in order: WrongSize {element_count, given} when the
// counts differ (nothing hashed, nothing allocated), AlreadyExists (a copy of the name) when the
// name is taken. Otherwise it makes room for one more entry and returns the name's hash for
// store_checked_attrib. A refusal leaves the dictionary as it was, its capacity included.
Result<AttribNameHash, AttribError> check_attrib_insert(AttribDict& dict,
                                                        std::uint64_t element_count,
                                                        std::uint64_t given, std::string_view name);

// Stores `attribute` under a copy of `name` with the hash check_attrib_insert gave, and returns
// it as stored.
Attribute& store_checked_attrib(AttribDict& dict, AttribNameHash hash, std::string_view name,
                                Attribute attribute);

namespace insert_detail {

// The insert into one dictionary, for every kind and location alike.
template <class T, std::size_t K>
Result<Attribute*, AttribError> insert_direct_attrib(AttribDict& dict, std::uint64_t element_count,
                                                     std::string_view name,
                                                     Vec<Tuple<T, K>> values) {
  Result<AttribNameHash, AttribError> checked =
      check_attrib_insert(dict, element_count, values.size(), name);
  if (checked.is_err()) {
    return std::move(checked).take_error();
  }
  return &store_checked_attrib(dict, checked.value(), name,
                               new_direct_attribute<T, K>(std::move(values)));
}

}  // namespace insert_detail

// Stores `values` (taken over in every outcome: kept as the new attribute's elements, released
// on a refusal) as a Direct attribute of K-tuples of T under a copy of `name` (borrowed; any
// bytes, the empty name included) at location LOC of `mesh`, which must be one of the kind's
// locations. Returns the stored attribute, valid until that dictionary next changes, or:
//   - WrongSize {expected_size: LOC's element count, given_size: values.size()} when they
//     differ; it wins over a taken name;
//   - AlreadyExists (a copy of the name) when LOC's dictionary holds the name, whatever type the
//     present attribute has; that attribute is not touched.
// A refusal leaves the mesh as it was. Writes nothing. Fatal only when memory runs out.
template <class M, class T, std::size_t K, AttribLocation LOC>
Result<Attribute*, AttribError> insert_attrib(M& mesh, std::string_view name,
                                              Vec<Tuple<T, K>> values) {
  static_assert(mesh_has_location<M>(LOC), "the mesh kind has no such location");
  const std::uint64_t element_count = *MeshKind<M>::element_count(mesh, LOC);
  return insert_detail::insert_direct_attrib<T, K>(*MeshKind<M>::attribs(mesh, LOC), element_count,
                                                   name, std::move(values));
}

// The members of insert_attrib per mesh kind: LOC one of VERTEX, CELL, CELLVERTEX for the
// unstructured and the tetrahedral mesh, VERTEX, FACE, FACEVERTEX for the polygon mesh, VERTEX
// for the point cloud.
template <class T, std::size_t K, AttribLocation LOC>
Result<Attribute*, AttribError> unstructured_mesh_insert_attrib(UnstructuredMesh& mesh,
                                                                std::string_view name,
                                                                Vec<Tuple<T, K>> values) {
  return insert_attrib<UnstructuredMesh, T, K, LOC>(mesh, name, std::move(values));
}
template <class T, std::size_t K, AttribLocation LOC>
Result<Attribute*, AttribError> polymesh_insert_attrib(PolyMesh& mesh, std::string_view name,
                                                       Vec<Tuple<T, K>> values) {
  return insert_attrib<PolyMesh, T, K, LOC>(mesh, name, std::move(values));
}
template <class T, std::size_t K, AttribLocation LOC>
Result<Attribute*, AttribError> tetmesh_insert_attrib(TetMesh& mesh, std::string_view name,
                                                      Vec<Tuple<T, K>> values) {
  return insert_attrib<TetMesh, T, K, LOC>(mesh, name, std::move(values));
}
template <class T, std::size_t K>
Result<Attribute*, AttribError> point_cloud_insert_attrib(PointCloud& mesh, std::string_view name,
                                                          Vec<Tuple<T, K>> values) {
  return insert_attrib<PointCloud, T, K, VERTEX>(mesh, name, std::move(values));
}

// Adds the attribute `name` (`name_length` bytes from `name`, borrowed; written unchanged into
// a warning line) of tuple size `tuple_size` from `count` values of T (borrowed) at `location`
// of `mesh`, in this order:
//   1. a tuple size outside 1 to 16 returns; nothing is read;
//   2. a count that is not a multiple of the tuple size returns; nothing is read;
//   3. the values are copied into a vector of count / tuple size K-tuples, with no conversion
//      (NaN payloads and negative zeros kept) and no storage when there is no whole tuple;
//   4. a location the kind lacks releases the copy and returns;
//   5. the insert for the tuple size and location (insert_attrib); a refusal writes its warning
//      line, in which `given_size` counts tuples.
// Returns nothing in every case. Fatal only when memory runs out or the warning line cannot be
// written (attrib_warning.h).
//
// Members for M in PointCloud, PolyMesh, TetMesh, UnstructuredMesh and T in float, double,
// int8_t, int32_t, int64_t; they are compiled once, in the library, and named below.
template <class M, class T>
void add_numeric_attrib(M& mesh, AttribLocation location, const char* name,
                        std::uint64_t name_length, std::uint64_t tuple_size, const T* values,
                        std::uint64_t count);

// The function type of the members of add_numeric_attrib, with which they are declared.
template <class M, class T>
using AddNumericAttrib = void(M& mesh, AttribLocation location, const char* name,
                              std::uint64_t name_length, std::uint64_t tuple_size, const T* values,
                              std::uint64_t count);

AddNumericAttrib<UnstructuredMesh, float> unstructured_mesh_add_attrib_f32;
AddNumericAttrib<UnstructuredMesh, double> unstructured_mesh_add_attrib_f64;
AddNumericAttrib<UnstructuredMesh, std::int8_t> unstructured_mesh_add_attrib_i8;
AddNumericAttrib<UnstructuredMesh, std::int32_t> unstructured_mesh_add_attrib_i32;
AddNumericAttrib<UnstructuredMesh, std::int64_t> unstructured_mesh_add_attrib_i64;

AddNumericAttrib<PolyMesh, float> polymesh_add_attrib_f32;
AddNumericAttrib<PolyMesh, double> polymesh_add_attrib_f64;
AddNumericAttrib<PolyMesh, std::int8_t> polymesh_add_attrib_i8;
AddNumericAttrib<PolyMesh, std::int32_t> polymesh_add_attrib_i32;
AddNumericAttrib<PolyMesh, std::int64_t> polymesh_add_attrib_i64;

AddNumericAttrib<TetMesh, float> tetmesh_add_attrib_f32;
AddNumericAttrib<TetMesh, double> tetmesh_add_attrib_f64;
AddNumericAttrib<TetMesh, std::int8_t> tetmesh_add_attrib_i8;
AddNumericAttrib<TetMesh, std::int32_t> tetmesh_add_attrib_i32;
AddNumericAttrib<TetMesh, std::int64_t> tetmesh_add_attrib_i64;

AddNumericAttrib<PointCloud, float> point_cloud_add_attrib_f32;
AddNumericAttrib<PointCloud, double> point_cloud_add_attrib_f64;
AddNumericAttrib<PointCloud, std::int8_t> point_cloud_add_attrib_i8;
AddNumericAttrib<PointCloud, std::int32_t> point_cloud_add_attrib_i32;
AddNumericAttrib<PointCloud, std::int64_t> point_cloud_add_attrib_i64;

}  // namespace tessaly
