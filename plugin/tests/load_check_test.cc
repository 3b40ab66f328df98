// The whole load as the whole-load fuzz target checks it (load_check.h): the project's data
// files and generated files in every encoding load or are refused as the reader's result says,
// into every start detail; the expectation follows the rules of the node tags; and each check
// catches the fault it is there for.

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_ATINumeric.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GU/GU_Detail.h"
#include "load_check.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/plugin/msh_load.h"
#include "tessaly/test_defaults/data_files.h"

namespace tessaly {

// How the tables show a start detail: by its name.
void PrintTo(StartDetail start, std::ostream* out) {
  *out << start_detail_name(start);
}

namespace {

// ---- files on disk ---------------------------------------------------------------------------

class EveryStart : public ::testing::TestWithParam<StartDetail> {};

// Runs once for each start detail in kStartDetails, and takes every file of the folder within that
// one run. The EXPECT checks name the file and go on, so one bad file does not hide the next.
TEST_P(EveryStart, ValidFilesLoad) {
  const std::vector<std::string> files = files_in(data_folder("valid"));
  // A folder that is missing or empty would let the loop below run zero times and the test pass
  // without checking anything.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const std::string bytes = read_file(file);
    const ExpectedLoad expected = expected_load(bytes);
    EXPECT_TRUE(expected.loads) << file;
    // Loading is not enough for this folder: a file without tetrahedra also loads, with a warning,
    // so each file here must bring at least one tetrahedron.
    EXPECT_FALSE(expected.tetrahedron_tags.empty()) << file;
    // check_whole_load answers with the text of its complaint, and an empty string means that it
    // has none.
    EXPECT_EQ(check_whole_load(bytes, GetParam()), "") << file;
  }
}

// Inputs that once broke the reader or the load (found by fuzzing or by hand) are refused, or
// load exactly as their content says, leaving the detail sound either way.
TEST_P(EveryStart, MalformedFilesAreRefusedOrLoadCleanly) {
  for (const std::string& file : files_in(data_folder("malformed"))) {
    // Nothing is asserted about whether the file loads, because either ending is right for some
    // file of this folder. The check works out the expected ending from the same bytes.
    EXPECT_EQ(check_whole_load(read_file(file), GetParam()), "") << file;
  }
}

INSTANTIATE_TEST_SUITE_P(DataFiles, EveryStart, ::testing::ValuesIn(kStartDetails),
                         [](const auto& info) { return start_detail_name(info.param); });

// ---- generated files -------------------------------------------------------------------------

using GenEncoding = MshEncoding;

// The encoding and the start detail are test parameters, so each pair is a test of its own. The
// node tag orders are looped over inside the test instead.
class Generated : public ::testing::TestWithParam<std::tuple<GenEncoding, StartDetail>> {};

TEST_P(Generated, LoadsAsItsContentSays) {
  const auto& [encoding, start] = GetParam();
  for (const GenTagOrder tags : {GenTagOrder::Sequential, GenTagOrder::Shuffled,
                                 GenTagOrder::Sparse, GenTagOrder::BlocksReversed}) {
    GenOptions options;
    // Two cells per side make 2 * 2 * 2 = 8 cells and 3 * 3 * 3 = 27 nodes, the numbers that the
    // expectations below are built from.
    options.cells_per_side = 2;
    options.node_blocks = 3;
    options.tet_blocks = 2;
    options.node_tags = tags;
    // Elements of other types and additional sections are switched on to be read past: the counts
    // expected below are those of the tetrahedra and the nodes alone.
    options.other_elements = true;
    options.extra_sections = true;
    const std::string bytes = write_msh(generate_tet_mesh(options), encoding.format);
    // Puts the tag order, as the number of its enumerator, into the message of each check that
    // fails in this round of the loop.
    SCOPED_TRACE(static_cast<int>(tags));
    const ExpectedLoad expected = expected_load(bytes);
    // A failure here ends the test with its remaining tag orders, since the counts below mean
    // nothing for a file that is expected to be refused.
    ASSERT_TRUE(expected.loads);
    // Four tags for each of the 6 tetrahedra in each of the 8 cells: 192 entries, where a tag
    // counts again for each tetrahedron that uses it.
    EXPECT_EQ(expected.tetrahedron_tags.size(), 4u * 6 * 8);
    EXPECT_EQ(expected.nodes.size(), 27u);
    EXPECT_EQ(check_whole_load(bytes, start), "");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, Generated,
                         ::testing::Combine(::testing::ValuesIn(all_msh_encodings()),
                                            ::testing::ValuesIn(kStartDetails)),
                         [](const auto& info) {
                           // Test names within a suite must differ. The encoding's name repeats
                           // for each start detail, so both halves are needed.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  start_detail_name(std::get<1>(info.param));
                         });

// ---- the expectation, on files written by hand -----------------------------------------------

constexpr const char* kHeader = "$MeshFormat\n4.1 0 8\n$EndMeshFormat\n";

// Block 1 lists tag 5 twice (the first listing counts) and tag 6; block 2 lists tags 5 (block
// 1 wins), 7 and 8, which has a coordinate that single precision cannot hold.
constexpr const char* kRepeatedTags =
    "$Nodes\n2 6 5 8\n"
    "3 1 0 3\n5\n6\n5\n1 0 0\n2 0 0\n3 0 0\n"
    "3 1 0 3\n5\n7\n8\n4 0 0\n5 0 0\n6 0.1 0\n"
    "$EndNodes\n";

// One file written by hand and what must come of it. The expected tags are a flat list, four to a
// tetrahedron in file order. The list is empty both for a refused file and for one that loads
// without adding anything, so `loads` is what tells these two apart.
struct HandCase {
  const char* name;
  std::string body;  // after the header
  bool loads;
  std::vector<std::uint64_t> tetrahedron_tags;
};

void PrintTo(const HandCase& c, std::ostream* out) {
  *out << c.name;
}

// In an $Elements body the first line gives the number of blocks, the number of elements, and the
// lowest and highest element tag. Each block opens with dimension, entity, element type and
// element count, so "3 1 4 2" announces two 4-node tetrahedra. An element's line starts with its
// own tag: "1 5 6 7 8" is element 1 on nodes 5 to 8. Node tag 9 is in no node block, which refuses
// that file, while four equal corners (6 6 6 6) are kept as they stand. The last case lacks its
// $EndElements line.
const HandCase kHandCases[] = {
    {"RepeatedTags",
     std::string(kRepeatedTags) +
         "$Elements\n1 2 1 2\n3 1 4 2\n1 5 6 7 8\n2 8 7 6 5\n$EndElements\n",
     true,
     {5, 6, 7, 8, 8, 7, 6, 5}},
    {"TagNoBlockLists",
     std::string(kRepeatedTags) + "$Elements\n1 1 1 1\n3 1 4 1\n1 5 6 7 9\n$EndElements\n",
     false,
     {}},
    {"OnlyOtherElements",
     std::string(kRepeatedTags) + "$Elements\n1 1 1 1\n2 1 2 1\n1 5 6 7\n$EndElements\n",
     true,
     {}},
    {"EmptyTetrahedronBlock",
     std::string(kRepeatedTags) + "$Elements\n2 1 1 1\n3 1 4 0\n3 1 4 1\n1 6 6 6 6\n$EndElements\n",
     true,
     {6, 6, 6, 6}},
    {"NoElementSection", kRepeatedTags, true, {}},
    {"NoNodeSection", "$Elements\n1 1 1 1\n3 1 4 1\n1 5 6 7 8\n$EndElements\n", false, {}},
    {"NoNodeSectionNorTetrahedra",
     "$Elements\n1 1 1 1\n2 1 2 1\n1 5 6 7\n$EndElements\n",
     true,
     {}},
    {"HeaderOnly", "", true, {}},
    {"RefusedByTheReader",
     std::string(kRepeatedTags) + "$Elements\n1 1 1 1\n3 1 4 1\n1 5 6 7\n",
     false,
     {}},
};

class HandWritten : public ::testing::TestWithParam<HandCase> {};

// Tests expected_load by itself, against answers written by hand. The other tests use its result
// as their measure, so an error in it could otherwise agree with the same error in the load.
TEST_P(HandWritten, ExpectationFollowsTheTagRules) {
  const HandCase& c = GetParam();
  const ExpectedLoad expected = expected_load(kHeader + c.body);
  EXPECT_EQ(expected.loads, c.loads);
  EXPECT_EQ(expected.tetrahedron_tags, c.tetrahedron_tags);
  // Some cases give no nodes, such as a body without a $Nodes section. Where there are nodes, all
  // four tags must be present, even if the tetrahedra use tag 6 alone, because at() throws for a
  // missing one.
  if (!expected.nodes.empty()) {
    // Tag 5 is listed at x = 1, at x = 3 and, in block 2, at x = 4. The value 1 shows that the
    // first listing won, both within its block and across blocks.
    EXPECT_EQ(expected.nodes.at(5)[0], 1.0);
    EXPECT_EQ(expected.nodes.at(6)[0], 2.0);
    EXPECT_EQ(expected.nodes.at(7)[0], 5.0);
    EXPECT_EQ(expected.nodes.at(8)[0], 6.0);
  }
}

TEST_P(HandWritten, TheLoadAgreesInEveryStart) {
  // The start details are looped over here instead of being a parameter, so the failure message
  // has to name the one that failed.
  for (const StartDetail start : kStartDetails) {
    EXPECT_EQ(check_whole_load(kHeader + GetParam().body, start), "") << start_detail_name(start);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HandWritten, ::testing::ValuesIn(kHandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- each check catches its fault ------------------------------------------------------------

// A good load of two tetrahedra on the same four nodes into a detail that held geometry: the
// states before and after.
struct GoodLoad {
  ExpectedLoad expected;
  DetailState before;
  DetailState after;
};

// Builds the sound result that each fault then damages. The expected nodes, in the order the
// tetrahedra first use them, are tags 5, 6, 7 and 8, so these become new points 0 to 3.
GoodLoad good_load() {
  const std::string bytes = std::string(kHeader) + kRepeatedTags +
                            "$Elements\n1 2 1 2\n3 1 4 2\n1 5 6 7 8\n2 8 7 6 5\n$EndElements\n";
  GoodLoad good;
  good.expected = expected_load(bytes);
  const std::unique_ptr<GU_Detail> detail = make_start_detail(StartDetail::Gapped);
  // Must be taken before the load, which changes this same detail in place.
  good.before = detail_state(*detail);
  const bool loaded = load_msh_into_detail(*detail, bytes);
  good.after = detail_state(*detail);
  // EXPECT and not ASSERT, because an ASSERT macro returns without a value and so cannot be used
  // in a function that returns one.
  EXPECT_TRUE(loaded);
  return good;
}

// One way to spoil a good load, and the complaint it must draw. `make` edits the recorded states
// or the expectation, never a real detail, so it can describe results that the load itself does
// not produce.
struct Fault {
  const char* name;
  std::function<void(GoodLoad&)> make;
  const char* message;  // a part of what the check says
  // Entries leave this out unless the load is to be reported as refused, as RefusedWhereLoaded
  // does.
  bool loaded = true;   // what the load returned
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

// The new primitives follow the old ones in the recorded list. The gapped start holds one
// primitive, so new primitive 0 is entry 1. The index holds as long as no old entry has been
// removed from `after`.
PrimitiveState& new_primitive(GoodLoad& g, std::size_t t) {
  return g.after.primitives[g.before.primitives.size() + t];
}

// Counts past the old points in the same way: the gapped start has four, so new point 0 is entry
// 4.
PointState& new_point(GoodLoad& g, std::size_t i) {
  return g.after.points[g.before.points.size() + i];
}

// Each entry makes one kind of damage and names the complaint for it. PositionNotRounded stores
// 0.1 as a double where the load leaves the nearest single-precision value, about 0.1000000015, so
// the comparison has to be exact to notice it. PointAtAnotherPosition moves node 7 from x = 5 to x
// = 4.
const Fault kFaults[] = {
    {"LoadedWhereRefused", [](GoodLoad& g) { g.expected.loads = false; },
     "succeeded where it must be refused"},
    {"RefusedWhereLoaded", [](GoodLoad& g) { g.after = g.before; },
     "was refused where it must succeed", false},
    {"OldPointMoved", [](GoodLoad& g) { g.after.points[0].position[1] += 1; },
     "changed a point that was there before"},
    {"OldPointGone", [](GoodLoad& g) { g.after.points.erase(g.after.points.begin()); },
     "changed a point that was there before"},
    {"OldValueChanged", [](GoodLoad& g) { g.after.point_ids[0] += 1; },
     "attribute value of a point that was there before"},
    {"OldPrimitiveRewired", [](GoodLoad& g) { g.after.primitives[0].points[0] += 1; },
     "changed a primitive that was there before"},
    {"AttributeAdded", [](GoodLoad& g) { g.after.attributes.push_back("1 extra"); },
     "changed the detail's attributes"},
    {"PointAtAnOldOffset", [](GoodLoad& g) { new_point(g, 0).offset = GA_Offset(0); },
     "took an offset that was in use"},
    {"PrimitiveMissing", [](GoodLoad& g) { g.after.primitives.pop_back(); },
     "1 new primitives for 2 tetrahedra"},
    {"NotATetrahedron", [](GoodLoad& g) { new_primitive(g, 1).type = GA_PRIMPOLY; },
     "new primitive 1 is not a tetrahedron of four vertices"},
    {"ThreeVertices",
     [](GoodLoad& g) {
       // Vertices and points are parallel lists, so both lose their last entry. What remains is a
       // consistent primitive of three vertices.
       new_primitive(g, 0).vertices.pop_back();
       new_primitive(g, 0).points.pop_back();
     },
     "new primitive 0 is not a tetrahedron of four vertices"},
    {"SharedVertex",
     [](GoodLoad& g) { new_primitive(g, 1).vertices[2] = new_primitive(g, 0).vertices[0]; },
     "new primitive 1 has a vertex that another primitive has"},
    {"VertexWithoutPoint", [](GoodLoad& g) { new_primitive(g, 0).points[3] = GA_INVALID_OFFSET; },
     "new primitive 0 uses a point that is not a new live point"},
    {"VertexOnAnOldPoint",
     [](GoodLoad& g) { new_primitive(g, 1).points[0] = g.after.points[0].offset; },
     "new primitive 1 uses a point that is not a new live point"},
    {"NodesSwapped",
     [](GoodLoad& g) { std::swap(new_primitive(g, 0).points[0], new_primitive(g, 0).points[1]); },
     "new primitive 0 vertex 0 uses new point 1 where its node is new point 0"},
    {"PointsInAnotherOrder",
     [](GoodLoad& g) {
       // Exchanges new points 0 and 1 everywhere, in the wiring here and in the positions below.
       // Each vertex still lies at the right coordinates, so the geometry is unchanged and the
       // numbering alone is wrong.
       for (PrimitiveState& primitive : g.after.primitives) {
         for (GA_Offset& point : primitive.points) {
           // Both replacements sit in one expression: done as two steps in a row, the second would
           // turn the points just changed back again.
           point = point == new_point(g, 0).offset   ? new_point(g, 1).offset
                   : point == new_point(g, 1).offset ? new_point(g, 0).offset
                                                     : point;
         }
       }
       std::swap(new_point(g, 0).position, new_point(g, 1).position);
     },
     "new primitive 0 vertex 0 uses new point 1 where its node is new point 0"},
    {"PointLeftOver",
     [](GoodLoad& g) {
       g.after.points.push_back(g.after.points.back());
       // The copy moves on to the next offset, so that it stands for a fifth point and not for the
       // last one listed twice.
       g.after.points.back().offset += 1;
     },
     "5 new points for 4 distinct nodes"},
    {"PointAtAnotherPosition", [](GoodLoad& g) { new_point(g, 2).position[0] = 4; },
     "new point 2 is not at its node's position"},
    {"PositionNotRounded", [](GoodLoad& g) { new_point(g, 3).position[1] = 0.1; },
     "new point 3 is not at its node's position"},
    {"VertexCountOff", [](GoodLoad& g) { g.after.vertices += 1; },
     "the vertex count does not grow by four per tetrahedron"},
};

class CaughtFault : public ::testing::TestWithParam<Fault> {};

TEST_P(CaughtFault, WithItsMessage) {
  // Built anew for each fault, because the fault edits it in place.
  GoodLoad good = good_load();
  // The undamaged load must pass first. Otherwise the message found below could come from
  // something other than the fault.
  ASSERT_EQ(check_outcome(good.expected, true, good.before, good.after), "");
  GetParam().make(good);
  const std::string message =
      check_outcome(good.expected, GetParam().loaded, good.before, good.after);
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Faults, CaughtFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused load must leave every part of the detail as it was.
TEST(RefusedLoad, AnyChangeToTheDetailIsCaught) {
  // A default ExpectedLoad describes a refused file: `loads` is false until set.
  const ExpectedLoad refused;
  const std::unique_ptr<GU_Detail> detail = make_start_detail(StartDetail::Gapped);
  const DetailState before = detail_state(*detail);
  EXPECT_EQ(check_outcome(refused, false, before, before), "");
  // Each change touches one part of the state. The offset counts matter apart from the element
  // counts: elements added and then destroyed can leave the number of points as it was while the
  // range of offsets has grown.
  const std::vector<std::function<void(DetailState&)>> changes = {
      [](DetailState& s) { s.point_offsets += 1; },
      [](DetailState& s) { s.vertex_offsets += 1; },
      [](DetailState& s) { s.primitive_offsets += 1; },
      [](DetailState& s) { s.vertices += 1; },
      [](DetailState& s) { s.points.pop_back(); },
      [](DetailState& s) { s.primitives[0].vertices[0] += 1; },
      [](DetailState& s) { s.attributes.clear(); },
      [](DetailState& s) { s.point_ids[1] = 0; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Starts from the untouched state each time, so that a change is judged alone and not together
    // with those before it.
    DetailState after = before;
    changes[i](after);
    EXPECT_EQ(check_outcome(refused, false, before, after), "a refused load changed the detail")
        << "change " << i;
  }
}

// Each kind of load leaves its one kind of message, or none.
TEST(Messages, EachKindOfLoadLeavesItsOwn) {
  // The three expectations differ in two fields: whether the file loads, and whether it has
  // tetrahedron tags. Loading without tags is the case that calls for a warning.
  ExpectedLoad refused;
  ExpectedLoad empty;
  empty.loads = true;
  ExpectedLoad tetrahedra = empty;
  tetrahedra.tetrahedron_tags = {1, 2, 3, 4};
  const Message error{UT_ERROR_ABORT, "truncated"};
  const Message warning{UT_ERROR_WARNING, "no tetrahedra"};
  // Has the right severity but no text, and must not pass as the message of a refused load.
  const Message blank_error{UT_ERROR_ABORT, ""};
  struct Case {
    const ExpectedLoad& expected;
    std::vector<Message> messages;
    // True when check_messages should have nothing to say about this pair.
    bool right;
  };
  // A refused file needs exactly one error with text, a file without tetrahedra needs a warning,
  // and a file with tetrahedra needs silence.
  const Case cases[] = {
      {refused, {error}, true},
      {refused, {}, false},
      {refused, {warning}, false},
      {refused, {error, error}, false},
      {refused, {blank_error}, false},
      {empty, {warning}, true},
      {empty, {}, false},
      {empty, {error}, false},
      {tetrahedra, {}, true},
      {tetrahedra, {warning}, false},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(check_messages(cases[i].expected, cases[i].messages).empty(), cases[i].right)
        << "case " << i;
  }
}

// The start details are what they say: the gapped one has vacant offsets in every map.
TEST(StartDetails, HoldWhatTheySay) {
  // The detail is destroyed at the end of this statement, so the checks below work on the recorded
  // state alone.
  const DetailState empty = detail_state(*make_start_detail(StartDetail::Empty));
  EXPECT_TRUE(empty.points.empty());
  const DetailState geometry = detail_state(*make_start_detail(StartDetail::Geometry));
  EXPECT_EQ(geometry.points.size(), 5u);
  EXPECT_EQ(geometry.primitives.size(), 2u);
  EXPECT_EQ(geometry.point_ids, (std::vector<std::int64_t>{100, 101, 102, 103, 104}));
  const DetailState gapped = detail_state(*make_start_detail(StartDetail::Gapped));
  EXPECT_EQ(gapped.points.size(), 4u);
  // Five offsets for four points: one offset is vacant, so offset and index no longer run together
  // in this start.
  EXPECT_EQ(gapped.point_offsets, GA_Offset(5));
  // Stops the test here if the count is off, since the checks below read entry 0.
  ASSERT_EQ(gapped.primitives.size(), 1u);
  EXPECT_EQ(gapped.primitive_offsets, GA_Offset(2));
  // The remaining primitive has a vertex that is wired to no point, so recording and comparing
  // states must cope with an invalid offset.
  EXPECT_EQ(gapped.primitives[0].points[0], GA_INVALID_OFFSET);
  EXPECT_EQ(GA_ATINumeric::cast(make_start_detail(StartDetail::Double)->getP())->getStorage(),
            GA_STORE_REAL64);
  // Sizes pick every start in turn.
  for (std::size_t size = 0; size < 8; ++size) {
    // Eight sizes go round the four starts twice: size 5, for example, gives kStartDetails[1].
    EXPECT_EQ(start_detail_for(size), kStartDetails[size % 4]);
  }
}

}  // namespace
}  // namespace tessaly
