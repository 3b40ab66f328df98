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
constexpr std::size_t kPage = 4096;
// Arrays of at least this size get a mapping of their own.
constexpr std::size_t kLargeArray = std::size_t{1} << 20;

std::size_t mapped_size(std::size_t bytes) {
  return (bytes + kPage - 1) / kPage * kPage;
}
#endif

}  // namespace

void* msh_allocate_array(std::size_t bytes) {
#if TESSALY_MSH_OWN_MAPPINGS
  if (bytes >= kLargeArray) {
    const std::size_t size = mapped_size(bytes);
    if (size < bytes) {
      throw std::bad_alloc();
    }
    // Populated at once: the system then provides all the pages in one go, which costs about
    // two thirds of taking each page's first touch as a fault of its own. (Huge pages would cost
    // less when the system has them ready, but where it must first compact memory to make them
    // a parse stalls for several times longer.) A parse writes every byte of the array anyway.
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping == MAP_FAILED) {
      throw std::bad_alloc();
    }
    return mapping;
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
