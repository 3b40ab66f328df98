#include "tessaly/meshlib/msh_import.h"

#include <algorithm>
#include <utility>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/span.h"

namespace tessaly {
namespace {

constexpr std::uint8_t kTetrahedronElementType = 4;
constexpr std::uint64_t kTetrahedronNodes = 4;
constexpr std::uint64_t kNoPoint = ~std::uint64_t{0};

bool is_tetrahedron_block(const MshElementBlock& block) {
  return block.element_type == kTetrahedronElementType && block.element_count != 0;
}

UnstructuredMesh mesh_of(Vec<Position> positions, CellBlocks cells, Vec<CellType> block_types) {
  UnstructuredMesh mesh;
  mesh.positions = std::move(positions);
  mesh.cells = std::move(cells);
  mesh.block_types = std::move(block_types);
  return mesh;
}

}  // namespace

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_msh(const ParsedMsh& parsed) {
  if (!parsed.nodes.has_value() || !parsed.elements.has_value()) {
    return MshImportError{};
  }
  const MshElementSection& elements = *parsed.elements;

  std::uint64_t block_count = 0;
  std::uint64_t tet_count = 0;
  for (const MshElementBlock& block : elements.blocks) {
    if (is_tetrahedron_block(block)) {
      ++block_count;
      tet_count = checked_add(tet_count, block.element_count);
    }
  }
  if (tet_count == 0) {
    return mesh_of(Vec<Position>(), cell_blocks_from_counts({}, {}, Vec<std::uint64_t>()),
                   Vec<CellType>());
  }

  const MshNodeIndex index(*parsed.nodes);
  // Per slot of the index, the point number of its node once a tetrahedron has named it.
  Vec<std::uint64_t> point_of = Vec<std::uint64_t>::filled(index.slot_count(), kNoPoint);
  std::uint64_t* const point_of_slot = point_of.data();

  const std::uint64_t index_count = checked_mul(tet_count, kTetrahedronNodes);
  // Written through a pointer, so that the hot loop keeps no vector length in memory; the
  // length is set once all indices are in.
  Vec<std::uint64_t> indices = Vec<std::uint64_t>::with_capacity(index_count);
  std::uint64_t* next_index = indices.data();
  Vec<Position> positions =
      Vec<Position>::with_capacity(std::min<std::uint64_t>(index_count, index.node_count()));
  Vec<std::uint64_t> cell_counts = Vec<std::uint64_t>::with_capacity(block_count);

  for (const MshElementBlock& block : elements.blocks) {
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    TESSALY_ASSERT_EQ(block.node_tags.size(), kTetrahedronNodes * block.element_count);
    for (const std::uint64_t tag : block.node_tags) {
      const std::uint64_t slot = index.find(tag);
      if (slot == MshNodeIndex::kNoSlot) {
        return MshImportError{};
      }
      std::uint64_t point = point_of_slot[slot];
      if (point == kNoPoint) {
        point = positions.size();
        positions.push_back(index.coordinates(slot));
        point_of_slot[slot] = point;
      }
      *next_index++ = point;
    }
    cell_counts.push_back(block.element_count);
  }
  RawParts<std::uint64_t> filled = indices.release();
  filled.length = index_count;
  indices = Vec<std::uint64_t>::from_raw_parts(filled);

  const Vec<std::uint64_t> sizes = Vec<std::uint64_t>::filled(block_count, kTetrahedronNodes);
  CellBlocks cells = cell_blocks_from_counts(sizes, cell_counts, std::move(indices));
  return mesh_of(std::move(positions), std::move(cells),
                 Vec<CellType>::filled(block_count, CellType::Tetrahedron));
}

}  // namespace tessaly
