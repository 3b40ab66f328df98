#include "tessaly/pages/page_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "block_bytes.h"
#include "tessaly/platform/system_pages.h"

namespace tessaly {
namespace {

using testing::all_bytes_are;
using testing::kMiB;

void* allocate(std::size_t bytes, bool& zeroed) {
  zeroed = false;
  return page_block_allocate(bytes, zeroed);
}

TEST(PageBlocks, FreshBlocksArePageAlignedZeroedAndWritable) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, kMiB + 1, 3 * kMiB}) {
    SCOPED_TRACE(bytes);
    bool zeroed = false;
    void* block = allocate(bytes, zeroed);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPageBlockPageBytes, 0u);
    EXPECT_TRUE(all_bytes_are(block, bytes, 0));
    std::memset(block, 0x5a, bytes);
    EXPECT_TRUE(all_bytes_are(block, bytes, 0x5a));
    page_block_free(block, bytes);
  }
}

// How many of the pages of [block, block + bytes) are resident.
std::size_t resident_pages(void* block, std::size_t bytes) {
  const std::size_t pages = (bytes + kPageBlockPageBytes - 1) / kPageBlockPageBytes;
  std::vector<unsigned char> flags(pages);
  if (mincore(block, bytes, flags.data()) != 0) {
    ADD_FAILURE() << "mincore failed";
    return 0;
  }
  std::size_t resident = 0;
  for (const unsigned char flag : flags) {
    resident += flag & 1;
  }
  return resident;
}

// A block sized from a count that the data may never fill takes pages only as they are written
// or asked for; the rest of it costs nothing. (The block is too small to ask for huge pages,
// whose first touch would take 2 MiB at once.)
TEST(PageBlocks, AnUnpopulatedBlockTakesPagesAsTheyAreWrittenOrAskedFor) {
  constexpr std::size_t kBytes = 3 * kMiB;
  static_assert(kBytes < kHugePagesFrom);
  constexpr std::size_t kPages = kBytes / kPageBlockPageBytes;
  bool zeroed = false;
  char* block = static_cast<char*>(page_block_allocate_unpopulated(kBytes, zeroed));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(zeroed);
  EXPECT_EQ(resident_pages(block, kBytes), 0u);
  block[0] = 1;
  EXPECT_EQ(resident_pages(block, kBytes), 1u);
  // A range that starts and ends inside pages asks for every page it touches, and no other.
  page_block_populate(block + kMiB - 1, kMiB + 2);
  EXPECT_EQ(resident_pages(block + kMiB - kPageBlockPageBytes, kMiB + 2 * kPageBlockPageBytes),
            kMiB / kPageBlockPageBytes + 2);
  EXPECT_EQ(resident_pages(block, kBytes), 1 + kMiB / kPageBlockPageBytes + 2);
  EXPECT_TRUE(all_bytes_are(block + 1, kBytes - 1, 0));
  page_block_free(block, kBytes);

  char* populated = static_cast<char*>(allocate(kBytes, zeroed));
  ASSERT_NE(populated, nullptr);
  EXPECT_EQ(resident_pages(populated, kBytes), kPages);
  page_block_free(populated, kBytes);
}

// A discarded range gives back exactly the pages that lie wholly inside it: the page where it
// starts keeps its bytes, and the rest of the block reads as zero, still writable. (The block is
// too small to ask for huge pages: in a range that asked, the system may at any time fill a
// partly given back 2 MiB page again to make it whole, so what is resident there is its choice.)
TEST(PageBlocks, ADiscardedRangeGivesBackTheWholePagesInsideIt) {
  constexpr std::size_t kBytes = 3 * kMiB;
  static_assert(kBytes < kHugePagesFrom);
  bool zeroed = false;
  char* block = static_cast<char*>(allocate(kBytes, zeroed));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5a, kBytes);
  const std::size_t keep = kMiB + 10;
  page_block_discard(block + keep, kBytes - keep);
  const std::size_t kept_pages = keep / kPageBlockPageBytes + 1;
  EXPECT_EQ(resident_pages(block, kBytes), kept_pages);
  EXPECT_TRUE(all_bytes_are(block, kept_pages * kPageBlockPageBytes, 0x5a));
  EXPECT_TRUE(all_bytes_are(block + kept_pages * kPageBlockPageBytes,
                            kBytes - kept_pages * kPageBlockPageBytes, 0));
  // Nothing for a range within one page, or an empty one.
  page_block_discard(block + 1, kPageBlockPageBytes - 2);
  page_block_discard(block, 0);
  EXPECT_TRUE(all_bytes_are(block, kept_pages * kPageBlockPageBytes, 0x5a));
  block[kBytes - 1] = 1;
  page_block_free(block, kBytes);
}

TEST(PageBlocks, OutsideAScopeNothingIsKept) {
  bool zeroed = false;
  void* block = allocate(2 * kMiB, zeroed);
  std::memset(block, 1, 2 * kMiB);
  page_block_free(block, 2 * kMiB);
  void* again = allocate(2 * kMiB, zeroed);
  EXPECT_TRUE(zeroed);
  EXPECT_TRUE(all_bytes_are(again, 2 * kMiB, 0));
  page_block_free(again, 2 * kMiB);
}

TEST(PageBlocks, InAScopeFreedBlocksServeLaterRequests) {
  const PageBlockReuse reuse;
  bool zeroed = false;
  auto* big = static_cast<char*>(allocate(4 * kMiB, zeroed));
  ASSERT_TRUE(zeroed);
  std::memset(big, 7, 4 * kMiB);
  page_block_free(big, 4 * kMiB);

  // Smaller requests are cut from the front of the kept pages, in whole pages; they hold what
  // the pages held.
  void* first = allocate(kMiB + 10, zeroed);
  EXPECT_EQ(first, big);
  EXPECT_FALSE(zeroed);
  EXPECT_TRUE(all_bytes_are(first, kMiB + 10, 7));
  void* second = allocate(kMiB, zeroed);
  EXPECT_EQ(second, big + kMiB + kPageBlockPageBytes);
  EXPECT_FALSE(zeroed);

  // Freed neighbours join again: the whole first block serves one request once more.
  page_block_free(second, kMiB);
  page_block_free(first, kMiB + 10);
  void* whole = allocate(4 * kMiB, zeroed);
  EXPECT_EQ(whole, big);
  EXPECT_FALSE(zeroed);
  EXPECT_TRUE(all_bytes_are(whole, 4 * kMiB, 7));
  page_block_free(whole, 4 * kMiB);
}

// A request that no kept run holds alone gets the kept runs moved side by side, largest first,
// with what they held, and fresh pages for the rest; the moved runs are no longer kept.
TEST(PageBlocks, KeptRunsTooSmallAloneAreGatheredIntoOneBlock) {
  const PageBlockReuse reuse;
  bool zeroed = false;
  void* small = allocate(kMiB, zeroed);
  void* spacer = allocate(kPageBlockPageBytes, zeroed);  // keeps the two apart
  void* large = allocate(2 * kMiB, zeroed);
  std::memset(small, 1, kMiB);
  std::memset(large, 2, 2 * kMiB);
  page_block_free(small, kMiB);
  page_block_free(large, 2 * kMiB);

  auto* gathered = static_cast<char*>(allocate(4 * kMiB, zeroed));
  ASSERT_NE(gathered, nullptr);
  EXPECT_FALSE(zeroed);
  EXPECT_TRUE(all_bytes_are(gathered, 2 * kMiB, 2));
  EXPECT_TRUE(all_bytes_are(gathered + 2 * kMiB, kMiB, 1));
  EXPECT_TRUE(all_bytes_are(gathered + 3 * kMiB, kMiB, 0));
  std::memset(gathered, 4, 4 * kMiB);
  EXPECT_TRUE(all_bytes_are(gathered, 4 * kMiB, 4));

  // Nothing is kept any more: the next request is fresh.
  void* next = allocate(kMiB, zeroed);
  EXPECT_TRUE(zeroed);
  page_block_free(next, kMiB);

  // A gathered block is kept and served again like any other, whole or in part.
  page_block_free(gathered, 4 * kMiB);
  void* part = allocate(3 * kMiB, zeroed);
  EXPECT_EQ(part, gathered);
  EXPECT_TRUE(all_bytes_are(part, 3 * kMiB, 4));
  page_block_free(part, 3 * kMiB);
  page_block_free(spacer, kPageBlockPageBytes);
}

TEST(PageBlocks, TheSmallestKeptRunThatFitsIsUsed) {
  const PageBlockReuse reuse;
  bool zeroed = false;
  void* large = allocate(8 * kMiB, zeroed);
  void* spacer = allocate(kMiB, zeroed);  // keeps the two apart
  void* small = allocate(2 * kMiB, zeroed);
  page_block_free(large, 8 * kMiB);
  page_block_free(small, 2 * kMiB);
  EXPECT_EQ(allocate(2 * kMiB, zeroed), small);
  EXPECT_EQ(allocate(2 * kMiB, zeroed), large);
  page_block_free(small, 2 * kMiB);
  // The rest of the large run was never handed out: it is still kept, and is not given back.
  page_block_free(large, 2 * kMiB);
  page_block_free(spacer, kMiB);
}

TEST(PageBlocks, KeptBlocksGoBackWhenTheOutermostScopeEnds) {
  bool zeroed = false;
  {
    const PageBlockReuse outer;
    {
      const PageBlockReuse inner;
      void* block = allocate(2 * kMiB, zeroed);
      std::memset(block, 3, 2 * kMiB);
      page_block_free(block, 2 * kMiB);
    }
    // The inner scope's end keeps them: the outer one still lives.
    void* kept = allocate(2 * kMiB, zeroed);
    EXPECT_FALSE(zeroed);
    EXPECT_TRUE(all_bytes_are(kept, 2 * kMiB, 3));
    page_block_free(kept, 2 * kMiB);
  }
  const PageBlockReuse next;
  void* fresh = allocate(2 * kMiB, zeroed);
  EXPECT_TRUE(zeroed);
  page_block_free(fresh, 2 * kMiB);
}

TEST(PageBlocks, MoreFreedBlocksThanCanBeKept) {
  const PageBlockReuse reuse;
  constexpr int kBlocks = 100;
  void* blocks[kBlocks];
  bool zeroed = false;
  // Every other one is freed, so that no two kept ones are neighbours.
  for (void*& block : blocks) {
    block = allocate(kPageBlockPageBytes, zeroed);
    ASSERT_NE(block, nullptr);
  }
  for (int i = 0; i < kBlocks; i += 2) {
    page_block_free(blocks[i], kPageBlockPageBytes);
  }
  for (int i = 0; i < kBlocks; i += 2) {
    void* again = allocate(kPageBlockPageBytes, zeroed);
    ASSERT_NE(again, nullptr);
    std::memset(again, 9, kPageBlockPageBytes);
    page_block_free(again, kPageBlockPageBytes);
  }
  for (int i = 1; i < kBlocks; i += 2) {
    page_block_free(blocks[i], kPageBlockPageBytes);
  }
}

// A grown block keeps what it held, and its new part reads as zero; in a reuse scope too, where
// its neighbour may be a kept run that the growth must leave alone.
TEST(PageBlocks, AGrownBlockKeepsItsBytesAndGetsFreshOnes) {
  for (const bool in_scope : {false, true}) {
    SCOPED_TRACE(in_scope);
    std::optional<PageBlockReuse> reuse;
    if (in_scope) {
      reuse.emplace();
    }
    bool zeroed = false;
    void* block = allocate(kMiB + 100, zeroed);
    void* neighbour = allocate(kMiB, zeroed);
    std::memset(block, 6, kMiB + 100);
    std::memset(neighbour, 8, kMiB);
    page_block_free(neighbour, kMiB);
    auto* grown = static_cast<char*>(page_block_grow(block, kMiB + 100, 5 * kMiB));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(all_bytes_are(grown, kMiB + 100, 6));
    EXPECT_TRUE(
        all_bytes_are(grown + kMiB + kPageBlockPageBytes, 4 * kMiB - kPageBlockPageBytes, 0));
    std::memset(grown, 1, 5 * kMiB);
    EXPECT_EQ(page_block_grow(grown, 5 * kMiB, 5 * kMiB - 10), grown);
    if (in_scope) {
      void* again = allocate(kMiB, zeroed);
      EXPECT_EQ(again, neighbour);
      EXPECT_TRUE(all_bytes_are(again, kMiB, 8));
      page_block_free(again, kMiB);
    }
    page_block_free(grown, 5 * kMiB);
  }
  bool zeroed = false;
  void* block = allocate(kMiB, zeroed);
  EXPECT_EQ(page_block_grow(block, kMiB, SIZE_MAX), nullptr);
  page_block_free(block, kMiB);
}

// The new part of a block grown unpopulated takes pages only as they are written, as an
// unpopulated block does; what was there stays.
TEST(PageBlocks, AnUnpopulatedGrowthTakesPagesAsTheyAreWritten) {
  bool zeroed = false;
  char* block = static_cast<char*>(allocate(kMiB, zeroed));
  ASSERT_NE(block, nullptr);
  std::memset(block, 3, kMiB);
  // Small pages: the grown block is too small to ask for huge ones.
  static_assert(3 * kMiB < kHugePagesFrom);
  char* grown = static_cast<char*>(page_block_grow_unpopulated(block, kMiB, 3 * kMiB));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(all_bytes_are(grown, kMiB, 3));
  EXPECT_EQ(resident_pages(grown + kMiB, 2 * kMiB), 0u);
  grown[2 * kMiB] = 1;
  EXPECT_EQ(resident_pages(grown + kMiB, 2 * kMiB), 1u);
  EXPECT_EQ(page_block_grow_unpopulated(grown, 3 * kMiB, SIZE_MAX), nullptr);
  page_block_free(grown, 3 * kMiB);
}

// The statistics follow every way a block is mapped, grown, kept, gathered and given back; the
// peak holds the most mapped at once since its reset.
TEST(PageBlocks, TheStatisticsCountWhatIsMapped) {
  const std::size_t before = page_block_stats().mapped_bytes;
  page_block_reset_peak();
  EXPECT_EQ(page_block_stats().peak_bytes, before);
  bool zeroed = false;
  void* a = allocate(kMiB, zeroed);
  void* b = page_block_allocate_unpopulated(2 * kMiB + 1, zeroed);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(page_block_stats().mapped_bytes, before + 3 * kMiB + kPageBlockPageBytes);
  b = page_block_grow_unpopulated(b, 2 * kMiB + 1, 4 * kMiB);
  a = page_block_grow(a, kMiB, 2 * kMiB);
  EXPECT_EQ(page_block_stats().mapped_bytes, before + 6 * kMiB);
  {
    const PageBlockReuse reuse;
    page_block_free(a, 2 * kMiB);
    page_block_free(b, 4 * kMiB);
    EXPECT_EQ(page_block_stats().mapped_bytes, before + 6 * kMiB);  // kept
    void* again = allocate(kMiB, zeroed);
    EXPECT_EQ(page_block_stats().mapped_bytes, before + 6 * kMiB);
    void* gathered = allocate(8 * kMiB, zeroed);  // both kept runs and fresh pages
    ASSERT_NE(gathered, nullptr);
    EXPECT_EQ(page_block_stats().mapped_bytes, before + 9 * kMiB);
    page_block_free(again, kMiB);
    page_block_free(gathered, 8 * kMiB);
  }
  EXPECT_EQ(page_block_stats().mapped_bytes, before);
  // The gathered block's range is mapped whole before the kept runs move into it.
  EXPECT_EQ(page_block_stats().peak_bytes, before + 14 * kMiB);
  page_block_reset_peak();
  EXPECT_EQ(page_block_stats().peak_bytes, before);
}

TEST(PageBlocks, ARequestTooLargeForTheSystemIsRefused) {
  bool zeroed = false;
  EXPECT_EQ(page_block_allocate(std::size_t{1} << 62, zeroed), nullptr);
  EXPECT_EQ(page_block_allocate(SIZE_MAX, zeroed), nullptr);
  page_block_free(nullptr, 10);
}

}  // namespace
}  // namespace tessaly
