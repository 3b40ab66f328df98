#include "tessaly/bridge/host_side/detail_entries.h"

#include <cstdint>
#include <memory>
#include <variant>

#include <GA/GA_Handle.h>
#include <GA/GA_Primitive.h>
#include <GA/GA_Types.h>
#include <GEO/GEO_Detail.h>
#include <GEO/GEO_PolyCounts.h>
#include <GEO/GEO_PrimPoly.h>
#include <GEO/GEO_PrimTetrahedron.h>
#include <UT/UT_Vector3.h>

#include "host_position.h"
#include "mesh_checks.h"
#include "polygon_runs.h"
#include "tessaly/bridge/host_side/attrib_transfer.h"
#include "tessaly/bridge/host_side/bridge_exception.h"
#include "tessaly/bridge/mesh_side/attrib_iter.h"
#include "tessaly/bridge/mesh_side/mesh_readout.h"
#include "tessaly/values/vec.h"

namespace tessaly {
namespace {

// Host point numbers: the low 32 bits of each index (which mesh_checks keeps below 2^31).
using PointNumbers = Vec<int>;

void append_point_numbers(PointNumbers& buffer, const std::uint64_t* indices, std::size_t count) {
  buffer.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    buffer.push_back(static_cast<int>(static_cast<std::uint32_t>(indices[i])));
  }
}

// Empties the buffer (keeping its storage) and fills it with the point numbers of `count`
// indices; returns whether they all fit (point_numbers_fit), found in the same pass.
bool fill_point_numbers(PointNumbers& buffer, const std::uint64_t* indices, std::size_t count,
                        std::uint64_t vertex_count) {
  static_assert(sizeof(int) == sizeof(std::int32_t), "host point numbers are 32 bits");
  buffer.clear();
  buffer.reserve(count);
  buffer.set_size(count);  // written just below
  return narrow_point_numbers(indices, count, vertex_count,
                              reinterpret_cast<std::int32_t*>(buffer.data()));
}

// The points appended for one mesh: the block [start, start + count) that the primitive builders
// take the point numbers relative to. The host treats exactly that range as the block's points,
// so the count is the mesh's vertex count, never the detail's point offset count (which also
// holds the points the detail had before).
struct PointBlock {
  GA_Offset start;
  GA_Size count;
};

// Appends `count` points, point k at the position x, y, z that `xyz_of(k)` points to (each
// narrowed to single precision), and returns the new points' block. P is written a chunk of
// points at a time through a block write (the same values setPos3 writes one point at a time).
template <class XyzOf>
PointBlock append_points(GEO_Detail& detail, GA_Size count, XyzOf xyz_of) {
  const GA_Offset start = detail.appendPointBlock(count);
  GA_RWHandleV3 p(detail.getP());
  constexpr GA_Size kChunk = 1024;
  UT_Vector3F chunk[kChunk];
  for (GA_Size done = 0; done < count; done += kChunk) {
    const GA_Size n = count - done < kChunk ? count - done : kChunk;
    for (GA_Size k = 0; k < n; ++k) {
      chunk[k] = host_position(xyz_of(done + k));
    }
    p.setBlock(start + done, n, chunk);
  }
  return {start, count};
}

// One point per vertex of a flat list of coordinates (x, y, z of each vertex in turn).
PointBlock append_points(GEO_Detail& detail, const Vec<double>& positions) {
  const double* xyz = positions.data();
  return append_points(detail, static_cast<GA_Size>(positions.size() / 3),
                       [xyz](GA_Size k) { return xyz + 3 * k; });
}

// One point per position of a view.
PointBlock append_points(GEO_Detail& detail, Span<Position> positions) {
  const Position* xyz = positions.data();
  return append_points(detail, static_cast<GA_Size>(positions.size()),
                       [xyz](GA_Size k) { return xyz[k].data(); });
}

GA_Offset build_tetrahedra(GEO_Detail& detail, const PointBlock& points, GA_Size count,
                           const int* numbers) {
  return GEO_PrimTetrahedron::buildBlock(&detail, points.start, points.count, count, numbers);
}

// One build per size list of `batches` (polygon_runs.h), the point numbers taken in order from
// `numbers`; returns the first new primitive's offset. The builds' primitives and vertices
// follow each other: nothing else is built in between.
GA_Offset build_polygons(GEO_Detail& detail, const PointBlock& points,
                         const PolygonBatches& batches, const int* numbers) {
  GA_Offset first = GA_INVALID_OFFSET;
  for (const GEO_PolyCounts& sizes : batches.lists()) {
    const GA_Offset built =
        GEO_PrimPoly::buildBlock(&detail, points.start, points.count, sizes, numbers, true);
    if (first == GA_INVALID_OFFSET) {
      first = built;
    }
    numbers += sizes.getNumVertices();
  }
  return first;
}

// The offset of the first vertex of the `count` primitives built from `first_primitive` on (they
// have consecutive offsets, and their vertices too), read from what was built: vertex 0 of the
// first of them that has a vertex. The host documents the vertex offset count only as an upper
// bound of the vertex offsets, so it is not taken for this. The detail's own queries answer
// without making primitive objects. GA_INVALID_OFFSET when they have no vertex.
GA_Offset first_vertex_of(const GEO_Detail& detail, GA_Offset first_primitive,
                          std::uint64_t count) noexcept {
  if (!GAisValid(first_primitive)) {
    return GA_INVALID_OFFSET;
  }
  for (std::uint64_t k = 0; k < count; ++k) {
    const GA_Offset primitive = first_primitive + static_cast<GA_Size>(k);
    if (detail.getPrimitiveVertexCount(primitive) > 0) {
      return detail.getPrimitiveVertexOffset(primitive, 0);
    }
  }
  return GA_INVALID_OFFSET;
}

std::uint64_t vertex_count(const Vec<double>& positions) {
  return positions.size() / 3;
}

}  // namespace

void add_unstructured_mesh_to_detail(GEO_Detail& detail, const UnstructuredMesh& mesh) noexcept {
  // Borrowed, not copied: the mesh stays unchanged for the whole call.
  const Span<Position> positions = unstructured_mesh_positions_view(mesh);
  const Span<std::uint64_t> indices = unstructured_mesh_indices_view(mesh);
  const Vec<std::uint64_t> counts = unstructured_mesh_block_counts(mesh);
  const Vec<std::uint64_t> sizes = unstructured_mesh_block_sizes(mesh);
  const Vec<std::uint8_t> codes = unstructured_mesh_block_codes(mesh);
  if (indices.empty() || !cell_blocks_fit(counts, sizes, codes, indices.size())) {
    return;
  }
  // The first block's point numbers are made in the pass that checks them; the other blocks'
  // indices are checked now and narrowed in their turn, so that the buffer never holds more
  // than one block.
  const std::uint64_t vertices = positions.size();
  const std::size_t first_block = static_cast<std::size_t>(counts[0] * sizes[0]);
  PointNumbers buffer;
  if (!fill_point_numbers(buffer, indices.data(), first_block, vertices) ||
      !point_numbers_fit(
          Span<std::uint64_t>(indices.data() + first_block, indices.size() - first_block),
          vertices)) {
    return;
  }

  const PointBlock points = append_points(detail, positions);
  GA_Offset primitive_start = GA_INVALID_OFFSET;
  std::uint64_t primitives = 0;
  std::size_t read = 0;
  for (std::size_t b = 0; b < codes.size(); ++b) {
    const std::uint64_t cells = counts[b];
    const std::uint64_t size = sizes[b];
    const std::size_t block_indices = static_cast<std::size_t>(cells * size);
    if (b > 0) {
      fill_point_numbers(buffer, indices.data() + read, block_indices, vertices);
    }
    read += block_indices;
    if (cells == 0) {
      continue;
    }
    GA_Offset first;
    if (codes[b] == static_cast<std::uint8_t>(CellCode::Tetrahedron)) {
      first = build_tetrahedra(detail, points, static_cast<GA_Size>(cells), buffer.data());
    } else {
      PolygonBatches batches;
      batches.append(static_cast<GA_Size>(size), cells);
      first = build_polygons(detail, points, batches, buffer.data());
    }
    if (primitive_start == GA_INVALID_OFFSET) {
      primitive_start = first;
    }
    primitives += cells;
  }

  transfer_attribs(detail, primitive_start, unstructured_mesh_attrib_iter(mesh, CELL),
                   GA_ATTRIB_PRIMITIVE);
  transfer_point_and_vertex_attribs(detail, points.start,
                                    unstructured_mesh_attrib_iter(mesh, VERTEX),
                                    first_vertex_of(detail, primitive_start, primitives),
                                    unstructured_mesh_attrib_iter(mesh, CELLVERTEX));
}

bool add_tetrahedron_blocks_to_detail(GEO_Detail& detail, Span<Position> positions,
                                      Span<std::uint64_t> cell_counts,
                                      Span<std::uint32_t> point_numbers) noexcept {
  if (point_numbers.empty()) {
    return true;
  }
  // The checks of the unstructured builder for blocks of tetrahedra (code 1, four vertices per
  // cell), on the numbers as they are.
  const Vec<std::uint64_t> sizes = Vec<std::uint64_t>::filled(cell_counts.size(), 4);
  const Vec<std::uint8_t> codes = Vec<std::uint8_t>::filled(
      cell_counts.size(), static_cast<std::uint8_t>(CellCode::Tetrahedron));
  if (!cell_blocks_fit(cell_counts, sizes, codes, point_numbers.size()) ||
      !narrow_point_numbers_fit(point_numbers, positions.size())) {
    return false;
  }
  static_assert(sizeof(int) == sizeof(std::uint32_t), "host point numbers are 32 bits");
  // Below 2^31 each, so the same bits read as the host's signed point numbers.
  const int* numbers = reinterpret_cast<const int*>(point_numbers.data());
  const PointBlock points = append_points(detail, positions);
  // The blocks' tetrahedra lie one after another in the numbers, and the primitives of
  // consecutive block calls follow one another: one call for all of them builds the same, and
  // the host's vertex storage grows once.
  build_tetrahedra(detail, points, static_cast<GA_Size>(point_numbers.size() / 4), numbers);
  return true;
}

void add_tetmesh_to_detail(GEO_Detail& detail, const TetMesh& mesh) noexcept {
  const Vec<double> positions = tetmesh_positions(mesh);
  const Vec<std::uint64_t> indices = tetmesh_indices(mesh);
  PointNumbers buffer;
  if (indices.empty() ||
      !fill_point_numbers(buffer, indices.data(), indices.size(), vertex_count(positions))) {
    return;
  }
  try {
    const PointBlock points = append_points(detail, positions);
    const GA_Offset primitive_start =
        build_tetrahedra(detail, points, static_cast<GA_Size>(buffer.size() / 4), buffer.data());
    transfer_attribs(detail, primitive_start, tetmesh_attrib_iter(mesh, CELL), GA_ATTRIB_PRIMITIVE);
    transfer_point_and_vertex_attribs(detail, points.start, tetmesh_attrib_iter(mesh, VERTEX),
                                      first_vertex_of(detail, primitive_start, buffer.size() / 4),
                                      tetmesh_attrib_iter(mesh, CELLVERTEX));
  } catch (const BridgeException&) {
    // A failed mesh-side call ends the build; what was appended stays.
  }
}

void add_polymesh_to_detail(GEO_Detail& detail, const PolyMesh& mesh) noexcept {
  const Vec<double> positions = polymesh_positions(mesh);
  const Vec<std::uint64_t> faces = polymesh_faces(mesh);
  if (faces.empty() || !faces_fit(faces, vertex_count(positions))) {
    return;
  }
  const PointBlock points = append_points(detail, positions);

  // Consecutive faces of one size form one run of the size lists (split where it passes what a
  // host run holds, polygon_runs.h).
  PolygonBatches polygon_sizes;
  PointNumbers buffer;
  buffer.reserve(faces.size());
  GA_Size run_size = static_cast<GA_Size>(faces[0]);
  std::uint64_t run_length = 0;
  for (std::size_t position = 0; position < faces.size();) {
    const std::size_t count = static_cast<std::size_t>(faces[position]);
    if (static_cast<GA_Size>(count) != run_size) {
      polygon_sizes.append(run_size, run_length);
      run_size = static_cast<GA_Size>(count);
      run_length = 0;
    }
    ++run_length;
    append_point_numbers(buffer, faces.data() + position + 1, count);
    position += 1 + count;
  }
  polygon_sizes.append(run_size, run_length);
  const GA_Offset primitive_start = build_polygons(detail, points, polygon_sizes, buffer.data());

  transfer_attribs(detail, primitive_start, polymesh_attrib_iter(mesh, FACE), GA_ATTRIB_PRIMITIVE);
  transfer_point_and_vertex_attribs(
      detail, points.start, polymesh_attrib_iter(mesh, VERTEX),
      first_vertex_of(detail, primitive_start, polygon_sizes.polygons()),
      polymesh_attrib_iter(mesh, FACEVERTEX));
}

void add_point_cloud_to_detail(GEO_Detail& detail, const PointCloud& mesh) noexcept {
  const Vec<double> positions = point_cloud_positions(mesh);
  const PointBlock points = append_points(detail, positions);
  transfer_attribs(detail, points.start, point_cloud_attrib_iter(mesh, VERTEX), GA_ATTRIB_POINT);
}

void add_mesh_to_detail(const MeshVariant& mesh, GEO_Detail& detail) noexcept {
  if (const auto* tetmesh = std::get_if<TetMesh>(&mesh.payload)) {
    add_tetmesh_to_detail(detail, *tetmesh);
  } else if (const auto* polymesh = std::get_if<PolyMesh>(&mesh.payload)) {
    add_polymesh_to_detail(detail, *polymesh);
  } else if (const auto* cloud = std::get_if<PointCloud>(&mesh.payload)) {
    add_point_cloud_to_detail(detail, *cloud);
  } else if (const auto* unstructured = std::get_if<UnstructuredMesh>(&mesh.payload)) {
    add_unstructured_mesh_to_detail(detail, *unstructured);
  }
}

}  // namespace tessaly
