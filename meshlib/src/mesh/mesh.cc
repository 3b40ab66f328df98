#include "tessaly/meshlib/mesh.h"

#include <utility>

namespace tessaly {
namespace {

template <class T>
void free_list(Vec<T>& list) noexcept {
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

std::optional<std::uint64_t> point_cloud_element_count(const PointCloud& mesh,
                                                       AttribLocation location) noexcept {
  if (location == VERTEX) {
    return mesh.positions.size();
  }
  return std::nullopt;
}

std::optional<std::uint64_t> polymesh_element_count(const PolyMesh& mesh,
                                                    AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return mesh.positions.size();
    case FACE:
      return chunked_len(mesh.faces);
    case FACEVERTEX:
      return mesh.faces.data.size();
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> tetmesh_element_count(const TetMesh& mesh,
                                                   AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return mesh.positions.size();
    case CELL:
      return mesh.tets.size();
    case CELLVERTEX:
      return 4 * static_cast<std::uint64_t>(mesh.tets.size());
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> unstructured_mesh_element_count(const UnstructuredMesh& mesh,
                                                             AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return mesh.positions.size();
    case CELL:
      return cell_blocks_cell_count(mesh.cells);
    case CELLVERTEX:
      return mesh.cells.indices.size();
    default:
      return std::nullopt;
  }
}

namespace {

template <class Mesh>
AttribDict* point_cloud_dict(Mesh& mesh, AttribLocation location) noexcept {
  return location == VERTEX ? &mesh.vertex_attribs : nullptr;
}

template <class Mesh>
AttribDict* polymesh_dict(Mesh& mesh, AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return &mesh.vertex_attribs;
    case FACE:
      return &mesh.face_attribs;
    case FACEVERTEX:
      return &mesh.face_vertex_attribs;
    default:
      return nullptr;
  }
}

template <class Mesh>
AttribDict* cell_mesh_dict(Mesh& mesh, AttribLocation location) noexcept {
  switch (location) {
    case VERTEX:
      return &mesh.vertex_attribs;
    case CELL:
      return &mesh.cell_attribs;
    case CELLVERTEX:
      return &mesh.cell_vertex_attribs;
    default:
      return nullptr;
  }
}

}  // namespace

const AttribDict* point_cloud_attribs(const PointCloud& mesh, AttribLocation location) noexcept {
  return point_cloud_dict(const_cast<PointCloud&>(mesh), location);
}
AttribDict* point_cloud_attribs(PointCloud& mesh, AttribLocation location) noexcept {
  return point_cloud_dict(mesh, location);
}
const AttribDict* polymesh_attribs(const PolyMesh& mesh, AttribLocation location) noexcept {
  return polymesh_dict(const_cast<PolyMesh&>(mesh), location);
}
AttribDict* polymesh_attribs(PolyMesh& mesh, AttribLocation location) noexcept {
  return polymesh_dict(mesh, location);
}
const AttribDict* tetmesh_attribs(const TetMesh& mesh, AttribLocation location) noexcept {
  return cell_mesh_dict(const_cast<TetMesh&>(mesh), location);
}
AttribDict* tetmesh_attribs(TetMesh& mesh, AttribLocation location) noexcept {
  return cell_mesh_dict(mesh, location);
}
const AttribDict* unstructured_mesh_attribs(const UnstructuredMesh& mesh,
                                            AttribLocation location) noexcept {
  return cell_mesh_dict(const_cast<UnstructuredMesh&>(mesh), location);
}
AttribDict* unstructured_mesh_attribs(UnstructuredMesh& mesh, AttribLocation location) noexcept {
  return cell_mesh_dict(mesh, location);
}

void drop_point_cloud(PointCloud& mesh) noexcept {
  free_list(mesh.positions);
  drop_attrib_dict(mesh.vertex_attribs);
}

void drop_polymesh(PolyMesh& mesh) noexcept {
  free_list(mesh.positions);
  free_list(mesh.faces.data);
  free_list(mesh.faces.offsets);
  drop_attrib_dict(mesh.vertex_attribs);
  drop_attrib_dict(mesh.face_attribs);
  drop_attrib_dict(mesh.face_vertex_attribs);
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
  variant.payload = NoMesh{};
}

}  // namespace tessaly
