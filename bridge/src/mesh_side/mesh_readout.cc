/*
 * Reads meshes back out as flat arrays and turns a MeshVariant into the mesh it holds. Most
 * read-outs return copies that the caller owns, while the two _view functions return spans into
 * the mesh. Block counts and sizes are differences of neighbouring offsets, and polygon faces are
 * written as a count followed by their indices. The mesh_is_ functions test the variant's tag, and
 * the mesh_into_ functions consume the variant and are fatal when the tag is another one.
 */
#include "tessaly/bridge/mesh_side/mesh_readout.h"

#include <utility>
#include <variant>

#include "tessaly/values/box.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// The two assertions carry the pointer casts in this code: with padding in either struct, the flat
// copies would contain bytes that are not values.
static_assert(sizeof(Position) == 3 * sizeof(double), "positions are three packed doubles");
static_assert(sizeof(TetVertices) == 4 * sizeof(std::uint64_t), "tetrahedra are four indices");

// Two positions give six doubles, in the order x, y, z of the first and then of the second.
Vec<double> flat_positions(const Vec<Position>& positions) {
  return Vec<double>::copy_of(reinterpret_cast<const double*>(positions.data()),
                              3 * positions.size());
}

template <class Mesh, std::uint64_t Tag>
std::unique_ptr<Mesh> unwrap(std::unique_ptr<MeshVariant> mesh) {
  // Comes before get_if, which returns null for an alternative that is not held and is
  // dereferenced at once.
  TESSALY_CHECK(mesh->tag() == Tag, "Mesh mismatch");
  // The mesh is moved out of the variant into a box of its own; what is left of the variant is
  // then destroyed before the function returns.
  std::unique_ptr<Mesh> unwrapped = make_box<Mesh>(std::move(*std::get_if<Tag>(&mesh->payload)));
  mesh.reset();
  return unwrapped;
}

}  // namespace

Vec<double> unstructured_mesh_positions(const UnstructuredMesh& mesh) {
  return flat_positions(mesh.positions);
}

// The span borrows the mesh's own positions, so it is valid only while the mesh lives and its
// positions are not changed.
Span<Position> unstructured_mesh_positions_view(const UnstructuredMesh& mesh) noexcept {
  return Span<Position>(mesh.positions);
}

Vec<std::uint64_t> unstructured_mesh_indices(const UnstructuredMesh& mesh) {
  return mesh.cells.indices.clone();
}

Span<std::uint64_t> unstructured_mesh_indices_view(const UnstructuredMesh& mesh) noexcept {
  return Span<std::uint64_t>(mesh.cells.indices);
}

// Cells per block: the cell offsets 0, 2, 3 give the counts 2 and 1. Fewer than two offsets mean
// no blocks.
Vec<std::uint64_t> unstructured_mesh_block_counts(const UnstructuredMesh& mesh) {
  const Vec<std::uint64_t>& cell_offsets = mesh.cells.block_cell_offsets;
  if (cell_offsets.size() < 2) {
    return {};
  }
  Vec<std::uint64_t> counts = Vec<std::uint64_t>::with_capacity(cell_offsets.size() - 1);
  for (std::size_t b = 0; b + 1 < cell_offsets.size(); ++b) {
    counts.push_back(cell_offsets[b + 1] - cell_offsets[b]);
  }
  return counts;
}

// Vertices per cell in each block: the cell offsets 0, 2, 3 and the index offsets 0, 8, 16 give
// the sizes 4 and 8. This assumes that all cells of a block have the same number of vertices.
Vec<std::uint64_t> unstructured_mesh_block_sizes(const UnstructuredMesh& mesh) {
  const Vec<std::uint64_t>& cell_offsets = mesh.cells.block_cell_offsets;
  const Vec<std::uint64_t>& index_offsets = mesh.cells.block_index_offsets;
  if (cell_offsets.size() < 2 || index_offsets.size() < 2) {
    return {};
  }
  // If the two offset lists differ in length, the shorter one decides, so that b + 1 stays inside
  // both.
  const std::size_t blocks =
      (cell_offsets.size() < index_offsets.size() ? cell_offsets.size() : index_offsets.size()) - 1;
  Vec<std::uint64_t> sizes = Vec<std::uint64_t>::with_capacity(blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::uint64_t cells = cell_offsets[b + 1] - cell_offsets[b];
    const std::uint64_t indices = index_offsets[b + 1] - index_offsets[b];
    // A block without cells has size 0, which also avoids a division by zero.
    sizes.push_back(cells == 0 ? 0 : indices / cells);
  }
  return sizes;
}

Vec<std::uint8_t> unstructured_mesh_block_codes(const UnstructuredMesh& mesh) {
  Vec<std::uint8_t> codes = Vec<std::uint8_t>::with_capacity(mesh.block_types.size());
  for (CellType type : mesh.block_types) {
    codes.push_back(static_cast<std::uint8_t>(cell_code_of(type)));
  }
  return codes;
}

Vec<double> polymesh_positions(const PolyMesh& mesh) {
  return flat_positions(mesh.positions);
}

// Puts the counts back in front of the indices: the offsets 0, 3, 5 with five indices a to e give
// 3, a, b, c, 2, d, e.
Vec<std::uint64_t> polymesh_faces(const PolyMesh& mesh) {
  const Vec<std::uint64_t>& offsets = mesh.faces.offsets;
  const Vec<std::uint64_t>& data = mesh.faces.data;
  if (offsets.size() < 2) {
    return {};
  }
  Vec<std::uint64_t> faces =
      Vec<std::uint64_t>::with_capacity(checked_add(offsets.size() - 1, data.size()));
  std::size_t position = 0;
  for (std::size_t f = 0; f + 1 < offsets.size(); ++f) {
    const std::uint64_t count = offsets[f + 1] - offsets[f];
    // position never exceeds the data size, so the subtraction cannot wrap. Offsets that decrease
    // make count wrap to a huge number, which is stopped here too. Indices are taken in sequence
    // from the start of the data, so only the differences of the offsets matter.
    TESSALY_CHECK(count <= data.size() - position, "assertion failed: mid <= self.len()");
    faces.push_back(count);
    faces.append(data.data() + position, static_cast<std::size_t>(count));
    position += static_cast<std::size_t>(count);
  }
  return faces;
}

Vec<double> tetmesh_positions(const TetMesh& mesh) {
  return flat_positions(mesh.positions);
}

// Two tetrahedra give eight indices, four for each in turn.
Vec<std::uint64_t> tetmesh_indices(const TetMesh& mesh) {
  return Vec<std::uint64_t>::copy_of(reinterpret_cast<const std::uint64_t*>(mesh.tets.data()),
                                     4 * mesh.tets.size());
}

Vec<double> point_cloud_positions(const PointCloud& mesh) {
  return flat_positions(mesh.positions);
}

bool mesh_is_tetmesh(const MeshVariant& mesh) noexcept {
  return mesh.tag() == kTetMeshTag;
}
bool mesh_is_polymesh(const MeshVariant& mesh) noexcept {
  return mesh.tag() == kPolyMeshTag;
}
bool mesh_is_point_cloud(const MeshVariant& mesh) noexcept {
  return mesh.tag() == kPointCloudTag;
}
bool mesh_is_unstructured_mesh(const MeshVariant& mesh) noexcept {
  return mesh.tag() == kUnstructuredMeshTag;
}

std::uint8_t mesh_kind(const MeshVariant& mesh) noexcept {
  return static_cast<std::uint8_t>(mesh.tag());
}

// Takes over the variant whatever happens: the caller's pointer is given up by the call, so the
// tag should be tested with mesh_is_tetmesh first when the kind is not known.
std::unique_ptr<TetMesh> mesh_into_tetmesh(std::unique_ptr<MeshVariant> mesh) {
  return unwrap<TetMesh, kTetMeshTag>(std::move(mesh));
}
std::unique_ptr<PolyMesh> mesh_into_polymesh(std::unique_ptr<MeshVariant> mesh) {
  return unwrap<PolyMesh, kPolyMeshTag>(std::move(mesh));
}
std::unique_ptr<PointCloud> mesh_into_point_cloud(std::unique_ptr<MeshVariant> mesh) {
  return unwrap<PointCloud, kPointCloudTag>(std::move(mesh));
}
std::unique_ptr<UnstructuredMesh> mesh_into_unstructured_mesh(std::unique_ptr<MeshVariant> mesh) {
  return unwrap<UnstructuredMesh, kUnstructuredMeshTag>(std::move(mesh));
}

}  // namespace tessaly
