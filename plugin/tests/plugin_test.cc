// The plug-in as the host sees it: the library is opened with dlopen, its entries are looked up
// by name, newGeometryIO registers the translator, and files go through that translator into
// stand-in details.
#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_Primitive.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GU/GU_Detail.h"
#include "UT/UT_ErrorManager.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_IStream.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/testing/expected_tets.h"
#include "tessaly/testing/gen_files.h"

namespace {

using tessaly::GenMesh;
using tessaly::GenOptions;
using tessaly::GenTagOrder;
using tessaly::MshEncoding;
using tessaly::MshFormat;
using tessaly::testing::case_name;
using tessaly::testing::FileCase;
using tessaly::testing::files_and_encodings;
using tessaly::testing::generated_files_then;
using tessaly::testing::tag_run;
using tessaly::testing::Tags;
using tessaly::testing::with_elements;
using tessaly::testing::with_nodes;
using tessaly::testing::with_tets;

// ---- the library -----------------------------------------------------------------------------

void* plugin_library() {
  // The handle is made on the first call and kept for the whole process, a null one too, so a
  // failed open is not tried again. It is not closed, as the entries and translators taken from it
  // are code in the library. RTLD_NOW makes an unresolved symbol fail here rather than in the
  // middle of a later call.
  static void* const library = dlopen(TESSALY_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  return library;
}

// Gives null when the library did not open or does not export the name. The caller states the
// entry's type and nothing checks it, so it has to match the plug-in's own declaration.
template <class Function>
Function* plugin_entry(const char* name) {
  // The test for a null library matters: on Linux a null handle is RTLD_DEFAULT, with which dlsym
  // would search the test program and its libraries instead.
  void* const symbol = plugin_library() ? dlsym(plugin_library(), name) : nullptr;
  return reinterpret_cast<Function*>(symbol);
}

// Registers the plug-in's translators once, as the host does after loading it, and returns the
// first one registered.
const GEO_IOTranslator* registered_translator() {
  // The static runs the registration a single time however many tests ask, and a null result is
  // kept as well.
  static const GEO_IOTranslator* const translator = []() -> const GEO_IOTranslator* {
    auto* const entry = plugin_entry<void(void*)>("newGeometryIO");
    if (entry == nullptr) {
      return nullptr;
    }
    // The count before the call is the index of the first translator that the call adds: with 2
    // registered already, the new one is number 2.
    const exint before = GU_Detail::getIOTranslatorCount();
    entry(nullptr);
    return GU_Detail::getIOTranslator(before);
  }();
  return translator;
}

// Counts the entries instead of stopping at the first, so that an extension added twice shows as
// 2. The comparison is exact: no leading dot, lower case.
int msh_extension_count() {
  const UT_ExtensionList& list = *UTgetGeoExtensions();
  int count = 0;
  for (int i = 0; i < list.getExtensionCount(); ++i) {
    count += std::string(list.getExtension(i)) == "msh";
  }
  return count;
}

// What loads left on the host's error manager, in order: "error: TEXT" or "warning: TEXT".
std::vector<std::string> host_messages() {
  const UT_ErrorManager& manager = *UTgetErrorManager();
  std::vector<std::string> messages;
  for (int i = 0; i < manager.getStandInEntryCount(); ++i) {
    const UT_ErrorSeverity severity = manager.getStandInSeverity(i);
    // A severity that is neither abort nor warning gets a prefix of its own, so it cannot pass for
    // one of the messages the tests expect.
    const char* kind = severity == UT_ERROR_ABORT     ? "error: "
                       : severity == UT_ERROR_WARNING ? "warning: "
                                                      : "other: ";
    messages.push_back(kind + std::string(manager.getStandInMessage(i)));
  }
  return messages;
}

// The library, the registered translator and the error manager are shared by all tests in the
// process. Messages are therefore cleared both before and after each test, and a test that loads
// several times sees the messages of all its loads together.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, which is why translator() can
    // dereference its pointer unchecked. The library is checked first, while dlerror still speaks
    // of the open and not of a later lookup.
    ASSERT_NE(plugin_library(), nullptr) << dlerror();
    ASSERT_NE(registered_translator(), nullptr);
    UTgetErrorManager()->clearStandInEntries();
  }
  void TearDown() override { UTgetErrorManager()->clearStandInEntries(); }
  // The registered object itself, whose names and loads the host calls. The kit hands it out
  // const; the object the plug-in made is not, and these tests stand in for the host.
  GEO_IOTranslator& translator() { return *const_cast<GEO_IOTranslator*>(registered_translator()); }
};

TEST_F(Plugin, ExportsTheThreeEntries) {
  auto* const version = plugin_entry<void(const char**)>("HoudiniDSOVersion");
  ASSERT_NE(version, nullptr);
  // Starts as null so that an entry which writes nothing fails the comparison below.
  const char* text = nullptr;
  version(&text);
  EXPECT_STREQ(text, "19.0");
  // On Linux the compiler's major * 100 + minor version, as an unsigned number.
  auto* const compiler = plugin_entry<unsigned()>("HoudiniCompilerVersion");
  ASSERT_NE(compiler, nullptr);
  // With GCC 9.3 this is 9 * 100 + 3 = 903. The two sides agree when the plug-in and this test are
  // built by the same compiler version.
  EXPECT_EQ(compiler(), unsigned{__GNUC__ * 100 + __GNUC_MINOR__});
  // The mesh library inside the plug-in stays private to it (this is tessaly::parse_msh).
  EXPECT_EQ(plugin_entry<void()>("_ZN7tessaly9parse_mshEPKhm"), nullptr);
}

// SetUp has registered once already, so the call here is a second registration: one more
// translator, but still a single "msh" in the extension list. The added translator stays for the
// rest of the process; the other tests keep using the first, which registered_translator holds.
TEST_F(Plugin, EachRegistrationAddsATranslatorAndTheExtensionOnlyOnce) {
  EXPECT_EQ(msh_extension_count(), 1);
  const exint before = GU_Detail::getIOTranslatorCount();
  plugin_entry<void(void*)>("newGeometryIO")(nullptr);
  ASSERT_EQ(GU_Detail::getIOTranslatorCount(), before + 1);
  // The second registration has to make an object of its own, not hand the host the first one
  // again.
  EXPECT_NE(GU_Detail::getIOTranslator(before), &translator());
  EXPECT_STREQ(GU_Detail::getIOTranslator(before)->formatName(), "MSH format");
  EXPECT_EQ(msh_extension_count(), 1);
}

// ---- recognition, names and saving -----------------------------------------------------------

struct NameCase {
  const char* name;
  // Compared as a number, so the translator has to answer exactly 1 or 0, not just some nonzero
  // value.
  int accepted;
};

// A name is accepted when it ends in ".msh" in lower case, even with nothing before the dot. Text
// after it ("mesh.msh.gz"), a longer ending ("mesh.msh2") or a match in a directory's name
// ("a.msh/mesh") does not count.
const NameCase kNames[] = {
    {"mesh.msh", 1},  {"dir/a.b.msh", 1}, {"/abs/path/x.msh", 1},
    {"mesh.MSH", 0},  {"mesh.Msh", 0},    {"mesh.msh2", 0},
    {"mesh.mshx", 0}, {"mesh.ms", 0},     {"mesh.msh.gz", 0},
    {"msh", 0},       {"mesh", 0},        {".msh", 1},
    {"dir/.msh", 1},  {"a.msh/mesh", 0},  {"mesh.", 0},
    {"", 0},
};

// Shared by the registered translator and its duplicates, which have to give the same answers.
void expect_translator_answers(GEO_IOTranslator& translator) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(translator.checkExtension(c.name), c.accepted) << '"' << c.name << '"';
  }
  EXPECT_STREQ(translator.formatName(), "MSH format");
  // No magic number is claimed, from the lowest to the highest unsigned value, so files are
  // recognised by name alone. The two middle values are the same four bytes in opposite orders.
  for (unsigned magic : {0u, 0x244d6573u, 0x73654d24u, ~0u}) {
    EXPECT_EQ(translator.checkMagicNumber(magic), 0) << magic;
  }
}

TEST_F(Plugin, ClaimsExactlyTheMshExtension) {
  expect_translator_answers(translator());
  // Compares the pointers, not the text: each call has to return the same string, not a newly made
  // one.
  EXPECT_EQ(translator().formatName(), translator().formatName());
}

TEST_F(Plugin, SaveFailsAndWritesNothing) {
  GU_Detail detail;
  // Two points give the save something it could write, and the last check shows that the refused
  // save left them in place.
  detail.appendPointBlock(2);
  std::ostringstream out;
  EXPECT_FALSE(translator().fileSave(&detail, out).success());
  EXPECT_FALSE(translator().fileSave(nullptr, out).success());
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(detail.getNumPoints(), 2);
}

// ---- what a detail holds ---------------------------------------------------------------------

std::string point_line(float x, float y, float z) {
  // Nine significant digits tell any two different finite floats apart, so equal lines mean equal
  // coordinates. The longest such number, like -1.23456789e-38, has 15 characters; three of them
  // with two spaces and the final null take 48 of the 96 bytes.
  char line[96];
  std::snprintf(line, sizeof line, "%.9g %.9g %.9g", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(z));
  return line;
}

// The points (positions by index) and the primitives (type id and point indices) of a detail.
struct Snapshot {
  // Each entry is a line of text, such as "7 0 1" for a point or "type 21: 0 1 2 0" for a
  // primitive, so a failed comparison prints something readable.
  std::vector<std::string> points;
  std::vector<std::string> primitives;
};

// Walks points and primitives by index and not by offset, since offsets need not be contiguous and
// say nothing about order. The result can then be compared with numbers worked out from the mesh
// alone.
Snapshot snapshot(const GU_Detail& detail) {
  Snapshot s;
  for (GA_Index i(0); i < GA_Index(detail.getNumPoints()); ++i) {
    const UT_Vector3F p = detail.getPos3(detail.pointOffset(i));
    s.points.push_back(point_line(p.x(), p.y(), p.z()));
  }
  for (GA_Index i(0); i < GA_Index(detail.getNumPrimitives()); ++i) {
    const GA_Offset prim = detail.primitiveOffset(i);
    std::string line = "type " + std::to_string(detail.getPrimitiveTypeId(prim)) + ":";
    for (GA_Size v = 0; v < detail.getPrimitiveVertexCount(prim); ++v) {
      // A primitive leads to its points in steps: vertex number to vertex offset, to point offset,
      // and then to the point index that is written down.
      const GA_Offset point = detail.vertexPoint(detail.getPrimitiveVertexOffset(prim, v));
      line += " " + std::to_string(static_cast<int64>(detail.pointIndex(point)));
    }
    s.primitives.push_back(line);
  }
  return s;
}

// The snapshot of the expected tetrahedra appended after `first_point` points.
Snapshot expected_snapshot(const tessaly::testing::ExpectedTets& expected,
                           std::uint64_t first_point) {
  Snapshot s;
  for (const auto& p : expected.positions) {
    // Narrowed to float before printing because the detail's positions are read back as floats; a
    // double printed directly could differ in its last digits.
    s.points.push_back(
        point_line(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])));
  }
  // The indices lie flat, four to a tetrahedron, so their number has to be a multiple of 4.
  for (std::size_t i = 0; i < expected.indices.size(); i += 4) {
    std::string line = "type " + std::to_string(static_cast<int>(GA_PRIMTETRAHEDRON)) + ":";
    for (std::size_t k = 0; k < 4; ++k) {
      // The model numbers its points from 0, and first_point moves them behind those already in
      // the detail: after 3 points, 0 1 2 0 becomes 3 4 5 3.
      line += " " + std::to_string(first_point + expected.indices[i + k]);
    }
    s.primitives.push_back(line);
  }
  return s;
}

// Points and primitives are checked apart, and the second check runs even when the first fails, so
// the output shows which of the two differs.
void expect_same(const Snapshot& actual, const Snapshot& expected) {
  EXPECT_EQ(actual.points, expected.points);
  EXPECT_EQ(actual.primitives, expected.primitives);
}

// Every call opens a new stream at the first byte, so the same bytes can be loaded repeatedly. The
// detail is not cleared: a load adds to what the caller put there.
GA_Detail::IOStatus load(GEO_IOTranslator& translator, GU_Detail& detail,
                         const std::string& bytes) {
  UT_IStream stream(bytes.data(), bytes.size(), UT_ISTREAM_BINARY);
  return translator.fileLoad(&detail, stream, false);
}

// ---- files -----------------------------------------------------------------------------------

GenMesh first_reference_order() {
  // The first tetrahedron names 7, 3, 9 and the second adds no new tag, so 7, 3 and 9 become
  // points 0, 1 and 2. Node 11 gets no point. Tags repeated within a tetrahedron are loaded as
  // they stand.
  GenMesh mesh = with_nodes({{3, 7, 9, 11}});
  return with_tets(mesh, {7, 3, 9, 7, 9, 3, 7, 3});
}

GenMesh unused_nodes() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
  // A triangle's nodes get no point from it: of the ten nodes just 2, 4, 6 and 8, which the
  // tetrahedron names, are loaded.
  with_elements(mesh, 2, 3, {1, 3, 5});
  return with_tets(mesh, {2, 4, 6, 8});
}

// Blocks without elements stand before and between the full ones. Numbering has to carry on across
// them: tags 1 to 4 become points 0 to 3, and the second tetrahedron is 4 3 2 1.
GenMesh empty_tet_blocks() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4, 5}});
  with_tets(mesh, {});
  with_tets(mesh, {1, 2, 3, 4});
  with_tets(mesh, {});
  return with_tets(mesh, {5, 4, 3, 2});
}

GenMesh dense_tags_out_of_order() {
  // The tags fill 1 to 8 without a gap, but a tag does not give its node's place in the file: tag
  // 1 is sixth in the lists. Taking tag minus 1 as the place would pick the wrong positions.
  GenMesh mesh = with_nodes({{5, 6, 8, 7}, {2, 1, 4, 3}});
  return with_tets(mesh, {1, 2, 3, 4, 8, 7, 6, 5, 1, 8, 2, 7});
}

GenMesh triangles_only() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4}});
  return with_elements(mesh, 2, 3, {1, 2, 3, 2, 3, 4});
}

GenMesh no_element_blocks() {
  return with_nodes({{1, 2, 3, 4}});
}

// The first value that 32 bits cannot hold; cut to 32 bits it would become 0.
constexpr std::uint64_t kTwoTo32 = std::uint64_t{1} << 32;

// Node tags from 2^32 on: every tetrahedron block keeps its tags in 64 bits.
GenMesh wide_tags_only() {
  // Six tags from 2^32 - 2 to 2^32 + 3, so the run crosses the limit of 32 bits.
  GenMesh mesh = with_nodes({tag_run(kTwoTo32 - 2, 6)});
  with_tets(mesh, {kTwoTo32, kTwoTo32 + 1, kTwoTo32 + 2, kTwoTo32 + 3});
  with_elements(mesh, 2, 3, {kTwoTo32 - 2, kTwoTo32, kTwoTo32 + 1});
  // This block mixes tags below 2^32 with larger ones, so its width cannot be judged by a single
  // tag.
  return with_tets(mesh, {kTwoTo32 + 3, kTwoTo32 - 1, kTwoTo32 - 2, kTwoTo32 + 2, kTwoTo32 - 2,
                          kTwoTo32 - 1, kTwoTo32, kTwoTo32 + 3});
}

// Tetrahedron blocks of both widths in one file.
GenMesh narrow_and_wide_blocks() {
  // Point numbers have to run on across the widths: tags 1 to 4 become 0 to 3 in the first block,
  // the wide block is then 4 1 2 5, and the last one is 3 2 1 0.
  GenMesh mesh = with_nodes({{1, 2, 3, 4}, {kTwoTo32, kTwoTo32 + 7}});
  with_tets(mesh, {1, 2, 3, 4});
  with_tets(mesh, {kTwoTo32, 2, 3, kTwoTo32 + 7});
  return with_tets(mesh, {4, 3, 2, 1});
}

// In text, a first tag of 17 digits (1 with leading zeros) before a tag of 2^32 in the same
// block, which is then read again in 64 bits from its start.
GenMesh long_digits_before_a_wide_tag() {
  GenMesh mesh = with_nodes({{1, 2, 3, kTwoTo32}});
  // The wide tag is the last of the eight, so all seven before it have been passed when it turns
  // up.
  with_tets(mesh, {1, 2, 3, 1, 3, 2, 1, kTwoTo32});
  // Applies to the block added last, so it has to follow with_tets.
  mesh.element_blocks.back().first_node_tag_digits = 17;
  return mesh;
}

// The third value is set on the files with tags from 2^32 on, which a 4-byte size cannot hold.
const FileCase kFiles[] = {
    {"DenseTagsOutOfOrder", dense_tags_out_of_order},
    {"FirstReferenceOrder", first_reference_order},
    {"UnusedNodes", unused_nodes},
    {"EmptyTetBlocks", empty_tet_blocks},
    {"TrianglesOnly", triangles_only},
    {"NoElementBlocks", no_element_blocks},
    {"WideTagsOnly", wide_tags_only, true},
    {"NarrowAndWideBlocks", narrow_and_wide_blocks, true},
    {"LongDigitsBeforeAWideTag", long_digits_before_a_wide_tag, true},
};

// Text, and binary in this machine's byte order and in the other (with 8- and 4-byte sizes).
const std::vector<MshEncoding> kEncodings = {
    {"Text", {false, 8, false}},
    {"Binary8", {true, 8, false}},
    {"Swapped8", {true, 8, true}},
    {"Swapped4", {true, 4, true}},
};

class Loads : public Plugin,
              public ::testing::WithParamInterface<std::tuple<FileCase, MshEncoding>> {
 protected:
  // The mesh is built anew on each call, so the functions in the table have to give the same mesh
  // every time; otherwise the bytes and the expected result would not belong together.
  GenMesh file() const { return std::get<0>(GetParam()).make(); }
  std::string bytes() const { return tessaly::write_msh(file(), std::get<1>(GetParam()).format); }
};

TEST_P(Loads, AppendTheTetrahedraAndThePointsTheyUse) {
  GU_Detail detail;
  ASSERT_TRUE(load(translator(), detail, bytes()).success());
  // The expected result comes from the mesh in memory and not from the bytes, so every encoding of
  // a file is held to the same answer.
  const tessaly::testing::ExpectedTets expected = tessaly::testing::expected_tets(file());
  expect_same(snapshot(detail), expected_snapshot(expected, 0));
  // A load that adds tetrahedra says nothing; one without leaves its warning (NoTetrahedra).
  EXPECT_EQ(host_messages().size(), expected.indices.empty() ? 1u : 0u);
}

// Nothing is merged between loads. FirstReferenceOrder has 3 points, so its second load adds 3
// more, and its tetrahedra are 3 4 5 3 and 5 4 3 4. Numbering left over in the translator from the
// first load would show here.
TEST_P(Loads, ASecondLoadAppendsAgain) {
  const tessaly::testing::ExpectedTets expected = tessaly::testing::expected_tets(file());
  GU_Detail detail;
  ASSERT_TRUE(load(translator(), detail, bytes()).success());
  ASSERT_TRUE(load(translator(), detail, bytes()).success());
  Snapshot twice = expected_snapshot(expected, 0);
  const Snapshot second = expected_snapshot(expected, expected.positions.size());
  twice.points.insert(twice.points.end(), second.points.begin(), second.points.end());
  twice.primitives.insert(twice.primitives.end(), second.primitives.begin(),
                          second.primitives.end());
  expect_same(snapshot(detail), twice);
}

TEST_P(Loads, ADuplicateLoadsTheSame) {
  // The caller owns what duplicate returns, and the unique_ptr deletes it at the end of the test.
  const std::unique_ptr<GEO_IOTranslator> copy(translator().duplicate());
  ASSERT_NE(copy, nullptr);
  GU_Detail by_copy;
  GU_Detail by_source;
  ASSERT_TRUE(load(*copy, by_copy, bytes()).success());
  ASSERT_TRUE(load(translator(), by_source, bytes()).success());
  expect_same(snapshot(by_copy), snapshot(by_source));
}

INSTANTIATE_TEST_SUITE_P(Files, Loads,
                         ::testing::ValuesIn(files_and_encodings(generated_files_then(kFiles),
                                                                 kEncodings)),
                         case_name<FileCase>);

TEST_F(Plugin, NumbersPointsInOrderOfFirstReference) {
  GU_Detail detail;
  ASSERT_TRUE(load(translator(), detail, tessaly::write_msh(first_reference_order(), {})));
  const Snapshot loaded = snapshot(detail);
  // These values are written out by hand and so do not depend on the model used by the other
  // tests. In each line x is the node's tag and z its place in the node list, counted from 0.
  EXPECT_EQ(loaded.points, (std::vector<std::string>{"7 0 1", "3 0 0", "9 0 2"}));
  EXPECT_EQ(loaded.primitives, (std::vector<std::string>{"type 21: 0 1 2 0", "type 21: 2 1 0 1"}));
}

// Past a megabyte the reader's arrays, the mesh's blocks and the builder's buffers are page
// blocks (outside the sanitizers), one of which changes hands from the reader to the mesh: a
// file of one tetrahedron block that large loads as the model says, twice into one detail.
TEST_F(Plugin, ALargeFileLoadsAsTheModelSays) {
  GenOptions options;
  // 24 cells a side make 13824 cells of six tetrahedra each. Four tags of 8 bytes for each
  // tetrahedron come to 2654208 bytes, well past the megabyte.
  options.cells_per_side = 24;  // 82944 tetrahedra: 2.6 MB of node tags in one block
  options.node_tags = GenTagOrder::Shuffled;
  options.other_elements = true;
  const GenMesh file = tessaly::generate_tet_mesh(options);
  const tessaly::testing::ExpectedTets expected = tessaly::testing::expected_tets(file);
  const std::string bytes = tessaly::write_msh(file, {true, 8, false});
  GU_Detail detail;
  ASSERT_TRUE(load(translator(), detail, bytes).success());
  expect_same(snapshot(detail), expected_snapshot(expected, 0));
  ASSERT_TRUE(load(translator(), detail, bytes).success());
  // For the second load just the totals are compared; the contents of a repeated load are checked
  // on the smaller files.
  EXPECT_EQ(detail.getNumPoints(), static_cast<GA_Size>(2 * expected.positions.size()));
  EXPECT_EQ(detail.getNumPrimitives(), static_cast<GA_Size>(2 * 82944));
}

TEST_F(Plugin, ADuplicateAnswersAsItsSourceAndOutlivesNothing) {
  GEO_IOTranslator* copy = translator().duplicate();
  ASSERT_NE(copy, nullptr);
  expect_translator_answers(*copy);
  std::ostringstream out;
  EXPECT_FALSE(copy->fileSave(nullptr, out).success());
  EXPECT_TRUE(out.str().empty());
  // After the copy is gone the registered translator has to answer as before, so a duplicate must
  // not free anything its source still uses.
  delete copy;
  expect_translator_answers(translator());
}

// ---- refusals --------------------------------------------------------------------------------

GenMesh small_mesh() {
  // Two tetrahedra on five nodes, which share 2, 3 and 4. They are the source of the 8 vertices
  // that later tests expect in the detail.
  GenMesh mesh = with_nodes({{1, 2, 3, 4, 5}});
  return with_tets(mesh, {1, 2, 3, 4, 2, 3, 4, 5});
}

// The file without the named section (from its name line to its end line).
std::string without_section(std::string bytes, const std::string& name) {
  // The name includes its dollar sign, so "$Nodes" gives the end line "$EndNodes". The newline is
  // part of both searches, which keeps a longer name from matching.
  const std::size_t begin = bytes.find(name + "\n");
  const std::string end_line = "$End" + name.substr(1) + "\n";
  const std::size_t end = bytes.find(end_line, begin);
  // Checked after both searches, which is sound because a search that starts at npos finds
  // nothing. The failure is recorded without ending the test, and the bytes go back unchanged.
  if (begin == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no section " << name;
    return bytes;
  }
  return bytes.erase(begin, end + end_line.size() - begin);
}

GenMesh unlisted_tag() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4}});
  return with_tets(mesh, {1, 2, 3, 5});
}

GenMesh unlisted_tag_in_a_later_block() {
  // Element blocks of every type are counted, so the triangles are block 2 and the faulty
  // tetrahedron is the second of block 3. By then the first tetrahedron block has been converted,
  // and none of it may reach the detail.
  GenMesh mesh = with_nodes({{10, 20, 30, 40}});
  with_tets(mesh, {10, 20, 30, 40});
  with_elements(mesh, 2, 3, {10, 20, 30});
  return with_tets(mesh, {40, 30, 20, 10, 10, 20, 30, 41});
}

// The load turns the only tetrahedron block's tags into point numbers where they lie: this one
// fails in its last tetrahedron, after the others were rewritten.
GenMesh unlisted_tag_late_in_the_only_tet_block() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4, 5}});
  with_elements(mesh, 2, 3, {1, 2, 3});
  // Tag 6 is in the third tetrahedron of block 2, after the triangles, which gives the 3, 2 and 6
  // of the expected message.
  with_tets(mesh, {1, 2, 3, 4, 2, 3, 4, 5, 5, 4, 3, 6});
  return with_elements(mesh, 1, 2, {4, 5});
}

GenMesh node_section_without_blocks() {
  GenMesh mesh;
  return with_tets(mesh, {1, 1, 1, 1});
}

std::string with_version(MshFormat f, const char* version) {
  std::string bytes = tessaly::write_msh(small_mesh(), f);
  return bytes.replace(bytes.find("4.1"), 3, version);
}

// The conversion's message for tetrahedron `tetrahedron` of element block `block` (both counted
// from 1) of the generator's volume entity 1.
std::string unlisted(int tetrahedron, int block, int tag) {
  return "tetrahedron " + std::to_string(tetrahedron) + " of element block " +
         std::to_string(block) + " (entity 1 of dimension 3) in $Elements names node tag " +
         std::to_string(tag) + ", which no node block lists";
}

struct RefusalCase {
  const char* name;
  std::string (*bytes)(MshFormat);
  // The error's whole text: the reader's (what, in which section, at which byte; a text file's
  // line follows) or the conversion's; where it differs by encoding, message_in gives it.
  std::string message;
  // When set, it takes precedence over message, which the case then leaves empty.
  std::string (*message_in)(MshFormat) = nullptr;
};

// Where the small mesh cut short is refused: the bytes differ by encoding.
std::string truncated_small_mesh(MshFormat f) {
  const char* const declared = "truncated content: the file declares ";
  if (!f.binary) {
    return std::string(declared) +
           "1 items but has room for fewer in $Elements at byte 235 (line 28)";
  }
  // The position depends on the size of the counts and tags but not on the byte order, so both
  // encodings with 8-byte sizes share one value.
  return std::string(declared) + "2 items but has room for fewer in $Elements at byte " +
         (f.data_size == 8 ? "652" : "548");
}

const RefusalCase kRefusals[] = {
    {"Empty", [](MshFormat) { return std::string(); }, "the file is empty"},
    {"NotMsh", [](MshFormat) { return std::string("solid cube\nendsolid cube\n"); },
     "the input does not begin with the line $MeshFormat in $MeshFormat at byte 0 (line 1)"},
    {"NoNodeSection",
     [](MshFormat f) { return without_section(tessaly::write_msh(small_mesh(), f), "$Nodes"); },
     unlisted(1, 1, 1)},
    {"UnlistedTag", [](MshFormat f) { return tessaly::write_msh(unlisted_tag(), f); },
     unlisted(1, 1, 5)},
    {"UnlistedTagInALaterBlock",
     [](MshFormat f) { return tessaly::write_msh(unlisted_tag_in_a_later_block(), f); },
     unlisted(2, 3, 41)},
    {"UnlistedTagLateInTheOnlyTetBlock",
     [](MshFormat f) { return tessaly::write_msh(unlisted_tag_late_in_the_only_tet_block(), f); },
     unlisted(3, 2, 6)},
    {"NodeSectionWithoutBlocks",
     [](MshFormat f) { return tessaly::write_msh(node_section_without_blocks(), f); },
     unlisted(1, 1, 1)},
    {"Version40", [](MshFormat f) { return with_version(f, "4.0"); },
     "unsupported format version 4.0 (only 4.1 is read) in $MeshFormat at byte 12 (line 2)"},
    {"Version22", [](MshFormat f) { return with_version(f, "2.2"); },
     "unsupported format version 2.2 (only 4.1 is read) in $MeshFormat at byte 12 (line 2)"},
    {"Truncated",
     [](MshFormat f) {
       // "$EndElements" and its newline take 13 bytes, so cutting 40 reaches into the section's
       // data and leaves less than it declares.
       const std::string bytes = tessaly::write_msh(small_mesh(), f);
       return bytes.substr(0, bytes.size() - 40);
     },
     "", truncated_small_mesh},
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusals : public Plugin,
                 public ::testing::WithParamInterface<std::tuple<RefusalCase, MshEncoding>> {};

TEST_P(Refusals, FailAndLeaveTheDetailAsItWasWithOneErrorThatSaysWhy) {
  GU_Detail detail;
  // The detail is filled first, so a refused load has to preserve real contents and not merely
  // leave an empty detail empty. This load succeeds without a message, so the single error below
  // belongs to the second one.
  ASSERT_TRUE(load(translator(), detail, tessaly::write_msh(small_mesh(), {})));
  const Snapshot before = snapshot(detail);
  const std::string bytes = std::get<0>(GetParam()).bytes(std::get<1>(GetParam()).format);
  EXPECT_FALSE(load(translator(), detail, bytes).success());
  expect_same(snapshot(detail), before);
  // A snapshot sees vertices through primitives only. Vertices left behind without a primitive
  // would go unnoticed there, but they would raise this count above 2 * 4.
  EXPECT_EQ(detail.getNumVertices(), 8);
  const std::vector<std::string> messages = host_messages();
  // Fatal, because the check that follows reads the first message.
  ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
  const RefusalCase& refusal = std::get<0>(GetParam());
  const MshFormat format = std::get<1>(GetParam()).format;
  EXPECT_EQ(messages[0],
            "error: " + (refusal.message_in ? refusal.message_in(format) : refusal.message));
}

// Ten cases in four encodings make 40 tests. The cases whose bytes ignore the format simply
// repeat.
INSTANTIATE_TEST_SUITE_P(Files, Refusals,
                         ::testing::Combine(::testing::ValuesIn(kRefusals),
                                            ::testing::ValuesIn(kEncodings)),
                         case_name<RefusalCase>);

// ---- usable files without tetrahedra ----------------------------------------------------------

GenMesh second_order_mesh() {
  GenMesh mesh = with_nodes({tag_run(1, 10)});
  // Twenty tags make two 10-node elements, and the last block adds a third. Tags 11 to 20 have no
  // node, yet the load succeeds, because tags are looked up for 4-node tetrahedra alone. The
  // warning lists type 9 before type 11 although the file has them the other way round.
  with_elements(mesh, 11, 10, tag_run(1, 20));
  with_elements(mesh, 9, 6, tag_run(1, 6));
  with_tets(mesh, {});
  return with_elements(mesh, 11, 10, tag_run(1, 10));
}

GenMesh third_order_triangle() {
  GenMesh mesh = with_nodes({tag_run(1, 10)});
  // The reader has no name for type 21, so the warning describes it by its node count.
  return with_elements(mesh, 21, 10, tag_run(1, 10));
}

GenMesh empty_tet_block_only() {
  GenMesh mesh = with_nodes({{1, 2, 3, 4}});
  return with_tets(mesh, {});
}

struct NoTetrahedraCase {
  const char* name;
  std::string (*bytes)(MshFormat);
  const char* warning;  // after "no 4-node tetrahedra to load: "
};

// Each case is a success with a warning. A missing $Nodes section is accepted here because
// triangles need no points; with tetrahedra the same omission is refused at the first tag.
// Sections that are absent and sections that hold nothing get different texts.
const NoTetrahedraCase kWithoutTetrahedra[] = {
    {"TrianglesOnly", [](MshFormat f) { return tessaly::write_msh(triangles_only(), f); },
     "read past 2 elements of type 2 (3-node triangle)"},
    {"SecondOrderMesh", [](MshFormat f) { return tessaly::write_msh(second_order_mesh(), f); },
     "read past 1 element of type 9 (6-node triangle), 3 elements of type 11 (10-node "
     "tetrahedron)"},
    {"ATypeWithoutAName", [](MshFormat f) { return tessaly::write_msh(third_order_triangle(), f); },
     "read past 1 element of type 21 (10-node element)"},
    // Gmsh writes such files for a geometry without a mesh, and reads them as empty.
    {"NoNodeSection",
     [](MshFormat f) { return without_section(tessaly::write_msh(triangles_only(), f), "$Nodes"); },
     "read past 2 elements of type 2 (3-node triangle)"},
    {"NoElementSection",
     [](MshFormat f) { return without_section(tessaly::write_msh(small_mesh(), f), "$Elements"); },
     "the file has no $Elements section"},
    {"OnlyTheFormatSection", [](MshFormat f) { return tessaly::MshWriter(f).header().take(); },
     "the file has no $Elements section"},
    {"EmptyTetBlockOnly", [](MshFormat f) { return tessaly::write_msh(empty_tet_block_only(), f); },
     "the file's $Elements section holds no elements"},
    {"NoElementBlocks", [](MshFormat f) { return tessaly::write_msh(no_element_blocks(), f); },
     "the file's $Elements section holds no elements"},
};

void PrintTo(const NoTetrahedraCase& c, std::ostream* out) {
  *out << c.name;
}

class NoTetrahedra
    : public Plugin,
      public ::testing::WithParamInterface<std::tuple<NoTetrahedraCase, MshEncoding>> {};

TEST_P(NoTetrahedra, LoadNothingAndLeaveOneWarningWithWhatWasReadPast) {
  GU_Detail detail;
  ASSERT_TRUE(load(translator(), detail, tessaly::write_msh(small_mesh(), {})));
  const Snapshot before = snapshot(detail);
  const std::string bytes = std::get<0>(GetParam()).bytes(std::get<1>(GetParam()).format);
  EXPECT_TRUE(load(translator(), detail, bytes).success());
  expect_same(snapshot(detail), before);
  EXPECT_EQ(detail.getNumVertices(), 8);
  // Comparing the whole list also shows that there is no second message.
  EXPECT_EQ(host_messages(),
            std::vector<std::string>{"warning: no 4-node tetrahedra to load: " +
                                     std::string(std::get<0>(GetParam()).warning)});
}

INSTANTIATE_TEST_SUITE_P(Files, NoTetrahedra,
                         ::testing::Combine(::testing::ValuesIn(kWithoutTetrahedra),
                                            ::testing::ValuesIn(kEncodings)),
                         case_name<NoTetrahedraCase>);

// ---- streams ---------------------------------------------------------------------------------

// A read that fails at once is a failed read, not an empty file.
TEST_F(Plugin, AStreamThatCannotBeReadWholeFails) {
  const std::string bytes = tessaly::write_msh(small_mesh(), {});
  // Failures before the first byte, after one byte and halfway through; the message has to give
  // the exact number of bytes read.
  for (const std::size_t fails_after : {std::size_t{0}, std::size_t{1}, bytes.size() / 2}) {
    SCOPED_TRACE(fails_after);
    GU_Detail detail;
    UT_IStream stream(bytes.data(), bytes.size(), UT_ISTREAM_BINARY);
    stream.failAfter(static_cast<exint>(fails_after));
    EXPECT_FALSE(translator().fileLoad(&detail, stream, false).success());
    EXPECT_EQ(detail.getNumPoints(), 0);
    EXPECT_EQ(detail.getNumPrimitives(), 0);
    EXPECT_EQ(host_messages(),
              std::vector<std::string>{"error: the file could not be read: reading failed after " +
                                       std::to_string(fails_after) + " bytes"});
    // The next round compares the whole list of messages, so this round's error must not remain in
    // it.
    UTgetErrorManager()->clearStandInEntries();
  }
}

// The host's getAll gives true with the bytes read before a failure: they are not parsed, even
// where they are a whole file.
TEST_F(Plugin, BytesReadBeforeAFailureAreNotParsed) {
  GU_Detail detail;
  const std::string file = tessaly::write_msh(small_mesh(), {});
  // The extra line leaves something unread when the stream fails exactly at the end of the file.
  // The bytes obtained so far would load two tetrahedra if they were parsed.
  const std::string bytes = file + "$Comments\n";
  UT_IStream stream(bytes.data(), bytes.size(), UT_ISTREAM_BINARY);
  stream.failAfter(static_cast<exint>(file.size()));
  EXPECT_FALSE(translator().fileLoad(&detail, stream, false).success());
  EXPECT_EQ(detail.getNumPoints(), 0);
  EXPECT_EQ(host_messages(),
            std::vector<std::string>{"error: the file could not be read: reading failed after " +
                                     std::to_string(file.size()) + " bytes"});
}

TEST_F(Plugin, AnEmptyStreamFailsSayingSo) {
  GU_Detail detail;
  // A stream that ends at once without a failure. Its message differs from that of a read failing
  // after 0 bytes, so the two cases have to be told apart.
  UT_IStream stream("", 0, UT_ISTREAM_BINARY);
  EXPECT_FALSE(translator().fileLoad(&detail, stream, false).success());
  EXPECT_EQ(detail.getNumPoints(), 0);
  EXPECT_EQ(host_messages(), std::vector<std::string>{"error: the file is empty"});
}

TEST_F(Plugin, ANullDetailSucceedsWithoutReadingTheStream) {
  const std::string bytes = tessaly::write_msh(small_mesh(), {});
  UT_IStream stream(bytes.data(), bytes.size(), UT_ISTREAM_BINARY);
  EXPECT_TRUE(translator().fileLoad(nullptr, stream, false).success());
  // Reading from the same stream afterwards has to yield every byte from the first on, which shows
  // that the load consumed none.
  std::string rest(bytes.size(), '\0');
  EXPECT_EQ(stream.bread(rest.data(), static_cast<exint>(rest.size())),
            static_cast<exint>(bytes.size()));
  EXPECT_EQ(rest, bytes);
}

}  // namespace
