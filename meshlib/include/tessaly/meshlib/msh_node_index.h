// The nodes of a parsed MSH node section by tag, for the conversion of its tetrahedra.
//
// Why it looks like this. A file of millions of tetrahedra names every node by its tag four
// times per tetrahedron on average, so a node reference must cost a constant: the section is
// indexed once, and every reference then takes one lookup, whatever the number of node blocks.
// The index trusts nothing of the section header: its tag range comes from the tags the blocks
// list. It maps a tag to the node's slot, its place among all listed nodes (the section keeps
// the coordinates of all blocks in one array, node after node), in one of three forms:
//   - sequential: the section's tags run on, one per node, in file order over all blocks (the
//     form a file written by Gmsh has): the slot is the tag's distance from the first tag, and
//     nothing is stored per node;
//   - ranked: a bit per tag of the tag range and a slot per listed tag (the rank of a tag's bit
//     among the set ones leads to its slot), where that costs no more than the hashed form;
//   - hashed: the blocks whose tags run on as runs of tags (a first tag, a last tag and the slot
//     of the first), and a hash table of the other blocks' listed tags, keyed with fresh keys
//     from the process's key source so that no choice of tags can pile them up in one probe
//     chain. The table grows with the different tags it holds, not with the nodes listed.
// Either way its memory is bounded by what the listed nodes take, never by the values of the
// tags.
//
// A tag names the node listed with it: its first listing in file order, within a block as across
// blocks (as Gmsh, which skips a node whose tag it has read already). A tag that no block lists
// names no node.
//
// Nothing here throws; a failed allocation is fatal ("memory allocation of N bytes failed").
#pragma once

#include <cstdint>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/platform/bits.h"
#include "tessaly/values/hashing.h"
#include "tessaly/values/vec.h"

namespace tessaly {

class MshNodeIndex {
 public:
  // What find() answers for a tag that no block lists.
  static constexpr std::uint64_t kNoSlot = ~std::uint64_t{0};

  // The index of a file without a node section: no tag names a node.
  MshNodeIndex() noexcept = default;

  // Indexes every node of every block of `section`, which must outlive the index and keep its
  // coordinates (and, where reads_listed_tags(), its listed tags) unchanged; the index reads
  // nothing else of it once made, so its records may go. O(listed nodes + blocks log blocks +
  // tag range / 64), where the last term counts only where the ranked form is chosen.
  explicit MshNodeIndex(const MshNodeSection& section);

  // Calls f(find_slot) and returns what it returns, where find_slot(tag) is the slot of the node
  // that `tag` names, or kNoSlot. Slots are below slot_count(), and two different tags never
  // share one, so a caller can keep per-node state in an array of slot_count() entries.
  // find_slot is made for this index's form: a loop over many tags inside f takes the form's
  // branch once, not once per tag.
  template <class F>
  decltype(auto) with_find(F&& f) const {
    switch (kind_) {
      case Kind::Sequential:
        return f([first = first_tag_, slots = slot_count_](std::uint64_t tag) noexcept {
          const std::uint64_t slot = tag - first;
          return slot < slots ? slot : kNoSlot;
        });
      case Kind::Ranked:
        return f([this](std::uint64_t tag) noexcept { return find_ranked(tag); });
      case Kind::Hashed:
        break;
    }
    return f([this](std::uint64_t tag) noexcept { return find_hashed(tag); });
  }

  // The number of listed nodes, repeated tags included.
  std::uint64_t slot_count() const noexcept { return slot_count_; }

  // Whether the index reads the section's listed tags (MshNodeSection::listed_tags).
  bool reads_listed_tags() const noexcept {
    return !listed_table_.empty() || !wide_listed_table_.empty();
  }

  // The x, y, z of the node in `slot`, a slot that find() returned.
  Position coordinates(std::uint64_t slot) const noexcept {
    const double* node = coordinates_ + 3 * slot;
    return Position{node[0], node[1], node[2]};
  }

 private:
  enum class Kind : std::uint8_t { Sequential, Ranked, Hashed };

  // 64 tags of the range, from first_tag_ + 64 * (the word's place) on: a set bit for each
  // listed one, and how many tags of the words before are listed.
  struct RankWord {
    std::uint64_t bits;
    std::uint64_t before;
  };

  // The tags first_tag .. last_tag, whose first listings are the slots first_slot, first_slot +
  // 1, ...
  struct TagRun {
    std::uint64_t first_tag;
    std::uint64_t last_tag;
    std::uint64_t first_slot;
  };

  // A block that lists its tags: the first of them in the section's listed tags, and its first
  // slot.
  struct ListedBlock {
    std::uint64_t first_listed;
    std::uint64_t first_slot;
  };

  void fill_ranked(const MshNodeSection& section, std::uint64_t first_tag, std::uint64_t words);
  void fill_hashed(const MshNodeSection& section);
  template <class Entry>
  void fill_listed_table(std::uint64_t listed, Vec<Entry>& table);
  template <class Entry>
  std::uint64_t find_listed(const Vec<Entry>& table, std::uint64_t tag) const noexcept;
  std::uint64_t find_in_runs(std::uint64_t tag) const noexcept;
  std::uint64_t slot_of_listed(std::uint64_t listed) const noexcept;

  // The rank of the bit of `tag` among the set ones, or kNoSlot when its bit is not set.
  std::uint64_t rank_of(std::uint64_t tag) const noexcept {
    const std::uint64_t offset = tag - first_tag_;
    const std::uint64_t at = offset / 64;
    if (at >= words_.size()) {
      return kNoSlot;
    }
    const RankWord word = words_.data()[at];
    const std::uint64_t bit = std::uint64_t{1} << (offset % 64);
    if ((word.bits & bit) == 0) {
      return kNoSlot;
    }
    return word.before + count_ones(word.bits & (bit - 1));
  }
  std::uint64_t find_ranked(std::uint64_t tag) const noexcept {
    const std::uint64_t rank = rank_of(tag);
    return rank == kNoSlot ? kNoSlot : slot_of_rank_.data()[rank];
  }
  std::uint64_t find_hashed(std::uint64_t tag) const noexcept;

  Kind kind_ = Kind::Sequential;
  std::uint64_t slot_count_ = 0;
  std::uint64_t first_tag_ = 0;          // sequential: the tag of slot 0; ranked: of bit 0
  const double* coordinates_ = nullptr;  // the section's, node after node

  // Ranked.
  Vec<RankWord> words_;
  Vec<std::uint32_t> slot_of_rank_;  // per listed tag, in tag order, its slot

  // Hashed. The runs are disjoint and in tag order. The table is open addressing over a power
  // of two of entries, each the place of a tag in the section's listed tags (all bits set in a
  // free one), in 32 bits while the listed tags are fewer than 2^32 - 1, else in 64 (the wide
  // table). Where there are runs too, a listed tag's slot is found from its place through the
  // listed blocks.
  Vec<TagRun> runs_;
  Vec<std::uint32_t> listed_table_;
  Vec<std::uint64_t> wide_listed_table_;
  Vec<ListedBlock> listed_blocks_;
  const std::uint64_t* listed_tags_ = nullptr;
  HashKeys keys_{};
};

}  // namespace tessaly
