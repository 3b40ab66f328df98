// The bounds of every write into a host attribute.
//
// The host does not guard the elements and components its handles write, so the writers cut
// every write to what exists: the elements of the owner's index map and the components of the
// attribute, whatever the mesh data ask for.
#pragma once

#include <cstdint>
#include <limits>

#include <GA/GA_IndexMap.h>
#include <GA/GA_Types.h>

namespace tessaly {

// The number of elements from offset `start` on that may be written, at most `wanted`: none for
// a start outside the map's offsets, and none at or past their end.
inline GA_Size writable_by_offset(const GA_IndexMap& map, GA_Offset start,
                                  std::uint64_t wanted) noexcept {
  if (!GAisValid(start) || start >= map.offsetSize()) {
    return 0;
  }
  const std::uint64_t room = static_cast<std::uint64_t>(map.offsetSize() - start);
  return static_cast<GA_Size>(wanted < room ? wanted : room);
}

// The number of elements from index 0 on that may be written, at most `wanted`: none past the
// map's element count, and at most 2^31 - 1 (the host's block writes take a 32-bit count).
inline GA_Size writable_by_index(const GA_IndexMap& map, std::uint64_t wanted) noexcept {
  std::uint64_t count = static_cast<std::uint64_t>(map.indexSize());
  if (wanted < count) {
    count = wanted;
  }
  const std::uint64_t int32_max = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  return static_cast<GA_Size>(count < int32_max ? count : int32_max);
}

// The number of components that may be written: the data's `k`, at most the attribute's.
inline int writable_components(std::uint64_t k, int attribute_tuple_size) noexcept {
  if (attribute_tuple_size <= 0) {
    return 0;
  }
  return k < static_cast<std::uint64_t>(attribute_tuple_size) ? static_cast<int>(k)
                                                              : attribute_tuple_size;
}

}  // namespace tessaly
