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
// Storage is flat so that a mesh of millions of elements costs a few allocations: one array of
// node tags and one of coordinates per node block, one array of node tags per element block (of
// 32-bit tags where the block's tags all fit them).
// Element tags are read and checked (a malformed or too large one refuses the file) but not
// kept: nothing reads them, and on a big file they would cost as much memory as the
// coordinates. Text and binary files (either byte order, size values of 1, 2, 4, 8
// or 16 bytes) give the same result.
//
// How to find a node by its tag (for the import). A tag resolves to the node listed with it:
// the first block, in file order, that lists the tag, and within that block its last listing.
// Blocks whose tags run first_tag, first_tag + 1, ... in file order do not store them
// (`MshNodeBlock::sequential_tags`): node i of such a block has tag first_tag + i, and no tag
// repeats. When every block of the section is of that form and each one continues where the
// one before it stopped (`MshNodeSection::sequential_tags`), the k-th node listed in the
// section, counted over the blocks in file order, has tag `MshNodeSection::first_tag` + k;
// that is the common case of a file written by Gmsh and makes every lookup a subtraction (and
// a search over the blocks' running node counts). Other blocks keep their listed tags in file
// order (`MshNodeBlock::tags`), also when the section's tags are dense but listed out of order,
// as a partitioned mesh has them; they may repeat a tag or list tags outside the header's
// range. One way to honour the rule with a hash map from tag to (block, position): visit the
// blocks from the last to the first and each block's nodes from the first to the last, and
// assign every entry: the earliest block then wins, and within it the last listing.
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

#include "tessaly/pages/shared_blocks.h"

namespace tessaly {

// The memory of the reader's arrays: shared blocks (tessaly/pages/shared_blocks.h), so that an
// array may leave the reader without a copy (MshVector::release). An array is sized from the
// count its section declares, and a count is only checked against the bytes left, which a text
// file can fill at two bytes a number: so the pages of a large array are provided as the parse
// writes them, never for what the file declares but does not hold. A parse writes each array
// once, front to back, and asks for the pages of the next stretch just before writing it
// (msh_populate_array, MshVector::populate), which costs less than a fault per 4 KiB page.
// msh_allocate_array throws std::bad_alloc when the memory cannot be had; msh_free_array gives
// back a block of `bytes` bytes that it made (or any other shared block).
void* msh_allocate_array(std::size_t bytes);
// Provides the pages of the bytes [offset, offset + length) of a block of `bytes` bytes.
void msh_populate_array(void* block, std::size_t bytes, std::size_t offset,
                        std::size_t length) noexcept;
void msh_free_array(void* block, std::size_t bytes) noexcept;

// The block of an MshVector once given up: `capacity` elements, of which the first `length` hold
// values, in a shared block of capacity * sizeof(T) bytes (none when capacity is 0). Whoever
// holds it gives the block back with shared_block_free (or msh_free_array) and that byte count,
// or hands it on: a mesh-side Vec takes it with from_raw_parts.
template <class T>
struct MshArrayParts {
  T* data = nullptr;
  std::size_t length = 0;
  std::size_t capacity = 0;
};

// The reader's arrays: a growable array of a trivially copyable type whose resize() leaves new
// elements unwritten (the reader sizes each array once and then overwrites every element, so
// zero-filling it first would touch the memory twice), and whose block can be given up.
// Element access is unchecked, as std::vector's operator[]. It throws std::bad_alloc when the
// memory cannot be had, and only then.
template <class T>
class MshVector {
  static_assert(std::is_trivially_copyable_v<T>, "MshVector holds trivially copyable elements");
  static_assert(alignof(T) <= kSharedBlockAlignment, "MshVector's blocks are shared blocks");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  MshVector() noexcept = default;
  MshVector(const MshVector&) = delete;
  MshVector& operator=(const MshVector&) = delete;
  MshVector(MshVector&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  MshVector& operator=(MshVector&& other) noexcept {
    if (this != &other) {
      free_block();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ~MshVector() { free_block(); }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  // Room for at least `count` elements in all, without changing the size.
  void reserve(std::size_t count) {
    if (count > capacity_) {
      grow_to(count);
    }
  }

  // Sets the size to `count`; new elements are unwritten. A grown array has room for exactly
  // `count` elements.
  void resize(std::size_t count) {
    reserve(count);
    size_ = count;
  }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      grow_to(size_ < 4 ? 8 : 2 * size_);
    }
    data_[size_++] = value;
  }

  // Appends `count` elements starting at `first`, which must not lie in this array.
  void append(const T* first, std::size_t count) {
    if (count > capacity_ - size_) {
      if (count > kMaxCount - size_) {
        throw std::bad_alloc();
      }
      grow_to(std::max(size_ + count, 2 * size_));
    }
    if (count != 0) {
      std::memcpy(static_cast<void*>(data_ + size_), first, count * sizeof(T));
    }
    size_ += count;
  }

  // Provides the memory of elements [first, first + count) (within the capacity) before they
  // are written; see msh_populate_array.
  void populate(std::size_t first, std::size_t count) noexcept {
    if (first < capacity_) {
      msh_populate_array(data_, capacity_ * sizeof(T), first * sizeof(T),
                         std::min(count, capacity_ - first) * sizeof(T));
    }
  }

  // Gives up the block (see MshArrayParts); the array is empty afterwards.
  MshArrayParts<T> release() noexcept {
    MshArrayParts<T> parts{data_, size_, capacity_};
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    return parts;
  }

 private:
  static constexpr std::size_t kMaxCount = static_cast<std::size_t>(-1) / sizeof(T);

  void grow_to(std::size_t count) {
    if (count > kMaxCount) {
      throw std::bad_alloc();
    }
    T* block = static_cast<T*>(msh_allocate_array(count * sizeof(T)));
    if (size_ != 0) {
      std::memcpy(static_cast<void*>(block), data_, size_ * sizeof(T));
    }
    free_block();
    data_ = block;
    capacity_ = count;
  }

  void free_block() noexcept {
    if (data_ != nullptr) {
      msh_free_array(data_, capacity_ * sizeof(T));
      data_ = nullptr;
    }
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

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

// One entity block of "$Nodes".
struct MshNodeBlock {
  std::int32_t entity_dim{};
  std::int32_t entity_tag{};
  std::uint64_t node_count{};
  // True when the block lists the tags first_tag, first_tag + 1, ... in order (an empty block
  // included, with first_tag 0); `tags` is then empty.
  bool sequential_tags = false;
  std::uint64_t first_tag{};
  MshVector<std::uint64_t> tags;  // node_count tags in file order, unless sequential_tags
  MshVector<double> coordinates;  // x, y, z per node: 3 * node_count values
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
  std::vector<MshNodeBlock> blocks;  // in file order
};

// The node tags of an element block, each in 32 bits when every tag of the block fits them (the
// common case, at half the memory), else in 64: one of the two arrays holds them, the other is
// empty. Reads give every tag as a 64-bit value either way.
class MshTagArray {
 public:
  using value_type = std::uint64_t;

  // Reads the tags in order, each as a 64-bit value.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::uint64_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::uint64_t;

    const_iterator(const MshTagArray* tags, std::size_t at) noexcept : tags_(tags), at_(at) {}
    std::uint64_t operator*() const noexcept { return (*tags_)[at_]; }
    const_iterator& operator++() noexcept {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a.at_ == b.at_;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) noexcept {
      return a.at_ != b.at_;
    }

   private:
    const MshTagArray* tags_;
    std::size_t at_;
  };

  const_iterator begin() const noexcept { return const_iterator(this, 0); }
  const_iterator end() const noexcept { return const_iterator(this, size()); }

  bool narrow() const noexcept { return narrow_; }
  std::size_t size() const noexcept { return narrow_ ? narrow_tags_.size() : wide_tags_.size(); }
  bool empty() const noexcept { return size() == 0; }
  std::uint64_t operator[](std::size_t i) const noexcept {
    return narrow_ ? narrow_tags_[i] : wide_tags_[i];
  }
  std::uint64_t back() const noexcept { return (*this)[size() - 1]; }
  // The bytes that the arrays hold room for.
  std::size_t capacity_bytes() const noexcept {
    return 4 * narrow_tags_.capacity() + 8 * wide_tags_.capacity();
  }

  // The arrays themselves, for the reader, which fills one, and the import, which may take it.
  MshVector<std::uint32_t>& narrow_tags() noexcept { return narrow_tags_; }
  MshVector<std::uint64_t>& wide_tags() noexcept { return wide_tags_; }
  const MshVector<std::uint32_t>& narrow_tags() const noexcept { return narrow_tags_; }
  const MshVector<std::uint64_t>& wide_tags() const noexcept { return wide_tags_; }
  // Chooses the width (the arrays must be empty then).
  void set_narrow(bool narrow) noexcept { narrow_ = narrow; }

 private:
  bool narrow_ = true;
  MshVector<std::uint32_t> narrow_tags_;
  MshVector<std::uint64_t> wide_tags_;
};

// One entity block of "$Elements".
struct MshElementBlock {
  std::int32_t entity_dim{};
  std::int32_t entity_tag{};
  std::uint8_t element_type{};        // the Gmsh element type number; 4 is the 4-node tetrahedron
  std::uint32_t nodes_per_element{};  // from the element type (0 for the polygon types)
  std::uint64_t element_count{};
  // Element i's node tags, in file order, are
  // node_tags[i * nodes_per_element .. (i + 1) * nodes_per_element).
  MshTagArray node_tags;
};

// "$Elements". The header numbers are kept as written; they are not checked against the blocks.
struct MshElementSection {
  std::uint64_t num_elements{};
  // As in MshNodeSection: bounded only when num_elements is not 0.
  std::uint64_t min_element_tag{};
  std::uint64_t max_element_tag{};
  std::vector<MshElementBlock> blocks;  // in file order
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
