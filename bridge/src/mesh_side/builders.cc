/*
 * Builds the four mesh kinds from flat arrays of coordinates and indices. Coordinates are cut into
 * triples; faces and cells arrive as count-prefixed lists, which read_count_prefixed turns into
 * offsets and plain indices. Unstructured cells are further grouped into blocks of equal vertex
 * count. Input that fails a check is fatal and is not reported to the caller, and the finished
 * mesh holds copies of its input.
 */
#include "tessaly/bridge/mesh_side/builders.h"

#include <utility>

#include "tessaly/values/box.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// Six doubles give two positions, seven are fatal. The cast below relies on a position being
// exactly three doubles without padding, which the static_assert keeps true.
Vec<Position> copy_positions(Span<double> coordinates) {
  TESSALY_CHECK(coordinates.size() % 3 == 0, "Given coordinate array size is not a multiple of 3.");
  static_assert(sizeof(Position) == 3 * sizeof(double), "positions are three packed doubles");
  return Vec<Position>::copy_of(reinterpret_cast<const Position*>(coordinates.data()),
                                coordinates.size() / 3);
}

// Entry i covers the indices from offsets[i] up to, but not including, offsets[i + 1].
struct CountPrefixed {
  Vec<std::uint64_t> offsets;  // one per entry plus one, from 0
  Vec<std::uint64_t> indices;  // the entries' indices, without the counts
};

// Splits "n, i1 .. in, n, ..." into offsets and indices. A count that reaches past the end of
// the list is fatal before anything past the end is read.
CountPrefixed read_count_prefixed(Span<std::uint64_t> list) {
  // The list 3, 0, 1, 2, 2, 4, 5 gives the offsets 0, 3, 5 and the indices 0, 1, 2, 4, 5. A count
  // of 0 is accepted and gives an empty entry, seen as two equal offsets.
  CountPrefixed result;
  std::size_t position = 0;
  while (position < list.size()) {
    const std::uint64_t count = list[position];
    // Cannot wrap below zero, because the loop runs only while position is less than the size.
    const std::size_t left = list.size() - position - 1;
    TESSALY_CHECK(count <= left,
                  "a count of %llu at position %zu reaches past the end of the list of %zu "
                  "entries",
                  static_cast<unsigned long long>(count), position, list.size());
    // The start of the entry must be recorded before its indices are appended.
    result.offsets.push_back(result.indices.size());
    result.indices.append(list.data() + position + 1, static_cast<std::size_t>(count));
    position += 1 + static_cast<std::size_t>(count);
  }
  // Closes the last entry. For an empty list this is the only offset, a single 0, so there is at
  // least one offset in every result.
  result.offsets.push_back(result.indices.size());
  return result;
}

}  // namespace

std::unique_ptr<PointCloud> build_point_cloud(Span<double> coordinates) {
  auto mesh = make_box<PointCloud>();
  mesh->positions = copy_positions(coordinates);
  return mesh;
}

std::unique_ptr<PolyMesh> build_polymesh(Span<double> coordinates, Span<std::uint64_t> faces) {
  Vec<Position> positions = copy_positions(coordinates);
  CountPrefixed read = read_count_prefixed(faces);
  auto mesh = make_box<PolyMesh>();
  mesh->positions = std::move(positions);
  mesh->faces = chunked_from_offsets(std::move(read.offsets), std::move(read.indices));
  return mesh;
}

std::unique_ptr<TetMesh> build_tetmesh(Span<double> coordinates, Span<std::uint64_t> tets) {
  Vec<Position> positions = copy_positions(coordinates);
  // Tetrahedra carry no counts: eight indices are two tetrahedra, and a number that four does not
  // divide is fatal.
  TESSALY_CHECK(tets.size() % 4 == 0, "Given index array size is not a multiple of 4.");
  static_assert(sizeof(TetVertices) == 4 * sizeof(std::uint64_t), "four packed indices");
  auto mesh = make_box<TetMesh>();
  mesh->positions = std::move(positions);
  mesh->tets =
      Vec<TetVertices>::copy_of(reinterpret_cast<const TetVertices*>(tets.data()), tets.size() / 4);
  return mesh;
}

// Consecutive cells with the same number of vertices form one block. Cells of 4, 4, 8 and 4
// vertices make three blocks, with cell offsets 0, 2, 3, 4 and index offsets 0, 8, 16, 20.
std::unique_ptr<UnstructuredMesh> build_unstructured_mesh(Span<double> coordinates,
                                                          Span<std::uint64_t> cells,
                                                          Span<std::uint8_t> codes) {
  Vec<Position> positions = copy_positions(coordinates);
  CountPrefixed read = read_count_prefixed(cells);
  Chunked per_cell = chunked_from_offsets(std::move(read.offsets), std::move(read.indices));
  const Vec<std::uint64_t>& offsets = per_cell.offsets;
  const std::size_t cell_count = offsets.size() - 1;
  auto vertices_of = [&offsets](std::size_t cell) { return offsets[cell + 1] - offsets[cell]; };

  Vec<std::uint64_t> block_cell_offsets;
  Vec<std::uint64_t> block_index_offsets;
  block_cell_offsets.push_back(0);
  block_index_offsets.push_back(offsets[0]);
  // With no cells, both lists keep their single 0 and the mesh has no blocks. Otherwise the end of
  // the last block is added after the loop.
  if (cell_count != 0) {
    for (std::size_t cell = 1; cell < cell_count; ++cell) {
      if (vertices_of(cell) != vertices_of(cell - 1)) {
        block_cell_offsets.push_back(cell);
        block_index_offsets.push_back(offsets[cell]);
      }
    }
    block_cell_offsets.push_back(cell_count);
    block_index_offsets.push_back(per_cell.data.size());
  }

  const std::size_t block_count = block_cell_offsets.size() - 1;
  Vec<CellType> block_types = Vec<CellType>::with_capacity(block_count);
  for (std::size_t block = 0; block < block_count; ++block) {
    const std::size_t first_cell = static_cast<std::size_t>(block_cell_offsets[block]);
    // A block takes its type from the code of its first cell, and the codes of its other cells are
    // not read. There must be a code at the position of each block's first cell.
    const std::uint8_t code = codes[first_cell];
    const CellType type = cell_type_of_code(code);
    const std::uint64_t vertices = vertices_of(first_cell);
    TESSALY_CHECK(type != CellType::Tetrahedron || vertices == 4,
                  "cell %zu has %llu vertices but its code %u makes its block tetrahedra",
                  first_cell, static_cast<unsigned long long>(vertices),
                  static_cast<unsigned>(code));
    block_types.push_back(type);
  }

  auto mesh = make_box<UnstructuredMesh>();
  mesh->positions = std::move(positions);
  mesh->cells.block_cell_offsets = std::move(block_cell_offsets);
  mesh->cells.block_index_offsets = std::move(block_index_offsets);
  // Moved out only now, because the end of the last block above was read from the size of this
  // list.
  mesh->cells.indices = std::move(per_cell.data);
  mesh->block_types = std::move(block_types);
  return mesh;
}

}  // namespace tessaly
