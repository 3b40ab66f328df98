// The host kit's behaviours that code depending on the stand-in must meet, one row each. The
// kit's names and forms that the stand-in refuses at compile time (GAgetPageBase, the reuse
// strategies' former names, newGeometryIO outside GU/GU_Detail.h, the type numbers outside
// GA/GA_PrimitiveTypes.h, a primitive's vertex queries without GA/GA_Primitive.h, an implicit
// UT_String from std::string, an IOStatus read as a bool implicitly, a registered translator's
// non-const members, GU_Detail from a storage, ...) are the compile checks'
// (compile_checks/kit_access.cc, and strict_types.cc for the strict offsets and indices).
#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GA/GA_AIFSharedStringTuple.h"
#include "GA/GA_AIFStringTuple.h"
#include "GA/GA_AIFTuple.h"
#include "GA/GA_ATINumeric.h"
#include "GA/GA_ATIString.h"
#include "GA/GA_Handle.h"
#include "GA/GA_Iterator.h"
#include "GA/GA_PrimitiveTypeId.h"
#include "GA/GA_PrimitiveTypes.h"
#include "GA/GA_ReuseStrategy.h"
#include "GEO/GEO_PrimPoly.h"
#include "GU/GU_Detail.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_IStream.h"
#include "UT/UT_String.h"
#include "UT/UT_WorkBuffer.h"

namespace {

// A false from getAll() is therefore no sign of failure by itself; isError() tells an empty stream
// from a broken one.
void empty_stream_read_whole_gives_false_and_no_error() {
  UT_IStream is("", 0, UT_ISTREAM_BINARY);
  UT_WorkBuffer buffer;
  EXPECT_FALSE(is.getAll(buffer));
  EXPECT_FALSE(is.isError());
}

// The reverse of the empty stream: getAll() gives true although 600 of the 1000 bytes never
// arrived. A caller that tests just the result would take the truncated text for the whole, so
// isError() has to be asked as well.
void stream_failing_part_way_gives_true_and_an_error() {
  const std::string text(1000, 'x');
  UT_IStream is(text.data(), text.size(), UT_ISTREAM_BINARY);
  is.failAfter(400);
  UT_WorkBuffer buffer;
  EXPECT_TRUE(is.getAll(buffer));
  EXPECT_TRUE(is.isError());
  EXPECT_EQ(buffer.length(), 400);
}

// Appending a size equal to that of the last run adds to its count instead of starting a new run.
// The count is a 32-bit int, so 2147483647 + 1 comes out as -2147483648, and code that appends
// large counts must check the total itself.
void poly_counts_merge_one_size_in_an_unchecked_int() {
  GEO_PolyCounts sizes;
  sizes.append(3, INT32_MAX);
  sizes.append(3, 1);
  ASSERT_EQ(sizes.getNumRuns(), 1);
  EXPECT_EQ(sizes.getRunCount(0), INT32_MIN);
  // What the kit leaves undefined, the stand-in refuses.
  GU_Detail gdp;
  const GA_Offset start = gdp.appendPointBlock(3);
  const int numbers[] = {0, 1, 2};
  // The negative run count is rejected before any primitive is made, which the count of 0 below
  // confirms.
  EXPECT_THROW(GEO_PrimPoly::buildBlock(&gdp, start, 3, sizes, numbers), std::invalid_argument);
  EXPECT_EQ(gdp.getNumPrimitives(), 0);
}

void default_reuse_replaces_and_copies_converted_values() {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  // Point 1 alone is written, so point 0 shows that an untouched default is converted to text too,
  // as "0".
  GA_RWHandleI(gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "a", 1)).set(1, 42);
  // No strategy is passed, so the clash with the integer attribute "a" is settled by the default
  // one: the string attribute takes its place and the old numbers become its texts.
  const GA_ATIString* strings = GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "a", 1));
  ASSERT_NE(strings, nullptr);
  EXPECT_STREQ(strings->getString(0), "0");
  EXPECT_STREQ(strings->getString(1), "42");
}

void a_string_tuple_takes_a_scope_and_the_reuse_strategy_last() {
  GU_Detail gdp;
  gdp.appendPoint();
  GA_Attribute* hidden = gdp.addStringTuple(GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "s", 1);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(gdp.findAttribute(GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "s"), hidden);
  // The lookup without a scope does not see the private attribute; the one above finds it because
  // it names the scope.
  EXPECT_EQ(gdp.findPointAttribute("s"), nullptr);
  // A numeric attribute of that name stays, as the strategy after the creation arguments says.
  GA_Attribute* numbers = gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "n", 1);
  const GA_ReuseStrategy refuse(GA_ReuseStrategy::FAILURE_RETURN_NULL);
  EXPECT_EQ(gdp.addStringTuple(GA_ATTRIB_POINT, "n", 1, nullptr, nullptr, refuse), nullptr);
  // Comparing the pointers shows that the very same attribute is still there, not a new one under
  // the old name.
  EXPECT_EQ(gdp.findPointAttribute("n"), numbers);
}

void a_tuple_write_without_a_component_writes_every_component() {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  GA_Attribute* attrib = gdp.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "v", 3);
  const GA_AIFTuple* tuple = attrib->getAIFTuple();
  // With no component given, 2.5 goes into all three; the next write then replaces component 2
  // alone, converting the integer 7 to the float storage.
  ASSERT_TRUE(tuple->set(attrib, 1, fpreal64(2.5)));
  ASSERT_TRUE(tuple->set(attrib, 1, int32(7), 2));
  const GA_ROHandleF values(attrib);
  EXPECT_EQ(values.get(1, 0), 2.5f);
  EXPECT_EQ(values.get(1, 1), 2.5f);
  EXPECT_EQ(values.get(1, 2), 7.0f);
  EXPECT_EQ(values.get(0, 0), 0.0f);
  // Offset 2 is past the two points, and component 3 is past a tuple of three. Both writes report
  // false, so a caller that ignores the result would miss a value that was not stored.
  EXPECT_FALSE(tuple->set(attrib, 2, int32(1)));
  EXPECT_FALSE(tuple->set(attrib, 1, int32(1), 3));
}

// A block ends at a gap or at a page boundary, whichever comes first, with 1024 offsets to a page.
// Here 1024 and 2048 are page boundaries and 1500 is the gap, so two runs of points come out as
// four blocks. Code that expects one block for each run would miscount.
void iterator_blocks_lie_within_one_page() {
  GU_Detail gdp;
  gdp.appendPointBlock(3000);
  ASSERT_TRUE(gdp.destroyPointOffset(GA_Offset(1500)));
  std::vector<std::pair<int64, int64>> blocks;
  GA_Offset start;
  GA_Offset end;
  for (GA_Iterator it(gdp.getPointRange()); it.blockAdvance(start, end);) {
    blocks.emplace_back(int64(start), int64(end));
  }
  EXPECT_EQ(blocks, (std::vector<std::pair<int64, int64>>{
                        {0, 1024}, {1024, 1500}, {1501, 2048}, {2048, 3000}}));
}

void adding_an_extension_the_list_holds_adds_nothing() {
  UT_ExtensionList* list = UTgetGeoExtensions();
  // The list is fetched, not built here, and may hold entries already, so the counts and positions
  // below are relative to this one.
  const int before = list->getExtensionCount();
  list->addExtension("kittwice");
  list->addExtension("kittwice");
  ASSERT_EQ(list->getExtensionCount(), before + 1);
  // Names are compared byte for byte: another case is another name.
  list->addExtension("KITTWICE");
  // This assertion is fatal because the two reads below index the entries it vouches for.
  ASSERT_EQ(list->getExtensionCount(), before + 2);
  EXPECT_STREQ(list->getExtension(before), "kittwice");
  EXPECT_STREQ(list->getExtension(before + 1), "KITTWICE");
}

// The same attribute gives two answers, depending on the type it is asked through: GA_ATIString
// reports its 3 strings, a plain GA_Attribute pointer reports 1. Generic code holding the base
// pointer has to ask the string tuple interface instead.
void a_string_attributes_own_tuple_size_counts_its_strings() {
  GU_Detail gdp;
  GA_Attribute* attrib = gdp.addStringTuple(GA_ATTRIB_POINT, "names", 3);
  const GA_ATIString* strings = GA_ATIString::cast(attrib);
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->getTupleSize(), 3);
  EXPECT_EQ(attrib->getTupleSize(), 1);
  EXPECT_EQ(attrib->getAIFStringTuple()->getTupleSize(attrib), 3);
}

// Three points and one polygon whose vertices 0, 1 and 2 use points 1, 0 and 1; point 2 is used
// by none.
std::unique_ptr<GU_Detail> triangle_detail() {
  auto gdp = std::make_unique<GU_Detail>();
  const GA_Offset start = gdp->appendPointBlock(3);
  GEO_PolyCounts sizes;
  sizes.append(3);
  // Point 1 is used twice, by vertices 0 and 2, so that a test can tell the first use from the
  // last. Point 2 stays unused to show the default.
  const int numbers[] = {1, 0, 1};
  GEO_PrimPoly::buildBlock(gdp.get(), start, 3, sizes, numbers);
  return gdp;
}

void a_point_attribute_named_like_a_vertex_one_takes_it_over() {
  const auto gdp = triangle_detail();
  GA_RWHandleF corner(gdp->addTuple(GA_STORE_REAL32, GA_ATTRIB_VERTEX, "uv", 1));
  corner.set(0, 0.5f);
  corner.set(1, 1.5f);
  corner.set(2, 2.5f);
  // Creating the point attribute removes the vertex one and carries its values over, here from
  // 32-bit to 64-bit storage.
  GA_Attribute* point = gdp->addTuple(GA_STORE_REAL64, GA_ATTRIB_POINT, "uv", 1);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(gdp->findVertexAttribute("uv"), nullptr);
  EXPECT_EQ(gdp->findPointAttribute("uv"), point);
  // A point takes the value of the first vertex that uses it; a point without one the default.
  const GA_ROHandleD values(point);
  // Point 0 is used by vertex 1, hence 1.5. Point 1 is used by vertices 0 and 2 and gets 0.5, not
  // the later 2.5.
  EXPECT_EQ(values.get(0), 1.5);
  EXPECT_EQ(values.get(1), 0.5);
  EXPECT_EQ(values.get(2), 0.0);
}

void a_vertex_attribute_named_like_a_point_one_takes_it_over() {
  const auto gdp = triangle_detail();
  GA_ATIString* names = GA_ATIString::cast(gdp->addStringTuple(GA_ATTRIB_POINT, "name", 1));
  names->setString(0, "zero");
  names->setString(1, "one");
  const GA_ATIString* corner = GA_ATIString::cast(gdp->addStringTuple(GA_ATTRIB_VERTEX, "name", 1));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(gdp->findPointAttribute("name"), nullptr);
  // Each vertex receives the text of its point: vertices 0, 1 and 2 use points 1, 0 and 1. A text
  // can thus be copied to several vertices.
  EXPECT_STREQ(corner->getString(0), "one");
  EXPECT_STREQ(corner->getString(1), "zero");
  EXPECT_STREQ(corner->getString(2), "one");
  // P is never given up.
  EXPECT_EQ(gdp->addTuple(GA_STORE_REAL32, GA_ATTRIB_VERTEX, "P", 3), nullptr);
  EXPECT_NE(gdp->findPointAttribute("P"), nullptr);
}

void attribute_dictionaries_walk_in_no_fixed_order_and_default_to_every_scope() {
  GU_Detail gdp;
  // A new detail already has the point attribute P, so it counts among the public names although
  // the loop does not add it.
  std::vector<std::string> created{"P"};
  for (int i = 0; i < 10; ++i) {
    created.push_back("n" + std::to_string(i));
    gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, created.back().c_str(), 1);
  }
  gdp.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, GA_SCOPE_PRIVATE, "hidden", 1);
  std::vector<std::string> walked;
  for (auto it = gdp.pointAttribs().begin(GA_SCOPE_PUBLIC); !it.atEnd(); ++it) {
    walked.push_back(it.name().toStdString());
  }
  // Creation order must not be what the walk yields, or dependent code could come to rely on it.
  // Both lists are then sorted, so the last comparison is about content alone.
  EXPECT_NE(walked, created);
  std::sort(walked.begin(), walked.end());
  std::sort(created.begin(), created.end());
  EXPECT_EQ(walked, created);
  int every_scope = 0;
  for (auto it = gdp.pointAttribs().begin(); !it.atEnd(); ++it) {
    ++every_scope;
  }
  // P, the ten numbered attributes and the private one make 12; the walk limited to the public
  // scope above yields 11.
  EXPECT_EQ(every_scope, 12);
}

void a_shared_string_table_drops_texts_that_no_element_uses() {
  GU_Detail gdp;
  gdp.appendPointBlock(2);
  GA_ATIString* tags = GA_ATIString::cast(gdp.addStringTuple(GA_ATTRIB_POINT, "tag", 1));
  tags->setString(0, "old");
  tags->setString(1, "kept");
  // Point 0 was the sole user of "old", so this write leaves that text without an element.
  tags->setString(0, "kept");
  const GA_AIFSharedStringTuple* table = tags->getAIFSharedStringTuple();
  // Just a lower bound is checked for the entry count, while the walk below must yield exactly the
  // texts in use, with "kept" once although two points share it.
  EXPECT_GE(table->getTableEntries(tags), 1);
  std::vector<std::string> texts;
  for (auto it = table->begin(tags); !it.atEnd(); ++it) {
    texts.push_back(it.getString());
  }
  EXPECT_EQ(texts, std::vector<std::string>{"kept"});
}

// A name that is nothing but a dot and letters counts as an extension, unlike in std::filesystem,
// where ".msh" has none. The last case shows that a dot in a directory name is not taken for one;
// the result is then null, which callers must allow for.
void the_extension_of_a_file_named_dot_msh_is_dot_msh() {
  EXPECT_STREQ(UT_String(".msh").fileExtension(), ".msh");
  EXPECT_STREQ(UT_String("dir/.msh").fileExtension(), ".msh");
  EXPECT_EQ(UT_String("a.b/msh").fileExtension(), nullptr);
}

void a_string_from_std_string_stops_at_the_first_nul() {
  // The explicit length 5 keeps the NUL and "cd" inside the std::string; without it, std::string
  // would itself stop at the NUL and the check would prove nothing.
  const UT_String text(std::string("ab\0cd", 5));
  EXPECT_STREQ(text.c_str(), "ab");
}

void a_primitive_type_id_defaults_to_minus_one() {
  EXPECT_EQ(GA_PrimitiveTypeId().get(), -1);
  // These two lines pin the numeric values of the type constants, not just that get() returns what
  // was passed in.
  EXPECT_EQ(GA_PrimitiveTypeId(GA_PRIMPOLY).get(), 1);
  EXPECT_EQ(GA_PrimitiveTypeId(GA_PRIMTETRAHEDRON).get(), 21);
}

void a_pages_first_offset_is_the_offset_less_its_place() {
  // Offset 2049 is at place 1 of page 2, so taking off the place gives 2 * 1024 = 2048.
  EXPECT_EQ(GA_Offset(2049) - GAgetPageOff(GA_Offset(2049)), GA_Offset(2048));
  EXPECT_EQ(GAgetPageNum(GA_Offset(2049)), 2);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. The check returns void because the fatal ASSERT_ macros
// need that.
struct Behaviour {
  const char* name;
  void (*check)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Behaviour. Without it a failing row would be shown as raw bytes.
void PrintTo(const Behaviour& b, std::ostream* os) {
  *os << b.name;
}

class KitBehaviour : public ::testing::TestWithParam<Behaviour> {};

TEST_P(KitBehaviour, HoldsInTheStandIn) {
  // A fatal assertion leaves just the check function, which is enough to end the test, as nothing
  // follows the call.
  GetParam().check();
}

// A check runs only if it has a row here. The lambda at the end names the tests after their rows,
// for example Kit/KitBehaviour.HoldsInTheStandIn/IteratorBlocksLieWithinOnePage, instead of by
// position.
INSTANTIATE_TEST_SUITE_P(
    Kit, KitBehaviour,
    ::testing::Values(
        Behaviour{"EmptyStreamReadWholeGivesFalseAndNoError",
                  empty_stream_read_whole_gives_false_and_no_error},
        Behaviour{"StreamFailingPartWayGivesTrueAndAnError",
                  stream_failing_part_way_gives_true_and_an_error},
        Behaviour{"PolyCountsMergeOneSizeInAnUncheckedInt",
                  poly_counts_merge_one_size_in_an_unchecked_int},
        Behaviour{"DefaultReuseReplacesAndCopiesConvertedValues",
                  default_reuse_replaces_and_copies_converted_values},
        Behaviour{"AStringTupleTakesAScopeAndTheReuseStrategyLast",
                  a_string_tuple_takes_a_scope_and_the_reuse_strategy_last},
        Behaviour{"ATupleWriteWithoutAComponentWritesEveryComponent",
                  a_tuple_write_without_a_component_writes_every_component},
        Behaviour{"IteratorBlocksLieWithinOnePage", iterator_blocks_lie_within_one_page},
        Behaviour{"AddingAnExtensionTheListHoldsAddsNothing",
                  adding_an_extension_the_list_holds_adds_nothing},
        Behaviour{"AStringAttributesOwnTupleSizeCountsItsStrings",
                  a_string_attributes_own_tuple_size_counts_its_strings},
        Behaviour{"APointAttributeNamedLikeAVertexOneTakesItOver",
                  a_point_attribute_named_like_a_vertex_one_takes_it_over},
        Behaviour{"AVertexAttributeNamedLikeAPointOneTakesItOver",
                  a_vertex_attribute_named_like_a_point_one_takes_it_over},
        Behaviour{"AttributeDictionariesWalkInNoFixedOrderAndDefaultToEveryScope",
                  attribute_dictionaries_walk_in_no_fixed_order_and_default_to_every_scope},
        Behaviour{"ASharedStringTableDropsTextsThatNoElementUses",
                  a_shared_string_table_drops_texts_that_no_element_uses},
        Behaviour{"TheExtensionOfAFileNamedDotMshIsDotMsh",
                  the_extension_of_a_file_named_dot_msh_is_dot_msh},
        Behaviour{"AStringFromStdStringStopsAtTheFirstNul",
                  a_string_from_std_string_stops_at_the_first_nul},
        Behaviour{"APrimitiveTypeIdDefaultsToMinusOne", a_primitive_type_id_defaults_to_minus_one},
        Behaviour{"APagesFirstOffsetIsTheOffsetLessItsPlace",
                  a_pages_first_offset_is_the_offset_less_its_place}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
