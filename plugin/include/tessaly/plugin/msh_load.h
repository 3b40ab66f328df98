// The load routine of the MSH translator: the bytes of a whole file in, tetrahedra appended to a
// host detail out.
//
// Why a routine of its own: the translator only reads the host's stream; everything between the
// bytes and the host geometry (the reader, the conversion into a mesh, the host-side builder) is
// here, so that tests and benchmarks can run the very load the plug-in runs. The parsed file is
// released before the builder runs, so it never coexists with the host's copy of the geometry.
#pragma once

#include <string_view>

class GEO_Detail;

namespace tessaly {

// Parses `bytes` (borrowed for the call; no terminator needed) as an MSH 4.1 file and appends
// its tetrahedra, and one point per node they use, to `detail`. Returns true on success, also
// for a file without tetrahedra, which adds nothing. Returns false, with the detail unchanged,
// when the reader refuses the bytes, when the file has no node or no element section, or when a
// tetrahedron names a node tag that no node block lists. Writes no message and never throws.
bool load_msh_into_detail(GEO_Detail& detail, std::string_view bytes) noexcept;

}  // namespace tessaly
