// CellBlocks: the cells of an unstructured mesh, grouped into blocks of consecutive cells with
// the same number of vertices.
//
// A block is what the host builds in one call (all tetrahedra of a block, or all its polygons),
// so the mesh keeps its cells block by block: two offset lists with one entry per block plus
// one, and the flat vertex indices of all cells in cell order.
//
// Block b holds the cells block_cell_offsets[b] .. block_cell_offsets[b + 1] and the indices
// block_index_offsets[b] .. block_index_offsets[b + 1]. Invariants: both offset lists start at
// 0, are never empty and have the same length; every block holds at least one cell and its
// index count is its cell count times its vertices per cell. A mesh without cells has both
// offset lists [0] and no indices.
#pragma once

#include <cstdint>

#include "tessaly/values/span.h"
#include "tessaly/values/vec.h"

namespace tessaly {

struct CellBlocks {
  Vec<std::uint64_t> block_cell_offsets;
  Vec<std::uint64_t> block_index_offsets;
  Vec<std::uint64_t> indices;
};

// Blocks of counts[b] cells of sizes[b] vertices each, over `indices` (taken over). Fatal when
// the two lists differ in length or when the sum of sizes[b] * counts[b] is not the length of
// `indices` (both equality assertions); a product or sum that does not fit in 64 bits is fatal
// too. The caller must not pass a count of zero: a block needs at least one cell.
CellBlocks cell_blocks_from_counts(Span<std::uint64_t> sizes, Span<std::uint64_t> counts,
                                   Vec<std::uint64_t> indices);

// The number of blocks.
inline std::uint64_t cell_blocks_len(const CellBlocks& blocks) noexcept {
  return blocks.block_cell_offsets.empty() ? 0 : blocks.block_cell_offsets.size() - 1;
}

// The number of cells over all blocks: the last cell offset minus the first.
inline std::uint64_t cell_blocks_cell_count(const CellBlocks& blocks) noexcept {
  return blocks.block_cell_offsets.empty()
             ? 0
             : blocks.block_cell_offsets.back() - blocks.block_cell_offsets[0];
}

}  // namespace tessaly
