#include "tessaly/values/alloc.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "tessaly/pages/page_blocks.h"
#include "tessaly/pages/shared_blocks.h"
#include "tessaly/platform/overflow.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// Blocks are limited to what a pointer difference can express, as for any object.
constexpr std::size_t kMaxBlockBytes = static_cast<std::size_t>(PTRDIFF_MAX);

// Blocks of kSharedBlockAlignment or less are shared blocks (tessaly/pages/shared_blocks.h), so
// that one the reader made can become a Vec's block, and large ones are page blocks: the mesh
// side fills such blocks (indices, positions, attribute values) right after making them.
bool is_shared(std::size_t alignment) {
  return alignment <= kSharedBlockAlignment;
}

// Over-aligned blocks of at least kPageBlockMinBytes (and of an alignment a page satisfies) are
// page blocks too. Which way a block went follows from its size and alignment alone, so
// deallocate() with the size and alignment the block was made with (the contract of every
// caller) undoes it.
bool is_aligned_page_block(std::size_t bytes, std::size_t alignment) {
  return bytes >= kPageBlockMinBytes && alignment <= kPageBlockPageBytes && page_blocks_wanted();
}

void* allocate_block(std::size_t bytes, std::size_t alignment, bool zero) {
  if (bytes > kMaxBlockBytes) {
    TESSALY_FATAL("capacity overflow");
  }
  void* block = nullptr;
  if (is_shared(alignment)) {
    block = zero ? shared_block_allocate_zeroed(bytes) : shared_block_allocate(bytes);
  } else if (is_aligned_page_block(bytes, alignment)) {
    bool zeroed = false;
    block = page_block_allocate(bytes, zeroed);
    if (block != nullptr && zero && !zeroed) {
      std::memset(block, 0, bytes);
    }
  } else {
    block = ::operator new (bytes, std::align_val_t{alignment}, std::nothrow);
    if (block != nullptr && zero) {
      std::memset(block, 0, bytes);
    }
  }
  if (block == nullptr) {
    fatal_allocation(bytes);
  }
  return block;
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
  return allocate_block(bytes, alignment, false);
}

void* allocate_zeroed(std::size_t bytes, std::size_t alignment) {
  return allocate_block(bytes, alignment, true);
}

void* reallocate(void* block, std::size_t bytes, std::size_t new_bytes, std::size_t alignment) {
  if (new_bytes > kMaxBlockBytes) {
    TESSALY_FATAL("capacity overflow");
  }
  if (is_shared(alignment)) {
    void* grown = shared_block_grow(block, bytes, new_bytes);
    if (grown == nullptr) {
      fatal_allocation(new_bytes);
    }
    return grown;
  }
  void* grown = allocate(new_bytes, alignment);
  std::memcpy(grown, block, bytes);
  deallocate(block, bytes, alignment);
  return grown;
}

void deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (block == nullptr) {
    return;
  }
  if (is_shared(alignment)) {
    shared_block_free(block, bytes);
  } else if (is_aligned_page_block(bytes, alignment)) {
    page_block_free(block, bytes);
  } else {
    ::operator delete (block, std::align_val_t{alignment});
  }
}

std::size_t checked_mul(std::size_t a, std::size_t b) {
  std::size_t product = 0;
  if (mul_overflows(a, b, product)) {
    TESSALY_FATAL("capacity overflow");
  }
  return product;
}

std::size_t checked_add(std::size_t a, std::size_t b) {
  std::size_t sum = 0;
  if (add_overflows(a, b, sum)) {
    TESSALY_FATAL("capacity overflow");
  }
  return sum;
}

}  // namespace tessaly
