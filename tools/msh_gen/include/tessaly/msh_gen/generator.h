// A generator of valid MSH 4.1 tetrahedral meshes of any size, for the reader's tests,
// benchmarks and fuzzing seeds. The mesh is kept as plain arrays (what a correct reader must
// give back) and written in any encoding with MshWriter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/msh_gen/msh_writer.h"

namespace tessaly {

// How node tags are given to the nodes, which are listed in grid order.
enum class GenTagOrder {
  Sequential,      // 1, 2, 3, ... in file order
  Shuffled,        // 1 to N (dense) in a random order
  Sparse,          // increasing, with random gaps
  BlocksReversed,  // each block runs on from the block after it: dense, out of file order
};

struct GenOptions {
  std::uint32_t cells_per_side = 4;  // the unit cube cut into n^3 cubes of 6 tetrahedra each
  std::uint32_t node_blocks = 1;
  std::uint32_t tet_blocks = 1;
  GenTagOrder node_tags = GenTagOrder::Sequential;
  bool other_elements = false;  // blocks of points, lines and triangles, and an empty block
  bool extra_sections = false;  // physical names, comments, partitions, periodic links, data
  std::uint64_t seed = 1;
};

struct GenNodeBlock {
  std::int32_t entity_dim = 3;
  std::int32_t entity_tag = 1;
  std::vector<std::uint64_t> tags;
  std::vector<double> coordinates;  // x, y, z per node
};

struct GenElementBlock {
  std::int32_t entity_dim = 3;
  std::int32_t entity_tag = 1;
  std::int32_t element_type = 4;
  std::uint32_t nodes_per_element = 4;
  std::vector<std::uint64_t> tags;
  std::vector<std::uint64_t> node_tags;  // nodes_per_element per element
  // In text files, the first element's first node tag is written with at least this many
  // digits (leading zeros); 0 writes it as the others.
  unsigned first_node_tag_digits = 0;
};

struct GenMesh {
  std::vector<GenNodeBlock> node_blocks;
  std::vector<GenElementBlock> element_blocks;
  std::uint32_t volumes = 1;  // volume entities, tags 1 to volumes
  bool extra_sections = false;
};

// Builds the mesh that the options describe (6 n^3 tetrahedra on (n + 1)^3 nodes).
GenMesh generate_tet_mesh(const GenOptions& options);

// Writes the whole file in the given encoding.
std::string write_msh(const GenMesh& mesh, MshFormat format);

}  // namespace tessaly
