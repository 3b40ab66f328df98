// What a parse allocates stays within a small multiple of the file's size, also for files of a
// million tiny blocks, where the per-block bookkeeping would otherwise dominate. This program
// replaces the global allocation functions to follow the bytes live on the heap, and reads what
// the page blocks map (large arrays come from the system there, outside the sanitizers) from
// their statistics; the peak of the two together, from before the parse until its result is
// released, is what a parse allocates.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "msh_test_support.h"
#include "tessaly/pages/page_blocks.h"

namespace {

// Each heap block is preceded by its size, so that a release knows what it gives back.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<std::size_t> heap_live{0};
std::atomic<std::size_t> heap_peak{0};

void* allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = heap_live.fetch_add(size) + size;
  std::size_t peak = heap_peak.load();
  while (live > peak && !heap_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void release(void* block) noexcept {
  if (block == nullptr) {
    return;
  }
  char* start = static_cast<char*>(block) - kHeader;
  heap_live.fetch_sub(*reinterpret_cast<std::size_t*>(start));
  std::free(start);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  release(block);
}
void operator delete[](void* block) noexcept {
  release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  release(block);
}

namespace tessaly {
namespace {

// The most that heap and page blocks held at once during `work`, beyond what they held before.
std::size_t peak_bytes_of(const std::function<void()>& work) {
  const std::size_t heap_before = heap_live.load();
  heap_peak.store(heap_before);
  const std::size_t pages_before = page_block_stats().mapped_bytes;
  page_block_reset_peak();
  work();
  return (heap_peak.load() - heap_before) + (page_block_stats().peak_bytes - pages_before);
}

constexpr std::uint64_t kBlocks = 1000000;

// Writes the blocks of one shape: a section of kBlocks blocks.
struct Shape {
  const char* name;
  bool nodes;  // a node section (else an element section, after a node section of four nodes)
  // The bound, in times the file's size, where large arrays grow in place (page blocks). A text
  // file of tiny blocks holds a block in 8 bytes and a node in 8 more; the reader keeps 24 bytes
  // per block and per node (and 8 per listed tag), and its arrays grow by half what they hold.
  double times;
  std::function<void(MshWriter&, std::uint64_t)> block;
};

const Shape kShapes[] = {
    {"EmptyNodeBlocks", true, 3.0,
     [](MshWriter& w, std::uint64_t) { w.int32(2).int32(1).int32(0).size(0).newline(); }},
    // The same tag in every block (the first block that lists a tag names its node), so that
    // each block takes the fewest bytes.
    {"OneNodeBlocks", true, 3.5,
     [](MshWriter& w, std::uint64_t) {
       w.int32(0).int32(1).int32(0).size(1).newline().size(1).newline();
       w.real(0).real(0).real(0).newline();
     }},
    // Two nodes listed out of order: the block keeps its tags.
    {"TwoNodeBlocksOutOfOrder", true, 4.0,
     [](MshWriter& w, std::uint64_t) {
       w.int32(0).int32(1).int32(0).size(2).newline();
       w.size(2).newline().size(1).newline();
       w.real(0).real(0).real(0).newline().real(0).real(0).real(0).newline();
     }},
    {"EmptyElementBlocks", false, 3.0,
     [](MshWriter& w, std::uint64_t) { w.int32(0).int32(1).int32(1).size(0).newline(); }},
    {"OnePointElementBlocks", false, 3.0,
     [](MshWriter& w, std::uint64_t b) {
       w.int32(0).int32(1).int32(15).size(1).newline().size(b + 1).size(1).newline();
     }},
    {"OneTetrahedronBlocks", false, 3.0,
     [](MshWriter& w, std::uint64_t b) {
       w.int32(3).int32(1).int32(4).size(1).newline();
       w.size(b + 1).size(1).size(2).size(3).size(4).newline();
     }},
};

std::string file_of(const Shape& shape, MshFormat format) {
  MshWriter w(format);
  w.header();
  if (shape.nodes) {
    w.line("$Nodes").size(kBlocks).size(2 * kBlocks).size(1).size(2 * kBlocks).newline();
  } else {
    w.line("$Nodes").size(1).size(4).size(1).size(4).newline();
    w.int32(3).int32(1).int32(0).size(4).newline();
    for (std::uint64_t t = 1; t <= 4; ++t) {
      w.size(t).newline();
    }
    for (int n = 0; n < 4; ++n) {
      w.real(0).real(0).real(0).newline();
    }
  }
  if (!shape.nodes) {
    w.line("$EndNodes");
    w.line("$Elements").size(kBlocks).size(kBlocks).size(1).size(kBlocks).newline();
  }
  for (std::uint64_t b = 0; b < kBlocks; ++b) {
    shape.block(w, b);
  }
  w.line(shape.nodes ? "$EndNodes" : "$EndElements");
  return w.take();
}

const Encoding kEncodings[] = {
    {"Text", {false, 8, false}},
    {"Binary4", {true, 4, false}},
    {"Binary8", {true, 8, false}},
};

class AllocationBound : public ::testing::TestWithParam<std::tuple<const Shape*, const Encoding*>> {
};

TEST_P(AllocationBound, StaysWithinAFewTimesTheFile) {
  const auto& [shape, encoding] = GetParam();
  const std::string file = file_of(*shape, encoding->format);
  bool ok = false;
  const std::size_t peak = peak_bytes_of([&] {
    const MshParseResult result = parse_msh(file);
    ok = result.ok();
    if (!ok) {
      ADD_FAILURE() << result.error()->message;
    }
  });
  ASSERT_TRUE(ok);
  RecordProperty("file_bytes", std::to_string(file.size()));
  RecordProperty("peak_bytes", std::to_string(peak));
  // Where large arrays come from the heap (the sanitizer builds), a growing array is copied, and
  // the old block and the new one are held at once.
  const double times = shape->times + (page_blocks_wanted() ? 0.0 : 1.5);
  EXPECT_LE(static_cast<double>(peak),
            times * static_cast<double>(file.size()) + static_cast<double>(1 << 20));
}

std::string case_name(
    const ::testing::TestParamInfo<std::tuple<const Shape*, const Encoding*>>& info) {
  return std::string(std::get<0>(info.param)->name) + "_" + std::get<1>(info.param)->name;
}

INSTANTIATE_TEST_SUITE_P(
    TinyBlocks, AllocationBound,
    ::testing::Combine(::testing::Values(&kShapes[0], &kShapes[1], &kShapes[2], &kShapes[3],
                                         &kShapes[4], &kShapes[5]),
                       ::testing::Values(&kEncodings[0], &kEncodings[1], &kEncodings[2])),
    case_name);

}  // namespace
}  // namespace tessaly
