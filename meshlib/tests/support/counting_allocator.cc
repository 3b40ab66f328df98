// The replaced global allocation functions of tessaly/testing/counting_allocator.h. Every form
// of operator new is replaced, so that no block escapes the count by a form the runtime (or a
// sanitizer's runtime) would otherwise serve itself; every form of operator delete frees.
#include "tessaly/testing/counting_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Counts each block and byte asked of operator new in two process-wide atomics, then serves the
// request from malloc or posix_memalign. The throwing forms go through counted_or_throw; the
// nothrow forms call counted directly and pass its null on. Memory from both sources is released
// by free, so every delete form is the same single call and ignores size and alignment. Deletes do
// not lower the totals, so a reader takes the difference of two allocations_so_far results.
std::atomic<std::uint64_t> blocks_made{0};
// Both counters are constant-initialized, so an allocation made by another file's static
// initializer already finds them valid.
std::atomic<std::uint64_t> bytes_made{0};

// The request is counted before it is served, so one that fails counts too. An alignment of 0
// means the caller asked for none.
void* counted(std::size_t size, std::size_t alignment) noexcept {
  blocks_made.fetch_add(1, std::memory_order_relaxed);
  bytes_made.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which the callers would take for failure, so an empty request gets
  // one byte; bytes_made still grows by 0.
  const std::size_t bytes = size != 0 ? size : 1;
  if (alignment <= alignof(std::max_align_t)) {
    return std::malloc(bytes);
  }
  void* block = nullptr;
  // Failure comes back as the return code, so block is used only when that code is 0.
  return posix_memalign(&block, alignment, bytes) == 0 ? block : nullptr;
}

void* counted_or_throw(std::size_t size, std::size_t alignment) {
  if (void* block = counted(size, alignment)) {
    return block;
  }
  throw std::bad_alloc();
}

}  // namespace

namespace tessaly::testing {

AllocationCount allocations_so_far() noexcept {
  return {blocks_made.load(std::memory_order_relaxed), bytes_made.load(std::memory_order_relaxed)};
}

}  // namespace tessaly::testing

void* operator new(std::size_t size) {
  return counted_or_throw(size, 0);
}
void* operator new[](std::size_t size) {
  return counted_or_throw(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return counted_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return counted(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return counted(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(block);
}
