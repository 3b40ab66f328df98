// What filling a string attribute allocates: a text is copied only when it is new to the mesh,
// so the heap blocks of assign_shared_strings follow the distinct new texts and not the
// elements. This program replaces the global allocation functions with counting ones
// (tessaly_counting_allocator), and so is a test program of its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/meshlib/value_cache.h"
#include "tessaly/testing/counting_allocator.h"
#include "tessaly/testing/live_texts.h"

namespace tessaly {
namespace {

using testing::count_allocations;

// A text table with a repeated text and the empty text (the default), and the indices of n
// elements that name its entries in turn, with an element without a string among them:
// "stone", "grass", "stone", "", "water", none, "stone", ...
const std::vector<std::string_view> kTexts = {"stone", "grass", "stone", "", "water"};
constexpr std::uint64_t kCycle = 6;

std::vector<std::int64_t> cycling_indices(std::uint64_t elements) {
  std::vector<std::int64_t> indices(elements);
  for (std::uint64_t i = 0; i < elements; ++i) {
    const auto position = static_cast<std::int64_t>(i % kCycle);
    indices[i] = position < static_cast<std::int64_t>(kTexts.size()) ? position : -1;
  }
  return indices;
}

// The heap blocks one assignment of `indices` to a fresh attribute of as many elements makes.
std::uint64_t blocks_of_assign(Attribute& attribute, const std::vector<std::int64_t>& indices,
                               AttribValueCache& cache) {
  bool ok = false;
  const std::uint64_t blocks =
      count_allocations([&] {
        ok = assign_shared_strings(attribute, {indices.data(), indices.size()},
                                   {kTexts.data(), kTexts.size()}, cache)
                 .is_ok();
      }).blocks;
  EXPECT_TRUE(ok);
  return blocks;
}

SharedString* element(const Attribute& attribute, std::uint64_t i) {
  return shared_string_at(attribute.elements().element(i));
}

class AssignAllocations : public testing::LiveTextsTest,
                          public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(AssignAllocations, FollowTheNewTextsNotTheElements) {
  const std::uint64_t elements = GetParam();

  // One round of the table on a mesh of its own: what three new texts cost.
  std::uint64_t one_round = 0;
  {
    AttribValueCache cache;
    Attribute attribute = new_shared_string_attribute(kCycle, ByteString());
    one_round = blocks_of_assign(attribute, cycling_indices(kCycle), cache);
    EXPECT_EQ(value_cache_len(cache), 3u);
  }
  EXPECT_GT(one_round, 0u);

  AttribValueCache cache;
  const std::vector<std::int64_t> indices = cycling_indices(elements);
  Attribute first = new_shared_string_attribute(elements, ByteString());
  EXPECT_EQ(blocks_of_assign(first, indices, cache), one_round);
  // A second attribute of the mesh names only texts the mesh holds: nothing is made at all.
  Attribute second = new_shared_string_attribute(elements, ByteString());
  EXPECT_EQ(blocks_of_assign(second, indices, cache), 0u);
  // Nor by a later call on the first, which gives every element a text again.
  EXPECT_EQ(blocks_of_assign(first, indices, cache), 0u);

  // The references are what making a block per element would have left: each cached text is
  // held by the elements naming it in both attributes and by the cache, the defaults by their
  // own elements (empty text or no string) and the attribute.
  ASSERT_EQ(value_cache_len(cache), 3u);
  EXPECT_EQ(live_made(), 3u + 2u);  // the cached texts and the two defaults
  std::uint64_t naming[kCycle] = {};
  for (std::uint64_t i = 0; i < elements; ++i) {
    ++naming[i % kCycle];
  }
  const std::uint64_t stone = naming[0] + naming[2];
  const std::uint64_t grass = naming[1];
  const std::uint64_t water = naming[4];
  const std::uint64_t empty = naming[3] + naming[5];
  for (const Attribute* attribute : {&first, &second}) {
    SharedString* default_text = attribute->shared_default()->value;
    EXPECT_EQ(shared_string_strong_count(default_text), empty + 1);
    for (std::uint64_t i = 0; i < elements; ++i) {
      const std::int64_t index = indices[i];
      if (index < 0 || kTexts[static_cast<std::size_t>(index)].empty()) {
        ASSERT_EQ(element(*attribute, i), default_text) << "element " << i;
      } else {
        ASSERT_EQ(shared_string_text(element(*attribute, i)),
                  kTexts[static_cast<std::size_t>(index)])
            << "element " << i;
        ASSERT_EQ(element(*attribute, i),
                  value_cache_find_text(cache, kTexts[static_cast<std::size_t>(index)])->value)
            << "element " << i;
      }
    }
  }
  EXPECT_EQ(shared_string_strong_count(value_cache_find_text(cache, "stone")->value),
            2 * stone + 1);
  EXPECT_EQ(shared_string_strong_count(value_cache_find_text(cache, "grass")->value),
            2 * grass + 1);
  EXPECT_EQ(shared_string_strong_count(value_cache_find_text(cache, "water")->value),
            2 * water + 1);
}

INSTANTIATE_TEST_SUITE_P(Elements, AssignAllocations, ::testing::Values(kCycle, 1000, 200'000 + 1),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace tessaly
