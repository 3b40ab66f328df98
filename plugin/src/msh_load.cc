#include "tessaly/plugin/msh_load.h"

#include <utility>

#include "GEO/GEO_Detail.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

// The parsed file lives only inside this call. The conversion takes it over (and keeps one of its
// arrays as the tetrahedra's point numbers); the rest is released before the conversion returns.
Result<MshTetrahedra, MshImportError> tetrahedra_from_bytes(std::string_view bytes) {
  MshParseResult parsed = parse_msh(bytes);
  if (!parsed.ok()) {
    return MshImportError{};
  }
  return msh_tetrahedra_from_owned_msh(std::move(*parsed.parsed()));
}

}  // namespace

bool load_msh_into_detail(GEO_Detail& detail, std::string_view bytes) noexcept {
  // The large blocks freed along the way (the parsed file's arrays, once converted) serve the
  // later stages (the builder's buffers) instead of going back to the system and being asked
  // for again; whatever is left goes back when the load ends.
  const PageBlockReuse reuse;
  // The direct road: the host gets exactly what the mesh library's road gives (the same file as
  // an UnstructuredMesh through add_mesh_to_detail), from 32-bit point numbers that need no
  // index list of 64 bits and no narrowed copy of one.
  Result<MshTetrahedra, MshImportError> converted = tetrahedra_from_bytes(bytes);
  if (converted.is_err()) {
    return false;
  }
  const MshTetrahedra tets = std::move(converted).take_value();
  add_tetrahedron_blocks_to_detail(detail, tets.positions, tets.cell_counts, tets.point_numbers);
  return true;
}

}  // namespace tessaly
