// What the tests of pages check in a block's bytes.
#pragma once

#include <cstddef>

namespace tessaly::testing {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Whether each of the `bytes` bytes at `block` is `value`.
inline bool all_bytes_are(const void* block, std::size_t bytes, unsigned char value) {
  const auto* p = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < bytes; ++i) {
    if (p[i] != value) {
      return false;
    }
  }
  return true;
}

}  // namespace tessaly::testing
