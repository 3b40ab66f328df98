// The Gmsh MSH 4.1 reader: turns the bytes of a whole file into flat arrays.
//
// Why it looks like this. The reader runs inside the host process on bytes that anybody may
// have written, so it is built never to fail in any other way than by returning an error value:
// it never throws, never ends the process, never reads outside the view it is given, and
// checks every count that the file declares against the bytes that remain before it reserves
// memory for it. A forged count is refused as truncated content, so what it allocates stays
// within a small multiple of the input's size. It depends on nothing of the mesh library
// (whose allocation failures are fatal) and catches std::bad_alloc itself.
//
// Storage is flat per section so that a mesh of millions of elements costs a few allocations,
// and a file of millions of tiny blocks costs about what it holds: a node section keeps one
// compact record per block (24 bytes), one array of the coordinates of all its nodes and one of
// the tags of the blocks that list them; an element section one record per block (24 bytes)
// and the node tags of all its blocks in two arrays, one of 32-bit tags for the blocks whose
// tags all fit them and one of 64-bit tags for the others. The import reads a block through a
// view (MshNodeSection::block, MshElementSection::block) that gives its parts as spans.
// Element tags are read and checked (a malformed or too large one refuses the file) but not
// kept: nothing reads them, and on a big file they would cost as much memory as the
// coordinates. Text and binary files (either byte order, size values of 1, 2, 4, 8
// or 16 bytes) give the same result.
//
// How to find a node by its tag (for the import). A tag resolves to the node listed with it:
// its first listing in file order, within a block as across blocks.
// Blocks whose tags run first_tag, first_tag + 1, ... in file order do not store them
// (`MshNodeBlock::sequential_tags`): node i of such a block has tag first_tag + i, and no tag
// repeats. When every block of the section is of that form and each one continues where the
// one before it stopped (`MshNodeSection::sequential_tags`), the k-th node listed in the
// section, counted over the blocks in file order, has tag `MshNodeSection::first_tag` + k;
// that is the common case of a file written by Gmsh and makes every lookup a subtraction (its
// coordinates are then at 3 * k in MshNodeSection::coordinates). Other blocks keep their tags in
// file order (`MshNodeBlock::tags`, in `MshNodeSection::kept_tags`), also when the section's tags
// are dense but listed out of order, as a partitioned mesh has them; they may repeat a tag or list
// tags outside the header's range. One way to honour the rule with a hash map from tag to (block,
// position): visit the blocks and their nodes in file order and insert each tag only when it is not
// there yet.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tessaly/pages/block_array.h"
#include "tessaly/pages/shared_blocks.h"

namespace tessaly {

// The reader's arrays and views: those of tessaly/pages/block_array.h, over shared blocks, so
// that an array may leave the reader without a copy (release() and a mesh-side Vec's
// from_raw_parts()), with the reader's failure tier: an array that cannot get its memory throws
// std::bad_alloc (which parse_msh turns into a refusal), and element access is unchecked.
//
// A section's array grows, block by block, by the count each block declares, and a count is only
// checked against the bytes left, which a text file can fill at two bytes a number: so the pages
// of a large array are provided as the parse writes them (populate()), never for what the file
// declares but does not hold.
struct ReaderArrays {
  static void* allocate(std::size_t bytes, std::size_t) {
    return shared_block_allocate_unpopulated_or_throw(bytes);
  }
  static void* grow(void* block, std::size_t bytes, std::size_t new_bytes, std::size_t) {
    return shared_block_grow_unpopulated_or_throw(block, bytes, new_bytes);
  }
  static void free(void* block, std::size_t bytes, std::size_t) noexcept {
    shared_block_free(block, bytes);
  }
  static constexpr bool kChecked = false;
  [[noreturn]] static void too_large() { throw std::bad_alloc(); }
};

template <class T>
using MshVector = BlockArray<T, ReaderArrays>;
template <class T>
using MshSpan = BasicSpan<T, ReaderArrays>;

// A refusal: what is wrong and where (the section, the byte offset and, in text files, the line).
// The texts are for people; nothing should branch on them.
struct MshReaderError {
  std::string message;
};

// The "$MeshFormat" section. The version is always 4.1; other versions are refused.
struct MshHeader {
  bool binary = false;        // file type 1; file type 0 is text
  std::uint32_t data_size{};  // the declared byte width of size values (in text files as written)
  bool byte_swapped = false;  // a binary file whose byte order is not this machine's
};

// The entities of one dimension ("$Entities"), one entry per entity in file order.
struct MshEntityList {
  MshVector<std::int32_t> tags;
  // Six per entity: min x, y, z, then max x, y, z. A point's box is its position twice.
  MshVector<double> bounding_boxes;
  // Entity i's physical tags are physical_tags[physical_offsets[i] .. physical_offsets[i + 1]).
  MshVector<std::uint64_t> physical_offsets;  // tags.size() + 1 entries, starting at 0
  MshVector<std::int32_t> physical_tags;
  // The same for the bounding entities of curves, surfaces and volumes (points have none); the
  // sign of a bounding tag gives the orientation.
  MshVector<std::uint64_t> bounding_offsets;
  MshVector<std::int32_t> bounding_tags;
};

struct MshEntities {
  std::array<MshEntityList, 4> by_dimension;  // points, curves, surfaces, volumes
};

// A forward iterator over the values that `owner.*At` gives for the positions 0, 1, 2, ...: the
// iterator of the views below, whose elements are made on demand rather than stored.
template <class Owner, class Value, Value (Owner::*At)(std::size_t) const noexcept>
class MshIndexIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;

  MshIndexIterator(const Owner* owner, std::size_t at) noexcept : owner_(owner), at_(at) {}
  Value operator*() const noexcept { return (owner_->*At)(at_); }
  MshIndexIterator& operator++() noexcept {
    ++at_;
    return *this;
  }
  MshIndexIterator operator++(int) noexcept {
    MshIndexIterator before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(const MshIndexIterator& a, const MshIndexIterator& b) noexcept {
    return a.at_ == b.at_;
  }
  friend bool operator!=(const MshIndexIterator& a, const MshIndexIterator& b) noexcept {
    return a.at_ != b.at_;
  }

 private:
  const Owner* owner_;
  std::size_t at_;
};

// A section's blocks as views made on demand from its compact records: indexable and iterable,
// each block given by value (a few words).
template <class Section, class Block>
class MshBlockRange {
 public:
  using const_iterator = MshIndexIterator<Section, Block, &Section::block>;

  explicit MshBlockRange(const Section& section) noexcept : section_(&section) {}
  std::size_t size() const noexcept { return section_->block_count(); }
  bool empty() const noexcept { return size() == 0; }
  Block operator[](std::size_t i) const noexcept { return section_->block(i); }
  const_iterator begin() const noexcept { return const_iterator(section_, 0); }
  const_iterator end() const noexcept { return const_iterator(section_, size()); }

 private:
  const Section* section_;
};

// The record of one entity block of "$Nodes", as the section keeps it: 24 bytes, whatever the
// block holds, so that a file of many small blocks costs about what it holds.
struct MshNodeRecord {
  std::int32_t entity_dim;
  std::int32_t entity_tag;
  // The nodes that the blocks before it list; its coordinates start at 3 * first_node in the
  // section's array, and it lists up to the next block's first node (the last block up to the
  // end of the coordinates).
  std::uint64_t first_node : 63;
  std::uint64_t sequential_tags : 1;  // as MshNodeBlock::sequential_tags
  // MshNodeBlock::first_tag when sequential_tags is set, otherwise where the block's tags start
  // in the section's array of kept tags.
  std::uint64_t tag_or_start;
};
static_assert(sizeof(MshNodeRecord) == 24 && std::is_trivially_copyable_v<MshNodeRecord>);

// One entity block of "$Nodes", as a view into its section (valid while the section is alive
// and unchanged).
struct MshNodeBlock {
  std::int32_t entity_dim{};
  std::int32_t entity_tag{};
  std::uint64_t node_count{};
  // True when the block lists the tags first_tag, first_tag + 1, ... in order (an empty block
  // included, with first_tag 0); `tags` is then empty.
  bool sequential_tags = false;
  std::uint64_t first_tag{};
  MshSpan<std::uint64_t> tags;  // node_count tags in file order, unless sequential_tags
  MshSpan<double> coordinates;  // x, y, z per node: 3 * node_count values
};

// "$Nodes". The header numbers are kept as written; they are not checked against the blocks.
struct MshNodeSection {
  std::uint64_t num_nodes{};
  // At least 1, and max_node_tag at least min_node_tag, unless num_nodes is 0 (a section that
  // declares no nodes has no tags to bound, and its bounds are kept as written).
  std::uint64_t min_node_tag{};
  std::uint64_t max_node_tag{};
  // True when the tags of all blocks together, in file order, are first_tag, first_tag + 1, ...
  // (then every block has sequential_tags). A section that lists no node has it, with
  // first_tag 0.
  bool sequential_tags = false;
  std::uint64_t first_tag{};

  // Flat storage for all blocks: one record per block in file order, the coordinates of every
  // node in file order (x, y, z each), and the kept tags: those of the blocks whose tags do not
  // run on, block after block.
  MshVector<MshNodeRecord> records;
  MshVector<double> coordinates;
  MshVector<std::uint64_t> kept_tags;

  std::size_t block_count() const noexcept { return records.size(); }
  MshNodeBlock block(std::size_t i) const noexcept {
    const MshNodeRecord& r = records[i];
    const std::uint64_t end =
        i + 1 < records.size() ? records[i + 1].first_node : coordinates.size() / 3;
    MshNodeBlock b;
    b.entity_dim = r.entity_dim;
    b.entity_tag = r.entity_tag;
    b.node_count = end - r.first_node;
    b.sequential_tags = r.sequential_tags != 0;
    b.first_tag = b.sequential_tags ? r.tag_or_start : 0;
    if (!b.sequential_tags) {
      b.tags = MshSpan<std::uint64_t>(kept_tags.data() + r.tag_or_start, b.node_count);
    }
    b.coordinates = MshSpan<double>(coordinates.data() + 3 * r.first_node, 3 * b.node_count);
    return b;
  }
  // In file order.
  MshBlockRange<MshNodeSection, MshNodeBlock> blocks() const noexcept {
    return MshBlockRange<MshNodeSection, MshNodeBlock>(*this);
  }
};

// The node tags of an element block: each in 32 bits when every tag of the block fits them (the
// common case, at half the memory), else in 64; a view into one of its section's two arrays.
// Reads give every tag as a 64-bit value either way.
class MshTagSpan {
 public:
  using value_type = std::uint64_t;

  MshTagSpan() noexcept = default;
  MshTagSpan(const std::uint32_t* narrow, std::size_t size) noexcept
      : narrow_(narrow), size_(size), is_narrow_(true) {}
  MshTagSpan(const std::uint64_t* wide, std::size_t size) noexcept
      : wide_(wide), size_(size), is_narrow_(false) {}

  bool narrow() const noexcept { return is_narrow_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::uint64_t operator[](std::size_t i) const noexcept {
    return is_narrow_ ? narrow_[i] : wide_[i];
  }

  // Reads the tags in order, each as a 64-bit value.
  using const_iterator = MshIndexIterator < MshTagSpan, std::uint64_t, &MshTagSpan::operator[]>;
  const_iterator begin() const noexcept { return const_iterator(this, 0); }
  const_iterator end() const noexcept { return const_iterator(this, size_); }
  std::uint64_t back() const noexcept { return (*this)[size_ - 1]; }

  // The tags as stored: one of the two is empty.
  MshSpan<std::uint32_t> narrow_tags() const noexcept {
    return is_narrow_ ? MshSpan<std::uint32_t>(narrow_, size_) : MshSpan<std::uint32_t>();
  }
  MshSpan<std::uint64_t> wide_tags() const noexcept {
    return is_narrow_ ? MshSpan<std::uint64_t>() : MshSpan<std::uint64_t>(wide_, size_);
  }

 private:
  const std::uint32_t* narrow_ = nullptr;
  const std::uint64_t* wide_ = nullptr;
  std::size_t size_ = 0;
  bool is_narrow_ = true;
};

// The record of one entity block of "$Elements", as the section keeps it: 24 bytes.
struct MshElementRecord {
  std::uint64_t element_count;
  // Where the block's node tags start in the section's array of their width.
  std::uint64_t first_tag : 55;
  std::uint64_t wide : 1;          // in the 64-bit array (a tag does not fit 32 bits)
  std::uint64_t element_type : 8;  // the Gmsh element type number
  std::int32_t entity_dim;
  std::int32_t entity_tag;
};
static_assert(sizeof(MshElementRecord) == 24 && std::is_trivially_copyable_v<MshElementRecord>);

// The number of nodes of an element of a type that the reader accepts (0 for the polygon types).
std::uint32_t msh_nodes_per_element(std::uint8_t element_type) noexcept;

// The name of one of the common first- and second-order element types (types 1 to 19: "2-node
// line", ..., "4-node tetrahedron", ...), or null for any other type.
const char* msh_element_type_name(std::uint8_t element_type) noexcept;

// The Gmsh element type of the 4-node tetrahedron, the one the import loads.
constexpr std::uint8_t kMshTetrahedron = 4;

// One entity block of "$Elements", as a view into its section (valid while the section is alive
// and unchanged).
struct MshElementBlock {
  std::int32_t entity_dim{};
  std::int32_t entity_tag{};
  std::uint8_t element_type{};        // the Gmsh element type number (kMshTetrahedron, ...)
  std::uint32_t nodes_per_element{};  // from the element type (0 for the polygon types)
  std::uint64_t element_count{};
  // Element i's node tags, in file order, are
  // node_tags[i * nodes_per_element .. (i + 1) * nodes_per_element).
  MshTagSpan node_tags;

  // Whether the block is one of 4-node tetrahedra that holds some: what the import turns into a
  // cell block.
  bool holds_tetrahedra() const noexcept {
    return element_type == kMshTetrahedron && element_count != 0;
  }
};

// "$Elements". The header numbers are kept as written; they are not checked against the blocks.
struct MshElementSection {
  std::uint64_t num_elements{};
  // As in MshNodeSection: bounded only when num_elements is not 0.
  std::uint64_t min_element_tag{};
  std::uint64_t max_element_tag{};

  // Flat storage for all blocks: one record per block in file order, and the node tags of all
  // blocks, block after block, in two arrays: the blocks whose tags all fit 32 bits in
  // narrow_tags, the others in wide_tags. The import may take one of the two arrays over.
  MshVector<MshElementRecord> records;
  MshVector<std::uint32_t> narrow_tags;
  MshVector<std::uint64_t> wide_tags;

  std::size_t block_count() const noexcept { return records.size(); }
  MshElementBlock block(std::size_t i) const noexcept {
    const MshElementRecord& r = records[i];
    MshElementBlock b;
    b.entity_dim = r.entity_dim;
    b.entity_tag = r.entity_tag;
    b.element_type = static_cast<std::uint8_t>(r.element_type);
    b.nodes_per_element = msh_nodes_per_element(b.element_type);
    b.element_count = r.element_count;
    const std::size_t count = b.element_count * b.nodes_per_element;
    b.node_tags = r.wide ? MshTagSpan(wide_tags.data() + r.first_tag, count)
                         : MshTagSpan(narrow_tags.data() + r.first_tag, count);
    return b;
  }
  // In file order.
  MshBlockRange<MshElementSection, MshElementBlock> blocks() const noexcept {
    return MshBlockRange<MshElementSection, MshElementBlock>(*this);
  }
  // Whether any block holds tetrahedra (MshElementBlock::holds_tetrahedra).
  bool holds_tetrahedra() const noexcept {
    for (const MshElementBlock& b : blocks()) {
      if (b.holds_tetrahedra()) {
        return true;
      }
    }
    return false;
  }
};

// A whole file. Each optional is present when the file has that section, also one without
// blocks; all other sections are skipped.
struct ParsedMsh {
  MshHeader header;
  std::optional<MshEntities> entities;
  std::optional<MshNodeSection> nodes;
  std::optional<MshElementSection> elements;
};

// Either the parsed file or the refusal.
class MshParseResult {
 public:
  explicit MshParseResult(ParsedMsh parsed) noexcept : value_(std::move(parsed)) {}
  explicit MshParseResult(MshReaderError error) noexcept : value_(std::move(error)) {}

  bool ok() const noexcept { return value_.index() == 0; }
  // The parsed file, or null when the file was refused. The result owns it; move it out to keep
  // it past the result.
  ParsedMsh* parsed() noexcept { return std::get_if<ParsedMsh>(&value_); }
  const ParsedMsh* parsed() const noexcept { return std::get_if<ParsedMsh>(&value_); }
  // The refusal, or null on success.
  const MshReaderError* error() const noexcept { return std::get_if<MshReaderError>(&value_); }

 private:
  std::variant<ParsedMsh, MshReaderError> value_;
};

// Parses a whole MSH 4.1 file. The bytes are borrowed for the call and only read; they need no
// terminating NUL and may be empty. Every malformed, truncated or unsupported input gives an
// error result, and so does running out of memory (message "out of memory"); nothing throws.
MshParseResult parse_msh(const std::uint8_t* data, std::size_t size) noexcept;
MshParseResult parse_msh(std::string_view bytes) noexcept;

}  // namespace tessaly
