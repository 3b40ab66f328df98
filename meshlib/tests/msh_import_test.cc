#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "io/msh_tag_hash.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/meshlib/msh_node_index.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/pages/page_blocks.h"
#include "tessaly/testing/expected_tets.h"
#include "tessaly/testing/gen_files.h"

namespace tessaly {
namespace {

using testing::tag_run;
using testing::Tags;
using testing::with_elements;
using testing::with_nodes;
using testing::with_tets;
constexpr std::uint64_t kMaxTag = std::numeric_limits<std::uint64_t>::max();

// Where with_nodes puts node i of block b: a resolved position tells which listing it came from.
Position listed_at(std::uint64_t tag, std::size_t block, std::size_t i) {
  return {static_cast<double>(tag), static_cast<double>(block), static_cast<double>(i)};
}

ParsedMsh parse(const GenMesh& mesh) {
  const std::string bytes = write_msh(mesh, MshFormat{});
  MshParseResult result = parse_msh(bytes);
  if (!result.ok()) {
    ADD_FAILURE() << "the reader refused the file: " << result.error()->message;
    return ParsedMsh{};
  }
  return std::move(*result.parsed());
}

template <class T>
std::vector<T> to_vector(const Vec<T>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// ---- node tag resolution ---------------------------------------------------------------------

struct Expect {
  std::uint64_t tag;
  std::optional<Position> node;
};

struct ResolveCase {
  std::string name;
  std::vector<Tags> blocks;
  std::vector<Expect> expect;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
  *out << c.name;
}

class ResolveNodeTag : public ::testing::TestWithParam<ResolveCase> {};

// The node that the index gives `tag`, through the lookup that the conversion's loops use.
std::uint64_t node_of(const MshNodeIndex& index, std::uint64_t tag) {
  return index.with_find([tag](auto find_node) { return find_node(tag); });
}

std::optional<Position> resolve(const MshNodeIndex& index, std::uint64_t tag) {
  const std::uint64_t node = node_of(index, tag);
  if (node == MshNodeIndex::kNoNode) {
    return std::nullopt;
  }
  EXPECT_LT(node, index.node_count()) << "tag " << tag;
  return index.coordinates(node);
}

TEST_P(ResolveNodeTag, NamesTheNodeListedWithTheTag) {
  const ParsedMsh parsed = parse(with_nodes(GetParam().blocks));
  ASSERT_TRUE(parsed.nodes.has_value());
  const MshNodeIndex index(*parsed.nodes);
  for (const Expect& e : GetParam().expect) {
    EXPECT_EQ(resolve(index, e.tag), e.node) << "tag " << e.tag;
  }
}

constexpr std::uint64_t kFar = std::uint64_t{1} << 40;

// `count` tags far apart (a hashed index), each named in `expect` at its listing, and the tags
// between them, which no block lists.
ResolveCase sparse_tags(std::size_t count) {
  ResolveCase c{"Hashed" + std::to_string(count) + "SparseTags", {{}}, {}};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t tag = (i + 1) * kFar;
    c.blocks[0].push_back(tag);
    c.expect.push_back({tag, listed_at(tag, 0, i)});
    c.expect.push_back({tag + 1, {}});
  }
  return c;
}

// Tags that differ only above their low 32 bits, and one more that no block lists.
ResolveCase tags_sharing_low_bits() {
  ResolveCase c{"TagsSharingTheirLow32Bits", {{}}, {}};
  for (std::uint64_t k = 0; k < 64; ++k) {
    const std::uint64_t tag = 1 + (k << 32);
    c.blocks[0].push_back(tag);
    c.expect.push_back({tag, listed_at(tag, 0, k)});
  }
  c.expect.push_back({1 + (std::uint64_t{64} << 32), {}});
  return c;
}

// A hashed index of many sparse tags over two blocks, the second listing some again.
ResolveCase many_sparse_tags() {
  ResolveCase c{"HashedManySparseTagsOverTwoBlocks", {{}, {}}, {}};
  for (std::uint64_t i = 0; i < 1000; ++i) {
    c.blocks[0].push_back(7 + i * kFar);
  }
  for (std::uint64_t i = 0; i < 1000; i += 3) {
    c.blocks[1].push_back(7 + i * kFar);
  }
  c.blocks[1].push_back(3);
  for (std::uint64_t i = 0; i < 1000; i += 7) {
    c.expect.push_back({7 + i * kFar, listed_at(7 + i * kFar, 0, i)});
    c.expect.push_back({8 + i * kFar, {}});
  }
  c.expect.push_back({3, listed_at(3, 1, c.blocks[1].size() - 1)});
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ResolveNodeTag,
    ::testing::Values(
        ResolveCase{"Sequential",
                    {{1, 2, 3}},
                    {{1, listed_at(1, 0, 0)}, {3, listed_at(3, 0, 2)}, {0, {}}, {4, {}}}},
        ResolveCase{"DenseFrom101OverTwoBlocks",
                    {tag_run(101, 50), tag_run(151, 50)},
                    {{101, listed_at(101, 0, 0)},
                     {151, listed_at(151, 1, 0)},
                     {200, listed_at(200, 1, 49)},
                     {100, {}},
                     {201, {}}}},
        ResolveCase{"SequentialOverBlocksWithAnEmptyOne",
                    {tag_run(1, 3), {}, tag_run(4, 2)},
                    {{1, listed_at(1, 0, 0)},
                     {3, listed_at(3, 0, 2)},
                     {4, listed_at(4, 2, 0)},
                     {5, listed_at(5, 2, 1)},
                     {0, {}},
                     {6, {}}}},
        ResolveCase{"DenseOutOfFileOrder",
                    {{3, 1, 2}},
                    {{1, listed_at(1, 0, 1)}, {2, listed_at(2, 0, 2)}, {3, listed_at(3, 0, 0)}}},
        ResolveCase{"BlocksInReverseTagOrder",
                    {{3, 4}, {1, 2}},
                    {{1, listed_at(1, 1, 0)}, {4, listed_at(4, 0, 1)}}},
        ResolveCase{"DenseWithAGap", {{1, 2, 4}}, {{3, {}}, {4, listed_at(4, 0, 2)}}},
        ResolveCase{
            "Sparse",
            {{10, 20, 30}},
            {{10, listed_at(10, 0, 0)}, {30, listed_at(30, 0, 2)}, {15, {}}, {0, {}}, {31, {}}}},
        ResolveCase{"SparseOverBlocks",
                    {{100, 5000}, {5000, 9}},
                    {{5000, listed_at(5000, 0, 1)}, {9, listed_at(9, 1, 1)}, {10, {}}}},
        // A tag listed again names the node of its first listing, within a block as across
        // blocks, in a ranked index (tags close together) and in a hashed one (far apart).
        ResolveCase{"ListedInTwoBlocks", {{5, 6}, {6, 7}}, {{6, listed_at(6, 0, 1)}}},
        ResolveCase{"ListedInTwoBlocksHashed",
                    {{5, std::uint64_t{1} << 40}, {std::uint64_t{1} << 40, 7}},
                    {{std::uint64_t{1} << 40, listed_at(std::uint64_t{1} << 40, 0, 1)}}},
        ResolveCase{"ListedTwiceInOneBlock",
                    {{5, 6, 5}},
                    {{5, listed_at(5, 0, 0)}, {6, listed_at(6, 0, 1)}}},
        ResolveCase{"ListedTwiceInOneBlockHashed",
                    {{5, std::uint64_t{1} << 40, 5}},
                    {{5, listed_at(5, 0, 0)},
                     {std::uint64_t{1} << 40, listed_at(std::uint64_t{1} << 40, 0, 1)}}},
        ResolveCase{"ListedTwiceInOneBlockAndAgainLater",
                    {{7, 5, 7}, {8, 7, 5}},
                    {{7, listed_at(7, 0, 0)}, {5, listed_at(5, 0, 1)}, {8, listed_at(8, 1, 0)}}},
        ResolveCase{"ListedTwiceInOneBlockAndAgainLaterHashed",
                    {{7, std::uint64_t{1} << 40, 7}, {8, 7, std::uint64_t{1} << 40}},
                    {{7, listed_at(7, 0, 0)},
                     {std::uint64_t{1} << 40, listed_at(std::uint64_t{1} << 40, 0, 1)},
                     {8, listed_at(8, 1, 0)}}},
        // A hashed index over a block whose tags run on (and keep no list) and one that lists
        // them.
        ResolveCase{"HashedWithARunningBlock",
                    {{std::uint64_t{1} << 40, 3, 11}, tag_run(10, 3)},
                    {{std::uint64_t{1} << 40, listed_at(std::uint64_t{1} << 40, 0, 0)},
                     {3, listed_at(3, 0, 1)},
                     {11, listed_at(11, 0, 2)},
                     {10, listed_at(10, 1, 0)},
                     {12, listed_at(12, 1, 2)},
                     {13, {}},
                     {9, {}}}},
        // Blocks whose tags run on, beside a far tag (a hashed index): runs that overlap,
        // nest or repeat one another, and a run and a listed tag that share a tag, in either
        // order. A tag names its first listing.
        ResolveCase{"HashedOverlappingRuns",
                    {tag_run(10, 5), tag_run(12, 5), {kFar}},
                    {{10, listed_at(10, 0, 0)},
                     {12, listed_at(12, 0, 2)},
                     {14, listed_at(14, 0, 4)},
                     {15, listed_at(15, 1, 3)},
                     {16, listed_at(16, 1, 4)},
                     {kFar, listed_at(kFar, 2, 0)},
                     {9, {}},
                     {17, {}}}},
        ResolveCase{"HashedRunsRepeatedAndNested",
                    {tag_run(1, 9), tag_run(1, 9), tag_run(3, 2), tag_run(1, 9), {kFar}},
                    {{1, listed_at(1, 0, 0)},
                     {4, listed_at(4, 0, 3)},
                     {9, listed_at(9, 0, 8)},
                     {kFar, listed_at(kFar, 4, 0)},
                     {0, {}},
                     {10, {}}}},
        ResolveCase{"HashedRunInsideALaterLongerRun",
                    {tag_run(20, 2), tag_run(1, 100), {kFar, 50}},
                    {{20, listed_at(20, 0, 0)},
                     {21, listed_at(21, 0, 1)},
                     {19, listed_at(19, 1, 18)},
                     {22, listed_at(22, 1, 21)},
                     {1, listed_at(1, 1, 0)},
                     {100, listed_at(100, 1, 99)},
                     {50, listed_at(50, 1, 49)},
                     {101, {}}}},
        ResolveCase{"HashedListedBeforeARun",
                    {{11, kFar}, tag_run(10, 3)},
                    {{11, listed_at(11, 0, 0)},
                     {10, listed_at(10, 1, 0)},
                     {12, listed_at(12, 1, 2)},
                     {kFar, listed_at(kFar, 0, 1)}}},
        ResolveCase{"HashedRunBeforeListed",
                    {tag_run(10, 3), {11, kFar}, tag_run(kMaxTag - 1, 2)},
                    {{11, listed_at(11, 0, 1)},
                     {kFar, listed_at(kFar, 1, 1)},
                     {kMaxTag, listed_at(kMaxTag, 2, 1)},
                     {kMaxTag - 2, {}}}},
        sparse_tags(6), sparse_tags(7), sparse_tags(8), sparse_tags(12), sparse_tags(13),
        sparse_tags(16), tags_sharing_low_bits(), many_sparse_tags(),
        ResolveCase{"RankedOverAWideRange",
                    {{1, 5, 9, 13}, {200, 5}},
                    {{1, listed_at(1, 0, 0)},
                     {13, listed_at(13, 0, 3)},
                     {200, listed_at(200, 1, 0)},
                     {5, listed_at(5, 0, 1)},
                     {2, {}},
                     {199, {}},
                     {201, {}},
                     {0, {}}}},
        ResolveCase{"ExtremeTags",
                    {{1, kMaxTag}},
                    {{1, listed_at(1, 0, 0)}, {kMaxTag, listed_at(kMaxTag, 0, 1)}, {2, {}}}},
        ResolveCase{"NoBlocks", {}, {{1, {}}}},
        ResolveCase{"EmptyBlocks", {{}, {}}, {{1, {}}, {0, {}}}}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

TEST(MshNodeIndex, SizeFollowsTheNodeCountNotTheTagValues) {
  const std::vector<std::vector<Tags>> sections = {
      {{1, std::uint64_t{1} << 40, kMaxTag}}, {{kMaxTag - 3, 7}, {1}},      {tag_run(1, 1000)},
      {tag_run(1, 1000), {1000000}},          {tag_run(kMaxTag - 99, 100)},
  };
  for (const auto& blocks : sections) {
    const ParsedMsh parsed = parse(with_nodes(blocks));
    ASSERT_TRUE(parsed.nodes.has_value());
    const MshNodeIndex index(*parsed.nodes);
    std::uint64_t listed = 0;
    for (const Tags& b : blocks) {
      listed += b.size();
    }
    EXPECT_LE(index.node_count(), std::max<std::uint64_t>(8, 4 * listed));
    for (const Tags& b : blocks) {
      for (std::uint64_t tag : b) {
        const std::uint64_t node = node_of(index, tag);
        ASSERT_NE(node, MshNodeIndex::kNoNode) << tag;
        EXPECT_LT(node, index.node_count());
      }
    }
  }
}

TEST(MshNodeIndex, DifferentTagsHaveDifferentSlots) {
  const ParsedMsh parsed = parse(with_nodes({{10, 20, 30, 20}, {40, 10}}));
  ASSERT_TRUE(parsed.nodes.has_value());
  const MshNodeIndex index(*parsed.nodes);
  std::map<std::uint64_t, std::uint64_t> tag_of_node;
  for (std::uint64_t tag : {10, 20, 30, 40}) {
    EXPECT_TRUE(tag_of_node.emplace(node_of(index, tag), tag).second) << tag;
  }
}

TEST(MshTagHash, IsSipHash13OfTheTagsLittleEndianBytes) {
  const HashKeys keys = next_hash_keys();
  for (std::uint64_t tag :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0123456789abcdef}, kMaxTag}) {
    std::uint8_t bytes[8];
    for (int b = 0; b < 8; ++b) {
      bytes[b] = static_cast<std::uint8_t>(tag >> (8 * b));
    }
    SipHasher13 reference(keys);
    reference.write(bytes, sizeof bytes);
    EXPECT_EQ(msh_detail::hash_tag(keys, tag), reference.finish()) << tag;
  }
}

// ---- the conversion --------------------------------------------------------------------------

UnstructuredMesh convert(const ParsedMsh& parsed) {
  Result<UnstructuredMesh, MshImportError> result = unstructured_mesh_from_msh(parsed);
  if (!result.is_ok()) {
    ADD_FAILURE() << "the conversion failed";
    return UnstructuredMesh();
  }
  return std::move(result).take_value();
}

UnstructuredMesh convert_owned(ParsedMsh parsed) {
  Result<UnstructuredMesh, MshImportError> result =
      unstructured_mesh_from_owned_msh(std::move(parsed));
  if (!result.is_ok()) {
    ADD_FAILURE() << "the conversion of the owned file failed";
    return UnstructuredMesh();
  }
  return std::move(result).take_value();
}

void expect_same_mesh(const UnstructuredMesh& got, const UnstructuredMesh& want) {
  EXPECT_EQ(to_vector(got.positions), to_vector(want.positions));
  EXPECT_EQ(to_vector(got.cells.indices), to_vector(want.cells.indices));
  EXPECT_EQ(to_vector(got.cells.block_cell_offsets), to_vector(want.cells.block_cell_offsets));
  EXPECT_EQ(to_vector(got.cells.block_index_offsets), to_vector(want.cells.block_index_offsets));
  EXPECT_EQ(to_vector(got.block_types), to_vector(want.block_types));
  EXPECT_EQ(attrib_dict_len(got.vertex_attribs), 0u);
  EXPECT_EQ(attrib_dict_len(got.cell_attribs), 0u);
  EXPECT_EQ(attrib_dict_len(got.cell_vertex_attribs), 0u);
  EXPECT_EQ(value_cache_len(got.value_cache), 0u);
}

MshTetrahedra<std::uint32_t> convert_direct(ParsedMsh parsed) {
  Result<MshTetrahedra<std::uint32_t>, MshImportError> result =
      msh_tetrahedra_from_owned_msh(std::move(parsed));
  if (!result.is_ok()) {
    ADD_FAILURE() << "the direct conversion failed";
    return MshTetrahedra<std::uint32_t>();
  }
  return std::move(result).take_value();
}

// The load's direct form agrees with the mesh: the same points, cell blocks and numbers.
void expect_same_tetrahedra(const MshTetrahedra<std::uint32_t>& got, const UnstructuredMesh& want) {
  EXPECT_EQ(to_vector(got.positions), to_vector(want.positions));
  EXPECT_EQ(Tags(got.point_numbers.begin(), got.point_numbers.end()),
            to_vector(want.cells.indices));
  Tags offsets = {0};
  for (const std::uint64_t cells : got.cell_counts) {
    offsets.push_back(offsets.back() + cells);
  }
  EXPECT_EQ(offsets, to_vector(want.cells.block_cell_offsets));
}

// The file converted every way, read only, owned (where one tetrahedron block's array may
// become the index list) and in the load's direct form, which must agree; the read-only result.
UnstructuredMesh convert_both(const GenMesh& file) {
  UnstructuredMesh mesh = convert(parse(file));
  expect_same_mesh(convert_owned(parse(file)), mesh);
  expect_same_tetrahedra(convert_direct(parse(file)), mesh);
  return mesh;
}

template <class T>
std::string message_of(const Result<T, MshImportError>& result) {
  return result.is_err() ? std::string(result.error().text()) : "(no failure)";
}

// Every conversion of `file` (read only, owned, and the load's direct form) fails with
// `message`.
void expect_both_fail(const GenMesh& file, const std::string& message, const std::string& what) {
  EXPECT_EQ(message_of(unstructured_mesh_from_msh(parse(file))), message) << what;
  EXPECT_EQ(message_of(unstructured_mesh_from_owned_msh(parse(file))), message) << what;
  EXPECT_EQ(message_of(msh_tetrahedra_from_owned_msh(parse(file))), message) << what;
}

// The message of a tetrahedron (counted from 1 in its block) naming an unlisted tag in element
// block `block` (counted from 1 over all blocks) of the generator's volume entity 1.
std::string unlisted_tag(std::uint64_t tetrahedron, std::uint64_t block, std::uint64_t tag) {
  return "tetrahedron " + std::to_string(tetrahedron) + " of element block " +
         std::to_string(block) + " (entity 1 of dimension 3) in $Elements names node tag " +
         std::to_string(tag) + ", which no node block lists";
}

void expect_no_cells(const UnstructuredMesh& mesh) {
  EXPECT_TRUE(mesh.positions.empty());
  EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), Tags{0});
  EXPECT_EQ(to_vector(mesh.cells.block_index_offsets), Tags{0});
  EXPECT_TRUE(mesh.cells.indices.empty());
  EXPECT_TRUE(mesh.block_types.empty());
}

TEST(UnstructuredMeshFromMsh, NumbersPointsInOrderOfFirstReference) {
  GenMesh file = with_nodes({{3, 7, 9, 11}});
  with_tets(file, {7, 3, 9, 7, 9, 3, 7, 3});
  const UnstructuredMesh mesh = convert_both(file);

  EXPECT_EQ(to_vector(mesh.positions),
            (std::vector<Position>{listed_at(7, 0, 1), listed_at(3, 0, 0), listed_at(9, 0, 2)}));
  EXPECT_EQ(to_vector(mesh.cells.indices), (Tags{0, 1, 2, 0, 2, 1, 0, 1}));
  EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), (Tags{0, 2}));
  EXPECT_EQ(to_vector(mesh.cells.block_index_offsets), (Tags{0, 8}));
  EXPECT_EQ(to_vector(mesh.block_types), std::vector<CellType>{CellType::Tetrahedron});
  EXPECT_EQ(attrib_dict_len(mesh.vertex_attribs), 0u);
  EXPECT_EQ(attrib_dict_len(mesh.cell_attribs), 0u);
  EXPECT_EQ(attrib_dict_len(mesh.cell_vertex_attribs), 0u);
  EXPECT_EQ(value_cache_len(mesh.value_cache), 0u);
}

// Tags past 32 bits keep the element block's tags in 64 bits; a block of small tags after it
// keeps 32. Every conversion gives the same mesh, whichever block comes first.
// The owned paths move each node to the place of its point number, in place: long cycles of
// moves, a node no tetrahedron names in between, and one that stays where it is.
TEST(UnstructuredMeshFromMsh, PointsTakeTheirNodesAlongCyclesOfMoves) {
  GenMesh file = with_nodes({tag_run(1, 4), tag_run(5, 4)});
  with_tets(file, {8, 1, 7, 2, 6, 3, 5, 8});
  const UnstructuredMesh mesh = convert_both(file);
  EXPECT_EQ(to_vector(mesh.positions),
            (std::vector<Position>{listed_at(8, 1, 3), listed_at(1, 0, 0), listed_at(7, 1, 2),
                                   listed_at(2, 0, 1), listed_at(6, 1, 1), listed_at(3, 0, 2),
                                   listed_at(5, 1, 0)}));
  EXPECT_EQ(to_vector(mesh.cells.indices), (Tags{0, 1, 2, 3, 4, 5, 6, 0}));
}

TEST(UnstructuredMeshFromMsh, TagsPast32BitsInAnyBlock) {
  constexpr std::uint64_t kBig = (std::uint64_t{1} << 40) + 7;
  for (const bool big_first : {true, false}) {
    SCOPED_TRACE(big_first ? "64-bit tags first" : "32-bit tags first");
    GenMesh file = with_nodes({{3, kBig, 9, 11}});
    const Tags big = {kBig, 3, 9, 11};
    const Tags small = {11, 9, 3, 3};
    with_tets(file, big_first ? big : small);
    with_tets(file, big_first ? small : big);
    const ParsedMsh parsed = parse(file);
    ASSERT_TRUE(parsed.elements.has_value());
    EXPECT_EQ(parsed.elements->blocks()[0].node_tags.narrow(), !big_first);
    EXPECT_EQ(parsed.elements->blocks()[1].node_tags.narrow(), big_first);
    const UnstructuredMesh mesh = convert_both(file);
    EXPECT_EQ(to_vector(mesh.cells.indices),
              big_first ? (Tags{0, 1, 2, 3, 3, 2, 1, 1}) : (Tags{0, 1, 2, 2, 3, 2, 1, 0}));
  }
}

TEST(UnstructuredMeshFromMsh, OneCellBlockPerTetrahedronBlockThatHoldsElements) {
  GenMesh file = with_nodes({{1, 2, 3}, {4, 5, 6, 7, 8}});
  with_elements(file, 15, 1, {8});
  with_tets(file, {1, 2, 3, 4});
  with_elements(file, 2, 3, {6, 7, 8});
  with_tets(file, {});
  with_elements(file, 11, 10, tag_run(1, 10));
  with_tets(file, {4, 5, 1, 2, 5, 4, 3, 1});
  const UnstructuredMesh mesh = convert_both(file);

  EXPECT_EQ(to_vector(mesh.positions),
            (std::vector<Position>{listed_at(1, 0, 0), listed_at(2, 0, 1), listed_at(3, 0, 2),
                                   listed_at(4, 1, 0), listed_at(5, 1, 1)}));
  EXPECT_EQ(to_vector(mesh.cells.indices), (Tags{0, 1, 2, 3, 3, 4, 0, 1, 4, 3, 2, 0}));
  EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), (Tags{0, 1, 3}));
  EXPECT_EQ(to_vector(mesh.cells.block_index_offsets), (Tags{0, 4, 12}));
  EXPECT_EQ(to_vector(mesh.block_types),
            (std::vector<CellType>{CellType::Tetrahedron, CellType::Tetrahedron}));
}

TEST(UnstructuredMeshFromMsh, ResolvesDenseTagsListedOutOfFileOrder) {
  // Tags 1 to 8, the second block first: a position-counting rule would swap the two halves.
  GenMesh file = with_nodes({{5, 6, 8, 7}, {1, 2, 3, 4}});
  with_tets(file, {1, 5, 7, 8});
  const UnstructuredMesh mesh = convert_both(file);
  EXPECT_EQ(to_vector(mesh.positions),
            (std::vector<Position>{listed_at(1, 1, 0), listed_at(5, 0, 0), listed_at(7, 0, 3),
                                   listed_at(8, 0, 2)}));
}

TEST(UnstructuredMeshFromMsh, ATetrahedronMayRepeatANode) {
  GenMesh file = with_nodes({{1, 2}});
  with_tets(file, {2, 2, 1, 2});
  const UnstructuredMesh mesh = convert_both(file);
  EXPECT_EQ(to_vector(mesh.cells.indices), (Tags{0, 0, 1, 0}));
  EXPECT_EQ(mesh.positions.size(), 2u);
}

TEST(UnstructuredMeshFromMsh, IgnoresTheNodeSectionHeader) {
  GenMesh file = with_nodes({{10, 20, 30, 40}});
  with_tets(file, {40, 30, 20, 10});
  ParsedMsh parsed = parse(file);
  ASSERT_TRUE(parsed.nodes.has_value());
  const UnstructuredMesh honest = convert(parsed);
  parsed.nodes->num_nodes = 1;
  parsed.nodes->min_node_tag = 35;
  parsed.nodes->max_node_tag = 36;
  const UnstructuredMesh lied_to = convert(parsed);
  EXPECT_EQ(to_vector(lied_to.positions), to_vector(honest.positions));
  EXPECT_EQ(to_vector(lied_to.cells.indices), to_vector(honest.cells.indices));
}

struct NoCellsCase {
  std::string name;
  GenMesh file;
};

void PrintTo(const NoCellsCase& c, std::ostream* out) {
  *out << c.name;
}

class NoTetrahedra : public ::testing::TestWithParam<NoCellsCase> {};

TEST_P(NoTetrahedra, GiveAMeshWithoutPointsAndCells) {
  expect_no_cells(convert_both(GetParam().file));
}

GenMesh with_elements(std::int32_t type, std::uint32_t nodes, const Tags& node_tags) {
  GenMesh file = with_nodes({tag_run(1, 10)});
  with_elements(file, type, nodes, node_tags);
  return file;
}

GenMesh with_empty_tet_blocks() {
  GenMesh file = with_nodes({tag_run(1, 4)});
  with_tets(file, {});
  with_elements(file, 2, 3, {1, 2, 3});
  with_tets(file, {});
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoTetrahedra,
    ::testing::Values(
        NoCellsCase{"NoElementBlocks", with_nodes({{1, 2, 3}})},
        NoCellsCase{"TrianglesOnly", with_elements(2, 3, {1, 2, 3, 3, 2, 4})},
        NoCellsCase{"SecondOrderTetrahedraOnly", with_elements(11, 10, tag_run(1, 10))},
        NoCellsCase{"EmptyTetrahedronBlocks", with_empty_tet_blocks()},
        // Nothing asks for a node, so an unresolvable triangle corner does not matter.
        NoCellsCase{"UnlistedTriangleCorner", with_elements(2, 3, {1, 2, 99})}),
    [](const ::testing::TestParamInfo<NoCellsCase>& info) { return info.param.name; });

TEST(UnstructuredMeshFromMsh, FailsWithoutANodeOrAnElementSection) {
  GenMesh file = with_nodes({{1, 2, 3, 4}});
  with_tets(file, {1, 2, 3, 4});
  ParsedMsh no_nodes = parse(file);
  no_nodes.nodes.reset();
  const std::string nodes_missing = "the file has no $Nodes section";
  EXPECT_EQ(message_of(unstructured_mesh_from_msh(no_nodes)), nodes_missing);
  ParsedMsh no_elements = parse(file);
  no_elements.elements.reset();
  const std::string elements_missing = "the file has no $Elements section";
  EXPECT_EQ(message_of(unstructured_mesh_from_msh(no_elements)), elements_missing);
  EXPECT_EQ(message_of(unstructured_mesh_from_msh(ParsedMsh{})), nodes_missing);
  EXPECT_EQ(message_of(unstructured_mesh_from_owned_msh(std::move(no_nodes))), nodes_missing);
  EXPECT_EQ(message_of(unstructured_mesh_from_owned_msh(std::move(no_elements))), elements_missing);
  EXPECT_EQ(message_of(unstructured_mesh_from_owned_msh(ParsedMsh{})), nodes_missing);
}

// The load's form reads a missing section as an empty one: without nodes, the first tag is
// unlisted; without elements, there are no tetrahedra.
TEST(MshTetrahedraFromOwnedMsh, ReadsAMissingSectionAsEmpty) {
  GenMesh file = with_nodes({{1, 2, 3, 4}});
  with_tets(file, {2, 1, 3, 4});
  ParsedMsh no_nodes = parse(file);
  no_nodes.nodes.reset();
  EXPECT_EQ(message_of(msh_tetrahedra_from_owned_msh(std::move(no_nodes))), unlisted_tag(1, 1, 2));
  for (const bool with_nodes : {true, false}) {
    ParsedMsh without_elements = parse(file);
    without_elements.elements.reset();
    if (!with_nodes) {
      without_elements.nodes.reset();
    }
    const MshTetrahedra<std::uint32_t> none = convert_direct(std::move(without_elements));
    EXPECT_TRUE(none.positions.empty());
    EXPECT_TRUE(none.cell_counts.empty());
    EXPECT_TRUE(none.point_numbers.empty());
  }
}

// With 32-bit tags first and 64-bit ones after, the load's numbers take the 32-bit array's
// place; an unlisted tag in either block is named as it is written.
TEST(UnstructuredMeshFromMsh, FailsOnAnUnlistedTagInBlocksOfBothWidths) {
  constexpr std::uint64_t kBig = (std::uint64_t{1} << 40) + 7;
  for (const bool in_big : {true, false}) {
    SCOPED_TRACE(in_big ? "in the 64-bit block" : "in a 32-bit block after it");
    GenMesh file = with_nodes({{3, kBig, 9, 11}});
    with_tets(file, {11, 9, 3, 3});
    with_tets(file, in_big ? Tags{kBig, 3, 9, kBig + 1} : Tags{kBig, 3, 9, 11});
    with_tets(file, in_big ? Tags{3, 9, 11, 3} : Tags{3, 9, 11, 12});
    expect_both_fail(file, unlisted_tag(1, in_big ? 2 : 3, in_big ? kBig + 1 : 12), "");
  }
}

TEST(UnstructuredMeshFromMsh, FailsOnATagThatNoNodeBlockLists) {
  struct Case {
    std::vector<Tags> nodes;
    Tags tets;
    std::uint64_t tetrahedron;  // the one that names the unlisted tag, from 1
    std::uint64_t tag;
  };
  const std::vector<Case> cases = {
      {{{1, 2, 3, 4}}, {1, 2, 3, 5}, 1, 5},                  // dense, past the last tag
      {{{1, 2, 3, 4}}, {0, 1, 2, 3}, 1, 0},                  // below the first
      {{{10, 20, 30, 40}}, {10, 20, 30, 25}, 1, 25},         // sparse, between two tags
      {{}, {1, 1, 1, 1}, 1, 1},                              // a node section without blocks
      {{{1, 2, 3, 4}, {}}, {1, 2, 3, 4, 4, 3, 2, 6}, 2, 6},  // in the second tetrahedron
  };
  for (const Case& c : cases) {
    GenMesh file = with_nodes(c.nodes);
    with_tets(file, c.tets);
    expect_both_fail(file, unlisted_tag(c.tetrahedron, 1, c.tag), std::to_string(c.tets[3]));
  }
}

// ---- the owned conversion --------------------------------------------------------------------

// The element section's array of 32-bit node tags, the only tetrahedron block's tags rewritten
// into point numbers at its start, is the direct form's list of numbers (32-bit tags hold 32-bit
// numbers); the element blocks of other types around it are left out as ever.
TEST(UnstructuredMeshFromOwnedMsh, TheOnlyTetrahedronBlocksArrayBecomesThePointNumbers) {
  GenMesh file = with_nodes({{3, 7, 9, 11}, {12}});
  with_elements(file, 1, 2, {3, 12});
  with_tets(file, {7, 3, 9, 7, 9, 3, 7, 3, 11, 12, 3, 9});
  with_elements(file, 2, 3, {3, 7, 12});
  with_tets(file, {});
  ParsedMsh parsed = parse(file);
  ASSERT_TRUE(parsed.elements.has_value());
  ASSERT_TRUE(parsed.elements->blocks()[1].node_tags.narrow());
  const std::uint32_t* tags = parsed.elements->narrow_tags.data();
  const MshTetrahedra<std::uint32_t> direct = convert_direct(std::move(parsed));
  EXPECT_EQ(direct.point_numbers.data(), tags);
  const UnstructuredMesh mesh = convert_owned(parse(file));
  expect_same_tetrahedra(direct, mesh);
  EXPECT_EQ(to_vector(mesh.cells.indices), (Tags{0, 1, 2, 0, 2, 1, 0, 1, 3, 4, 1, 2}));
  EXPECT_EQ(to_vector(mesh.positions),
            (std::vector<Position>{listed_at(7, 0, 1), listed_at(3, 0, 0), listed_at(9, 0, 2),
                                   listed_at(11, 0, 3), listed_at(12, 1, 0)}));
  EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), (Tags{0, 3}));
  EXPECT_EQ(to_vector(mesh.cells.block_index_offsets), (Tags{0, 12}));
}

// Past a megabyte the reader's arrays and the mesh's blocks are page blocks (outside the
// sanitizers): the block made by one is freed by the other, in a reuse scope or not. With several
// tetrahedron blocks the section's array of 32-bit tags holds the numbers of them all. The owned
// mesh, whose 64-bit indices cannot take the place of 32-bit tags, agrees with it.
TEST(UnstructuredMeshFromOwnedMsh, ALargeBlockChangesHandsAndIsFreedByTheMesh) {
  for (const std::uint32_t tet_blocks : {1u, 3u}) {
    GenOptions options;
    options.cells_per_side = 24;  // 82944 tetrahedra: 2.6 MB of node tags
    options.tet_blocks = tet_blocks;
    options.node_tags = GenTagOrder::Shuffled;
    options.other_elements = true;
    const GenMesh file = generate_tet_mesh(options);
    const testing::ExpectedTets expected = testing::expected_tets(file);
    for (const bool in_scope : {false, true}) {
      SCOPED_TRACE(::testing::Message() << tet_blocks << " blocks, in a scope: " << in_scope);
      std::optional<PageBlockReuse> reuse;
      if (in_scope) {
        reuse.emplace();
      }
      ParsedMsh parsed = parse(file);
      ASSERT_TRUE(parsed.elements.has_value());
      const std::uint32_t* tags = nullptr;
      for (const MshElementBlock& block : parsed.elements->blocks()) {
        if (block.holds_tetrahedra() && tags == nullptr) {
          ASSERT_TRUE(block.node_tags.narrow());
          tags = parsed.elements->narrow_tags.data();
        }
      }
      const MshTetrahedra<std::uint32_t> direct = convert_direct(std::move(parsed));
      EXPECT_EQ(direct.point_numbers.data(), tags);
      const UnstructuredMesh mesh = convert_owned(parse(file));
      expect_same_tetrahedra(direct, mesh);
      EXPECT_EQ(to_vector(mesh.cells.indices), expected.indices);
      EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), expected.cell_offsets);
      EXPECT_EQ(std::vector<Position>(mesh.positions.begin(), mesh.positions.end()),
                expected.positions);
    }
  }
}

// A tag that resolves to no node, met after part of the first tetrahedron block has been
// rewritten or in a later block, fails the owned conversion as it fails the read-only one.
TEST(UnstructuredMeshFromOwnedMsh, FailsOnAnUnlistedTagAfterRewritingPartOfTheBlocks) {
  for (const std::size_t at : {0, 5, 11, 12, 17}) {
    GenMesh file = with_nodes({tag_run(1, 8)});
    with_elements(file, 2, 3, {1, 2, 3});
    Tags tets = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 1, 8, 6, 4, 2};
    tets[at] = 9;
    with_tets(file, Tags(tets.begin(), tets.begin() + 12));
    with_elements(file, 1, 2, {7, 8});
    with_tets(file, Tags(tets.begin() + 12, tets.end()));
    // Three tetrahedra in the second element block, two in the fourth.
    const std::uint64_t block = at < 12 ? 2 : 4;
    const std::uint64_t tetrahedron = (at < 12 ? at : at - 12) / 4 + 1;
    expect_both_fail(file, unlisted_tag(tetrahedron, block, 9), std::to_string(at));
  }
}

// Either component frees a shared block that the other made, with its byte count: a reader's
// array becomes a Vec, and a Vec's block goes back through the reader's free.
TEST(SharedBlocks, ChangeHandsBetweenTheReaderAndTheMeshSide) {
  for (const std::size_t count :
       {std::size_t{3}, std::size_t{1} << 17, (std::size_t{3} << 17) + 5}) {
    SCOPED_TRACE(count);
    MshVector<std::uint64_t> read = MshVector<std::uint64_t>::with_capacity(count);
    read.set_size(count);
    std::iota(read.begin(), read.end(), std::uint64_t{7});
    const RawParts<std::uint64_t> parts = read.release();
    EXPECT_TRUE(read.empty());
    Vec<std::uint64_t> taken = Vec<std::uint64_t>::from_raw_parts(parts);
    ASSERT_EQ(taken.size(), count);
    EXPECT_EQ(taken[0], 7u);
    EXPECT_EQ(taken[count - 1], 7u + count - 1);
    taken.push_back(1);  // grows: the reader's block goes back through the mesh side's free

    Vec<std::uint64_t> made = Vec<std::uint64_t>::filled(count, 5);
    const RawParts<std::uint64_t> given = made.release();
    MshVector<std::uint64_t>::from_raw_parts(given);  // freed by the reader's array
  }
}

// ---- generated meshes against a model of the rules -------------------------------------------

struct GeneratedCase {
  GenTagOrder order;
  std::uint32_t node_blocks;
  std::uint32_t tet_blocks;
};

std::string generated_case_name(const GeneratedCase& c) {
  const char* order = c.order == GenTagOrder::Sequential ? "Sequential"
                      : c.order == GenTagOrder::Shuffled ? "Shuffled"
                      : c.order == GenTagOrder::Sparse   ? "Sparse"
                                                         : "BlocksReversed";
  return std::string(order) + "_" + std::to_string(c.node_blocks) + "NodeBlocks_" +
         std::to_string(c.tet_blocks) + "TetBlocks";
}

void PrintTo(const GeneratedCase& c, std::ostream* out) {
  *out << generated_case_name(c);
}

class GeneratedMeshes : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(GeneratedMeshes, FollowTheTagAndNumberingRules) {
  GenOptions options;
  options.cells_per_side = 3;
  options.node_blocks = GetParam().node_blocks;
  options.tet_blocks = GetParam().tet_blocks;
  options.node_tags = GetParam().order;
  options.other_elements = true;
  const GenMesh file = generate_tet_mesh(options);
  const testing::ExpectedTets expected = testing::expected_tets(file);
  const UnstructuredMesh mesh = convert_both(file);

  EXPECT_EQ(std::vector<Position>(mesh.positions.begin(), mesh.positions.end()),
            expected.positions);
  EXPECT_EQ(to_vector(mesh.cells.indices), expected.indices);
  EXPECT_EQ(to_vector(mesh.cells.block_cell_offsets), expected.cell_offsets);
  EXPECT_EQ(mesh.cells.indices.size(), 6u * 27u * 4u);
}

INSTANTIATE_TEST_SUITE_P(TagOrders, GeneratedMeshes,
                         ::testing::Values(GeneratedCase{GenTagOrder::Sequential, 1, 1},
                                           GeneratedCase{GenTagOrder::Sequential, 1, 2},
                                           GeneratedCase{GenTagOrder::Sequential, 3, 3},
                                           GeneratedCase{GenTagOrder::Shuffled, 1, 1},
                                           GeneratedCase{GenTagOrder::Shuffled, 3, 2},
                                           GeneratedCase{GenTagOrder::Sparse, 3, 1},
                                           GeneratedCase{GenTagOrder::Sparse, 3, 2},
                                           GeneratedCase{GenTagOrder::BlocksReversed, 3, 2}),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                           return generated_case_name(info.param);
                         });

}  // namespace
}  // namespace tessaly
