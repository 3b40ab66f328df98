// BlockArray<T, Policy> and BasicSpan<T, Policy>: the growable array and the read-only view of
// both sides that own arrays, the mesh side (tessaly/values/vec.h: Vec, Span) and the MSH reader
// (tessaly/msh/msh_reader.h: MshVector, MshSpan).
//
// Why one array for both: an array the reader has just filled (a block of node tags, the node
// coordinates) becomes a mesh-side array in place, its block handed over with release() and
// from_raw_parts() (tessaly/pages/shared_blocks.h), so both must make, grow and free blocks the
// same way and agree on what a block holds. The two sides differ only in their failure tiers,
// which the Policy gives: the mesh side ends the process when memory runs out or an index is out
// of bounds; the reader never does, but throws std::bad_alloc (which it catches at its entry) and
// leaves element access unchecked, as std::vector's operator[].
//
//   struct Policy {
//     // A block of `bytes` bytes (at least 1) aligned to `alignment`; never null.
//     static void* allocate(std::size_t bytes, std::size_t alignment);
//     // The block made `new_bytes` long (more), its first `bytes` bytes kept; never null. A
//     // large block grows by remapping its pages, without a copy and without a second block.
//     static void* grow(void* block, std::size_t bytes, std::size_t new_bytes,
//                       std::size_t alignment);
//     static void free(void* block, std::size_t bytes, std::size_t alignment) noexcept;
//     // Whether element access is checked, and what a bad index does then (ends the process).
//     static constexpr bool kChecked;
//     [[noreturn]] static void out_of_bounds(std::size_t length, std::size_t index) noexcept;
//     // What a request for more elements than a block can hold does (ends the process or throws
//     // std::bad_alloc).
//     [[noreturn]] static void too_large();
//   };
//
// An array holds trivially copyable elements only. Growth leaves new elements unwritten
// (reserve, set_size): the reader makes room for a block and then writes every element of it, so
// zero-filling first would touch the memory twice. Its pages may be provided just before they are
// written (populate), and given back once they are no longer wanted (discard_past), so that a
// count that a file declares but does not fill costs no memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "tessaly/pages/shared_blocks.h"

namespace tessaly {

// The storage of an array, as release() hands it out and from_raw_parts() takes it back:
// `capacity` elements, of which the first `length` hold values, in a block of capacity *
// sizeof(T) bytes (none when capacity is 0). Whoever holds it gives the block back with that byte
// count, or hands it on.
template <class T>
struct RawParts {
  T* data = nullptr;
  std::size_t length = 0;
  std::size_t capacity = 0;
};

template <class T, class Policy>
class BlockArray {
  static_assert(std::is_trivially_copyable_v<T>, "arrays hold trivially copyable elements");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  BlockArray() noexcept = default;

  // An empty array with room for exactly `capacity` elements.
  static BlockArray with_capacity(std::size_t capacity) {
    BlockArray a;
    a.grow_to(capacity);
    return a;
  }

  // `count` copies of `value`.
  static BlockArray filled(std::size_t count, const T& value) {
    BlockArray a = with_capacity(count);
    std::fill(a.data_, a.data_ + count, value);
    a.size_ = count;
    return a;
  }

  // A copy of `count` elements starting at `first`, with capacity exactly `count`.
  static BlockArray copy_of(const T* first, std::size_t count) {
    BlockArray a = with_capacity(count);
    if (count != 0) {
      std::memcpy(static_cast<void*>(a.data_), first, count * sizeof(T));
    }
    a.size_ = count;
    return a;
  }

  // Takes over a block of the Policy's (or, for an alignment of at most kSharedBlockAlignment,
  // any shared block) of parts.capacity * sizeof(T) bytes.
  static BlockArray from_raw_parts(RawParts<T> parts) noexcept {
    BlockArray a;
    a.data_ = parts.data;
    a.size_ = parts.length;
    a.capacity_ = parts.capacity;
    a.populated_ = parts.capacity;  // its pages are taken as provided: populate() asks for none
    return a;
  }

  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;
  BlockArray(BlockArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        populated_(std::exchange(other.populated_, 0)) {}
  BlockArray& operator=(BlockArray&& other) noexcept {
    if (this != &other) {
      free_block();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      populated_ = std::exchange(other.populated_, 0);
    }
    return *this;
  }
  ~BlockArray() { free_block(); }

  // Gives up the block; the array is empty afterwards.
  RawParts<T> release() noexcept {
    RawParts<T> parts{data_, size_, capacity_};
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    populated_ = 0;
    return parts;
  }

  // A copy with capacity equal to the size.
  BlockArray clone() const { return copy_of(data_, size_); }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return size_ == 0; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }

  // Element access, checked where the Policy checks (an index at or past the size).
  T& operator[](std::size_t index) noexcept {
    check(index);
    return data_[index];
  }
  const T& operator[](std::size_t index) const noexcept {
    check(index);
    return data_[index];
  }
  T& back() noexcept { return (*this)[size_ - 1]; }
  const T& back() const noexcept { return (*this)[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      const T copy = value;  // `value` may live in this array's block
      reserve(1);
      data_[size_++] = copy;
      return;
    }
    data_[size_++] = value;
  }

  // Appends `count` elements starting at `first` (which must not lie in this array).
  void append(const T* first, std::size_t count) {
    if (count == 0) {
      return;
    }
    reserve(count);
    std::memcpy(static_cast<void*>(data_ + size_), first, count * sizeof(T));
    size_ += count;
  }

  // Room for at least `additional` more elements: the capacity at least doubles when it grows
  // (the first block holds at least 8 elements of one byte, or 4 of any size up to 1 KiB, or 1
  // larger element), so that appending one by one costs few moves.
  void reserve(std::size_t additional) {
    const std::size_t needed = room_for(additional);
    if (needed > capacity_) {
      grow_to(std::max(
          {needed, capacity_ <= kMaxCount / 2 ? 2 * capacity_ : kMaxCount, kMinNonZeroCapacity}));
    }
  }

  // Room for exactly `additional` more elements, where there is not room already.
  void reserve_exact(std::size_t additional) {
    const std::size_t needed = room_for(additional);
    if (needed > capacity_) {
      grow_to(needed);
    }
  }

  // Sets the size to `count`, filling new elements with `value`.
  void resize(std::size_t count, const T& value = T{}) {
    if (count > size_) {
      reserve_exact(count - size_);
      std::fill(data_ + size_, data_ + count, value);
    }
    size_ = count;
  }

  // Sets a size within the capacity: elements past the old size are taken as written.
  void set_size(std::size_t count) noexcept {
    if constexpr (Policy::kChecked) {
      if (count > capacity_) {
        Policy::out_of_bounds(capacity_, count);
      }
    }
    size_ = count;
  }

  // Drops every element and keeps the storage.
  void clear() noexcept { size_ = 0; }

  // Provides the memory of elements [first, first + count) (within the capacity) before they
  // are written (shared_block_populate, for a block whose pages come as they are written). What
  // was provided before is not requested again, and a request past it provides a megabyte at
  // least, so that many small requests cost few calls.
  void populate(std::size_t first, std::size_t count) noexcept {
    if (first >= capacity_) {
      return;
    }
    const std::size_t end = first + std::min(count, capacity_ - first);
    if (end <= populated_) {
      return;
    }
    const std::size_t from = std::max(first, populated_);
    const std::size_t ahead = std::min(capacity_ - from, std::max(end - from, kPopulateAhead));
    if constexpr (alignof(T) <= kSharedBlockAlignment) {
      shared_block_populate(data_, capacity_ * sizeof(T), from * sizeof(T), ahead * sizeof(T));
    }
    populated_ = from + ahead;
  }

  // Gives back the memory of the elements from `count` on (within the capacity), which the
  // array keeps room for: what they held reads as zero until written again. For an array whose
  // tail was written and is not wanted, or whose values were rewritten into fewer bytes.
  void discard_past(std::size_t count) noexcept {
    if (data_ == nullptr || count >= capacity_) {
      return;
    }
    if constexpr (alignof(T) <= kSharedBlockAlignment) {
      shared_block_discard(data_, capacity_ * sizeof(T), count * sizeof(T));
    }
    populated_ = std::min(populated_, count);
  }

  // Gives back the memory that writes past the first `count` elements took, but keeps what a
  // populate() from `count` on would provide first: for an array whose tail was written and is
  // not wanted (a block read again into another array) and whose next writes start at `count`.
  // Giving that back too would have each of many small blocks ask for it again.
  void discard_written_past(std::size_t count) noexcept {
    if (count >= capacity_) {
      return;
    }
    const std::size_t keep = count + std::min(capacity_ - count, kPopulateAhead);
    if (keep < populated_) {
      discard_past(keep);
    }
  }

 private:
  static constexpr std::size_t kMaxCount = static_cast<std::size_t>(-1) / sizeof(T);
  static constexpr std::size_t kMinNonZeroCapacity =
      sizeof(T) == 1 ? 8 : (sizeof(T) <= 1024 ? 4 : 1);
  static constexpr std::size_t kPopulateAhead =
      std::max<std::size_t>(1, (std::size_t{1} << 20) / sizeof(T));

  void check(std::size_t index) const noexcept {
    if constexpr (Policy::kChecked) {
      if (index >= size_) {
        Policy::out_of_bounds(size_, index);
      }
    }
  }

  // The size after `additional` more elements.
  std::size_t room_for(std::size_t additional) const {
    if (additional > kMaxCount - size_) {
      Policy::too_large();
    }
    return size_ + additional;
  }

  void grow_to(std::size_t count) {
    if (count <= capacity_) {
      return;
    }
    if (count > kMaxCount) {
      Policy::too_large();
    }
    const std::size_t bytes = count * sizeof(T);
    if (data_ == nullptr) {
      data_ = static_cast<T*>(Policy::allocate(bytes, alignof(T)));
      populated_ = 0;
    } else {
      data_ = static_cast<T*>(Policy::grow(data_, capacity_ * sizeof(T), bytes, alignof(T)));
    }
    capacity_ = count;
  }

  void free_block() noexcept {
    if (data_ != nullptr) {
      Policy::free(data_, capacity_ * sizeof(T), alignof(T));
      data_ = nullptr;
    }
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t populated_ = 0;  // elements whose memory has been provided (populate)
};

// A borrowed, read-only view of `size` contiguous values (C++17 has no std::span); element
// access is checked where the Policy checks.
template <class T, class Policy>
class BasicSpan {
 public:
  using value_type = T;
  using iterator = const T*;
  using const_iterator = const T*;

  constexpr BasicSpan() noexcept = default;
  constexpr BasicSpan(const T* data, std::size_t size) noexcept : data_(data), size_(size) {}
  // An array's values, as the view of them.
  BasicSpan(const BlockArray<T, Policy>& a) noexcept  // NOLINT: implicit view
      : data_(a.data()), size_(a.size()) {}

  constexpr const T* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr const T* begin() const noexcept { return data_; }
  constexpr const T* end() const noexcept { return data_ + size_; }

  const T& operator[](std::size_t index) const noexcept {
    if constexpr (Policy::kChecked) {
      if (index >= size_) {
        Policy::out_of_bounds(size_, index);
      }
    }
    return data_[index];
  }
  const T& back() const noexcept { return (*this)[size_ - 1]; }

  // The part from `offset` on, `count` long, which must lie inside this view.
  BasicSpan subspan(std::size_t offset, std::size_t count) const noexcept {
    if constexpr (Policy::kChecked) {
      if (offset > size_ || count > size_ - offset) {
        Policy::out_of_bounds(size_, offset + count);
      }
    }
    return BasicSpan(data_ + offset, count);
  }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tessaly
