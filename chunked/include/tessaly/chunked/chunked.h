// Chunked: variable-length lists as one flat data list plus an offsets list.
//
// Polygon faces (and the per-cell lists that the unstructured-mesh builder reads) have any
// number of vertices each. Storing them as one flat list with one offset per list plus one
// keeps them in two allocations and lets them cross the host boundary as flat arrays.
//
// Chunk i is data[offsets[i] - offsets[0] .. offsets[i + 1] - offsets[0]); the number of chunks
// is the number of offsets minus one. Invariants: offsets is never empty; the length of data is
// the last offset minus the first; offsets never decrease (every producer makes them as running
// sums; only chunked_from_offsets checks anything).
#pragma once

#include <cstdint>

#include "tessaly/values/vec.h"

namespace tessaly {

struct Chunked {
  Vec<std::uint64_t> data;
  Vec<std::uint64_t> offsets;
};

// Takes both lists over as they are. Fatal when `offsets` is empty ("offsets must be non
// empty") or when the length of `data` is not the last offset minus the first ("the length of
// data (N) must equal the difference between first and last offsets (M)").
Chunked chunked_from_offsets(Vec<std::uint64_t> offsets, Vec<std::uint64_t> data);

// The number of chunks.
inline std::uint64_t chunked_len(const Chunked& chunked) noexcept {
  return chunked.offsets.empty() ? 0 : chunked.offsets.size() - 1;
}

}  // namespace tessaly
