// The load's direct path (file to 32-bit point numbers, handed to the host's builder as they
// are) against the mesh library's path (file to an UnstructuredMesh, built by
// add_mesh_to_detail): for every file, in every encoding, both give the same detail, element by
// element, and the same refusal with the same message.
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_Primitive.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"
#include "UT/UT_ErrorManager.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/plugin/msh_load.h"
#include "tessaly/testing/gen_files.h"

namespace tessaly {
namespace {

using testing::case_name;
using testing::FileCase;
using testing::files_and_encodings;
using testing::generated;
using testing::generated_files_then;
using testing::tag_run;
using testing::Tags;
using testing::with_elements;
using testing::with_tets;

// Everything of a detail that a load can change, by offset and by index.
struct DetailState {
  std::vector<std::string> lines;
  bool operator==(const DetailState& other) const { return lines == other.lines; }
};

DetailState state_of(const GU_Detail& detail) {
  DetailState s;
  s.lines.push_back("points " + std::to_string(detail.getNumPoints()) + " offsets " +
                    std::to_string(static_cast<int64>(detail.getNumPointOffsets())));
  s.lines.push_back("vertices " + std::to_string(detail.getNumVertices()) + " offsets " +
                    std::to_string(static_cast<int64>(detail.getNumVertexOffsets())));
  s.lines.push_back("primitives " + std::to_string(detail.getNumPrimitives()));
  for (GA_Index i(0); i < GA_Index(detail.getNumPoints()); ++i) {
    const GA_Offset point = detail.pointOffset(i);
    const UT_Vector3F p = detail.getPos3(point);
    s.lines.push_back("point " + std::to_string(static_cast<int64>(point)) + " " +
                      std::to_string(p.x()) + " " + std::to_string(p.y()) + " " +
                      std::to_string(p.z()));
  }
  for (GA_Index i(0); i < GA_Index(detail.getNumPrimitives()); ++i) {
    const GA_Offset prim = detail.primitiveOffset(i);
    std::string line = "prim " + std::to_string(static_cast<int64>(prim)) + " type " +
                       std::to_string(detail.getPrimitiveTypeId(prim)) +
                       (detail.getPrimitiveClosedFlag(prim) ? " closed" : " open") + ":";
    for (GA_Size v = 0; v < detail.getPrimitiveVertexCount(prim); ++v) {
      const GA_Offset vertex = detail.getPrimitiveVertexOffset(prim, v);
      line += " " + std::to_string(static_cast<int64>(vertex)) + "->" +
              std::to_string(static_cast<int64>(detail.vertexPoint(vertex)));
    }
    s.lines.push_back(line);
  }
  for (const GA_AttributeOwner owner : {GA_ATTRIB_POINT, GA_ATTRIB_VERTEX, GA_ATTRIB_PRIMITIVE}) {
    for (auto it = detail.getAttributeDict(owner).begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
      s.lines.push_back("attribute " + std::to_string(owner) + " " +
                        it.attrib()->getName().toStdString());
    }
  }
  return s;
}

void PrintTo(const DetailState& s, std::ostream* out) {
  for (const std::string& line : s.lines) {
    *out << line << "\n";
  }
}

// How a path ended: its detail, and the one refusal it gave (empty when it gave none): the
// reader's message, or the conversion's.
struct Outcome {
  std::string refusal;
  DetailState detail;
};

// A detail that holds something already, so that offsets past its elements are compared too.
void prefill(GU_Detail& detail) {
  const GA_Offset start = detail.appendPointBlock(5);
  for (GA_Size k = 0; k < 5; ++k) {
    detail.setPos3(start + k, UT_Vector3F(static_cast<float>(k), 1.0f, 2.0f));
  }
  const int numbers[] = {0, 1, 2, 3, 4, 3, 2, 1};
  GEO_PrimTetrahedron::buildBlock(&detail, start, 5, 2, numbers);
}

// The load routine: a refusal is the error it leaves on the host's error manager.
Outcome direct_path(const std::string& bytes) {
  GU_Detail detail;
  prefill(detail);
  UT_ErrorManager& errors = *UTgetErrorManager();
  errors.clearStandInEntries();
  Outcome outcome;
  if (!load_msh_into_detail(detail, bytes)) {
    for (int i = 0; i < errors.getStandInEntryCount(); ++i) {
      if (errors.getStandInSeverity(i) == UT_ERROR_ABORT) {
        outcome.refusal = errors.getStandInMessage(i);
      }
    }
    EXPECT_FALSE(outcome.refusal.empty()) << "a failed load left no error";
  }
  errors.clearStandInEntries();
  outcome.detail = state_of(detail);
  return outcome;
}

// The mesh library's path: the reader, the conversion into an UnstructuredMesh, the builder,
// under the load's own rules for what a file lacks: a file without $Elements adds nothing, and
// one without $Nodes is converted with an empty node section.
Outcome library_path(const std::string& bytes) {
  GU_Detail detail;
  prefill(detail);
  MshParseResult parsed = parse_msh(bytes);
  Outcome outcome;
  if (!parsed.ok()) {
    outcome.refusal = parsed.error()->message;
  } else if (parsed.parsed()->elements.has_value()) {
    ParsedMsh& file = *parsed.parsed();
    if (!file.nodes.has_value()) {
      file.nodes.emplace().sequential_tags = true;
    }
    Result<UnstructuredMesh, MshImportError> mesh = unstructured_mesh_from_msh(file);
    if (mesh.is_err()) {
      outcome.refusal = std::string(mesh.error().text());
    } else {
      MeshVariant variant;
      variant.payload = std::move(mesh).take_value();
      add_mesh_to_detail(variant, detail);
    }
  }
  outcome.detail = state_of(detail);
  return outcome;
}

void expect_same(const Outcome& direct, const Outcome& library) {
  EXPECT_EQ(direct.refusal, library.refusal);
  EXPECT_EQ(direct.detail, library.detail);
}

// ---- files -----------------------------------------------------------------------------------

// Node blocks as testing::with_nodes makes them, but node i of block b lies at (0.1 tag, b,
// -1.5): positions that single precision does not hold exactly, narrowed by both paths.
GenMesh with_nodes(const std::vector<Tags>& blocks) {
  GenMesh mesh;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    GenNodeBlock& block = mesh.node_blocks.emplace_back();
    block.tags = blocks[b];
    for (std::size_t i = 0; i < blocks[b].size(); ++i) {
      block.coordinates.insert(block.coordinates.end(), {0.1 * static_cast<double>(blocks[b][i]),
                                                         static_cast<double>(b), -1.5});
    }
  }
  return mesh;
}

constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;

const FileCase kFiles[] = {
    // Many blocks of small cells: the first block's numbers hold fewer than all blocks need.
    {"SmallFirstBlock",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4, 5, 6}});
       with_tets(mesh, {6, 5, 4, 3});
       with_elements(mesh, 2, 3, {1, 2, 3});
       with_tets(mesh, {1, 2, 3, 4, 2, 3, 4, 5, 3, 4, 5, 6, 1, 1, 1, 1});
       return with_tets(mesh, {6, 1, 6, 1});
     }},
    {"FirstReferenceOrder",
     [] {
       GenMesh mesh = with_nodes({{3, 7, 9, 11}});
       return with_tets(mesh, {7, 3, 9, 7, 9, 3, 7, 3});
     }},
    // A block of three nodes, then one: the coordinates' array grows by less than half, and
    // keeps room for whole nodes.
    {"OddBlockThenOneNode",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3}, {4}});
       return with_tets(mesh, {4, 3, 2, 1});
     }},
    {"EmptyTetBlocks",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4, 5}});
       with_tets(mesh, {});
       with_tets(mesh, {1, 2, 3, 4});
       with_tets(mesh, {});
       return with_tets(mesh, {5, 4, 3, 2});
     }},
    {"TrianglesOnly",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4}});
       return with_elements(mesh, 2, 3, {1, 2, 3, 2, 3, 4});
     }},
    {"NoElementBlocks",
     [] {
       return with_nodes({{1, 2, 3, 4}});
     }},
    {"UnlistedTag",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4}});
       return with_tets(mesh, {1, 2, 3, 5});
     }},
    {"UnlistedTagInALaterBlock",
     [] {
       GenMesh mesh = with_nodes({{10, 20, 30, 40}});
       with_tets(mesh, {10, 20, 30, 40});
       return with_tets(mesh, {40, 30, 20, 10, 10, 20, 30, 41});
     }},
    {"NodeSectionWithoutBlocks",
     [] {
       GenMesh mesh;
       return with_tets(mesh, {1, 1, 1, 1});
     }},
    // Every tetrahedron block in 64 bits: their array becomes the point numbers.
    {"WideTagsOnly",
     [] {
       GenMesh mesh = with_nodes({{kTwoTo32 - 1, kTwoTo32, kTwoTo32 + 1, kTwoTo32 + 2, 5}});
       with_tets(mesh, {kTwoTo32, kTwoTo32 + 1, kTwoTo32 + 2, 5});
       with_elements(mesh, 2, 3, {5, kTwoTo32, kTwoTo32 + 1});
       return with_tets(mesh, {kTwoTo32 + 2, kTwoTo32 - 1, kTwoTo32, 5, 5, kTwoTo32 - 1, kTwoTo32,
                               kTwoTo32 + 2});
     },
     true},
    {"NarrowAndWideBlocks",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4}, {kTwoTo32, kTwoTo32 + 7}});
       with_tets(mesh, {1, 2, 3, 4});
       with_tets(mesh, {kTwoTo32, 2, 3, kTwoTo32 + 7});
       return with_tets(mesh, {4, 3, 2, 1});
     },
     true},
    // A second and a third 64-bit block after a 32-bit one: the 32-bit array takes the numbers
    // of them all.
    {"NarrowThenTwoWideBlocks",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4}, {kTwoTo32, kTwoTo32 + 1}});
       with_tets(mesh, {1, 2, 3, 4});
       with_tets(mesh, {kTwoTo32, 1, 2, 3});
       return with_tets(mesh, {kTwoTo32 + 1, 2, 3, kTwoTo32});
     },
     true},
    // 64-bit blocks before 32-bit ones, whose numbers then land past their own tags until they
    // are moved, with a block of another type between them.
    {"WideBlocksBeforeNarrowOnes",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4, 5, 6}, {kTwoTo32}});
       with_tets(mesh, {kTwoTo32, 1, 2, 3, 4, 5, 6, kTwoTo32});
       with_tets(mesh, {6, 5, 4, 3, 2, 1, 6, 5, 4, 3, 2, 1});
       with_elements(mesh, 2, 3, {1, 2, 3});
       with_tets(mesh, {kTwoTo32, 6, 1, 5});
       return with_tets(mesh, {1, 3, 5, 6, 2, 4, 6, 1});
     },
     true},
    // In text, a first tag of 17 digits before a tag of 2^32 in the same block.
    {"LongDigitsBeforeAWideTag",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, kTwoTo32}});
       with_tets(mesh, {1, 2, 3, 1, 3, 2, 1, kTwoTo32});
       mesh.element_blocks.back().first_node_tag_digits = 17;
       return mesh;
     },
     true},
    {"UnlistedWideTag",
     [] {
       GenMesh mesh = with_nodes({{kTwoTo32, kTwoTo32 + 1, kTwoTo32 + 2, kTwoTo32 + 3}});
       return with_tets(mesh, {kTwoTo32, kTwoTo32 + 1, kTwoTo32 + 2, kTwoTo32 + 3, kTwoTo32,
                               kTwoTo32 + 1, kTwoTo32 + 2, kTwoTo32 + 4});
     },
     true},
};

struct ByteCase {
  const char* name;
  std::string (*bytes)(MshFormat);
};

// How the tables show a case: by its name.
void PrintTo(const ByteCase& c, std::ostream* out) {
  *out << c.name;
}

std::string without_section(std::string bytes, const std::string& name) {
  const std::size_t begin = bytes.find(name + "\n");
  const std::string end_line = "$End" + name.substr(1);
  const std::size_t end = bytes.find(end_line, begin);
  return bytes.erase(begin, end + end_line.size() - begin);
}

std::string small_file(MshFormat format) {
  return write_msh(generated(GenTagOrder::Sequential, 1, 1, 1), format);
}

const ByteCase kByteCases[] = {
    {"Empty", [](MshFormat) { return std::string(); }},
    {"NoNodeSection", [](MshFormat f) { return without_section(small_file(f), "$Nodes"); }},
    {"NoElementSection", [](MshFormat f) { return without_section(small_file(f), "$Elements"); }},
    {"Truncated",
     [](MshFormat f) {
       const std::string bytes = small_file(f);
       return bytes.substr(0, bytes.size() - 40);
     }},
};

using Encoding = MshEncoding;

class FilesOnBothPaths : public ::testing::TestWithParam<std::tuple<FileCase, Encoding>> {};

TEST_P(FilesOnBothPaths, GiveTheSameDetail) {
  const auto& [file, encoding] = GetParam();
  const std::string bytes = write_msh(file.make(), encoding.format);
  expect_same(direct_path(bytes), library_path(bytes));
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, FilesOnBothPaths,
                         ::testing::ValuesIn(files_and_encodings(generated_files_then(kFiles),
                                                                 all_msh_encodings())),
                         case_name<FileCase>);

class BytesOnBothPaths : public ::testing::TestWithParam<std::tuple<ByteCase, Encoding>> {};

TEST_P(BytesOnBothPaths, RefuseAlike) {
  const auto& [file, encoding] = GetParam();
  const std::string bytes = file.bytes(encoding.format);
  expect_same(direct_path(bytes), library_path(bytes));
}

INSTANTIATE_TEST_SUITE_P(AllEncodings, BytesOnBothPaths,
                         ::testing::Combine(::testing::ValuesIn(kByteCases),
                                            ::testing::ValuesIn(all_msh_encodings())),
                         case_name<ByteCase>);

// Files whose arrays pass a megabyte, where the reader's arrays and the mesh side's blocks are
// page blocks (outside the sanitizers) whose unused parts go back to the system: both paths load
// them, alike. In text and in binary only, since they are large.
struct LargeCase {
  const char* name;
  GenMesh (*make)();
};

void PrintTo(const LargeCase& c, std::ostream* out) {
  *out << c.name;
}

const LargeCase kLargeFiles[] = {
    // More than a megabyte of coordinates, which the direct path turns into positions in place.
    {"PastAMegabyteOfCoordinates", [] { return generated(GenTagOrder::Sequential, 1, 1, 35); }},
    // More than a megabyte of 32-bit tags, then a block read again in 64 bits.
    {"LargeNarrowBlockThenAWideOne",
     [] {
       GenMesh mesh = with_nodes({{1, 2, 3, 4, 5, 6, 7, 8, kTwoTo32}});
       Tags tags(400000);
       for (std::size_t i = 0; i < tags.size(); ++i) {
         tags[i] = 1 + (i * 5 + i / 4) % 8;
       }
       with_tets(mesh, std::move(tags));
       return with_tets(mesh, {kTwoTo32, 1, 2, 3});
     }},
};

class LargeFilesOnBothPaths : public ::testing::TestWithParam<std::tuple<LargeCase, Encoding>> {};

TEST_P(LargeFilesOnBothPaths, LoadAlike) {
  const auto& [file, encoding] = GetParam();
  const std::string bytes = write_msh(file.make(), encoding.format);
  const Outcome direct = direct_path(bytes);
  EXPECT_EQ(direct.refusal, "");
  expect_same(direct, library_path(bytes));
}

std::vector<std::tuple<LargeCase, Encoding>> large_files_and_encodings() {
  std::vector<std::tuple<LargeCase, Encoding>> pairs;
  for (const LargeCase& file : kLargeFiles) {
    for (const Encoding& encoding : all_msh_encodings()) {
      if (!encoding.format.binary || (encoding.format.data_size == 8 && !encoding.format.swap)) {
        pairs.emplace_back(file, encoding);
      }
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, LargeFilesOnBothPaths,
                         ::testing::ValuesIn(large_files_and_encodings()), case_name<LargeCase>);

// The direct path's builder refuses, as the unstructured one does, numbers that name no point
// and counts that do not add up to the numbers; it then adds nothing at all.
TEST(TetrahedronBlocks, RefusedAsTheUnstructuredBuilderRefusesThem) {
  const Position xyz[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  struct Refused {
    const char* name;
    std::vector<std::uint64_t> counts;
    std::vector<std::uint32_t> numbers;
  };
  const Refused cases[] = {
      {"NumberAtThePointCount", {1}, {0, 1, 2, 4}},
      {"NumberAbove2To31", {1}, {0, 1, 2, 0x80000000u}},
      {"CountsBeyondTheNumbers", {2}, {0, 1, 2, 3}},
      {"CountsShortOfTheNumbers", {1}, {0, 1, 2, 3, 0, 1, 2, 3}},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    GU_Detail detail;
    prefill(detail);
    const DetailState before = state_of(detail);
    EXPECT_FALSE(add_tetrahedron_blocks_to_detail(
        detail, Span<Position>(xyz, 4), Span<std::uint64_t>(c.counts.data(), c.counts.size()),
        Span<std::uint32_t>(c.numbers.data(), c.numbers.size())));
    EXPECT_EQ(state_of(detail), before);
  }
}

// The point-count limit on counts alone: 2^31 points take the numbers 0 to 2^31 - 1, one more
// is refused with the whole message.
TEST(TooManyPoints, BeyondTwoTo31) {
  constexpr std::uint64_t kTwoTo31 = std::uint64_t{1} << 31;
  EXPECT_EQ(kMaxLoadPoints, kTwoTo31);
  EXPECT_EQ(too_many_points_error(0), "");
  EXPECT_EQ(too_many_points_error(kTwoTo31 - 1), "");
  EXPECT_EQ(too_many_points_error(kTwoTo31), "");
  EXPECT_EQ(too_many_points_error(kTwoTo31 + 1),
            "the file's tetrahedra use 2147483649 nodes, more than the 2147483648 points that the "
            "host's primitive builder can number");
}

}  // namespace
}  // namespace tessaly
