/*
 * Finds, for each kind of mesh, how many elements a location has and which dictionary holds its
 * attributes, and releases what a mesh owns. A lookup goes through the one function per kind that
 * maps a location to a count and a dictionary; the public count and attribute functions each take
 * one half of that answer, so the two cannot disagree on which locations a kind has. Release runs
 * through the drop functions, which the destructors call too. A mesh dropped by hand is therefore
 * dropped a second time when it is destroyed, and every drop has to work on a mesh that is already
 * empty.
 */
#include "tessaly/meshlib/mesh.h"

#include <utility>

namespace tessaly {
namespace {

template <class T>
void free_list(Vec<T>& list) noexcept {
  // Assigning a new list, rather than only setting the length to zero, leaves the member valid and
  // empty, so freeing it again does no harm.
  list = Vec<T>();
}

}  // namespace

PointCloud::~PointCloud() {
  drop_point_cloud(*this);
}
PolyMesh::~PolyMesh() {
  drop_polymesh(*this);
}
TetMesh::~TetMesh() {
  drop_tetmesh(*this);
}
UnstructuredMesh::~UnstructuredMesh() {
  drop_unstructured_mesh(*this);
}

namespace {

// One location of a mesh: the element count of every attribute stored there, and the dictionary
// that stores them. Each kind names its locations once, below, for both questions.
struct Location {
  std::uint64_t element_count;
  // Borrowed from the mesh that was looked up: it points at a member, so it is good only while
  // that mesh lives and stays in place.
  AttribDict* attribs;
};

std::optional<Location> point_cloud_location(PointCloud& mesh, AttribLocation location) noexcept {
  if (location == VERTEX) {
    return Location{mesh.positions.size(), &mesh.vertex_attribs};
  }
  return std::nullopt;
}

std::optional<Location> polymesh_location(PolyMesh& mesh, AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return Location{mesh.positions.size(), &mesh.vertex_attribs};
    case FACE:
      return Location{chunked_len(mesh.faces), &mesh.face_attribs};
    case FACEVERTEX:
      // Counts corners, not distinct vertices: a triangle and a quad have 2 faces and 3 + 4 = 7
      // face vertices, even where they share positions.
      return Location{mesh.faces.data.size(), &mesh.face_vertex_attribs};
    default:
      return std::nullopt;
  }
}

std::optional<Location> tetmesh_location(TetMesh& mesh, AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return Location{mesh.positions.size(), &mesh.vertex_attribs};
    case CELL:
      return Location{mesh.tets.size(), &mesh.cell_attribs};
    case CELLVERTEX:
      // The cast comes before the product so that it is taken in 64 bits: 2^30 tets give 2^32
      // corners, which would wrap to 0 in 32 bits.
      return Location{4 * static_cast<std::uint64_t>(mesh.tets.size()), &mesh.cell_vertex_attribs};
    default:
      return std::nullopt;
  }
}

std::optional<Location> unstructured_mesh_location(UnstructuredMesh& mesh,
                                                   AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return Location{mesh.positions.size(), &mesh.vertex_attribs};
    case CELL:
      return Location{cell_blocks_cell_count(mesh.cells), &mesh.cell_attribs};
    case CELLVERTEX:
      // Cells may differ in size, so no fixed factor works here as it does for tets: a cell of 4
      // indices and one of 8 give 12.
      return Location{mesh.cells.indices.size(), &mesh.cell_vertex_attribs};
    default:
      return std::nullopt;
  }
}

// An empty result means that the kind has no such location; a location that exists but holds no
// elements gives 0.
std::optional<std::uint64_t> element_count_of(const std::optional<Location>& location) noexcept {
  if (!location) {
    return std::nullopt;
  }
  return location->element_count;
}

// The pointer outlives the Location it is read from, since it refers to the mesh itself; null
// means that the kind has no such location.
AttribDict* attribs_of(const std::optional<Location>& location) noexcept {
  return location ? location->attribs : nullptr;
}

}  // namespace

// The const forms look a location up on a mesh they do not change.
std::optional<std::uint64_t> point_cloud_element_count(const PointCloud& mesh,
                                                       AttribLocation location) noexcept {
  // The cast is sound because the lookup only reads sizes and takes an address, and just the count
  // leaves this function.
  return element_count_of(point_cloud_location(const_cast<PointCloud&>(mesh), location));
}
std::optional<std::uint64_t> polymesh_element_count(const PolyMesh& mesh,
                                                    AttribLocation location) noexcept {
  return element_count_of(polymesh_location(const_cast<PolyMesh&>(mesh), location));
}
std::optional<std::uint64_t> tetmesh_element_count(const TetMesh& mesh,
                                                   AttribLocation location) noexcept {
  return element_count_of(tetmesh_location(const_cast<TetMesh&>(mesh), location));
}
std::optional<std::uint64_t> unstructured_mesh_element_count(const UnstructuredMesh& mesh,
                                                             AttribLocation location) noexcept {
  return element_count_of(
      unstructured_mesh_location(const_cast<UnstructuredMesh&>(mesh), location));
}

const AttribDict* point_cloud_attribs(const PointCloud& mesh, AttribLocation location) noexcept {
  // The cast selects the non-const overload; without it this function would call itself without
  // end. The return type makes the result const again.
  return point_cloud_attribs(const_cast<PointCloud&>(mesh), location);
}
AttribDict* point_cloud_attribs(PointCloud& mesh, AttribLocation location) noexcept {
  return attribs_of(point_cloud_location(mesh, location));
}
const AttribDict* polymesh_attribs(const PolyMesh& mesh, AttribLocation location) noexcept {
  return polymesh_attribs(const_cast<PolyMesh&>(mesh), location);
}
AttribDict* polymesh_attribs(PolyMesh& mesh, AttribLocation location) noexcept {
  return attribs_of(polymesh_location(mesh, location));
}
const AttribDict* tetmesh_attribs(const TetMesh& mesh, AttribLocation location) noexcept {
  return tetmesh_attribs(const_cast<TetMesh&>(mesh), location);
}
AttribDict* tetmesh_attribs(TetMesh& mesh, AttribLocation location) noexcept {
  return attribs_of(tetmesh_location(mesh, location));
}
const AttribDict* unstructured_mesh_attribs(const UnstructuredMesh& mesh,
                                            AttribLocation location) noexcept {
  return unstructured_mesh_attribs(const_cast<UnstructuredMesh&>(mesh), location);
}
AttribDict* unstructured_mesh_attribs(UnstructuredMesh& mesh, AttribLocation location) noexcept {
  return attribs_of(unstructured_mesh_location(mesh, location));
}

void drop_point_cloud(PointCloud& mesh) noexcept {
  free_list(mesh.positions);
  drop_attrib_dict(mesh.vertex_attribs);
}

void drop_polymesh(PolyMesh& mesh) noexcept {
  free_list(mesh.positions);
  // The data and the offsets that divide it into faces are freed together, so no offset is left
  // that refers to freed data.
  free_list(mesh.faces.data);
  free_list(mesh.faces.offsets);
  drop_attrib_dict(mesh.vertex_attribs);
  drop_attrib_dict(mesh.face_attribs);
  drop_attrib_dict(mesh.face_vertex_attribs);
  // No location leads to this dictionary, so it must be named here in addition to those that the
  // lookup knows.
  drop_attrib_dict(mesh.extra_attribs);
  drop_value_cache(mesh.value_cache);
}

void drop_tetmesh(TetMesh& mesh) noexcept {
  free_list(mesh.positions);
  free_list(mesh.tets);
  drop_attrib_dict(mesh.vertex_attribs);
  drop_attrib_dict(mesh.cell_attribs);
  drop_attrib_dict(mesh.cell_vertex_attribs);
  drop_attrib_dict(mesh.extra_attribs);
  drop_value_cache(mesh.value_cache);
}

void drop_unstructured_mesh(UnstructuredMesh& mesh) noexcept {
  free_list(mesh.positions);
  free_list(mesh.cells.block_cell_offsets);
  free_list(mesh.cells.block_index_offsets);
  free_list(mesh.cells.indices);
  free_list(mesh.block_types);
  drop_attrib_dict(mesh.vertex_attribs);
  drop_attrib_dict(mesh.cell_attribs);
  drop_attrib_dict(mesh.cell_vertex_attribs);
  drop_value_cache(mesh.value_cache);
}

void drop_mesh_variant(MeshVariant& variant) noexcept {
  // Replacing the payload destroys the mesh held until now, whose destructor runs the matching
  // drop function; the variant stays usable and holds no mesh.
  variant.payload = NoMesh{};
}

}  // namespace tessaly
