#include "tessaly/meshlib/msh_import.h"

#include <algorithm>
#include <utility>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/span.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

constexpr std::uint8_t kTetrahedronElementType = 4;
constexpr std::uint64_t kTetrahedronNodes = 4;
constexpr std::uint64_t kNoPoint = ~std::uint64_t{0};

bool is_tetrahedron_block(const MshElementBlock& block) {
  return block.element_type == kTetrahedronElementType && block.element_count != 0;
}

// The element blocks that become cell blocks, counted.
struct TetrahedronBlocks {
  std::uint64_t blocks = 0;
  std::uint64_t tetrahedra = 0;
};

TetrahedronBlocks count_tetrahedron_blocks(const MshElementSection& elements) {
  TetrahedronBlocks counted;
  for (const MshElementBlock& block : elements.blocks) {
    if (is_tetrahedron_block(block)) {
      TESSALY_ASSERT_EQ(block.node_tags.size(), kTetrahedronNodes * block.element_count);
      ++counted.blocks;
      counted.tetrahedra = checked_add(counted.tetrahedra, block.element_count);
    }
  }
  return counted;
}

MshImportError import_error(const StringSink& text) {
  return MshImportError{byte_string_copy(text.view())};
}

MshImportError missing_section(std::string_view name) {
  StringSink text;
  text.write("the file has no ");
  text.write(name);
  text.write(" section");
  return import_error(text);
}

// `position` is the place of the unlisted tag among the block's node tags; `block_number` the
// block's place among all element blocks, from 0.
MshImportError unlisted_tag(const MshElementBlock& block, std::size_t block_number,
                            std::size_t position) {
  StringSink text;
  text.write("tetrahedron ");
  write_decimal(text, std::uint64_t{position / kTetrahedronNodes + 1});
  text.write(" of element block ");
  write_decimal(text, std::uint64_t{block_number + 1});
  text.write(" (entity ");
  write_decimal(text, std::int64_t{block.entity_tag});
  text.write(" of dimension ");
  write_decimal(text, std::int64_t{block.entity_dim});
  text.write(") in $Elements names node tag ");
  write_decimal(text, std::uint64_t{block.node_tags[position]});
  text.write(", which no node block lists");
  return import_error(text);
}

UnstructuredMesh mesh_of(Vec<Position> positions, CellBlocks cells, Vec<CellType> block_types) {
  UnstructuredMesh mesh;
  mesh.positions = std::move(positions);
  mesh.cells = std::move(cells);
  mesh.block_types = std::move(block_types);
  return mesh;
}

UnstructuredMesh mesh_without_cells() {
  return mesh_of(Vec<Position>(), cell_blocks_from_counts({}, {}, Vec<std::uint64_t>()),
                 Vec<CellType>());
}

// Point numbers by node tag, in order of first reference, and the positions of those points.
class PointNumbering {
 public:
  PointNumbering(const MshNodeIndex& index, std::uint64_t index_count)
      : index_(index),
        point_of_(Vec<std::uint64_t>::filled(index.slot_count(), kNoPoint)),
        positions_(Vec<Position>::with_capacity(
            std::min<std::uint64_t>(index_count, index.node_count()))) {}

  // Writes the point number of tags[i] to out[i] for every i below `count`, numbering the nodes
  // not met before. `out` may be `tags` itself: each tag is read before its number is written.
  // Returns `count`, or the position of the first tag that no node block lists (the entries
  // before it are written then, that one is not).
  std::size_t number(const std::uint64_t* tags, std::size_t count, std::uint64_t* out) {
    // Locals, so that the hot loop keeps no member or vector length in memory.
    const MshNodeIndex& index = index_;
    std::uint64_t* const point_of_slot = point_of_.data();
    Vec<Position>& positions = positions_;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t slot = index.find(tags[i]);
      if (slot == MshNodeIndex::kNoSlot) {
        return i;
      }
      std::uint64_t point = point_of_slot[slot];
      if (point == kNoPoint) {
        point = positions.size();
        positions.push_back(index.coordinates(slot));
        point_of_slot[slot] = point;
      }
      out[i] = point;
    }
    return count;
  }

  Vec<Position> take_positions() { return std::move(positions_); }

 private:
  const MshNodeIndex& index_;
  // Per slot of the index, the point number of its node once a tetrahedron has named it.
  Vec<std::uint64_t> point_of_;
  Vec<Position> positions_;
};

UnstructuredMesh tetrahedron_mesh(Vec<Position> positions, Vec<std::uint64_t> cell_counts,
                                  Vec<std::uint64_t> indices) {
  const std::size_t blocks = cell_counts.size();
  const Vec<std::uint64_t> sizes = Vec<std::uint64_t>::filled(blocks, kTetrahedronNodes);
  CellBlocks cells = cell_blocks_from_counts(sizes, cell_counts, std::move(indices));
  return mesh_of(std::move(positions), std::move(cells),
                 Vec<CellType>::filled(blocks, CellType::Tetrahedron));
}

}  // namespace

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_msh(const ParsedMsh& parsed) {
  if (!parsed.nodes.has_value()) {
    return missing_section("$Nodes");
  }
  if (!parsed.elements.has_value()) {
    return missing_section("$Elements");
  }
  const MshElementSection& elements = *parsed.elements;
  const TetrahedronBlocks counted = count_tetrahedron_blocks(elements);
  if (counted.tetrahedra == 0) {
    return mesh_without_cells();
  }

  const MshNodeIndex index(*parsed.nodes);
  const std::uint64_t index_count = checked_mul(counted.tetrahedra, kTetrahedronNodes);
  PointNumbering numbering(index, index_count);
  // Written through a pointer; the length is set once all indices are in.
  Vec<std::uint64_t> indices = Vec<std::uint64_t>::with_capacity(index_count);
  std::uint64_t* next_index = indices.data();
  Vec<std::uint64_t> cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
  for (std::size_t b = 0; b < elements.blocks.size(); ++b) {
    const MshElementBlock& block = elements.blocks[b];
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    const std::size_t count = block.node_tags.size();
    const std::size_t numbered = numbering.number(block.node_tags.data(), count, next_index);
    if (numbered != count) {
      return unlisted_tag(block, b, numbered);
    }
    next_index += block.node_tags.size();
    cell_counts.push_back(block.element_count);
  }
  RawParts<std::uint64_t> filled = indices.release();
  filled.length = index_count;
  return tetrahedron_mesh(numbering.take_positions(), std::move(cell_counts),
                          Vec<std::uint64_t>::from_raw_parts(filled));
}

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed) {
  if (!parsed.nodes.has_value()) {
    return missing_section("$Nodes");
  }
  if (!parsed.elements.has_value()) {
    return missing_section("$Elements");
  }
  MshElementSection& elements = *parsed.elements;
  const TetrahedronBlocks counted = count_tetrahedron_blocks(elements);
  if (counted.tetrahedra == 0) {
    return mesh_without_cells();
  }

  const MshNodeIndex index(*parsed.nodes);
  const std::uint64_t index_count = checked_mul(counted.tetrahedra, kTetrahedronNodes);
  PointNumbering numbering(index, index_count);
  Vec<std::uint64_t> cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
  // The first cell block's node tags become its point numbers where they lie, and that array
  // becomes the mesh's index list: a shared block (tessaly/pages/shared_blocks.h) changes hands
  // from the reader to the mesh side without a copy. It then grows to hold the other blocks'
  // numbers, written straight from their tags; a large block grows by remapping its pages, so
  // only the growth takes fresh memory. A tag that resolves to no node leaves the arrays half
  // rewritten, but the parsed file is this call's own and goes with the failure.
  Vec<std::uint64_t> indices;
  for (std::size_t b = 0; b < elements.blocks.size(); ++b) {
    MshElementBlock& block = elements.blocks[b];
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    const std::size_t count = block.node_tags.size();
    if (indices.capacity() == 0) {
      std::uint64_t* tags = block.node_tags.data();
      const std::size_t numbered = numbering.number(tags, count, tags);
      if (numbered != count) {
        return unlisted_tag(block, b, numbered);
      }
      const MshArrayParts<std::uint64_t> parts = block.node_tags.release();
      indices = Vec<std::uint64_t>::from_raw_parts(
          RawParts<std::uint64_t>{parts.data, parts.length, parts.capacity});
      indices.reserve_exact(index_count - count);
    } else {
      // Written through a pointer; the length follows once the block is in.
      RawParts<std::uint64_t> filled = indices.release();
      const std::size_t numbered =
          numbering.number(block.node_tags.data(), count, filled.data + filled.length);
      filled.length += numbered;
      indices = Vec<std::uint64_t>::from_raw_parts(filled);
      if (numbered != count) {
        return unlisted_tag(block, b, numbered);
      }
    }
    cell_counts.push_back(block.element_count);
  }
  return tetrahedron_mesh(numbering.take_positions(), std::move(cell_counts), std::move(indices));
}

}  // namespace tessaly
