// Every allocation of a parse may fail: the reader then answers "out of memory", and leaks
// nothing (the leak sanitizer watches). This program replaces the global allocation functions
// so that, once armed, the n-th allocation and all after it fail.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "msh_test_support.h"
#include "tessaly/msh_gen/generator.h"

namespace {

std::atomic<long> allocations_left{-1};  // -1: never fail

void* allocate(std::size_t size) {
  long left = allocations_left.load();
  while (left > 0 && !allocations_left.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) {
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size != 0 ? size : 1)) {
    return block;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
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

namespace tessaly {
namespace {

class OutOfMemory : public ::testing::TestWithParam<Encoding> {};

TEST_P(OutOfMemory, AtEveryAllocation) {
  GenOptions options;
  options.cells_per_side = 1;
  options.node_blocks = 2;
  options.node_tags = GenTagOrder::Shuffled;
  options.other_elements = true;
  options.extra_sections = true;
  const std::string bytes = write_msh(generate_tet_mesh(options), GetParam().format);
  for (long failing = 0;; ++failing) {
    ASSERT_LT(failing, 100000) << "the parse never finished";
    allocations_left = failing;
    const MshParseResult result = parse_msh(bytes);
    allocations_left = -1;
    if (result.ok()) {
      EXPECT_GT(failing, 5);
      break;
    }
    ASSERT_EQ(result.error()->message, "out of memory") << "allocation " << failing;
  }
}

INSTANTIATE_TEST_SUITE_P(SomeEncodings, OutOfMemory,
                         ::testing::Values(all_encodings()[0], all_encodings()[4],
                                           all_encodings()[9]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessaly
