#include <algorithm>

#include "msh_tag_hash.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"

namespace tessaly {
namespace {

// A dense index may hold up to this many slots per listed node; past it the tags are hashed.
constexpr std::uint64_t kDenseSlotsPerNode = 4;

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

// Calls visit(tag, coordinates) for every listed node, blocks from the last to the first and
// nodes within a block from the first to the last. A store that lets each visit overwrite the
// one before therefore ends with the first block that lists a tag, and within it the last
// listing.
template <class Visit>
void visit_nodes_for_overwrite(const MshNodeSection& section, Visit&& visit) {
  for (std::size_t b = section.block_count(); b-- != 0;) {
    const MshNodeBlock block = section.block(b);
    const double* coordinates = block.coordinates.data();
    const std::uint64_t n = block.node_count;
    if (block.sequential_tags) {
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(block.first_tag + i, coordinates + 3 * i);
      }
    } else {
      const std::uint64_t* tags = block.tags.data();
      for (std::uint64_t i = 0; i < n; ++i) {
        visit(tags[i], coordinates + 3 * i);
      }
    }
  }
}

}  // namespace

MshNodeIndex::MshNodeIndex(const MshNodeSection& section) {
  if (section.sequential_tags) {
    index_sequential(section);
    return;
  }
  const TagRange range = listed_tag_range(section);
  if (range.listed == 0) {
    return;
  }
  if ((range.highest - range.lowest) / kDenseSlotsPerNode < range.listed) {
    first_tag_ = range.lowest;
    by_tag_ = Vec<const double*>::filled(range.highest - range.lowest + 1, nullptr);
    fill_dense(section);
  } else {
    kind_ = Kind::Hashed;
    fill_hashed(section, range.listed);
  }
}

void MshNodeIndex::index_sequential(const MshNodeSection& section) {
  // The section's k-th listed node has tag first_tag + k, and the coordinates of all blocks lie
  // node after node in one array: a tag's slot is its distance from first_tag.
  kind_ = Kind::Sequential;
  first_tag_ = section.first_tag;
  node_count_ = section.coordinates.size() / 3;
  run_ = section.coordinates.data();
}

void MshNodeIndex::fill_dense(const MshNodeSection& section) {
  const double** slots = by_tag_.data();
  const std::uint64_t first = first_tag_;
  std::uint64_t distinct = 0;
  visit_nodes_for_overwrite(section, [&](std::uint64_t tag, const double* node) {
    const double*& slot = slots[tag - first];
    distinct += slot == nullptr;
    slot = node;
  });
  node_count_ = distinct;
}

void MshNodeIndex::fill_hashed(const MshNodeSection& section, std::uint64_t listed) {
  // At most three quarters full, so that a probe ends after a few slots.
  std::uint64_t capacity = 8;
  while (capacity / 4 * 3 < listed) {
    capacity = checked_mul(capacity, 2);
  }
  keys_ = next_hash_keys();
  table_ = Vec<Entry>::filled(capacity, Entry{0, nullptr});
  visit_nodes_for_overwrite(
      section, [this](std::uint64_t tag, const double* node) { insert_hashed(tag, node); });
}

void MshNodeIndex::insert_hashed(std::uint64_t tag, const double* coordinates) noexcept {
  Entry* slots = table_.data();
  const std::uint64_t mask = table_.size() - 1;
  for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
    if (slots[at].coordinates == nullptr) {
      slots[at] = Entry{tag, coordinates};
      ++node_count_;
      return;
    }
    if (slots[at].tag == tag) {
      slots[at].coordinates = coordinates;
      return;
    }
  }
}

std::uint64_t MshNodeIndex::find_hashed(std::uint64_t tag) const noexcept {
  const Entry* slots = table_.data();
  const std::uint64_t mask = table_.size() - 1;
  for (std::uint64_t at = msh_detail::hash_tag(keys_, tag) & mask;; at = (at + 1) & mask) {
    if (slots[at].coordinates == nullptr) {
      return kNoSlot;
    }
    if (slots[at].tag == tag) {
      return at;
    }
  }
}

std::uint64_t MshNodeIndex::slot_count() const noexcept {
  switch (kind_) {
    case Kind::Sequential:
      return node_count_;
    case Kind::Dense:
      return by_tag_.size();
    case Kind::Hashed:
      break;
  }
  return table_.size();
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
