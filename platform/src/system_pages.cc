#include "tessaly/platform/system_pages.h"

#if defined(__linux__)
#include <sys/mman.h>

// Linux 5.14 and later; older kernels refuse it, and the pages are then provided on first touch.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace tessaly {

#if defined(__linux__)

bool system_pages_available() noexcept {
  return true;
}

namespace {

void ask_for_huge_pages(void* start, std::size_t bytes) noexcept {
  madvise(start, bytes, MADV_HUGEPAGE);
}

}  // namespace

void* map_pages(std::size_t bytes, bool populate) noexcept {
  const bool huge = bytes >= kHugePagesFrom;
  // Pages provided by the mapping itself would be small ones: a large mapping is provided once it
  // has asked for huge pages.
  void* start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | (populate && !huge ? MAP_POPULATE : 0), -1, 0);
  if (start == MAP_FAILED) {
    return nullptr;
  }
  if (huge) {
    ask_for_huge_pages(start, bytes);
    if (populate) {
      populate_pages(start, bytes);
    }
  }
  return start;
}

void unmap_pages(void* start, std::size_t bytes) noexcept {
  munmap(start, bytes);
}

void* grow_pages(void* start, std::size_t bytes, std::size_t new_bytes) noexcept {
  void* grown = mremap(start, bytes, new_bytes, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) {
    return nullptr;
  }
  if (new_bytes >= kHugePagesFrom && bytes < kHugePagesFrom) {
    // The part that was there asked already.
    ask_for_huge_pages(grown, new_bytes);
  }
  return grown;
}

bool move_pages(void* from, std::size_t bytes, void* to) noexcept {
  return mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
}

void populate_pages(void* start, std::size_t bytes) noexcept {
  madvise(start, bytes, MADV_POPULATE_WRITE);
}

void discard_pages(void* start, std::size_t bytes) noexcept {
  madvise(start, bytes, MADV_DONTNEED);
}

#else

bool system_pages_available() noexcept {
  return false;
}
void* map_pages(std::size_t, bool) noexcept {
  return nullptr;
}
void unmap_pages(void*, std::size_t) noexcept {}
void* grow_pages(void*, std::size_t, std::size_t) noexcept {
  return nullptr;
}
bool move_pages(void*, std::size_t, void*) noexcept {
  return false;
}
void populate_pages(void*, std::size_t) noexcept {}
void discard_pages(void*, std::size_t) noexcept {}

#endif

}  // namespace tessaly
