// The nodes of a parsed MSH node section by tag, for the conversion of its tetrahedra.
//
// Why it looks like this. A file of millions of tetrahedra names every node by its tag four
// times per tetrahedron on average, so a node reference must cost a constant: the section is
// indexed once, and every reference then takes one lookup, whatever the number of node blocks.
// The index trusts nothing of the section header: its tag range comes from the tags the blocks
// list. It maps a tag to its node, a place among the section's nodes (counted over the blocks in
// file order: the section keeps the coordinates of all blocks in one array, node after node), in
// one of three forms:
//   - sequential: the section's tags run on, one per node, in file order over all blocks (the
//     form a file written by Gmsh has): a tag's node is its distance from the first tag, and
//     nothing is stored per node;
//   - ranked: a bit per tag of the tag range and a node per different tag (the rank of a tag's
//     bit among the set ones leads to its node), where that costs no more than the hashed form;
//   - hashed: the blocks whose tags run on as runs of tags (a first tag, a last tag and the node
//     of the first), and a hash table of the tags that the other blocks keep, keyed with fresh
//     keys from the process's key source so that no choice of tags can pile them up in one probe
//     chain. The table grows with the different tags it holds, not with the nodes.
// Either way its memory is bounded by what the nodes take, never by the values of the tags.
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
  // What a lookup answers for a tag that no block lists.
  static constexpr std::uint64_t kNoNode = ~std::uint64_t{0};

  // The index of a file without a node section: no tag names a node.
  MshNodeIndex() noexcept = default;

  // Indexes every node of every block of `section`, which must outlive the index and keep its
  // coordinates (and, where reads_kept_tags(), its kept tags) unchanged; the index reads nothing
  // else of it once made, so its records may go. O(nodes + blocks log blocks + tag range / 64),
  // where the last term counts only where the ranked form is chosen.
  explicit MshNodeIndex(const MshNodeSection& section);

  // Calls f(find_node) and returns what it returns, where find_node(tag) is the node that `tag`
  // names, or kNoNode. Nodes are below node_count(), and two different tags never name one, so a
  // caller can keep per-node state in an array of node_count() entries. find_node is made for
  // this index's form: a loop over many tags inside f takes the form's branch once, not once per
  // tag.
  template <class F>
  decltype(auto) with_find(F&& f) const {
    switch (kind_) {
      case Kind::Sequential:
        return f([first = first_tag_, nodes = node_count_](std::uint64_t tag) noexcept {
          const std::uint64_t node = tag - first;
          return node < nodes ? node : kNoNode;
        });
      case Kind::Ranked:
        return f([this](std::uint64_t tag) noexcept { return find_ranked(tag); });
      case Kind::Hashed:
        break;
    }
    return f([this](std::uint64_t tag) noexcept { return find_hashed(tag); });
  }

  // The number of the section's nodes, repeated tags included.
  std::uint64_t node_count() const noexcept { return node_count_; }

  // Whether the index reads the section's kept tags (MshNodeSection::kept_tags).
  bool reads_kept_tags() const noexcept { return !tag_table_.empty() || !wide_tag_table_.empty(); }

  // The x, y, z of a node that a lookup gave.
  Position coordinates(std::uint64_t node) const noexcept {
    const double* xyz = coordinates_ + 3 * node;
    return Position{xyz[0], xyz[1], xyz[2]};
  }

 private:
  enum class Kind : std::uint8_t { Sequential, Ranked, Hashed };

  // 64 tags of the range, from first_tag_ + 64 * (the word's place) on: a set bit for each
  // listed one, and how many tags of the words before are listed.
  struct RankWord {
    std::uint64_t bits;
    std::uint64_t before;
  };

  // The tags first_tag .. last_tag, whose first listings are the nodes first_node, first_node +
  // 1, ...
  struct TagRun {
    std::uint64_t first_tag;
    std::uint64_t last_tag;
    std::uint64_t first_node;
  };

  // A block that keeps its tags: where they start in the section's kept tags, and its first
  // node.
  struct KeptBlock {
    std::uint64_t first_kept;
    std::uint64_t first_node;
  };

  void fill_ranked(const MshNodeSection& section, std::uint64_t first_tag, std::uint64_t words);
  void fill_hashed(const MshNodeSection& section);
  template <class Entry>
  void fill_tag_table(std::uint64_t kept, Vec<Entry>& table);
  template <class Entry>
  std::uint64_t find_in_table(const Vec<Entry>& table, std::uint64_t tag) const noexcept;
  std::uint64_t find_in_runs(std::uint64_t tag) const noexcept;
  std::uint64_t node_of_kept_tag(std::uint64_t kept) const noexcept;

  // The rank of the bit of `tag` among the set ones, or kNoNode when its bit is not set.
  std::uint64_t rank_of(std::uint64_t tag) const noexcept {
    const std::uint64_t offset = tag - first_tag_;
    const std::uint64_t at = offset / 64;
    if (at >= words_.size()) {
      return kNoNode;
    }
    const RankWord word = words_.data()[at];
    const std::uint64_t bit = std::uint64_t{1} << (offset % 64);
    if ((word.bits & bit) == 0) {
      return kNoNode;
    }
    return word.before + count_ones(word.bits & (bit - 1));
  }
  std::uint64_t find_ranked(std::uint64_t tag) const noexcept {
    const std::uint64_t rank = rank_of(tag);
    return rank == kNoNode ? kNoNode : node_of_rank_.data()[rank];
  }
  std::uint64_t find_hashed(std::uint64_t tag) const noexcept;

  Kind kind_ = Kind::Sequential;
  std::uint64_t node_count_ = 0;
  std::uint64_t first_tag_ = 0;          // sequential: the tag of node 0; ranked: of bit 0
  const double* coordinates_ = nullptr;  // the section's, node after node

  // Ranked.
  Vec<RankWord> words_;
  Vec<std::uint32_t> node_of_rank_;  // per different tag, in tag order, its node

  // Hashed. The runs are disjoint and in tag order. The table is open addressing over a power
  // of two of entries, each the place of a tag in the section's kept tags (all bits set in a
  // free one), in 32 bits while the kept tags are fewer than 2^32 - 1, else in 64 (the wide
  // table). Where there are runs too, a kept tag's node is found from its place through the
  // blocks that keep their tags.
  Vec<TagRun> runs_;
  Vec<std::uint32_t> tag_table_;
  Vec<std::uint64_t> wide_tag_table_;
  Vec<KeptBlock> kept_blocks_;
  const std::uint64_t* kept_tags_ = nullptr;
  HashKeys keys_{};
};

}  // namespace tessaly
