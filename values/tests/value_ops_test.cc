/*
 * Checks the operation tables of the numeric element types and the owners that call through them.
 * Typed tests run each filled slot of some tables on raw bytes, and a loop over all 80 types
 * compares identities, sizes and alignments. The owner tests swap in a destroy slot that logs its
 * calls, which shows how many elements are destroyed, in which order and at which addresses. Boxes
 * returned by clone_boxed are handed to an ErasedValue, which then owns the block. The last tests
 * expect the process to die on wrong lengths, alignments, element sizes and indexes.
 */
#include "tessaly/values/value_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/element_types.h"
#include "tessaly/testing/limited_sink.h"
#include "tessaly/values/element_type.h"
#include "tessaly/values/shared_string.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

template <class T, std::size_t K>
using Type = testing::ElementType<T, K>;

// A value of the element type whose component i is `base + i` (as T).
template <class T, std::size_t K>
Tuple<T, K> make_element(int base) {
  // An element with K = 1 is the bare component and has no index operator, hence the separate
  // branch. For K = 5, base 7 gives 7, 8, 9, 10, 11. Bases must be small enough for the last
  // component to fit in int8_t.
  if constexpr (K == 1) {
    return static_cast<T>(base);
  } else {
    Tuple<T, K> element{};
    for (std::size_t i = 0; i < K; ++i) {
      element[i] = static_cast<T>(base + static_cast<int>(i));
    }
    return element;
  }
}

template <class P>
class NumericTableTest : public ::testing::Test {};

using Representative =
    ::testing::Types<Type<std::int8_t, 1>, Type<std::int8_t, 5>, Type<std::int32_t, 3>,
                     Type<std::int64_t, 16>, Type<float, 1>, Type<float, 3>, Type<double, 2>,
                     Type<double, 16>>;
// The name generator makes the test names readable, such as i8x5 or f64x16, in place of plain
// indexes.
TYPED_TEST_SUITE(NumericTableTest, Representative, testing::ElementTypeNames);

TYPED_TEST(NumericTableTest, EverySlotActsOnExactlyTheElementBytes) {
  using T = typename TypeParam::Component;
  constexpr std::size_t K = TypeParam::kK;
  using Element = typename TypeParam::Element;
  constexpr std::uint64_t E = sizeof(T) * K;
  // With no padding in the element, comparing E bytes covers the whole value and nothing beyond
  // it.
  static_assert(sizeof(Element) == E);
  const ValueOps& ops = value_ops<T, K>;
  // Six slots are filled; the numeric tables have no hash, so a caller has to test that slot for
  // null before using it.
  EXPECT_EQ(value_ops_slot_count(ops), 6u);
  EXPECT_EQ(ops.hash, nullptr);

  // Each value sits between guard bytes that no slot may touch.
  struct Guarded {
    // Eight bytes in front suit the strictest alignment used here, so the value follows with no
    // gap. The rear guard starts right after the element: for i8x5 at offset 13. A write one byte
    // too far therefore lands in a guard.
    unsigned char before[8];
    Element value;
    unsigned char after[8];
  };
  auto guarded = [](const Element& value) {
    Guarded g;
    // Fills guards and value alike; the assignment that follows overwrites only the element.
    std::memset(&g, 0xA5, sizeof g);
    g.value = value;
    return g;
  };
  auto guards_intact = [](const Guarded& g) {
    for (unsigned char b : g.before) {
      if (b != 0xA5)
        return false;
    }
    for (unsigned char b : g.after) {
      if (b != 0xA5)
        return false;
    }
    return true;
  };

  // These two differ in every component (1, 2, 3 against 7, 8, 9 for K = 3), so a slot that
  // handles too few components is noticed.
  const Element one = make_element<T, K>(1);
  const Element seven = make_element<T, K>(7);

  // destroy: nothing changes.
  Guarded d = guarded(one);
  // Numbers own nothing, so destroying one must leave its bytes and its surroundings alone.
  ops.destroy(&d.value, E);
  EXPECT_EQ(std::memcmp(&d.value, &one, E), 0);
  EXPECT_TRUE(guards_intact(d));

  // clone_boxed: a new block of E bytes, aligned as T, bit for bit.
  BoxedBytes box = ops.clone_boxed(&one, E);
  EXPECT_EQ(box.length, E);
  EXPECT_NE(box.data, static_cast<const void*>(&one));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(box.data) % alignof(T), 0u);
  EXPECT_EQ(std::memcmp(box.data, &one, E), 0);
  // Takes ownership of the box, so the block is freed when the test ends. The alignment given is
  // that of T, by which the block was made.
  ErasedValue boxed(box.data, box.length, type_id_of<T, K>(), alignof(T),
                    OwnedValueOps::copy_of(ops));

  // assign: destination first.
  Guarded a = guarded(one);
  ops.assign(&a.value, E, &seven, E);
  EXPECT_EQ(std::memcmp(&a.value, &seven, E), 0);
  EXPECT_TRUE(guards_intact(a));
  // Source and destination are the same address here, and the value must survive that.
  ops.assign(&a.value, E, &a.value, E);
  EXPECT_EQ(std::memcmp(&a.value, &seven, E), 0);

  // copy_construct: source first.
  Guarded c = guarded(one);
  ops.copy_construct(&seven, E, &c.value, E);
  EXPECT_EQ(std::memcmp(&c.value, &seven, E), 0);
  EXPECT_TRUE(guards_intact(c));

  // equals
  EXPECT_TRUE(ops.equals(&one, E, &one, E));
  EXPECT_FALSE(ops.equals(&one, E, &seven, E));

  // format: K = 1 is the bare component, tuples are bracketed.
  StringSink sink;
  EXPECT_TRUE(ops.format(&seven, E, sink));
  const std::string text(sink.view());
  if constexpr (K == 1) {
    // Whole floating-point numbers keep their ".0", integers have no point.
    EXPECT_EQ(text, std::is_floating_point_v<T> ? "7.0" : "7");
  } else {
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');
    // One comma between neighbours: 4 for K = 5, 15 for K = 16. None of these numbers contains a
    // comma of its own.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')), K - 1);
  }
}

// Every one of the 80 numeric element types: a distinct identity, and a table whose checks take
// exactly K * sizeof(T) bytes.
struct Row {
  // The identity is compared through its field t, which the test below collects in a set.
  ElementTypeId id;
  std::uint64_t bytes;
  std::uint64_t alignment;
  const ValueOps* ops;
};

// Ks runs from 0, so Ks + 1 gives the tuple sizes from 1 up. The fold over the comma operator adds
// one row per size in ascending order; T is named by the caller and Ks is deduced from the
// sequence.
template <class T, std::size_t... Ks>
void add_rows(std::vector<Row>& rows, std::index_sequence<Ks...>) {
  (rows.push_back(
       {type_id_of<T, Ks + 1>(), sizeof(T) * (Ks + 1), alignof(T), &value_ops<T, Ks + 1>}),
   ...);
}

std::vector<Row> all_numeric_rows() {
  std::vector<Row> rows;
  using Ks = std::make_index_sequence<kMaxTupleSize>;
  add_rows<std::int8_t>(rows, Ks{});
  add_rows<std::int32_t>(rows, Ks{});
  add_rows<std::int64_t>(rows, Ks{});
  add_rows<float>(rows, Ks{});
  add_rows<double>(rows, Ks{});
  return rows;
}

TEST(NumericTables, EightyDistinctIdentitiesWithTheirSizes) {
  const std::vector<Row> rows = all_numeric_rows();
  // Five component types with 16 tuple sizes each.
  ASSERT_EQ(rows.size(), 80u);
  std::set<std::uint64_t> ids;
  for (const Row& row : rows) {
    ids.insert(row.id.t);
  }
  ids.insert(shared_text_type_id().t);
  for (Component c :
       {Component::I8, Component::I32, Component::I64, Component::F32, Component::F64}) {
    ids.insert(one_tuple_type_id(c).t);
  }
  // 80 numeric types, the shared text and five one-tuples make 86. A set drops duplicates, so two
  // types sharing an identity would make it smaller. The one-tuple of a component must also differ
  // from the bare component, which is already among the 80.
  EXPECT_EQ(ids.size(), 86u);

  for (const Row& row : rows) {
    // 128 bytes is the largest element, 16 components of 8 bytes; smaller types use the front
    // part.
    std::array<unsigned char, 128> zero{};
    BoxedBytes box = row.ops->clone_boxed(zero.data(), row.bytes);
    EXPECT_EQ(box.length, row.bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(box.data) % row.alignment, 0u);
    ErasedValue owned(box.data, box.length, row.id, row.alignment,
                      OwnedValueOps::copy_of(*row.ops));
    // Zero bytes mean the value zero in all five component types, and zero equals itself, so this
    // holds for the floats too.
    EXPECT_TRUE(row.ops->equals(zero.data(), row.bytes, box.data, row.bytes));
  }
}

TEST(NumericEquals, FloatsCompareAsIeeeIntegersAsBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Both arguments are the same address, yet the answer is false: equals may not take a shortcut
  // through equal addresses or equal bytes for floats.
  EXPECT_FALSE((value_ops<float, 1>.equals(&nan, 4, &nan, 4)));
  const float plus_zero = 0.0f;
  const float minus_zero = -0.0f;
  // The opposite case: the bytes differ in the sign bit, but the values compare equal.
  EXPECT_TRUE((value_ops<float, 1>.equals(&plus_zero, 4, &minus_zero, 4)));

  const std::array<double, 2> a{1.0, -0.0};
  const std::array<double, 2> b{1.0, 0.0};
  EXPECT_TRUE((value_ops<double, 2>.equals(&a, 16, &b, 16)));

  const std::array<std::int32_t, 3> x{1, 2, 3};
  // Differs from x only in the last component, so a comparison that stops early would miss it.
  const std::array<std::int32_t, 3> y{1, 2, 4};
  EXPECT_FALSE((value_ops<std::int32_t, 3>.equals(&x, 12, &y, 12)));

  std::array<std::int64_t, 16> p{};
  std::array<std::int64_t, 16> q{};
  p[15] = q[15] = -9;
  EXPECT_TRUE((value_ops<std::int64_t, 16>.equals(&p, 128, &q, 128)));
}

// run is a plain function pointer, so the lambdas in the table may not capture. Each one fixes its
// own element type, which lets one suite mix types and sizes.
struct FormatCase {
  std::string name;
  std::string expected;
  std::string (*run)();
};

template <class T, std::size_t K>
std::string formatted(const Tuple<T, K>& value) {
  StringSink sink;
  // The slot requires exactly K * sizeof(T) bytes, which is the size of the tuple itself.
  EXPECT_TRUE((value_ops<T, K>.format(&value, sizeof value, sink)));
  return std::string(sink.view());
}

// GoogleTest finds this by name and prints a case by its label when it fails.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class NumericFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumericFormat, WritesTheElementText) {
  EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// The labels also become the test names, so they must be unique and consist of letters, digits and
// underscores. The int8_t rows matter because that type is a character type in C++: -128 has to
// appear as a number, not as a single byte.
INSTANTIATE_TEST_SUITE_P(
    Elements, NumericFormat,
    ::testing::Values(
        FormatCase{"f32_one", "1.0", [] { return formatted<float, 1>(1.0f); }},
        FormatCase{"f64_minus_zero", "-0.0", [] { return formatted<double, 1>(-0.0); }},
        FormatCase{"f32_nan", "NaN",
                   [] { return formatted<float, 1>(-std::numeric_limits<float>::quiet_NaN()); }},
        FormatCase{"f64_minus_inf", "-inf",
                   [] { return formatted<double, 1>(-std::numeric_limits<double>::infinity()); }},
        FormatCase{"f32_tenth", "0.1", [] { return formatted<float, 1>(0.1f); }},
        FormatCase{"f64_1e16", "1e16", [] { return formatted<double, 1>(1e16); }},
        FormatCase{"f64_below_1e16", "9999999999999998.0",
                   [] { return formatted<double, 1>(std::nextafter(1e16, 0.0)); }},
        FormatCase{"f64_min_subnormal", "5e-324",
                   [] { return formatted<double, 1>(std::numeric_limits<double>::denorm_min()); }},
        FormatCase{"i8_triple", "[1, -2, 3]",
                   [] {
                     return formatted<std::int8_t, 3>({1, -2, 3});
                   }},
        FormatCase{"i8_min", "-128", [] { return formatted<std::int8_t, 1>(-128); }},
        FormatCase{
            "i64_max", "9223372036854775807",
            [] { return formatted<std::int64_t, 1>(std::numeric_limits<std::int64_t>::max()); }},
        FormatCase{"f32_pair", "[0.5, 100.0]",
                   [] {
                     return formatted<float, 2>({0.5f, 100.0f});
                   }}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(NumericFormat, StopsAtTheFirstRefusedWrite) {
  const std::array<std::int32_t, 3> value{1, 2, 3};
  testing::LimitedSink none(0);
  EXPECT_FALSE((value_ops<std::int32_t, 3>.format(&value, 12, none)));
  EXPECT_EQ(none.attempts(), 1u);

  // Three writes bring the output to "[1, ", and the refused fourth is the last one tried; no
  // closing bracket is attempted after it.
  testing::LimitedSink three(3);
  EXPECT_FALSE((value_ops<std::int32_t, 3>.format(&value, 12, three)));
  EXPECT_EQ(three.text(), "[1, ");
  EXPECT_EQ(three.attempts(), 4u);
}

TEST(CloneBoxed, FiveTupleOfBytes) {
  const std::array<std::int8_t, 5> value{1, 2, 3, 4, 5};
  BoxedBytes box = value_ops<std::int8_t, 5>.clone_boxed(&value, 5);
  // The block's length is the element's own 5 bytes, not rounded up to a larger unit.
  EXPECT_EQ(box.length, 5u);
  EXPECT_EQ(std::memcmp(box.data, value.data(), 5), 0);
  ErasedValue owned(box.data, 5, type_id_of<std::int8_t, 5>(), 1,
                    OwnedValueOps::copy_of(value_ops<std::int8_t, 5>));
}

TEST(OwnedValueOps, EachCopyIsItsOwnBlockWithTheSameSlots) {
  OwnedValueOps first = OwnedValueOps::copy_of(value_ops<double, 16>);
  OwnedValueOps second = OwnedValueOps::copy_of(value_ops<double, 16>);
  // Two copies of one table lie at different addresses but hold the same function pointers, so
  // releasing one owner does not affect the other.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->destroy, second->destroy);
  EXPECT_EQ(first->format, (value_ops<double, 16>.format));
  OwnedValueOps moved = std::move(first);
  // A moved-from owner tests false, which is how the owners' tests below tell that nothing is left
  // in it.
  EXPECT_FALSE(first);
  EXPECT_TRUE(moved);
}

// A table whose slots record their calls, to watch the owners' calling order.
struct Journal {
  // The slot name and the address it was called with, in calling order. Addresses are kept as
  // integers, since the memory is gone by the time they are compared.
  std::vector<std::pair<std::string, std::uintptr_t>> calls;
};
// Slots are plain functions without a context argument, so the logging slot reaches its log
// through this global. It must point to a log before a table with that slot is used.
Journal* journal = nullptr;

void journal_destroy(void* value, std::uint64_t length) {
  // Runs the real slot first, so a wrong length dies in its check and is never logged.
  value_ops<std::int32_t, 2>.destroy(value, length);
  journal->calls.emplace_back("destroy", reinterpret_cast<std::uintptr_t>(value));
}

ValueOps journaled_ops() {
  // Works on a copy, so the shared table for this type keeps its own destroy.
  ValueOps ops = value_ops<std::int32_t, 2>;
  ops.destroy = &journal_destroy;
  return ops;
}

class ErasedOwners : public ::testing::Test {
 protected:
  // The log belongs to the fixture object, and each test gets a new one. TearDown clears the
  // pointer before that object goes away.
  void SetUp() override { journal = &log; }
  void TearDown() override { journal = nullptr; }
  Journal log;
};

TEST_F(ErasedOwners, BufferDestroysLiveElementsInOrderThenReleases) {
  constexpr std::uint64_t kCapacity = 6;
  void* block = allocate(kCapacity * 8, 4);
  {
    // Three elements are live in room for six, so the destroy calls must follow the length and not
    // the capacity. The element size comes from 2 units of 4 bytes, the 8 checked below.
    ErasedVec buffer(block, 3, kCapacity, type_id_of<std::int32_t, 2>(), 2, 4,
                     OwnedValueOps::copy_of(journaled_ops()));
    EXPECT_EQ(buffer.element_bytes(), 8u);
    ErasedVec moved = std::move(buffer);
    // The moved-from buffer has given up its block and its table. Both objects end with this
    // scope, yet only three calls are logged, not six.
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_FALSE(buffer.ops);
  }
  // Fatal on purpose: the loop below indexes the first three entries.
  ASSERT_EQ(log.calls.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The addresses must be the block's start, then 8 and 16 bytes on. The block is already
    // released here, so only its address is used.
    EXPECT_EQ(log.calls[i].second, reinterpret_cast<std::uintptr_t>(block) + 8 * i);
  }
}

TEST_F(ErasedOwners, ValueDestroysItselfOnce) {
  {
    ErasedValue value = erased_value_zeroed(8, type_id_of<std::int32_t, 2>(), 4, journaled_ops());
    ASSERT_NE(value.bytes, nullptr);
    // The eight zeros are spelled out so that the comparison stays inside the literal.
    EXPECT_EQ(std::memcmp(value.bytes, "\0\0\0\0\0\0\0\0", 8), 0);
    ErasedValue moved = std::move(value);
    // Released by hand before its scope ends. The release clears the pointer and the table, which
    // tells the destructor that nothing remains to be done.
    release_erased_value(moved);
    EXPECT_EQ(moved.bytes, nullptr);
    EXPECT_FALSE(moved.ops);
  }
  // One call in total, although the value was moved, released explicitly and then left to two
  // destructors.
  EXPECT_EQ(log.calls.size(), 1u);
}

TEST(ReleaseErasedBuffer, NoStorageReleasesNothingAndKeepsTheFields) {
  ErasedVec buffer(nullptr, 0, 0, type_id_of<float, 3>(), 3, 4,
                   OwnedValueOps::copy_of(value_ops<float, 3>));
  // Without storage the release changes no field, so the destructor meets the same empty buffer
  // again. This differs from release_erased_value, which also clears the table.
  release_erased_buffer(buffer);
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.capacity, 0u);
  EXPECT_EQ(buffer.size_in_units, 3u);
  EXPECT_EQ(buffer.alignment, 4u);
  EXPECT_TRUE(buffer.ops);
}

TEST(ReleaseErasedBuffer, OverAlignedBlocksGoBackByTheirClass) {
  for (std::uint64_t alignment : {std::uint64_t{32}, std::uint64_t{4096}}) {
    // Room for two elements of one unit, where the unit is the alignment: 64 bytes for alignment
    // 32. The buffer frees the block at the end of each round.
    void* block = allocate(2 * alignment, alignment);
    // The length is 0, so the one-byte destroy of this table is never called on elements of this
    // larger size.
    ErasedVec buffer(block, 0, 2, type_id_of<std::int8_t, 1>(), 1, alignment,
                     OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
  }
}

using ValueOpsDeathTest = ::testing::Test;

// Left is the length the caller passed, right the 4 bytes of a single float.
constexpr const char* kLengthMismatch4 = "assertion `left == right` failed\n  left: 7\n right: 4";

TEST(ValueOpsDeathTest, EveryRangeIsCheckedAgainstTheElementSize) {
  const ValueOps& ops = value_ops<float, 1>;
  float a = 1.0f;
  float b = 2.0f;
  // The message must also begin with the source position; the digits are left open so that edits
  // to that source do not break the test.
  const char* writable = "values/src/value_ops.cc:[0-9]+: assertion";
  EXPECT_DEATH(ops.destroy(&a, 7), kLengthMismatch4);
  EXPECT_DEATH(ops.destroy(&a, 7), writable);
  EXPECT_DEATH(ops.clone_boxed(&a, 7), kLengthMismatch4);
  EXPECT_DEATH(ops.assign(&a, 4, &b, 7), kLengthMismatch4);
  EXPECT_DEATH(ops.assign(&a, 7, &b, 4), kLengthMismatch4);
  EXPECT_DEATH(ops.copy_construct(&a, 7, &b, 4), kLengthMismatch4);
  // A correct source length with a wrong destination length fails in the comparison of the two,
  // hence the other message. 16 is a multiple of the element size and is refused all the same.
  EXPECT_DEATH(ops.copy_construct(&a, 4, &b, 16),
               "source slice length \\(4\\) does not match destination slice length \\(16\\)");
  EXPECT_DEATH(ops.equals(&a, 7, &b, 4), kLengthMismatch4);
  EXPECT_DEATH(ops.equals(&a, 4, &b, 7), kLengthMismatch4);
  StringSink sink;
  EXPECT_DEATH(ops.format(&a, 7, sink), kLengthMismatch4);
}

TEST(ValueOpsDeathTest, UnsupportedAlignmentsAreFatal) {
  constexpr const char* kMessage =
      "internal error: entered unreachable code: Unsupported alignment detected";
  // Zero, two values that are not powers of two, and 2^30, the power just above the largest
  // accepted alignment.
  for (std::uint64_t alignment :
       {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{12}, std::uint64_t{1} << 30}) {
    // The buffer has no storage and no elements, and still its alignment is checked.
    EXPECT_DEATH(
        {
          ErasedVec buffer(nullptr, 0, 0, type_id_of<std::int8_t, 1>(), 1, alignment,
                           OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
          release_erased_buffer(buffer);
        },
        kMessage);
    EXPECT_DEATH(
        {
          ErasedValue value(nullptr, 0, type_id_of<std::int8_t, 1>(), alignment,
                            OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
          value.byte_size = 1;  // the destroy check of an i8 takes one byte
          release_erased_value(value);
        },
        kMessage);
  }
  // The largest class is accepted.
  ErasedVec largest(nullptr, 0, 0, type_id_of<std::int8_t, 1>(), 1, std::uint64_t{1} << 29,
                    OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
  // 2^29 passes both here and in the destructor that follows; without storage no block of that
  // alignment is needed.
  release_erased_buffer(largest);
}

TEST(ValueOpsDeathTest, ZeroElementSizeIsFatal) {
  // The size in units is 0 here, while the alignment 1 is valid, so the size is the only thing to
  // object to.
  EXPECT_DEATH(
      {
        ErasedVec buffer(nullptr, 0, 0, type_id_of<std::int8_t, 1>(), 0, 1,
                         OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
      },
      "element size of an element buffer is zero");
}

TEST(ValueOpsDeathTest, ElementIndexIsBoundsChecked) {
  // With no elements even index 0 is out of range, and the check has to come before the null data
  // pointer is used.
  ErasedVec buffer(nullptr, 0, 0, type_id_of<std::int8_t, 1>(), 1, 1,
                   OwnedValueOps::copy_of(value_ops<std::int8_t, 1>));
  EXPECT_DEATH(buffer.element(0), "index out of bounds: the len is 0 but the index is 0");
}

}  // namespace
}  // namespace tessaly
