// The conversion of a parsed MSH 4.1 file into an UnstructuredMesh of its 4-node tetrahedra.
//
// Why it looks like this. A file of millions of tetrahedra names every node by its tag four
// times per tetrahedron on average, so a node reference must cost a constant: the node section
// is indexed once (MshNodeIndex), and every reference then takes one lookup in that index,
// whatever the number of node blocks. The index trusts nothing of the section header: its tag
// range comes from the tags the blocks list. It maps a tag to the node's place among all listed
// nodes (the section keeps the coordinates of all blocks in one array, node after node), in one
// of three forms. Where the section's tags run on, one per node, in file order over all blocks
// (the form a file written by Gmsh has), the place is the tag's distance from the first tag and
// the index stores nothing per node. Otherwise it is the form that costs less memory of these
// two: a ranked bit map over the tag range (one bit per tag of the range and four bytes per
// listed node: the rank of a tag's bit among the set ones leads to its node), or a hash table
// keyed with fresh keys from the process's key source, so that no choice of tags can pile them
// up in one probe chain. Either way its memory is bounded by what the listed nodes take (the
// ranked form is chosen only where it costs no more than the table would), never by the values
// of the tags.
//
// A tag names the node listed with it: its first listing in file order, within a block as across
// blocks (as Gmsh, which skips a node whose tag it has read already). A tag that no block lists
// names no node.
//
// Nothing here throws; a failed allocation is fatal ("memory allocation of N bytes failed").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tessaly/meshlib/mesh.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/values/byte_string.h"
#include "tessaly/values/hashing.h"
#include "tessaly/values/result.h"
#include "tessaly/values/vec.h"

namespace tessaly {

// The nodes of one node section by tag. It borrows the coordinates of the section, which must
// outlive it and stay unchanged, and in the hashed form where every block keeps its listed tags
// (reads_listed_tags()) those tags too; of the section it reads nothing else once made, so that
// the section's records (and, unless it reads them, its listed tags) may go once it stands.
class MshNodeIndex {
 public:
  // What find() answers for a tag that no block lists.
  static constexpr std::uint64_t kNoSlot = ~std::uint64_t{0};

  // Indexes every node of every block of `section`: O(listed nodes + blocks + tag range / 64),
  // where the last term counts only when the ranked form costs less than a hash table would.
  explicit MshNodeIndex(const MshNodeSection& section);

  // Calls f(find_slot) and returns what it returns, where find_slot(tag) answers as find(tag)
  // but is made for this index's form: a loop over many tags inside f takes the form's branch
  // once, not once per tag (find() is the call for one tag).
  template <class F>
  decltype(auto) with_find(F&& f) const {
    switch (kind_) {
      case Kind::Sequential:
        return f([first = first_tag_, listed = listed_](std::uint64_t tag) noexcept {
          const std::uint64_t slot = tag - first;
          return slot < listed ? slot : kNoSlot;
        });
      case Kind::Ranked:
        return f([this](std::uint64_t tag) noexcept { return find_ranked(tag); });
      case Kind::Hashed:
        break;
    }
    return f([this](std::uint64_t tag) noexcept { return find_hashed(tag); });
  }

  // The slot of the node that `tag` names, or kNoSlot: its place among the section's listed
  // nodes, counted over the blocks in file order. Slots are below slot_count(), and two
  // different tags never share one, so a caller can keep per-node state in an array of
  // slot_count() entries.
  std::uint64_t find(std::uint64_t tag) const noexcept {
    return with_find([tag](auto find_slot) noexcept { return find_slot(tag); });
  }

  // Whether the index reads the section's listed tags (MshNodeSection::listed_tags).
  bool reads_listed_tags() const noexcept {
    return kind_ == Kind::Hashed && tag_of_slot_ != nullptr && own_tags_.empty();
  }

  // The number of listed nodes, repeated tags included.
  std::uint64_t slot_count() const noexcept { return listed_; }

  // The number of different tags listed: the number of nodes that a tag can name.
  std::uint64_t node_count() const noexcept { return node_count_; }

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

  void fill_ranked(const MshNodeSection& section, std::uint64_t words);
  void fill_hashed(const MshNodeSection& section, std::uint64_t capacity);
  template <class Slot>
  void fill_table(const MshNodeSection& section, Vec<Slot>& table, std::uint64_t capacity);
  template <class Slot>
  std::uint64_t find_in(const Vec<Slot>& table, std::uint64_t tag) const noexcept;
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
    return word.before + static_cast<std::uint64_t>(__builtin_popcountll(word.bits & (bit - 1)));
  }
  std::uint64_t find_ranked(std::uint64_t tag) const noexcept {
    const std::uint64_t rank = rank_of(tag);
    return rank == kNoSlot ? kNoSlot : slot_of_rank_.data()[rank];
  }
  std::uint64_t find_hashed(std::uint64_t tag) const noexcept;

  Kind kind_ = Kind::Sequential;
  std::uint64_t listed_ = 0;
  std::uint64_t node_count_ = 0;
  std::uint64_t first_tag_ = 0;          // sequential: the tag of slot 0; ranked: of bit 0
  const double* coordinates_ = nullptr;  // the section's, node after node
  Vec<RankWord> words_;                  // ranked
  Vec<std::uint32_t> slot_of_rank_;      // ranked: per listed tag, in tag order, its slot
  // Hashed: open addressing over a power-of-two number of entries, each the slot of a node
  // (all bits set in a free one); a slot's tag is tag_of_slot_[slot], the section's listed tags
  // where every block keeps them (the k-th listed tag is then the k-th node's), else own_tags_.
  // Slots in 32 bits while they are fewer than 2^32 - 1, else in 64 (wide_table_).
  Vec<std::uint32_t> table_;
  Vec<std::uint64_t> wide_table_;
  const std::uint64_t* tag_of_slot_ = nullptr;
  Vec<std::uint64_t> own_tags_;
  HashKeys keys_{};  // hashed
};

// The x, y, z of the node listed with `tag`, or nothing when no block lists it.
std::optional<Position> resolve_node_tag(const MshNodeIndex& index, std::uint64_t tag);

// The same for a single question: indexes `section` first, so it costs as much as the index.
std::optional<Position> resolve_node_tag(const MshNodeSection& section, std::uint64_t tag);

// The one failure of the conversion, whatever the cause: what is wrong and where, for people
// (nothing should branch on it), in the form the reader's refusals have.
struct MshImportError {
  ByteString message;

  std::string_view text() const noexcept { return byte_string_view(message); }
};

// The tetrahedra of `parsed` (read only) as a new UnstructuredMesh: one cell block per element
// block of type 4 that holds elements, in file order, with the cells' four point numbers in the
// order of the element's node tags; one point per node that these tetrahedra name, numbered in
// the order in which they are first named, at the node's coordinates. Its attribute
// dictionaries and text cache are new and empty. A file without tetrahedra gives a mesh without
// points and cells.
//
// Fails when the file has no node section or no element section, or when a tetrahedron names a
// tag that no node block lists; the message then names the tag, the tetrahedron and its element
// block (both counted from 1 in file order) with the block's entity.
Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_msh(const ParsedMsh& parsed);

// The same mesh, for a caller that has no further use for the parsed file: the file is
// consumed. Where every cell block's element node tags are kept in 64 bits, they are rewritten
// into point numbers in place, from the start of the element section's array of 64-bit tags,
// and that array becomes the mesh's index list, instead of a new list of the whole size (32-bit
// tags cannot hold 64-bit numbers, and blocks of both widths do not share one array: the list is
// then a new one). What is left of the parsed file is released before this returns, whatever
// the outcome.
Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed);

// The tetrahedra of a consumed parsed file in the form the host's builders take, for the load:
// the same points in the same order and the same cells as unstructured_mesh_from_owned_msh
// gives, and the same failures, but with 32-bit point numbers (the low 32 bits of each; they
// are exact while there are at most 2^32 points), written in place over the element section's
// array of node tags that the cell blocks share (a new list when they are of both widths), so
// that the load needs neither a list of 64-bit indices nor a narrowed copy of it. The array
// keeps its size, but the memory past the numbers (the tags of the other element blocks, the
// second half of 64-bit tags) goes back to the system. A file without tetrahedra gives no
// positions, no cell blocks and no numbers.
struct MshTetrahedra {
  Vec<Position> positions;           // one per point, in order of first reference
  Vec<std::uint64_t> cell_counts;    // per cell block (element block of type 4 with elements)
  Vec<std::uint32_t> point_numbers;  // four per tetrahedron, block after block
};

Result<MshTetrahedra, MshImportError> msh_tetrahedra_from_owned_msh(ParsedMsh parsed);

}  // namespace tessaly
