// The section bodies the reader reads or walks. Each parser starts right after the section's
// name line and stops after the last number of the body (the caller checks the end line); on a
// refusal it records the error in the cursor and returns false.
#pragma once

#include <string_view>

#include "cursor.h"
#include "tessaly/msh/msh_reader.h"

namespace tessaly {

bool parse_entities(MshCursor& c, MshEntities& entities);
bool parse_nodes(MshCursor& c, MshNodeSection& section);
bool parse_elements(MshCursor& c, MshElementSection& section);

// Sections whose binary bodies the reader steps over number by number ("$Periodic",
// "$GhostElements", "$PartitionedEntities"), so that no binary content is ever taken for an end
// line. Other unknown sections are skipped to their end line.
bool msh_walks_binary_section(std::string_view name) noexcept;
bool walk_binary_section(MshCursor& c, std::string_view name);

}  // namespace tessaly
