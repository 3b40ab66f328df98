// Texts that cross from the host side to the mesh side: names and strings go over as views of
// their bytes, which the boundary requires to be UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessaly {

// The `size` bytes at `data` as a view (borrowed like `data`). Throws std::invalid_argument with
// the message "<what> is not valid UTF-8" when they are not well-formed UTF-8 (a stray
// continuation byte, a truncated, overlong or surrogate sequence, a value above U+10FFFF).
std::string_view boundary_text(const char* data, std::size_t size, const char* what);

}  // namespace tessaly
