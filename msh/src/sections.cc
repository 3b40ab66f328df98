#include "sections.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "binary_sizes.h"
#include "element_types.h"
#include "tessaly/platform/bits.h"
#include "tessaly/platform/compiler.h"
#include "tessaly/platform/simd.h"
#include "text_sizes.h"

namespace tessaly {
namespace {

constexpr std::uint64_t kMaxTag = std::numeric_limits<std::uint64_t>::max();

// A text parse asks for the pages of its arrays a chunk at a time, just before it writes them: a
// file that declares more than it holds then costs at most a chunk of memory past what it
// filled. A binary parse asks for a whole array at once, since its count is checked against the
// exact bytes that it takes.
constexpr std::uint64_t kTextChunkBytes = std::uint64_t{1} << 20;

// The items of a text chunk, where each item takes `values` values of 8 bytes (at least one).
std::uint64_t text_chunk(std::uint64_t values) {
  return std::max<std::uint64_t>(1, kTextChunkBytes / (8 * std::max<std::uint64_t>(values, 1)));
}

// Room for `count` more elements in a section's array, which grows block by block: by at least
// half of what it holds, so that many small blocks cost few moves (a large array moves by
// remapping its pages, without a copy). Where the size and `count` are multiples of `unit`, so
// is the capacity afterwards (the node coordinates, x, y, z per node, keep room for whole nodes:
// the import turns their block into one of positions).
template <class T>
void reserve_block(MshVector<T>& array, std::size_t count, std::size_t unit = 1) {
  if (count > array.capacity() - array.size()) {
    std::size_t half = array.size() / 2;
    half -= half % unit;
    array.reserve_exact(std::max(count, half));
  }
}

// Refuses a run of `count` binary size values at `start` of which one does not fit 64 bits,
// naming the first such value.
template <class C>
bool refuse_too_large(MshCursor& c, const char* start, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t high = 0;
    C::load(start + i * C::kWidth, high);
    if (high != 0) {
      c.set_pos(start + i * C::kWidth);
      break;
    }
  }
  return c.too_large();
}

// The header of "$Nodes" and "$Elements": the block count (checked against the bytes left, so
// that the blocks can be reserved), the tag count, the smallest and the largest tag.
bool read_section_header(MshCursor& c, std::uint64_t& blocks, std::uint64_t& count,
                         std::uint64_t& min_tag, std::uint64_t& max_tag, const char* what) {
  const char* at = c.here();
  MSH_TRY(c.size_value(blocks));
  MSH_TRY(c.size_value(count));
  MSH_TRY(c.size_value(min_tag));
  MSH_TRY(c.size_value(max_tag));
  // A section that declares no entries has no tags to bound, whatever its bounds say and however
  // many (empty) blocks follow: an empty mesh is written as "0 0 0 0", and a single empty block
  // as "1 0 1 0".
  if (count != 0 && min_tag == 0) {
    return c.fail(at, std::string("the smallest ") + what + " tag is 0");
  }
  if (count != 0 && max_tag < min_tag) {
    return c.fail(at, std::string("the largest ") + what + " tag is below the smallest");
  }
  return c.count_fits(blocks, c.min_bytes(1, 3, 0));
}

// ---- $Entities -------------------------------------------------------------------------------

bool read_int_list(MshCursor& c, MshVector<std::int32_t>& out) {
  std::uint64_t count = 0;
  MSH_TRY(c.size_value(count));
  MSH_TRY(c.count_fits(count, c.min_bytes(0, 1, 0)));
  for (std::uint64_t i = 0; i < count; ++i) {
    std::int32_t value = 0;
    MSH_TRY(c.int_value(value));
    out.push_back(value);
  }
  return true;
}

bool parse_entity_list(MshCursor& c, std::uint64_t count, bool points, MshEntityList& list) {
  MSH_TRY(c.count_fits(count, points ? c.min_bytes(1, 1, 3) : c.min_bytes(2, 1, 6)));
  list.tags.reserve(count);
  list.bounding_boxes.reserve(6 * count);
  list.physical_offsets.reserve(count + 1);
  list.bounding_offsets.reserve(count + 1);
  list.physical_offsets.push_back(0);
  list.bounding_offsets.push_back(0);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::int32_t tag = 0;
    MSH_TRY(c.int_value(tag));
    list.tags.push_back(tag);
    double box[6];
    for (int k = 0; k < (points ? 3 : 6); ++k) {
      MSH_TRY(c.double_value(box[k]));
    }
    if (points) {
      std::memcpy(box + 3, box, 3 * sizeof(double));
    }
    list.bounding_boxes.append(box, 6);
    MSH_TRY(read_int_list(c, list.physical_tags));
    list.physical_offsets.push_back(list.physical_tags.size());
    if (!points) {
      MSH_TRY(read_int_list(c, list.bounding_tags));
    }
    list.bounding_offsets.push_back(list.bounding_tags.size());
  }
  return true;
}

// ---- $Nodes ----------------------------------------------------------------------------------

// Reads a block of n binary node tags, keeping them (at the end of `kept`) only when they are
// not first, first + 1, ...
template <class C>
bool binary_node_tags(MshCursor& c, std::uint64_t n, MshNodeRecord& record,
                      MshVector<std::uint64_t>& kept) {
  const char* const start = c.pos();
  std::uint64_t high = 0;
  const std::uint64_t first = C::load(start, high);
  std::uint64_t i = 1;
  if (first <= kMaxTag - (n - 1)) {
    while (i < n && C::load(start + i * C::kWidth, high) == first + i) {
      ++i;
    }
  }
  if (i == n && high == 0) {
    record.sequential_tags = 1;
    record.tag_or_start = first;
  } else {
    const std::size_t base = kept.size();
    reserve_block(kept, n);
    kept.populate(base, n);
    std::uint64_t* out = kept.data() + base;
    if constexpr (C::kWidth == 8 && !C::kSwap) {
      std::memcpy(out, start, n * 8);
    } else {
      for (std::uint64_t k = 0; k < n; ++k) {
        out[k] = C::load(start + k * C::kWidth, high);
      }
    }
    if (high != 0) {
      return refuse_too_large<C>(c, start, n);
    }
    kept.set_size(base + n);
    record.sequential_tags = 0;
    record.tag_or_start = base;
  }
  c.set_pos(start + n * C::kWidth);
  return true;
}

// The next text real from p, through a local position so that a loop over many keeps it in a
// register: the common form (no leading '+', ended by whitespace or the end) through from_chars
// in place, anything else through the cursor, which gives every refusal its message.
TESSALY_ALWAYS_INLINE bool read_text_real(MshCursor& c, const char*& p, double& value) {
  const char* const end = c.end();
  while (p != end && msh_is_space(*p)) {
    ++p;
  }
  if (p != end && *p != '+') {
    const auto [next, ec] = msh_from_chars(p, end, value);
    if (ec == std::errc() && (next == end || msh_is_space(*next))) {
      p = next;
      return true;
    }
  }
  c.set_pos(p);
  const bool read = c.text_number(value);
  p = c.pos();
  return read;
}

// Text node tags are read twice when a block keeps them: once to check them and find whether
// they run first, first + 1, ... (then nothing is kept), and once more, after the coordinates,
// to keep them. So room for the tags is made only once the file has shown that it holds the
// block's coordinates as well: a block that declares more nodes than the file holds costs no
// memory for its tags. The second read cannot fail.
bool check_text_node_tags(MshCursor& c, std::uint64_t n, MshNodeRecord& record) {
  std::uint64_t first = 0;
  bool runs = true;
  const char* const next = read_text_sizes(c, c.pos(), n, [&](std::uint64_t k, std::uint64_t tag) {
    if (k == 0) {
      first = tag;
      runs = first <= kMaxTag - (n - 1);
    } else {
      runs = runs && tag == first + k;
    }
  });
  MSH_TRY(next != nullptr);
  c.set_pos(next);
  record.sequential_tags = runs ? 1 : 0;
  record.tag_or_start = runs ? first : 0;
  return true;
}

bool keep_text_node_tags(MshCursor& c, const char* tags_at, std::uint64_t n, MshNodeRecord& record,
                         MshVector<std::uint64_t>& kept) {
  const char* const after = c.pos();
  const std::size_t base = kept.size();
  reserve_block(kept, n);
  std::uint64_t* const out = kept.data() + base;
  const std::uint64_t chunk = text_chunk(1);
  const char* p = tags_at;
  for (std::uint64_t first = 0; first < n; first += chunk) {
    const std::uint64_t count = std::min(chunk, n - first);
    kept.populate(base + first, count);
    p = read_text_sizes(c, p, count,
                        [&](std::uint64_t k, std::uint64_t tag) { out[first + k] = tag; });
    MSH_TRY(p != nullptr);
  }
  kept.set_size(base + n);
  record.tag_or_start = base;
  c.set_pos(after);
  return true;
}

// Appends the x, y, z of `nodes` nodes to `coordinates`, whose room stays whole nodes.
bool read_coordinates(MshCursor& c, MshVector<double>& coordinates, std::uint64_t nodes) {
  const std::uint64_t count = 3 * nodes;
  const std::size_t base = coordinates.size();
  if (!c.binary()) {
    reserve_block(coordinates, count, 3);
    double* const out = coordinates.data() + base;
    const std::uint64_t chunk = text_chunk(1);
    const char* p = c.pos();
    for (std::uint64_t k = 0; k < count; ++k) {
      if (k % chunk == 0) {
        coordinates.populate(base + k, chunk);
      }
      MSH_TRY(read_text_real(c, p, out[k]));
    }
    c.set_pos(p);
    coordinates.set_size(base + count);
    return true;
  }
  if (c.remaining() / 8 < count) {
    return c.truncated();
  }
  reserve_block(coordinates, count, 3);
  coordinates.populate(base, count);
  double* const out = coordinates.data() + base;
  std::memcpy(out, c.pos(), count * 8);
  if (c.swapped()) {
    for (std::uint64_t k = 0; k < count; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, out + k, 8);
      bits = byte_swap(bits);
      std::memcpy(out + k, &bits, 8);
    }
  }
  coordinates.set_size(base + count);
  c.set_pos(c.pos() + count * 8);
  return true;
}

bool parse_node_block(MshCursor& c, MshNodeSection& section) {
  MshNodeRecord record{};
  MSH_TRY(c.int_value(record.entity_dim));
  MSH_TRY(c.int_value(record.entity_tag));
  const char* parametric_at = c.here();
  std::int32_t parametric = 0;
  MSH_TRY(c.int_value(parametric));
  if (parametric != 0) {
    return c.fail(parametric_at, "parametric nodes are not supported");
  }
  std::uint64_t n = 0;
  MSH_TRY(c.size_value(n));
  MSH_TRY(c.count_fits(n, c.min_bytes(1, 0, 3)));
  record.first_node = section.coordinates.size() / 3;
  if (n == 0) {
    record.sequential_tags = 1;
    record.tag_or_start = 0;
  } else if (c.binary()) {
    MSH_TRY(with_codec(c.width(), c.swapped(), [&](auto codec) {
      return binary_node_tags<decltype(codec)>(c, n, record, section.kept_tags);
    }));
    MSH_TRY(read_coordinates(c, section.coordinates, n));
  } else {
    const char* const tags_at = c.pos();
    MSH_TRY(check_text_node_tags(c, n, record));
    MSH_TRY(read_coordinates(c, section.coordinates, n));
    if (record.sequential_tags == 0) {
      MSH_TRY(keep_text_node_tags(c, tags_at, n, record, section.kept_tags));
    }
  }
  // Room for every declared block was made before the first one.
  section.records.push_back(record);
  return true;
}

// Whether the blocks' tags, in file order, run on from one block to the next.
void mark_sequential_section(MshNodeSection& section) {
  section.sequential_tags = true;
  section.first_tag = 0;
  bool any = false;
  std::uint64_t last = 0;
  for (const MshNodeBlock& block : section.blocks()) {
    if (block.node_count == 0) {
      continue;
    }
    if (!block.sequential_tags || (any && (last == kMaxTag || block.first_tag != last + 1))) {
      section.sequential_tags = false;
      section.first_tag = 0;
      return;
    }
    if (!any) {
      section.first_tag = block.first_tag;
      any = true;
    }
    last = block.first_tag + (block.node_count - 1);
  }
}

// ---- $Elements -------------------------------------------------------------------------------

// An element block's node tags are stored as Tag: 32 bits first, and 64 where a tag does not fit
// them (the block is then read again, see read_element_tags). While reading into 32 bits, the
// bits of every tag above them are or-ed together (`above` in the binary read, the high half of
// `tags_or` in the text one), which tells the block needs 64 after all.
template <class Tag>
constexpr bool kNarrow = sizeof(Tag) == 4;

// Calls f with an element's node count as a compile-time constant where it is a common one (4:
// tetrahedra and quadrangles, 3: triangles, 10: second-order tetrahedra), else with 0, so that
// the loops over an element's tags can be laid out for it.
template <class F>
decltype(auto) with_known_nodes(std::uint32_t nodes_per_element, F&& f) {
  switch (nodes_per_element) {
    case 4:
      return f(std::integral_constant<unsigned, 4>{});
    case 3:
      return f(std::integral_constant<unsigned, 3>{});
    case 10:
      return f(std::integral_constant<unsigned, 10>{});
    default:
      return f(std::integral_constant<unsigned, 0>{});
  }
}

// A block of n binary elements, each an element tag (read and checked, not kept: nothing reads
// it) and then `nodes_per_element` node tags, into node_tags. KnownNodes is nodes_per_element
// where known at compile time (0 where not), so that the loop over an element's tags is laid out
// in place.
template <class C, unsigned KnownNodes, class Tag>
const char* copy_binary_elements(const char* p, std::uint64_t n, std::uint32_t nodes_per_element,
                                 Tag* node_tags, std::uint64_t& high, std::uint64_t& above) {
  const std::uint32_t nodes = KnownNodes != 0 ? KnownNodes : nodes_per_element;
#if defined(TESSALY_SSE2)
  if constexpr (C::kWidth == 8 && !C::kSwap && KnownNodes == 4 && kNarrow<Tag>) {
    // Tetrahedra of 8-byte sizes in this machine's order, the common binary file: each
    // element's four node tags are two 16-byte loads, whose low halves are the 32-bit tags and
    // whose high halves gather into `above`, as the plain loop below finds them.
    __m128i high_halves = _mm_setzero_si128();
    for (std::uint64_t i = 0; i < n; ++i, p += 40, node_tags += 4) {
      const __m128 first =
          _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
      const __m128 second =
          _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)));
      const __m128i low = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
      high_halves = _mm_or_si128(
          high_halves, _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(node_tags), low);
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), high_halves);
    above |= halves[0] | halves[1];
    return p;
  }
#endif
  for (std::uint64_t i = 0; i < n; ++i) {
    C::load(p, high);  // the element tag
    p += C::kWidth;
    for (std::uint32_t j = 0; j < nodes; ++j) {
      const std::uint64_t tag = C::load(p, high);
      if constexpr (kNarrow<Tag>) {
        above |= tag >> 32;
      }
      node_tags[j] = static_cast<Tag>(tag);
      p += C::kWidth;
    }
    node_tags += nodes;
  }
  return p;
}

// Reads a block of n binary elements of `nodes_per_element` nodes into node_tags, which has room
// for them all. False with `wide` set where a tag does not fit a Tag of 32 bits (nothing is
// recorded then: the caller reads the block again into 64-bit storage).
template <class C, class Tag>
bool binary_elements(MshCursor& c, std::uint64_t n, std::uint32_t nodes_per_element, Tag* node_tags,
                     bool& wide) {
  const char* const start = c.pos();
  std::uint64_t high = 0;
  std::uint64_t above = 0;
  const char* const end = with_known_nodes(nodes_per_element, [&](auto known) {
    return copy_binary_elements<C, decltype(known)::value>(start, n, nodes_per_element, node_tags,
                                                           high, above);
  });
  if (above != 0) {
    wide = true;
    return false;
  }
  if (high != 0) {
    return refuse_too_large<C>(c, start, n * (1 + std::uint64_t{nodes_per_element}));
  }
  c.set_pos(end);
  return true;
}

// The same for text: each element a line of 1 + `nodes_per_element` numbers, its element tag (read
// and checked, not kept) and its node tags, read a chunk of elements at a time, for whose tags the
// memory is provided first. KnownNodes as in copy_binary_elements.
template <class Tag, unsigned KnownNodes>
bool text_elements(MshCursor& c, std::uint64_t n, std::uint32_t nodes_per_element, Tag* node_tags,
                   MshVector<Tag>& tags, bool& wide) {
  const std::uint32_t nodes = KnownNodes != 0 ? KnownNodes : nodes_per_element;
  const std::uint64_t chunk = text_chunk(nodes);
  const std::size_t base = static_cast<std::size_t>(node_tags - tags.data());
  const char* p = c.pos();
  std::uint64_t tags_or = 0;  // every node tag read, or-ed
  for (std::uint64_t first = 0; first < n; first += chunk) {
    const std::uint64_t elements = std::min(chunk, n - first);
    tags.populate(base + first * nodes, elements * nodes);
    for (std::uint64_t i = 0; i < elements; ++i, node_tags += nodes) {
      // An element's line: its tag (read and checked, not kept), then its node tags.
      if constexpr (kReadsElementLines<KnownNodes>) {
        p = read_element_line<KnownNodes>(c, p, node_tags, tags_or);
      } else {
        p = read_text_sizes(c, p, 1 + std::uint64_t{nodes},
                            [&](std::uint64_t k, std::uint64_t tag) {
                              if (k != 0) {
                                node_tags[k - 1] = static_cast<Tag>(tag);
                                tags_or |= tag;
                              }
                            });
      }
      MSH_TRY(p != nullptr);
    }
    if (kNarrow<Tag> && (tags_or >> 32) != 0) {
      wide = true;
      return false;
    }
  }
  c.set_pos(p);
  return true;
}

// Appends a block's n elements of `nodes_per_element` nodes to `tags`, recording where they start.
template <class Tag>
bool append_elements(MshCursor& c, std::uint64_t n, std::uint32_t nodes_per_element,
                     MshVector<Tag>& tags, bool& wide, MshElementRecord& record) {
  const std::uint64_t count = n * nodes_per_element;
  const std::size_t base = tags.size();
  reserve_block(tags, count);
  Tag* const node_tags = tags.data() + base;
  bool read = false;
  if (!c.binary()) {
    read = with_known_nodes(nodes_per_element, [&](auto known) {
      return text_elements<Tag, decltype(known)::value>(c, n, nodes_per_element, node_tags, tags,
                                                        wide);
    });
  } else {
    tags.populate(base, count);
    read = with_codec(c.width(), c.swapped(), [&](auto codec) {
      return binary_elements<decltype(codec)>(c, n, nodes_per_element, node_tags, wide);
    });
  }
  if (read) {
    tags.set_size(base + count);
    record.first_tag = base;
  }
  return read;
}

// Reads the elements into tags of one width: 32 bits first, and when a tag does not fit them,
// the whole block again into 64 (the cursor goes back to the block's first element). A
// refusal in the 32-bit read is the refusal of the 64-bit one, since both read the same numbers
// in the same order and only the storage differs. Sizes of at most 4 bytes always fit.
bool read_element_tags(MshCursor& c, std::uint64_t n, std::uint32_t nodes_per_element,
                       MshElementSection& section, MshElementRecord& record) {
  const char* const first = c.pos();
  bool wide = false;
  record.wide = 0;
  const bool read = append_elements(c, n, nodes_per_element, section.narrow_tags, wide, record);
  if (!wide) {
    return read;
  }
  // What the 32-bit read wrote of this block is not wanted: its memory goes before the block's
  // tags are read again at twice the width (but for what the next block's 32-bit read writes
  // into first).
  section.narrow_tags.discard_written_past(section.narrow_tags.size());
  c.set_pos(first);
  record.wide = 1;
  return append_elements(c, n, nodes_per_element, section.wide_tags, wide, record);
}

bool parse_element_block(MshCursor& c, MshElementSection& section) {
  MshElementRecord record{};
  MSH_TRY(c.int_value(record.entity_dim));
  MSH_TRY(c.int_value(record.entity_tag));
  const char* type_at = c.here();
  std::int32_t type = 0;
  MSH_TRY(c.int_value(type));
  const int node_count = msh_element_node_count(type);
  if (node_count < 0) {
    return c.fail(type_at, "unsupported element type " + std::to_string(type));
  }
  record.element_type = static_cast<std::uint8_t>(type);
  const std::uint32_t nodes_per_element = static_cast<std::uint32_t>(node_count);
  std::uint64_t n = 0;
  MSH_TRY(c.size_value(n));
  MSH_TRY(c.count_fits(n, c.min_bytes(1 + nodes_per_element, 0, 0)));
  record.element_count = n;
  MSH_TRY(read_element_tags(c, n, nodes_per_element, section, record));
  // Room for every declared block was made before the first one.
  section.records.push_back(record);
  return true;
}

// ---- binary sections that are walked ---------------------------------------------------------

bool skip_int_list(MshCursor& c) {
  std::uint64_t count = 0;
  MSH_TRY(c.size_value(count));
  return c.skip_items(count, 4);
}

bool walk_periodic(MshCursor& c) {
  std::uint64_t links = 0;
  MSH_TRY(c.size_value(links));
  for (std::uint64_t i = 0; i < links; ++i) {
    MSH_TRY(c.skip_items(3, 4));  // entity dim, tag, master tag
    std::uint64_t affine = 0;
    MSH_TRY(c.size_value(affine));
    MSH_TRY(c.skip_items(affine, 8));
    std::uint64_t pairs = 0;
    MSH_TRY(c.size_value(pairs));
    MSH_TRY(c.skip_items(pairs, 2 * std::size_t{c.width()}));
  }
  return true;
}

bool walk_ghost_elements(MshCursor& c) {
  std::uint64_t ghosts = 0;
  MSH_TRY(c.size_value(ghosts));
  for (std::uint64_t i = 0; i < ghosts; ++i) {
    MSH_TRY(c.skip_items(1, c.width()));  // element tag
    MSH_TRY(c.skip_items(1, 4));          // partition tag
    MSH_TRY(skip_int_list(c));            // ghost partition tags
  }
  return true;
}

bool walk_partitioned_entities(MshCursor& c) {
  std::uint64_t partitions = 0;
  MSH_TRY(c.size_value(partitions));
  std::uint64_t ghost_entities = 0;
  MSH_TRY(c.size_value(ghost_entities));
  MSH_TRY(c.skip_items(ghost_entities, 8));  // entity tag, partition
  std::uint64_t counts[4];
  for (std::uint64_t& count : counts) {
    MSH_TRY(c.size_value(count));
  }
  for (int dim = 0; dim < 4; ++dim) {
    for (std::uint64_t i = 0; i < counts[dim]; ++i) {
      MSH_TRY(c.skip_items(3, 4));  // tag, parent dim, parent tag
      MSH_TRY(skip_int_list(c));    // partition tags
      MSH_TRY(c.skip_items(dim == 0 ? 3 : 6, 8));
      MSH_TRY(skip_int_list(c));  // physical tags
      if (dim > 0) {
        MSH_TRY(skip_int_list(c));  // bounding entities
      }
    }
  }
  return true;
}

}  // namespace

bool parse_entities(MshCursor& c, MshEntities& entities) {
  std::uint64_t counts[4];
  for (std::uint64_t& count : counts) {
    MSH_TRY(c.size_value(count));
  }
  for (int dim = 0; dim < 4; ++dim) {
    MSH_TRY(parse_entity_list(c, counts[dim], dim == 0, entities.by_dimension[dim]));
  }
  return true;
}

bool parse_nodes(MshCursor& c, MshNodeSection& section) {
  std::uint64_t block_count = 0;
  MSH_TRY(read_section_header(c, block_count, section.num_nodes, section.min_node_tag,
                              section.max_node_tag, "node"));
  section.records.reserve(block_count);
  for (std::uint64_t i = 0; i < block_count; ++i) {
    MSH_TRY(parse_node_block(c, section));
  }
  mark_sequential_section(section);
  return true;
}

bool parse_elements(MshCursor& c, MshElementSection& section) {
  std::uint64_t block_count = 0;
  MSH_TRY(read_section_header(c, block_count, section.num_elements, section.min_element_tag,
                              section.max_element_tag, "element"));
  section.records.reserve(block_count);
  for (std::uint64_t i = 0; i < block_count; ++i) {
    MSH_TRY(parse_element_block(c, section));
  }
  return true;
}

bool msh_walks_binary_section(std::string_view name) noexcept {
  return name == "$Periodic" || name == "$GhostElements" || name == "$PartitionedEntities";
}

bool walk_binary_section(MshCursor& c, std::string_view name) {
  if (name == "$Periodic") {
    return walk_periodic(c);
  }
  if (name == "$GhostElements") {
    return walk_ghost_elements(c);
  }
  return walk_partitioned_entities(c);
}

}  // namespace tessaly
