#include "tessaly/values/alloc.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "tessaly/values/fatal.h"

// Under the address sanitizer every block comes from the ordinary heap, where it is watched.
#if defined(__SANITIZE_ADDRESS__)
#define TESSALY_OWN_MAPPINGS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALY_OWN_MAPPINGS 0
#endif
#endif
#if !defined(TESSALY_OWN_MAPPINGS)
#if defined(__linux__)
#define TESSALY_OWN_MAPPINGS 1
#else
#define TESSALY_OWN_MAPPINGS 0
#endif
#endif

#if TESSALY_OWN_MAPPINGS
#include <sys/mman.h>
#endif

namespace tessaly {
namespace {

// Blocks are limited to what a pointer difference can express, as for any object.
constexpr std::size_t kMaxBlockBytes = static_cast<std::size_t>(PTRDIFF_MAX);

bool over_aligned(std::size_t alignment) {
  return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

#if TESSALY_OWN_MAPPINGS
constexpr std::size_t kPage = 4096;

// Blocks of at least this size (and of an alignment a page satisfies) get a mapping of their
// own, whose pages the system provides at once: the mesh side fills such blocks (indices,
// positions, attribute values) right after making them, and taking the first touch of every
// page as a fault of its own costs about half as much again. Which way a block went follows
// from its size and alignment alone, so deallocate() with the size and alignment the block was
// made with (the contract of every caller) undoes it.
constexpr std::size_t kMappedBlockBytes = std::size_t{1} << 20;

bool is_mapped(std::size_t bytes, std::size_t alignment) {
  return bytes >= kMappedBlockBytes && alignment <= kPage;
}

std::size_t mapped_size(std::size_t bytes) {
  return (bytes + kPage - 1) / kPage * kPage;
}
#endif

void* allocate_block(std::size_t bytes, std::size_t alignment) {
  if (bytes > kMaxBlockBytes) {
    TESSALY_FATAL("capacity overflow");
  }
#if TESSALY_OWN_MAPPINGS
  if (is_mapped(bytes, alignment)) {
    void* block = mmap(nullptr, mapped_size(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED) {
      fatal_allocation(bytes);
    }
    return block;
  }
#endif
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
  return allocate_block(bytes, alignment);
}

void* allocate_zeroed(std::size_t bytes, std::size_t alignment) {
  void* block = allocate_block(bytes, alignment);
#if TESSALY_OWN_MAPPINGS
  // A new mapping reads as zero already.
  if (is_mapped(bytes, alignment)) {
    return block;
  }
#endif
  std::memset(block, 0, bytes);
  return block;
}

void deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
  if (block == nullptr) {
    return;
  }
#if TESSALY_OWN_MAPPINGS
  if (is_mapped(bytes, alignment)) {
    munmap(block, mapped_size(bytes));
    return;
  }
#else
  static_cast<void>(bytes);
#endif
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
