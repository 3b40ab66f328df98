// What importing a file described by a GenMesh must give, from the import's rules written out
// plainly: a tag names the node of its first listing, within a block as across blocks; every
// tetrahedron of a non-empty type-4 block becomes a cell, in file order; points
// are numbered in the order in which the tetrahedra first name them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tessaly/msh_gen/generator.h"

namespace tessaly::testing {

struct ExpectedTets {
  std::vector<std::array<double, 3>> positions;
  std::vector<std::uint64_t> indices;       // four per tetrahedron
  std::vector<std::uint64_t> cell_offsets;  // 0, then the running cell count per cell block
};

// The import of `file`. Every tag that a tetrahedron names must be listed by a node block.
inline ExpectedTets expected_tets(const GenMesh& file) {
  std::map<std::uint64_t, std::array<double, 3>> node_of_tag;
  for (const GenNodeBlock& block : file.node_blocks) {
    for (std::size_t i = 0; i < block.tags.size(); ++i) {
      node_of_tag.emplace(block.tags[i], std::array<double, 3>{block.coordinates[3 * i],
                                                               block.coordinates[3 * i + 1],
                                                               block.coordinates[3 * i + 2]});
    }
  }
  ExpectedTets expected;
  expected.cell_offsets.push_back(0);
  std::map<std::uint64_t, std::uint64_t> point_of_tag;
  for (const GenElementBlock& block : file.element_blocks) {
    if (block.element_type != 4 || block.tags.empty()) {
      continue;
    }
    for (std::uint64_t tag : block.node_tags) {
      const auto [at, added] = point_of_tag.emplace(tag, expected.positions.size());
      if (added) {
        expected.positions.push_back(node_of_tag.at(tag));
      }
      expected.indices.push_back(at->second);
    }
    expected.cell_offsets.push_back(expected.cell_offsets.back() + block.tags.size());
  }
  return expected;
}

}  // namespace tessaly::testing
