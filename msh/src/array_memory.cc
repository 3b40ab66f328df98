#include <cstdint>
#include <new>

#include "tessaly/msh/msh_reader.h"

// Under the address sanitizer every array comes from the ordinary heap, where it is watched.
#if defined(__SANITIZE_ADDRESS__)
#define TESSALY_MSH_OWN_MAPPINGS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALY_MSH_OWN_MAPPINGS 0
#endif
#endif
#if !defined(TESSALY_MSH_OWN_MAPPINGS)
#if defined(__linux__)
#define TESSALY_MSH_OWN_MAPPINGS 1
#else
#define TESSALY_MSH_OWN_MAPPINGS 0
#endif
#endif

#if TESSALY_MSH_OWN_MAPPINGS
#include <sys/mman.h>
#endif

namespace tessaly {
namespace {

#if TESSALY_MSH_OWN_MAPPINGS
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
// Arrays of at least one huge page get a mapping of their own, aligned to huge pages.
constexpr std::size_t kLargeArray = kHugePage;

std::size_t mapped_size(std::size_t bytes) {
  return (bytes + kPage - 1) / kPage * kPage;
}
#endif

}  // namespace

void* msh_allocate_array(std::size_t bytes) {
#if TESSALY_MSH_OWN_MAPPINGS
  if (bytes >= kLargeArray) {
    const std::size_t size = mapped_size(bytes);
    if (size < bytes || size > static_cast<std::size_t>(-1) - kHugePage) {
      throw std::bad_alloc();
    }
    void* mapping =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
      throw std::bad_alloc();
    }
    // Keep the huge-page-aligned part and give back the rest of the address space.
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned != start) {
      munmap(mapping, aligned - start);
    }
    const std::size_t tail = (start + size + kHugePage) - (aligned + size);
    if (tail != 0) {
      munmap(reinterpret_cast<void*>(aligned + size), tail);
    }
    // Only whole huge pages, so that the array's last partial page does not make it larger; a
    // refusal only costs speed.
    auto* block = reinterpret_cast<void*>(aligned);
    madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return block;
  }
#endif
  return ::operator new(bytes);
}

void msh_free_array(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
#if TESSALY_MSH_OWN_MAPPINGS
  if (bytes >= kLargeArray) {
    munmap(block, mapped_size(bytes));
    return;
  }
#endif
  ::operator delete(block);
}

}  // namespace tessaly
