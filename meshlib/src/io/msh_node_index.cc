#include "tessaly/meshlib/msh_node_index.h"

#include <algorithm>
#include <limits>

#include "msh_tag_hash.h"
#include "tessaly/platform/bits.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// What the blocks of a section list, counted.
struct Listing {
  std::uint64_t nodes = 0;           // over all blocks, repeated tags included
  std::uint64_t listed_tags = 0;     // of the blocks that list their tags
  std::uint64_t runs = 0;            // blocks whose tags run on, with nodes
  std::uint64_t listing_blocks = 0;  // blocks that list their tags, with nodes
  std::uint64_t lowest = kMax;
  std::uint64_t highest = 0;
};

Listing count_listing(const MshNodeSection& section) {
  Listing listing;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (n == 0) {
      continue;
    }
    TESSALY_ASSERT_EQ(block.coordinates.size(), 3 * n);
    listing.nodes = checked_add(listing.nodes, n);
    if (block.sequential_tags) {
      ++listing.runs;
      listing.lowest = std::min(listing.lowest, block.first_tag);
      listing.highest = std::max(listing.highest, block.first_tag + (n - 1));
      continue;
    }
    TESSALY_ASSERT_EQ(block.tags.size(), n);
    ++listing.listing_blocks;
    listing.listed_tags += n;
    const auto [low, high] = std::minmax_element(block.tags.begin(), block.tags.end());
    listing.lowest = std::min(listing.lowest, *low);
    listing.highest = std::max(listing.highest, *high);
  }
  return listing;
}

// Calls visit(tag, slot) for every listed node in file order: blocks from the first to the last,
// nodes within a block from the first to the last; the slot is the node's place among them all.
template <class Visit>
void visit_nodes(const MshNodeSection& section, Visit&& visit) {
  std::uint64_t slot = 0;
  for (const MshNodeBlock& block : section.blocks()) {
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

// The entries of a hash table for `count` different tags: a power of two, at most three quarters
// full, so that a probe ends after a few entries (and always ends: an entry stays free).
std::uint64_t table_capacity(std::uint64_t count) {
  std::uint64_t capacity = 8;
  while (capacity / 4 * 3 < count) {
    capacity = checked_mul(capacity, 2);
  }
  return capacity;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > kMax - b ? kMax : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMax / b ? kMax : a * b;
}

}  // namespace

MshNodeIndex::MshNodeIndex(const MshNodeSection& section)
    : coordinates_(section.coordinates.data()) {
  if (section.sequential_tags) {
    // The section's k-th listed node has tag first_tag + k: a tag's slot is its distance from
    // first_tag.
    first_tag_ = section.first_tag;
    slot_count_ = section.coordinates.size() / 3;
    return;
  }
  const Listing listing = count_listing(section);
  slot_count_ = listing.nodes;
  if (listing.nodes == 0) {
    return;
  }
  // The bytes of each form: the ranked one takes a word of 16 bytes per 64 tags of the range
  // and a 32-bit slot per different tag (so it serves fewer than 2^32 listed nodes); the hashed
  // one a run of 24 bytes per block whose tags run on and at most a 32-bit entry per entry of a
  // table for every tag that the other blocks list (fewer where they repeat), and where there
  // are both, 16 bytes per block that lists its tags.
  const std::uint64_t words = (listing.highest - listing.lowest) / 64 + 1;
  const bool ranked_fits =
      listing.nodes < std::numeric_limits<std::uint32_t>::max() && words <= kMax / 64;
  const std::uint64_t ranked_bytes = words * 16 + std::min(listing.nodes, words * 64) * 4;
  std::uint64_t hashed_bytes = saturating_mul(listing.runs, sizeof(TagRun));
  if (listing.listed_tags != 0) {
    hashed_bytes = saturating_add(
        hashed_bytes, saturating_mul(table_capacity(listing.listed_tags), sizeof(std::uint32_t)));
  }
  if (listing.runs != 0) {
    hashed_bytes =
        saturating_add(hashed_bytes, saturating_mul(listing.listing_blocks, sizeof(ListedBlock)));
  }
  if (ranked_fits && ranked_bytes <= hashed_bytes) {
    kind_ = Kind::Ranked;
    fill_ranked(section, listing.lowest, words);
  } else {
    kind_ = Kind::Hashed;
    fill_hashed(section);
  }
}

// ---- ranked ----------------------------------------------------------------------------------

void MshNodeIndex::fill_ranked(const MshNodeSection& section, std::uint64_t first_tag,
                               std::uint64_t words) {
  first_tag_ = first_tag;
  words_ = Vec<RankWord>::filled(words, RankWord{0, 0});
  RankWord* const bits = words_.data();
  visit_nodes(section, [bits, first_tag](std::uint64_t tag, std::uint64_t) {
    const std::uint64_t offset = tag - first_tag;
    bits[offset / 64].bits |= std::uint64_t{1} << (offset % 64);
  });
  std::uint64_t before = 0;
  for (std::uint64_t w = 0; w < words; ++w) {
    bits[w].before = before;
    before += count_ones(bits[w].bits);
  }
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

// ---- hashed ----------------------------------------------------------------------------------

namespace {

// Runs of tags (in file order, so by first slot) made disjoint, in tag order: where runs
// overlap, each tag goes with the run listed first. A sweep over the tags in order, with the
// runs that have begun and not ended in a heap by first slot; each piece it gives ends where
// the run on top ends or where the next run begins.
template <class Run>
Vec<Run> first_listed_runs(Vec<Run> runs) {
  Run* const all = runs.data();
  const std::size_t count = runs.size();
  std::sort(all, all + count, [](const Run& a, const Run& b) {
    return a.first_tag != b.first_tag ? a.first_tag < b.first_tag : a.first_slot < b.first_slot;
  });
  bool disjoint = true;
  for (std::size_t i = 1; i < count && disjoint; ++i) {
    disjoint = all[i - 1].last_tag < all[i].first_tag;
  }
  if (disjoint) {
    return runs;
  }
  Vec<Run> pieces;
  Vec<std::size_t> heap;
  const auto later = [all](std::size_t a, std::size_t b) {
    return all[a].first_slot > all[b].first_slot;
  };
  std::size_t next = 0;
  std::uint64_t at = 0;
  while (next < count || !heap.empty()) {
    if (heap.empty()) {
      at = all[next].first_tag;
    }
    while (next < count && all[next].first_tag <= at) {
      heap.push_back(next++);
      std::push_heap(heap.begin(), heap.end(), later);
    }
    while (!heap.empty() && all[heap.data()[0]].last_tag < at) {
      std::pop_heap(heap.begin(), heap.end(), later);
      heap.resize(heap.size() - 1);
    }
    if (heap.empty()) {
      continue;
    }
    const Run& top = all[heap.data()[0]];
    std::uint64_t last = top.last_tag;
    if (next < count) {
      last = std::min(last, all[next].first_tag - 1);  // that first tag is above `at`
    }
    const std::uint64_t slot = top.first_slot + (at - top.first_tag);
    Run* const before = pieces.empty() ? nullptr : pieces.end() - 1;
    if (before != nullptr && before->last_tag + 1 == at &&
        before->first_slot + (at - before->first_tag) == slot) {
      before->last_tag = last;
    } else {
      pieces.push_back(Run{at, last, slot});
    }
    if (last == kMax) {
      break;
    }
    at = last + 1;
  }
  return pieces;
}

}  // namespace

void MshNodeIndex::fill_hashed(const MshNodeSection& section) {
  keys_ = next_hash_keys();
  listed_tags_ = section.listed_tags.data();
  Vec<TagRun> runs;
  Vec<ListedBlock> listed_blocks;
  std::uint64_t slot = 0;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (n != 0 && block.sequential_tags) {
      runs.push_back(TagRun{block.first_tag, block.first_tag + (n - 1), slot});
    } else if (n != 0) {
      const auto first_listed = static_cast<std::uint64_t>(block.tags.data() - listed_tags_);
      listed_blocks.push_back(ListedBlock{first_listed, slot});
    }
    slot += n;
  }
  runs_ = first_listed_runs(std::move(runs));
  // Without runs, the k-th listed tag is the k-th node's.
  if (!runs_.empty()) {
    listed_blocks_ = std::move(listed_blocks);
  }
  const std::uint64_t listed = section.listed_tags.size();
  if (listed == 0) {
    return;
  }
  if (listed < std::numeric_limits<std::uint32_t>::max()) {
    fill_listed_table(listed, listed_table_);
  } else {
    fill_listed_table(listed, wide_listed_table_);
  }
}

namespace {

// Places `entry` (the place of `tag`) in a free entry of `table`, which holds one.
template <class Entry>
void place(Vec<Entry>& table, std::uint64_t hash, Entry entry) {
  constexpr Entry kFree = static_cast<Entry>(kMax);
  Entry* const entries = table.data();
  const std::uint64_t mask = table.size() - 1;
  std::uint64_t at = hash & mask;
  while (entries[at] != kFree) {
    at = (at + 1) & mask;
  }
  entries[at] = entry;
}

}  // namespace

template <class Entry>
void MshNodeIndex::fill_listed_table(std::uint64_t listed, Vec<Entry>& table) {
  constexpr Entry kFree = static_cast<Entry>(kMax);
  const std::uint64_t* const tags = listed_tags_;
  table = Vec<Entry>::filled(table_capacity(0), kFree);
  std::uint64_t held = 0;
  for (std::uint64_t k = 0; k < listed; ++k) {
    const std::uint64_t tag = tags[k];
    const std::uint64_t hash = msh_detail::hash_tag(keys_, tag);
    const Entry* const entries = table.data();
    const std::uint64_t mask = table.size() - 1;
    std::uint64_t at = hash & mask;
    while (entries[at] != kFree && tags[entries[at]] != tag) {
      at = (at + 1) & mask;
    }
    if (entries[at] != kFree) {
      continue;  // listed before: the first listing stays
    }
    table.data()[at] = static_cast<Entry>(k);
    ++held;
    if (held > table.size() / 4 * 3) {
      Vec<Entry> grown = Vec<Entry>::filled(checked_mul(table.size(), 2), kFree);
      for (const Entry entry : table) {
        if (entry != kFree) {
          place(grown, msh_detail::hash_tag(keys_, tags[entry]), entry);
        }
      }
      table = std::move(grown);
    }
  }
}

template <class Entry>
std::uint64_t MshNodeIndex::find_listed(const Vec<Entry>& table, std::uint64_t tag) const noexcept {
  constexpr Entry kFree = static_cast<Entry>(kMax);
  const Entry* const entries = table.data();
  const std::uint64_t mask = table.size() - 1;
  for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
    if (entries[at] == kFree) {
      return kNoSlot;
    }
    if (listed_tags_[entries[at]] == tag) {
      return slot_of_listed(entries[at]);
    }
  }
}

std::uint64_t MshNodeIndex::slot_of_listed(std::uint64_t listed) const noexcept {
  if (listed_blocks_.empty()) {
    return listed;
  }
  const ListedBlock* const first = listed_blocks_.data();
  const ListedBlock* const after =
      std::upper_bound(first, first + listed_blocks_.size(), listed,
                       [](std::uint64_t k, const ListedBlock& b) { return k < b.first_listed; });
  const ListedBlock& block = after[-1];  // the first block lists from 0
  return block.first_slot + (listed - block.first_listed);
}

std::uint64_t MshNodeIndex::find_in_runs(std::uint64_t tag) const noexcept {
  const TagRun* const first = runs_.data();
  const TagRun* const after =
      std::upper_bound(first, first + runs_.size(), tag,
                       [](std::uint64_t t, const TagRun& run) { return t < run.first_tag; });
  if (after == first || after[-1].last_tag < tag) {
    return kNoSlot;
  }
  return after[-1].first_slot + (tag - after[-1].first_tag);
}

std::uint64_t MshNodeIndex::find_hashed(std::uint64_t tag) const noexcept {
  // A tag both in a run and listed names its first listing: the lower slot.
  std::uint64_t slot = runs_.empty() ? kNoSlot : find_in_runs(tag);
  if (!listed_table_.empty()) {
    slot = std::min(slot, find_listed(listed_table_, tag));
  } else if (!wide_listed_table_.empty()) {
    slot = std::min(slot, find_listed(wide_listed_table_, tag));
  }
  return slot;
}

}  // namespace tessaly
