/*
 * Tests flat index lists against limits before they are used as host point numbers. The
 * single-index checks share one upper bound, while the block and face checks walk their lists with
 * a running position or total. Empty index lists pass, even for a mesh without vertices.
 */
#include "mesh_checks.h"

#include <limits>

#include "tessaly/bridge/host_side/detail_entries.h"

namespace tessaly {
namespace {

// The smaller of the two bounds, exclusive: with 5 vertices, index 4 passes and 5 does not.
std::uint64_t point_number_limit(std::uint64_t vertex_count) noexcept {
  return vertex_count < kHostPointLimit ? vertex_count : kHostPointLimit;
}

}  // namespace

bool point_numbers_fit(Span<std::uint64_t> indices, std::uint64_t vertex_count) noexcept {
  const std::uint64_t limit = point_number_limit(vertex_count);
  for (const std::uint64_t index : indices) {
    if (index >= limit) {
      return false;
    }
  }
  return true;
}

bool narrow_point_numbers_fit(Span<std::uint32_t> numbers, std::uint64_t vertex_count) noexcept {
  // No early exit, as below; each number is compared with the limit (at most 2^31, so it fits
  // the numbers' type), which keeps the loop's only chain from one step to the next an or.
  const std::uint32_t limit = static_cast<std::uint32_t>(point_number_limit(vertex_count));
  std::uint32_t beyond = 0;
  const std::uint32_t* data = numbers.data();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    beyond |= data[i] >= limit ? 1u : 0u;
  }
  return beyond == 0;
}

bool narrow_point_numbers(const std::uint64_t* indices, std::size_t count,
                          std::uint64_t vertex_count, std::int32_t* out) noexcept {
  // No early exit: a loop without one compiles to vector code, and a refused mesh is rare.
  std::uint64_t highest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t index = indices[i];
    // The maximum is taken at 64 bits, before narrowing, so an index of 2^32, which is written as
    // 0, still fails the test.
    highest = index > highest ? index : highest;
    out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(index));
  }
  // With no vertices the limit is 0 and `highest` stays 0, so an empty list needs its own case to
  // pass.
  return count == 0 || highest < point_number_limit(vertex_count);
}

bool cell_blocks_fit(Span<std::uint64_t> counts, Span<std::uint64_t> sizes,
                     Span<std::uint8_t> codes, std::uint64_t index_count) noexcept {
  if (counts.size() < codes.size() || sizes.size() < codes.size()) {
    return false;
  }
  std::uint64_t used = 0;
  for (std::size_t b = 0; b < codes.size(); ++b) {
    const std::uint64_t count = counts.data()[b];
    const std::uint64_t size = sizes.data()[b];
    if (codes.data()[b] > 1 || (codes.data()[b] == 1 && count != 0 && size != 4)) {
      return false;
    }
    // A block of size 0 skips the division below, so this is the only bound on its count.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return false;
    }
    // Dividing avoids overflow in count * size: with 10 indices, 4 used and size 3, at most 2
    // cells fit. `used` never passes `index_count`, so the subtraction cannot wrap.
    if (size != 0 && count > (index_count - used) / size) {
      return false;
    }
    used += count * size;
  }
  return used == index_count;
}

bool faces_fit(Span<std::uint64_t> faces, std::uint64_t vertex_count) noexcept {
  std::size_t position = 0;
  while (position < faces.size()) {
    const std::uint64_t count = faces.data()[position];
    // The loop condition keeps this from wrapping. In {3, 0, 1, 2, 3, 2, 1, 0} `position` goes 0,
    // 4, 8, with 7 and then 3 entries left.
    const std::uint64_t left = faces.size() - position - 1;
    if (count > left || count >= kHostPointLimit) {
      return false;
    }
    if (!point_numbers_fit(faces.subspan(position + 1, static_cast<std::size_t>(count)),
                           vertex_count)) {
      return false;
    }
    position += 1 + static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace tessaly
