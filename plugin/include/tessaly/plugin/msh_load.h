// The load routine of the MSH translator: the bytes of a whole file in, tetrahedra appended to a
// host detail out.
//
// Why a routine of its own: the translator only reads the host's stream; everything between the
// bytes and the host geometry (the reader, the conversion into a mesh, the host-side builder) is
// here, so that tests and benchmarks can run the very load the plug-in runs. The parsed file is
// released before the builder runs, so it never coexists with the host's copy of the geometry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tessaly/bridge/host_side/detail_entries.h"

class GEO_Detail;

namespace tessaly {

// Parses `bytes` (borrowed for the call; no terminator needed) as an MSH 4.1 file and appends
// its tetrahedra, and one point per node they use, to `detail`. Returns true on success. A file
// without tetrahedra (also one without a $Nodes or an $Elements section) succeeds too: it adds
// nothing and puts one warning on the host's error manager that says so and how many elements
// of which types were read past. Returns false, with the detail unchanged, when the reader
// refuses the bytes, when a tetrahedron names a node tag that no node block lists, or when the
// tetrahedra use more nodes than the host's 32-bit point numbers reach (kMaxLoadPoints); the
// reader's, the conversion's or the builder's message (what, and where in the file) then goes to
// the host's error manager as one error. A load that adds tetrahedra leaves no message. Never
// throws.
bool load_msh_into_detail(GEO_Detail& detail, std::string_view bytes) noexcept;

// The most points one load can add: as many as the host's primitive builder can number.
constexpr std::uint64_t kMaxLoadPoints = kHostPointLimit;

// The error a load leaves when its tetrahedra use `nodes` nodes, more than kMaxLoadPoints; empty
// when the host can number that many.
std::string too_many_points_error(std::uint64_t nodes);

}  // namespace tessaly
