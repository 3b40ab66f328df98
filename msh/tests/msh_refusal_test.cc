// Every input the reader refuses, each written in every encoding it can be written in.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "msh_test_support.h"

namespace tessaly {
namespace {

// A count far beyond what any of these files holds, at the largest the encoding can write.
std::uint64_t huge(const MshWriter& w) {
  // Below eight bytes this gives the field's all-ones value: a data size of 4 gives 2^32 - 1 =
  // 4294967295. Text and widths of 8 or more take 2^62 instead, because shifting a 64-bit one by 8
  // * 8 = 64 bits would be undefined.
  const unsigned width = w.format().data_size;
  return !w.format().binary || width >= 8 ? std::uint64_t{1} << 62
                                          : (std::uint64_t{1} << (8 * width)) - 1;
}

// A node section of one block holding nodes 1 to 3.
void good_nodes(MshWriter& w) {
  // The four sizes are block count, node count, smallest tag and largest tag, so this section
  // claims one block, three nodes and the tags 1 to 3.
  w.line("$Nodes").size(1).size(3).size(1).size(3).newline();
  w.int32(3).int32(1).int32(0).size(3).newline();
  // A block lists its tags first and its coordinates after them, so the two loops cannot be merged
  // into one that writes tag and point together.
  w.size(1).newline().size(2).newline().size(3).newline();
  for (int i = 0; i < 3; ++i) {
    w.real(i).real(0.5).real(-1).newline();
  }
  w.line("$EndNodes");
}

// An element section of one tetrahedron on nodes 1 to 3.
void good_elements(MshWriter& w) {
  // Same order as in the node header: one block, one element, and 1 as both the smallest and the
  // largest tag.
  w.line("$Elements").size(1).size(1).size(1).size(1).newline();
  w.int32(3).int32(1).int32(4).size(1).newline();
  // The element's own tag 1 comes first, then the four nodes 1, 2, 3 and 1. Node 1 is repeated
  // because good_nodes has only three; the Truncated test relies on the reader accepting this.
  w.size(1).size(1).size(2).size(3).size(1).newline();
  w.line("$EndElements");
}

// One point entity and no curves, surfaces or volumes. The point has tag 1, lies at the origin and
// ends with a physical tag count of zero, so nothing follows it.
void good_entities(MshWriter& w) {
  w.line("$Entities").size(1).size(0).size(0).size(0).newline();
  w.int32(1).real(0).real(0).real(0).size(0).newline();
  w.line("$EndEntities");
}

// Writes the section name and its four sizes only. The caller adds the blocks and the end line,
// and may pass sizes that contradict each other or the blocks that follow.
void nodes_header(MshWriter& w, std::uint64_t blocks, std::uint64_t count, std::uint64_t min,
                  std::uint64_t max) {
  w.line("$Nodes").size(blocks).size(count).size(min).size(max).newline();
}

// The element counterpart of nodes_header, with the same order of sizes and the same freedom to
// disagree with what follows.
void elements_header(MshWriter& w, std::uint64_t blocks, std::uint64_t count, std::uint64_t min,
                     std::uint64_t max) {
  w.line("$Elements").size(blocks).size(count).size(min).size(max).newline();
}

// Writes the block header on entity 1 of dimension 3. The caller must write the tags and
// coordinates, in whatever number the case needs, whether or not it matches count.
void node_block(MshWriter& w, std::int32_t parametric, std::uint64_t count) {
  w.int32(3).int32(1).int32(parametric).size(count).newline();
}

// The type fixes how many node tags follow each element tag: two for type 1, a line, and four for
// type 4, a tetrahedron. The caller writes them.
void element_block(MshWriter& w, std::int32_t type, std::uint64_t count) {
  w.int32(3).int32(1).int32(type).size(count).newline();
}

// Says which encodings a case can be written in; applies() turns it into a yes or no for a given
// format. Cases with raw set are narrowed further, to text encodings.
enum Where { kAll, kTextOnly, kBinaryOnly, kWide };  // kWide: binary of data size 16

// One row of the table below. The name also becomes part of the file name when cases are written
// to a folder, so two rows with one name would overwrite each other there.
struct Refusal {
  const char* name;
  Where where;
  std::function<void(MshWriter&)> body;  // everything after the header
  // Matched as a substring, so a row can be loose or can pin a byte offset. The trailing space in
  // "version 4 " keeps that row from matching a message about version 4.0.
  const char* message;                   // a part of the expected message
  bool raw = false;                      // body writes the whole file, header included
};

// Each body should break one rule and leave everything the reader meets before it valid; otherwise
// an earlier check answers with another message and the row fails.
const Refusal kRefusals[] = {
    // The start of the file.
    {"Empty", kAll, [](MshWriter&) {}, "does not begin with the line $MeshFormat", true},
    {"LeadingBlank", kAll, [](MshWriter& w) { w.raw(" $MeshFormat\n4.1 0 8\n$EndMeshFormat\n"); },
     "does not begin with the line $MeshFormat", true},
    {"OtherSectionFirst", kAll, [](MshWriter& w) { good_nodes(w); },
     "does not begin with the line $MeshFormat", true},
    {"LongerName", kAll, [](MshWriter& w) { w.raw("$MeshFormatX\n4.1 0 8\n$EndMeshFormat\n"); },
     "does not begin with the line $MeshFormat", true},
    {"OnlyTheName", kAll, [](MshWriter& w) { w.raw("$MeshFormat"); }, "truncated", true},
    {"Version40", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.0 0 8\n$EndMeshFormat\n"); },
     "unsupported format version 4.0", true},
    {"Version22", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"); },
     "unsupported format version 2.2", true},
    {"Version4", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4 0 8\n$EndMeshFormat\n"); },
     "unsupported format version 4 ", true},
    {"VersionText", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1a 0 8\n$EndMeshFormat\n"); },
     "malformed number", true},
    {"FileType2", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 2 8\n$EndMeshFormat\n"); },
     "unsupported file type 2", true},
    {"FileTypeNegative", kAll,
     [](MshWriter& w) { w.raw("$MeshFormat\n4.1 -1 8\n$EndMeshFormat\n"); },
     "unsupported file type -1", true},
    {"FileTypeTooLarge", kAll,
     [](MshWriter& w) { w.raw("$MeshFormat\n4.1 99999999999 8\n$EndMeshFormat\n"); },
     "too large for its field", true},
    {"DataSizeTooLarge", kAll,
     [](MshWriter& w) { w.raw("$MeshFormat\n4.1 0 4294967296\n$EndMeshFormat\n"); },
     "too large for its field", true},
    {"DataSize3", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 1 3\n"); },
     "unsupported data size 3", true},
    {"DataSize0", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 1 0\n"); },
     "unsupported data size 0", true},
    {"DataSize32", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 1 32\n"); },
     "unsupported data size 32", true},
    {"EndiannessTwo", kAll,
     [](MshWriter& w) {
       w.raw("$MeshFormat\n4.1 1 8\n");
       // The length 4 is passed because a string built from the bare literal would stop at the
       // first zero byte. The bytes read as 2 in little-endian order and as 33554432 in big-endian
       // order.
       w.raw(std::string("\x02\x00\x00\x00", 4));
       w.raw("\n$EndMeshFormat\n");
     },
     "reads as 1 in neither byte order", true},
    {"EndiannessBothEnds", kAll,
     [](MshWriter& w) {
       w.raw("$MeshFormat\n4.1 1 8\n");
       // A one at both ends gives 0x01000001 = 16777217 in either order, so a check that looked at
       // only the first or only the last byte would wrongly take it for 1.
       w.raw(std::string("\x01\x00\x00\x01", 4));
       w.raw("\n$EndMeshFormat\n");
     },
     "reads as 1 in neither byte order", true},
    {"EndiannessMissing", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 1 8\n\x01"); },
     "truncated", true},
    {"NoEndMeshFormat", kAll, [](MshWriter& w) { w.raw("$MeshFormat\n4.1 0 8\n$Nodes\n"); },
     "expected $EndMeshFormat", true},

    // Repeated sections.
    {"SecondEntities", kAll,
     [](MshWriter& w) {
       good_entities(w);
       good_entities(w);
     },
     "a second $Entities section"},
    {"SecondNodes", kAll,
     [](MshWriter& w) {
       good_nodes(w);
       // The elements in between show that the repeat is found even when the two node sections are
       // not adjacent.
       good_elements(w);
       good_nodes(w);
     },
     "a second $Nodes section"},
    {"SecondElements", kAll,
     [](MshWriter& w) {
       // The elements come before any nodes here, and the expected message is reached only if the
       // reader gets past that order.
       good_elements(w);
       good_nodes(w);
       good_elements(w);
     },
     "a second $Elements section"},

    // Section headers.
    {"NodeMinTagZero", kAll,
     [](MshWriter& w) {
       // The largest tag is 0 as well, so it is not below the smallest and the zero check alone
       // can refuse the header.
       nodes_header(w, 0, 1, 0, 0);
       w.line("$EndNodes");
     },
     "the smallest node tag is 0"},
    {"NodeMaxBelowMin", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 5, 4);
       w.line("$EndNodes");
     },
     "the largest node tag is below the smallest"},
    {"ElementMinTagZero", kAll,
     [](MshWriter& w) {
       elements_header(w, 0, 1, 0, 3);
       w.line("$EndElements");
     },
     "the smallest element tag is 0"},
    {"ElementMaxBelowMin", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 2, 1);
       w.line("$EndElements");
     },
     "the largest element tag is below the smallest"},
    {"WideNodeHeader", kWide,
     [](MshWriter& w) {
       // The count's low part is 0, which agrees with the zero blocks. A reader that dropped the
       // high part of the 16-byte value would see nothing wrong with it.
       w.line("$Nodes").size(0).wide_size(0, 1).size(1).size(1);
       w.line("$EndNodes");
     },
     "too large for its field"},
    {"TextSizeTooLarge", kTextOnly,
     [](MshWriter& w) { w.line("$Nodes").raw("0 18446744073709551616 1 1\n$EndNodes\n"); },
     "too large for its field"},
    {"TextSizeNegative", kTextOnly,
     [](MshWriter& w) { w.line("$Nodes").raw("0 -1 1 1\n$EndNodes\n"); }, "malformed number"},

    // Node blocks.
    {"Parametric", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       node_block(w, 1, 1);
       // The fourth real is the extra coordinate a parametric node would carry. The two cases
       // after this one leave it out and expect the same message, so the refusal rests on the
       // flag.
       w.size(1).real(0).real(0).real(0).real(0.5).line("$EndNodes");
     },
     "parametric nodes are not supported"},
    {"ParametricTwo", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       node_block(w, 2, 1);
       w.size(1).real(0).real(0).real(0).line("$EndNodes");
     },
     "parametric nodes are not supported"},
    {"ParametricNegative", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       node_block(w, -1, 1);
       w.size(1).real(0).real(0).real(0).line("$EndNodes");
     },
     "parametric nodes are not supported"},
    {"TextIntTooLarge", kTextOnly,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       // 2147483648 is 2^31, one more than a signed 32-bit integer can hold, and it stands in the
       // first field of the block header.
       w.raw("2147483648 1 0 1\n1\n0 0 0\n$EndNodes\n");
     },
     "too large for its field"},
    {"WideNodeTag", kWide,
     [](MshWriter& w) {
       nodes_header(w, 1, 2, 1, 2);
       node_block(w, 0, 2);
       w.size(1).wide_size(2, 1).real(0).real(0).real(0).real(0).real(0).real(0);
       w.line("$EndNodes");
     },
     "too large for its field in $Nodes at byte 156"},

    // Element blocks.
    {"ElementType0", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       // The block holds no elements, so the type has to be refused from the block header itself.
       // The other unsupported types below are tested the same way.
       element_block(w, 0, 0);
       w.line("$EndElements");
     },
     "unsupported element type 0"},
    {"ElementType76", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       element_block(w, 76, 0);
       w.line("$EndElements");
     },
     "unsupported element type 76"},
    {"ElementType78", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       element_block(w, 78, 0);
       w.line("$EndElements");
     },
     "unsupported element type 78"},
    {"ElementType141", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       element_block(w, 141, 0);
       w.line("$EndElements");
     },
     "unsupported element type 141"},
    {"ElementTypeNegative", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       element_block(w, -4, 0);
       w.line("$EndElements");
     },
     "unsupported element type -4"},
    {"ElementType260", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 0, 1, 1);
       // Narrowed to one byte, 260 would become the tetrahedron type that good_elements uses and
       // would be accepted.
       element_block(w, 260, 0);  // 4 in its low byte
       w.line("$EndElements");
     },
     "unsupported element type 260"},
    // Element tags are not kept, but they are read and checked all the same.
    {"WideElementTag", kWide,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 1, 1);
       element_block(w, 1, 1);
       // The wide value is the first thing after the block header: 41 bytes of file header, 10 for
       // the $Elements line, 64 of sizes and 28 of block header put it at byte 143.
       w.wide_size(1, 1).size(1).size(2).line("$EndElements");
     },
     "too large for its field in $Elements at byte 143"},
    {"MalformedElementTag", kTextOnly,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 1, 1);
       element_block(w, 1, 1);
       w.raw("1x 1 2\n$EndElements\n");
     },
     "malformed number"},
    {"WideElementNodeTag", kWide,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 1, 1);
       element_block(w, 1, 1);
       // Here the second node tag is wide. The element tag and the first node tag take 16 bytes
       // each after byte 143, hence byte 175.
       w.size(1).size(1).wide_size(2, 1).line("$EndElements");
     },
     "too large for its field in $Elements at byte 175"},

    // Counts that the file cannot hold.
    {"ForgedNodeCount", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 3, 1, 3);
       // The count has to be weighed against the bytes left before the values are read. A reader
       // that just read on would, in text, run into $EndNodes and report a malformed number
       // instead of truncated content.
       node_block(w, 0, huge(w));
       w.size(1).real(0).real(0).real(0).line("$EndNodes");
     },
     "truncated content"},
    {"ForgedNodeBlockCount", kAll,
     [](MshWriter& w) {
       // No block follows at all, so the block count has to be refused by itself, before a block
       // header is parsed.
       nodes_header(w, huge(w), 3, 1, 3);
       w.line("$EndNodes");
     },
     "truncated content"},
    {"ForgedElementCount", kAll,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 1, 1);
       element_block(w, 4, huge(w));
       w.size(1).size(1).size(2).size(3).size(1).line("$EndElements");
     },
     "truncated content"},
    {"ForgedElementBlockCount", kAll,
     [](MshWriter& w) {
       elements_header(w, huge(w), 1, 1, 1);
       w.line("$EndElements");
     },
     "truncated content"},
    {"ForgedEntityCount", kAll,
     [](MshWriter& w) {
       // The forged value is the third of the four counts, surfaces, with zero points and curves
       // before it, so the reader reaches it without reading an entity.
       w.line("$Entities").size(0).size(0).size(huge(w)).size(0).line("$EndEntities");
     },
     "truncated content"},
    {"ForgedPhysicalTagCount", kAll,
     [](MshWriter& w) {
       w.line("$Entities").size(1).size(0).size(0).size(0).newline();
       // The single point is sound up to its physical tag count, which claims far more than the
       // one tag that follows.
       w.int32(1).real(0).real(0).real(0).size(huge(w)).int32(1).line("$EndEntities");
     },
     "truncated content"},
    {"ForgedPeriodicCount", kBinaryOnly,
     [](MshWriter& w) {
       // One link with its dimension, its tag and its master's tag, then zero affine values; the
       // forged count is that of the node pairs.
       w.line("$Periodic").size(1).int32(1).int32(2).int32(3).size(0).size(huge(w));
       w.line("$EndPeriodic");
     },
     "truncated content"},
    {"ForgedGhostPartitions", kBinaryOnly,
     [](MshWriter& w) {
       // One ghost element with tag 1 in partition 1, followed by a forged number of further
       // partitions.
       w.line("$GhostElements").size(1).size(1).int32(1).size(huge(w));
       w.line("$EndGhostElements");
     },
     "truncated content"},
    {"ForgedPartitionedGhosts", kBinaryOnly,
     [](MshWriter& w) {
       // One partition, then a forged number of ghost entities.
       w.line("$PartitionedEntities").size(1).size(huge(w)).line("$EndPartitionedEntities");
     },
     "truncated content"},

    // Truncated and malformed content.
    {"NodesCutShort", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 2, 1, 2);
       node_block(w, 0, 2);
       // Both tags are present but only two of the six coordinates, and the file ends there
       // without an end line.
       w.size(1).size(2).real(0).real(0);
     },
     "truncated content"},
    {"NoEndNodes", kAll,
     [](MshWriter& w) {
       // An empty section with 1 as both tag bounds has to pass the header checks, since the
       // complaint expected here is about the missing end line that comes next.
       nodes_header(w, 0, 0, 1, 1);
       good_elements(w);
     },
     "expected $EndNodes"},
    {"MoreNodesThanDeclared", kAll,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       node_block(w, 0, 1);
       // The fourth real is one more than the declared node needs, so it stands where the end line
       // should begin.
       w.size(1).real(0).real(0).real(0).real(0).line("$EndNodes");
     },
     "expected $EndNodes"},
    {"UnknownSectionWithoutEnd", kAll,
     [](MshWriter& w) { w.line("$Foo").line("1 2 3").line("$EndFo").line("$EndFooBar"); },
     "no $EndFoo line"},
    {"WalkedSectionWithoutEnd", kAll, [](MshWriter& w) { w.line("$Periodic").size(0).newline(); },
     "$EndPeriodic"},
    {"TextBetweenSections", kAll,
     [](MshWriter& w) {
       good_nodes(w);
       w.line("junk");
     },
     "expected a section name"},
    {"LoneDollar", kAll, [](MshWriter& w) { w.line("$"); }, "expected a section name"},
    {"EndWithoutSection", kAll, [](MshWriter& w) { w.line("$EndNodes"); },
     "an end line without its section"},
    {"SectionNameNotAlone", kTextOnly, [](MshWriter& w) { w.raw("$Nodes 0 0 1 1\n$EndNodes\n"); },
     "expected the end of the line"},
    {"NumberWithJunk", kTextOnly,
     [](MshWriter& w) { w.line("$Nodes").raw("0 0 1 1x\n$EndNodes\n"); }, "malformed number"},
    {"NumberMissing", kTextOnly, [](MshWriter& w) { w.line("$Nodes").raw("0 0 1\n$EndNodes\n"); },
     "malformed number"},
    {"DoubleWithJunk", kTextOnly,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       // The last coordinate has an exponent mark without digits. A parser that stopped after 1.5
       // and ignored the rest would miss it.
       w.raw("3 1 0 1\n1\n0 0 1.5e\n$EndNodes\n");
     },
     "malformed number"},
    // Only a '+' before the digits is taken; a sign after it, or a second '+', is not.
    {"PlusMinus", kTextOnly,
     [](MshWriter& w) {
       nodes_header(w, 1, 1, 1, 1);
       w.raw("3 1 0 1\n1\n0 0 +-1\n$EndNodes\n");
     },
     "malformed number"},
    {"PlusPlus", kTextOnly, [](MshWriter& w) { w.line("$Nodes").raw("0 ++0 1 1\n$EndNodes\n"); },
     "malformed number"},
    {"LonePlus", kTextOnly, [](MshWriter& w) { w.line("$Nodes").raw("0 + 1 1\n$EndNodes\n"); },
     "malformed number"},
    {"PlusIntegerTooLarge", kTextOnly,
     [](MshWriter& w) { w.line("$Nodes").raw("0 +18446744073709551616 1 1\n$EndNodes\n"); },
     "too large for its field"},
    {"PlusTagWithJunk", kTextOnly,
     [](MshWriter& w) {
       elements_header(w, 1, 1, 1, 1);
       element_block(w, 1, 1);
       // The plus sign in front of the first node tag is allowed, so the x after the digit is what
       // makes this number malformed.
       w.raw("1 +1x 2\n$EndElements\n");
     },
     "malformed number"},
    // Section names: refused at the first byte that cannot start one, and read to a bound.
    {"NulAfterSection", kAll, [](MshWriter& w) { w.raw(std::string(4096, '\0')); },
     "expected a section name in the file at byte"},
    {"SectionNameTooLong", kAll, [](MshWriter& w) { w.line("$" + std::string(300, 'N')); },
     "a section name longer than 255 bytes"},
    {"SectionNameOf256Bytes", kAll,
     [](MshWriter& w) { w.line("$" + std::string(255, 'N')).line("$End" + std::string(255, 'N')); },
     "a section name longer than 255 bytes in the file at byte"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures; without
// it, it would fall back to dumping the bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// Whether a case is written in an encoding. A case that writes the whole file itself runs in
// text only: its bytes are the same in every encoding.
bool applies(const Refusal& refusal, const MshFormat& format) {
  // This test comes before the switch so that it overrides where: a raw case marked kAll still
  // does not run in binary encodings, even if its own bytes declare a binary file.
  if (refusal.raw && format.binary) {
    return false;
  }
  switch (refusal.where) {
    case kAll:
      return true;
    case kTextOnly:
      return !format.binary;
    case kBinaryOnly:
      return format.binary;
    case kWide:
      return format.binary && format.data_size == 16;
  }
  // Reached only for a value outside the enumerators. A new Where needs its own case above, or its
  // rows would be left out without a failure.
  return false;
}

// Each parameter pairs a row of the table with one encoding. Pairs that applies() rejects are
// filtered out when the suite is instantiated, so the test body need not skip any.
class Refused : public ::testing::TestWithParam<std::tuple<Refusal, Encoding>> {};

TEST_P(Refused, WithItsMessage) {
  const auto& [refusal, encoding] = GetParam();
  MshWriter w(encoding.format);
  // Raw cases supply their own first line or deliberately lack one, so a header written here would
  // hide what they test.
  if (!refusal.raw) {
    w.header();
  }
  refusal.body(w);
  // With TESSALY_REFUSALS_OUT naming a folder, each case is also written there as a file (the
  // fuzz stage seeds its corpus with them).
  if (const char* folder = std::getenv("TESSALY_REFUSALS_OUT")) {
    // The folder must already exist, since opening the stream does not create it. Binary mode
    // keeps newline bytes unchanged, and the temporary stream closes the file at the end of the
    // statement.
    std::ofstream(std::string(folder) + "/" + refusal.name + "_" + encoding.name + ".msh",
                  std::ios::binary)
        << w.bytes();
  }
  const MshParseResult result = parse_exact(w.bytes());
  // This has to be an assertion that stops the test, because the next check dereferences the
  // error, which is there to read only after a failure.
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error()->message.find(refusal.message), std::string::npos)
      << result.error()->message;
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, Refused,
                         ::testing::ValuesIn(applicable_pairs(kRefusals, applies)),
                         CaseAndEncodingName());

// A file cut anywhere inside its last section is refused, and no cut makes the reader read
// past the view.
class Truncated : public ::testing::TestWithParam<Encoding> {};

TEST_P(Truncated, AtEveryByteOfTheLastSection) {
  MshWriter w(GetParam().format);
  w.header();
  good_entities(w);
  good_nodes(w);
  // The offset at which $Elements begins, taken after the sections before it are complete.
  const std::size_t last_section = w.bytes().size();
  good_elements(w);
  const std::string whole = w.bytes();
  // The offset just past the end line's name, leaving out its newline. A cut exactly here removes
  // no more than that newline, so no refusal is demanded.
  const std::size_t end_token = whole.rfind("$EndElements") + std::string("$EndElements").size();
  // The uncut file must be accepted first; otherwise the refusals below could come from some
  // unrelated error and prove nothing.
  ASSERT_TRUE(parse_exact(whole).ok());
  // Every shorter prefix is parsed, including the empty one, so that reads past the end get a
  // chance to show at each length, even where the result is not checked.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const MshParseResult result = parse_exact(std::string_view(whole).substr(0, cut));
    // A cut at last_section itself falls cleanly between sections and is left unchecked. One byte
    // further leaves a lone dollar sign, and from there up to the last letter of the end line the
    // file must be refused.
    if (cut > last_section && cut < end_token) {
      EXPECT_FALSE(result.ok()) << "cut at " << cut;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, Truncated, ::testing::ValuesIn(all_encodings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RefusalMessage, NamesSectionByteAndLine) {
  const std::string file =
      "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Nodes\n1 1 1 1\n3 1 0 1\n1\n0 0 x\n$EndNodes\n";
  const MshParseResult result = parse_exact(file);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error()->message, "malformed number in $Nodes at byte 64 (line 8)");
}

// A binary message ends with the byte offset and gives no line number.
TEST(RefusalMessage, BinaryFilesGiveTheByte) {
  MshWriter w({true, 8, false});
  w.header();
  nodes_header(w, 1, 1, 1, 1);
  // The flag 5 sits at byte 87: 40 bytes of header, 7 for the $Nodes line, 32 of sizes, then two
  // 4-byte integers. The file stops after this block header, so the flag must be refused before
  // the reader looks for the node's data.
  node_block(w, 5, 1);
  const MshParseResult result = parse_exact(w.bytes());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error()->message, "parametric nodes are not supported in $Nodes at byte 87");
}

}  // namespace
}  // namespace tessaly
