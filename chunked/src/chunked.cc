/*
 * Compares the end offsets with the data length, then moves both lists into the result; the order
 * of the offsets in between is left to the caller.
 */
#include "tessaly/chunked/chunked.h"

#include <cinttypes>
#include <utility>

#include "tessaly/values/fatal.h"

namespace tessaly {

Chunked chunked_from_offsets(Vec<std::uint64_t> offsets, Vec<std::uint64_t> data) {
  TESSALY_CHECK(!offsets.empty(), "offsets must be non empty");
  const std::uint64_t first = offsets[0];
  const std::uint64_t last = offsets.back();
  // Must precede the subtraction: offsets 5 and 2 would otherwise wrap around to 2^64 - 3.
  TESSALY_CHECK(last >= first, "attempt to subtract with overflow");
  const std::uint64_t difference = last - first;
  TESSALY_CHECK(data.size() == difference,
                "the length of data (%zu) must equal the difference between first and last "
                "offsets (%" PRIu64 ")",
                data.size(), difference);
  return Chunked{std::move(data), std::move(offsets)};
}

}  // namespace tessaly
