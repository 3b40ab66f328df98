#include "tessaly/meshlib/msh_import.h"

#include <algorithm>
#include <cstring>
#include <new>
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

bool is_tetrahedron_block(const MshElementBlock& block) {
  return block.element_type == kTetrahedronElementType && block.element_count != 0;
}

// The element blocks that become cell blocks, counted, and how many of them keep their tags in
// 64 bits.
struct TetrahedronBlocks {
  std::uint64_t blocks = 0;
  std::uint64_t tetrahedra = 0;
  std::uint64_t wide_blocks = 0;
};

TetrahedronBlocks count_tetrahedron_blocks(const MshElementSection& elements) {
  TetrahedronBlocks counted;
  for (const MshElementBlock& block : elements.blocks()) {
    if (is_tetrahedron_block(block)) {
      TESSALY_ASSERT_EQ(block.node_tags.size(), kTetrahedronNodes * block.element_count);
      ++counted.blocks;
      counted.tetrahedra = checked_add(counted.tetrahedra, block.element_count);
      counted.wide_blocks += block.node_tags.narrow() ? 0 : 1;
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
// Each slot's point number is kept in 32 bits while the slots are fewer than 2^32 - 1 (then so
// are the points), else in 64.
class PointNumbering {
 public:
  explicit PointNumbering(const MshNodeIndex& index) : index_(index) {
    narrow_ = index.slot_count() < kNone<std::uint32_t>;
    if (narrow_) {
      narrow_point_of_ = Vec<std::uint32_t>::filled(index.slot_count(), kNone<std::uint32_t>);
    } else {
      wide_point_of_ = Vec<std::uint64_t>::filled(index.slot_count(), kNone<std::uint64_t>);
    }
  }

  // Writes the point number of tags[i] to out[i] for every i below `count`, numbering the nodes
  // not met before. `out` may start where `tags` does, or before it in the same array (an Out
  // no wider than a Tag): each tag is read before its number is written, and a number never
  // lands past the tag it comes from.
  // Narrow numbers keep the low bits of the point number.
  // Returns `count`, or the position of the first tag that no node block lists (the entries
  // before it are written then, that one is not). The bytes are read and written as bytes,
  // since tags and numbers may share them.
  template <class Tag, class Out>
  std::size_t number(const Tag* tags, std::size_t count, Out* out) {
    return narrow_ ? number_with(narrow_point_of_.data(), tags, count, out)
                   : number_with(wide_point_of_.data(), tags, count, out);
  }

  // The positions of the points numbered, in a list of their own.
  Vec<Position> gather_positions() const {
    return narrow_ ? gather_with(narrow_point_of_) : gather_with(wide_point_of_);
  }

  // The same, made in place of the index's coordinates (the section's array, x, y, z per slot),
  // which the caller owns and hands over: each point's node moves to the place of its number
  // (points are at most as many as slots), along the cycles of the moves, so that every node is
  // read before another takes its place. The numbering is spent afterwards.
  Vec<Position> positions_in_place(MshVector<double>& coordinates) {
    return narrow_ ? in_place_with(narrow_point_of_, coordinates)
                   : in_place_with(wide_point_of_, coordinates);
  }

 private:
  template <class Point>
  static constexpr Point kNone = static_cast<Point>(~std::uint64_t{0});

  template <class Point, class Tag, class Out>
  std::size_t number_with(Point* const point_of_slot, const Tag* tags, std::size_t count,
                          Out* out) {
    return index_.with_find([&](auto find_slot) {
      // Locals, so that the hot loop keeps no member in memory.
      Point points = static_cast<Point>(points_);
      const unsigned char* const tag_bytes = reinterpret_cast<const unsigned char*>(tags);
      unsigned char* const out_bytes = reinterpret_cast<unsigned char*>(out);
      std::size_t i = 0;
      for (; i < count; ++i) {
        Tag tag;
        std::memcpy(&tag, tag_bytes + i * sizeof tag, sizeof tag);
        const std::uint64_t slot = find_slot(tag);
        if (slot == MshNodeIndex::kNoSlot) {
          break;
        }
        Point point = point_of_slot[slot];
        if (point == kNone<Point>) {
          point = points++;
          point_of_slot[slot] = point;
        }
        const Out number = static_cast<Out>(point);
        std::memcpy(out_bytes + i * sizeof number, &number, sizeof number);
      }
      points_ = points;
      return i;
    });
  }

  template <class Point>
  Vec<Position> gather_with(const Vec<Point>& point_of) const {
    Vec<Position> positions = Vec<Position>::with_capacity(points_);
    RawParts<Position> parts = positions.release();
    for (std::uint64_t slot = 0; slot < point_of.size(); ++slot) {
      const Point point = point_of[slot];
      if (point != kNone<Point>) {
        parts.data[point] = index_.coordinates(slot);
      }
    }
    parts.length = points_;
    return Vec<Position>::from_raw_parts(parts);
  }

  template <class Point>
  Vec<Position> in_place_with(Vec<Point>& point_of, MshVector<double>& coordinates) {
    TESSALY_ASSERT_EQ(coordinates.size(), 3 * point_of.size());
    Position* const nodes = reinterpret_cast<Position*>(coordinates.data());
    Point* const point_of_slot = point_of.data();
    for (std::uint64_t start = 0; start < point_of.size(); ++start) {
      std::uint64_t to = point_of_slot[start];
      if (to == kNone<Point>) {
        continue;  // no point, or moved already
      }
      Position moving = nodes[start];
      point_of_slot[start] = kNone<Point>;
      // A place whose node has no point, or has moved, takes the moving node and ends the cycle.
      while (point_of_slot[to] != kNone<Point>) {
        const std::uint64_t next = point_of_slot[to];
        const Position displaced = nodes[to];
        nodes[to] = moving;
        point_of_slot[to] = kNone<Point>;
        moving = displaced;
        to = next;
      }
      nodes[to] = moving;
    }
    static_assert(sizeof(Position) == 3 * sizeof(double) && alignof(Position) == alignof(double),
                  "a position is the x, y, z of a node");
    // What lies past the points (nodes no tetrahedron names) goes back to the system.
    coordinates.discard_past(3 * points_);
    const MshArrayParts<double> parts = coordinates.release();
    return Vec<Position>::from_raw_parts(
        RawParts<Position>{reinterpret_cast<Position*>(parts.data), points_, parts.capacity / 3});
  }

  const MshNodeIndex& index_;
  // Per slot of the index, the point number of its node once a tetrahedron has named it, in
  // one of the two widths.
  bool narrow_ = true;
  Vec<std::uint32_t> narrow_point_of_;
  Vec<std::uint64_t> wide_point_of_;
  std::uint64_t points_ = 0;
};

// The point numbers of a block's tags, of either width, written to `out`; the count numbered,
// as PointNumbering::number gives it.
template <class Out>
std::size_t number_block(PointNumbering& numbering, const MshTagSpan& tags, Out* out) {
  return tags.narrow() ? numbering.number(tags.narrow_tags().data(), tags.narrow_tags().size(), out)
                       : numbering.number(tags.wide_tags().data(), tags.wide_tags().size(), out);
}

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
  PointNumbering numbering(index);
  // Written through a pointer; the length is set once all indices are in.
  Vec<std::uint64_t> indices = Vec<std::uint64_t>::with_capacity(index_count);
  std::uint64_t* next_index = indices.data();
  Vec<std::uint64_t> cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
  for (std::size_t b = 0; b < elements.block_count(); ++b) {
    const MshElementBlock block = elements.block(b);
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    const std::size_t numbered = number_block(numbering, block.node_tags, next_index);
    if (numbered != block.node_tags.size()) {
      return unlisted_tag(block, b, numbered);
    }
    next_index += block.node_tags.size();
    cell_counts.push_back(block.element_count);
  }
  RawParts<std::uint64_t> filled = indices.release();
  filled.length = index_count;
  return tetrahedron_mesh(numbering.gather_positions(), std::move(cell_counts),
                          Vec<std::uint64_t>::from_raw_parts(filled));
}

namespace {

// What the conversion of an owned parsed file gathers: the points' positions, each cell block's
// cell count, and the point numbers of all tetrahedra (of type Out) in one array.
template <class Out>
struct OwnedTetrahedra {
  Vec<Position> positions;
  Vec<std::uint64_t> cell_counts;
  Vec<Out> numbers;
};

// Takes an array of node tags of type Tag over as an array of `length` values of Out in the same
// block, for numbers written over the tags.
template <class Out, class Tag>
Vec<Out> take_tags_as(MshVector<Tag>& tags, std::size_t length) {
  static_assert(sizeof(Tag) % sizeof(Out) == 0, "numbers no wider than the tags they replace");
  // The array's memory past the numbers (the tags of other element blocks, or the second half
  // of 64-bit tags rewritten into 32-bit numbers) goes back before the mesh is built.
  tags.discard_past((length * sizeof(Out) + sizeof(Tag) - 1) / sizeof(Tag));
  const MshArrayParts<Tag> parts = tags.release();
  return Vec<Out>::from_raw_parts(RawParts<Out>{reinterpret_cast<Out*>(parts.data), length,
                                                parts.capacity * (sizeof(Tag) / sizeof(Out))});
}

// Whether the numbers of every tetrahedron block, written block after block from the start of
// the array of 32-bit tags, stay at or before the tags of each such block of that array until
// they are read: then 32-bit numbers may take that array's place even where some tetrahedron
// blocks keep their tags in 64 bits.
bool numbers_fit_over_narrow_tags(const MshElementSection& elements) {
  std::uint64_t written = 0;
  for (const MshElementBlock& block : elements.blocks()) {
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    if (block.node_tags.narrow()) {
      const auto at = static_cast<std::uint64_t>(block.node_tags.narrow_tags().data() -
                                                 elements.narrow_tags.data());
      if (written > at) {
        return false;
      }
    }
    written += block.node_tags.size();
  }
  return true;
}

// The one conversion of an owned parsed file, for either width of point numbers. Where every
// tetrahedron block keeps its node tags in the same one of the section's two arrays, and the
// numbers are no wider than those tags, the numbers are written over that array from its start,
// block after block, and the array becomes the list of point numbers: a shared block
// (tessaly/pages/shared_blocks.h) changes hands from the reader to the mesh side without a copy.
// A block's numbers land at or before its own tags (the blocks before it hold at least as many
// tags of that array as numbers were written for them), so every tag is read before a number
// takes its place, and the tag of a refusal is still there to be named. Otherwise (64-bit
// numbers of 32-bit tags, or tetrahedron blocks of both widths) the numbers get a list of their
// own, unless the numbers are of 32 bits and never overtake the tags of the 32-bit array
// (numbers_fit_over_narrow_tags): then that array takes them. A tag that resolves to no node
// leaves the array half rewritten, but the parsed file is this call's own and goes with the
// failure.
template <class Out>
Result<OwnedTetrahedra<Out>, MshImportError> convert_owned(ParsedMsh& parsed) {
  if (!parsed.nodes.has_value()) {
    return missing_section("$Nodes");
  }
  if (!parsed.elements.has_value()) {
    return missing_section("$Elements");
  }
  MshElementSection& elements = *parsed.elements;
  const TetrahedronBlocks counted = count_tetrahedron_blocks(elements);
  OwnedTetrahedra<Out> out;
  if (counted.tetrahedra == 0) {
    return out;
  }

  const MshNodeIndex index(*parsed.nodes);
  // The index reads only the coordinates from now on (and, when it says so, the listed tags):
  // the blocks' records and the tags it does not read go, and their blocks serve the arrays that
  // follow.
  parsed.nodes->records = MshVector<MshNodeRecord>();
  if (!index.reads_listed_tags()) {
    parsed.nodes->listed_tags = MshVector<std::uint64_t>();
  }
  const std::uint64_t index_count = checked_mul(counted.tetrahedra, kTetrahedronNodes);
  PointNumbering numbering(index);
  out.cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
  const bool over_wide = counted.wide_blocks == counted.blocks;
  // Blocks of both widths: the 32-bit array takes the numbers where they never overtake its
  // tetrahedra's tags, and grows to hold them all first (remapping its pages).
  const bool over_narrow = sizeof(Out) <= 4 && !over_wide &&
                           (counted.wide_blocks == 0 || numbers_fit_over_narrow_tags(elements));
  if (over_narrow && elements.narrow_tags.capacity() < index_count) {
    // The reader's arrays report a failed allocation by std::bad_alloc; here it is fatal.
    const std::size_t more = index_count - elements.narrow_tags.size();
    try {
      elements.narrow_tags.reserve_more(more);
    } catch (const std::bad_alloc&) {
      fatal_allocation(checked_mul(index_count, sizeof(std::uint32_t)));
    }
  }
  Out* numbers = nullptr;
  if (over_narrow) {
    numbers = reinterpret_cast<Out*>(elements.narrow_tags.data());
  } else if (over_wide) {
    numbers = reinterpret_cast<Out*>(elements.wide_tags.data());
  } else {
    out.numbers = Vec<Out>::with_capacity(index_count);
    numbers = out.numbers.data();
  }
  std::size_t written = 0;
  for (std::size_t b = 0; b < elements.block_count(); ++b) {
    const MshElementBlock block = elements.block(b);
    if (!is_tetrahedron_block(block)) {
      continue;
    }
    const std::size_t count = block.node_tags.size();
    const std::size_t numbered = number_block(numbering, block.node_tags, numbers + written);
    if (numbered != count) {
      return unlisted_tag(block, b, numbered);
    }
    written += count;
    out.cell_counts.push_back(block.element_count);
  }
  if (over_narrow) {
    if constexpr (sizeof(Out) <= 4) {
      out.numbers = take_tags_as<Out>(elements.narrow_tags, written);
    }
  } else if (over_wide) {
    out.numbers = take_tags_as<Out>(elements.wide_tags, written);
  } else {
    // Written through a pointer; the length follows now that all blocks are in.
    RawParts<Out> filled = out.numbers.release();
    filled.length = written;
    out.numbers = Vec<Out>::from_raw_parts(filled);
  }
  // The positions take the place of the node coordinates, which nothing reads any more, where
  // the array's room holds whole triples (as a section's array does unless it grew by a part of
  // one); otherwise they get a list of their own.
  MshVector<double>& coordinates = parsed.nodes->coordinates;
  out.positions = coordinates.capacity() % 3 == 0 ? numbering.positions_in_place(coordinates)
                                                  : numbering.gather_positions();
  return out;
}

}  // namespace

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed) {
  Result<OwnedTetrahedra<std::uint64_t>, MshImportError> converted =
      convert_owned<std::uint64_t>(parsed);
  if (converted.is_err()) {
    return std::move(converted).take_error();
  }
  OwnedTetrahedra<std::uint64_t> tets = std::move(converted).take_value();
  if (tets.cell_counts.empty()) {
    return mesh_without_cells();
  }
  return tetrahedron_mesh(std::move(tets.positions), std::move(tets.cell_counts),
                          std::move(tets.numbers));
}

Result<MshTetrahedra, MshImportError> msh_tetrahedra_from_owned_msh(ParsedMsh parsed) {
  Result<OwnedTetrahedra<std::uint32_t>, MshImportError> converted =
      convert_owned<std::uint32_t>(parsed);
  if (converted.is_err()) {
    return std::move(converted).take_error();
  }
  OwnedTetrahedra<std::uint32_t> tets = std::move(converted).take_value();
  MshTetrahedra out;
  out.positions = std::move(tets.positions);
  out.cell_counts = std::move(tets.cell_counts);
  out.point_numbers = std::move(tets.numbers);
  return out;
}

}  // namespace tessaly
