/*
 * Lets callers add attributes to a mesh from std::vector data and a C-string name. Each overload
 * wraps its vectors in spans that borrow their storage, passes the name through boundary_name, and
 * hands everything to the matching entry on the mesh side. Nothing is copied here, so the vectors
 * must stay alive and unchanged for the length of the call. The macros at the end instantiate both
 * overloads for the four mesh kinds.
 */
#include "tessaly/bridge/host_side/vector_adds.h"

#include <cstring>
#include <type_traits>

#include "boundary_text.h"
#include "tessaly/bridge/mesh_side/add_entries.h"
#include "tessaly/values/span.h"

namespace tessaly {
namespace {

// The name must be non-null and end in a NUL, because strlen measures it. Anything after the first
// NUL is therefore not part of the name.
std::string_view boundary_name(const char* name) {
  return boundary_text(name, std::strlen(name), "attribute name");
}

}  // namespace

template <class M, class T>
void add_attrib_from_vector(M& mesh, AttribLocation location, const char* name,
                            std::uint64_t tuple_size, const std::vector<T>& values) {
  static_assert(std::is_arithmetic_v<T>, "numeric values");
  const Span<T> view(values.data(), values.size());
  add_numeric_attrib_entry<M, T>(mesh, location, boundary_name(name), tuple_size, view);
}

// The strings are a pool and the indices pick from it, so the two vectors may differ in length.
template <class M, class T>
void add_attrib_from_vector(M& mesh, AttribLocation location, const char* name,
                            std::uint64_t tuple_size, const std::vector<T>& strings,
                            const std::vector<std::int64_t>& indices) {
  // T stays a template parameter only to match the instantiation below; any other type stops the
  // build here.
  static_assert(std::is_same_v<T, std::string_view>, "strings as views");
  const Span<std::int64_t> index_list(indices.data(), indices.size());
  const Span<std::string_view> string_list(strings.data(), strings.size());
  add_string_attrib<M>(mesh, location, boundary_name(name), tuple_size, string_list, index_list);
}

#define TESSALY_NUMERIC_VECTOR_ADD(M, T)                                                     \
  template void add_attrib_from_vector<M, T>(M&, AttribLocation, const char*, std::uint64_t, \
                                             const std::vector<T>&);

// The templates are defined in this .cc, so a value type that is missing from this list has no
// instantiation for callers to link to.
#define TESSALY_VECTOR_ADDS(M)                                                              \
  TESSALY_NUMERIC_VECTOR_ADD(M, std::int8_t)                                                \
  TESSALY_NUMERIC_VECTOR_ADD(M, std::int32_t)                                               \
  TESSALY_NUMERIC_VECTOR_ADD(M, float)                                                      \
  TESSALY_NUMERIC_VECTOR_ADD(M, double)                                                     \
  template void add_attrib_from_vector<M, std::string_view>(                                \
      M&, AttribLocation, const char*, std::uint64_t, const std::vector<std::string_view>&, \
      const std::vector<std::int64_t>&);                                                    \
  TESSALY_NUMERIC_VECTOR_ADD(M, std::int64_t)

TESSALY_VECTOR_ADDS(PointCloud)
TESSALY_VECTOR_ADDS(PolyMesh)
TESSALY_VECTOR_ADDS(TetMesh)
TESSALY_VECTOR_ADDS(UnstructuredMesh)

#undef TESSALY_VECTOR_ADDS
#undef TESSALY_NUMERIC_VECTOR_ADD

}  // namespace tessaly
