/*
 * Tests the numeric and string add entries of four mesh kinds by what they print and by what they
 * leave in the attribute dictionaries and the cache of texts. The numeric entries share one test
 * over mesh kind and value type. The string tests are split: AddStringAttribTest holds for the
 * four kinds, StoringStringAttribTest for the three that have a cache. Together they pin an order
 * of checks for strings: tuple size, then location, then the missing cache of a point cloud; where
 * a cache exists, a taken name comes before the number of indices.
 */
#include "tessaly/bridge/mesh_side/add_entries.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/meshlib/attrib_insert.h"
#include "tessaly/meshlib/mesh_kind.h"
#include "tessaly/meshlib/value_cache.h"
#include "tessaly/testing/capture_stdout.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/test_meshes.h"

namespace tessaly {
namespace {

using testing::capture_stdout;
using testing::snapshot;
using testing::TestMesh;

// Uses the library's own formatter, so expected lines also work for values without a name, such as
// AttribLocation(5). The view refers to the local sink, hence the copy into a string before
// returning.
std::string location_text(AttribLocation location) {
  StringSink sink;
  format_attrib_location(location, sink);
  return std::string(sink.view());
}

// Builds the complete warning line, newline included. The name goes in raw; if the error repeats
// the name, the caller passes it already quoted and escaped. A tet mesh at FACE, for example,
// gives: Warning: failed to add string attribute "s" at FACE, with error: Internal.
std::string string_line(std::string_view name, AttribLocation location, std::string_view error) {
  return "Warning: failed to add string attribute \"" + std::string(name) + "\" at " +
         location_text(location) + ", with error: " + std::string(error) + "\n";
}

// The numeric entries.

template <class M, class T>
struct NumericEntry {
  using Mesh = M;
  using Value = T;
};

using NumericEntries = ::testing::Types<
    NumericEntry<UnstructuredMesh, float>, NumericEntry<UnstructuredMesh, double>,
    NumericEntry<UnstructuredMesh, std::int8_t>, NumericEntry<UnstructuredMesh, std::int32_t>,
    NumericEntry<UnstructuredMesh, std::int64_t>, NumericEntry<PolyMesh, float>,
    NumericEntry<PolyMesh, double>, NumericEntry<PolyMesh, std::int8_t>,
    NumericEntry<PolyMesh, std::int32_t>, NumericEntry<PolyMesh, std::int64_t>,
    NumericEntry<TetMesh, float>, NumericEntry<TetMesh, double>, NumericEntry<TetMesh, std::int8_t>,
    NumericEntry<TetMesh, std::int32_t>, NumericEntry<TetMesh, std::int64_t>,
    NumericEntry<PointCloud, float>, NumericEntry<PointCloud, double>,
    NumericEntry<PointCloud, std::int8_t>, NumericEntry<PointCloud, std::int32_t>,
    NumericEntry<PointCloud, std::int64_t>>;

template <class E>
class AddNumericAttribEntryTest : public ::testing::Test {};
TYPED_TEST_SUITE(AddNumericAttribEntryTest, NumericEntries, testing::MeshParamNames);

// Varies one argument at a time and tells the outcomes apart by the printed line. The refused
// calls come first, while the dictionary is still empty, so one length check covers the four of
// them.
TYPED_TEST(AddNumericAttribEntryTest, ForwardsEverythingToTheAddOperation) {
  using M = typename TypeParam::Mesh;
  using T = typename TypeParam::Value;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations.back();
  const std::uint64_t n = TestMesh<M>::kCounts.back();
  // Exactly enough for n elements of tuple size 2. The calls below pass this count or less, so the
  // span stays inside the buffer.
  const std::vector<T> values(2 * n, T{1});
  // A quote and a newline in the name show the two ways it is printed: raw after "add attribute",
  // escaped inside AlreadyExists.
  const std::string_view name("w\"x\n", 4);
  auto entry = [&](std::uint64_t k, std::uint64_t count, AttribLocation at) {
    return capture_stdout(
        [&] { add_numeric_attrib_entry<M, T>(mesh, at, name, k, Span<T>(values.data(), count)); });
  };

  // Seventeen components are refused without a line.
  EXPECT_EQ(entry(17, 2 * n, location), "");
  // A value that is no location is silent as well, whereas the string entries print an Internal
  // error for a location the kind lacks.
  EXPECT_EQ(entry(2, 2 * n, static_cast<AttribLocation>(9)), "");
  // An odd number of values does not divide into pairs; this is silent, and no element count is
  // reported.
  EXPECT_EQ(entry(2, 2 * n - 1, location), "");
  // An even but short list does form whole elements, so it gets a line. The sizes count elements,
  // not values: with n = 4, six values are passed and given_size is 3.
  EXPECT_EQ(entry(2, 2 * n - 2, location),
            "Warning: failed to add attribute \"w\"x\n\" at " + location_text(location) +
                ", with error: WrongSize { expected_size: " + std::to_string(n) +
                ", given_size: " + std::to_string(n - 1) + " }\n");
  EXPECT_EQ(attrib_dict_len(*MeshKind<M>::attribs(mesh, location)), 0u);
  EXPECT_EQ(entry(2, 2 * n, location), "");
  const Attribute* stored = attrib_dict_find(*MeshKind<M>::attribs(mesh, location), name);
  ASSERT_NE(stored, nullptr);
  // The tuple size is part of the stored element type: pairs of T, not T with a separate count.
  EXPECT_EQ(stored->elements().type, (type_id_of<T, 2>()));
  // Same arguments as the successful call, so the name alone is the reason for the refusal.
  EXPECT_EQ(entry(2, 2 * n, location), "Warning: failed to add attribute \"w\"x\n\" at " +
                                           location_text(location) +
                                           ", with error: AlreadyExists(\"w\\\"x\\n\")\n");
}

// The string entries.

template <class M, AddStringAttrib<M>* Add>
struct StringEntry {
  using Mesh = M;
  // The string entries are separately named functions, one per mesh kind, so the function itself
  // is the template argument and the fixture calls it as E::add.
  static constexpr AddStringAttrib<M>* add = Add;
};

using StringEntries =
    ::testing::Types<StringEntry<UnstructuredMesh, &unstructured_mesh_add_string_attrib>,
                     StringEntry<PolyMesh, &polymesh_add_string_attrib>,
                     StringEntry<TetMesh, &tetmesh_add_string_attrib>,
                     StringEntry<PointCloud, &point_cloud_add_string_attrib>>;

// The lists of one string attribute, kept in buffers of exactly their size.
struct StringLists {
  // Owns the bytes that views() points into.
  std::vector<std::string> texts;
  // One index per element into `texts`. A negative index, or one at or past texts.size(), selects
  // no string.
  std::vector<std::int64_t> indices;

  // The views stay valid only while this object lives and `texts` is not changed.
  std::vector<std::string_view> views() const { return {texts.begin(), texts.end()}; }
};

template <class E>
class AddStringAttribTest : public testing::LiveTextsTest {
 protected:
  using M = typename E::Mesh;
  // Decides which error a location the kind does have must give: without a cache the add is
  // refused, with one it can succeed.
  static constexpr bool kHasCache = !std::is_same_v<M, PointCloud>;

  static std::string add(M& mesh, AttribLocation location, std::string_view name,
                         std::uint64_t tuple_size, const StringLists& lists) {
    // A named local, because the span passed on only points at the views and they must last until
    // the entry returns.
    const std::vector<std::string_view> views = lists.views();
    return add_views(mesh, location, name, tuple_size,
                     Span<std::string_view>(views.data(), views.size()),
                     Span<std::int64_t>(lists.indices.data(), lists.indices.size()));
  }
  // Takes bare spans, so a test can pass a null pointer with a nonzero size. An entry that read
  // such a list would crash, which is how the tests show that a list is left unread.
  static std::string add_views(M& mesh, AttribLocation location, std::string_view name,
                               std::uint64_t tuple_size, Span<std::string_view> strings,
                               Span<std::int64_t> indices) {
    return capture_stdout([&] { E::add(mesh, location, name, tuple_size, strings, indices); });
  }

  // Null if the location has no attribute of that name. The location must be one the kind has,
  // since the dictionary pointer is dereferenced unchecked.
  static const Attribute* find(M& mesh, AttribLocation location, std::string_view name) {
    return attrib_dict_find(*MeshKind<M>::attribs(mesh, location), name);
  }

  // A kind without a cache counts as zero texts, so the tests shared with the point cloud can make
  // the same check.
  static std::uint64_t cache_len(M& mesh) {
    AttribValueCache* cache = MeshKind<M>::value_cache(mesh);
    return cache == nullptr ? 0 : value_cache_len(*cache);
  }

  static std::string text_at(const Attribute& attribute, std::uint64_t i) {
    return std::string(shared_string_text(shared_string_at(attribute.elements().element(i))));
  }
  // Returns the block itself, not its text: comparing these pointers tells one shared string from
  // two equal copies.
  static SharedString* string_at(const Attribute& attribute, std::uint64_t i) {
    return shared_string_at(attribute.elements().element(i));
  }

  // Lists of `n` indices cycling over texts that repeat, are empty, or are not selected.
  static StringLists cycling(std::uint64_t n) {
    // "red" stands at 0 and 3, so equal texts are reached through different indices; no entry of
    // the pattern selects "unused" at 4.
    StringLists lists{{"red", "", "green", "red", "unused"}, {}};
    // Six elements read red, empty, green, red, no string, red; the seventh starts again at red.
    // Both kinds of empty element, index 1 and index -1, occur once in each full round.
    const std::int64_t pattern[] = {0, 1, 2, 3, -1, 0};
    for (std::uint64_t i = 0; i < n; ++i) {
      lists.indices.push_back(pattern[i % 6]);
    }
    return lists;
  }
};

TYPED_TEST_SUITE(AddStringAttribTest, StringEntries, testing::MeshParamNames);

// The kinds that keep a cache of texts, and so can store string attributes.
using StoringStringEntries =
    ::testing::Types<StringEntry<UnstructuredMesh, &unstructured_mesh_add_string_attrib>,
                     StringEntry<PolyMesh, &polymesh_add_string_attrib>,
                     StringEntry<TetMesh, &tetmesh_add_string_attrib>>;

// Inherits the helpers but is a suite of its own, since a typed suite is bound to one list of
// types and this one must leave out the point cloud.
template <class E>
class StoringStringAttribTest : public AddStringAttribTest<E> {};
TYPED_TEST_SUITE(StoringStringAttribTest, StoringStringEntries, testing::MeshParamNames);

TYPED_TEST(AddStringAttribTest, TupleSizesOtherThanOneAreIgnoredUnread) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const auto before = snapshot(mesh);
  for (std::uint64_t tuple_size : {std::uint64_t{0}, std::uint64_t{2}, std::uint64_t{3},
                                   std::numeric_limits<std::uint64_t>::max()}) {
    // The values include locations that some kinds lack and some that are no location at all.
    // These are silent too, so the tuple size is judged before the location.
    for (int byte : {0, 1, 2, 3, 4, 5, 255}) {
      // Neither list is read: views of nothing with large sizes are safe.
      EXPECT_EQ(TestFixture::add_views(mesh, static_cast<AttribLocation>(byte), "s", tuple_size,
                                       Span<std::string_view>(nullptr, 1000),
                                       Span<std::int64_t>(nullptr, 1000)),
                "");
    }
  }
  // Silence alone would not tell an ignored call from a successful one; the unchanged snapshot
  // does.
  EXPECT_EQ(snapshot(mesh), before);
  EXPECT_EQ(TestFixture::cache_len(mesh), 0u);
}

TYPED_TEST(AddStringAttribTest, LocationsTheKindLacksAndThePointCloud) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const auto before = snapshot(mesh);
  // Goes through all values of a byte, so named locations a kind lacks and unnamed values take the
  // same path.
  for (int byte = 0; byte < 256; ++byte) {
    const auto location = static_cast<AttribLocation>(byte);
    std::string error;
    // The location is judged before the cache: a point cloud answers Internal at CELL and reports
    // the missing cache only at a location it has.
    if (!mesh_has_location<M>(location)) {
      error = "Internal";
    } else if (!TestFixture::kHasCache) {
      error = "Attrib(MissingAttributeValueCache)";
    } else {
      // With a cache and a known location the add would go on to use the lists, and the null spans
      // below must not get that far. StoringStringAttribTest covers this case.
      continue;
    }
    // Whatever the lists: they are not read.
    EXPECT_EQ(TestFixture::add_views(mesh, location, "s", 1, Span<std::string_view>(nullptr, 9),
                                     Span<std::int64_t>(nullptr, 9)),
              string_line("s", location, error));
    // Empty lists get the same line as lists that claim nine entries, so the sizes play no part in
    // these errors.
    EXPECT_EQ(TestFixture::add_views(mesh, location, "", 1, {}, {}),
              string_line("", location, error));
  }
  // The loop's expected lines come from format_attrib_location, so a change in its wording could
  // pass unnoticed there. This literal pins the form for a value without a name.
  EXPECT_EQ(string_line("s", static_cast<AttribLocation>(5), "Internal"),
            "Warning: failed to add string attribute \"s\" at AttribLocation(5), with error: "
            "Internal\n");
  EXPECT_EQ(snapshot(mesh), before);
}

// Adds the same lists under one name at each location of a single mesh, then looks at which blocks
// the elements point to. The reference counts show that the add leaves no extra reference behind.
TYPED_TEST(StoringStringAttribTest, StoresSharedTextsThroughTheMeshCache) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  for (std::size_t l = 0; l < MeshKind<M>::kLocations.size(); ++l) {
    const AttribLocation location = MeshKind<M>::kLocations[l];
    const std::uint64_t n = TestMesh<M>::kCounts[l];
    const StringLists lists = TestFixture::cycling(n);
    ASSERT_EQ(TestFixture::add(mesh, location, "s", 1, lists), "");
    const Attribute* stored = TestFixture::find(mesh, location, "s");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->kind(), AttribKind::Indirect);
    EXPECT_EQ(stored->elements().type, shared_text_type_id());
    ASSERT_EQ(stored->elements().length, n);
    // The attribute's default value. Elements without a text must point to this very block, not to
    // another empty string.
    const SharedString* empty = stored->shared_default()->value;
    EXPECT_EQ(shared_string_text(empty), "");

    std::uint64_t empties = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      const std::int64_t index = lists.indices[i];
      // The pattern holds no index past the list, so a negative one is the only case without a
      // text.
      const std::string expected = index < 0 ? "" : lists.texts[index];
      EXPECT_EQ(TestFixture::text_at(*stored, i), expected) << i;
      if (expected.empty()) {
        // An empty text and no text both take the default's block.
        EXPECT_EQ(TestFixture::string_at(*stored, i), empty) << i;
        ++empties;
      }
    }
    // Every element and the default hold one reference each.
    EXPECT_EQ(shared_string_strong_count(empty), empties + 1);
  }
  // "red" and "green" once per mesh, in the cache, whatever the attribute and location; the empty
  // text and the text no index selects are not cached.
  EXPECT_EQ(TestFixture::cache_len(mesh), 2u);
  // Collected over all locations, because the sharing has to hold across attributes and not just
  // within one.
  std::vector<const SharedString*> reds;
  std::uint64_t red_elements = 0;
  for (AttribLocation location : MeshKind<M>::kLocations) {
    const Attribute& stored = *TestFixture::find(mesh, location, "s");
    for (std::uint64_t i = 0; i < stored.elements().length; ++i) {
      if (TestFixture::text_at(stored, i) == "red") {
        reds.push_back(TestFixture::string_at(stored, i));
        ++red_elements;
      }
    }
  }
  // Without a "red" element the loop below would check nothing and reds.front() would have no
  // element to return.
  ASSERT_FALSE(reds.empty());
  for (const SharedString* red : reds) {
    EXPECT_EQ(red, reds.front());
  }
  // Six elements at one location contribute three references, from elements 0, 3 and 5; the sum
  // over the locations plus one must match exactly.
  EXPECT_EQ(shared_string_strong_count(reds.front()), red_elements + 1);  // and the cache's
}

// The list holds the same text twice and the indices alternate between the two entries. The
// elements must still share one block, so sharing goes by content and not by position in the list.
TYPED_TEST(StoringStringAttribTest, EqualTextsShareOneString) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations[0];
  const std::uint64_t n = TestMesh<M>::kCounts[0];
  StringLists lists{{"same", "same"}, {}};
  for (std::uint64_t i = 0; i < n; ++i) {
    lists.indices.push_back(static_cast<std::int64_t>(i % 2));
  }
  EXPECT_EQ(TestFixture::add(mesh, location, "s", 1, lists), "");
  const Attribute& stored = *TestFixture::find(mesh, location, "s");
  for (std::uint64_t i = 1; i < n; ++i) {
    EXPECT_EQ(TestFixture::string_at(stored, i), TestFixture::string_at(stored, 0));
  }
  // Two entries in the list, one text in the cache.
  EXPECT_EQ(TestFixture::cache_len(mesh), 1u);
}

TYPED_TEST(StoringStringAttribTest, NoStringAnywhereLeavesTheCacheAlone) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations.back();
  const std::uint64_t n = TestMesh<M>::kCounts.back();
  // Indices of -1, and indices at or past the number of strings: no string is read.
  StringLists lists{{"x"}, std::vector<std::int64_t>(n, -1)};
  // The list has one text, so 0 is the only index that selects anything. Index 1 is the first past
  // the end and the int64 maximum the furthest; both mean no string and are not errors.
  lists.indices[0] = 1;
  lists.indices[n - 1] = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(TestFixture::add(mesh, location, "s", 1, lists), "");
  const Attribute& stored = *TestFixture::find(mesh, location, "s");
  for (std::uint64_t i = 0; i < n; ++i) {
    EXPECT_EQ(TestFixture::text_at(stored, i), "");
  }
  // "x" was offered but not selected, so it must not have entered the cache.
  EXPECT_EQ(TestFixture::cache_len(mesh), 0u);
}

TYPED_TEST(StoringStringAttribTest, LocationsWithoutElementsReadNeitherList) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make_empty();
  for (AttribLocation location : MeshKind<M>::kLocations) {
    // The lists claim five entries behind null pointers. With no elements to fill, the add must
    // succeed without following them.
    EXPECT_EQ(TestFixture::add_views(mesh, location, "s", 1, Span<std::string_view>(nullptr, 5),
                                     Span<std::int64_t>(nullptr, 5)),
              "");
    // The attribute is still created, with length 0, so its name is present in the dictionary.
    ASSERT_NE(TestFixture::find(mesh, location, "s"), nullptr);
    EXPECT_EQ(TestFixture::find(mesh, location, "s")->elements().length, 0u);
  }
}

TYPED_TEST(StoringStringAttribTest, SurplusIndicesAreIgnored) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations[0];
  const std::uint64_t n = TestMesh<M>::kCounts[0];
  StringLists lists = TestFixture::cycling(n);
  // Makes n + 1 indices for n elements. If the extra one were looked up, "unused" would join "red"
  // and "green" and the cache would hold 3 texts instead of 2.
  lists.indices.push_back(4);  // would select "unused"
  EXPECT_EQ(TestFixture::add(mesh, location, "s", 1, lists), "");
  EXPECT_EQ(TestFixture::find(mesh, location, "s")->elements().length, n);
  EXPECT_EQ(TestFixture::cache_len(mesh), 2u);
}

// Tries short index lists under a new name and under a present one, and checks that neither the
// dictionaries nor the cache change.
TYPED_TEST(StoringStringAttribTest, TooFewIndicesAreRefusedWithoutAChange) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  for (std::size_t l = 0; l < MeshKind<M>::kLocations.size(); ++l) {
    const AttribLocation location = MeshKind<M>::kLocations[l];
    const std::uint64_t n = TestMesh<M>::kCounts[l];
    // Occupies the name at each location before the snapshot, so that the second call in the loop
    // below meets a present attribute.
    EXPECT_EQ(TestFixture::add(mesh, location, "taken", 1, TestFixture::cycling(n)), "");
  }
  const auto before = snapshot(mesh);
  const std::uint64_t cached = TestFixture::cache_len(mesh);
  for (std::size_t l = 0; l < MeshKind<M>::kLocations.size(); ++l) {
    const AttribLocation location = MeshKind<M>::kLocations[l];
    const std::uint64_t n = TestMesh<M>::kCounts[l];
    // The two ends of the too-short range. The counts are unsigned, so n - 1 relies on each
    // location of the test mesh having at least one element.
    for (std::uint64_t given : {std::uint64_t{0}, n - 1}) {
      StringLists lists = TestFixture::cycling(given);
      // "new" is not in the cache yet and all indices now select it. An entry that cached texts
      // before checking the count would raise the cache length above `cached`. cycling() served
      // only to give the list its length.
      lists.texts = {"new"};
      std::fill(lists.indices.begin(), lists.indices.end(), 0);
      // Sizes are counted in indices: for n = 4 the errors name given_size 0 and then 3, with
      // expected_size 4 both times.
      const std::string error = "Attrib(WrongSize { expected_size: " + std::to_string(n) +
                                ", given_size: " + std::to_string(given) + " })";
      EXPECT_EQ(TestFixture::add(mesh, location, "fresh", 1, lists),
                string_line("fresh", location, error));
      // A taken name is refused before the list is looked at.
      EXPECT_EQ(TestFixture::add(mesh, location, "taken", 1, lists),
                string_line("taken", location, "Attrib(AlreadyExists(\"taken\"))"));
    }
  }
  EXPECT_EQ(snapshot(mesh), before);
  EXPECT_EQ(TestFixture::cache_len(mesh), cached);
}

// Names are unique per location, not per mesh, and numeric and string attributes share them.
TYPED_TEST(StoringStringAttribTest, ATakenNameIsRefusedAndThePresentAttributeKept) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  for (std::size_t l = 0; l < MeshKind<M>::kLocations.size(); ++l) {
    // The same name at every location is accepted.
    EXPECT_EQ(TestFixture::add(mesh, MeshKind<M>::kLocations[l], "n", 1,
                               TestFixture::cycling(TestMesh<M>::kCounts[l])),
              "");
  }
  const auto before = snapshot(mesh);
  const AttribLocation location = MeshKind<M>::kLocations.back();
  const std::uint64_t n = TestMesh<M>::kCounts.back();
  // The content differs from what is stored, so an overwrite would show in the comparison with
  // `before`.
  StringLists other{{"other"}, std::vector<std::int64_t>(n, 0)};
  EXPECT_EQ(TestFixture::add(mesh, location, "n", 1, other),
            string_line("n", location, "Attrib(AlreadyExists(\"n\"))"));
  // A numeric attribute holds its name against a string one too.
  const std::vector<std::int32_t> values(n, 0);
  EXPECT_EQ(capture_stdout([&] {
              // Stored through the numeric entry, so the string add that follows meets a name held
              // by another kind of attribute.
              add_numeric_attrib_entry<M, std::int32_t>(mesh, location, "num", 1,
                                                        Span<std::int32_t>(values.data(), n));
            }),
            "");
  EXPECT_EQ(TestFixture::add(mesh, location, "num", 1, other),
            string_line("num", location, "Attrib(AlreadyExists(\"num\"))"));
  // Every attribute from before is still there as it was.
  const auto after = snapshot(mesh);
  // The snapshots cannot be compared whole, because "num" was added after the first. Instead each
  // earlier entry is looked up at its own location, wherever it now stands in the list.
  for (std::size_t l = 0; l < before.size(); ++l) {
    for (const testing::EntryState& entry : before[l].entries) {
      EXPECT_NE(std::find(after[l].entries.begin(), after[l].entries.end(), entry),
                after[l].entries.end())
          << entry.name;
    }
  }
}

TYPED_TEST(StoringStringAttribTest, NamesAreBytesWrittenRawAndQuotedInTheError) {
  using M = typename TestFixture::M;
  M mesh = TestMesh<M>::make();
  const AttribLocation location = MeshKind<M>::kLocations[0];
  const StringLists lists = TestFixture::cycling(TestMesh<M>::kCounts[0]);
  const struct {
    // The bytes passed to the entry, and printed unchanged in the first part of the line.
    std::string name;
    // The same name as the error shows it: in quotes, with a quote, a backslash and a newline
    // escaped.
    std::string quoted;
  } cases[] = {{"", "\"\""}, {"q\"b\\s\nl", "\"q\\\"b\\\\s\\nl\""}, {"N", "\"N\""}, {"n", "\"n\""}};
  // All the names go in before any is repeated. "N" and "n" are both accepted, so names differing
  // only in case are different names.
  for (const auto& c : cases) {
    EXPECT_EQ(TestFixture::add(mesh, location, c.name, 1, lists), "");
  }
  // The lists are the ones that were accepted a moment ago, so each refusal is due to the name
  // alone.
  for (const auto& c : cases) {
    EXPECT_EQ(TestFixture::add(mesh, location, c.name, 1, lists),
              string_line(c.name, location, "Attrib(AlreadyExists(" + c.quoted + "))"));
  }
}

// Spells the lines out as literals, independent of string_line. Even with nothing to store, the
// cloud reports its missing cache at VERTEX, while CELL fails earlier as a location it lacks.
TEST(AddStringAttrib, PointCloudAtVertexEvenWithEmptyLists) {
  PointCloud cloud = TestMesh<PointCloud>::make();
  EXPECT_EQ(capture_stdout([&] { point_cloud_add_string_attrib(cloud, VERTEX, "s", 1, {}, {}); }),
            "Warning: failed to add string attribute \"s\" at VERTEX, with error: "
            "Attrib(MissingAttributeValueCache)\n");
  EXPECT_EQ(capture_stdout([&] { point_cloud_add_string_attrib(cloud, CELL, "s", 1, {}, {}); }),
            "Warning: failed to add string attribute \"s\" at CELL, with error: Internal\n");
  EXPECT_EQ(attrib_dict_len(cloud.vertex_attribs), 0u);
}

TEST(AddStringAttrib, TetMeshAtFace) {
  TetMesh mesh = TestMesh<TetMesh>::make();
  EXPECT_EQ(capture_stdout([&] { tetmesh_add_string_attrib(mesh, FACE, "s", 1, {}, {}); }),
            "Warning: failed to add string attribute \"s\" at FACE, with error: Internal\n");
}

// A write to /dev/full fails with "No space left on device". FACE is a location the tet mesh
// lacks, so the call is certain to print a warning line and meet that failure. Googletest runs the
// block in a child process, so redirecting descriptor 1 leaves the test program's own output
// alone, and it matches the message against the child's stderr.
TEST(AddStringAttribDeathTest, AFailedWarningLineEndsTheProcess) {
  TetMesh mesh = TestMesh<TetMesh>::make();
  EXPECT_DEATH(
      {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, 1);
        tetmesh_add_string_attrib(mesh, FACE, "s", 1, {}, {});
      },
      "failed printing to stdout: No space left on device");
}

}  // namespace
}  // namespace tessaly
