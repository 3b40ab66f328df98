#include <algorithm>
#include <limits>

#include "msh_tag_hash.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

struct TagRange {
  std::uint64_t listed = 0;  // nodes listed over all blocks, repeated tags included
  std::uint64_t lowest = ~std::uint64_t{0};
  std::uint64_t highest = 0;
};

TagRange listed_tag_range(const MshNodeSection& section) {
  TagRange range;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (n == 0) {
      continue;
    }
    TESSALY_ASSERT_EQ(block.coordinates.size(), 3 * n);
    range.listed = checked_add(range.listed, n);
    if (block.sequential_tags) {
      range.lowest = std::min(range.lowest, block.first_tag);
      range.highest = std::max(range.highest, block.first_tag + (n - 1));
      continue;
    }
    TESSALY_ASSERT_EQ(block.tags.size(), n);
    const auto [low, high] = std::minmax_element(block.tags.begin(), block.tags.end());
    range.lowest = std::min(range.lowest, *low);
    range.highest = std::max(range.highest, *high);
  }
  return range;
}

// Calls visit(tag, slot) for every listed node in file order: blocks from the first to the last,
// nodes within a block from the first to the last; the slot is the node's place among them all.
template <class Visit>
void visit_nodes(const MshNodeSection& section, Visit&& visit) {
  std::uint64_t slot = 0;
  for (std::size_t b = 0; b < section.block_count(); ++b) {
    const MshNodeBlock block = section.block(b);
    const std::uint64_t n = block.node_count;
    if (block.sequential_tags) {
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(block.first_tag + i, slot + i);
      }
    } else {
      const std::uint64_t* tags = block.tags.data();
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(tags[i], slot + i);
      }
    }
    slot += n;
  }
}

// The entries of a hash table for `listed` tags: a power of two, at most three quarters full, so
// that a probe ends after a few entries.
std::uint64_t hashed_capacity(std::uint64_t listed) {
  std::uint64_t capacity = 8;
  while (capacity / 4 * 3 < listed) {
    capacity = checked_mul(capacity, 2);
  }
  return capacity;
}

}  // namespace

MshNodeIndex::MshNodeIndex(const MshNodeSection& section)
    : coordinates_(section.coordinates.data()) {
  if (section.sequential_tags) {
    // The section's k-th listed node has tag first_tag + k: a tag's slot is its distance from
    // first_tag.
    first_tag_ = section.first_tag;
    listed_ = section.coordinates.size() / 3;
    node_count_ = listed_;
    return;
  }
  const TagRange range = listed_tag_range(section);
  listed_ = range.listed;
  if (range.listed == 0) {
    return;
  }
  // The bytes of each form: the ranked one takes a word of 16 bytes per 64 tags of the range
  // and a 32-bit slot per listed node (so it serves fewer than 2^32 of them), the hashed one a
  // 32-bit slot per entry (and, where some block does not keep its tags, a list of the tags).
  const std::uint64_t words = (range.highest - range.lowest) / 64 + 1;
  const std::uint64_t capacity = hashed_capacity(range.listed);
  const bool ranked_fits = range.listed < std::numeric_limits<std::uint32_t>::max() &&
                           words <= std::numeric_limits<std::uint64_t>::max() / 32;
  const std::uint64_t hashed_bytes = capacity > std::numeric_limits<std::uint64_t>::max() / 4
                                         ? std::numeric_limits<std::uint64_t>::max()
                                         : capacity * 4;
  if (ranked_fits && words * 16 + range.listed * 4 <= hashed_bytes) {
    kind_ = Kind::Ranked;
    first_tag_ = range.lowest;
    fill_ranked(section, words);
  } else {
    kind_ = Kind::Hashed;
    fill_hashed(section, capacity);
  }
}

void MshNodeIndex::fill_ranked(const MshNodeSection& section, std::uint64_t words) {
  words_ = Vec<RankWord>::filled(words, RankWord{0, 0});
  RankWord* const bits = words_.data();
  const std::uint64_t first = first_tag_;
  visit_nodes(section, [bits, first](std::uint64_t tag, std::uint64_t) {
    const std::uint64_t offset = tag - first;
    bits[offset / 64].bits |= std::uint64_t{1} << (offset % 64);
  });
  std::uint64_t before = 0;
  for (std::uint64_t w = 0; w < words; ++w) {
    bits[w].before = before;
    before += static_cast<std::uint64_t>(__builtin_popcountll(bits[w].bits));
  }
  node_count_ = before;
  // The first listing of a tag takes its rank; a later one finds it taken.
  constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();
  slot_of_rank_ = Vec<std::uint32_t>::filled(before, kUnset);
  std::uint32_t* const slots = slot_of_rank_.data();
  visit_nodes(section, [this, slots](std::uint64_t tag, std::uint64_t slot) {
    std::uint32_t& taken = slots[rank_of(tag)];
    if (taken == kUnset) {
      taken = static_cast<std::uint32_t>(slot);
    }
  });
}

void MshNodeIndex::fill_hashed(const MshNodeSection& section, std::uint64_t capacity) {
  keys_ = next_hash_keys();
  // The tag of each slot: where every block keeps its tags, the section's listed tags are one per
  // listed node in the same order; otherwise a list of them is made.
  bool all_listed = true;
  for (const MshNodeBlock& block : section.blocks()) {
    all_listed = all_listed && (block.node_count == 0 || !block.sequential_tags);
  }
  if (all_listed) {
    TESSALY_ASSERT_EQ(section.listed_tags.size(), listed_);
    tag_of_slot_ = section.listed_tags.data();
  } else {
    own_tags_ = Vec<std::uint64_t>::with_capacity(listed_);
    visit_nodes(section, [this](std::uint64_t tag, std::uint64_t) { own_tags_.push_back(tag); });
    tag_of_slot_ = own_tags_.data();
  }
  if (listed_ < std::numeric_limits<std::uint32_t>::max()) {
    fill_table(section, table_, capacity);
  } else {
    fill_table(section, wide_table_, capacity);
  }
}

template <class Slot>
void MshNodeIndex::fill_table(const MshNodeSection& section, Vec<Slot>& table,
                              std::uint64_t capacity) {
  constexpr Slot kFree = static_cast<Slot>(~std::uint64_t{0});
  table = Vec<Slot>::filled(capacity, kFree);
  Slot* const entries = table.data();
  const std::uint64_t* const tags = tag_of_slot_;
  const std::uint64_t mask = capacity - 1;
  visit_nodes(section, [&](std::uint64_t tag, std::uint64_t slot) {
    for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
      if (entries[at] == kFree) {
        entries[at] = static_cast<Slot>(slot);
        ++node_count_;
        return;
      }
      if (tags[entries[at]] == tag) {
        return;  // listed before: the first listing stays
      }
    }
  });
}

template <class Slot>
std::uint64_t MshNodeIndex::find_in(const Vec<Slot>& table, std::uint64_t tag) const noexcept {
  constexpr Slot kFree = static_cast<Slot>(~std::uint64_t{0});
  const Slot* const entries = table.data();
  const std::uint64_t* const tags = tag_of_slot_;
  const std::uint64_t mask = table.size() - 1;
  for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
    if (entries[at] == kFree) {
      return kNoSlot;
    }
    if (tags[entries[at]] == tag) {
      return entries[at];
    }
  }
}

std::uint64_t MshNodeIndex::find_hashed(std::uint64_t tag) const noexcept {
  return wide_table_.empty() ? find_in(table_, tag) : find_in(wide_table_, tag);
}

std::optional<Position> resolve_node_tag(const MshNodeIndex& index, std::uint64_t tag) {
  const std::uint64_t slot = index.find(tag);
  if (slot == MshNodeIndex::kNoSlot) {
    return std::nullopt;
  }
  return index.coordinates(slot);
}

std::optional<Position> resolve_node_tag(const MshNodeSection& section, std::uint64_t tag) {
  return resolve_node_tag(MshNodeIndex(section), tag);
}

}  // namespace tessaly
