#include "tessaly/pages/shared_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

static_assert(kSharedBlockAlignment <= kPageBlockPageBytes,
              "a page block satisfies the alignment of every shared block");

bool is_page_block(std::size_t bytes) {
  return bytes >= kPageBlockMinBytes && page_blocks_wanted();
}

// `zeroed` tells whether the block reads as zero already.
void* any_block(std::size_t bytes, bool& zeroed) noexcept {
  zeroed = false;
  if (is_page_block(bytes)) {
    return page_block_allocate(bytes, zeroed);
  }
  return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
}

// The throwing forms: a page block from `page_allocate` (populated or not), std::bad_alloc when
// the system refuses it; a small block from the throwing operator new.
void* block_or_throw(std::size_t bytes, void* (*page_allocate)(std::size_t, bool&) noexcept) {
  if (is_page_block(bytes)) {
    bool zeroed = false;
    void* block = page_allocate(bytes, zeroed);
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    return block;
  }
  return ::operator new(bytes == 0 ? 1 : bytes);
}

// Both forms of growth: a page block through `page_grow` (populated or not), any other block
// copied into a new one of `allocate`. Null when `allocate` answers null; what `allocate` throws
// leaves the block as it was.
void* grown_block(void* block, std::size_t bytes, std::size_t new_bytes,
                  void* (*page_grow)(void*, std::size_t, std::size_t) noexcept,
                  void* (*allocate)(std::size_t)) {
  if (is_page_block(bytes)) {
    if (void* grown = page_grow(block, bytes, new_bytes)) {
      return grown;
    }
  }
  // A small block, one that becomes a page block, or pages the system would not move: a copy.
  void* grown = allocate(new_bytes);
  if (grown == nullptr) {
    return nullptr;
  }
  std::memcpy(grown, block, bytes);
  shared_block_free(block, bytes);
  return grown;
}

}  // namespace

void* shared_block_allocate(std::size_t bytes) noexcept {
  bool zeroed = false;
  return any_block(bytes, zeroed);
}

void* shared_block_allocate_zeroed(std::size_t bytes) noexcept {
  bool zeroed = false;
  void* block = any_block(bytes, zeroed);
  if (block != nullptr && !zeroed) {
    std::memset(block, 0, bytes);
  }
  return block;
}

void* shared_block_allocate_or_throw(std::size_t bytes) {
  return block_or_throw(bytes, &page_block_allocate);
}

void* shared_block_allocate_unpopulated_or_throw(std::size_t bytes) {
  return block_or_throw(bytes, &page_block_allocate_unpopulated);
}

void shared_block_populate(void* block, std::size_t bytes, std::size_t offset,
                           std::size_t length) noexcept {
  if (block == nullptr || !is_page_block(bytes) || offset >= bytes) {
    return;
  }
  page_block_populate(static_cast<char*>(block) + offset, std::min(length, bytes - offset));
}

void shared_block_discard(void* block, std::size_t bytes, std::size_t keep) noexcept {
  if (block == nullptr || !is_page_block(bytes) || keep >= bytes) {
    return;
  }
  page_block_discard(static_cast<char*>(block) + keep, bytes - keep);
}

void* shared_block_grow(void* block, std::size_t bytes, std::size_t new_bytes) noexcept {
  return grown_block(block, bytes, new_bytes, &page_block_grow, &shared_block_allocate);
}

void* shared_block_grow_unpopulated_or_throw(void* block, std::size_t bytes,
                                             std::size_t new_bytes) {
  return grown_block(block, bytes, new_bytes, &page_block_grow_unpopulated,
                     &shared_block_allocate_unpopulated_or_throw);
}

void shared_block_free(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) {
    return;
  }
  if (is_page_block(bytes)) {
    page_block_free(block, bytes);
    return;
  }
  // Both forms of the global operator new give their blocks back through this one.
  ::operator delete(block);
}

}  // namespace tessaly
