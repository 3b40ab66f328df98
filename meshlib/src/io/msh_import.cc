#include "tessaly/meshlib/msh_import.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "tessaly/chunked/cell_blocks.h"
#include "tessaly/meshlib/msh_node_index.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

constexpr std::uint64_t kTetrahedronNodes = 4;

// The element blocks that become cell blocks, counted, and how many of them keep their tags in
// 64 bits.
struct TetrahedronBlocks {
  std::uint64_t blocks = 0;
  std::uint64_t tetrahedra = 0;
  std::uint64_t wide_blocks = 0;

  std::uint64_t numbers() const { return checked_mul(tetrahedra, kTetrahedronNodes); }
};

TetrahedronBlocks count_tetrahedron_blocks(const MshElementSection& elements) {
  TetrahedronBlocks counted;
  for (const MshElementBlock& block : elements.blocks()) {
    if (block.holds_tetrahedra()) {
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

// The library's conversions need both sections.
std::optional<MshImportError> missing_section(const ParsedMsh& parsed) {
  const char* name = !parsed.nodes.has_value()      ? "$Nodes"
                     : !parsed.elements.has_value() ? "$Elements"
                                                    : nullptr;
  if (name == nullptr) {
    return std::nullopt;
  }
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

UnstructuredMesh tetrahedron_mesh(MshTetrahedra<std::uint64_t> tets) {
  if (tets.cell_counts.empty()) {
    return mesh_of(Vec<Position>(), cell_blocks_from_counts({}, {}, Vec<std::uint64_t>()),
                   Vec<CellType>());
  }
  const std::size_t blocks = tets.cell_counts.size();
  const Vec<std::uint64_t> sizes = Vec<std::uint64_t>::filled(blocks, kTetrahedronNodes);
  CellBlocks cells =
      cell_blocks_from_counts(sizes, tets.cell_counts, std::move(tets.point_numbers));
  return mesh_of(std::move(tets.positions), std::move(cells),
                 Vec<CellType>::filled(blocks, CellType::Tetrahedron));
}

// Point numbers by node of the index, in order of first reference, and the positions of those
// points. Each node's point number is kept in 32 bits while the nodes are fewer than 2^32 - 1
// (then so are the points), else in 64.
class PointNumbering {
 public:
  explicit PointNumbering(const MshNodeIndex& index) : index_(index) {
    narrow_ = index.node_count() < kNone<std::uint32_t>;
    if (narrow_) {
      narrow_point_of_ = Vec<std::uint32_t>::filled(index.node_count(), kNone<std::uint32_t>);
    } else {
      wide_point_of_ = Vec<std::uint64_t>::filled(index.node_count(), kNone<std::uint64_t>);
    }
  }

  // Writes the point number of tags[i] to out[i] for every i below `count`, numbering the nodes
  // not met before. `out` may start where `tags` does, or before it in the same array (an Out
  // no wider than a Tag): each tag is read before its number is written, and a number never
  // lands past the tag it comes from. Narrow numbers keep the low bits of the point number.
  // Returns `count`, or the position of the first tag that no node block lists (the entries
  // before it are written then, that one is not). The bytes are read and written as bytes,
  // since tags and numbers may share them.
  template <class Tag, class Out>
  std::size_t number(const Tag* tags, std::size_t count, Out* out) {
    return narrow_ ? number_with(narrow_point_of_.data(), tags, count, out)
                   : number_with(wide_point_of_.data(), tags, count, out);
  }

  // The same for an element block's tags, of either width.
  template <class Out>
  std::size_t number_block(const MshTagSpan& tags, Out* out) {
    return tags.narrow() ? number(tags.narrow_tags().data(), tags.size(), out)
                         : number(tags.wide_tags().data(), tags.size(), out);
  }

  // The positions of the points numbered, in a list of their own.
  Vec<Position> gather_positions() const {
    return narrow_ ? gather_with(narrow_point_of_) : gather_with(wide_point_of_);
  }

  // The same, made in place of the index's coordinates (the section's array, x, y, z per node,
  // whose room holds whole nodes), which the caller owns and hands over: each point's node moves
  // to the place of its number (points are at most as many as nodes), along the cycles of the
  // moves, so that every node is read before another takes its place. The numbering is spent
  // afterwards.
  Vec<Position> positions_in_place(MshVector<double>& coordinates) {
    return narrow_ ? in_place_with(narrow_point_of_, coordinates)
                   : in_place_with(wide_point_of_, coordinates);
  }

 private:
  template <class Point>
  static constexpr Point kNone = static_cast<Point>(~std::uint64_t{0});

  template <class Point, class Tag, class Out>
  std::size_t number_with(Point* const point_of_node, const Tag* tags, std::size_t count,
                          Out* out) {
    return index_.with_find([&](auto find_node) {
      // Locals, so that the hot loop keeps no member in memory.
      Point points = static_cast<Point>(points_);
      const unsigned char* const tag_bytes = reinterpret_cast<const unsigned char*>(tags);
      unsigned char* const out_bytes = reinterpret_cast<unsigned char*>(out);
      std::size_t i = 0;
      for (; i < count; ++i) {
        Tag tag;
        std::memcpy(&tag, tag_bytes + i * sizeof tag, sizeof tag);
        const std::uint64_t node = find_node(tag);
        if (node == MshNodeIndex::kNoNode) {
          break;
        }
        Point point = point_of_node[node];
        if (point == kNone<Point>) {
          point = points++;
          point_of_node[node] = point;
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
    positions.set_size(points_);
    for (std::uint64_t node = 0; node < point_of.size(); ++node) {
      const Point point = point_of[node];
      if (point != kNone<Point>) {
        positions[point] = index_.coordinates(node);
      }
    }
    return positions;
  }

  template <class Point>
  Vec<Position> in_place_with(Vec<Point>& point_of, MshVector<double>& coordinates) {
    TESSALY_ASSERT_EQ(coordinates.size(), 3 * point_of.size());
    TESSALY_ASSERT_EQ(coordinates.capacity() % 3, 0);
    Position* const nodes = reinterpret_cast<Position*>(coordinates.data());
    Point* const point_of_node = point_of.data();
    for (std::uint64_t start = 0; start < point_of.size(); ++start) {
      std::uint64_t to = point_of_node[start];
      if (to == kNone<Point>) {
        continue;  // no point, or moved already
      }
      Position moving = nodes[start];
      point_of_node[start] = kNone<Point>;
      // A place whose node has no point, or has moved, takes the moving node and ends the cycle.
      while (point_of_node[to] != kNone<Point>) {
        const std::uint64_t next = point_of_node[to];
        const Position displaced = nodes[to];
        nodes[to] = moving;
        point_of_node[to] = kNone<Point>;
        moving = displaced;
        to = next;
      }
      nodes[to] = moving;
    }
    static_assert(sizeof(Position) == 3 * sizeof(double) && alignof(Position) == alignof(double),
                  "a position is the x, y, z of a node");
    // What lies past the points (nodes no tetrahedron names) goes back to the system.
    coordinates.discard_past(3 * points_);
    const RawParts<double> parts = coordinates.release();
    return Vec<Position>::from_raw_parts(
        RawParts<Position>{reinterpret_cast<Position*>(parts.data), points_, parts.capacity / 3});
  }

  const MshNodeIndex& index_;
  // Per node of the index, its point number once a tetrahedron has named it, in one of the two
  // widths.
  bool narrow_ = true;
  Vec<std::uint32_t> narrow_point_of_;
  Vec<std::uint64_t> wide_point_of_;
  std::uint64_t points_ = 0;
};

// Numbers the node tags of every tetrahedron block in file order, writing each block's numbers
// to place(block, before), where `before` counts the numbers of the tetrahedron blocks before
// it, and appends each block's tetrahedron count to `cell_counts`. Nothing, or the failure of
// the first tag that no node block lists.
template <class Place>
std::optional<MshImportError> number_tetrahedra(const MshElementSection& elements,
                                                PointNumbering& numbering,
                                                Vec<std::uint64_t>& cell_counts, Place&& place) {
  std::size_t before = 0;
  for (std::size_t b = 0; b < elements.block_count(); ++b) {
    const MshElementBlock block = elements.block(b);
    if (!block.holds_tetrahedra()) {
      continue;
    }
    const std::size_t count = block.node_tags.size();
    const std::size_t numbered = numbering.number_block(block.node_tags, place(block, before));
    if (numbered != count) {
      return unlisted_tag(block, b, numbered);
    }
    before += count;
    cell_counts.push_back(block.element_count);
  }
  return std::nullopt;
}

// Where a consumed file's point numbers go: over one of the element section's two arrays of node
// tags, which then becomes the list of numbers (a shared block, tessaly/pages/shared_blocks.h,
// changes hands from the reader to the mesh side without a copy), or, for 64-bit numbers where
// some tetrahedron block keeps 32-bit tags, into a list of their own.
//
// The numbers are written block after block from the array's start. A block whose tags lie in
// that array and start at or after its numbers gets them there directly: every tag is read
// before a number takes its place (PointNumbering::number), and the blocks before it hold no
// tags of it any more. A block whose numbers would overtake its own tags (where blocks of the
// other array come before it) gets them over its own tags, and so does every block of the other
// array (32-bit numbers over its 64-bit tags); finish() then moves them to their places, the
// last block first: a block's place lies past the tags of every block before it, so a move
// overwrites nothing still to be moved. The tag of a refusal is still in place to be named.
template <class Out>
class NumberPlacement {
 public:
  NumberPlacement(MshElementSection& elements, const TetrahedronBlocks& counted)
      : elements_(elements), count_(counted.numbers()) {
    if (counted.wide_blocks == counted.blocks) {
      over_ = Over::WideTags;
      array_ = reinterpret_cast<Out*>(elements.wide_tags.data());
    } else if (sizeof(Out) <= sizeof(std::uint32_t)) {
      over_ = Over::NarrowTags;
      MshVector<std::uint32_t>& tags = elements.narrow_tags;
      if (tags.capacity() < count_) {
        // The reader's arrays report a failed allocation by std::bad_alloc; here it is fatal.
        try {
          tags.reserve_exact(count_ - tags.size());
        } catch (const std::bad_alloc&) {
          fatal_allocation(checked_mul(count_, sizeof(std::uint32_t)));
        }
      }
      array_ = reinterpret_cast<Out*>(tags.data());
    } else {
      over_ = Over::OwnList;
      own_ = Vec<Out>::with_capacity(count_);
      array_ = own_.data();
    }
  }

  // Where the numbers of `block` go, `before` numbers having gone before it.
  Out* place(const MshElementBlock& block, std::size_t before) {
    if (over_ == Over::OwnList) {
      return array_ + before;
    }
    Out* const own_tags = own_tags_of(block);
    if (!in_array(block) || array_ + before > own_tags) {
      moved_ = true;
      return own_tags;
    }
    return array_ + before;
  }

  // The list of all numbers, once every block has been numbered.
  Vec<Out> finish() {
    if (moved_) {
      std::size_t after = count_;
      for (std::size_t b = elements_.block_count(); b-- > 0;) {
        const MshElementBlock block = elements_.block(b);
        if (!block.holds_tetrahedra()) {
          continue;
        }
        const std::size_t count = block.node_tags.size();
        after -= count;
        const Out* const own_tags = own_tags_of(block);
        if (!in_array(block) || array_ + after > own_tags) {
          std::memmove(array_ + after, own_tags, count * sizeof(Out));
        }
      }
    }
    if constexpr (sizeof(Out) <= sizeof(std::uint32_t)) {
      if (over_ == Over::NarrowTags) {
        return take_tags(elements_.narrow_tags);
      }
    }
    if (over_ == Over::WideTags) {
      return take_tags(elements_.wide_tags);
    }
    own_.set_size(count_);  // written through array_
    return std::move(own_);
  }

 private:
  enum class Over : std::uint8_t { NarrowTags, WideTags, OwnList };

  bool in_array(const MshElementBlock& block) const {
    return block.node_tags.narrow() == (over_ == Over::NarrowTags);
  }

  // The start of the block's tags, as a place for numbers.
  static Out* own_tags_of(const MshElementBlock& block) {
    const MshTagSpan& tags = block.node_tags;
    const void* start = tags.narrow() ? static_cast<const void*>(tags.narrow_tags().data())
                                      : static_cast<const void*>(tags.wide_tags().data());
    return static_cast<Out*>(const_cast<void*>(start));
  }

  // The array of tags as the list of numbers in the same block.
  template <class Tag>
  Vec<Out> take_tags(MshVector<Tag>& tags) {
    static_assert(sizeof(Tag) % sizeof(Out) == 0, "numbers no wider than the tags they replace");
    // The array's memory past the numbers (the tags of other element blocks, or the second half
    // of 64-bit tags rewritten into 32-bit numbers) goes back before the mesh is built.
    tags.discard_past((count_ * sizeof(Out) + sizeof(Tag) - 1) / sizeof(Tag));
    const RawParts<Tag> parts = tags.release();
    return Vec<Out>::from_raw_parts(RawParts<Out>{reinterpret_cast<Out*>(parts.data), count_,
                                                  parts.capacity * (sizeof(Tag) / sizeof(Out))});
  }

  MshElementSection& elements_;
  const std::size_t count_;
  Over over_ = Over::OwnList;
  Out* array_ = nullptr;
  Vec<Out> own_;
  bool moved_ = false;
};

// The one conversion of a consumed file, for either width of point numbers; either section may
// be missing (see msh_tetrahedra_from_owned_msh). A tag that resolves to no node leaves the
// arrays half rewritten, but they are this call's own and go with the failure.
template <class Out>
Result<MshTetrahedra<Out>, MshImportError> tetrahedra_of_owned(ParsedMsh& parsed) {
  MshTetrahedra<Out> out;
  if (!parsed.elements.has_value()) {
    return out;
  }
  MshElementSection& elements = *parsed.elements;
  const TetrahedronBlocks counted = count_tetrahedron_blocks(elements);
  if (counted.tetrahedra == 0) {
    return out;
  }
  MshNodeSection* const nodes = parsed.nodes.has_value() ? &*parsed.nodes : nullptr;
  const MshNodeIndex index = nodes != nullptr ? MshNodeIndex(*nodes) : MshNodeIndex();
  if (nodes != nullptr) {
    // The index reads only the coordinates from now on (and, when it says so, the kept tags):
    // the rest goes, and its blocks serve the arrays that follow.
    nodes->records = MshVector<MshNodeRecord>();
    if (!index.reads_kept_tags()) {
      nodes->kept_tags = MshVector<std::uint64_t>();
    }
  }
  PointNumbering numbering(index);
  NumberPlacement<Out> placement(elements, counted);
  out.cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
  if (std::optional<MshImportError> failed =
          number_tetrahedra(elements, numbering, out.cell_counts,
                            [&](const MshElementBlock& block, std::size_t before) {
                              return placement.place(block, before);
                            })) {
    return std::move(*failed);
  }
  out.point_numbers = placement.finish();
  // Some tag resolved, so the file has nodes. The positions take the place of their
  // coordinates, which nothing reads any more.
  TESSALY_CHECK(nodes != nullptr, "tetrahedra resolved without a node section");
  out.positions = numbering.positions_in_place(nodes->coordinates);
  return out;
}

}  // namespace

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_msh(const ParsedMsh& parsed) {
  if (std::optional<MshImportError> missing = missing_section(parsed)) {
    return std::move(*missing);
  }
  const MshElementSection& elements = *parsed.elements;
  const TetrahedronBlocks counted = count_tetrahedron_blocks(elements);
  MshTetrahedra<std::uint64_t> tets;
  if (counted.tetrahedra != 0) {
    const MshNodeIndex index(*parsed.nodes);
    PointNumbering numbering(index);
    tets.point_numbers = Vec<std::uint64_t>::with_capacity(counted.numbers());
    tets.cell_counts = Vec<std::uint64_t>::with_capacity(counted.blocks);
    std::uint64_t* const numbers = tets.point_numbers.data();
    if (std::optional<MshImportError> failed = number_tetrahedra(
            elements, numbering, tets.cell_counts,
            [numbers](const MshElementBlock&, std::size_t before) { return numbers + before; })) {
      return std::move(*failed);
    }
    tets.point_numbers.set_size(counted.numbers());  // written through `numbers`
    tets.positions = numbering.gather_positions();
  }
  return tetrahedron_mesh(std::move(tets));
}

Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed) {
  if (std::optional<MshImportError> missing = missing_section(parsed)) {
    return std::move(*missing);
  }
  Result<MshTetrahedra<std::uint64_t>, MshImportError> tets =
      tetrahedra_of_owned<std::uint64_t>(parsed);
  if (tets.is_err()) {
    return std::move(tets).take_error();
  }
  return tetrahedron_mesh(std::move(tets).take_value());
}

Result<MshTetrahedra<std::uint32_t>, MshImportError> msh_tetrahedra_from_owned_msh(
    ParsedMsh parsed) {
  return tetrahedra_of_owned<std::uint32_t>(parsed);
}

}  // namespace tessaly
