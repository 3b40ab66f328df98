#include "tessaly/plugin/msh_load.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "GEO/GEO_Detail.h"
#include "UT/UT_ErrorManager.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

// What the host is told about a usable file without tetrahedra: that nothing was loaded, and
// how many elements of which types the load read past, by ascending type.
std::string no_tetrahedra_warning(const ParsedMsh& parsed) {
  std::string text = "no 4-node tetrahedra to load: ";
  if (!parsed.elements.has_value()) {
    return text + "the file has no $Elements section";
  }
  struct Seen {
    std::uint64_t count = 0;
    std::uint32_t nodes = 0;
  };
  std::array<Seen, 256> by_type{};
  for (const MshElementBlock& block : parsed.elements->blocks()) {
    // Each element takes bytes of the file, so the sum cannot wrap.
    by_type[block.element_type].count += block.element_count;
    by_type[block.element_type].nodes = block.nodes_per_element;
  }
  std::string read_past;
  for (std::size_t type = 0; type < by_type.size(); ++type) {
    const Seen& seen = by_type[type];
    if (seen.count == 0) {
      continue;
    }
    read_past += read_past.empty() ? "" : ", ";
    read_past += std::to_string(seen.count) + (seen.count == 1 ? " element" : " elements") +
                 " of type " + std::to_string(type);
    if (const char* name = msh_element_type_name(static_cast<std::uint8_t>(type))) {
      read_past += std::string(" (") + name + ")";
    } else if (seen.nodes != 0) {
      read_past += " (" + std::to_string(seen.nodes) + "-node element)";
    }
  }
  if (read_past.empty()) {
    return text + "the file's $Elements section holds no elements";
  }
  return text + "read past " + read_past;
}

}  // namespace

std::string too_many_points_error(std::uint64_t nodes) {
  if (nodes <= kMaxLoadPoints) {
    return std::string();
  }
  return "the file's tetrahedra use " + std::to_string(nodes) + " nodes, more than the " +
         std::to_string(kMaxLoadPoints) + " points that the host's primitive builder can number";
}

namespace {

// The file's tetrahedra, converted for the host's builder; nothing when the load ends here, with
// its message on the host's error manager and `succeeded` telling whether it succeeds (a usable
// file without tetrahedra) or fails.
std::optional<MshTetrahedra<std::uint32_t>> tetrahedra_of(std::string_view bytes, bool& succeeded) {
  // The large blocks freed along the way (the parsed file's arrays, once converted) serve the
  // later requests of the reader and the conversion instead of going back to the system and being
  // asked for again. What is kept goes back when this returns: the host builds in memory of its
  // own, which cannot reuse it.
  const PageBlockReuse reuse;
  succeeded = false;
  MshParseResult parsed = parse_msh(bytes);
  if (!parsed.ok()) {
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING, parsed.error()->message.c_str());
    return std::nullopt;
  }
  ParsedMsh& file = *parsed.parsed();
  if (!file.elements.has_value() || !file.elements->holds_tetrahedra()) {
    // Gmsh writes a file without $Nodes or $Elements for a geometry not meshed yet, and reads
    // it as empty: the load succeeds with nothing added, and says why.
    UTgetErrorManager()->commonWarning(UT_ERROR_JUST_STRING, no_tetrahedra_warning(file).c_str());
    succeeded = true;
    return std::nullopt;
  }
  // The direct path: the host gets exactly what the mesh library's path gives (the same file as
  // an UnstructuredMesh through add_mesh_to_detail), from 32-bit point numbers that need no
  // index list of 64 bits and no narrowed copy of one. The conversion takes the parsed file over
  // (and keeps one of its arrays as the point numbers); the rest is released before it returns,
  // so before the builder runs.
  Result<MshTetrahedra<std::uint32_t>, MshImportError> converted =
      msh_tetrahedra_from_owned_msh(std::move(file));
  if (converted.is_err()) {
    const std::string message(converted.error().text());
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING, message.c_str());
    return std::nullopt;
  }
  return std::move(converted).take_value();
}

}  // namespace

bool load_msh_into_detail(GEO_Detail& detail, std::string_view bytes) noexcept {
  bool succeeded = false;
  const std::optional<MshTetrahedra<std::uint32_t>> tets = tetrahedra_of(bytes, succeeded);
  if (!tets.has_value()) {
    return succeeded;
  }
  const std::string too_many = too_many_points_error(tets->positions.size());
  if (!too_many.empty()) {
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING, too_many.c_str());
    return false;
  }
  if (!add_tetrahedron_blocks_to_detail(detail, tets->positions, tets->cell_counts,
                                        tets->point_numbers)) {
    // Every number the conversion writes names one of its points, and the points were counted
    // above: the builder has no reason left to refuse them.
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING,
                                     "the host's primitive builder refused the file's tetrahedra");
    return false;
  }
  return true;
}

}  // namespace tessaly
