// Small MSH files described block by block, for the tests of the import and of the plug-in's
// load: node blocks whose positions tell which listing a node came from, and element blocks of
// any type with element tags 1, 2, ... in each block; and the files and encodings of the tables
// of cases that load them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/msh_gen/generator.h"
#include "tessaly/msh_gen/msh_writer.h"

namespace tessaly::testing {

using Tags = std::vector<std::uint64_t>;

// A file with one node block per entry of `blocks`, holding those tags; node i of block b lies
// at (tag, b, i), so a resolved position tells which listing it came from.
inline GenMesh with_nodes(const std::vector<Tags>& blocks) {
  GenMesh mesh;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    GenNodeBlock& block = mesh.node_blocks.emplace_back();
    block.tags = blocks[b];
    for (std::size_t i = 0; i < blocks[b].size(); ++i) {
      block.coordinates.insert(
          block.coordinates.end(),
          {static_cast<double>(blocks[b][i]), static_cast<double>(b), static_cast<double>(i)});
    }
  }
  return mesh;
}

// Appends an element block of Gmsh type `type`, `nodes` nodes per element, naming `node_tags`
// (a whole number of elements); returns `mesh`.
inline GenMesh& with_elements(GenMesh& mesh, std::int32_t type, std::uint32_t nodes,
                              Tags node_tags) {
  GenElementBlock& block = mesh.element_blocks.emplace_back();
  block.element_type = type;
  block.nodes_per_element = nodes;
  for (std::size_t i = 0; i < node_tags.size() / nodes; ++i) {
    block.tags.push_back(i + 1);
  }
  block.node_tags = std::move(node_tags);
  return mesh;
}

// Appends a block of 4-node tetrahedra (type 4).
inline GenMesh& with_tets(GenMesh& mesh, Tags node_tags) {
  return with_elements(mesh, 4, 4, std::move(node_tags));
}

// The tags first, first + 1, ..., count of them.
inline Tags tag_run(std::uint64_t first, std::uint64_t count) {
  Tags tags(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    tags[i] = first + i;
  }
  return tags;
}

// msh-gen's cube of `cells` cells a side, its node tags in `order`, over that many node and
// tetrahedron blocks, with blocks of other element types beside them.
inline GenMesh generated(GenTagOrder order, std::uint32_t node_blocks, std::uint32_t tet_blocks,
                         std::uint32_t cells = 2) {
  GenOptions options;
  options.cells_per_side = cells;
  options.node_tags = order;
  options.node_blocks = node_blocks;
  options.tet_blocks = tet_blocks;
  options.other_elements = true;
  return generate_tet_mesh(options);
}

// A file of a table of cases, by name. One with `wide_tags` (2^32 and above) goes only into the
// encodings that can hold them: text, and binary of 8-byte sizes or more.
struct FileCase {
  const char* name;
  GenMesh (*make)();
  bool wide_tags = false;
};

inline void PrintTo(const FileCase& file, std::ostream* out) {
  *out << file.name;
}

// A load's table of files: msh-gen's cube in each tag order, over one block or several, then
// `files`.
template <std::size_t N>
std::vector<FileCase> generated_files_then(const FileCase (&files)[N]) {
  std::vector<FileCase> all = {
      {"Sequential", [] { return generated(GenTagOrder::Sequential, 1, 1); }},
      {"SequentialOverBlocks", [] { return generated(GenTagOrder::Sequential, 3, 3); }},
      {"Shuffled", [] { return generated(GenTagOrder::Shuffled, 2, 2); }},
      {"BlocksReversed", [] { return generated(GenTagOrder::BlocksReversed, 3, 1); }},
      {"Sparse", [] { return generated(GenTagOrder::Sparse, 2, 3); }},
  };
  all.insert(all.end(), files, files + N);
  return all;
}

// Each file in each of `encodings` that can hold its tags.
inline std::vector<std::tuple<FileCase, MshEncoding>> files_and_encodings(
    const std::vector<FileCase>& files, const std::vector<MshEncoding>& encodings) {
  std::vector<std::tuple<FileCase, MshEncoding>> pairs;
  for (const FileCase& file : files) {
    for (const MshEncoding& encoding : encodings) {
      if (!file.wide_tags || !encoding.format.binary || encoding.format.data_size >= 8) {
        pairs.emplace_back(file, encoding);
      }
    }
  }
  return pairs;
}

// How a table names a case in an encoding: "Sequential_Binary8".
template <class Case>
std::string case_name(const ::testing::TestParamInfo<std::tuple<Case, MshEncoding>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

}  // namespace tessaly::testing
