/*
 * Exercises the functions that read an attribute's elements out through an AttribHandle, together
 * with clone_string_tuples, which works on the Attribute itself. The tests build attributes in a
 * mesh dictionary or standing alone, wrap them in a handle, and compare the tuple size and values
 * that come back with what went in. A numeric read-out of the wrong component type reports the
 * tuple size but gives no values, whereas an unknown element type or the empty location marker
 * gives tuple size 0. Most text tests run on a fixture that counts live shared strings, so they
 * check who holds references as well as the contents.
 */
#include "tessaly/bridge/mesh_side/attrib_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/live_texts.h"
#include "tessaly/testing/mesh_attribs.h"

namespace tessaly {
namespace {

using testing::add_numeric;
using testing::add_strings;
using testing::handle_on;
using testing::items;

// Maps a component type to its read-out at compile time, so that templated tests can name it by T.
// The last branch has no condition and takes whatever is not listed above it, which is meant to be
// double.
template <class T>
TypedAttribData<T> read(const AttribHandle& handle) {
  if constexpr (std::is_same_v<T, std::int8_t>) {
    return attrib_data_i8(handle);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return attrib_data_i32(handle);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return attrib_data_i64(handle);
  } else if constexpr (std::is_same_v<T, float>) {
    return attrib_data_f32(handle);
  } else {
    return attrib_data_f64(handle);
  }
}

// Every read-out member on one handle: the tuple sizes, and how many values each gave.
struct AllMembers {
  // The slots follow the call order in read_all: i8, i32, i64, f32, f64.
  // OnlyTheOwnComponentTypeGivesValues indexes them by component_of<T>(), so this order has to
  // agree with the numeric values of Component.
  std::array<std::uint64_t, 5> tuple_sizes;
  std::array<std::size_t, 5> value_counts;
};

AllMembers read_all(const AttribHandle& handle) {
  AllMembers all{};
  std::size_t i = 0;
  // A generic lambda, because each read-out returns a different TypedAttribData<T>. It captures i
  // by reference and moves on one slot per call, so reordering the calls below would change which
  // slot belongs to which type.
  const auto one = [&](auto data) {
    all.tuple_sizes[i] = data.tuple_size;
    all.value_counts[i] = data.values.size();
    ++i;
  };
  one(attrib_data_i8(handle));
  one(attrib_data_i32(handle));
  one(attrib_data_i64(handle));
  one(attrib_data_f32(handle));
  one(attrib_data_f64(handle));
  return all;
}

TEST(NumericReadout, OnlyTheOwnComponentTypeGivesValues) {
  testing::for_each_numeric_element_type([](auto type) {
    using T = typename decltype(type)::Component;
    constexpr std::size_t K = decltype(type)::kK;
    SCOPED_TRACE(testing::ElementTypeNames::GetName<decltype(type)>(0));
    // Three elements, so that a stride error between elements shows up and not just one within a
    // tuple.
    std::vector<Tuple<T, K>> values(3);
    for (std::size_t e = 0; e < 3; ++e) {
      for (std::size_t j = 0; j < K; ++j) {
        // A Tuple<T, 1> is a plain T while wider ones are arrays, so the cast lets one loop fill
        // both. Component j of element e becomes 10 * e + j, for example 21 for e = 2, j = 1.
        reinterpret_cast<T*>(&values[e])[j] = static_cast<T>(10 * e + j);
      }
    }
    const Attribute attribute = new_direct_attribute<T, K>(testing::vec_of(values));
    const AllMembers all = read_all(handle_on(attribute));
    for (std::size_t c = 0; c < 5; ++c) {
      EXPECT_EQ(all.tuple_sizes[c], K);
      // Just the slot of T's own component type is filled. With K = 4 it counts 12 values and the
      // other four count 0, although all five report tuple size 4.
      EXPECT_EQ(all.value_counts[c], c == static_cast<std::size_t>(component_of<T>()) ? 3 * K : 0);
    }
    const TypedAttribData<T> own = read<T>(handle_on(attribute));
    for (std::size_t e = 0; e < 3; ++e) {
      for (std::size_t j = 0; j < K; ++j) {
        // The values come out flat, with element e starting at e * K. For K = 3, element 2,
        // component 1 is at index 7 and holds 21.
        EXPECT_EQ(own.values[e * K + j], static_cast<T>(10 * e + j));
      }
    }
  });
}

TEST(NumericReadout, TriplesOfFloatsElementByElement) {
  const Attribute attribute = new_direct_attribute<float, 3>(testing::vec_of(
      std::vector<std::array<float, 3>>{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}));
  const TypedAttribData<float> data = attrib_data_f32(handle_on(attribute));
  EXPECT_EQ(data.tuple_size, 3u);
  EXPECT_EQ(items(data.values), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // Asking for another component type does not convert 0.0f to 0 and so on; the caller gets an
  // empty list and can still learn the tuple size.
  const TypedAttribData<std::int32_t> unconverted = attrib_data_i32(handle_on(attribute));
  EXPECT_EQ(unconverted.tuple_size, 3u);
  EXPECT_TRUE(unconverted.values.empty());
}

TEST(NumericReadout, SixteenBytesByAThousand) {
  std::vector<std::array<std::int8_t, 16>> values(1000);
  for (std::size_t e = 0; e < values.size(); ++e) {
    for (std::size_t j = 0; j < 16; ++j) {
      // The narrowing wraps round: e = 7, j = 15 gives 127, and the next value, 128, is stored as
      // -128. Negative bytes are therefore covered too.
      values[e][j] = static_cast<std::int8_t>(e * 16 + j);
    }
  }
  const Attribute attribute = new_direct_attribute<std::int8_t, 16>(testing::vec_of(values));
  const TypedAttribData<std::int8_t> data = attrib_data_i8(handle_on(attribute));
  EXPECT_EQ(data.tuple_size, 16u);
  // This has to stop the test on failure, because the memcmp below reads 16000 bytes (1000
  // elements of 16) from the result whatever its size.
  ASSERT_EQ(data.values.size(), 16000u);
  EXPECT_EQ(std::memcmp(data.values.data(), values.data(), 16000), 0);
}

TEST(NumericReadout, NoElementsKeepTheTupleSize) {
  // With no elements to look at, the 7 can come only from the attribute's element type.
  const Attribute attribute = new_direct_attribute<std::int64_t, 7>({});
  const TypedAttribData<std::int64_t> data = attrib_data_i64(handle_on(attribute));
  EXPECT_EQ(data.tuple_size, 7u);
  EXPECT_TRUE(data.values.empty());
}

TEST(NumericReadout, FloatsKeepTheirBits) {
  std::uint32_t payload_nan = 0x7fc12345u;
  std::uint32_t signalling_nan = 0xff800001u;
  std::uint64_t double_nan = 0xfff0000000abcdefULL;
  float f[3];
  // The bit patterns are copied in as bytes, since a numeric conversion from the integer would
  // produce an ordinary number instead of a NaN with this payload.
  std::memcpy(&f[0], &payload_nan, 4);
  std::memcpy(&f[1], &signalling_nan, 4);
  f[2] = -0.0f;
  double d[2];
  std::memcpy(&d[0], &double_nan, 8);
  d[1] = -0.0;

  const Attribute floats =
      new_direct_attribute<float, 1>(testing::vec_of(std::vector<float>(f, f + 3)));
  const Attribute doubles =
      new_direct_attribute<double, 1>(testing::vec_of(std::vector<double>(d, d + 2)));
  const TypedAttribData<float> read_floats = attrib_data_f32(handle_on(floats));
  const TypedAttribData<double> read_doubles = attrib_data_f64(handle_on(doubles));
  ASSERT_EQ(read_floats.values.size(), 3u);
  ASSERT_EQ(read_doubles.values.size(), 2u);
  // Compared as bytes because == cannot tell: a NaN is unequal even to itself, and -0.0f equals
  // 0.0f.
  EXPECT_EQ(std::memcmp(read_floats.values.data(), f, sizeof f), 0);
  EXPECT_EQ(std::memcmp(read_doubles.values.data(), d, sizeof d), 0);
}

TEST(NumericReadout, TextsAndUnknownTypesGiveNoValues) {
  const Attribute strings = new_shared_string_attribute(4, byte_string_copy("s"));
  const TypedAttribData<double> text = attrib_data_f64(handle_on(strings));
  EXPECT_EQ(text.tuple_size, 1u);
  EXPECT_TRUE(text.values.empty());

  const Attribute one_tuple =
      testing::retyped_attribute<std::int32_t, 1>({5, 6}, one_tuple_type_id(Component::I32));
  const AllMembers one = read_all(handle_on(one_tuple));
  EXPECT_EQ(one.tuple_sizes, (std::array<std::uint64_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(one.value_counts, (std::array<std::size_t, 5>{}));

  // For an identity that is not recognised, not even the tuple size is known, so all five report 0
  // in spite of the stored pair of doubles.
  const Attribute unknown = testing::retyped_attribute<double, 2>({{1, 2}}, ElementTypeId{42});
  const AllMembers none = read_all(handle_on(unknown));
  EXPECT_EQ(none.tuple_sizes, (std::array<std::uint64_t, 5>{}));
  EXPECT_EQ(none.value_counts, (std::array<std::size_t, 5>{}));
}

TEST(NumericReadout, TheEmptyLocationMarkerReadsNothing) {
  AttribHandle handle;  // no attribute behind it: it must not be looked at
  // The location alone decides here, so it has to be checked before the attribute pointer is
  // followed.
  handle.location = kEmptyAttribLocation;
  const AllMembers all = read_all(handle);
  EXPECT_EQ(all.tuple_sizes, (std::array<std::uint64_t, 5>{}));
  EXPECT_EQ(all.value_counts, (std::array<std::size_t, 5>{}));
}

TEST(NumericReadout, LocationsReadAlikeAndTheMeshStaysAsItWas) {
  TetMesh mesh;
  const std::vector<std::int32_t> values{4, -5, 6};
  add_numeric<std::int32_t, 1>(mesh.vertex_attribs, "v", values);
  add_numeric<std::int32_t, 1>(mesh.cell_attribs, "v", values);
  // The iterator is a temporary that is gone at the end of this statement; the handle taken from
  // it stays usable.
  auto at_vertex = attrib_iter_next(*tetmesh_attrib_iter(mesh, VERTEX)).take_value();
  auto at_cell = attrib_iter_next(*tetmesh_attrib_iter(mesh, CELL)).take_value();
  const TypedAttribData<std::int32_t> a = attrib_data_i32(*at_vertex);
  const TypedAttribData<std::int32_t> b = attrib_data_i32(*at_cell);
  EXPECT_EQ(items(a.values), values);
  EXPECT_EQ(items(b.values), values);
  // Both results are still alive, so different addresses mean that they do not share one buffer.
  EXPECT_NE(a.values.data(), b.values.data());
  const TypedAttribData<std::int32_t> again = attrib_data_i32(*at_vertex);
  EXPECT_EQ(items(again.values), values);
  // Looks at the stored elements directly, after three read-outs, to show that reading moved or
  // changed nothing: 3 elements of 4 bytes make the 12 compared.
  const ErasedVec& stored = attrib_dict_find(mesh.vertex_attribs, "v")->elements();
  EXPECT_EQ(stored.length, 3u);
  EXPECT_EQ(std::memcmp(stored.data, values.data(), 12), 0);
}

using StringReadout = testing::LiveTextsTest;

// Copies each text into a std::string, so the returned list does not depend on data staying alive.
std::vector<std::string> texts_of(const StringAttribData& data) {
  std::vector<std::string> texts;
  for (std::uint64_t i = 0; i < string_data_len(data); ++i) {
    texts.emplace_back(string_data_get(data, i));
  }
  return texts;
}

// Returns the pointer held in element i without taking a reference, so calling it does not disturb
// the counts that the tests compare.
SharedString* element(const Attribute& attribute, std::uint64_t i) {
  return shared_string_at(attribute.elements().element(i));
}

TEST_F(StringReadout, TextsInElementOrderEachWithAReferenceOfItsOwn) {
  TetMesh mesh;
  const Attribute& attribute =
      add_strings(mesh.cell_attribs, mesh.value_cache, "name", {"red", "green", "blue"});
  // The counts are recorded rather than taken to be 1, because the attribute was built with the
  // mesh's value cache, which may hold references too.
  std::vector<std::uint64_t> before;
  for (std::uint64_t i = 0; i < 3; ++i) {
    before.push_back(shared_string_strong_count(element(attribute, i)));
  }

  std::unique_ptr<StringAttribData> data = attrib_string_data(handle_on(attribute, CELL));
  EXPECT_EQ(string_data_len(*data), 3u);
  EXPECT_EQ(string_data_tuple_size(*data), 1u);
  EXPECT_EQ(texts_of(*data), (std::vector<std::string>{"red", "green", "blue"}));
  // The list is allocated at exactly its final length, with no spare room from growth.
  EXPECT_EQ(data->strings().capacity(), 3u);
  for (std::uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shared_string_strong_count(element(attribute, i)), before[i] + 1);
    EXPECT_EQ(data->strings()[i], element(attribute, i));  // shared, not copied
  }
  data.reset();
  for (std::uint64_t i = 0; i < 3; ++i) {
    // Destroying the result gives back precisely the one reference it took on each text.
    EXPECT_EQ(shared_string_strong_count(element(attribute, i)), before[i]);
  }
}

TEST_F(StringReadout, OneTextTwiceIsTwoEntries) {
  PolyMesh mesh;
  const Attribute& attribute =
      add_strings(mesh.face_attribs, mesh.value_cache, "tag", {"same", "", "same"});
  SharedString* same = element(attribute, 0);
  // Equal texts added through the value cache are one shared string, which the count checks below
  // depend on.
  ASSERT_EQ(element(attribute, 2), same);
  const std::uint64_t before = shared_string_strong_count(same);
  {
    auto data = attrib_string_data(handle_on(attribute, FACE));
    EXPECT_EQ(string_data_get(*data, 0), string_data_get(*data, 2));
    EXPECT_EQ(string_data_get(*data, 1).size(), 0u);
    // References are taken per entry and not per distinct text, so entries 0 and 2 add two to the
    // same count.
    EXPECT_EQ(shared_string_strong_count(same), before + 2);
  }
  EXPECT_EQ(shared_string_strong_count(same), before);
}

TEST_F(StringReadout, NoElements) {
  const Attribute attribute = new_shared_string_attribute(0, byte_string_copy("d"));
  auto data = attrib_string_data(handle_on(attribute));
  EXPECT_EQ(string_data_len(*data), 0u);
  EXPECT_EQ(string_data_tuple_size(*data), 1u);
}

// The parameter is the location byte put into the handle; the expected results are the same for
// each value, as the location must not affect what is read.
class StringReadoutAtLocation : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(StringReadoutAtLocation, NumericAttributesGiveNoTextsButTheirTupleSize) {
  const Attribute triples =
      new_direct_attribute<float, 3>(testing::vec_of(std::vector<std::array<float, 3>>{{1, 2, 3}}));
  const Attribute scalars =
      new_direct_attribute<std::int64_t, 1>(testing::vec_of(std::vector<std::int64_t>{1, 2}));
  // Unlike text, the numeric 1-tuple identity still has a known tuple size, so the text read-out
  // reports 1 with no entries.
  const Attribute one_tuple =
      testing::retyped_attribute<std::int8_t, 1>({1}, one_tuple_type_id(Component::I8));
  auto a = attrib_string_data(handle_on(triples, GetParam()));
  auto b = attrib_string_data(handle_on(scalars, GetParam()));
  auto c = attrib_string_data(handle_on(one_tuple, GetParam()));
  EXPECT_EQ(string_data_len(*a), 0u);
  EXPECT_EQ(string_data_tuple_size(*a), 3u);
  EXPECT_EQ(string_data_len(*b), 0u);
  EXPECT_EQ(string_data_tuple_size(*b), 1u);
  EXPECT_EQ(string_data_len(*c), 0u);
  EXPECT_EQ(string_data_tuple_size(*c), 1u);
}

INSTANTIATE_TEST_SUITE_P(Locations, StringReadoutAtLocation,
                         ::testing::Values(VERTEX, FACE, CELL, FACEVERTEX, CELLVERTEX));

TEST_F(StringReadout, DirectTextReadsLikeIndirect) {
  const Attribute attribute = testing::direct_text_attribute<1>({{"x"}, {"y"}});
  auto data = attrib_string_data(handle_on(attribute));
  EXPECT_EQ(string_data_tuple_size(*data), 1u);
  EXPECT_EQ(texts_of(*data), (std::vector<std::string>{"x", "y"}));
  // One reference belongs to the attribute and one to data; the reset below brings it back to 1.
  EXPECT_EQ(shared_string_strong_count(element(attribute, 0)), 2u);
  data.reset();
  EXPECT_EQ(shared_string_strong_count(element(attribute, 0)), 1u);
}

// A pair of texts counts as an unsupported type, so its tuple size is given as 0 and not 2, unlike
// numeric tuples. The unchanged count of 1 shows that no reference was taken on the way.
TEST_F(StringReadout, TuplesOfTextsAndTheEmptyMarkerGiveTupleSizeZero) {
  const Attribute pairs = testing::direct_text_attribute<2>({{"a", "b"}});
  auto data = attrib_string_data(handle_on(pairs));
  EXPECT_EQ(string_data_len(*data), 0u);
  EXPECT_EQ(string_data_tuple_size(*data), 0u);
  EXPECT_EQ(shared_string_strong_count(shared_string_at(pairs.elements().element(0))), 1u);

  AttribHandle empty;  // no attribute behind it: it must not be looked at
  empty.location = kEmptyAttribLocation;
  auto nothing = attrib_string_data(empty);
  EXPECT_EQ(string_data_len(*nothing), 0u);
  EXPECT_EQ(string_data_tuple_size(*nothing), 0u);
}

TEST_F(StringReadout, TheResultOutlivesItsMesh) {
  // Held by pointer so that the mesh can be destroyed in the middle of the test while the result
  // lives on.
  auto mesh = std::make_unique<UnstructuredMesh>();
  add_strings(mesh->vertex_attribs, mesh->value_cache, "s", {"kept", "alive"});
  auto handle = attrib_iter_next(*unstructured_mesh_attrib_iter(*mesh, VERTEX)).take_value();
  std::unique_ptr<StringAttribData> data = attrib_string_data(*handle);
  // The handle refers to an attribute inside the mesh, so it is let go before the mesh is.
  handle.reset();
  const std::uint64_t live_with_mesh = live_made();
  mesh.reset();
  EXPECT_EQ(live_made(), live_with_mesh - 1);  // only the default text went with the mesh
  EXPECT_EQ(texts_of(*data), (std::vector<std::string>{"kept", "alive"}));
  data.reset();
  EXPECT_EQ(live_made(), 0u);
}

TEST_F(StringReadout, ReleasingDropsEachReferenceInListOrder) {
  SharedString* first = shared_string_copy("first");
  SharedString* second = shared_string_copy("second");
  Vec<SharedString*> strings;
  strings.push_back(first);
  strings.push_back(second);
  // The list is first, second, first, so it owns three references to two strings. The retain is
  // what pays for the repeated entry.
  strings.push_back(shared_string_retain(first));
  {
    // Moving the list in hands over its references, so the test must not release the strings
    // itself. At the end of the scope one release per entry takes both counts to zero.
    StringAttribData data(std::move(strings), 1);
    EXPECT_EQ(shared_string_strong_count(first), 2u);
  }
  EXPECT_EQ(live_made(), 0u);
}

TEST(StringReadoutDeathTest, AnIndexPastTheEndIsFatal) {
  const Attribute attribute = new_shared_string_attribute(3, byte_string_copy("t"));
  auto data = attrib_string_data(handle_on(attribute));
  // Valid indices are 0 to 2, so 3 is the smallest one that must fail. EXPECT_DEATH runs the call
  // in a child process and matches the message against its error output.
  EXPECT_DEATH(string_data_get(*data, 3), "index out of bounds: the len is 3 but the index is 3");
}

using CloneStringTuples = testing::LiveTextsTest;

TEST_F(CloneStringTuples, IndirectIsRefusedBeforeTheTypeIsLookedAt) {
  const Attribute attribute = new_shared_string_attribute(2, byte_string_copy("t"));
  // K = 1 would fit the text type and K = 4 below would not, yet both give the same error, which
  // shows that the storage kind is checked first.
  auto one = clone_string_tuples<1>(attribute);
  ASSERT_TRUE(one.is_err());
  EXPECT_EQ(one.error().kind(), AttribError::Kind::KindMismatchFoundIndirect);
  auto four = clone_string_tuples<4>(attribute);
  ASSERT_TRUE(four.is_err());
  EXPECT_EQ(four.error().kind(), AttribError::Kind::KindMismatchFoundIndirect);
}

TEST_F(CloneStringTuples, NumericAttributesAreATypeMismatch) {
  // An attribute without elements is enough, because the mismatch is found from the type identity
  // alone. The error carries both identities, so a caller can report what was wanted and what was
  // there.
  const Attribute scalars = new_direct_attribute<double, 1>({});
  auto one = clone_string_tuples<1>(scalars);
  ASSERT_TRUE(one.is_err());
  EXPECT_EQ(one.error().kind(), AttribError::Kind::TypeMismatch);
  EXPECT_EQ(one.error().expected(), shared_text_type_id());
  EXPECT_EQ(one.error().actual(), (type_id_of<double, 1>()));

  const Attribute triples = new_direct_attribute<std::int32_t, 3>({});
  auto three = clone_string_tuples<3>(triples);
  ASSERT_TRUE(three.is_err());
  EXPECT_EQ(three.error().expected(), shared_text_tuple_type_id(3));
  EXPECT_EQ(three.error().actual(), (type_id_of<std::int32_t, 3>()));

  const Attribute one_tuple =
      testing::retyped_attribute<float, 1>({}, one_tuple_type_id(Component::F32));
  EXPECT_TRUE(clone_string_tuples<1>(one_tuple).is_err());
}

TEST_F(CloneStringTuples, TuplesOfTheirOwnTypeAreCountedOnceMore) {
  const Attribute pairs = testing::direct_text_attribute<2>({{"a", "b"}, {"c", "d"}});
  // Element 1 is the pair c, d; skipping 8 bytes, the size of one pointer on a 64-bit platform,
  // reaches d.
  SharedString* d =
      shared_string_at(static_cast<const unsigned char*>(pairs.elements().element(1)) + 8);
  {
    auto tuples = clone_string_tuples<2>(pairs);
    ASSERT_TRUE(tuples.is_ok());
    ASSERT_EQ(tuples.value().size(), 2u);
    EXPECT_EQ(shared_string_text(tuples.value().at(0, 1)), "b");
    EXPECT_EQ(tuples.value().at(1, 1), d);
    // One reference is the attribute's and one the clone's. After the scope ends just the
    // attribute's is left.
    EXPECT_EQ(shared_string_strong_count(d), 2u);
  }
  EXPECT_EQ(shared_string_strong_count(d), 1u);

  // The shared-text identity is the one type of K = 1; K-tuples of texts are not it.
  EXPECT_TRUE(clone_string_tuples<1>(pairs).is_err());
  const Attribute singles = testing::direct_text_attribute<1>({{"s"}});
  auto one = clone_string_tuples<1>(singles);
  ASSERT_TRUE(one.is_ok());
  EXPECT_EQ(shared_string_text(one.value().at(0, 0)), "s");
  EXPECT_TRUE(clone_string_tuples<2>(singles).is_err());
}

TEST(SharedTextTupleIdentities, AreDistinctFromEveryOther) {
  std::vector<std::uint64_t> ids{shared_text_type_id().t};
  // Starts at 2 because a single text has the shared-text identity already in the list; adding it
  // again here would be a false duplicate.
  for (std::size_t k = 2; k <= kMaxTupleSize; ++k) {
    ids.push_back(shared_text_tuple_type_id(k).t);
  }
  for (std::uint8_t c = 0; c < 5; ++c) {
    ids.push_back(one_tuple_type_id(static_cast<Component>(c)).t);
    for (std::size_t k = 1; k <= kMaxTupleSize; ++k) {
      ids.push_back(numeric_type_id(static_cast<Component>(c), k).t);
    }
  }
  // Sorting puts equal identities next to each other, so adjacent_find reaching the end proves
  // that all are distinct.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

}  // namespace
}  // namespace tessaly
