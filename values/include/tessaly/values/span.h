// Span<T>: a borrowed, read-only view of contiguous values (C++17 has no std::span).
#pragma once

#include <cstddef>

#include "tessaly/values/vec.h"

namespace tessaly {

template <class T>
class Span {
 public:
  constexpr Span() noexcept = default;
  constexpr Span(const T* data, std::size_t size) noexcept : data_(data), size_(size) {}
  Span(const Vec<T>& v) noexcept : data_(v.data()), size_(v.size()) {}  // NOLINT: implicit view

  constexpr const T* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr const T* begin() const noexcept { return data_; }
  constexpr const T* end() const noexcept { return data_ + size_; }

  // Bounds-checked element access; an index at or past the size is fatal.
  const T& operator[](std::size_t index) const {
    if (index >= size_) {
      fatal_index_out_of_bounds(__FILE__, __LINE__, size_, index);
    }
    return data_[index];
  }

  // The part from `offset` on, `count` long; fatal when it does not lie inside this view.
  Span subspan(std::size_t offset, std::size_t count) const {
    if (offset > size_ || count > size_ - offset) {
      fatal_index_out_of_bounds(__FILE__, __LINE__, size_, offset + count);
    }
    return Span(data_ + offset, count);
  }

 private:
  const T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tessaly
