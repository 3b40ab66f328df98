// Generated meshes read back exactly: every block, tag and coordinate, in every encoding.
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/msh/msh_reader.h"
#include "tessaly/msh_gen/generator.h"

namespace tessaly {
namespace {

// Brings both storage forms to a plain list, so that blocks compare alike: first_tag 5 with
// node_count 3 gives 5, 6, 7.
std::vector<std::uint64_t> listed_tags(const MshNodeBlock& block) {
  if (!block.sequential_tags) {
    return {block.tags.begin(), block.tags.end()};
  }
  std::vector<std::uint64_t> tags(block.node_count);
  for (std::uint64_t i = 0; i < block.node_count; ++i) {
    tags[i] = block.first_tag + i;
  }
  return tags;
}

// Compares the parsed mesh with the generated one, block by block and in the same order. The
// ASSERT lines guard the optionals dereferenced below; they return from this function only, and
// gtest allows them only in functions returning void.
void expect_same(const GenMesh& mesh, const ParsedMsh& parsed) {
  ASSERT_TRUE(parsed.nodes.has_value());
  ASSERT_TRUE(parsed.elements.has_value());
  ASSERT_TRUE(parsed.entities.has_value());
  EXPECT_EQ(parsed.entities->by_dimension[3].tags.size(), mesh.volumes);

  const MshNodeSection& nodes = *parsed.nodes;
  // The loop indexes both lists with the same b, so unequal counts have to stop here.
  ASSERT_EQ(nodes.blocks().size(), mesh.node_blocks.size());
  std::uint64_t total = 0;
  for (std::size_t b = 0; b < mesh.node_blocks.size(); ++b) {
    const GenNodeBlock& want = mesh.node_blocks[b];
    const MshNodeBlock& got = nodes.blocks()[b];
    EXPECT_EQ(got.entity_dim, want.entity_dim);
    EXPECT_EQ(got.entity_tag, want.entity_tag);
    EXPECT_EQ(got.node_count, want.tags.size());
    EXPECT_EQ(listed_tags(got), want.tags) << "node block " << b;
    // Compared without a tolerance: the writer stores a real as its eight bytes or as text that
    // parses back to the same double.
    EXPECT_EQ(std::vector<double>(got.coordinates.begin(), got.coordinates.end()), want.coordinates)
        << "node block " << b;
    total += want.tags.size();
  }
  EXPECT_EQ(nodes.num_nodes, total);

  const MshElementSection& elements = *parsed.elements;
  ASSERT_EQ(elements.blocks().size(), mesh.element_blocks.size());
  for (std::size_t b = 0; b < mesh.element_blocks.size(); ++b) {
    const GenElementBlock& want = mesh.element_blocks[b];
    const MshElementBlock& got = elements.blocks()[b];
    EXPECT_EQ(got.entity_dim, want.entity_dim);
    EXPECT_EQ(got.entity_tag, want.entity_tag);
    EXPECT_EQ(got.element_type, want.element_type);
    EXPECT_EQ(got.nodes_per_element, want.nodes_per_element);
    EXPECT_EQ(got.element_count, want.tags.size());
    EXPECT_EQ(std::vector<std::uint64_t>(got.node_tags.begin(), got.node_tags.end()),
              want.node_tags)
        << "element block " << b;
  }
}

struct Layout {
  const char* name;
  GenTagOrder tags;
  std::uint32_t node_blocks;
  std::uint32_t tet_blocks;
  bool extras;
  bool section_sequential;  // what the reader must find
};

// Sequential order is expected to hold for the section even over three node blocks, so numbering
// must run on from one block to the next. BlocksReversed expects false for the section, although
// its blocks are sequential one by one.
const Layout kLayouts[] = {
    {"Sequential", GenTagOrder::Sequential, 1, 1, false, true},
    {"SequentialBlocks", GenTagOrder::Sequential, 3, 2, false, true},
    {"Shuffled", GenTagOrder::Shuffled, 2, 1, false, false},
    {"Sparse", GenTagOrder::Sparse, 2, 3, false, false},
    {"BlocksReversed", GenTagOrder::BlocksReversed, 3, 1, false, false},
    {"Extras", GenTagOrder::Sequential, 2, 2, true, true},
};

using Encoding = MshEncoding;

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Layout.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.name;
}

class GeneratedMesh : public ::testing::TestWithParam<std::tuple<Layout, Encoding>> {};

// Generates a mesh, writes it, parses the bytes and compares the result with the mesh in memory,
// so no reference files are needed. The combination of 6 layouts and 11 encodings makes 66 tests.
TEST_P(GeneratedMesh, ReadsBackExactly) {
  const auto& [layout, encoding] = GetParam();
  GenOptions options;
  // One-byte size values hold tags up to 255 only.
  options.cells_per_side = encoding.format.data_size == 1 ? 1 : 4;
  options.node_tags = layout.tags;
  options.node_blocks = layout.node_blocks;
  options.tet_blocks = layout.tet_blocks;
  options.other_elements = layout.extras;
  options.extra_sections = layout.extras;
  const GenMesh mesh = generate_tet_mesh(options);
  const std::string bytes = write_msh(mesh, encoding.format);

  const MshParseResult result = parse_msh(bytes);
  // Has to stop the test on failure, because the next line dereferences the parsed result.
  ASSERT_TRUE(result.ok()) << result.error()->message;
  const ParsedMsh& parsed = *result.parsed();
  EXPECT_EQ(parsed.header.binary, encoding.format.binary);
  EXPECT_EQ(parsed.header.byte_swapped, encoding.format.swap);
  expect_same(mesh, parsed);
  EXPECT_EQ(parsed.nodes->sequential_tags, layout.section_sequential);
  // Tells the two flags apart: tags must count up within each block even though the section as a
  // whole is not sequential.
  if (layout.tags == GenTagOrder::BlocksReversed) {
    for (const MshNodeBlock& block : parsed.nodes->blocks()) {
      EXPECT_TRUE(block.sequential_tags);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, GeneratedMesh,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(all_msh_encodings())),
                         [](const auto& info) {
                           // gtest needs unique names made of letters, digits and underscores,
                           // which binds the names in both tables. A result looks like
                           // Shuffled_Swapped4.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Three cells per side give 4 * 4 * 4 = 64 nodes and 27 cells of 6 tetrahedra each, 162 in all.
TEST(Generator, CountsOfTheCube) {
  GenOptions options;
  options.cells_per_side = 3;
  options.tet_blocks = 2;
  const GenMesh mesh = generate_tet_mesh(options);
  ASSERT_EQ(mesh.node_blocks.size(), 1u);
  EXPECT_EQ(mesh.node_blocks[0].tags.size(), 64u);
  ASSERT_EQ(mesh.element_blocks.size(), 2u);
  // Only the sum is checked, so the generator is free to choose how it splits the tetrahedra
  // between the blocks.
  EXPECT_EQ(mesh.element_blocks[0].tags.size() + mesh.element_blocks[1].tags.size(), 162u);
}

}  // namespace
}  // namespace tessaly
