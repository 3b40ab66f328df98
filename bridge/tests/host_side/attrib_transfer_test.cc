/*
 * Tests the transfer of mesh attributes to a host detail, from the iterator over a point cloud to
 * the values that the host then holds. The fixture tests run whole transfers and compare storage,
 * tuple size, names and values, including the points that must stay untouched. The free tests call
 * the two value writers directly with unbound, empty and overlong input. The last one checks that
 * a failed step of the iterator reaches host code as an exception.
 */
#include "tessaly/bridge/host_side/attrib_transfer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GA/GA_ATIString.h>
#include <GU/GU_Detail.h>

#include "tessaly/bridge/host_side/bridge_exception.h"
#include "tessaly/testing/host_detail.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::add_numeric;
using testing::add_strings;
using testing::numeric_values;
using testing::storage_of;
using testing::string_values;

// A point cloud of 14 points whose VERTEX attributes go to a detail of 14 points.
class Transfer : public testing::LiveTextsTest {
 protected:
  // Four mesh points meet fourteen host points. From the default start of 10, the four values land
  // on points 10 to 13, which leaves 0 to 9 to show any write in the wrong place.
  void SetUp() override {
    LiveTextsTest::SetUp();
    cloud_.positions = Vec<Position>::filled(4, Position{});
    detail_.appendPointBlock(14);
  }
  // The cloud and the cache are dropped before the base class's TearDown runs, so they hold no
  // texts by then.
  void TearDown() override {
    drop_point_cloud(cloud_);
    drop_value_cache(cache_);
    LiveTextsTest::TearDown();
  }

  // Each call makes a new iterator, so a test may transfer the same attributes several times with
  // different starts.
  void transfer(int64 start = 10) {
    transfer_attribs(detail_, GA_Offset(start), point_cloud_attrib_iter(cloud_, VERTEX),
                     GA_ATTRIB_POINT);
  }

  GA_Attribute* point_attrib(const char* name) { return detail_.findPointAttribute(name); }

  PointCloud cloud_;
  AttribValueCache cache_;  // the cloud has none; the string attributes of a test share this
  GU_Detail detail_;
};

// The twelve numbers are all different, so a swapped component or a shifted element would show.
TEST_F(Transfer, TriplesFromTheStartOffset) {
  add_numeric<float, 3>(cloud_.vertex_attribs, "n", {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}});
  transfer();
  GA_Attribute* n = point_attrib("n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(storage_of(n), GA_STORE_REAL32);
  EXPECT_EQ(n->getTupleSize(), 3);
  EXPECT_EQ(numeric_values<float>(n, 10, 4, 3),
            (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  // Ten points of three components before the start are 30 values, all still zero.
  EXPECT_EQ(numeric_values<float>(n, 0, 10, 3), std::vector<float>(30, 0.0f));
}

// One attribute for each supported data type goes through a single transfer, with values at the
// limits of the small integer types.
TEST_F(Transfer, EachDataTypeGetsItsStorage) {
  add_numeric<std::int8_t, 1>(cloud_.vertex_attribs, "i8", {-128, 127, 0, 5});
  // The lowest int32 is written as a subtraction because the literal 2147483648 does not fit an
  // int.
  add_numeric<std::int32_t, 2>(cloud_.vertex_attribs, "i32",
                               {{-2147483647 - 1, 2147483647}, {1, 2}, {3, 4}, {5, 6}});
  add_numeric<std::int64_t, 1>(cloud_.vertex_attribs, "i64", {std::int64_t{1} << 62, -1, 0, 9});
  add_numeric<double, 1>(cloud_.vertex_attribs, "f64", {0.1, -0.0, 1e300, 2.5});
  add_strings(cloud_.vertex_attribs, cache_, "s", {"a", "", "b", "a"});
  transfer();

  EXPECT_EQ(storage_of(point_attrib("i8")), GA_STORE_INT8);
  EXPECT_EQ(numeric_values<std::int8_t>(point_attrib("i8"), 10, 4, 1),
            (std::vector<std::int8_t>{-128, 127, 0, 5}));
  EXPECT_EQ(storage_of(point_attrib("i32")), GA_STORE_INT32);
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("i32"), 10, 1, 2),
            (std::vector<std::int32_t>{-2147483647 - 1, 2147483647}));
  EXPECT_EQ(storage_of(point_attrib("i64")), GA_STORE_INT64);
  EXPECT_EQ(numeric_values<std::int64_t>(point_attrib("i64"), 10, 4, 1),
            (std::vector<std::int64_t>{std::int64_t{1} << 62, -1, 0, 9}));
  EXPECT_EQ(storage_of(point_attrib("f64")), GA_STORE_REAL64);
  const std::vector<double> f64 = numeric_values<double>(point_attrib("f64"), 10, 4, 1);
  EXPECT_EQ(f64, (std::vector<double>{0.1, 0.0, 1e300, 2.5}));
  // The comparison above cannot tell -0.0 from 0.0, since they compare equal, so the sign is
  // tested separately.
  EXPECT_TRUE(std::signbit(f64[1]));
  EXPECT_EQ(storage_of(point_attrib("s")), GA_STORE_STRING);
  EXPECT_EQ(point_attrib("s")->getTupleSize(), 1);
  // Reading starts at 9, one point before the first write, and that point has no string. The empty
  // text written to point 11 also reads back as no string.
  EXPECT_EQ(string_values(point_attrib("s"), 9, 5),
            (std::vector<std::string>{"<none>", "a", "<none>", "b", "a"}));
}

// The read-out takes a reference to each text while it copies. Equal counts before and after show
// that all of them were given back once the transfer was done.
TEST_F(Transfer, TextReferencesReturnToWhatTheyWere) {
  const Attribute& strings = add_strings(cloud_.vertex_attribs, cache_, "s", {"x", "y", "x", "z"});
  std::vector<std::uint64_t> before;
  for (std::uint64_t i = 0; i < 4; ++i) {
    before.push_back(shared_string_strong_count(shared_string_at(strings.elements().element(i))));
  }
  transfer();
  for (std::uint64_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shared_string_strong_count(shared_string_at(strings.elements().element(i))),
              before[i]);
  }
}

// Covers both a location whose dictionary is still empty and a second location for primitives;
// neither may add anything to the detail.
TEST_F(Transfer, AnEmptyIteratorCreatesNothing) {
  const testing::DetailCounts before = testing::counts_of(detail_);
  transfer();
  transfer_attribs(detail_, GA_Offset(0), point_cloud_attrib_iter(cloud_, CELL),
                   GA_ATTRIB_PRIMITIVE);
  EXPECT_EQ(testing::counts_of(detail_), before);
}

// An attribute without readable values still has a data type and a tuple size, and those are
// enough to create it on the host with zeros everywhere.
TEST_F(Transfer, EmptyReadOutsStillCreateTheAttribute) {
  // The 1-tuple identity reads as tuple size 1 with no values.
  attrib_dict_insert_new(
      cloud_.vertex_attribs, byte_string_copy("one"),
      testing::retyped_attribute<std::int32_t, 1>({7, 7, 7, 7}, one_tuple_type_id(Component::I32)));
  // A second cloud without points gives a list of no values for a type that is otherwise readable,
  // with tuple size 2.
  PointCloud empty;
  add_numeric<double, 2>(empty.vertex_attribs, "none", {});
  transfer();
  transfer_attribs(detail_, GA_Offset(10), point_cloud_attrib_iter(empty, VERTEX), GA_ATTRIB_POINT);

  ASSERT_NE(point_attrib("one"), nullptr);
  EXPECT_EQ(storage_of(point_attrib("one")), GA_STORE_INT32);
  // The sevens must not appear: the 1-tuple identity differs from the plain int32 type, so the
  // read-out copies none of them.
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("one"), 0, 14, 1),
            std::vector<std::int32_t>(14, 0));
  ASSERT_NE(point_attrib("none"), nullptr);
  EXPECT_EQ(point_attrib("none")->getTupleSize(), 2);
  EXPECT_EQ(numeric_values<double>(point_attrib("none"), 0, 14, 2), std::vector<double>(28, 0.0));
}

// Neither type is in the table of element types: one identity is unknown, the other stands for
// pairs of texts in direct storage. Both are passed over without an attribute and without an
// exception.
TEST_F(Transfer, UnsupportedTypesAreSkipped) {
  attrib_dict_insert_new(
      cloud_.vertex_attribs, byte_string_copy("odd"),
      testing::retyped_attribute<double, 2>({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, ElementTypeId{42}));
  attrib_dict_insert_new(
      cloud_.vertex_attribs, byte_string_copy("pairs"),
      testing::direct_text_attribute<2>({{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}));
  const testing::DetailCounts before = testing::counts_of(detail_);
  transfer();
  EXPECT_EQ(testing::counts_of(detail_), before);
}

// A space becomes an underscore, and a leading digit gets one put in front of it.
TEST_F(Transfer, NamesAreMadeValid) {
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, "my attr", {1, 2, 3, 4});
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, "3d", {5, 6, 7, 8});
  // The length is given because the name contains a NUL. The NUL and each of the two bytes of the
  // last letter turn into an underscore, so these five bytes become n_l__.
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, std::string_view("n\0l\xc3\xa9", 5),
                               {9, 9, 9, 9});
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, "", {1, 1, 1, 1});  // refused by the host
  transfer();
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("my_attr"), 10, 4, 1),
            (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("_3d"), 10, 4, 1),
            (std::vector<std::int32_t>{5, 6, 7, 8}));
  EXPECT_NE(point_attrib("n_l__"), nullptr);
  EXPECT_EQ(testing::attrib_count(detail_, GA_ATTRIB_POINT), 4u);  // P and the three
}

// Both names become a_b on the host, so the second transfer writes over the first.
TEST_F(Transfer, NamesThatMeetWriteOneAttributeInIterationOrder) {
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, "a b", {1, 1, 1, 1});
  add_numeric<std::int32_t, 1>(cloud_.vertex_attribs, "a_b", {2, 2, 2, 2});
  // The order of the dictionary is not assumed: a separate iterator steps to the second entry and
  // notes its name, which tells whether 1 or 2 must remain.
  auto iter = point_cloud_attrib_iter(cloud_, VERTEX);
  next_attrib_handle(*iter);
  const std::string later(attrib_name(*next_attrib_handle(*iter)));
  transfer();
  // The two are P and the single a_b.
  EXPECT_EQ(testing::attrib_count(detail_, GA_ATTRIB_POINT), 2u);
  EXPECT_EQ(numeric_values<std::int32_t>(point_attrib("a_b"), 10, 1, 1),
            (std::vector<std::int32_t>{later == "a_b" ? 2 : 1}));
}

// Covers three meetings with an attribute that is already there: wider storage needed, both
// storage and tuple size too small, and an attribute that is already large enough.
TEST_F(Transfer, AHandedBackAttributeTakesTheWiderStorageAndTheLargerTupleSize) {
  // P: three real32 components, widened to real64 for the mesh's doubles.
  add_numeric<double, 3>(cloud_.vertex_attribs, "P",
                         {{0.1, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}});
  // One int32 component where the mesh has three floats: a real32 attribute of three.
  detail_.addTuple(GA_STORE_INT32, GA_ATTRIB_POINT, "w", 1);
  add_numeric<float, 3>(cloud_.vertex_attribs, "w",
                        {{1.9f, 5, 5}, {-2.7f, 5, 5}, {3.5f, 5, 5}, {4.0f, 5, 5}});
  // Four int64 components where the mesh has two int8 ones: kept, components 2 and 3 unwritten.
  detail_.addTuple(GA_STORE_INT64, GA_ATTRIB_POINT, "n", 4);
  add_numeric<std::int8_t, 2>(cloud_.vertex_attribs, "n", {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  transfer();

  EXPECT_EQ(storage_of(point_attrib("P")), GA_STORE_REAL64);
  // getPos3 answers in floats, so the double 0.1 is compared as 0.1f even though the storage is
  // now real64.
  EXPECT_EQ(detail_.getPos3(GA_Offset(10)), UT_Vector3F(0.1f, 1, 2));
  EXPECT_EQ(detail_.getPos3(GA_Offset(13)), UT_Vector3F(9, 10, 11));
  GA_Attribute* w = point_attrib("w");
  EXPECT_EQ(storage_of(w), GA_STORE_REAL32);
  EXPECT_EQ(w->getTupleSize(), 3);
  // Fractions such as 1.9 and -2.7 survive only if the values were written after the storage had
  // become real32; int32 would have cut them.
  EXPECT_EQ(numeric_values<float>(w, 10, 4, 3),
            (std::vector<float>{1.9f, 5, 5, -2.7f, 5, 5, 3.5f, 5, 5, 4.0f, 5, 5}));
  GA_Attribute* n = point_attrib("n");
  EXPECT_EQ(storage_of(n), GA_STORE_INT64);
  EXPECT_EQ(n->getTupleSize(), 4);
  // Two points of four components: the int8 pairs fill components 0 and 1, and the other two keep
  // their zeros.
  EXPECT_EQ(numeric_values<std::int64_t>(n, 10, 2, 4),
            (std::vector<std::int64_t>{1, 2, 0, 0, 3, 4, 0, 0}));
}

// The host copies the replaced attribute's values into the new one: the elements that the
// transfer does not write keep them, converted.
TEST_F(Transfer, AStringAttributeReplacesANumericOneOfItsName) {
  GA_RWHandleF(detail_.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "s", 1)).set(GA_Offset(0), 2.5f);
  add_strings(cloud_.vertex_attribs, cache_, "s", {"p", "q", "r", "s"});
  transfer();
  EXPECT_EQ(storage_of(point_attrib("s")), GA_STORE_STRING);
  EXPECT_EQ(string_values(point_attrib("s"), 10, 4),
            (std::vector<std::string>{"p", "q", "r", "s"}));
  // Point 0 keeps the 2.5 set before the transfer, as text. Point 1 was never set, so its default
  // value reads as 0.
  EXPECT_EQ(string_values(point_attrib("s"), 0, 2), (std::vector<std::string>{"2.5", "0"}));
}

TEST_F(Transfer, WritesStopAtTheLastElement) {
  // Start 12 leaves room for two of the four elements; start 14 and a negative one for none.
  add_numeric<std::int64_t, 2>(cloud_.vertex_attribs, "v", {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  add_strings(cloud_.vertex_attribs, cache_, "s", {"a", "b", "c", "d"});
  // Points 12 and 13 take the first two elements; the other two have no point to go to and are
  // dropped.
  transfer(12);
  EXPECT_EQ(numeric_values<std::int64_t>(point_attrib("v"), 12, 2, 2),
            (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(string_values(point_attrib("s"), 12, 2), (std::vector<std::string>{"a", "b"}));
  // Offsets run from 0 to 13, so 14 is just past the end.
  transfer(14);
  transfer(-3);
  // If a negative start only skipped the elements before point 0, a start of -3 would put the
  // fourth element, 7 and 8, on point 0. Zeros show that the whole write is dropped.
  EXPECT_EQ(numeric_values<std::int64_t>(point_attrib("v"), 0, 2, 2),
            (std::vector<std::int64_t>{0, 0, 0, 0}));
}

// Calls the numeric writer without a transfer around it, to reach input that a normal transfer
// would not easily produce.
TEST(WriteAttribValues, UnboundHandlesAndTupleSizeZeroWriteNothing) {
  GU_Detail detail;
  detail.appendPointBlock(3);
  GA_RWHandleT<float> unbound;
  // There is nothing to compare afterwards: the test is that the call returns although the handle
  // has no attribute.
  write_attrib_values<float>(unbound, {Vec<float>::filled(3, 1.0f), 1}, GA_Offset(0));

  GA_RWHandleT<float> bound(detail.addTuple(GA_STORE_REAL32, GA_ATTRIB_POINT, "f", 1));
  // Three values with tuple size 0 do not form any element, so the zeros must remain.
  write_attrib_values<float>(bound, {Vec<float>::filled(3, 1.0f), 0}, GA_Offset(0));
  EXPECT_EQ(numeric_values<float>(bound.getAttribute(), 0, 3, 1), std::vector<float>(3, 0.0f));
  write_attrib_values<float>(bound, {Vec<float>(), 1}, GA_Offset(0));
  // Five values from point 1 on meet a detail of three points: two are written and three are
  // dropped, which gives 0, 2, 2.
  write_attrib_values<float>(bound, {Vec<float>::filled(5, 2.0f), 1}, GA_Offset(1));
  EXPECT_EQ(numeric_values<float>(bound.getAttribute(), 0, 3, 1),
            (std::vector<float>{0.0f, 2.0f, 2.0f}));
}

// The string writer must accept a null attribute, and it only reads its data, which stay with the
// caller.
TEST(WriteStringAttribValues, StandsAloneAndLeavesItsDataToTheCaller) {
  GU_Detail detail;
  detail.appendPointBlock(2);
  Vec<SharedString*> texts;
  texts.push_back(shared_string_copy("one"));
  texts.push_back(shared_string_copy(""));
  const StringAttribData data(std::move(texts), 1);

  write_string_attrib_values(nullptr, data, GA_Offset(0));
  GA_ATIString* s = GA_ATIString::cast(detail.addTuple(GA_STORE_STRING, GA_ATTRIB_POINT, "s", 1));
  // Gives point 1 a string beforehand, so that the test can tell an empty text that clears it from
  // one that is skipped.
  s->setString(GA_Offset(1), "old");
  write_string_attrib_values(s, data, GA_Offset(0));
  EXPECT_EQ(string_values(s, 0, 2), (std::vector<std::string>{"one", "<none>"}));
  // The data still hold both strings after two writes.
  EXPECT_EQ(string_data_len(data), 2u);

  // With tuple size 0 and no strings the call has only to return.
  const StringAttribData no_tuples(Vec<SharedString*>(), 0);
  write_string_attrib_values(s, no_tuples, GA_Offset(0));
}

// Strings of more than one text per element reach the host whole: the host attribute gets that
// many strings per element, and each element all of them (the host attribute's own
// getTupleSize() answers 1 whatever it holds).
TEST(WriteStringAttribValues, EveryTextOfATupleGoesToItsComponent) {
  GU_Detail detail;
  detail.appendPointBlock(4);
  Vec<SharedString*> texts;
  for (const char* text : {"a", "b", "c", "", "", "d", "e", "f", "g"}) {
    texts.push_back(shared_string_copy(text));
  }
  const StringAttribData triples(std::move(texts), 3);
  GA_ATIString* s = add_string_host_attrib(detail, GA_ATTRIB_POINT, UT_String("s"), 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(string_tuple_size(*s), 3);
  write_string_attrib_values(s, triples, GA_Offset(1));
  std::vector<std::string> written;
  for (int64 point = 0; point < 4; ++point) {
    for (int j = 0; j < 3; ++j) {
      // The host answers null where no string is set, which must be caught before a std::string is
      // built from it.
      const char* text = s->getString(GA_Offset(point), j);
      written.emplace_back(text == nullptr ? "<none>" : text);
    }
  }
  EXPECT_EQ(written, (std::vector<std::string>{"<none>", "<none>", "<none>", "a", "b", "c",
                                               "<none>", "<none>", "d", "e", "f", "g"}));
}

// Stepping past the end must throw the bridge's own exception type with the text of the error.
TEST(BridgeException, NextPastTheEndThrowsAttributeNotFound) {
  PointCloud cloud;
  auto iter = point_cloud_attrib_iter(cloud, VERTEX);
  try {
    next_attrib_handle(*iter);
    // Reached only when nothing was thrown; without it the test would pass in that case.
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    // The exception is caught as std::exception, as general host code would do, and its real type
    // is tested afterwards.
    EXPECT_NE(dynamic_cast<const BridgeException*>(&e), nullptr);
    EXPECT_STREQ(e.what(), "Attribute not found");
  }
  // An attribute without elements is still an entry in the dictionary, so the walk yields it once
  // and throws on the second step.
  add_numeric<float, 1>(cloud.vertex_attribs, "x", {});
  auto walk = point_cloud_attrib_iter(cloud, VERTEX);
  EXPECT_EQ(attrib_name(*next_attrib_handle(*walk)), "x");
  EXPECT_THROW(next_attrib_handle(*walk), BridgeException);
  EXPECT_THROW(next_attrib_handle(*point_cloud_attrib_iter(cloud, FACE)), BridgeException);
}

}  // namespace
}  // namespace tessaly
