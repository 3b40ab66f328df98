// Vec<T>: the growable array of the mesh side.
//
// Why not std::vector: a mesh-side buffer must be able to change hands without a copy (a vector
// of K-tuples becomes the element buffer of an attribute, whose type is only known at run time),
// its capacity is part of what the attribute constructors promise, and running out of memory
// must end the process instead of throwing. Vec holds trivially copyable elements only, gets its
// block from tessaly::allocate() and can give it up with release() / take it with
// from_raw_parts().
//
// Growth: the first allocation holds at least 8 elements of one byte, or 4 of any size up to
// 1 KiB, or 1 larger element; later growth doubles the capacity (or takes what is needed).
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"

namespace tessaly {

// Ends the process with "index out of bounds: the len is <len> but the index is <index>".
[[noreturn]] void fatal_index_out_of_bounds(const char* file, int line, std::size_t len,
                                            std::size_t index);

// The storage of a Vec, as release() hands it out and from_raw_parts() takes it back.
template <class T>
struct RawParts {
  T* data = nullptr;
  std::size_t length = 0;
  std::size_t capacity = 0;
};

template <class T>
class Vec {
  static_assert(std::is_trivially_copyable_v<T>, "Vec holds trivially copyable elements");

 public:
  using value_type = T;

  Vec() noexcept = default;

  // An empty vector with room for exactly `capacity` elements.
  static Vec with_capacity(std::size_t capacity) {
    Vec v;
    v.grow_to(capacity);
    return v;
  }

  // `count` copies of `value`.
  static Vec filled(std::size_t count, const T& value) {
    Vec v = with_capacity(count);
    for (std::size_t i = 0; i < count; ++i) {
      v.data_[i] = value;
    }
    v.length_ = count;
    return v;
  }

  // A copy of `count` elements starting at `first`, with capacity exactly `count`.
  static Vec copy_of(const T* first, std::size_t count) {
    Vec v = with_capacity(count);
    if (count != 0) {
      std::memcpy(static_cast<void*>(v.data_), first, count * sizeof(T));
    }
    v.length_ = count;
    return v;
  }

  // Takes over a block made by tessaly::allocate() for `capacity` elements of T (or no block
  // when capacity is 0), of which the first `length` hold values. For an alignof(T) of at most
  // kSharedBlockAlignment that may be any shared block of capacity * sizeof(T) bytes
  // (tessaly/values/alloc.h).
  static Vec from_raw_parts(RawParts<T> parts) noexcept {
    Vec v;
    v.data_ = parts.data;
    v.length_ = parts.length;
    v.capacity_ = parts.capacity;
    return v;
  }

  Vec(const Vec&) = delete;
  Vec& operator=(const Vec&) = delete;

  Vec(Vec&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        length_(std::exchange(other.length_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}

  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      free_block();
      data_ = std::exchange(other.data_, nullptr);
      length_ = std::exchange(other.length_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  ~Vec() { free_block(); }

  // Gives up the block; the vector is empty afterwards.
  RawParts<T> release() noexcept {
    RawParts<T> parts{data_, length_, capacity_};
    data_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    return parts;
  }

  // A copy with capacity equal to the length.
  Vec clone() const { return copy_of(data_, length_); }

  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return length_; }
  std::size_t capacity() const noexcept { return capacity_; }
  bool empty() const noexcept { return length_ == 0; }

  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + length_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + length_; }

  // Bounds-checked element access; an index at or past the length is fatal.
  T& operator[](std::size_t index) {
    if (index >= length_) {
      fatal_index_out_of_bounds(__FILE__, __LINE__, length_, index);
    }
    return data_[index];
  }
  const T& operator[](std::size_t index) const {
    if (index >= length_) {
      fatal_index_out_of_bounds(__FILE__, __LINE__, length_, index);
    }
    return data_[index];
  }

  T& back() { return (*this)[length_ - 1]; }
  const T& back() const { return (*this)[length_ - 1]; }

  void push_back(const T& value) {
    if (length_ == capacity_) {
      T copy = value;  // `value` may live in this vector's block
      reserve(1);
      data_[length_++] = copy;
      return;
    }
    data_[length_++] = value;
  }

  // Appends `count` elements starting at `first` (which must not lie in this vector).
  void append(const T* first, std::size_t count) {
    if (count == 0) {
      return;
    }
    reserve(count);
    std::memcpy(static_cast<void*>(data_ + length_), first, count * sizeof(T));
    length_ += count;
  }

  // Makes room for at least `additional` more elements, growing by the amortised rule.
  void reserve(std::size_t additional) {
    const std::size_t needed = checked_add(length_, additional);
    if (needed <= capacity_) {
      return;
    }
    std::size_t target = capacity_ * 2 > needed ? capacity_ * 2 : needed;
    if (target < kMinNonZeroCapacity) {
      target = kMinNonZeroCapacity;
    }
    grow_to(target);
  }

  // Makes room for exactly `additional` more elements when there is not room already.
  void reserve_exact(std::size_t additional) {
    const std::size_t needed = checked_add(length_, additional);
    if (needed > capacity_) {
      grow_to(needed);
    }
  }

  // Sets the length to `count`, filling new elements with `value`.
  void resize(std::size_t count, const T& value = T{}) {
    if (count > length_) {
      reserve_exact(count - length_);
      for (std::size_t i = length_; i < count; ++i) {
        data_[i] = value;
      }
    }
    length_ = count;
  }

  // Drops every element and keeps the storage.
  void clear() noexcept { length_ = 0; }

 private:
  static constexpr std::size_t kMinNonZeroCapacity =
      sizeof(T) == 1 ? 8 : (sizeof(T) <= 1024 ? 4 : 1);

  void grow_to(std::size_t new_capacity) {
    if (new_capacity <= capacity_) {
      return;
    }
    const std::size_t bytes = checked_mul(new_capacity, sizeof(T));
    if (data_ != nullptr && length_ == capacity_) {
      // A full block keeps all it holds: a large one grows where its pages are.
      data_ = static_cast<T*>(reallocate(data_, capacity_ * sizeof(T), bytes, alignof(T)));
      capacity_ = new_capacity;
      return;
    }
    T* block = static_cast<T*>(allocate(bytes, alignof(T)));
    if (length_ != 0) {
      std::memcpy(static_cast<void*>(block), data_, length_ * sizeof(T));
    }
    free_block();
    data_ = block;
    capacity_ = new_capacity;
  }

  void free_block() noexcept {
    if (data_ != nullptr) {
      deallocate(data_, capacity_ * sizeof(T), alignof(T));
      data_ = nullptr;
    }
  }

  T* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tessaly
