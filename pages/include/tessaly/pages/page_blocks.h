// Large blocks straight from the system, for the mesh side's heap blocks (values) and the
// reader's arrays (msh), whose users fill them right after asking for them.
//
// Why: in the load of a big file most of the time goes to the system providing fresh pages, one
// fault per 4 KiB page at its first touch. A block here is a private anonymous mapping whose
// pages the system provides all at once, which costs about two thirds as much. And while a
// PageBlockReuse lives on the calling thread, freed blocks are kept and handed out again to
// later requests of that thread, so that the late stages of a load (the host-side build) write
// into pages that its early stages (the reader) have already paid for. A request that no kept
// block holds alone is served by moving several kept blocks side by side into a new range (the
// system moves pages without copying or providing them again), completed with fresh pages. Nothing
// is kept past the outermost scope: the kept blocks go back to the system when it ends, and the
// blocks kept within it are never more than what the thread had freed in it.
//
// Nothing here throws or ends the process. Under the address sanitizer page_blocks_wanted() is
// false: callers then take their large blocks from the ordinary heap, where the sanitizer
// watches them (the blocks here still work, for their own tests).
#pragma once

#include <cstddef>

#include "tessaly/platform/system_pages.h"

namespace tessaly {

// Requests of at least this many bytes are worth a block of their own.
constexpr std::size_t kPageBlockMinBytes = std::size_t{1} << 20;
// Blocks are made of whole pages of this size, and aligned to one.
constexpr std::size_t kPageBlockPageBytes = kSystemPageBytes;

// Whether large blocks should come from here in this build.
bool page_blocks_wanted() noexcept;

// A block of `bytes` bytes (at least 1), aligned to a page; null when the system refuses.
// `zeroed` tells whether every byte of it reads as zero: true for a fresh block, false for one
// handed out again, which holds what it held before.
void* page_block_allocate(std::size_t bytes, bool& zeroed) noexcept;

// As page_block_allocate(), but a fresh block's pages are provided as they are first written
// (or by page_block_populate), not at once: for an array whose length the data declares before
// it arrives, so that a count the data never fills costs no memory. A block handed out again
// holds its pages already.
void* page_block_allocate_unpopulated(std::size_t bytes, bool& zeroed) noexcept;

// Provides now the pages of a page block that [start, start + bytes) touches, as a block
// writer's hint before it fills that range: one call costs less than a fault per page. Nothing
// happens where the system does not support it.
void page_block_populate(void* start, std::size_t bytes) noexcept;

// Gives the system back the pages that lie wholly within [start, start + bytes) of a page
// block: they read as zero when next touched, which provides them afresh. The block keeps its
// size. For a block whose end part will not be used (an array that was read again into another
// one, or whose values were rewritten narrower), so that it holds no memory the load does not
// need. Nothing happens where the system does not support it.
void page_block_discard(void* start, std::size_t bytes) noexcept;

// Makes a block of page_block_allocate of `bytes` bytes hold `new_bytes` (more): the system
// moves its pages to a larger range if it cannot extend it where it lies, without copying them,
// and the new part gets fresh pages (reading as zero). Returns the block, which may have moved;
// null when the system refuses, and the block is then as it was.
void* page_block_grow(void* block, std::size_t bytes, std::size_t new_bytes) noexcept;

// As page_block_grow(), but the new part's pages are provided as they are first written (or by
// page_block_populate), as page_block_allocate_unpopulated() provides them: for an array that
// grows by what the data declares before it arrives.
void* page_block_grow_unpopulated(void* block, std::size_t bytes, std::size_t new_bytes) noexcept;

// What the page blocks of the process hold of the system's address space: the bytes mapped now
// (kept blocks included, whether or not their pages are resident) and the most mapped at once
// since the last page_block_reset_peak(). For programs that bound what a piece of work takes.
struct PageBlockStats {
  std::size_t mapped_bytes;
  std::size_t peak_bytes;
};
PageBlockStats page_block_stats() noexcept;
// Sets the peak to what is mapped now.
void page_block_reset_peak() noexcept;

// Gives back a block of page_block_allocate, with the size asked for then. Inside a
// PageBlockReuse the block is kept for later requests of this thread; otherwise it goes back to
// the system at once.
void page_block_free(void* block, std::size_t bytes) noexcept;

// While one lives on a thread, the blocks that thread frees are kept for its later requests;
// when the outermost one on the thread ends, every kept block goes back to the system. Scopes
// nest; they are not shared between threads.
class PageBlockReuse {
 public:
  PageBlockReuse() noexcept;
  ~PageBlockReuse();
  PageBlockReuse(const PageBlockReuse&) = delete;
  PageBlockReuse& operator=(const PageBlockReuse&) = delete;
};

}  // namespace tessaly
