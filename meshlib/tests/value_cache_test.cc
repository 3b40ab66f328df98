/*
 * Checks the cache of shared texts that a mesh's string attributes draw on, and
 * assign_shared_strings, which fills an attribute from a list of texts and one index per element.
 * Most tests compare SharedString pointers, since equal text alone would not show that a block is
 * shared, and then strong counts, where each element, the cache and an attribute's default hold
 * one reference apiece. The first tests use the cache directly; those on the AssignSharedStrings
 * fixture reach it through assign, with one cache per test.
 */
#include "tessaly/meshlib/value_cache.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/testing/live_texts.h"

namespace tessaly {
namespace {

using TextsTest = testing::LiveTextsTest;

// Makes a new block on every call, so a lookup that succeeds with such a probe matched by the
// bytes and not by the pointer. The value owns the block's only reference and releases it when it
// is destroyed.
SharedValue text_value(std::string_view text) {
  return shared_value_new(shared_string_copy(text));
}

// The pointer is borrowed: it adds nothing to the strong counts that the tests compare, and it
// stays valid only while an element, the cache or a default holds the block.
SharedString* element(const Attribute& attribute, std::uint64_t i) {
  return shared_string_at(attribute.elements().element(i));
}

std::string text_of(const Attribute& attribute, std::uint64_t i) {
  return std::string(shared_string_text(element(attribute, i)));
}

// A global because the hash entry is a plain function pointer and cannot carry state; a test sets
// it to 0 before the call it measures.
int hash_calls = 0;
void counting_hash(const void* value, std::uint64_t length, Hasher& hasher) {
  ++hash_calls;
  shared_string_ops().hash(value, length, hasher);
}

using ValueCache = TextsTest;

// The probe carries its own copy of the ops with the counting hash in it, so a lookup that hashed
// the probe would show up in hash_calls.
TEST_F(ValueCache, AnEmptyCacheAnswersWithoutHashing) {
  AttribValueCache cache = new_value_cache();
  ValueOps ops = shared_string_ops();
  ops.hash = &counting_hash;
  SharedValue probe(shared_string_copy("x"), shared_text_type_id(), 8, OwnedValueOps::copy_of(ops));
  hash_calls = 0;
  EXPECT_EQ(value_cache_find(cache, probe), nullptr);
  EXPECT_EQ(hash_calls, 0);
  EXPECT_EQ(value_cache_len(cache), 0u);
  drop_value_cache(cache);
}

TEST_F(ValueCache, InsertKeepsOneEntryPerText) {
  AttribValueCache cache;
  EXPECT_TRUE(value_cache_insert(cache, text_value("a")));
  EXPECT_TRUE(value_cache_insert(cache, text_value("b")));
  EXPECT_EQ(value_cache_len(cache), 2u);
  const SharedValue* a = value_cache_find(cache, text_value("a"));
  ASSERT_NE(a, nullptr);
  SharedString* cached = a->value;

  SharedString* duplicate = shared_string_copy("a");
  // The insert consumes one reference even when it refuses the value. This second one keeps the
  // block alive so that its count can be read afterwards: 2 before the insert, 1 after.
  shared_string_retain(duplicate);
  EXPECT_FALSE(value_cache_insert(cache, shared_value_new(duplicate)));
  EXPECT_EQ(shared_string_strong_count(duplicate), 1u);  // the given reference was released
  shared_string_release(duplicate);
  EXPECT_EQ(value_cache_len(cache), 2u);
  // A refused insert leaves the first block in place; the entry is not replaced by the newer equal
  // one.
  EXPECT_EQ(value_cache_find(cache, text_value("a"))->value, cached);
  // Only the cache holds the block: the probes were blocks of their own, and finding the entry
  // took no reference.
  EXPECT_EQ(shared_string_strong_count(cached), 1u);

  EXPECT_EQ(value_cache_find(cache, text_value("c")), nullptr);
  EXPECT_EQ(value_cache_find(cache, text_value("")), nullptr);
}

TEST_F(ValueCache, ManyTextsGrowTheSet) {
  AttribValueCache cache;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(value_cache_insert(cache, text_value("t" + std::to_string(i))));
  }
  // Looking up starts only after the last insert, so texts added early must still be found after
  // the set has grown.
  for (int i = 0; i < 500; ++i) {
    ASSERT_NE(value_cache_find(cache, text_value("t" + std::to_string(i))), nullptr);
  }
  // The probes of the loop above died with their statements, which leaves one block per entry.
  EXPECT_EQ(live_made(), 500u);
  drop_value_cache(cache);
  EXPECT_EQ(live_made(), 0u);
}

// A borrowed text finds the entry of a SharedString holding the same bytes, whichever way the
// entry got in: the two hash alike. Lengths around the hasher's 8-byte words, an embedded NUL
// and the byte 0xFF that closes every hashed text are among them.
class FindByBorrowedText : public TextsTest,
                           public ::testing::WithParamInterface<std::string_view> {};

TEST_P(FindByBorrowedText, FindsTheEntryOfTheSameBytesAndNoOther) {
  const std::string text(GetParam());
  AttribValueCache cache;
  ASSERT_TRUE(value_cache_insert(cache, text_value(text)));
  // A neighbour that differs only in its last byte, so that the lookups below have a near miss in
  // the cache to tell apart.
  ASSERT_TRUE(value_cache_insert(cache, text_value(text + "+")));
  const SharedValue* entry = value_cache_find(cache, text_value(text));
  ASSERT_NE(entry, nullptr);

  EXPECT_EQ(value_cache_find_text(cache, text), entry);
  EXPECT_EQ(value_cache_find_text(cache, text + "-"), nullptr);
  // The empty text cannot be shortened: substr(1) would throw and size() - 1 would wrap around.
  // For "a", both shortened forms are the empty text, which is not in this cache.
  if (!text.empty()) {
    EXPECT_EQ(value_cache_find_text(cache, std::string_view(text).substr(1)), nullptr);
    EXPECT_EQ(value_cache_find_text(cache, std::string_view(text).substr(0, text.size() - 1)),
              nullptr);
  }
  EXPECT_EQ(shared_string_strong_count(entry->value), 1u);  // lookups take no reference

  // An entry made by the assignment from the borrowed text is found by a SharedString probe and
  // refuses a second insert of the same bytes.
  AttribValueCache assigned;
  // The default differs from every parameter. With an empty default, the empty parameter would
  // share the default's block and never enter the cache, and the lookup below would find nothing.
  Attribute attribute = new_shared_string_attribute(1, byte_string_copy("default"));
  const std::vector<std::int64_t> indices = {0};
  const std::vector<std::string_view> texts = {text};
  ASSERT_TRUE(assign_shared_strings(attribute, {indices.data(), indices.size()},
                                    {texts.data(), texts.size()}, assigned)
                  .is_ok());
  const SharedValue* made = value_cache_find(assigned, text_value(text));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, element(attribute, 0));
  EXPECT_FALSE(value_cache_insert(assigned, text_value(text)));
  EXPECT_EQ(value_cache_len(assigned), 1u);
}

// The text with the NUL is given its length, 3 + 1 + 6 = 10, because a view made from the bare
// literal would end at the NUL. Cases are named by index, as the texts hold characters that a test
// name may not.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindByBorrowedText,
    ::testing::Values(std::string_view(""), std::string_view("a"), std::string_view("seven.."),
                      std::string_view("eight..."), std::string_view("nine....."),
                      std::string_view("sixteen bytes..."), std::string_view("seventeen bytes.."),
                      std::string_view("nul\0inside", 10), std::string_view("\xff"),
                      std::string_view("\xff\xff\xff\xff\xff\xff\xff")),
    [](const auto& info) { return "Text" + std::to_string(info.index); });

TEST_F(ValueCache, ABorrowedTextOnAnEmptyCacheFindsNothing) {
  AttribValueCache cache;
  EXPECT_EQ(value_cache_find_text(cache, ""), nullptr);
  EXPECT_EQ(value_cache_find_text(cache, "x"), nullptr);
  EXPECT_EQ(value_cache_len(cache), 0u);
}

using ValueCacheDeathTest = TextsTest;

// The stored value has the same text and hash function as the probe but another type id, so the
// lookup meets it and stops at the type. Each block runs in a child process, so the texts it makes
// never exist in the parent.
TEST_F(ValueCacheDeathTest, AnEntryOfAnotherTypeIsFatalWhenMet) {
  EXPECT_DEATH(
      {
        AttribValueCache cache;
        SharedValue odd(shared_string_copy("x"), ElementTypeId{12345}, 8,
                        OwnedValueOps::copy_of(shared_string_ops()));
        value_cache_insert(cache, std::move(odd));
        value_cache_find(cache, text_value("x"));
      },
      "Comparing values of different types is forbidden");
  // The same entry is fatal for a borrowed text too, although that lookup brings no SharedValue of
  // its own.
  EXPECT_DEATH(
      {
        AttribValueCache cache;
        SharedValue odd(shared_string_copy("x"), ElementTypeId{12345}, 8,
                        OwnedValueOps::copy_of(shared_string_ops()));
        value_cache_insert(cache, std::move(odd));
        value_cache_find_text(cache, "x");
      },
      "Comparing values of different types is forbidden");
}

// The string attributes of one mesh: its cache and a few attributes.
class AssignSharedStrings : public TextsTest {
 protected:
  // The cache is a member and would otherwise outlive TearDown, still holding its texts while the
  // base class's TearDown runs. Attributes local to a test body are already gone by now.
  void TearDown() override {
    drop_value_cache(cache);
    TextsTest::TearDown();
  }

  // Calls within one test share the fixture's cache, as attributes of one mesh would. The texts
  // are views, so their bytes must stay alive through the call, which the literals passed here do.
  Result<Attribute*, AttribError> assign(Attribute& attribute, std::vector<std::int64_t> indices,
                                         std::vector<std::string_view> texts) {
    indices_ = std::move(indices);
    texts_ = std::move(texts);
    return assign_shared_strings(attribute, {indices_.data(), indices_.size()},
                                 {texts_.data(), texts_.size()}, cache);
  }

  AttribValueCache cache;

 private:
  std::vector<std::int64_t> indices_;
  std::vector<std::string_view> texts_;
};

// Texts 0 and 2 are both "stone", so indices 0, 2 and 0 give elements 0, 2 and 3 one block, with a
// count of 3 + 1 for the cache = 4. "grass" has one element and the cache, so 2.
TEST_F(AssignSharedStrings, EqualTextsShareOneCachedBlock) {
  Attribute attribute = new_shared_string_attribute(5, ByteString());
  SharedString* default_text = attribute.shared_default()->value;
  auto result = assign(attribute, {0, 1, 2, 0, -1}, {"stone", "grass", "stone"});
  ASSERT_TRUE(result.is_ok());
  EXPECT_EQ(result.value(), &attribute);

  SharedString* stone = element(attribute, 0);
  EXPECT_EQ(element(attribute, 2), stone);
  EXPECT_EQ(element(attribute, 3), stone);
  EXPECT_EQ(shared_string_strong_count(stone), 4u);
  EXPECT_EQ(text_of(attribute, 1), "grass");
  EXPECT_EQ(shared_string_strong_count(element(attribute, 1)), 2u);
  EXPECT_EQ(element(attribute, 4), default_text);
  EXPECT_EQ(shared_string_strong_count(default_text), 2u);  // element 4 and the default
  EXPECT_EQ(value_cache_len(cache), 2u);
}

// The -7 shows that a negative index other than -1 is skipped as well. The default ends with 3
// elements + 1 for the attribute = 4 references, as before the call.
TEST_F(AssignSharedStrings, NegativeIndicesChangeNothing) {
  Attribute attribute = new_shared_string_attribute(3, byte_string_copy("d"));
  SharedString* default_text = attribute.shared_default()->value;
  ASSERT_TRUE(assign(attribute, {-1, -1, -7}, {"x"}).is_ok());
  for (std::uint64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(element(attribute, i), default_text);
  }
  EXPECT_EQ(shared_string_strong_count(default_text), 4u);
  EXPECT_EQ(value_cache_len(cache), 0u);
}

// Index 1 names the empty text for element 0's neighbour only where the list says so: the list is
// {1, 0}, so element 0 would take text 1 and element 1 text 0.
TEST_F(AssignSharedStrings, ATextEqualToTheDefaultSharesTheDefaultsBlock) {
  Attribute attribute = new_shared_string_attribute(2, ByteString());
  SharedString* default_text = attribute.shared_default()->value;
  ASSERT_TRUE(assign(attribute, {1, 0}, {"", "x"}).is_ok());
  EXPECT_EQ(element(attribute, 1), default_text);
  EXPECT_EQ(text_of(attribute, 0), "x");
  EXPECT_EQ(value_cache_len(cache), 1u);
  EXPECT_EQ(value_cache_find(cache, text_value("")), nullptr);
}

// "x" is at hand twice for the second attribute, in the cache and as its own default in a separate
// block. The cached block must win, so that equal texts stay one block across attributes.
TEST_F(AssignSharedStrings, TheCacheIsConsultedBeforeTheDefault) {
  Attribute first = new_shared_string_attribute(1, ByteString());
  ASSERT_TRUE(assign(first, {0}, {"x"}).is_ok());
  SharedString* cached = element(first, 0);

  Attribute second = new_shared_string_attribute(1, byte_string_copy("x"));
  ASSERT_TRUE(assign(second, {0}, {"x"}).is_ok());
  EXPECT_EQ(element(second, 0), cached);
  EXPECT_NE(element(second, 0), second.shared_default()->value);
  EXPECT_EQ(shared_string_strong_count(cached), 3u);  // two elements and the cache
}

TEST_F(AssignSharedStrings, AttributesOfOneMeshShareTheirTexts) {
  Attribute at_vertices = new_shared_string_attribute(2, ByteString());
  Attribute at_cells = new_shared_string_attribute(1, ByteString());
  ASSERT_TRUE(assign(at_vertices, {0, 0}, {"rock"}).is_ok());
  ASSERT_TRUE(assign(at_cells, {1}, {"sand", "rock"}).is_ok());
  EXPECT_EQ(element(at_cells, 0), element(at_vertices, 0));
  // Two vertex elements, one cell element and the cache make 4.
  EXPECT_EQ(shared_string_strong_count(element(at_cells, 0)), 4u);
  EXPECT_EQ(value_cache_len(cache), 1u);  // "sand" was named by no index
}

// With two elements only the first two indices count. The 99 therefore does no harm, and the
// trailing 1 does not bring "b" into the cache.
TEST_F(AssignSharedStrings, ExtraIndicesAreNotRead) {
  Attribute attribute = new_shared_string_attribute(2, ByteString());
  ASSERT_TRUE(assign(attribute, {0, 0, 99, -5, 1}, {"a", "b"}).is_ok());
  EXPECT_EQ(text_of(attribute, 0), "a");
  EXPECT_EQ(text_of(attribute, 1), "a");
  EXPECT_EQ(value_cache_len(cache), 1u);
}

// A negative index keeps what the element holds now and does not reset it to the default. "old"
// goes from 3 references to 2 when element 0 moves on to "new".
TEST_F(AssignSharedStrings, ALaterCallReplacesTextsAndReleasesTheOldOnes) {
  Attribute attribute = new_shared_string_attribute(2, ByteString());
  ASSERT_TRUE(assign(attribute, {0, 0}, {"old"}).is_ok());
  SharedString* old = element(attribute, 0);
  ASSERT_TRUE(assign(attribute, {1, -1}, {"unused", "new"}).is_ok());
  EXPECT_EQ(text_of(attribute, 0), "new");
  EXPECT_EQ(element(attribute, 1), old);
  EXPECT_EQ(shared_string_strong_count(old), 2u);  // element 1 and the cache
}

// With two texts, index 2 is the first one past the end. It is skipped without an error, and the
// assignment goes on to element 2.
TEST_F(AssignSharedStrings, AnIndexPastTheTextsLeavesTheElementAsItIs) {
  Attribute attribute = new_shared_string_attribute(3, byte_string_copy("d"));
  SharedString* default_text = attribute.shared_default()->value;
  ASSERT_TRUE(assign(attribute, {0, 2, 1}, {"a", "b"}).is_ok());
  EXPECT_EQ(text_of(attribute, 0), "a");
  EXPECT_EQ(element(attribute, 1), default_text);
  EXPECT_EQ(text_of(attribute, 2), "b");

  // With no texts at all, even index 0 is past the end.
  Attribute no_texts = new_shared_string_attribute(2, ByteString());
  ASSERT_TRUE(assign(no_texts, {0, 1}, {}).is_ok());
  EXPECT_EQ(element(no_texts, 0), no_texts.shared_default()->value);
}

TEST_F(AssignSharedStrings, AShortIndexListIsRefusedBeforeAnyElementChanges) {
  Attribute attribute = new_shared_string_attribute(5, ByteString());
  SharedString* default_text = attribute.shared_default()->value;
  auto result = assign(attribute, {0, 0, 0}, {"a"});
  ASSERT_TRUE(result.is_err());
  EXPECT_EQ(result.error().kind(), AttribError::Kind::WrongSize);
  EXPECT_EQ(result.error().expected_size(), 5u);
  EXPECT_EQ(result.error().given_size(), 3u);
  for (std::uint64_t i = 0; i < 5; ++i) {
    EXPECT_EQ(element(attribute, i), default_text);
  }
  // The length check comes before any text is taken in: "a" is not left behind in the cache by the
  // refused call.
  EXPECT_EQ(value_cache_len(cache), 0u);
}

// The kind is checked even for an attribute without elements, as the empty Direct one shows, while
// a wrong element type is reported only when there are elements.
TEST_F(AssignSharedStrings, RefusedAttributes) {
  Attribute direct = new_direct_attribute<float, 1>(Vec<float>());
  auto kind = assign(direct, {}, {});
  ASSERT_TRUE(kind.is_err());
  EXPECT_EQ(kind.error().kind(), AttribError::Kind::KindMismatchFoundDirect);

  // An Indirect attribute of a numeric type: refused once it has elements.
  auto numeric_indirect = [](std::uint64_t length) {
    Vec<std::int32_t> values = Vec<std::int32_t>::filled(length, 0);
    values.reserve(1);
    // release() gives up the buffer, and the ErasedVec built from its parts takes over the
    // pointer, length and capacity.
    const RawParts<std::int32_t> parts = values.release();
    return Attribute(
        ErasedVec(parts.data, parts.length, parts.capacity, type_id_of<std::int32_t, 1>(), 1, 4,
                  OwnedValueOps::copy_of(value_ops<std::int32_t, 1>)),
        shared_value_new(shared_string_copy("")));
  };
  Attribute empty = numeric_indirect(0);
  EXPECT_TRUE(assign(empty, {}, {}).is_ok());
  Attribute two = numeric_indirect(2);
  auto type = assign(two, {0, 0}, {"a"});
  ASSERT_TRUE(type.is_err());
  EXPECT_EQ(type.error().kind(), AttribError::Kind::TypeMismatch);
  EXPECT_EQ(type.error().expected(), shared_text_type_id());
  // The extra parentheses keep the macro from splitting its argument at the comma in the template
  // arguments.
  EXPECT_EQ(type.error().actual(), (type_id_of<std::int32_t, 1>()));
  EXPECT_EQ(value_cache_len(cache), 0u);
}

// Zero elements need zero indices, so the length check passes; the empty vectors may hand over
// null pointers, which are not read.
TEST_F(AssignSharedStrings, AnEmptyAttributeReadsNeitherList) {
  Attribute attribute = new_shared_string_attribute(0, ByteString());
  EXPECT_TRUE(assign(attribute, {}, {}).is_ok());
}

using AssignSharedStringsDeathTest = AssignSharedStrings;

TEST_F(AssignSharedStringsDeathTest, BrokenAttributeInvariantsAreFatal) {
  // One element of 2 components of 8 bytes gives the 16 in the message. The index is -1 and there
  // are no texts, so the size check alone must end the call.
  EXPECT_DEATH(
      {
        // Shared text whose element claims 16 bytes.
        Vec<std::uint64_t> block = Vec<std::uint64_t>::filled(2, 0);
        const RawParts<std::uint64_t> parts = block.release();
        Attribute wide(ErasedVec(parts.data, 1, 1, shared_text_type_id(), 2, 8,
                                 OwnedValueOps::copy_of(value_ops<std::int64_t, 2>)),
                       shared_value_new(shared_string_copy("")));
        (void)assign(wide, {-1}, {});
      },
      "shared-text elements must be 8 bytes, not 16");
  // The elements are ordinary shared text and only the default has another type id. The cache is
  // empty, so "x" is not found there and is next compared with that default, which is fatal.
  EXPECT_DEATH(
      {
        Attribute attribute = new_shared_string_attribute(1, ByteString());
        SharedValue odd(shared_string_copy(""), ElementTypeId{7}, 8,
                        OwnedValueOps::copy_of(shared_string_ops()));
        Attribute mixed(std::move(attribute.elements()), std::move(odd));
        (void)assign(mixed, {0}, {"x"});
      },
      "Comparing values of different types is forbidden");
}

}  // namespace
}  // namespace tessaly
