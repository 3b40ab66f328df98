// MeshKind<M>: what the attribute operations need to know of one mesh kind, as a table.
//
// The add-attribute operations are written once over the mesh kind; they differ only in which
// locations a kind has, how many elements each location holds, which dictionary stores its
// attributes and whether the kind keeps a cache of shared texts. Each kind answers these in one
// specialisation below, so the operations never switch on the kind themselves.
//
//   kLocations     the locations of the kind, in code order; the only ones an insert exists for
//   element_count  the element count of a location (nothing for one the kind lacks)
//   attribs        the dictionary of a location (null for one the kind lacks)
//   value_cache    the mesh's cache of shared texts, or null for a kind without one
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tessaly/meshlib/attrib_dict.h"
#include "tessaly/meshlib/attrib_location.h"
#include "tessaly/meshlib/mesh.h"
#include "tessaly/meshlib/value_cache.h"

namespace tessaly {

template <class M>
struct MeshKind;

template <>
struct MeshKind<PointCloud> {
  static constexpr std::array<AttribLocation, 1> kLocations{VERTEX};
  static constexpr auto element_count = &point_cloud_element_count;
  static constexpr AttribDict* (*attribs)(PointCloud&,
                                          AttribLocation) noexcept = &point_cloud_attribs;
  static AttribValueCache* value_cache(PointCloud& /*mesh*/) noexcept { return nullptr; }
};

template <>
struct MeshKind<PolyMesh> {
  static constexpr std::array<AttribLocation, 3> kLocations{VERTEX, FACE, FACEVERTEX};
  static constexpr auto element_count = &polymesh_element_count;
  static constexpr AttribDict* (*attribs)(PolyMesh&, AttribLocation) noexcept = &polymesh_attribs;
  static AttribValueCache* value_cache(PolyMesh& mesh) noexcept { return &mesh.value_cache; }
};

template <>
struct MeshKind<TetMesh> {
  static constexpr std::array<AttribLocation, 3> kLocations{VERTEX, CELL, CELLVERTEX};
  static constexpr auto element_count = &tetmesh_element_count;
  static constexpr AttribDict* (*attribs)(TetMesh&, AttribLocation) noexcept = &tetmesh_attribs;
  static AttribValueCache* value_cache(TetMesh& mesh) noexcept { return &mesh.value_cache; }
};

template <>
struct MeshKind<UnstructuredMesh> {
  static constexpr std::array<AttribLocation, 3> kLocations{VERTEX, CELL, CELLVERTEX};
  static constexpr auto element_count = &unstructured_mesh_element_count;
  static constexpr AttribDict* (*attribs)(UnstructuredMesh&,
                                          AttribLocation) noexcept = &unstructured_mesh_attribs;
  static AttribValueCache* value_cache(UnstructuredMesh& mesh) noexcept {
    return &mesh.value_cache;
  }
};

// The position of `location` in the kind's kLocations, or the number of locations when the
// kind lacks it (every byte from 5 to 255 included).
template <class M>
constexpr std::size_t mesh_location_index(AttribLocation location) noexcept {
  constexpr auto& locations = MeshKind<M>::kLocations;
  for (std::size_t i = 0; i < locations.size(); ++i) {
    if (locations[i] == location) {
      return i;
    }
  }
  return locations.size();
}

template <class M>
constexpr bool mesh_has_location(AttribLocation location) noexcept {
  return mesh_location_index<M>(location) < MeshKind<M>::kLocations.size();
}

}  // namespace tessaly
