#include "tessaly/pages/page_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "tessaly/platform/compiler.h"
#include "tessaly/platform/system_pages.h"

namespace tessaly {
namespace {

// A run of pages kept for reuse: [start, start + bytes).
struct Kept {
  char* start;
  std::size_t bytes;
};

// At most this many runs are kept at a time (a load frees a few dozen large blocks at most);
// a block freed past that goes back to the system.
constexpr std::size_t kMaxKept = 64;

struct ThreadBlocks {
  unsigned depth;
  std::size_t count;
  Kept kept[kMaxKept];
};

thread_local ThreadBlocks blocks_of_thread;

// The bytes that page blocks map, over all threads (page_block_stats).
std::atomic<std::size_t> mapped_now{0};
std::atomic<std::size_t> mapped_peak{0};

void count_mapped(std::size_t bytes) noexcept {
  const std::size_t now = mapped_now.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t peak = mapped_peak.load(std::memory_order_relaxed);
  while (now > peak && !mapped_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void count_unmapped(std::size_t bytes) noexcept {
  mapped_now.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t page_rounded(std::size_t bytes) {
  return (bytes + kPageBlockPageBytes - 1) / kPageBlockPageBytes * kPageBlockPageBytes;
}

void remove_kept(ThreadBlocks& blocks, std::size_t at) {
  blocks.kept[at] = blocks.kept[blocks.count - 1];
  --blocks.count;
}

// Takes `size` bytes (whole pages) from the smallest kept run that holds them, or null.
void* take_kept(ThreadBlocks& blocks, std::size_t size) {
  std::size_t best = blocks.count;
  for (std::size_t i = 0; i < blocks.count; ++i) {
    if (blocks.kept[i].bytes >= size &&
        (best == blocks.count || blocks.kept[i].bytes < blocks.kept[best].bytes)) {
      best = i;
    }
  }
  if (best == blocks.count) {
    return nullptr;
  }
  Kept& run = blocks.kept[best];
  char* block = run.start;
  run.start += size;
  run.bytes -= size;
  if (run.bytes == 0) {
    remove_kept(blocks, best);
  }
  return block;
}

// A block of `size` bytes (whole pages) made of kept runs that no one of them holds: the largest
// runs are moved into one new range, where their pages keep what they hold (moving pages costs
// a small fraction of providing them), and the rest of the range gets fresh pages. Null when no
// kept run could be moved. A run the system refuses to move (one that spans mappings it cannot
// move as one) stays kept.
void* gather_kept(ThreadBlocks& blocks, std::size_t size, bool populate) {
  if (blocks.count == 0) {
    return nullptr;
  }
  void* range = map_pages(size, false);
  if (range == nullptr) {
    return nullptr;
  }
  count_mapped(size);
  char* const block = static_cast<char*>(range);
  // The runs by size, largest first, as they are before any moves.
  Kept order[kMaxKept];
  const std::size_t runs = blocks.count;
  std::copy(blocks.kept, blocks.kept + runs, order);
  std::sort(order, order + runs, [](const Kept& a, const Kept& b) { return a.bytes > b.bytes; });
  std::size_t filled = 0;
  for (std::size_t r = 0; r < runs && filled < size; ++r) {
    const std::size_t length = std::min(order[r].bytes, size - filled);
    if (!move_pages(order[r].start, length, block + filled)) {
      continue;
    }
    // The run's pages replace pages of the range: what is mapped shrinks by the run.
    count_unmapped(length);
    filled += length;
    for (std::size_t i = 0; i < blocks.count; ++i) {
      if (blocks.kept[i].start == order[r].start) {
        blocks.kept[i].start += length;
        blocks.kept[i].bytes -= length;
        if (blocks.kept[i].bytes == 0) {
          remove_kept(blocks, i);
        }
        break;
      }
    }
  }
  if (filled == 0) {
    unmap_pages(range, size);
    count_unmapped(size);
    return nullptr;
  }
  if (filled < size && populate) {
    populate_pages(block + filled, size - filled);
  }
  return block;
}

// Keeps [start, start + size), joined with the kept runs it touches. False when there is no
// room left to keep it.
bool keep(ThreadBlocks& blocks, char* start, std::size_t size) {
  // Neighbouring runs of pages join into one, whether or not they came from one mapping: a run
  // that spans two mappings is used and unmapped as one all the same.
  for (std::size_t i = 0; i < blocks.count;) {
    Kept& run = blocks.kept[i];
    if (run.start + run.bytes == start) {
      start = run.start;
      size += run.bytes;
      remove_kept(blocks, i);
    } else if (start + size == run.start) {
      size += run.bytes;
      remove_kept(blocks, i);
    } else {
      ++i;
    }
  }
  if (blocks.count == kMaxKept) {
    return false;
  }
  blocks.kept[blocks.count++] = Kept{start, size};
  return true;
}

}  // namespace

bool page_blocks_wanted() noexcept {
#if defined(TESSALY_ADDRESS_SANITIZER)
  return false;
#else
  return system_pages_available();
#endif
}

namespace {

void* allocate_block(std::size_t bytes, bool& zeroed, bool populate) noexcept {
  const std::size_t size = page_rounded(bytes == 0 ? 1 : bytes);
  if (size < bytes) {
    return nullptr;
  }
  ThreadBlocks& blocks = blocks_of_thread;
  if (blocks.depth > 0) {
    if (void* block = take_kept(blocks, size)) {
      zeroed = false;
      return block;
    }
    if (void* block = gather_kept(blocks, size, populate)) {
      zeroed = false;
      return block;
    }
  }
  // Populated: every page at once, instead of one fault per page at its first touch.
  void* block = map_pages(size, populate);
  if (block == nullptr) {
    return nullptr;
  }
  count_mapped(size);
  zeroed = true;
  return block;
}

}  // namespace

void* page_block_allocate(std::size_t bytes, bool& zeroed) noexcept {
  return allocate_block(bytes, zeroed, true);
}

void* page_block_allocate_unpopulated(std::size_t bytes, bool& zeroed) noexcept {
  return allocate_block(bytes, zeroed, false);
}

void page_block_populate(void* start, std::size_t bytes) noexcept {
  if (bytes == 0) {
    return;
  }
  const auto first = reinterpret_cast<std::uintptr_t>(start) / kPageBlockPageBytes;
  const auto last = (reinterpret_cast<std::uintptr_t>(start) + bytes - 1) / kPageBlockPageBytes;
  populate_pages(reinterpret_cast<void*>(first * kPageBlockPageBytes),
                 (last - first + 1) * kPageBlockPageBytes);
}

void page_block_discard(void* start, std::size_t bytes) noexcept {
  const auto from = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (from + kPageBlockPageBytes - 1) / kPageBlockPageBytes;
  const std::uintptr_t end = (from + bytes) / kPageBlockPageBytes;
  if (bytes == 0 || end <= first) {
    return;
  }
  discard_pages(reinterpret_cast<void*>(first * kPageBlockPageBytes),
                (end - first) * kPageBlockPageBytes);
}

namespace {

void* grow_block(void* block, std::size_t bytes, std::size_t new_bytes, bool populate) noexcept {
  const std::size_t size = page_rounded(bytes == 0 ? 1 : bytes);
  const std::size_t new_size = page_rounded(new_bytes);
  if (new_size < new_bytes) {
    return nullptr;
  }
  if (new_size <= size) {
    return block;
  }
  void* grown = grow_pages(block, size, new_size);
  if (grown == nullptr) {
    return nullptr;
  }
  count_mapped(new_size - size);
  if (populate) {
    populate_pages(static_cast<char*>(grown) + size, new_size - size);
  }
  return grown;
}

}  // namespace

void* page_block_grow(void* block, std::size_t bytes, std::size_t new_bytes) noexcept {
  return grow_block(block, bytes, new_bytes, true);
}

void* page_block_grow_unpopulated(void* block, std::size_t bytes, std::size_t new_bytes) noexcept {
  return grow_block(block, bytes, new_bytes, false);
}

PageBlockStats page_block_stats() noexcept {
  return PageBlockStats{mapped_now.load(std::memory_order_relaxed),
                        mapped_peak.load(std::memory_order_relaxed)};
}

void page_block_reset_peak() noexcept {
  mapped_peak.store(mapped_now.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void page_block_free(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) {
    return;
  }
  const std::size_t size = page_rounded(bytes == 0 ? 1 : bytes);
  ThreadBlocks& blocks = blocks_of_thread;
  if (blocks.depth > 0 && keep(blocks, static_cast<char*>(block), size)) {
    return;
  }
  unmap_pages(block, size);
  count_unmapped(size);
}

PageBlockReuse::PageBlockReuse() noexcept {
  ++blocks_of_thread.depth;
}

PageBlockReuse::~PageBlockReuse() {
  ThreadBlocks& blocks = blocks_of_thread;
  if (--blocks.depth > 0) {
    return;
  }
  for (std::size_t i = 0; i < blocks.count; ++i) {
    unmap_pages(blocks.kept[i].start, blocks.kept[i].bytes);
    count_unmapped(blocks.kept[i].bytes);
  }
  blocks.count = 0;
}

}  // namespace tessaly
