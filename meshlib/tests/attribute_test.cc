/*
 * Follows type-erased attributes from construction to destruction. Direct attributes are built
 * from a typed vector and carry a zeroed default value, while shared string attributes hold
 * counted references to one text. The tests look through elements() and one of the two default
 * accessors, the other being null, to check layout, ownership and the function tables. A recording
 * destroy function then shows what is destroyed and in which order, and death tests cover sizes
 * and alignments that must end the process.
 */
#include "tessaly/meshlib/attribute.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/element_types.h"
#include "tessaly/testing/live_texts.h"

namespace tessaly {
namespace {

template <class T, std::size_t K>
using Type = testing::ElementType<T, K>;

// The fixture holds no state; it exists so that the suite can be instantiated for each component
// type and count in the list below.
template <class P>
class DirectAttribute : public ::testing::Test {};

using Representative =
    ::testing::Types<Type<std::int8_t, 1>, Type<std::int8_t, 16>, Type<std::int32_t, 3>,
                     Type<std::int64_t, 1>, Type<float, 3>, Type<double, 16>>;
TYPED_TEST_SUITE(DirectAttribute, Representative, testing::ElementTypeNames);

TYPED_TEST(DirectAttribute, TakesTheVectorOverAndHasAZeroDefault) {
  using T = typename TypeParam::Component;
  constexpr std::size_t K = TypeParam::kK;
  using Element = Tuple<T, K>;

  // Room for six with two elements stored keeps length and capacity distinct, so a mix-up of the
  // two would show.
  Vec<Element> values = Vec<Element>::with_capacity(6);
  values.push_back(Element{});
  values.push_back(Element{});
  // The address is noted before the move; finding it again in the attribute proves that the block
  // was taken over and not copied.
  const Element* block = values.data();
  Attribute attribute = new_direct_attribute<T, K>(std::move(values));

  EXPECT_EQ(attribute.kind(), AttribKind::Direct);
  const ErasedVec& elements = attribute.elements();
  EXPECT_EQ(elements.data, static_cast<const void*>(block));
  EXPECT_EQ(elements.length, 2u);
  EXPECT_EQ(elements.capacity, 6u);
  EXPECT_EQ(elements.type, (type_id_of<T, K>()));
  // Element size is counted in units of the alignment. For sixteen doubles that is 16 units of 8
  // bytes, or 128 bytes.
  EXPECT_EQ(elements.size_in_units, K);
  EXPECT_EQ(elements.alignment, sizeof(T));
  ASSERT_TRUE(elements.ops);
  EXPECT_EQ(value_ops_slot_count(*elements.ops), 6u);
  EXPECT_EQ(elements.ops->format, (value_ops<T, K>.format));

  ASSERT_EQ(attribute.shared_default(), nullptr);
  const ErasedValue* default_value = attribute.direct_default();
  ASSERT_NE(default_value, nullptr);
  EXPECT_EQ(default_value->byte_size, K * sizeof(T));
  EXPECT_EQ(default_value->type, elements.type);
  EXPECT_EQ(default_value->alignment, sizeof(T));
  const std::vector<unsigned char> zeros(K * sizeof(T), 0);
  EXPECT_EQ(std::memcmp(default_value->bytes, zeros.data(), zeros.size()), 0);
  ASSERT_TRUE(default_value->ops);
  // Elements and default each own a table of their own, yet both tables point to the same destroy
  // function.
  EXPECT_NE(default_value->ops.get(), elements.ops.get());
  EXPECT_EQ(default_value->ops->destroy, elements.ops->destroy);
}

// An empty vector without a block still ends up with storage: room for 4 elements of twelve bytes,
// or for 8 of one byte. A block that already exists keeps its capacity, here 9, even when it holds
// no element.
TEST(DirectAttribute, AVectorWithoutStorageGetsRoomByTheGrowthRule) {
  Attribute triples = new_direct_attribute<float, 3>(Vec<std::array<float, 3>>());
  EXPECT_EQ(triples.elements().length, 0u);
  EXPECT_EQ(triples.elements().capacity, 4u);
  EXPECT_NE(triples.elements().data, nullptr);

  Attribute bytes = new_direct_attribute<std::int8_t, 1>(Vec<std::int8_t>());
  EXPECT_EQ(bytes.elements().capacity, 8u);

  Attribute kept = new_direct_attribute<double, 2>(Vec<std::array<double, 2>>::with_capacity(9));
  EXPECT_EQ(kept.elements().length, 0u);
  EXPECT_EQ(kept.elements().capacity, 9u);
}

TEST(DirectAttribute, SixteenDoublesHaveAHundredAndTwentyEightByteDefault) {
  Attribute attribute = new_direct_attribute<double, 16>(Vec<std::array<double, 16>>());
  const ErasedValue& default_value = *attribute.direct_default();
  EXPECT_EQ(default_value.byte_size, 128u);
  EXPECT_EQ(default_value.alignment, 8u);
  EXPECT_EQ(attribute.elements().size_in_units, 16u);
  double components[16];
  std::memcpy(components, default_value.bytes, sizeof components);
  for (double c : components) {
    EXPECT_EQ(c, 0.0);
    // Negative zero compares equal to 0.0, so the sign bit needs a check of its own.
    EXPECT_FALSE(std::signbit(c));
  }
}

class SharedStringAttribute : public testing::LiveTextsTest,
                              public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(SharedStringAttribute, EveryElementAndTheDefaultHoldOneReference) {
  const std::uint64_t n = GetParam();
  ByteString text = byte_string_copy("rest");
  // As with direct attributes, the address taken before the move shows that the text's bytes are
  // adopted in place.
  const std::uint8_t* text_block = text.data();
  Attribute attribute = new_shared_string_attribute(n, std::move(text));

  EXPECT_EQ(attribute.kind(), AttribKind::Indirect);
  const ErasedVec& elements = attribute.elements();
  EXPECT_EQ(elements.length, n);
  // With no elements the buffer still gets room for 4; otherwise the capacity is exactly the
  // requested count.
  EXPECT_EQ(elements.capacity, n == 0 ? 4u : n);
  EXPECT_EQ(elements.type, shared_text_type_id());
  EXPECT_EQ(elements.size_in_units, 1u);
  EXPECT_EQ(elements.alignment, 8u);
  EXPECT_EQ(value_ops_slot_count(*elements.ops), 7u);

  ASSERT_EQ(attribute.direct_default(), nullptr);
  const SharedValue& default_value = *attribute.shared_default();
  EXPECT_EQ(default_value.type, shared_text_type_id());
  EXPECT_EQ(default_value.alignment, 8u);
  EXPECT_NE(default_value.ops.get(), elements.ops.get());
  SharedString* shared = default_value.value;
  EXPECT_EQ(shared->text_data, text_block);
  // One reference belongs to each element and one to the default, so n = 5 gives 6 and n = 0 still
  // gives 1.
  EXPECT_EQ(shared_string_strong_count(shared), n + 1);
  for (std::uint64_t i = 0; i < n; ++i) {
    EXPECT_EQ(shared_string_at(elements.element(i)), shared);
  }

  // Destroying the attribute releases n + 1 references.
  shared_string_retain(shared);
  // The reference taken just above keeps the text readable after the drop. For n = 5 the count
  // goes from 7 down to 1.
  drop_attribute(std::move(attribute));
  EXPECT_EQ(shared_string_strong_count(shared), 1u);
  // This gives back the test's own reference, the last one, so shared must not be used afterwards.
  shared_string_release(shared);
}

INSTANTIATE_TEST_SUITE_P(Counts, SharedStringAttribute, ::testing::Values(0u, 1u, 5u));

// A table that records every destroy, to watch the order in which an attribute goes.
std::vector<const void*>* destroyed = nullptr;

// Does the real destruction first and then notes the address. The global list must be set whenever
// this runs, since it is dereferenced without a check.
void recording_destroy(void* value, std::uint64_t length) {
  value_ops<std::int32_t, 1>.destroy(value, length);
  destroyed->push_back(value);
}

// Copies the ordinary table for 32-bit integers and swaps in the recording destroy, leaving the
// other slots as they were.
ValueOps recording_ops() {
  ValueOps ops = value_ops<std::int32_t, 1>;
  ops.destroy = &recording_destroy;
  return ops;
}

class AttributeDestruction : public ::testing::Test {
 protected:
  // The list is attached only while a test runs. Values carrying the recording table must be gone
  // before TearDown clears the pointer; locals of a test body meet this.
  void SetUp() override { destroyed = &calls; }
  void TearDown() override { destroyed = nullptr; }
  std::vector<const void*> calls;
};

TEST_F(AttributeDestruction, ElementsInOrderThenTheDefault) {
  Vec<std::int32_t> values = Vec<std::int32_t>::with_capacity(10);
  for (std::int32_t v : {1, 2, 3}) {
    values.push_back(v);
  }
  // Ownership of the block passes through these raw parts to the ErasedVec below, which therefore
  // needs the original capacity as well as the length.
  const RawParts<std::int32_t> parts = values.release();
  ErasedValue default_value =
      erased_value_zeroed(4, type_id_of<std::int32_t, 1>(), 4, recording_ops());
  // Noted before the value is moved into the attribute; the last check relies on the bytes staying
  // at this address through both moves.
  const void* default_bytes = default_value.bytes;
  Attribute attribute(
      ErasedVec(parts.data, parts.length, parts.capacity, type_id_of<std::int32_t, 1>(), 1, 4,
                OwnedValueOps::copy_of(recording_ops())),
      std::move(default_value));
  Attribute moved = std::move(attribute);
  // Moving an attribute must hand its contents over without destroying an element or the default.
  EXPECT_TRUE(calls.empty());
  drop_attribute(std::move(moved));
  ASSERT_EQ(calls.size(), 4u);  // the length, not the capacity, and then the default
  EXPECT_EQ(calls[0], parts.data);
  EXPECT_EQ(calls[1], parts.data + 1);
  EXPECT_EQ(calls[2], parts.data + 2);
  EXPECT_EQ(calls[3], default_bytes);
}

TEST_F(AttributeDestruction, AssigningOverAnAttributeDestroysTheOldOne) {
  ErasedValue default_value =
      erased_value_zeroed(4, type_id_of<std::int32_t, 1>(), 4, recording_ops());
  // The target has no elements, so its default is the one value whose destruction can be recorded.
  Attribute target(ErasedVec(nullptr, 0, 0, type_id_of<std::int32_t, 1>(), 1, 4,
                             OwnedValueOps::copy_of(recording_ops())),
                   std::move(default_value));
  target = new_direct_attribute<std::int32_t, 1>(Vec<std::int32_t>::filled(2, 5));
  // The incoming attribute uses the plain table, so the single call comes from the old default.
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(target.elements().length, 2u);
}

using AttributeDeathTest = ::testing::Test;

TEST(AttributeDeathTest, ImpossibleSizesAreFatal) {
  // Each element is an 8-byte reference, so 2^61 of them would take 2^64 bytes, one more than 64
  // bits can express.
  EXPECT_DEATH(new_shared_string_attribute(std::uint64_t{1} << 61, ByteString()),
               "capacity overflow");
  EXPECT_DEATH(
      {
        Attribute broken(
            ErasedVec(nullptr, 0, 0, type_id_of<std::int8_t, 1>(), 0, 1,
                      OwnedValueOps::copy_of(value_ops<std::int8_t, 1>)),
            erased_value_zeroed(1, type_id_of<std::int8_t, 1>(), 1, value_ops<std::int8_t, 1>));
      },
      "element size of an element buffer is zero");
  // The value is created with a valid alignment of 1 and altered afterwards, so that creation
  // succeeds and the bad alignment of 3 is met later in the block.
  EXPECT_DEATH(
      {
        ErasedValue odd =
            erased_value_zeroed(1, type_id_of<std::int8_t, 1>(), 1, value_ops<std::int8_t, 1>);
        odd.alignment = 3;
        Attribute broken(ErasedVec(), std::move(odd));
      },
      "Unsupported alignment detected");
}

}  // namespace
}  // namespace tessaly
