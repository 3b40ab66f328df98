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

// What the blocks of a section hold, counted.
struct NodeCounts {
  std::uint64_t nodes = 0;        // over all blocks, repeated tags included
  std::uint64_t kept_tags = 0;    // of the blocks that keep their tags
  std::uint64_t runs = 0;         // blocks whose tags run on, with nodes
  std::uint64_t kept_blocks = 0;  // blocks that keep their tags, with nodes
  std::uint64_t lowest = kMax;
  std::uint64_t highest = 0;
};

NodeCounts count_nodes(const MshNodeSection& section) {
  NodeCounts counted;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (n == 0) {
      continue;
    }
    TESSALY_ASSERT_EQ(block.coordinates.size(), 3 * n);
    counted.nodes = checked_add(counted.nodes, n);
    if (block.sequential_tags) {
      ++counted.runs;
      counted.lowest = std::min(counted.lowest, block.first_tag);
      counted.highest = std::max(counted.highest, block.first_tag + (n - 1));
      continue;
    }
    TESSALY_ASSERT_EQ(block.tags.size(), n);
    ++counted.kept_blocks;
    counted.kept_tags += n;
    const auto [low, high] = std::minmax_element(block.tags.begin(), block.tags.end());
    counted.lowest = std::min(counted.lowest, *low);
    counted.highest = std::max(counted.highest, *high);
  }
  return counted;
}

// Calls visit(tag, node) for every node in file order: blocks from the first to the last, nodes
// within a block from the first to the last; the node is its place among them all.
template <class Visit>
void visit_nodes(const MshNodeSection& section, Visit&& visit) {
  std::uint64_t node = 0;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (block.sequential_tags) {
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(block.first_tag + i, node + i);
      }
    } else {
      const std::uint64_t* tags = block.tags.data();
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(tags[i], node + i);
      }
    }
    node += n;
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
    // The section's k-th node has tag first_tag + k: a tag's node is its distance from
    // first_tag.
    first_tag_ = section.first_tag;
    node_count_ = section.coordinates.size() / 3;
    return;
  }
  const NodeCounts counted = count_nodes(section);
  node_count_ = counted.nodes;
  if (counted.nodes == 0) {
    return;
  }
  // The bytes of each form: the ranked one takes a word of 16 bytes per 64 tags of the range
  // and a 32-bit node per different tag (so it serves fewer than 2^32 nodes); the hashed
  // one a run of 24 bytes per block whose tags run on and at most a 32-bit entry per entry of a
  // table for every tag that the other blocks keep (fewer where they repeat), and where there
  // are both, 16 bytes per block that keeps its tags.
  const std::uint64_t words = (counted.highest - counted.lowest) / 64 + 1;
  const bool ranked_fits =
      counted.nodes < std::numeric_limits<std::uint32_t>::max() && words <= kMax / 64;
  const std::uint64_t ranked_bytes = words * 16 + std::min(counted.nodes, words * 64) * 4;
  std::uint64_t hashed_bytes = saturating_mul(counted.runs, sizeof(TagRun));
  if (counted.kept_tags != 0) {
    hashed_bytes = saturating_add(
        hashed_bytes, saturating_mul(table_capacity(counted.kept_tags), sizeof(std::uint32_t)));
  }
  if (counted.runs != 0) {
    hashed_bytes =
        saturating_add(hashed_bytes, saturating_mul(counted.kept_blocks, sizeof(KeptBlock)));
  }
  if (ranked_fits && ranked_bytes <= hashed_bytes) {
    kind_ = Kind::Ranked;
    fill_ranked(section, counted.lowest, words);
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
  node_of_rank_ = Vec<std::uint32_t>::filled(before, kUnset);
  std::uint32_t* const nodes = node_of_rank_.data();
  visit_nodes(section, [this, nodes](std::uint64_t tag, std::uint64_t node) {
    std::uint32_t& taken = nodes[rank_of(tag)];
    if (taken == kUnset) {
      taken = static_cast<std::uint32_t>(node);
    }
  });
}

// ---- hashed ----------------------------------------------------------------------------------

namespace {

// Runs of tags (in file order, so by first node) made disjoint, in tag order: where runs
// overlap, each tag goes with the run listed first. A sweep over the tags in order, with the
// runs that have begun and not ended in a heap by first node; each piece it gives ends where
// the run on top ends or where the next run begins.
template <class Run>
Vec<Run> disjoint_runs(Vec<Run> runs) {
  Run* const all = runs.data();
  const std::size_t count = runs.size();
  std::sort(all, all + count, [](const Run& a, const Run& b) {
    return a.first_tag != b.first_tag ? a.first_tag < b.first_tag : a.first_node < b.first_node;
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
    return all[a].first_node > all[b].first_node;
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
    const std::uint64_t node = top.first_node + (at - top.first_tag);
    Run* const before = pieces.empty() ? nullptr : pieces.end() - 1;
    if (before != nullptr && before->last_tag + 1 == at &&
        before->first_node + (at - before->first_tag) == node) {
      before->last_tag = last;
    } else {
      pieces.push_back(Run{at, last, node});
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
  kept_tags_ = section.kept_tags.data();
  Vec<TagRun> runs;
  Vec<KeptBlock> kept_blocks;
  std::uint64_t node = 0;
  for (const MshNodeBlock& block : section.blocks()) {
    const std::uint64_t n = block.node_count;
    if (n != 0 && block.sequential_tags) {
      runs.push_back(TagRun{block.first_tag, block.first_tag + (n - 1), node});
    } else if (n != 0) {
      const auto first_kept = static_cast<std::uint64_t>(block.tags.data() - kept_tags_);
      kept_blocks.push_back(KeptBlock{first_kept, node});
    }
    node += n;
  }
  runs_ = disjoint_runs(std::move(runs));
  // Without runs, the k-th kept tag is the k-th node's.
  if (!runs_.empty()) {
    kept_blocks_ = std::move(kept_blocks);
  }
  const std::uint64_t kept = section.kept_tags.size();
  if (kept == 0) {
    return;
  }
  if (kept < std::numeric_limits<std::uint32_t>::max()) {
    fill_tag_table(kept, tag_table_);
  } else {
    fill_tag_table(kept, wide_tag_table_);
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
void MshNodeIndex::fill_tag_table(std::uint64_t kept, Vec<Entry>& table) {
  constexpr Entry kFree = static_cast<Entry>(kMax);
  const std::uint64_t* const tags = kept_tags_;
  table = Vec<Entry>::filled(table_capacity(0), kFree);
  std::uint64_t held = 0;
  for (std::uint64_t k = 0; k < kept; ++k) {
    const std::uint64_t tag = tags[k];
    const std::uint64_t hash = msh_detail::hash_tag(keys_, tag);
    const Entry* const entries = table.data();
    const std::uint64_t mask = table.size() - 1;
    std::uint64_t at = hash & mask;
    while (entries[at] != kFree && tags[entries[at]] != tag) {
      at = (at + 1) & mask;
    }
    if (entries[at] != kFree) {
      continue;  // kept before: the first listing stays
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
std::uint64_t MshNodeIndex::find_in_table(const Vec<Entry>& table,
                                          std::uint64_t tag) const noexcept {
  constexpr Entry kFree = static_cast<Entry>(kMax);
  const Entry* const entries = table.data();
  const std::uint64_t mask = table.size() - 1;
  for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
    if (entries[at] == kFree) {
      return kNoNode;
    }
    if (kept_tags_[entries[at]] == tag) {
      return node_of_kept_tag(entries[at]);
    }
  }
}

std::uint64_t MshNodeIndex::node_of_kept_tag(std::uint64_t kept) const noexcept {
  if (kept_blocks_.empty()) {
    return kept;
  }
  const KeptBlock* const first = kept_blocks_.data();
  const KeptBlock* const after =
      std::upper_bound(first, first + kept_blocks_.size(), kept,
                       [](std::uint64_t k, const KeptBlock& b) { return k < b.first_kept; });
  const KeptBlock& block = after[-1];  // the first block keeps from 0
  return block.first_node + (kept - block.first_kept);
}

std::uint64_t MshNodeIndex::find_in_runs(std::uint64_t tag) const noexcept {
  const TagRun* const first = runs_.data();
  const TagRun* const after =
      std::upper_bound(first, first + runs_.size(), tag,
                       [](std::uint64_t t, const TagRun& run) { return t < run.first_tag; });
  if (after == first || after[-1].last_tag < tag) {
    return kNoNode;
  }
  return after[-1].first_node + (tag - after[-1].first_tag);
}

std::uint64_t MshNodeIndex::find_hashed(std::uint64_t tag) const noexcept {
  // A tag both in a run and kept names its first listing: the lower node.
  std::uint64_t node = runs_.empty() ? kNoNode : find_in_runs(tag);
  if (!tag_table_.empty()) {
    node = std::min(node, find_in_table(tag_table_, tag));
  } else if (!wide_tag_table_.empty()) {
    node = std::min(node, find_in_table(wide_tag_table_, tag));
  }
  return node;
}

}  // namespace tessaly
