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
// coordinates are then at 3 * k in MshNodeSection::coordinates). Other blocks keep their listed
// tags in file order (`MshNodeBlock::tags`), also when the section's tags are dense but listed out
// of order, as a partitioned mesh has them; they may repeat a tag or list tags outside the header's
// range. One way to honour the rule with a hash map from tag to (block, position): visit the
// blocks and their nodes in file order and insert each tag only when it is not there yet.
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
// array may leave the reader without a copy (MshVector::release). A section's array grows, block
// by block, by the count each block declares, and a count is only checked against the bytes
// left, which a text file can fill at two bytes a number: so the pages of a large array are
// provided as the parse writes them, never for what the file declares but does not hold. A
// parse writes each array once, front to back, and asks for the pages of the next stretch just
// before writing it (msh_populate_array, MshVector::populate), which costs less than a fault per
// 4 KiB page.
// msh_allocate_array throws std::bad_alloc when the memory cannot be had; msh_free_array gives
// back a block of `bytes` bytes that it made (or any other shared block).
void* msh_allocate_array(std::size_t bytes);
// Provides the pages of the bytes [offset, offset + length) of a block of `bytes` bytes.
void msh_populate_array(void* block, std::size_t bytes, std::size_t offset,
                        std::size_t length) noexcept;
void msh_free_array(void* block, std::size_t bytes) noexcept;
// Gives back the memory of the bytes of such a block from `keep` on; they read as zero when next
// touched (see shared_block_discard).
void msh_discard_array(void* block, std::size_t bytes, std::size_t keep) noexcept;
// Makes a block of msh_allocate_array of `bytes` bytes hold `new_bytes` (more), its first
// `bytes` bytes kept: a large block by remapping its pages, any other by a copy into a block of
// msh_allocate_array. Returns the block, which may have moved; throws std::bad_alloc when the
// memory cannot be had (the block is then as it was).
void* msh_grow_array(void* block, std::size_t bytes, std::size_t new_bytes);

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

// The reader's arrays: a growable array of a trivially copyable type whose growth leaves new
// elements unwritten (the reader makes room for a block and then writes every element of it, so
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
        capacity_(std::exchange(other.capacity_, 0)),
        populated_(std::exchange(other.populated_, 0)) {}
  MshVector& operator=(MshVector&& other) noexcept {
    if (this != &other) {
      free_block();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      populated_ = std::exchange(other.populated_, 0);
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

  // Room for `count` more elements. A section's flat arrays grow by this, block by block: by at
  // least half of what they hold, so that many small blocks cost few moves, and a large array
  // moves by remapping its pages, so that growing it costs no copy and no second array. Where
  // the size and `count` are multiples of `unit`, so is the capacity afterwards (the node
  // coordinates, x, y, z per node, keep room for whole nodes: the import turns their block into
  // one of positions).
  void reserve_more(std::size_t count, std::size_t unit = 1) {
    if (count > capacity_ - size_) {
      if (count > kMaxCount - size_) {
        throw std::bad_alloc();
      }
      std::size_t half = std::min(size_ / 2, kMaxCount - size_);
      half -= half % unit;
      grow_in_place(size_ + std::max(count, half));
    }
  }

  // Sets a size within the capacity; elements past the old size are unwritten.
  void set_size(std::size_t count) noexcept { size_ = count; }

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
  // are written; see msh_populate_array. What was asked for before is not asked for again, and a
  // request past it asks for a stretch of kPopulateAheadBytes at least, so that a section of
  // many small blocks, each asking for its few elements, costs few requests.
  void populate(std::size_t first, std::size_t count) noexcept {
    if (first >= capacity_) {
      return;
    }
    const std::size_t end = first + std::min(count, capacity_ - first);
    if (end <= populated_) {
      return;
    }
    const std::size_t from = std::max(first, populated_);
    const std::size_t ahead =
        std::min(capacity_ - from, std::max(end - from, kPopulateAheadBytes / sizeof(T)));
    msh_populate_array(data_, capacity_ * sizeof(T), from * sizeof(T), ahead * sizeof(T));
    populated_ = from + ahead;
  }

  // Gives back the memory of the elements from `count` on (within the capacity), which the
  // array keeps room for: what they held reads as zero until written again. For an array whose
  // tail was written and is not wanted (a block read again into the other array), or whose
  // values were rewritten into fewer bytes.
  void discard_past(std::size_t count) noexcept {
    if (data_ == nullptr || count >= capacity_) {
      return;
    }
    msh_discard_array(data_, capacity_ * sizeof(T), count * sizeof(T));
    populated_ = std::min(populated_, count);
  }

  // Gives back the memory that writes past the first `count` elements took, but keeps the
  // stretch that a populate() from `count` on would ask for: for an array whose tail was written
  // and is not wanted (a block read again into the other array) and whose next writes start at
  // `count`. Giving that stretch back too would have each of many small blocks ask for it again.
  void discard_written_past(std::size_t count) noexcept {
    if (count >= capacity_) {
      return;
    }
    const std::size_t keep = count + std::min(capacity_ - count, kPopulateAheadBytes / sizeof(T));
    if (keep < populated_) {
      discard_past(keep);
    }
  }

  // Gives up the block (see MshArrayParts); the array is empty afterwards.
  MshArrayParts<T> release() noexcept {
    MshArrayParts<T> parts{data_, size_, capacity_};
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    populated_ = 0;
    return parts;
  }

 private:
  static constexpr std::size_t kMaxCount = static_cast<std::size_t>(-1) / sizeof(T);
  static constexpr std::size_t kPopulateAheadBytes = std::size_t{1} << 20;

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
    populated_ = size_;  // the copy has written them
  }

  // As grow_to, but keeping the block where it can (see msh_grow_array).
  void grow_in_place(std::size_t count) {
    if (data_ == nullptr) {
      grow_to(count);
      return;
    }
    data_ = static_cast<T*>(msh_grow_array(data_, capacity_ * sizeof(T), count * sizeof(T)));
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
  std::size_t populated_ = 0;  // elements whose memory has been asked for (populate)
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

// A read-only view of `size` elements at `data`, for the blocks' parts of a section's flat
// arrays. Element access is unchecked, as std::vector's operator[].
template <class T>
class MshSpan {
 public:
  using value_type = std::remove_cv_t<T>;
  using iterator = T*;
  using const_iterator = T*;

  constexpr MshSpan() noexcept = default;
  constexpr MshSpan(T* data, std::size_t size) noexcept : data_(data), size_(size) {}

  constexpr T* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr T* begin() const noexcept { return data_; }
  constexpr T* end() const noexcept { return data_ + size_; }
  constexpr T& operator[](std::size_t i) const noexcept { return data_[i]; }
  constexpr T& back() const noexcept { return data_[size_ - 1]; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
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
  // in the section's array of listed tags.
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
  MshSpan<const std::uint64_t> tags;  // node_count tags in file order, unless sequential_tags
  MshSpan<const double> coordinates;  // x, y, z per node: 3 * node_count values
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
  // listed node in file order (x, y, z each), and the listed tags of the blocks that keep them,
  // block after block.
  MshVector<MshNodeRecord> records;
  MshVector<double> coordinates;
  MshVector<std::uint64_t> listed_tags;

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
      b.tags = MshSpan<const std::uint64_t>(listed_tags.data() + r.tag_or_start, b.node_count);
    }
    b.coordinates = MshSpan<const double>(coordinates.data() + 3 * r.first_node, 3 * b.node_count);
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
  MshSpan<const std::uint32_t> narrow_tags() const noexcept {
    return is_narrow_ ? MshSpan<const std::uint32_t>(narrow_, size_)
                      : MshSpan<const std::uint32_t>();
  }
  MshSpan<const std::uint64_t> wide_tags() const noexcept {
    return is_narrow_ ? MshSpan<const std::uint64_t>() : MshSpan<const std::uint64_t>(wide_, size_);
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

// One entity block of "$Elements", as a view into its section (valid while the section is alive
// and unchanged).
struct MshElementBlock {
  std::int32_t entity_dim{};
  std::int32_t entity_tag{};
  std::uint8_t element_type{};        // the Gmsh element type number; 4 is the 4-node tetrahedron
  std::uint32_t nodes_per_element{};  // from the element type (0 for the polygon types)
  std::uint64_t element_count{};
  // Element i's node tags, in file order, are
  // node_tags[i * nodes_per_element .. (i + 1) * nodes_per_element).
  MshTagSpan node_tags;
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
