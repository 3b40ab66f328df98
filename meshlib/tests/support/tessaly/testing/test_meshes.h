// Meshes of every kind for the attribute tests, with the element count of each location known,
// and a snapshot of every attribute dictionary of a mesh to show that a call changed nothing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/chunked/chunked.h"
#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/meshlib/mesh_kind.h"
#include "tessaly/values/shared_string.h"

namespace tessaly::testing {

inline Vec<std::uint64_t> u64s(std::vector<std::uint64_t> values) {
  return Vec<std::uint64_t>::copy_of(values.data(), values.size());
}

// TestMesh<M>::make(): a mesh whose locations (in MeshKind<M>::kLocations order) hold kCounts
// elements; make_empty(): one without vertices, faces or cells, where every count is 0.
template <class M>
struct TestMesh;

template <>
struct TestMesh<PointCloud> {
  static constexpr const char* kName = "PointCloud";
  static constexpr std::array<std::uint64_t, 1> kCounts{5};
  static PointCloud make() {
    PointCloud mesh;
    mesh.positions = Vec<Position>::filled(5, Position{1.0, 2.0, 3.0});
    return mesh;
  }
  static PointCloud make_empty() { return PointCloud(); }
};

template <>
struct TestMesh<PolyMesh> {
  static constexpr const char* kName = "PolyMesh";
  // Four vertices; faces of 4, 3 and 5 corners.
  static constexpr std::array<std::uint64_t, 3> kCounts{4, 3, 12};
  static PolyMesh make() {
    PolyMesh mesh;
    mesh.positions = Vec<Position>::filled(4, Position{});
    mesh.faces =
        chunked_from_offsets(u64s({0, 4, 7, 12}), u64s({0, 1, 2, 3, 0, 1, 2, 0, 1, 2, 3, 0}));
    return mesh;
  }
  static PolyMesh make_empty() {
    PolyMesh mesh;
    mesh.faces = chunked_from_offsets(u64s({0}), u64s({}));
    return mesh;
  }
};

template <>
struct TestMesh<TetMesh> {
  static constexpr const char* kName = "TetMesh";
  // Six vertices, five tetrahedra.
  static constexpr std::array<std::uint64_t, 3> kCounts{6, 5, 20};
  static TetMesh make() {
    TetMesh mesh;
    mesh.positions = Vec<Position>::filled(6, Position{});
    mesh.tets = Vec<TetVertices>::filled(5, TetVertices{0, 1, 2, 3});
    return mesh;
  }
  static TetMesh make_empty() { return TetMesh(); }
};

template <>
struct TestMesh<UnstructuredMesh> {
  static constexpr const char* kName = "UnstructuredMesh";
  // Seven vertices; a block of two tetrahedra and a block of three triangles.
  static constexpr std::array<std::uint64_t, 3> kCounts{7, 5, 17};
  static UnstructuredMesh make() {
    UnstructuredMesh mesh;
    mesh.positions = Vec<Position>::filled(7, Position{});
    const std::vector<std::uint64_t> sizes{4, 3};
    const std::vector<std::uint64_t> counts{2, 3};
    mesh.cells = cell_blocks_from_counts({sizes.data(), 2}, {counts.data(), 2},
                                         Vec<std::uint64_t>::filled(17, 0));
    const std::vector<CellType> types{CellType::Tetrahedron, CellType::Triangle};
    mesh.block_types = Vec<CellType>::copy_of(types.data(), types.size());
    return mesh;
  }
  static UnstructuredMesh make_empty() {
    UnstructuredMesh mesh;
    mesh.cells = cell_blocks_from_counts({}, {}, Vec<std::uint64_t>());
    return mesh;
  }
};

// Names of typed-test parameters that carry a `Mesh` type and maybe a component type `Value`:
// "PolyMesh", "PolyMesh_f32".
struct MeshParamNames {
  template <class P, class = void>
  struct HasValue : std::false_type {};
  template <class P>
  struct HasValue<P, std::void_t<typename P::Value>> : std::true_type {};

  template <class P>
  static std::string GetName(int /*index*/) {
    std::string name = TestMesh<typename P::Mesh>::kName;
    if constexpr (HasValue<P>::value) {
      using T = typename P::Value;
      name += std::is_same_v<T, float>          ? "_f32"
              : std::is_same_v<T, double>       ? "_f64"
              : std::is_same_v<T, std::int8_t>  ? "_i8"
              : std::is_same_v<T, std::int32_t> ? "_i32"
                                                : "_i64";
    }
    return name;
  }
};

// One stored attribute as far as the tests compare it: name, kind, type, elements and default.
struct EntryState {
  std::string name;
  AttribKind kind;
  std::uint64_t type;
  std::uint64_t length;
  std::uint64_t element_bytes;
  std::string bytes;  // the element bytes; for shared text, the texts joined by '|'
  bool operator==(const EntryState& other) const {
    return name == other.name && kind == other.kind && type == other.type &&
           length == other.length && element_bytes == other.element_bytes && bytes == other.bytes;
  }
};

struct DictState {
  std::uint64_t len;
  std::uint64_t capacity;
  std::vector<EntryState> entries;  // in storage order
  bool operator==(const DictState& other) const {
    return len == other.len && capacity == other.capacity && entries == other.entries;
  }
};

inline EntryState entry_state(const AttribDictEntry& entry) {
  const Attribute& attribute = entry.attribute();
  const ErasedVec& elements = attribute.elements();
  EntryState state{std::string(entry.name()), attribute.kind(),         elements.type.t,
                   elements.length,           elements.element_bytes(), {}};
  for (std::uint64_t i = 0; i < elements.length; ++i) {
    const void* element = elements.element(i);
    if (attribute.kind() == AttribKind::Indirect) {
      state.bytes += std::string(shared_string_text(shared_string_at(element))) + "|";
    } else {
      state.bytes.append(static_cast<const char*>(element), elements.element_bytes());
    }
  }
  return state;
}

// Every dictionary of the mesh, in location order.
template <class M>
std::vector<DictState> snapshot(M& mesh) {
  std::vector<DictState> dicts;
  for (AttribLocation location : MeshKind<M>::kLocations) {
    const AttribDict& dict = *MeshKind<M>::attribs(mesh, location);
    DictState state{attrib_dict_len(dict), attrib_dict_capacity(dict), {}};
    AttribDictCursor cursor;
    while (const AttribDictEntry* entry = attrib_dict_next(dict, cursor)) {
      state.entries.push_back(entry_state(*entry));
    }
    dicts.push_back(std::move(state));
  }
  return dicts;
}

}  // namespace tessaly::testing
