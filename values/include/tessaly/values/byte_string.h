// Owned byte strings: attribute names and the texts of shared strings.
//
// Names and texts are any bytes, compared by length and then bytes; nothing validates or
// normalises them. They live in a Vec so that the block can change hands (a name becoming a
// dictionary key, a text becoming a shared string) without a copy. An empty byte string owns no
// block.
#pragma once

#include <cstdint>
#include <string_view>

#include "tessaly/values/vec.h"

namespace tessaly {

using ByteString = Vec<std::uint8_t>;

// A copy of `bytes` with capacity equal to its length (no block when empty).
inline ByteString byte_string_copy(std::string_view bytes) {
  return ByteString::copy_of(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A view of the bytes of `text`, valid while `text` is unchanged.
inline std::string_view byte_string_view(const ByteString& text) noexcept {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace tessaly
