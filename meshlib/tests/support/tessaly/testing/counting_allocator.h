// Counting heap allocations: a program linked with counting_allocator.cc (the CMake target
// tessaly_counting_allocator) has its global allocation functions replaced by ones that count
// every block made through any form of operator new, then take it from malloc. The mesh side's
// small blocks all come that way; its large page blocks come straight from the system and are
// not counted.
#pragma once

#include <cstdint>

namespace tessaly::testing {

struct AllocationCount {
  std::uint64_t blocks = 0;  // blocks made through operator new
  std::uint64_t bytes = 0;   // the bytes asked for them
};

// What the program has made so far.
AllocationCount allocations_so_far() noexcept;

// Counts what `run` allocates (a callable without arguments).
template <class Run>
AllocationCount count_allocations(Run&& run) {
  const AllocationCount before = allocations_so_far();
  run();
  const AllocationCount after = allocations_so_far();
  return {after.blocks - before.blocks, after.bytes - before.bytes};
}

}  // namespace tessaly::testing
