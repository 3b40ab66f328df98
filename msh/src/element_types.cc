/*
 * Answers questions about an element type number from two constant tables that the number indexes
 * directly, which is why each has a filler entry at 0. msh_element_node_count does the bounds
 * check for the node counts, and msh_nodes_per_element builds on it with an unsigned result.
 * Nothing here allocates or changes state.
 */
#include "element_types.h"

#include <array>

#include "tessaly/msh/msh_reader.h"

namespace tessaly {
namespace {

// Index: the element type number. -1 marks the numbers that name no element type.
constexpr std::array<short, 141> kNodeCounts = {
    -1,                                                 // 0
    2,   3,   4,   4,   8,   6,   5,   3,    6,   9,    // 1-10: first and second order
    10,  27,  18,  14,  1,   8,   20,  15,   13,  9,    // 11-20
    10,  12,  15,  15,  21,  4,   5,   6,    20,  35,   // 21-30
    56,  22,  28,  0,   0,   16,  25,  36,   12,  16,   // 31-40: 34, 35 polygon, polyhedron
    20,  28,  36,  45,  55,  66,  49,  64,   81,  100,  // 41-50
    121, 18,  21,  24,  27,  30,  24,  28,   32,  36,   // 51-60
    40,  7,   8,   9,   10,  11,  2,   3,    0,   2,    // 61-70: 67-70 border and child
    84,  120, 165, 220, 286, -1,  -1,  -1,   34,  40,   // 71-80: 76-78 unused
    46,  52,  58,  1,   1,   1,   1,   1,    1,   40,   // 81-90: 84-89 one-node types
    75,  64,  125, 216, 343, 512, 729, 1000, 32,  44,   // 91-100: hexahedra
    56,  68,  80,  92,  104, 126, 196, 288,  405, 550,  // 101-110: prisms
    24,  33,  42,  51,  60,  69,  78,  30,   55,  91,   // 111-120: pyramids
    140, 204, 285, 385, 21,  29,  37,  45,   53,  61,   // 121-130
    69,  1,   1,   2,   3,   4,   16,  4,    5,   4,    // 131-140
};

// The common first- and second-order element types, by type number.
constexpr std::array<const char*, 20> kNames = {
    nullptr,
    "2-node line",
    "3-node triangle",
    "4-node quadrangle",
    "4-node tetrahedron",
    "8-node hexahedron",
    "6-node prism",
    "5-node pyramid",
    "3-node line",
    "6-node triangle",
    "9-node quadrangle",
    "10-node tetrahedron",
    "27-node hexahedron",
    "18-node prism",
    "14-node pyramid",
    "1-node point",
    "8-node quadrangle",
    "20-node hexahedron",
    "15-node prism",
    "13-node pyramid",
};

}  // namespace

// Type 0 and the types from 20 on give null, so a caller must check before using the name as a
// string.
const char* msh_element_type_name(std::uint8_t element_type) noexcept {
  return element_type < kNames.size() ? kNames[element_type] : nullptr;
}

int msh_element_node_count(std::int64_t element_type) noexcept {
  // The test comes before the cast to an unsigned index, where a negative type would become a huge
  // one. Type 141 is refused here, while 0 and 76 to 78 pass and get their -1 from the table.
  if (element_type < 0 || element_type >= static_cast<std::int64_t>(kNodeCounts.size())) {
    return -1;
  }
  return kNodeCounts[static_cast<std::size_t>(element_type)];
}

std::uint32_t msh_nodes_per_element(std::uint8_t element_type) noexcept {
  const int nodes = msh_element_node_count(element_type);
  // Unknown types become 0 here, the same answer as for types 34, 35 and 69, which list no nodes;
  // a caller that must tell them apart needs msh_element_node_count.
  return nodes < 0 ? 0 : static_cast<std::uint32_t>(nodes);
}

}  // namespace tessaly
