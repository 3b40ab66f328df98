/*
 * Builds a tetrahedral mesh of the unit cube in memory and turns such a mesh into the bytes of an
 * MSH 4.1 file. Building first fixes the tag of each grid node, then cuts tags and coordinates
 * into node blocks, and last fills element blocks by looking up tags by grid position. Writing
 * passes one MshWriter through a function per section or group of sections, in file order, so text
 * and binary files come from the same calls. The two halves share only the GenMesh, so a caller
 * can change it in between. Random numbers are used for node tags alone and come from the seed in
 * the options.
 */
#include "tessaly/msh_gen/generator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <utility>

namespace tessaly {
namespace {

// Splits count items into `parts` runs as equal as possible: the start of run i.
std::uint64_t run_start(std::uint64_t count, std::uint32_t parts, std::uint32_t i) {
  // The end of run i is the start of run i + 1, so the runs leave no gap and do not overlap: 125
  // items in 2 parts start at 0 and 62 and end at 125. More parts than items gives some empty
  // runs. The number of parts must not be 0.
  return count * i / parts;
}

// The result is indexed by grid position, not by tag: entry g is the tag of grid node g. In each
// order the tags must be unique, since elements refer to nodes by tag.
std::vector<std::uint64_t> node_tags(std::uint64_t count, const GenOptions& options,
                                     std::mt19937_64& random) {
  std::vector<std::uint64_t> tags(count);
  switch (options.node_tags) {
    case GenTagOrder::Sequential:
      std::iota(tags.begin(), tags.end(), 1);
      break;
    case GenTagOrder::Shuffled:
      std::iota(tags.begin(), tags.end(), 1);
      std::shuffle(tags.begin(), tags.end(), random);
      break;
    case GenTagOrder::Sparse: {
      std::uint64_t tag = 0;
      for (std::uint64_t& t : tags) {
        // Each step is 1, 2 or 3, so tags rise strictly and cannot repeat. Remainders 0, 2, 1 give
        // the tags 1, 4, 6.
        tag += 1 + random() % 3;
        t = tag;
      }
      break;
    }
    case GenTagOrder::BlocksReversed: {
      std::uint64_t tag = 1;
      // Numbers the last block first. With 125 nodes in 2 blocks, nodes 62 to 124 get tags 1 to 63
      // and nodes 0 to 61 get 64 to 125. The cuts must be the ones generate_tet_mesh uses for its
      // blocks, or the jumps in the tags would fall inside a block.
      for (std::uint32_t b = options.node_blocks; b-- > 0;) {
        const std::uint64_t end = run_start(count, options.node_blocks, b + 1);
        for (std::uint64_t i = run_start(count, options.node_blocks, b); i < end; ++i) {
          tags[i] = tag++;
        }
      }
      break;
    }
  }
  return tags;
}

// The six tetrahedra of a cube around its diagonal from corner 0 to corner 7 (corner bits: x 1,
// y 2, z 4), each listed with a positive volume.
constexpr std::array<std::array<int, 4>, 6> kCubeTets = {{
    {0, 1, 3, 7},
    {0, 3, 2, 7},
    {0, 2, 6, 7},
    {0, 6, 4, 7},
    {0, 4, 5, 7},
    {0, 5, 1, 7},
}};

void write_entities(MshWriter& w, const GenMesh& mesh) {
  w.line("$Entities");
  // These counts (points, curves, surfaces, volumes) must match the entity lines below. In binary
  // files int32, size and real also fix how many bytes a value takes, so using one for another
  // would shift all that follows.
  w.size(1).size(1).size(1).size(mesh.volumes).newline();
  w.int32(1).real(0).real(0).real(0).size(0).newline();
  // The curve is the cube's edge along x. Its two ends are both point 1, the second with a minus
  // sign for its direction.
  w.int32(1).real(0).real(0).real(0).real(1).real(0).real(0).size(0).size(2);
  w.int32(1).int32(-1).newline();
  w.int32(1).real(0).real(0).real(0).real(1).real(1).real(0).size(1).int32(2).size(1);
  w.int32(1).newline();
  for (std::uint32_t v = 0; v < mesh.volumes; ++v) {
    w.int32(static_cast<std::int32_t>(v + 1));
    w.real(0).real(0).real(0).real(1).real(1).real(1).size(1).int32(3).size(1).int32(1);
    w.newline();
  }
  w.line("$EndEntities");
}

// The line after a "$Nodes" or "$Elements" name: blocks, tags in all, smallest and largest tag
// (1 and 1 when there is none).
template <class Block>
void write_section_header(MshWriter& w, const char* name, const std::vector<Block>& blocks) {
  std::uint64_t total = 0;
  // Starts at the largest 64-bit value so that the first tag replaces it. All tags are scanned
  // because shuffled tags do not have their extremes at the ends.
  std::uint64_t min_tag = ~std::uint64_t{0};
  std::uint64_t max_tag = 0;
  for (const Block& b : blocks) {
    total += b.tags.size();
    for (std::uint64_t t : b.tags) {
      min_tag = std::min(min_tag, t);
      max_tag = std::max(max_tag, t);
    }
  }
  if (total == 0) {
    min_tag = max_tag = 1;
  }
  w.line(name);
  w.size(blocks.size()).size(total).size(min_tag).size(max_tag).newline();
}

void write_nodes(MshWriter& w, const GenMesh& mesh) {
  write_section_header(w, "$Nodes", mesh.node_blocks);
  for (const GenNodeBlock& b : mesh.node_blocks) {
    w.int32(b.entity_dim).int32(b.entity_tag).int32(0).size(b.tags.size()).newline();
    // The format wants all tags of a block before its first coordinate, hence two loops. The
    // second runs over the coordinates, so there must be exactly three per tag.
    for (std::uint64_t t : b.tags) {
      w.size(t).newline();
    }
    for (std::size_t i = 0; i < b.coordinates.size(); i += 3) {
      w.real(b.coordinates[i]).real(b.coordinates[i + 1]).real(b.coordinates[i + 2]).newline();
    }
  }
  w.line("$EndNodes");
}

void write_elements(MshWriter& w, const GenMesh& mesh) {
  write_section_header(w, "$Elements", mesh.element_blocks);
  for (const GenElementBlock& b : mesh.element_blocks) {
    w.int32(b.entity_dim).int32(b.entity_tag).int32(b.element_type).size(b.tags.size());
    w.newline();
    for (std::size_t i = 0; i < b.tags.size(); ++i) {
      w.size(b.tags[i]);
      for (std::uint32_t j = 0; j < b.nodes_per_element; ++j) {
        // Only the first node tag of a block's first element can be padded: with 3 digits asked
        // for, tag 7 is written as 007 in a text file.
        const unsigned digits = i == 0 && j == 0 ? b.first_node_tag_digits : 0;
        w.padded_size(b.node_tags[i * b.nodes_per_element + j], digits);
      }
      w.newline();
    }
  }
  w.line("$EndElements");
}

// Sections the reader skips or walks without keeping anything: their content only has to be
// well formed.
void write_leading_extras(MshWriter& w) {
  w.line("$PhysicalNames").line("2").line("3 1 \"volume\"").line("2 2 \"bottom\"");
  w.line("$EndPhysicalNames");
  // The section names stand inside a line here, so a reader that looks for them anywhere in the
  // bytes, not just at the start of a line, would be misled.
  w.line("$Comments").line("Generated mesh. Not the end: $EndNodes, $Elements");
  w.line("$EndComments");
}

void write_partitioned_entities(MshWriter& w, std::uint32_t volumes) {
  w.line("$PartitionedEntities");
  w.size(1).newline().size(1).int32(1).int32(1).newline();
  w.size(1).size(0).size(0).size(volumes).newline();
  w.int32(1).int32(0).int32(1).size(1).int32(1).real(0).real(0).real(0).size(0).newline();
  for (std::uint32_t v = 0; v < volumes; ++v) {
    w.int32(static_cast<std::int32_t>(v + 1)).int32(3).int32(1).size(1).int32(1);
    w.real(0).real(0).real(0).real(1).real(1).real(1).size(1).int32(3).size(0).newline();
  }
  w.line("$EndPartitionedEntities");
}

// The periodic link and the node data need two nodes of one block. If each block has fewer than
// two, as with 8 nodes in 8 blocks, the link is written with no node pairs and the node data is
// left out.
void write_trailing_extras(MshWriter& w, const GenMesh& mesh) {
  const GenNodeBlock* first = nullptr;
  for (const GenNodeBlock& b : mesh.node_blocks) {
    if (b.tags.size() >= 2) {
      first = &b;
      break;
    }
  }
  w.line("$Periodic");
  w.size(1).newline().int32(2).int32(1).int32(1).newline().size(16);
  for (int i = 0; i < 16; ++i) {
    // Entries 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so the transform is the
    // identity.
    w.real(i % 5 == 0 ? 1.0 : 0.0);
  }
  w.newline().size(first != nullptr ? 1 : 0).newline();
  if (first != nullptr) {
    w.size(first->tags[0]).size(first->tags[1]).newline();
  }
  w.line("$EndPeriodic");

  w.line("$GhostElements");
  w.size(1).newline().size(1).int32(1).size(2).int32(2).int32(3).newline();
  w.line("$EndGhostElements");

  if (first != nullptr) {
    w.line("$NodeData").line("1").line("\"temperature\"").line("1").line("0.0").line("3");
    // The integer tags are time step 0, one value per node and 2 nodes. The last must equal the
    // number of turns of the loop below.
    w.line("0").line("1").line("2");
    for (int i = 0; i < 2; ++i) {
      w.int32(static_cast<std::int32_t>(first->tags[i])).real(20.5 + i).newline();
    }
    w.line("$EndNodeData");
  }
}

}  // namespace

GenMesh generate_tet_mesh(const GenOptions& options) {
  // At least one cell is made even for 0. The 64-bit type keeps the products below from being
  // worked out in 32 bits.
  const std::uint64_t n = std::max<std::uint32_t>(options.cells_per_side, 1);
  const std::uint64_t side = n + 1;
  const std::uint64_t node_count = side * side * side;
  std::mt19937_64 random(options.seed);
  const std::vector<std::uint64_t> tags = node_tags(node_count, options, random);

  GenMesh mesh;
  mesh.volumes = std::max<std::uint32_t>(options.tet_blocks, 1);
  mesh.extra_sections = options.extra_sections;
  const std::uint32_t node_blocks = std::max<std::uint32_t>(options.node_blocks, 1);
  for (std::uint32_t b = 0; b < node_blocks; ++b) {
    GenNodeBlock& block = mesh.node_blocks.emplace_back();
    // Node blocks beyond the number of volumes all go to the last volume: 4 node blocks with 2
    // volumes get entity tags 1, 2, 2, 2.
    block.entity_tag = static_cast<std::int32_t>(std::min(b, mesh.volumes - 1) + 1);
    const std::uint64_t begin = run_start(node_count, node_blocks, b);
    const std::uint64_t end = run_start(node_count, node_blocks, b + 1);
    block.tags.assign(tags.begin() + static_cast<std::ptrdiff_t>(begin),
                      tags.begin() + static_cast<std::ptrdiff_t>(end));
    block.coordinates.reserve(3 * (end - begin));
    for (std::uint64_t g = begin; g < end; ++g) {
      // Takes the grid index apart, x running fastest. With n = 2 there are 3 nodes a side, and g
      // = 14 gives x 2, y 1, z 1, so the point (1, 0.5, 0.5). tag_at below does the reverse and
      // must keep the same order.
      block.coordinates.push_back(static_cast<double>(g % side) / static_cast<double>(n));
      block.coordinates.push_back(static_cast<double>(g / side % side) / static_cast<double>(n));
      block.coordinates.push_back(static_cast<double>(g / side / side) / static_cast<double>(n));
    }
  }
  const auto tag_at = [&](std::uint64_t i, std::uint64_t j, std::uint64_t k) {
    return tags[i + side * (j + side * k)];
  };

  // One counter serves all blocks, so element tags run from 1 without gaps in file order, whatever
  // the element type.
  std::uint64_t next_element = 1;
  // The reference points into a vector that the next call may reallocate, so a block must be
  // filled before another is added.
  const auto add_block = [&](std::int32_t dim, std::int32_t entity, std::int32_t type,
                             std::uint32_t nodes) -> GenElementBlock& {
    GenElementBlock& block = mesh.element_blocks.emplace_back();
    block.entity_dim = dim;
    block.entity_tag = entity;
    block.element_type = type;
    block.nodes_per_element = nodes;
    return block;
  };
  // The number of tags passed must equal the block's nodes_per_element, since the list is flat and
  // is cut up again by that number when written.
  const auto add_element = [&](GenElementBlock& block, std::initializer_list<std::uint64_t> ns) {
    block.tags.push_back(next_element++);
    block.node_tags.insert(block.node_tags.end(), ns);
  };

  if (options.other_elements) {
    add_element(add_block(0, 1, 15, 1), {tag_at(0, 0, 0)});
  }
  const std::uint64_t cubes = n * n * n;
  for (std::uint32_t b = 0; b < mesh.volumes; ++b) {
    GenElementBlock& block = add_block(3, static_cast<std::int32_t>(b + 1), 4, 4);
    const std::uint64_t end = run_start(cubes, mesh.volumes, b + 1);
    block.tags.reserve(6 * (end - run_start(cubes, mesh.volumes, b)));
    block.node_tags.reserve(4 * block.tags.capacity());
    for (std::uint64_t c = run_start(cubes, mesh.volumes, b); c < end; ++c) {
      // Cubes are counted with n a side, nodes with n + 1. With n = 2, cube 5 is i 1, j 0, k 1.
      const std::uint64_t i = c % n;
      const std::uint64_t j = c / n % n;
      const std::uint64_t k = c / n / n;
      const auto corner = [&](int bits) {
        return tag_at(i + (bits & 1), j + ((bits >> 1) & 1), k + ((bits >> 2) & 1));
      };
      for (const auto& tet : kCubeTets) {
        add_element(block, {corner(tet[0]), corner(tet[1]), corner(tet[2]), corner(tet[3])});
      }
    }
    // Placed after the first tetrahedron block, so with several volumes a reader meets other
    // element types between two runs of tetrahedra.
    if (options.other_elements && b == 0) {
      GenElementBlock& triangles = add_block(2, 1, 2, 3);
      for (std::uint64_t j = 0; j < n; ++j) {
        for (std::uint64_t i = 0; i < n; ++i) {
          // Both triangles share the diagonal that the tetrahedra draw on the bottom of the cube,
          // so they match faces of the mesh.
          add_element(triangles, {tag_at(i, j, 0), tag_at(i + 1, j + 1, 0), tag_at(i + 1, j, 0)});
          add_element(triangles, {tag_at(i, j, 0), tag_at(i, j + 1, 0), tag_at(i + 1, j + 1, 0)});
        }
      }
      GenElementBlock& lines = add_block(1, 1, 1, 2);
      for (std::uint64_t i = 0; i < n; ++i) {
        add_element(lines, {tag_at(i, 0, 0), tag_at(i + 1, 0, 0)});
      }
    }
  }
  if (options.other_elements) {
    add_block(3, 1, 4, 4);  // a block without elements
  }
  return mesh;
}

std::string write_msh(const GenMesh& mesh, MshFormat format) {
  MshWriter w(format);
  w.header();
  if (mesh.extra_sections) {
    write_leading_extras(w);
  }
  write_entities(w, mesh);
  if (mesh.extra_sections) {
    write_partitioned_entities(w, mesh.volumes);
  }
  write_nodes(w, mesh);
  write_elements(w, mesh);
  if (mesh.extra_sections) {
    write_trailing_extras(w, mesh);
  }
  // Moves the bytes out instead of copying them, so the writer must not be used after this.
  return w.take();
}

}  // namespace tessaly
