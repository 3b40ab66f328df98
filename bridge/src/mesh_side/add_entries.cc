/*
 * Adds named attributes to the four mesh kinds. Numeric data are only unpacked into pointers and
 * lengths and passed to add_numeric_attrib. String data go through MeshKind, which supplies the
 * dictionary, element count and value cache of the mesh; add_string_attrib_at then checks them,
 * stores an attribute of empty strings and fills it from the index list. An error on the string
 * path ends as a printed warning, so the caller gets no result to test.
 */
#include "tessaly/bridge/mesh_side/add_entries.h"

#include <optional>
#include <utility>

#include "tessaly/meshlib/attrib_insert.h"
#include "tessaly/meshlib/attrib_warning.h"
#include "tessaly/meshlib/bridge_error.h"
#include "tessaly/meshlib/mesh_kind.h"
#include "tessaly/meshlib/value_cache.h"
#include "tessaly/values/byte_string.h"

namespace tessaly {
namespace {

// A string attribute at a location whose dictionary is `dict` and whose element count is
// `element_count` (both absent when the kind lacks the location), on a mesh whose cache of texts
// is `cache`. Returns the error of the warning line, or nothing once the attribute is stored.
std::optional<BridgeError> add_string_attrib_at(AttribDict* dict,
                                                std::optional<std::uint64_t> element_count,
                                                AttribValueCache* cache, std::string_view name,
                                                Span<std::string_view> strings,
                                                Span<std::int64_t> indices) {
  // This test has to come before element_count is dereferenced below: both are absent together
  // when the mesh kind lacks the location.
  if (dict == nullptr) {
    return BridgeError::internal();
  }
  if (cache == nullptr) {
    return BridgeError::attrib(AttribError::missing_attribute_value_cache());
  }
  // The name is tested first, as for every string attribute; then the index list, which must
  // cover every element (a surplus is never read). Room is made only once both have passed.
  const std::uint64_t elements = *element_count;
  // The hash is computed once and serves both the duplicate test and the store further down, so
  // the name must not change in between.
  const AttribNameHash hash = attrib_dict_hash_name(*dict, name);
  if (attrib_dict_find_hashed(*dict, name, hash) != nullptr) {
    return BridgeError::attrib(AttribError::already_exists(name));
  }
  // With 4 elements, 3 indices give a wrong_size error that carries 4 and 3, while 5 indices pass
  // and the fifth is ignored.
  if (indices.size() < elements) {
    return BridgeError::attrib(AttribError::wrong_size(elements, indices.size()));
  }
  attrib_dict_make_room(*dict);
  // The attribute enters the dictionary first, with one empty string per element, and is then
  // filled in place through this reference.
  Attribute& stored =
      store_checked_attrib(*dict, hash, name, new_shared_string_attribute(elements, ByteString()));
  Result<Attribute*, AttribError> assigned =
      assign_shared_strings(stored, indices, strings, *cache);
  // The attribute is already in the dictionary at this point and is not taken out here, so a later
  // add under the same name ends in already_exists.
  if (assigned.is_err()) {
    return BridgeError::attrib(std::move(assigned).take_error());
  }
  return std::nullopt;
}

}  // namespace

template <class M, class T>
void add_numeric_attrib_entry(M& mesh, AttribLocation location, const std::string_view& name,
                              std::uint64_t tuple_size, const Span<T>& values) {
  add_numeric_attrib<M, T>(mesh, location, name.data(), name.size(), tuple_size, values.data(),
                           values.size());
}

template <class M>
void add_string_attrib(M& mesh, AttribLocation location, const std::string_view& name,
                       std::uint64_t tuple_size, const Span<std::string_view>& strings,
                       const Span<std::int64_t>& indices) {
  // Strings come one per element. For any other tuple size the call returns here, without an
  // attribute and without a warning.
  if (tuple_size != 1) {
    return;
  }
  // The dictionary and the count are asked for with the same location, which keeps them present or
  // absent together as add_string_attrib_at expects.
  std::optional<BridgeError> error = add_string_attrib_at(
      MeshKind<M>::attribs(mesh, location), MeshKind<M>::element_count(mesh, location),
      MeshKind<M>::value_cache(mesh), name, strings, indices);
  if (error.has_value()) {
    print_string_attrib_warning(name, location, *error);
  }
}

#define TESSALY_NUMERIC_ENTRY(Mesh, T)                                                            \
  template void add_numeric_attrib_entry<Mesh, T>(Mesh&, AttribLocation, const std::string_view&, \
                                                  std::uint64_t, const Span<T>&);

// Besides the template instantiations, this defines one plain function per mesh kind, named by
// pasting the prefix: polymesh gives polymesh_add_string_attrib. The plain function only forwards
// to the template.
#define TESSALY_ENTRIES(prefix, Mesh)                                                              \
  TESSALY_NUMERIC_ENTRY(Mesh, float)                                                               \
  TESSALY_NUMERIC_ENTRY(Mesh, double)                                                              \
  TESSALY_NUMERIC_ENTRY(Mesh, std::int8_t)                                                         \
  TESSALY_NUMERIC_ENTRY(Mesh, std::int32_t)                                                        \
  TESSALY_NUMERIC_ENTRY(Mesh, std::int64_t)                                                        \
  template void add_string_attrib<Mesh>(Mesh&, AttribLocation, const std::string_view&,            \
                                        std::uint64_t, const Span<std::string_view>&,              \
                                        const Span<std::int64_t>&);                                \
  void prefix##_add_string_attrib(                                                                 \
      Mesh& mesh, AttribLocation location, const std::string_view& name, std::uint64_t tuple_size, \
      const Span<std::string_view>& strings, const Span<std::int64_t>& indices) {                  \
    add_string_attrib<Mesh>(mesh, location, name, tuple_size, strings, indices);                   \
  }

TESSALY_ENTRIES(unstructured_mesh, UnstructuredMesh)
TESSALY_ENTRIES(polymesh, PolyMesh)
TESSALY_ENTRIES(tetmesh, TetMesh)
TESSALY_ENTRIES(point_cloud, PointCloud)

#undef TESSALY_ENTRIES
#undef TESSALY_NUMERIC_ENTRY

}  // namespace tessaly
