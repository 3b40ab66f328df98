#include "tessaly/values/alloc.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// Blocks are limited to what a pointer difference can express, as for any object.
constexpr std::size_t kMaxBlockBytes = static_cast<std::size_t>(PTRDIFF_MAX);

bool over_aligned(std::size_t alignment) {
  return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment) {
  if (bytes > kMaxBlockBytes) {
    TESSALY_FATAL("capacity overflow");
  }
  void* block = over_aligned(alignment)
                    ? ::operator new (bytes, std::align_val_t{alignment}, std::nothrow)
                    : ::operator new(bytes, std::nothrow);
  if (block == nullptr) {
    fatal_allocation(bytes);
  }
  return block;
}

void* allocate_zeroed(std::size_t bytes, std::size_t alignment) {
  void* block = allocate(bytes, alignment);
  std::memset(block, 0, bytes);
  return block;
}

void deallocate(void* block, std::size_t /*bytes*/, std::size_t alignment) noexcept {
  if (block == nullptr) {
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
