#include "tessaly/plugin/msh_load.h"

#include <utility>

#include "GEO/GEO_Detail.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

// The parsed file lives only inside this call. The conversion takes it over (and may keep one of
// its arrays as the mesh's index list); the rest is released before the conversion returns.
Result<UnstructuredMesh, MshImportError> mesh_from_bytes(std::string_view bytes) {
  MshParseResult parsed = parse_msh(bytes);
  if (!parsed.ok()) {
    return MshImportError{};
  }
  return unstructured_mesh_from_owned_msh(std::move(*parsed.parsed()));
}

}  // namespace

bool load_msh_into_detail(GEO_Detail& detail, std::string_view bytes) noexcept {
  // The large blocks freed along the way (the parsed file's arrays, once converted) serve the
  // later stages (the builder's buffers) instead of going back to the system and being asked
  // for again; whatever is left goes back when the load ends.
  const PageBlockReuse reuse;
  Result<UnstructuredMesh, MshImportError> converted = mesh_from_bytes(bytes);
  if (converted.is_err()) {
    return false;
  }
  MeshVariant mesh;
  mesh.payload = std::move(converted).take_value();
  add_mesh_to_detail(mesh, detail);
  return true;
}

}  // namespace tessaly
