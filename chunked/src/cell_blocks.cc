/*
 * Turns the vertex count and cell count of each block into two lists of running offsets. A first
 * pass only adds up the products and compares the total with the index count; a second pass then
 * writes the offsets. The indices are moved in unread, so their values stay the caller's
 * responsibility.
 */
#include "tessaly/chunked/cell_blocks.h"

#include <utility>

#include "tessaly/platform/overflow.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  TESSALY_CHECK(!mul_overflows(a, b, product), "attempt to multiply with overflow");
  return product;
}

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  TESSALY_CHECK(!add_overflows(a, b, sum), "attempt to add with overflow");
  return sum;
}

}  // namespace

CellBlocks cell_blocks_from_counts(Span<std::uint64_t> sizes, Span<std::uint64_t> counts,
                                   Vec<std::uint64_t> indices) {
  TESSALY_ASSERT_EQ(sizes.size(), counts.size());
  std::uint64_t total = 0;
  for (std::size_t b = 0; b < sizes.size(); ++b) {
    total = add(total, multiply(sizes[b], counts[b]));
  }
  TESSALY_ASSERT_EQ(total, indices.size());

  Vec<std::uint64_t> cell_offsets = Vec<std::uint64_t>::with_capacity(counts.size() + 1);
  Vec<std::uint64_t> index_offsets = Vec<std::uint64_t>::with_capacity(counts.size() + 1);
  cell_offsets.push_back(0);
  index_offsets.push_back(0);
  for (std::size_t b = 0; b < counts.size(); ++b) {
    // Checked on its own, because the first pass does not bound the cell sum: with sizes of 0 the
    // total stays 0 however large the counts are.
    cell_offsets.push_back(add(cell_offsets.back(), counts[b]));
    // Plain arithmetic is enough, since the first pass has already formed the same products and
    // sums with checks.
    index_offsets.push_back(index_offsets.back() + sizes[b] * counts[b]);
  }
  TESSALY_CHECK(!cell_offsets.empty(), "assertion failed: !offsets.as_ref().is_empty()");
  TESSALY_CHECK(!index_offsets.empty(), "assertion failed: !offsets.as_ref().is_empty()");
  return CellBlocks{std::move(cell_offsets), std::move(index_offsets), std::move(indices)};
}

}  // namespace tessaly
