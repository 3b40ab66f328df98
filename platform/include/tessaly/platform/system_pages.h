// Pages straight from the system, for the page blocks (tessaly/pages/page_blocks.h): private
// anonymous mappings, which the system can provide all at once, grow and move without copying,
// and take back part by part. These are the only calls of the mesh side into the system's memory
// mappings (Linux's mmap, mremap and madvise). Where the system has none of them,
// system_pages_available() is false and every call refuses, so that blocks come from the heap.
//
// Every start and byte count is a whole number of pages of kSystemPageBytes. Nothing here throws.
#pragma once

#include <cstddef>

namespace tessaly {

constexpr std::size_t kSystemPageBytes = 4096;

// A mapping of at least two huge pages (2 MiB each on x86-64), which holds one whole wherever it
// lies, asks for them: one fault, one page-table entry and one release per huge page instead of
// 512, which is most of the cost of memory that is written once and read a few times. The
// system gives them where it can and where it is set to give them on request (as it is by
// default), and small pages otherwise. A huge page is provided whole at its first touch.
constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

bool system_pages_available() noexcept;

// `bytes` bytes of fresh pages that read as zero, provided now (`populate`) or as they are first
// touched; null when the system refuses. A large mapping asks for huge pages, and is provided
// now only where populate_pages can.
void* map_pages(std::size_t bytes, bool populate) noexcept;

void unmap_pages(void* start, std::size_t bytes) noexcept;

// Makes the mapping at `start` of `bytes` bytes hold `new_bytes` (more), where it lies or moved
// elsewhere with its pages (not copied); the new part reads as zero. Null when the system
// refuses, and the mapping is then as it was.
void* grow_pages(void* start, std::size_t bytes, std::size_t new_bytes) noexcept;

// Moves the pages of [from, from + bytes) to `to`, replacing what was mapped there; false when
// the system refuses (a range over more than one mapping may not move as one), and nothing moved.
bool move_pages(void* from, std::size_t bytes, void* to) noexcept;

// Provides now the pages of [start, start + bytes), where the system can (Linux 5.14 and later:
// older kernels refuse it, and the pages then come on first touch).
void populate_pages(void* start, std::size_t bytes) noexcept;

// Gives back the pages of [start, start + bytes); they read as zero when next touched. Where a
// mapping asked for huge pages, the system may later fill a partly given back huge page again
// (with zeros) to make it whole: at most one huge page at each end of the range.
void discard_pages(void* start, std::size_t bytes) noexcept;

}  // namespace tessaly
