// The conversion of a parsed MSH 4.1 file into an UnstructuredMesh of its 4-node tetrahedra.
//
// Why it looks like this. A file of millions of tetrahedra names every node by its tag four
// times per tetrahedron on average, so a node reference must cost a constant: the node section
// is indexed once (MshNodeIndex), and every reference then takes one lookup in that index,
// whatever the number of node blocks. The index trusts nothing of the section header: its tag
// range comes from the tags the blocks list. Where the listed tags are dense (their range is
// within a small multiple of the node count) it is a flat array by tag; otherwise it is a hash
// table keyed with fresh keys from the process's key source, so that no choice of tags can
// pile them up in one probe chain. Either way its memory grows with the number of listed nodes,
// never with the values of the tags. Where the section's tags run on, one per node, in file order
// over all blocks (the form a file written by Gmsh has), a tag's slot is its distance from the
// first tag and the index stores nothing per node.
//
// A tag names the node listed with it: the first block, in file order, that lists the tag, and
// within that block its last listing. A tag that no block lists names no node.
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
// outlive it and stay unchanged.
class MshNodeIndex {
 public:
  // What find() answers for a tag that no block lists.
  static constexpr std::uint64_t kNoSlot = ~std::uint64_t{0};

  // Indexes every node of every block of `section`: O(listed nodes + blocks).
  explicit MshNodeIndex(const MshNodeSection& section);

  // The slot of the node listed with `tag`, or kNoSlot. Slots are below slot_count(), and two
  // different tags never share one, so a caller can keep per-node state in an array of
  // slot_count() entries.
  std::uint64_t find(std::uint64_t tag) const noexcept {
    const std::uint64_t slot = tag - first_tag_;
    switch (kind_) {
      case Kind::Sequential:
        return slot < node_count_ ? slot : kNoSlot;
      case Kind::Dense:
        return slot < by_tag_.size() && by_tag_.data()[slot] != nullptr ? slot : kNoSlot;
      case Kind::Hashed:
        break;
    }
    return find_hashed(tag);
  }

  std::uint64_t slot_count() const noexcept;

  // The number of different tags listed: the number of nodes that a tag can name.
  std::uint64_t node_count() const noexcept { return node_count_; }

  // The x, y, z of the node in `slot`, a slot that find() returned.
  Position coordinates(std::uint64_t slot) const noexcept {
    const double* node = nullptr;
    switch (kind_) {
      case Kind::Sequential:
        node = run_ != nullptr ? run_ + 3 * slot : sequential_node(slot);
        break;
      case Kind::Dense:
        node = by_tag_.data()[slot];
        break;
      case Kind::Hashed:
        node = table_.data()[slot].coordinates;
        break;
    }
    return Position{node[0], node[1], node[2]};
  }

 private:
  enum class Kind : std::uint8_t { Sequential, Dense, Hashed };

  struct Entry {
    std::uint64_t tag;
    const double* coordinates;  // null in a free slot
  };

  // A run of the sequential form's nodes: the blocks before it hold `first` nodes.
  struct Run {
    std::uint64_t first;
    const double* coordinates;
  };

  void index_sequential(const MshNodeSection& section);
  const double* sequential_node(std::uint64_t slot) const noexcept;
  void fill_dense(const MshNodeSection& section);
  void fill_hashed(const MshNodeSection& section, std::uint64_t listed);
  void insert_hashed(std::uint64_t tag, const double* coordinates) noexcept;
  std::uint64_t find_hashed(std::uint64_t tag) const noexcept;

  Kind kind_ = Kind::Dense;
  std::uint64_t node_count_ = 0;
  std::uint64_t first_tag_ = 0;  // sequential, dense: the tag of slot 0
  const double* run_ = nullptr;  // sequential, all in one block: that block's coordinates
  Vec<Run> runs_;                // sequential over several blocks: one per block with nodes
  Vec<const double*> by_tag_;    // dense: the node of tag first_tag_ + slot, or null
  Vec<Entry> table_;             // hashed: open addressing, a power-of-two number of slots
  HashKeys keys_{};              // hashed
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
// consumed. Where the first cell block's element node tags are kept in 64 bits, they are
// rewritten into point numbers in place and that array becomes the mesh's index list, grown to
// take the other cell blocks' numbers, instead of a new list of the whole size (32-bit tags
// cannot hold 64-bit numbers: the list is then a new one). What is left of the parsed file is
// released before this returns, whatever the outcome.
Result<UnstructuredMesh, MshImportError> unstructured_mesh_from_owned_msh(ParsedMsh parsed);

// The tetrahedra of a consumed parsed file in the form the host's builders take, for the load:
// the same points in the same order and the same cells as unstructured_mesh_from_owned_msh
// gives, and the same failures, but with 32-bit point numbers (the low 32 bits of each; they
// are exact while there are at most 2^32 points), written over the first cell block's node
// tags in place, so that the load needs neither a list of 64-bit indices nor a narrowed copy of
// it. A file without tetrahedra gives no positions, no cell blocks and no numbers.
struct MshTetrahedra {
  Vec<Position> positions;           // one per point, in order of first reference
  Vec<std::uint64_t> cell_counts;    // per cell block (element block of type 4 with elements)
  Vec<std::uint32_t> point_numbers;  // four per tetrahedron, block after block
};

Result<MshTetrahedra, MshImportError> msh_tetrahedra_from_owned_msh(ParsedMsh parsed);

}  // namespace tessaly
