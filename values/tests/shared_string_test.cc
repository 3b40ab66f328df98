/*
 * Pins the reference counting of shared strings and the operation table that works on them. The
 * tests read a count, run a table slot or a count function and read the count again, so each step
 * relies on the counts left by the one before. The fixture compares the number of live blocks
 * before and after a test, which obliges a test to release the strings it makes. The last two
 * tests run misuse inside EXPECT_DEATH, whose statement dies in a child process and leaves the
 * parent's strings and counts as they were.
 */
#include "tessaly/values/shared_string.h"

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/limited_sink.h"
#include "tessaly/testing/live_texts.h"
#include "tessaly/values/text_sink.h"

namespace tessaly {
namespace {

using SharedStrings = testing::LiveTextsTest;

// Records what a hash operation feeds, call by call.
class RecordingHasher final : public Hasher {
 public:
  void write(const std::uint8_t* bytes, std::size_t length) override {
    // The explicit length keeps NUL bytes in the record, and a call with no bytes still shows up,
    // as "bytes:".
    calls.push_back("bytes:" + std::string(reinterpret_cast<const char*>(bytes), length));
  }
  void write_u8(std::uint8_t byte) override { calls.push_back("u8:" + std::to_string(byte)); }
  std::vector<std::string> calls;
};

TEST_F(SharedStrings, NewBlockHasBothCountsOneAndOwnsTheGivenBuffer) {
  ByteString text = byte_string_copy("density");
  // Taken before the move, so that the later comparison can tell an adopted buffer from a copied
  // one.
  const std::uint8_t* buffer = text.data();
  SharedString* s = shared_string_new(std::move(text));
  EXPECT_EQ(s->strong.load(), 1u);
  EXPECT_EQ(s->weak.load(), 1u);
  EXPECT_EQ(s->text_data, buffer);
  EXPECT_EQ(shared_string_text(s), "density");
  EXPECT_EQ(live_made(), 1u);
  shared_string_release(s);
  EXPECT_EQ(live_made(), 0u);
}

TEST_F(SharedStrings, EmptyTextOwnsNoBuffer) {
  SharedString* s = shared_string_copy("");
  EXPECT_EQ(s->text_capacity, 0u);
  EXPECT_EQ(s->text_data, nullptr);
  EXPECT_EQ(shared_string_text(s), "");
  shared_string_release(s);
}

TEST_F(SharedStrings, EverySlotKeepsTheReferenceRules) {
  const ValueOps& ops = shared_string_ops();
  // One slot more than the numeric tables, which leave hash null.
  EXPECT_EQ(value_ops_slot_count(ops), 7u);
  SharedString* a = shared_string_copy("a");
  SharedString* b = shared_string_copy("b");

  // clone_boxed: a new 8-byte block holding a new reference.
  BoxedBytes box = ops.clone_boxed(&a, 8);
  // A slot receives the address of the pointer, not the pointer itself. The value it handles is
  // therefore the 8 bytes of a SharedString*, whatever the length of the text.
  EXPECT_EQ(box.length, 8u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(box.data) % 8, 0u);
  EXPECT_EQ(shared_string_at(box.data), a);
  EXPECT_EQ(shared_string_strong_count(a), 2u);
  { ErasedValue boxed(box.data, 8, shared_text_type_id(), 8, OwnedValueOps::copy_of(ops)); }
  // The ErasedValue took over the box; at the end of its scope it gave the boxed reference back,
  // taking the count from 2 to 1.
  EXPECT_EQ(shared_string_strong_count(a), 1u);

  // assign: the destination's old reference goes, the source's count rises.
  SharedString* slot = shared_string_retain(b);
  EXPECT_EQ(shared_string_strong_count(b), 2u);
  ops.assign(&slot, 8, &a, 8);
  EXPECT_EQ(slot, a);
  EXPECT_EQ(shared_string_strong_count(a), 2u);
  EXPECT_EQ(shared_string_strong_count(b), 1u);

  // assign to itself: the count stays and the text lives.
  ops.assign(&slot, 8, &slot, 8);
  // The two references are a and slot. Source and destination are the same address here, so
  // retaining and releasing must cancel out.
  EXPECT_EQ(shared_string_strong_count(a), 2u);
  EXPECT_EQ(shared_string_text(slot), "a");

  // copy_construct: the destination is uninitialised, nothing in it is released.
  SharedString* fresh = reinterpret_cast<SharedString*>(std::uintptr_t{0xdead});
  ops.copy_construct(&b, 8, &fresh, 8);
  EXPECT_EQ(fresh, b);
  EXPECT_EQ(shared_string_strong_count(b), 2u);

  // destroy: one reference fewer; the last one frees the block.
  ops.destroy(&fresh, 8);
  EXPECT_EQ(shared_string_strong_count(b), 1u);
  ops.destroy(&slot, 8);
  EXPECT_EQ(shared_string_strong_count(a), 1u);
  // Both blocks are still alive with one reference each, held by a and b.
  EXPECT_EQ(live_made(), 2u);
  // This was the last reference to the block of b, so the live count falls; a goes at the end of
  // the test.
  ops.destroy(&b, 8);
  EXPECT_EQ(live_made(), 1u);

  // hash: the text bytes in one call, then the byte 0xFF.
  RecordingHasher hasher;
  ops.hash(&a, 8, hasher);
  // The byte 255 does not occur in UTF-8, so as an end mark it keeps "ab" followed by "c" apart
  // from "a" followed by "bc" in one hasher.
  EXPECT_EQ(hasher.calls, (std::vector<std::string>{"bytes:a", "u8:255"}));

  // format: the quoted form.
  SharedString* quoted = shared_string_copy("a\"b\\\n");
  StringSink sink;
  EXPECT_TRUE(ops.format(&quoted, 8, sink));
  EXPECT_EQ(sink.view(), "\"a\\\"b\\\\\\n\"");
  // With no write accepted, format has to pass the sink's refusal on as false.
  testing::LimitedSink refusing(0);
  EXPECT_FALSE(ops.format(&quoted, 8, refusing));
  shared_string_release(quoted);

  shared_string_release(a);
}

TEST_F(SharedStrings, EqualityIsBytewiseAndAgreesWithHashing) {
  const ValueOps& ops = shared_string_ops();
  SharedString* x = shared_string_copy("Point");
  SharedString* y = shared_string_copy("Point");
  // A comparison over the shorter length alone would call "Poin" and "Point" equal, so the pair is
  // tried in both orders.
  SharedString* prefix = shared_string_copy("Poin");
  SharedString* other_case = shared_string_copy("point");
  SharedString* empty1 = shared_string_copy("");
  SharedString* empty2 = shared_string_copy("");

  EXPECT_TRUE(ops.equals(&x, 8, &x, 8));
  EXPECT_TRUE(ops.equals(&x, 8, &y, 8));
  EXPECT_FALSE(ops.equals(&x, 8, &prefix, 8));
  EXPECT_FALSE(ops.equals(&prefix, 8, &x, 8));
  EXPECT_FALSE(ops.equals(&x, 8, &other_case, 8));
  EXPECT_TRUE(ops.equals(&empty1, 8, &empty2, 8));

  RecordingHasher hx, hy, he;
  ops.hash(&x, 8, hx);
  ops.hash(&y, 8, hy);
  ops.hash(&empty1, 8, he);
  EXPECT_EQ(hx.calls, hy.calls);
  // Even an empty text makes its call with zero bytes before the end mark, so it still adds to the
  // hash.
  EXPECT_EQ(he.calls, (std::vector<std::string>{"bytes:", "u8:255"}));

  for (SharedString* s : {x, y, prefix, other_case, empty1, empty2}) {
    shared_string_release(s);
  }
}

TEST_F(SharedStrings, SharedValueOwnsOneReferenceAndItsTable) {
  SharedString* s = shared_string_copy("uv");
  {
    // The value gets a reference of its own through the retain; s keeps the first one for the
    // test.
    SharedValue value = shared_value_new(shared_string_retain(s));
    EXPECT_EQ(value.type, shared_text_type_id());
    EXPECT_EQ(value.alignment, 8u);
    ASSERT_TRUE(value.ops);
    EXPECT_EQ(value.ops->hash, shared_string_ops().hash);
    // Same functions at a different address: the value owns a copy of the table, not a pointer to
    // the common one.
    EXPECT_NE(value.ops.get(), &shared_string_ops());
    EXPECT_EQ(shared_string_strong_count(s), 2u);
    // The move hands over the reference and the table together, so the count stays 2 and does not
    // rise to 3.
    SharedValue moved = std::move(value);
    EXPECT_FALSE(value.ops);
    EXPECT_EQ(shared_string_strong_count(s), 2u);
    moved.release();
    EXPECT_EQ(shared_string_strong_count(s), 1u);
  }
  // Neither the emptied value nor the released one gave up a second reference when the scope
  // ended.
  EXPECT_EQ(shared_string_strong_count(s), 1u);
  shared_string_release(s);
}

TEST_F(SharedStrings, CountsAreAtomicAcrossThreads) {
  SharedString* s = shared_string_copy("shared");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread drops only references it took itself, so the test's own reference keeps the
    // block alive throughout.
    threads.emplace_back([s] {
      for (int i = 0; i < 10000; ++i) {
        shared_string_release(shared_string_retain(s));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  // The 40000 pairs must cancel exactly; an update lost between threads would leave another
  // number. Reading it after the joins means no thread is still counting.
  EXPECT_EQ(shared_string_strong_count(s), 1u);
  shared_string_release(s);
}

using SharedStringDeathTest = SharedStrings;

TEST_F(SharedStringDeathTest, EveryRangeMustBeEightBytes) {
  const ValueOps& ops = shared_string_ops();
  SharedString* s = shared_string_copy("t");
  SharedString* d = shared_string_copy("d");
  StringSink sink;
  RecordingHasher hasher;
  // 7 is too short and 16 is two whole pointers, so a multiple of the size is refused as well.
  for (std::uint64_t wrong : {std::uint64_t{7}, std::uint64_t{16}}) {
    const std::string message =
        "assertion `left == right` failed\n  left: " + std::to_string(wrong) + "\n right: 8";
    EXPECT_DEATH(ops.destroy(&s, wrong), message);
    EXPECT_DEATH(ops.clone_boxed(&s, wrong), message);
    EXPECT_DEATH(ops.assign(&d, 8, &s, wrong), message);
    EXPECT_DEATH(ops.assign(&d, wrong, &s, 8), message);
    EXPECT_DEATH(ops.copy_construct(&s, wrong, &d, 8), message);
    // The source length is right here, so the failure comes from comparing the two lengths and has
    // its own message. With a wrong source length, as in the line above, the size check speaks
    // first. The parentheses are escaped because the text is matched as a regular expression.
    EXPECT_DEATH(ops.copy_construct(&s, 8, &d, wrong),
                 "source slice length \\(8\\) does not match destination slice length \\(" +
                     std::to_string(wrong) + "\\)");
    EXPECT_DEATH(ops.equals(&s, wrong, &d, 8), message);
    EXPECT_DEATH(ops.equals(&s, 8, &d, wrong), message);
    EXPECT_DEATH(ops.hash(&s, wrong, hasher), message);
    EXPECT_DEATH(ops.format(&s, wrong, sink), message);
  }
  EXPECT_EQ(shared_string_strong_count(s), 1u);
  shared_string_release(s);
  shared_string_release(d);
}

TEST_F(SharedStringDeathTest, ACountLeavingTheSignedRangeIsFatal) {
  SharedString* s = shared_string_copy("t");
  // The store stands inside the death statement, so only the child's copy of the block gets the
  // extreme count.
  EXPECT_DEATH(
      {
        s->strong.store(static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        shared_string_retain(s);
      },
      "reference count of a shared string overflowed");
  // One below the limit is still fine.
  s->strong.store(static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - 1);
  shared_string_retain(s);
  // The count was set by hand and stands for references nobody holds. Putting it back to 1 lets
  // the release free the block, which the fixture's live count requires.
  s->strong.store(1);
  shared_string_release(s);
}

}  // namespace
}  // namespace tessaly
