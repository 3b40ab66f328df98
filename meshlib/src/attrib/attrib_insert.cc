/*
 * Adds numeric attributes to the four mesh kinds from a flat list of values. add_numeric_attrib
 * turns the run-time tuple size and location into an entry of a compile-time table of functions,
 * and that entry copies the values into typed tuples and hands them to insert_attrib. A refusal
 * there ends as a printed warning, not as a result for the caller. The first two functions split a
 * dictionary insertion into a check that can refuse and a store that follows it.
 */
#include "tessaly/meshlib/attrib_insert.h"

#include <array>
#include <utility>

#include "tessaly/meshlib/attrib_warning.h"
#include "tessaly/values/byte_string.h"

namespace tessaly {

// The size is tested before the name, so an add that fails both tests reports WrongSize. The hash
// is returned so that the store need not compute it again.
Result<AttribNameHash, AttribError> check_attrib_insert(AttribDict& dict,
                                                        std::uint64_t element_count,
                                                        std::uint64_t given,
                                                        std::string_view name) {
  if (given != element_count) {
    return AttribError::wrong_size(element_count, given);
  }
  const AttribNameHash hash = attrib_dict_hash_name(dict, name);
  if (attrib_dict_find_hashed(dict, name, hash) != nullptr) {
    return AttribError::already_exists(name);
  }
  // Room is made only once both tests have passed, so a refused add does not grow the table.
  attrib_dict_make_room(dict);
  return hash;
}

// `hash` must come from a successful check_attrib_insert for the same dictionary and name. If the
// name has been added since that check, the insertion is fatal.
Attribute& store_checked_attrib(AttribDict& dict, AttribNameHash hash, std::string_view name,
                                Attribute attribute) {
  return attrib_dict_insert_new_hashed(dict, hash, byte_string_copy(name), std::move(attribute));
}

namespace {

// One add, resolved to its tuple size and location: copies `tuples` K-tuples from `values`,
// inserts them and writes the warning line of a refusal.
template <class M, class T>
using Inserter = void (*)(M& mesh, std::string_view name, const T* values, std::uint64_t tuples);

template <class M, class T, std::size_t K, std::size_t L>
void copy_and_insert(M& mesh, std::string_view name, const T* values, std::uint64_t tuples) {
  // A constant expression, because insert_attrib takes the location as a template argument.
  constexpr AttribLocation location = MeshKind<M>::kLocations[L];
  // Tuple<T, K> is K components of T with T's alignment: the copy is the values' bytes as they
  // are.
  Vec<Tuple<T, K>> copy =
      Vec<Tuple<T, K>>::copy_of(reinterpret_cast<const Tuple<T, K>*>(values), tuples);
  Result<Attribute*, AttribError> inserted =
      insert_attrib<M, T, K, location>(mesh, name, std::move(copy));
  if (inserted.is_err()) {
    print_attrib_warning(name, location, inserted.error());
  }
}

template <class M, class T, std::size_t K, std::size_t... L>
constexpr std::array<Inserter<M, T>, sizeof...(L)> inserters_of_size(std::index_sequence<L...>) {
  return {&copy_and_insert<M, T, K, L>...};
}

// The sequence counts from 0 but tuple sizes from 1, hence the + 1: index 2 makes the row for
// tuples of 3.
template <class M, class T, std::size_t... KMinusOne>
constexpr auto inserters(std::index_sequence<KMinusOne...>) {
  constexpr std::size_t kLocationCount = MeshKind<M>::kLocations.size();
  return std::array<std::array<Inserter<M, T>, kLocationCount>, sizeof...(KMinusOne)>{
      inserters_of_size<M, T, KMinusOne + 1>(std::make_index_sequence<kLocationCount>())...};
}

// kInserters<M, T>[K - 1][i]: the add for tuple size K at the i-th location of the kind.
template <class M, class T>
constexpr auto kInserters = inserters<M, T>(std::make_index_sequence<kMaxTupleSize>());

}  // namespace

template <class M, class T>
void add_numeric_attrib(M& mesh, AttribLocation location, const char* name,
                        std::uint64_t name_length, std::uint64_t tuple_size, const T* values,
                        std::uint64_t count) {
  // Zero is tested first, which keeps it out of the remainder's divisor. A bad shape returns
  // without a warning: 10 values in tuples of 3 leave 1 over, so nothing is added.
  if (tuple_size == 0 || tuple_size > kMaxTupleSize || count % tuple_size != 0) {
    return;
  }
  const std::size_t location_index = mesh_location_index<M>(location);
  // An index equal to the number of locations means that this mesh kind does not have the
  // location; no warning is printed for it.
  if (location_index == MeshKind<M>::kLocations.size()) {
    // The values are copied before the location is looked at, whatever the location; this copy
    // has nowhere to go.
    Vec<T> unused = Vec<T>::copy_of(values, count);
    return;
  }
  // 12 values in tuples of 3 pick row 2 and are passed on as 4 tuples.
  kInserters<M, T>[tuple_size - 1][location_index](mesh, std::string_view(name, name_length),
                                                   values, count / tuple_size);
}

// The explicit instantiation lets other source files link to the template, whose body is here. The
// function's name is pasted together: polymesh and f32 give polymesh_add_attrib_f32.
#define TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, suffix, T)                                    \
  template void add_numeric_attrib<Mesh, T>(Mesh&, AttribLocation, const char*, std::uint64_t, \
                                            std::uint64_t, const T*, std::uint64_t);           \
  void prefix##_add_attrib_##suffix(Mesh& mesh, AttribLocation location, const char* name,     \
                                    std::uint64_t name_length, std::uint64_t tuple_size,       \
                                    const T* values, std::uint64_t count) {                    \
    add_numeric_attrib<Mesh, T>(mesh, location, name, name_length, tuple_size, values, count); \
  }

#define TESSALY_ADD_NUMERIC_ATTRIBS(prefix, Mesh)             \
  TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, f32, float)        \
  TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, f64, double)       \
  TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, i8, std::int8_t)   \
  TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, i32, std::int32_t) \
  TESSALY_ADD_NUMERIC_ATTRIB(prefix, Mesh, i64, std::int64_t)

TESSALY_ADD_NUMERIC_ATTRIBS(unstructured_mesh, UnstructuredMesh)
TESSALY_ADD_NUMERIC_ATTRIBS(polymesh, PolyMesh)
TESSALY_ADD_NUMERIC_ATTRIBS(tetmesh, TetMesh)
TESSALY_ADD_NUMERIC_ATTRIBS(point_cloud, PointCloud)

#undef TESSALY_ADD_NUMERIC_ATTRIBS
#undef TESSALY_ADD_NUMERIC_ATTRIB

}  // namespace tessaly
