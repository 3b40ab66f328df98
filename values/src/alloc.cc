#include "tessaly/values/alloc.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "tessaly/pages/page_blocks.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// Blocks are limited to what a pointer difference can express, as for any object.
constexpr std::size_t kMaxBlockBytes = static_cast<std::size_t>(PTRDIFF_MAX);

bool over_aligned(std::size_t alignment) {
  return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

// Blocks of at least kPageBlockMinBytes (and of an alignment a page satisfies) are page blocks
// (tessaly/pages/page_blocks.h): the mesh side fills such blocks (indices, positions, attribute
// values) right after making them. Which way a block went follows from its size and alignment
// alone, so deallocate() with the size and alignment the block was made with (the contract of
// every caller) undoes it.
bool is_page_block(std::size_t bytes, std::size_t alignment) {
  return bytes >= kPageBlockMinBytes && alignment <= kPageBlockPageBytes && page_blocks_wanted();
}

// `zeroed` tells whether the block reads as zero already.
void* allocate_block(std::size_t bytes, std::size_t alignment, bool& zeroed) {
  if (bytes > kMaxBlockBytes) {
    TESSALY_FATAL("capacity overflow");
  }
  zeroed = false;
  if (is_page_block(bytes, alignment)) {
    void* block = page_block_allocate(bytes, zeroed);
    if (block == nullptr) {
      fatal_allocation(bytes);
    }
    return block;
  }
  void* block = over_aligned(alignment)
                    ? ::operator new (bytes, std::align_val_t{alignment}, std::nothrow)
                    : ::operator new(bytes, std::nothrow);
  if (block == nullptr) {
    fatal_allocation(bytes);
  }
  return block;
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
  bool zeroed = false;
  return allocate_block(bytes, alignment, zeroed);
}

void* allocate_zeroed(std::size_t bytes, std::size_t alignment) {
  bool zeroed = false;
  void* block = allocate_block(bytes, alignment, zeroed);
  if (!zeroed) {
    std::memset(block, 0, bytes);
  }
  return block;
}

void deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (block == nullptr) {
    return;
  }
  if (is_page_block(bytes, alignment)) {
    page_block_free(block, bytes);
    return;
  }
  if (over_aligned(alignment)) {
    ::operator delete (block, std::align_val_t{alignment});
  } else {
    ::operator delete(block);
  }
}

std::size_t checked_mul(std::size_t a, std::size_t b) {
  std::size_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) {
    TESSALY_FATAL("capacity overflow");
  }
  return product;
}

std::size_t checked_add(std::size_t a, std::size_t b) {
  std::size_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    TESSALY_FATAL("capacity overflow");
  }
  return sum;
}

}  // namespace tessaly
