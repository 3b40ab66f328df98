// The keyed hash of one node tag: SipHash-1-3 (SipHasher13) of the tag's eight little-endian
// bytes, with keys from the process's key source.
#pragma once

#include <cstdint>

#include "tessaly/values/hashing.h"

namespace tessaly::msh_detail {

inline std::uint64_t hash_tag(HashKeys keys, std::uint64_t tag) noexcept {
  std::uint8_t bytes[8];
  for (int b = 0; b < 8; ++b) {
    bytes[b] = static_cast<std::uint8_t>(tag >> (8 * b));
  }
  SipHasher13 hasher(keys);
  hasher.write(bytes, sizeof bytes);
  return hasher.finish();
}

}  // namespace tessaly::msh_detail
