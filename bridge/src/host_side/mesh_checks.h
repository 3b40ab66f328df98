// What a mesh's flat read-outs must satisfy before a builder touches a host detail.
//
// The host's primitive builders take signed 32-bit point numbers relative to the first new
// point and read exactly the vertex counts they are told. A mesh that kept the mesh library's
// invariants always passes these checks; one that did not is refused as a whole, so that a
// builder never adds half a mesh, never hands the host a point number it would refuse, and
// never has the host read past the index buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessaly/values/span.h"

namespace tessaly {

// True when every index is below `vertex_count` and below 2^31.
bool point_numbers_fit(Span<std::uint64_t> indices, std::uint64_t vertex_count) noexcept;

// The same for 32-bit point numbers: every number below `vertex_count` and below 2^31.
bool narrow_point_numbers_fit(Span<std::uint32_t> numbers, std::uint64_t vertex_count) noexcept;

// Writes the low 32 bits of each of the `count` indices, as signed 32-bit point numbers, to `out`
// (room for `count`) and returns point_numbers_fit for them: the check and the narrowing in one
// pass. `out` is written in full either way.
bool narrow_point_numbers(const std::uint64_t* indices, std::size_t count,
                          std::uint64_t vertex_count, std::int32_t* out) noexcept;

// True when the blocks of an unstructured mesh can be built from its index list: there is a
// count and a size for every code; every code is 1 (tetrahedra, four vertices per cell unless
// the block has no cells) or 0 (polygons); and the blocks' index counts (count times size),
// taken in order, add up to exactly `index_count` without overflow.
bool cell_blocks_fit(Span<std::uint64_t> counts, Span<std::uint64_t> sizes,
                     Span<std::uint8_t> codes, std::uint64_t index_count) noexcept;

// True when `faces` is a count-prefixed list whose counts stay inside the list and below 2^31
// and whose vertex indices pass point_numbers_fit.
bool faces_fit(Span<std::uint64_t> faces, std::uint64_t vertex_count) noexcept;

}  // namespace tessaly
