// What the reader gives back: every field of small files written by hand, in every encoding;
// the forms of node tags; the sections it skips or walks; the element types it knows.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "element_types.h"
#include "msh_test_support.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/test_defaults/data_files.h"

namespace tessaly {
namespace {

using Tags = std::vector<std::uint64_t>;

// Copies a view of the parsed result into a vector, so that whole arrays compare in one EXPECT_EQ.
// Two vectors compare only if they hold the same element type, so the element node tags must come
// out of their view as 64-bit values, whether the block keeps them in 32 bits or in 64 (see
// ElementTagWidth).
template <class V>
std::vector<typename V::value_type> all(const V& values) {
  // Iterators do not convert to the numbers held here, so the braces pick the vector's range
  // constructor and not a list of two elements.
  return {values.begin(), values.end()};
}

// Base of the suites whose parameter is the encoding alone. A derived suite adds no state of its
// own; it exists so that it can be instantiated with its own choice of encodings, such as the
// binary ones only for SpelledEndLines.
class EveryEncoding : public ::testing::TestWithParam<Encoding> {
 protected:
  // Returns a new writer by value, with the header already written in the test's encoding. A test
  // that builds several files, such as EveryElementType, must call this once per file, or the
  // sections would pile up in one.
  MshWriter writer() const {
    MshWriter w(GetParam().format);
    w.header();
    return w;
  }
};

// Names a case where the parameter is an Encoding itself. Suites whose parameter is a tuple of a
// case and an encoding use CaseAndEncodingName instead, as `info.param.name` would not compile for
// a tuple.
const auto kEncodingName = [](const auto& info) { return std::string(info.param.name); };

// ---- a whole small file ----------------------------------------------------------------------

class SmallFile : public EveryEncoding {};

TEST_P(SmallFile, ReadsEveryField) {
  MshWriter w = writer();
  // Counts by dimension: two points, one curve, no surface, one volume. The missing surfaces check
  // that an empty dimension between two filled ones does not shift what follows.
  w.line("$Entities").size(2).size(1).size(0).size(1).newline();
  // A point has one position where the higher dimensions have two corners of a box. The reader
  // gives it a box all the same, with the position as both corners: point 2 at (1, 2, 3) is
  // expected as 1, 2, 3, 1, 2, 3.
  w.int32(1).real(0).real(0).real(0).size(0).newline();
  w.int32(2).real(1).real(2).real(3).size(2).int32(7).int32(8).newline();
  w.int32(1).real(0).real(0).real(0).real(1).real(2).real(3).size(1).int32(9).size(2);
  w.int32(1).int32(-2).newline();
  w.int32(5).real(-1).real(-1).real(-1).real(1).real(1).real(1).size(0).size(0).newline();
  w.line("$EndEntities");
  // Two blocks, five nodes, tags from 1 to 20. The block with tag 20 comes first and the one with
  // tags 1 to 4 second, so each block is a run of its own while the section as a whole is not.
  w.line("$Nodes").size(2).size(5).size(1).size(20).newline();
  w.int32(0).int32(2).int32(0).size(1).newline().size(20).newline();
  w.real(1).real(2).real(3).newline();
  w.int32(3).int32(5).int32(0).size(4).newline();
  // A block lists its tags first and its coordinates after them, so the two loops cannot be merged
  // into one.
  for (std::uint64_t tag : {1, 2, 3, 4}) {
    w.size(tag).newline();
  }
  for (int i = 0; i < 4; ++i) {
    // The comparisons below are exact, so the values must survive the way through text unchanged.
    // The last node, i = 3, has x = 0.125 * 3 = 0.375 and is found at indices 9 to 11 of the
    // block's coordinates.
    w.real(0.125 * i).real(-2.5e-300).real(1e300).newline();
  }
  w.line("$EndNodes");
  w.line("$Elements").size(3).size(4).size(10).size(13).newline();
  w.int32(0).int32(2).int32(15).size(1).newline().size(10).size(20).newline();
  w.int32(3).int32(5).int32(4).size(2).newline();
  // An element is its own tag and then its node tags. Tags 11 and 12 are read but do not appear in
  // the expected node_tags, which hold the nodes of both tetrahedra one after the other.
  w.size(11).size(1).size(2).size(3).size(4).newline();
  w.size(12).size(4).size(3).size(2).size(20).newline();
  w.int32(1).int32(1).int32(1).size(1).newline().size(13).size(1).size(2).newline();
  w.line("$EndElements");

  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  EXPECT_EQ(msh.header.binary, GetParam().format.binary);
  EXPECT_EQ(msh.header.data_size, GetParam().format.data_size);
  EXPECT_EQ(msh.header.byte_swapped, GetParam().format.swap);

  ASSERT_TRUE(msh.entities.has_value());
  const MshEntityList& points = msh.entities->by_dimension[0];
  EXPECT_EQ(all(points.tags), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(all(points.bounding_boxes), (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 2, 3}));
  // Offsets have one entry more than there are entities: the tags of entity i lie from offsets[i]
  // up to offsets[i + 1]. Here point 1 has the empty range 0 to 0, and point 2 the range 0 to 2,
  // which holds 7 and 8.
  EXPECT_EQ(all(points.physical_offsets), (Tags{0, 0, 2}));
  EXPECT_EQ(all(points.physical_tags), (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(all(points.bounding_offsets), (Tags{0, 0, 0}));
  const MshEntityList& curves = msh.entities->by_dimension[1];
  EXPECT_EQ(all(curves.tags), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(all(curves.bounding_boxes), (std::vector<double>{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(all(curves.physical_tags), (std::vector<std::int32_t>{9}));
  EXPECT_EQ(all(curves.bounding_offsets), (Tags{0, 2}));
  EXPECT_EQ(all(curves.bounding_tags), (std::vector<std::int32_t>{1, -2}));
  EXPECT_TRUE(msh.entities->by_dimension[2].tags.empty());
  // With no surfaces the one extra offset remains, so the array is {0} and not empty.
  EXPECT_EQ(all(msh.entities->by_dimension[2].physical_offsets), (Tags{0}));
  EXPECT_EQ(all(msh.entities->by_dimension[3].tags), (std::vector<std::int32_t>{5}));

  ASSERT_TRUE(msh.nodes.has_value());
  const MshNodeSection& nodes = *msh.nodes;
  EXPECT_EQ(nodes.num_nodes, 5u);
  EXPECT_EQ(nodes.min_node_tag, 1u);
  EXPECT_EQ(nodes.max_node_tag, 20u);
  EXPECT_FALSE(nodes.sequential_tags);
  ASSERT_EQ(nodes.blocks().size(), 2u);
  EXPECT_EQ(nodes.blocks()[0].entity_dim, 0);
  EXPECT_EQ(nodes.blocks()[0].entity_tag, 2);
  EXPECT_EQ(nodes.blocks()[0].node_count, 1u);
  // A single tag counts as a run of length one, so even this block takes the compact form: a first
  // tag and a count, with no tag array.
  EXPECT_TRUE(nodes.blocks()[0].sequential_tags);
  EXPECT_EQ(nodes.blocks()[0].first_tag, 20u);
  EXPECT_EQ(all(nodes.blocks()[0].coordinates), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(nodes.blocks()[1].entity_dim, 3);
  EXPECT_EQ(nodes.blocks()[1].entity_tag, 5);
  EXPECT_TRUE(nodes.blocks()[1].sequential_tags);
  EXPECT_EQ(nodes.blocks()[1].first_tag, 1u);
  EXPECT_TRUE(nodes.blocks()[1].tags.empty());
  ASSERT_EQ(nodes.blocks()[1].coordinates.size(), 12u);
  EXPECT_EQ(nodes.blocks()[1].coordinates[9], 0.375);
  EXPECT_EQ(nodes.blocks()[1].coordinates[10], -2.5e-300);
  EXPECT_EQ(nodes.blocks()[1].coordinates[11], 1e300);

  ASSERT_TRUE(msh.elements.has_value());
  const MshElementSection& elements = *msh.elements;
  EXPECT_EQ(elements.num_elements, 4u);
  EXPECT_EQ(elements.min_element_tag, 10u);
  EXPECT_EQ(elements.max_element_tag, 13u);
  ASSERT_EQ(elements.blocks().size(), 3u);
  const MshElementBlock& point = elements.blocks()[0];
  EXPECT_EQ(point.element_type, 15);
  EXPECT_EQ(point.nodes_per_element, 1u);
  EXPECT_EQ(all(point.node_tags), (Tags{20}));
  const MshElementBlock& tets = elements.blocks()[1];
  EXPECT_EQ(tets.entity_dim, 3);
  EXPECT_EQ(tets.entity_tag, 5);
  EXPECT_EQ(tets.element_type, 4);
  EXPECT_EQ(tets.nodes_per_element, 4u);
  EXPECT_EQ(tets.element_count, 2u);
  EXPECT_EQ(all(tets.node_tags), (Tags{1, 2, 3, 4, 4, 3, 2, 20}));
  EXPECT_EQ(elements.blocks()[2].element_type, 1);
  EXPECT_EQ(all(elements.blocks()[2].node_tags), (Tags{1, 2}));
}

// A section that the file does not have is absent from the result, which a caller can tell from
// one that is there but empty (see SectionsWithoutBlocks).
TEST_P(SmallFile, HeaderAlone) {
  const MshParseResult result = parse_exact(writer().bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  EXPECT_FALSE(result.parsed()->entities.has_value());
  EXPECT_FALSE(result.parsed()->nodes.has_value());
  EXPECT_FALSE(result.parsed()->elements.has_value());
}

TEST_P(SmallFile, SectionsWithoutBlocks) {
  MshWriter w = writer();
  // The sections come in an unusual order, elements before entities before nodes: the reader must
  // not depend on nodes having been read before the elements that name them.
  w.line("$Elements").size(0).size(0).size(1).size(1).line("$EndElements");
  w.line("$Entities").size(0).size(0).size(0).size(0).line("$EndEntities");
  w.line("$Nodes").size(0).size(0).size(1).size(1).line("$EndNodes");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  ASSERT_TRUE(msh.nodes.has_value());
  EXPECT_TRUE(msh.nodes->blocks().empty());
  // With no tag to break the run, an empty section counts as sequential.
  EXPECT_TRUE(msh.nodes->sequential_tags);
  ASSERT_TRUE(msh.elements.has_value());
  EXPECT_TRUE(msh.elements->blocks().empty());
  ASSERT_TRUE(msh.entities.has_value());
}

// An empty mesh is written with zero tag bounds; with nothing declared there is nothing to bound.
TEST_P(SmallFile, EmptySectionsWithZeroTagBounds) {
  MshWriter w = writer();
  w.line("$Nodes").size(0).size(0).size(0).size(0).line("$EndNodes");
  w.line("$Elements").size(0).size(0).size(0).size(0).line("$EndElements");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  ASSERT_TRUE(result.parsed()->nodes.has_value());
  EXPECT_TRUE(result.parsed()->nodes->blocks().empty());
  ASSERT_TRUE(result.parsed()->elements.has_value());
  EXPECT_TRUE(result.parsed()->elements->blocks().empty());
}

TEST_P(SmallFile, EmptyBlocks) {
  MshWriter w = writer();
  // The bounds 1 to 1 are valid here although no tag is listed: the two blocks that follow declare
  // no nodes.
  w.line("$Nodes").size(2).size(0).size(1).size(1).newline();
  w.int32(3).int32(1).int32(0).size(0).newline();
  w.int32(3).int32(2).int32(0).size(0).newline();
  w.line("$EndNodes");
  w.line("$Elements").size(2).size(0).size(1).size(1).newline();
  w.int32(3).int32(1).int32(4).size(0).newline();
  w.int32(2).int32(1).int32(2).size(0).newline();
  w.line("$EndElements");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  ASSERT_EQ(msh.nodes->blocks().size(), 2u);
  for (const MshNodeBlock& block : msh.nodes->blocks()) {
    EXPECT_EQ(block.node_count, 0u);
    EXPECT_TRUE(block.sequential_tags);
    EXPECT_TRUE(block.coordinates.empty());
  }
  EXPECT_EQ(msh.nodes->blocks()[1].entity_tag, 2);
  ASSERT_EQ(msh.elements->blocks().size(), 2u);
  EXPECT_EQ(msh.elements->blocks()[0].element_type, 4);
  EXPECT_EQ(msh.elements->blocks()[0].element_count, 0u);
  EXPECT_TRUE(msh.elements->blocks()[0].node_tags.empty());
  // The number of nodes per element comes from the element type and not from the data, so it is
  // known for a block without elements too: type 2 gives 3.
  EXPECT_EQ(msh.elements->blocks()[1].nodes_per_element, 3u);
}

// A section that declares no entries has no tags to bound, whatever its bounds and however many
// empty blocks follow (one empty element block is written "1 0 1 0").
struct EmptySection {
  const char* name;
  // How many empty blocks are written, in the node section and again in the element section.
  std::uint64_t blocks;
  // The bounds as written. They are also what the reader must give back, unchanged, even where the
  // minimum is above the maximum.
  std::uint64_t min_tag;
  std::uint64_t max_tag;
};

// The numbers stay at 255 or below, so that a size value of a single byte can hold them and each
// row can be combined with each encoding.
const EmptySection kEmptySections[] = {
    {"OneBlockMaxBelowMin", 1, 1, 0},
    {"TwoBlocksZeroBounds", 2, 0, 0},
    {"NoBlockMaxBelowMin", 0, 7, 3},
    {"OneBlockMinAtTheLargestByte", 1, 255, 1},
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name;
// without it a failure would show the struct as raw bytes. It serves the tuples too, whose members
// are printed one by one.
void PrintTo(const EmptySection& c, std::ostream* out) {
  *out << c.name;
}

class EmptySections : public ::testing::TestWithParam<std::tuple<EmptySection, Encoding>> {};

TEST_P(EmptySections, AreReadWhateverTheirBounds) {
  const auto& [section, encoding] = GetParam();
  MshWriter w(encoding.format);
  w.header();
  w.line("$Nodes").size(section.blocks).size(0).size(section.min_tag).size(section.max_tag);
  w.newline();
  for (std::uint64_t b = 0; b < section.blocks; ++b) {
    // The blocks differ in nothing, not even their entity, so the row with two blocks also shows
    // that one entity may own several blocks.
    w.int32(3).int32(1).int32(0).size(0).newline();
  }
  w.line("$EndNodes");
  w.line("$Elements").size(section.blocks).size(0).size(section.min_tag).size(section.max_tag);
  w.newline();
  for (std::uint64_t b = 0; b < section.blocks; ++b) {
    w.int32(3).int32(1).int32(4).size(0).newline();
  }
  w.line("$EndElements");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  EXPECT_EQ(msh.nodes->blocks().size(), section.blocks);
  // Bounds that do not matter are still reported as the file has them: for NoBlockMaxBelowMin this
  // is 7 and 3, neither swapped nor set to zero.
  EXPECT_EQ(msh.nodes->min_node_tag, section.min_tag);
  EXPECT_EQ(msh.nodes->max_node_tag, section.max_tag);
  ASSERT_EQ(msh.elements->blocks().size(), section.blocks);
  for (const MshElementBlock& block : msh.elements->blocks()) {
    EXPECT_EQ(block.element_count, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, EmptySections,
                         ::testing::Combine(::testing::ValuesIn(kEmptySections),
                                            ::testing::ValuesIn(all_encodings())),
                         CaseAndEncodingName());

INSTANTIATE_TEST_SUITE_P(AllEncodings, SmallFile, ::testing::ValuesIn(all_encodings()),
                         kEncodingName);

// Text numbers as strtod reads them: a leading '+' on any number, and reals beyond the double
// range as infinity, below it as zero, each with its sign. Subnormals keep their value.
struct TextReal {
  const char* name;
  const char* text;
  // The double expected, sign included: -0.0 and 0.0 are different expectations here.
  double value;
};

// Rows that go past the range do so by different ways. LongOverflow has 30 digits before e300, so
// about 1.2e329; FractionUnderflow is 1e-326, less than half the smallest subnormal, and so rounds
// to zero. The two huge exponents do not fit a 64-bit integer, so a reader that let the exponent
// wrap around would give some other number.
const TextReal kTextReals[] = {
    {"Plus", "+1.5", 1.5},
    {"PlusPoint", "+.25", 0.25},
    {"PlusExponent", "+2e+3", 2000},
    {"Overflow", "1e309", std::numeric_limits<double>::infinity()},
    {"NegativeOverflow", "-1e309", -std::numeric_limits<double>::infinity()},
    {"PlusOverflow", "+1.8e308", std::numeric_limits<double>::infinity()},
    {"LongOverflow", "123456789012345678901234567890e300", std::numeric_limits<double>::infinity()},
    {"Underflow", "1e-400", 0.0},
    {"NegativeUnderflow", "-1e-400", -0.0},
    {"FractionUnderflow", "0.000001e-320", 0.0},
    {"HugeNegativeExponent", "5e-99999999999999999999999", 0.0},
    {"HugeExponent", "5e99999999999999999999999", std::numeric_limits<double>::infinity()},
    {"Subnormal", "4.9e-324", 4.9e-324},
    {"Largest", "1.7976931348623157e308", 1.7976931348623157e308},
};

void PrintTo(const TextReal& c, std::ostream* out) {
  *out << c.name;
}

class TextReals : public ::testing::TestWithParam<TextReal> {};

TEST_P(TextReals, ReadAsStrtodReadsThem) {
  const TextReal& c = GetParam();
  // One node of one block, with the number as its x and its z. It is so read once with a space
  // after it and once with a line feed, and the 0 between them shows that the read stopped at the
  // right byte.
  const std::string file = std::string("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Nodes\n") +
                           "1 1 1 1\n3 1 0 1\n1\n" + c.text + " 0 " + c.text + "\n$EndNodes\n";
  const MshParseResult result = parse_exact(file);
  ASSERT_TRUE(result.ok()) << error_of(result);
  const MshSpan<double> xyz = result.parsed()->nodes->blocks()[0].coordinates;
  ASSERT_EQ(xyz.size(), 3u);
  for (const double v : {xyz[0], xyz[2]}) {
    EXPECT_EQ(v, c.value);
    // -0.0 == 0.0 holds, so the comparison above cannot tell the two underflow signs apart;
    // signbit can.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextReals, ::testing::ValuesIn(kTextReals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextNumbers, DigitsBeyondTheRangeOverflowToInfinity) {
  // These reach past the range by their digits alone, with no exponent to tell it: about 1e400 for
  // the 400 nines, and 1e-401 for a 1 after 400 zeros. The magnitude has to come from counting
  // digits, also those that no longer change the significand.
  const std::string big(400, '9');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string file = "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Nodes\n1 1 1 1\n3 1 0 1\n1\n" +
                           big + " -" + tiny + " -" + big + "\n$EndNodes\n";
  const MshParseResult result = parse_exact(file);
  ASSERT_TRUE(result.ok()) << error_of(result);
  const MshSpan<double> xyz = result.parsed()->nodes->blocks()[0].coordinates;
  EXPECT_EQ(xyz[0], std::numeric_limits<double>::infinity());
  EXPECT_EQ(xyz[1], 0.0);
  EXPECT_TRUE(std::signbit(xyz[1]));
  EXPECT_EQ(xyz[2], -std::numeric_limits<double>::infinity());
}

// A leading '+' on integers of every field: header, section header, block header, tags.
TEST(TextNumbers, PlusOnIntegers) {
  // A '+' is neither whitespace nor a digit, so the windows of text_sizes.h never take such a
  // number as one of the common form; it is for the general reader to accept. The element names
  // nodes 1 and 2 twice, which is no ground for refusal.
  const std::string file =
      "$MeshFormat\n+4.1 +0 +8\n$EndMeshFormat\n$Nodes\n+1 +2 +1 +2\n+3 +1 +0 +2\n+1\n+2\n"
      "0 0 0 1 1 1\n$EndNodes\n$Elements\n1 1 1 1\n3 1 4 1\n+1 +1 +2 +1 +2\n$EndElements\n";
  const MshParseResult result = parse_exact(file);
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  EXPECT_EQ(msh.nodes->num_nodes, 2u);
  EXPECT_EQ(msh.nodes->blocks()[0].entity_dim, 3);
  EXPECT_TRUE(msh.nodes->blocks()[0].sequential_tags);
  EXPECT_EQ(msh.nodes->blocks()[0].first_tag, 1u);
  EXPECT_EQ(all(msh.elements->blocks()[0].node_tags), (std::vector<std::uint64_t>{1, 2, 1, 2}));
}

// The word-at-a-time read of element lines agrees with the number-by-number one on every layout:
// numbers of 1 to 20 digits, leading zeros, any whitespace between them, lines longer than the
// window, and the last lines of the file, where fewer bytes are left than the window needs.
TEST(TextNumbers, ElementLinesOfEveryLayout) {
  // The lengths lie around the limits of the fast paths. An element line is read as one only with
  // values of up to 8 bytes, so nine digits already send it to the general reader; 16 digits are
  // the longest common form of read_text_sizes and 17 the first beyond it. The 20-digit rows are a
  // plain 1 behind zeros and the largest 64-bit value, 2^64 - 1.
  const std::vector<std::string> tags = {"1",
                                         "07",
                                         "123456789",
                                         "1234567890123456",
                                         "12345678901234567",
                                         "00000000000000000001",
                                         "18446744073709551615",
                                         "+42",
                                         "8"};
  // Whitespace past the byte that ends a value counts toward the next value's 8 bytes: with the
  // five-byte gap, "1" takes 4 + 1 = 5 of them and still fits. Seventy spaces are more than either
  // window, 48 or 64 bytes, can hold.
  const std::vector<std::string> gaps = {" ", "\t", "  \r\n ", "\v\f", std::string(70, ' ')};
  std::string body;
  std::vector<std::uint64_t> expected;
  std::uint64_t count = 0;
  // There are 9 tags and 5 gaps, with no common factor, so over these 45 lines each of the four
  // node columns meets each pair of a gap and a tag exactly once. Keep the two list lengths
  // without a common factor when adding to them.
  for (std::size_t i = 0; i < tags.size() * gaps.size(); ++i) {
    body += std::to_string(i + 1);
    for (int k = 0; k < 4; ++k) {
      const std::string& tag = tags[(i + k) % tags.size()];
      body += gaps[(i + k) % gaps.size()] + tag;
      // stoull reads in base ten by default, so leading zeros do not make a number octal: "07" is
      // 7.
      expected.push_back(std::stoull(tag[0] == '+' ? tag.substr(1) : tag));
    }
    body += "\n";
    ++count;
  }
  const std::string file = "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Elements\n1 " +
                           std::to_string(count) + " 1 " + std::to_string(count) + "\n3 1 4 " +
                           std::to_string(count) + "\n" + body + "$EndElements";
  const MshParseResult result = parse_exact(file);
  ASSERT_TRUE(result.ok()) << error_of(result);
  // The tags are compared in file order, so one number split or skipped would shift those after it
  // and show here.
  EXPECT_EQ(all(result.parsed()->elements->blocks()[0].node_tags), expected);
}

TEST(TextLayout, LinesAndBlanksDoNotMatter) {
  // The line breaks fall in the middle of headers. "1 2\n1 2" is the section header (one block,
  // two nodes, tags 1 to 2), and the same line goes on with the block header "3 1 0 2" and the
  // tags 1 and 2. The end line carries blanks and a carriage return.
  const std::string file =
      "$MeshFormat\r\n4.1   0\t8\r\n$EndMeshFormat\r\n$Nodes\r\n1 2\n1 2 3 1 0 2 1 2\n"
      "0 0 0 1 1 1\r\n$EndNodes  \r\n";
  const MshParseResult result = parse_exact(file);
  ASSERT_TRUE(result.ok()) << error_of(result);
  EXPECT_EQ(result.parsed()->nodes->blocks()[0].first_tag, 1u);
  EXPECT_EQ(all(result.parsed()->nodes->blocks()[0].coordinates),
            (std::vector<double>{0, 0, 0, 1, 1, 1}));
}

TEST(TextLayout, EndsWithoutLineFeed) {
  const MshParseResult result =
      parse_exact("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Comments\nhi\n$EndComments");
  ASSERT_TRUE(result.ok()) << error_of(result);
}

// ---- node tags -------------------------------------------------------------------------------

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// One arrangement of node tags, with the form expected for each block and for the section. A
// section is sequential only where its blocks, joined in file order, make a single run.
struct TagCase {
  const char* name;
  std::vector<Tags> blocks;      // the listed tags of each block
  std::vector<bool> sequential;  // the compact form expected per block
  bool section_sequential;
  // The expected first tag of the section. It is compared for each case, so it must be 0 where the
  // section is not sequential, and also where it lists no tags.
  std::uint64_t section_first;     // when section_sequential
  bool needs_eight_bytes = false;  // tags that smaller size values cannot hold
};

// Empty blocks do not interrupt a run: {}, {1, 2}, {}, {3} is one run from 1. Two runs may still
// fail to make one: {4, 5, 6} and {1, 2, 3} are compact each, but 6 is not followed by 7. The two
// NoWrap rows put 0 after 2^64 - 1, which is what adding 1 gives in 64 bits; a check by plain
// addition would take that for a run.
const TagCase kTagCases[] = {
    {"OneRun", {{1, 2, 3}}, {true}, true, 1},
    {"RunOverBlocks", {{1, 2}, {3, 4, 5}}, {true, true}, true, 1},
    {"RunFromLaterTag", {{101, 102}, {103}}, {true, true}, true, 101},
    {"BlocksOutOfOrder", {{4, 5, 6}, {1, 2, 3}}, {true, true}, false, 0},
    {"DenseOutOfOrder", {{2, 1, 3}}, {false}, false, 0},
    {"Sparse", {{10, 20, 30}}, {false}, false, 0},
    {"BreakAtLast", {{5, 6, 8}}, {false}, false, 0},
    {"BreakAtSecond", {{6, 5, 7}}, {false}, false, 0},
    {"GapBetweenBlocks", {{1, 2}, {4, 5}}, {true, true}, false, 0},
    {"OverlapBetweenBlocks", {{1, 2}, {2, 3}}, {true, true}, false, 0},
    {"ListedTwice", {{7, 3, 7}}, {false}, false, 0},
    {"SameTagTwice", {{5, 5}}, {false}, false, 0},
    {"OneNode", {{9}}, {true}, true, 9},
    {"EmptyBlocksBetween", {{}, {1, 2}, {}, {3}}, {true, true, true, true}, true, 1},
    {"OnlyEmptyBlock", {{}}, {true}, true, 0},
    {"NoBlocks", {}, {}, true, 0},
    {"UpToLargestTag", {{kMax - 1, kMax}}, {true}, true, kMax - 1, true},
    {"NoWrapInBlock", {{kMax, 0}}, {false}, false, 0, true},
    {"NoWrapAcrossBlocks", {{kMax - 1, kMax}, {0}}, {true, true}, false, 0, true},
};

void PrintTo(const TagCase& c, std::ostream* out) {
  *out << c.name;
}

// Tags beyond 32 bits are written only where the file's size values can hold them.
bool applies(const TagCase& c, const MshFormat& format) {
  // Text has no width, so it can hold a tag of any size; of the binary formats, only those with
  // 8-byte size values can.
  return !(c.needs_eight_bytes && format.binary && format.data_size < 8);
}

class NodeTags : public ::testing::TestWithParam<std::tuple<TagCase, Encoding>> {};

TEST_P(NodeTags, KeepsListedTagsOrTheCompactForm) {
  const auto& [c, encoding] = GetParam();
  MshWriter w(encoding.format);
  w.header();
  std::uint64_t total = 0;
  for (const Tags& tags : c.blocks) {
    total += tags.size();
  }
  // The bounds are the same for each case, as wide as they go. The NoWrap rows list tag 0, below
  // the declared minimum of 1, and are expected to be read all the same.
  w.line("$Nodes").size(c.blocks.size()).size(total).size(1).size(kMax).newline();
  // Counts nodes across the blocks, so that no two nodes share coordinates and a block that took
  // its neighbour's would be noticed. The steps of 0.25 and 0.5 are exact in binary, which allows
  // exact comparison.
  double x = 0;
  for (std::size_t b = 0; b < c.blocks.size(); ++b) {
    w.int32(3).int32(static_cast<std::int32_t>(b + 1)).int32(0).size(c.blocks[b].size());
    w.newline();
    for (std::uint64_t tag : c.blocks[b]) {
      w.size(tag).newline();
    }
    for (std::size_t i = 0; i < c.blocks[b].size(); ++i) {
      w.real(x).real(x + 0.25).real(x + 0.5).newline();
      x += 1;
    }
  }
  w.line("$EndNodes");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const MshNodeSection& nodes = *result.parsed()->nodes;
  ASSERT_EQ(nodes.blocks().size(), c.blocks.size());
  // Starts over and follows the same order as the writing loop: in RunOverBlocks the second
  // block's first node must have x = 2, as the first block held two nodes.
  x = 0;
  for (std::size_t b = 0; b < c.blocks.size(); ++b) {
    const MshNodeBlock& block = nodes.blocks()[b];
    const Tags& listed = c.blocks[b];
    EXPECT_EQ(block.node_count, listed.size());
    EXPECT_EQ(block.sequential_tags, c.sequential[b]) << "block " << b;
    if (block.sequential_tags) {
      EXPECT_TRUE(block.tags.empty());
      // An empty block is compact with nothing to start from; its first tag is 0.
      EXPECT_EQ(block.first_tag, listed.empty() ? 0 : listed[0]);
    } else {
      EXPECT_EQ(all(block.tags), listed);
    }
    ASSERT_EQ(block.coordinates.size(), 3 * listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      EXPECT_EQ(block.coordinates[3 * i], x);
      EXPECT_EQ(block.coordinates[3 * i + 2], x + 0.5);
      x += 1;
    }
  }
  EXPECT_EQ(nodes.sequential_tags, c.section_sequential);
  EXPECT_EQ(nodes.first_tag, c.section_first);
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, NodeTags,
                         ::testing::ValuesIn(applicable_pairs(kTagCases, applies)),
                         CaseAndEncodingName());

// ---- sections that are skipped or walked -----------------------------------------------------

// Content of a section the reader does not keep, written in the given encoding.
struct Skipped {
  const char* name;
  // Called several times on the same writer, so it must write a complete section each time and
  // keep no state between calls.
  std::function<void(MshWriter&)> write;  // the whole section
};

// Bytes that spell a line ending a section, placed inside binary numbers.
std::string spelled(const std::string& end, std::size_t length) {
  // The text stands on a line of its own, which is what a search for the end line would stop at,
  // and zero bytes fill the rest of the numbers it replaces. `length` must be at least the text's
  // length plus 2, or resize would cut off its end: "$EndPeriodic" needs 14 bytes, and gets the 16
  // of two reals.
  std::string bytes = "\n" + end + "\n";
  bytes.resize(length, '\0');
  return bytes;
}

const Skipped kSkipped[] = {
    {"Comments",
     [](MshWriter& w) {
       // Lines that look like section marks but must not count: another section's start and end,
       // an end name one letter short, and one with a letter too many. What ends the section is
       // the last line, although blanks stand before its '$'.
       w.line("$Comments").line("$Nodes").line("1 2 3").line(" $EndNodes").line("$EndComment");
       w.line("$EndCommentsX").line("  $EndComments");
     }},
    {"PhysicalNames",
     [](MshWriter& w) {
       // The end name inside the quoted string is not at the start of its line, so the section
       // goes on until the line that holds nothing else.
       w.line("$PhysicalNames").line("2").line("3 1 \"solid $EndPhysicalNames\"");
       w.line("2 2 \"skin\"").line("$EndPhysicalNames");
     }},
    {"NodeData",
     [](MshWriter& w) {
       // The tags come first, each group after its count: one string, one real, then three
       // integers 0, 1 and 2. The last two announce one value per node and two nodes, which
       // matches the two pairs of a tag and a real that follow.
       w.line("$NodeData").line("1").line("\"t\"").line("1").line("0.0").line("3").line("0");
       w.line("1").line("2").int32(1).real(20).newline().int32(2).real(21).newline();
       w.line("$EndNodeData");
     }},
    {"ElementData",
     [](MshWriter& w) {
       w.line("$ElementData").line("1").line("\"p\"").line("0").line("3").line("0").line("1");
       w.line("1").int32(1).real(3).newline().line("$EndElementData");
     }},
    {"ElementNodeData",
     [](MshWriter& w) {
       w.line("$ElementNodeData").line("0").line("0").line("3").line("0").line("1").line("1");
       w.int32(1).int32(2).real(1).real(2).newline().line("$EndElementNodeData");
     }},
    {"Unknown", [](MshWriter& w) { w.line("$Whatever").size(3).real(1).line("$EndWhatever"); }},
    {"Periodic",
     [](MshWriter& w) {
       // Two links. The first has no affine values and one pair of nodes, 1 and 3; the second has
       // two affine values and no pairs. Each count decides where the next field starts.
       w.line("$Periodic").size(2).newline();
       w.int32(1).int32(2).int32(1).newline().size(0).newline().size(1).size(1).size(3);
       w.newline().int32(2).int32(3).int32(1).newline().size(2);
       if (w.format().binary) {
         // In binary, the two affine values hold the bytes of an end line. The section is passed
         // correctly only by walking it by its counts; a search for the end line would stop here,
         // inside the numbers.
         w.raw(spelled("$EndPeriodic", 16));
       } else {
         w.real(1).real(0);
       }
       w.newline().size(0).line("$EndPeriodic");
     }},
    // The longest name read: 255 bytes, its '$' included.
    {"NameOf255Bytes",
     [](MshWriter& w) {
       w.line("$" + std::string(254, 'N')).line("x").line("$End" + std::string(254, 'N'));
     }},
    {"GhostElements",
     [](MshWriter& w) {
       w.line("$GhostElements").size(2).newline().size(1).int32(1).size(1).int32(2).newline();
       // The second element lists five partitions, 20 bytes as 32-bit values, to make room for the
       // end line's 17 characters and its two line feeds.
       w.size(2).int32(1).size(5);
       if (w.format().binary) {
         w.raw(spelled("$EndGhostElements", 20));
       } else {
         w.int32(2).int32(3).int32(4).int32(5).int32(6);
       }
       w.line("$EndGhostElements");
     }},
    {"PartitionedEntities",
     [](MshWriter& w) {
       // Two partitions and one ghost entity (3, 2), then the counts by dimension: one point, one
       // curve, no surface, one volume. Each entity carries its parent's dimension and tag and a
       // counted list of partitions before its position or box, so it is longer than one in
       // $Entities.
       w.line("$PartitionedEntities").size(2).newline().size(1).int32(3).int32(2).newline();
       w.size(1).size(1).size(0).size(1).newline();
       w.int32(1).int32(0).int32(1).size(1).int32(1).real(0).real(0).real(0).size(0).newline();
       w.int32(1).int32(1).int32(1).size(2).int32(1).int32(2);
       w.real(0).real(0).real(0).real(1).real(0).real(0).size(0).size(2).int32(1).int32(-1);
       w.newline().int32(2).int32(3).int32(1).size(1).int32(2);
       if (w.format().binary) {
         // The volume's box: six reals, 48 bytes. Its physical tag 4 and its zero bounding tags
         // come after, so the walk must come out of the box at the right byte to read them.
         w.raw(spelled("$EndPartitionedEntities", 48));
       } else {
         w.real(0).real(0).real(0).real(1).real(1).real(1);
       }
       w.size(1).int32(4).size(0).line("$EndPartitionedEntities");
     }},
};

void PrintTo(const Skipped& s, std::ostream* out) {
  *out << s.name;
}

class SkippedSection : public ::testing::TestWithParam<std::tuple<Skipped, Encoding>> {};

// The same section is written three times. The first two are followed by a kept section, which is
// read correctly only if the skip ended exactly at its start; the last one shows that a skip may
// also end at the end of the file.
TEST_P(SkippedSection, BeforeBetweenAndAfterTheKeptOnes) {
  const auto& [skipped, encoding] = GetParam();
  MshWriter w(encoding.format);
  w.header();
  skipped.write(w);
  w.line("$Nodes").size(1).size(1).size(7).size(7).newline();
  w.int32(3).int32(1).int32(0).size(1).newline().size(7).newline().real(1).real(2).real(3);
  w.line("$EndNodes");
  skipped.write(w);
  w.line("$Elements").size(1).size(1).size(1).size(1).newline();
  w.int32(0).int32(1).int32(15).size(1).newline().size(1).size(7);
  w.line("$EndElements");
  skipped.write(w);
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  const ParsedMsh& msh = *result.parsed();
  ASSERT_EQ(msh.nodes->blocks().size(), 1u);
  EXPECT_EQ(msh.nodes->blocks()[0].first_tag, 7u);
  EXPECT_EQ(all(msh.nodes->blocks()[0].coordinates), (std::vector<double>{1, 2, 3}));
  ASSERT_EQ(msh.elements->blocks().size(), 1u);
  EXPECT_EQ(all(msh.elements->blocks()[0].node_tags), (Tags{7}));
  // Holds for the PartitionedEntities case too: that section is walked over and does not fill the
  // entities.
  EXPECT_FALSE(msh.entities.has_value());
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, SkippedSection,
                         ::testing::Combine(::testing::ValuesIn(kSkipped),
                                            ::testing::ValuesIn(all_encodings())),
                         CaseAndEncodingName());

// Binary numbers of the kept sections that spell their end lines are read as numbers.
class SpelledEndLines : public EveryEncoding {};

TEST_P(SpelledEndLines, InsideKeptSections) {
  MshWriter w = writer();
  w.line("$Entities").size(1).size(0).size(0).size(0).newline();
  // The 24 bytes stand for the point's three coordinates; the count of physical tags after them is
  // 0. Only sizes are checked at the end, as the numbers these bytes spell have no meaning.
  w.int32(1).raw(spelled("$EndEntities", 24)).size(0).line("$EndEntities");
  w.line("$Nodes").size(1).size(1).size(1).size(1).newline();
  w.int32(3).int32(1).int32(0).size(1).newline().size(1).raw(spelled("$EndNodes", 24));
  w.line("$EndNodes");
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_TRUE(result.ok()) << error_of(result);
  EXPECT_EQ(result.parsed()->nodes->blocks()[0].coordinates.size(), 3u);
  EXPECT_EQ(result.parsed()->entities->by_dimension[0].tags.size(), 1u);
}

// In text the spelled line would be a real end line, so only binary encodings make sense here.
INSTANTIATE_TEST_SUITE_P(AllEncodings, SpelledEndLines,
                         ::testing::ValuesIn(encodings_where([](const MshFormat& format) {
                           return format.binary;
                         })),
                         kEncodingName);

// ---- element types ---------------------------------------------------------------------------

TEST(ElementTypes, NodeCountsOfTheDocumentedTypes) {
  const std::pair<int, int> known[] = {
      {1, 2},    {2, 3},   {3, 4},   {4, 4},    {5, 8},   {6, 6},     {7, 5},   {8, 3},
      {9, 6},    {10, 9},  {11, 10}, {12, 27},  {13, 18}, {14, 14},   {15, 1},  {16, 8},
      {17, 20},  {18, 15}, {19, 13}, {20, 9},   {21, 10}, {22, 12},   {23, 15}, {24, 15},
      {25, 21},  {26, 4},  {27, 5},  {28, 6},   {29, 20}, {30, 35},   {31, 56}, {92, 64},
      {93, 125}, {34, 0},  {35, 0},  {75, 286}, {79, 34}, {98, 1000}, {140, 4},
  };
  for (const auto& [type, nodes] : known) {
    EXPECT_EQ(msh_element_node_count(type), nodes) << "type " << type;
  }
  // Types the table does not know give -1 and not 0, since 0 is the count of known types (34 and
  // 35). The values cover both sides of the known range and the gap from 76 to 78 inside it.
  for (int type : {-1, 0, 76, 77, 78, 141, 255, 1 << 20}) {
    EXPECT_EQ(msh_element_node_count(type), -1) << "type " << type;
  }
}

// The complete and incomplete families follow their closed forms.
TEST(ElementTypes, FamiliesOfHigherOrder) {
  for (int p = 6; p <= 10; ++p) {
    // For example p = 10 is type 75 with 11 * 12 * 13 / 6 = 286 nodes, as in the table above. The
    // incomplete family next to it keeps only the 4 corners and p - 1 nodes on each of the 6
    // edges: p = 6 is type 79 with 4 + 6 * 5 = 34.
    EXPECT_EQ(msh_element_node_count(65 + p), (p + 1) * (p + 2) * (p + 3) / 6);  // tetrahedra
    EXPECT_EQ(msh_element_node_count(73 + p), 4 + 6 * (p - 1));
  }
  for (int p = 3; p <= 9; ++p) {
    EXPECT_EQ(msh_element_node_count(89 + p), (p + 1) * (p + 1) * (p + 1));  // hexahedra
    EXPECT_EQ(msh_element_node_count(96 + p), 8 + 12 * (p - 1));
    // The numbers of the complete prisms are not contiguous: orders 3 and 4 are types 90 and 91,
    // and orders 5 to 9 are types 106 to 110. For p = 3 the count is 4 * 4 * 5 / 2 = 40.
    EXPECT_EQ(msh_element_node_count(p <= 4 ? 87 + p : 101 + p), (p + 1) * (p + 1) * (p + 2) / 2);
    EXPECT_EQ(msh_element_node_count(108 + p), 6 + 9 * (p - 1));  // prisms
    EXPECT_EQ(msh_element_node_count(115 + p), (p + 1) * (p + 2) * (2 * p + 3) / 6);
    EXPECT_EQ(msh_element_node_count(122 + p), 5 + 8 * (p - 1));  // pyramids
  }
}

class EveryElementType : public EveryEncoding {};

TEST_P(EveryElementType, ReadsItsNodeCount) {
  for (int type = 1; type <= 140; ++type) {
    const int nodes = msh_element_node_count(type);
    if (nodes < 0) {
      continue;
    }
    MshWriter w = writer();
    w.line("$Elements").size(1).size(2).size(1).size(2).newline();
    // The entity's dimension stays 3 for each type, points and lines included: the reader is
    // expected to take the block without matching the two.
    w.int32(3).int32(1).int32(type).size(2).newline();
    for (std::uint64_t e = 1; e <= 2; ++e) {
      w.size(e);
      for (int n = 0; n < nodes; ++n) {
        // Keeps the tags between 1 and 200, small enough for size values of one byte, also for
        // types with hundreds of nodes.
        w.size((e * 7 + n) % 200 + 1);
      }
      w.newline();
    }
    w.line("$EndElements");
    const MshParseResult result = parse_exact(w.bytes());
    ASSERT_TRUE(result.ok()) << "type " << type << ": " << error_of(result);
    const MshElementBlock& block = result.parsed()->elements->blocks()[0];
    EXPECT_EQ(block.element_type, type);
    EXPECT_EQ(block.nodes_per_element, static_cast<std::uint32_t>(nodes));
    ASSERT_EQ(block.node_tags.size(), 2u * nodes);
    if (nodes > 0) {
      // The last tag of element 2, from the formula above with e = 2 and n = nodes - 1: for a
      // tetrahedron (14 + 3) % 200 + 1 = 18. Types without nodes have no last tag, hence the
      // condition.
      EXPECT_EQ(block.node_tags.back(), (14u + nodes - 1) % 200 + 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, EveryElementType, ::testing::ValuesIn(all_encodings()),
                         kEncodingName);

// ---- files on disk ---------------------------------------------------------------------------

TEST(DataFiles, ValidFilesParse) {
  const std::vector<std::string> files = files_in(data_folder("valid"));
  // Without this, an empty list of files would let the test pass without having parsed anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const MshParseResult result = parse_exact(read_file(file));
    EXPECT_TRUE(result.ok()) << file << ": " << error_of(result);
  }
}

// Inputs that once broke the reader (found by fuzzing or by hand) stay refused.
TEST(DataFiles, MalformedFilesAreRefused) {
  for (const std::string& file : files_in(data_folder("malformed"))) {
    const MshParseResult result = parse_exact(read_file(file));
    EXPECT_FALSE(result.ok()) << file;
  }
}

// ---- large arrays ----------------------------------------------------------------------------

// Arrays on both sides of the size from which they get mappings of their own hold what is
// written to them.
TEST(ArrayMemory, BlocksOfEverySizeHoldTheirBytes) {
  for (const std::size_t bytes : {std::size_t{1}, (std::size_t{1} << 20) - 1, std::size_t{1} << 20,
                                  (std::size_t{1} << 20) + 4097, std::size_t{5} << 20}) {
    SCOPED_TRACE(bytes);
    MshVector<unsigned char> array = MshVector<unsigned char>::with_capacity(bytes);
    // The order counts: capacity first, then populate and set_size over the same range, and only
    // then the writes, so that no element is touched past the array's size.
    array.populate(0, bytes);
    array.set_size(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
      // As 11 is odd, the pattern runs through all 256 byte values before it repeats. The check is
      // a second loop after the last write, so a later write that landed on an earlier byte shows
      // too.
      array[i] = static_cast<unsigned char>(i * 11 + 5);
    }
    // One flag for the whole array: an EXPECT per byte would run over five million times for the
    // largest size.
    bool kept = true;
    for (std::size_t i = 0; i < bytes; ++i) {
      kept = kept && array[i] == static_cast<unsigned char>(i * 11 + 5);
    }
    EXPECT_TRUE(kept);
  }
}

// A mesh whose arrays reach past a megabyte reads back as written, in every encoding whose size
// values can count its tags.
class LargeMesh : public EveryEncoding {};

TEST_P(LargeMesh, ReadsBackItsArrays) {
  GenOptions options;
  options.cells_per_side = 24;  // 82944 tetrahedra: 2.6 MB of element node tags
  options.node_blocks = 2;
  options.tet_blocks = 2;
  // Shuffled tags are not runs, so the blocks must keep their tag arrays; in the compact form
  // `tags` would be empty and the comparison below would fail.
  options.node_tags = GenTagOrder::Shuffled;
  const GenMesh mesh = generate_tet_mesh(options);
  // The file's bytes are a temporary that is gone after this statement, so the comparisons below
  // also need the result to hold its arrays itself.
  const MshParseResult result = parse_msh(write_msh(mesh, GetParam().format));
  ASSERT_TRUE(result.ok()) << result.error()->message;
  const ParsedMsh& parsed = *result.parsed();
  ASSERT_EQ(parsed.nodes->blocks().size(), mesh.node_blocks.size());
  for (std::size_t b = 0; b < mesh.node_blocks.size(); ++b) {
    EXPECT_TRUE(all(parsed.nodes->blocks()[b].tags) == mesh.node_blocks[b].tags);
    EXPECT_TRUE(all(parsed.nodes->blocks()[b].coordinates) == mesh.node_blocks[b].coordinates);
  }
  ASSERT_EQ(parsed.elements->blocks().size(), mesh.element_blocks.size());
  for (std::size_t b = 0; b < mesh.element_blocks.size(); ++b) {
    EXPECT_TRUE(all(parsed.elements->blocks()[b].node_tags) == mesh.element_blocks[b].node_tags);
  }
}

std::vector<Encoding> wide_encodings() {
  return encodings_where(
      [](const MshFormat& format) { return !format.binary || format.data_size >= 4; });
}

INSTANTIATE_TEST_SUITE_P(Encodings, LargeMesh, ::testing::ValuesIn(wide_encodings()),
                         kEncodingName);

// Element node tags are kept in 32 bits while they fit; a block with a larger one is read again
// into 64 bits, wherever that tag is (the first element, the last, or deep in a long block),
// and a refusal after it is the same as without it.
class ElementTagWidth : public EveryEncoding {};

TEST_P(ElementTagWidth, ThirtyTwoBitsWhileTheTagsFitThem) {
  constexpr std::uint64_t kLargest32 = 0xFFFFFFFFu;
  constexpr std::uint64_t kPast32 = kLargest32 + 1;
  const std::uint64_t elements = 3000;
  // Positions among the 12000 node tags: the very first, the second tag of element 429 (1717 = 4 *
  // 429 + 1), and the last, 11999.
  for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{1717}, 4 * elements - 1}) {
    std::string narrow_refusal;
    // The narrow case must run first: it stores the message that the wide case is compared with.
    for (const bool past : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "at " << at << (past ? ", past 32 bits" : ""));
      MshWriter w(GetParam().format);
      w.header();
      w.line("$Elements").size(2).size(elements + 1).size(1).size(elements + 1).newline();
      w.int32(3).int32(1).int32(4).size(elements).newline();
      Tags expected;
      for (std::uint64_t k = 0; k < 4 * elements; ++k) {
        // One tag is the largest 32-bit value or the one after it; the others are 1 to 97. Cut to
        // 32 bits, 2^32 would become 0, so the stored tags alone cannot show that it did not fit.
        // Both values have ten digits, so the two files are equally long in text and any position
        // in the refusal's message is the same.
        expected.push_back(k == at ? (past ? kPast32 : kLargest32) : k % 97 + 1);
      }
      for (std::uint64_t e = 0; e < elements; ++e) {
        w.size(e + 1);
        for (int j = 0; j < 4; ++j) {
          w.size(expected[4 * e + j]);
        }
        w.newline();
      }
      w.int32(2).int32(1).int32(2).size(1).newline();
      w.size(elements + 1).size(1).size(2).size(3).newline();
      w.line("$EndElements");
      const MshParseResult result = parse_exact(w.bytes());
      ASSERT_TRUE(result.ok()) << error_of(result);
      const MshElementSection& section = *result.parsed()->elements;
      EXPECT_EQ(section.blocks()[0].node_tags.narrow(), !past);
      EXPECT_EQ(all(section.blocks()[0].node_tags), expected);
      // The width is decided block by block: the triangle after a wide block is still kept in 32
      // bits.
      EXPECT_TRUE(section.blocks()[1].node_tags.narrow());
      EXPECT_EQ(all(section.blocks()[1].node_tags), (Tags{1, 2, 3}));

      // Cut inside the last block: the same refusal whatever the first block's width.
      const std::string bytes = w.bytes();
      // The cut falls three bytes before the end line, when the first block, and any second read
      // of it, is already done.
      const MshParseResult refused = parse_exact(bytes.substr(0, bytes.find("$EndElements") - 3));
      ASSERT_FALSE(refused.ok());
      if (!past) {
        narrow_refusal = refused.error()->message;
      } else {
        EXPECT_EQ(refused.error()->message, narrow_refusal);
      }
    }
  }
}

// A block read again in 64 bits is read from its start, also when a number before the wide tag
// took the general reader (in text, a tag of 17 digits: 1 with leading zeros), in a file whose
// blocks have both widths.
TEST_P(ElementTagWidth, ReadAgainFromTheBlocksStartAfterALongTag) {
  constexpr std::uint64_t kPast32 = std::uint64_t{1} << 32;
  // At 1 the wide tag follows the long one on the same line; at 7 it ends the next line, when the
  // general reader has already moved the cursor past the block's start.
  for (const std::uint64_t at : {std::uint64_t{1}, std::uint64_t{7}}) {
    SCOPED_TRACE(::testing::Message() << "wide tag at " << at);
    MshWriter w(GetParam().format);
    w.header();
    w.line("$Elements").size(3).size(4).size(1).size(4).newline();
    w.int32(3).int32(1).int32(4).size(1).newline();
    w.size(1).size(5).size(6).size(7).size(8).newline();
    w.int32(3).int32(1).int32(4).size(2).newline();
    Tags expected;
    for (std::uint64_t k = 0; k < 8; ++k) {
      // The wide tag keeps k in its low 32 bits where the others hold k + 1, so a tag cut to 32
      // bits would be 1 or 7 and never the value expected.
      expected.push_back(k == at ? kPast32 + k : k + 1);
    }
    w.size(2).padded_size(expected[0], 17);
    w.size(expected[1]).size(expected[2]).size(expected[3]).newline();
    w.size(3).size(expected[4]).size(expected[5]).size(expected[6]).size(expected[7]).newline();
    w.int32(3).int32(1).int32(4).size(1).newline();
    w.size(4).size(4).size(3).size(2).size(1).newline();
    w.line("$EndElements");
    if (!GetParam().format.binary) {
      // Makes sure that the padding really reached the text; without the 17 digits the test would
      // pass without going through the path it is for.
      ASSERT_NE(w.bytes().find(" 00000000000000001 "), std::string::npos);
    }
    const MshParseResult result = parse_exact(w.bytes());
    ASSERT_TRUE(result.ok()) << error_of(result);
    const MshElementSection& section = *result.parsed()->elements;
    ASSERT_EQ(section.blocks().size(), 3u);
    EXPECT_TRUE(section.blocks()[0].node_tags.narrow());
    EXPECT_EQ(all(section.blocks()[0].node_tags), (Tags{5, 6, 7, 8}));
    EXPECT_FALSE(section.blocks()[1].node_tags.narrow());
    EXPECT_EQ(all(section.blocks()[1].node_tags), expected);
    EXPECT_TRUE(section.blocks()[2].node_tags.narrow());
    EXPECT_EQ(all(section.blocks()[2].node_tags), (Tags{4, 3, 2, 1}));
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, ElementTagWidth,
                         ::testing::ValuesIn(encodings_where([](const MshFormat& format) {
                           // Both tests write tags of 2^32 or more, which only text and 8-byte
                           // size values can hold.
                           return !format.binary || format.data_size >= 8;
                         })),
                         kEncodingName);

}  // namespace
}  // namespace tessaly
