#include "sections.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "element_types.h"
#include "quick_sizes.h"

namespace tessaly {
namespace {

constexpr std::uint64_t kMaxTag = std::numeric_limits<std::uint64_t>::max();

// A text parse asks for the pages of its arrays this many bytes ahead of its writes: a file
// that declares more than it holds then costs at most this much memory past what it filled. A
// binary parse asks for a whole array at once, since its count is checked against the exact
// bytes that it takes.
constexpr std::uint64_t kTextStretchBytes = std::uint64_t{1} << 20;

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

// Elements per stretch of an array of `per` values of 8 bytes each (at least one element).
std::uint64_t text_stretch(std::uint64_t per) {
  return std::max<std::uint64_t>(1, kTextStretchBytes / (8 * std::max<std::uint64_t>(per, 1)));
}

// Binary size values of one width and byte order, so that the bulk loops compile to plain loads.
template <unsigned Width, bool Swap>
struct SizeCodec {
  static constexpr unsigned kWidth = Width;
  static constexpr bool kSwap = Swap;

  // The value at p; for 16-byte values the high half is or-ed into `high`.
  static std::uint64_t load(const char* p, std::uint64_t& high) noexcept {
    if constexpr (Width == 1) {
      return static_cast<unsigned char>(*p);
    } else if constexpr (Width == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return Swap ? __builtin_bswap16(v) : v;
    } else if constexpr (Width == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return Swap ? msh_swap(v) : v;
    } else if constexpr (Width == 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return Swap ? msh_swap(v) : v;
    } else {
      constexpr bool kLittleFile = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) != Swap;
      std::uint64_t low;
      std::uint64_t top;
      std::memcpy(&low, p + (kLittleFile ? 0 : 8), 8);
      std::memcpy(&top, p + (kLittleFile ? 8 : 0), 8);
      high |= top;
      return Swap ? msh_swap(low) : low;
    }
  }
};

// Calls f with the codec of the file's width and byte order.
template <class F>
bool with_codec(const MshCursor& c, F&& f) {
  const bool swap = c.swapped();
  switch (c.width()) {
    case 1:
      return swap ? f(SizeCodec<1, true>{}) : f(SizeCodec<1, false>{});
    case 2:
      return swap ? f(SizeCodec<2, true>{}) : f(SizeCodec<2, false>{});
    case 4:
      return swap ? f(SizeCodec<4, true>{}) : f(SizeCodec<4, false>{});
    case 8:
      return swap ? f(SizeCodec<8, true>{}) : f(SizeCodec<8, false>{});
    default:
      return swap ? f(SizeCodec<16, true>{}) : f(SizeCodec<16, false>{});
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

// Reads a block of n node tags, keeping them (at the end of `listed`) only when they are not
// first, first + 1, ...
template <class C>
bool binary_node_tags(MshCursor& c, std::uint64_t n, MshNodeRecord& record,
                      MshVector<std::uint64_t>& listed) {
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
    const std::size_t base = listed.size();
    reserve_block(listed, n);
    listed.populate(base, n);
    std::uint64_t* out = listed.data() + base;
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
    listed.set_size(base + n);
    record.sequential_tags = 0;
    record.tag_or_start = base;
  }
  c.set_pos(start + n * C::kWidth);
  return true;
}

// The next text size value, read through a local position so that the element loop keeps it in
// a register: the common form in place, anything else through the cursor.
__attribute__((always_inline)) inline bool next_text_size(MshCursor& c, const char*& p,
                                                          std::uint64_t& value) {
  const char* const end = c.end();
  while (p != end && msh_is_space(*p)) {
    ++p;
  }
  if (const char* next = msh_quick_size(p, end, value)) {
    p = next;
    return true;
  }
  c.set_pos(p);
  const bool read = c.text_number<std::uint64_t>(value);
  p = c.pos();
  return read;
}

// The same for a real: the common form (no leading '+', ended by whitespace or the end) through
// from_chars in place, anything else through the cursor, which gives every refusal its message.
__attribute__((always_inline)) inline bool next_text_real(MshCursor& c, const char*& p,
                                                          double& value) {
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
  const char* p = c.pos();
  std::uint64_t first = 0;
  MSH_TRY(next_text_size(c, p, first));
  bool runs = first <= kMaxTag - (n - 1);
  for (std::uint64_t i = 1; i < n; ++i) {
    std::uint64_t tag = 0;
    MSH_TRY(next_text_size(c, p, tag));
    runs = runs && tag == first + i;
  }
  c.set_pos(p);
  record.sequential_tags = runs ? 1 : 0;
  record.tag_or_start = runs ? first : 0;
  return true;
}

bool keep_text_node_tags(MshCursor& c, const char* tags_at, std::uint64_t n, MshNodeRecord& record,
                         MshVector<std::uint64_t>& listed) {
  const char* const after = c.pos();
  c.set_pos(tags_at);
  const std::size_t base = listed.size();
  reserve_block(listed, n);
  std::uint64_t* out = listed.data() + base;
  const std::uint64_t stretch = text_stretch(1);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (i % stretch == 0) {
      listed.populate(base + i, stretch);
    }
    MSH_TRY(c.text_number(out[i]));
  }
  listed.set_size(base + n);
  record.tag_or_start = base;
  c.set_pos(after);
  return true;
}

// Appends `count` doubles to `values`: the x, y, z of count / 3 nodes, so that the array's room
// stays whole nodes.
bool read_doubles(MshCursor& c, MshVector<double>& values, std::uint64_t count) {
  const std::size_t base = values.size();
  if (!c.binary()) {
    reserve_block(values, count, 3);
    double* const out = values.data() + base;
    const std::uint64_t stretch = text_stretch(1);
    const char* p = c.pos();
    for (std::uint64_t k = 0; k < count; ++k) {
      if (k % stretch == 0) {
        values.populate(base + k, stretch);
      }
      MSH_TRY(next_text_real(c, p, out[k]));
    }
    c.set_pos(p);
    values.set_size(base + count);
    return true;
  }
  if (c.remaining() / 8 < count) {
    return c.truncated();
  }
  reserve_block(values, count, 3);
  values.populate(base, count);
  double* const out = values.data() + base;
  std::memcpy(out, c.pos(), count * 8);
  if (c.swapped()) {
    for (std::uint64_t k = 0; k < count; ++k) {
      std::uint64_t bits;
      std::memcpy(&bits, out + k, 8);
      bits = msh_swap(bits);
      std::memcpy(out + k, &bits, 8);
    }
  }
  values.set_size(base + count);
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
    MSH_TRY(with_codec(c, [&](auto codec) {
      return binary_node_tags<decltype(codec)>(c, n, record, section.listed_tags);
    }));
    MSH_TRY(read_doubles(c, section.coordinates, 3 * n));
  } else {
    const char* const tags_at = c.pos();
    MSH_TRY(check_text_node_tags(c, n, record));
    MSH_TRY(read_doubles(c, section.coordinates, 3 * n));
    if (record.sequential_tags == 0) {
      MSH_TRY(keep_text_node_tags(c, tags_at, n, record, section.listed_tags));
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

// Element by element: the tag, then the node tags. Nodes is a compile-time node count, or 0 for
// one known only at run time. The element tag is checked (it must fit 64 bits) but not kept:
// nothing reads it. Tags are stored as Tag; for 32-bit storage, `wide` collects the bits above
// them, which tell that the block needs 64-bit storage after all.
template <class C, unsigned Nodes, class Tag>
const char* copy_elements(const char* p, std::uint64_t count, std::uint32_t nodes, Tag* node_tags,
                          std::uint64_t& high, std::uint64_t& wide) {
  const std::uint32_t per = Nodes != 0 ? Nodes : nodes;
#if defined(__SSE2__)
  if constexpr (C::kWidth == 8 && !C::kSwap && Nodes == 4 && sizeof(Tag) == 4) {
    // Tetrahedra of 8-byte sizes in this machine's order, the common binary file: each
    // element's four node tags are two 16-byte loads, whose low halves are the 32-bit tags and
    // whose high halves gather into `wide`, as the loop below finds them.
    __m128i above = _mm_setzero_si128();
    for (std::uint64_t i = 0; i < count; ++i, p += 40, node_tags += 4) {
      const __m128 first =
          _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
      const __m128 second =
          _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)));
      const __m128i low = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
      above = _mm_or_si128(
          above, _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(node_tags), low);
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), above);
    wide |= halves[0] | halves[1];
    return p;
  }
#endif
  for (std::uint64_t i = 0; i < count; ++i) {
    if constexpr (C::kWidth == 16) {
      C::load(p, high);
    }
    p += C::kWidth;
    for (std::uint32_t j = 0; j < per; ++j) {
      const std::uint64_t tag = C::load(p, high);
      if constexpr (sizeof(Tag) < 8 && C::kWidth > 4) {
        wide |= tag >> 32;
      }
      node_tags[j] = static_cast<Tag>(tag);
      p += C::kWidth;
    }
    node_tags += per;
  }
  return p;
}

// Reads a block of n elements of `per` nodes into node_tags, an array of Tag that holds room for
// them all.
// False with `wide` set when a tag does not fit a Tag of 32 bits (nothing is recorded then:
// the caller reads the block again into 64-bit storage).
template <class C, class Tag>
bool binary_elements(MshCursor& c, std::uint64_t n, std::uint32_t per, Tag* nodes,
                     bool& wide_tags) {
  const char* const start = c.pos();
  std::uint64_t high = 0;
  std::uint64_t wide = 0;
  const char* end = nullptr;
  switch (per) {
    case 4:
      end = copy_elements<C, 4>(start, n, per, nodes, high, wide);
      break;
    case 3:
      end = copy_elements<C, 3>(start, n, per, nodes, high, wide);
      break;
    case 10:
      end = copy_elements<C, 10>(start, n, per, nodes, high, wide);
      break;
    default:
      end = copy_elements<C, 0>(start, n, per, nodes, high, wide);
      break;
  }
  if (wide != 0) {
    wide_tags = true;
    return false;
  }
  if (high != 0) {
    return refuse_too_large<C>(c, start, n * (1 + std::uint64_t{per}));
  }
  c.set_pos(end);
  return true;
}

// At most this many numbers per element are read as one line (msh_quick_sizes).
constexpr std::uint32_t kQuickLineNumbers = 8;

// The same for text, appending to `tags`; `wide_tags` is set (and false returned, nothing
// recorded) at the first tag that does not fit a 32-bit Tag. Nodes is a compile-time node count,
// or 0 for one known only at run time, as in copy_elements.
template <class Tag, unsigned Nodes>
bool text_elements_of(MshCursor& c, std::uint64_t n, std::uint32_t nodes_per, MshVector<Tag>& tags,
                      bool& wide_tags) {
  const std::uint32_t per = Nodes != 0 ? Nodes : nodes_per;
  const std::size_t base = tags.size();
  Tag* nodes = tags.data() + base;
  const char* p = c.pos();
  const char* const end = c.end();
  const bool by_lines = per + 1 <= kQuickLineNumbers;
  const std::uint64_t stretch = text_stretch(per);
  constexpr std::uint64_t kLargest = static_cast<Tag>(~std::uint64_t{0});
  // The numbers of a line where the count is known at compile time, else 0.
  constexpr unsigned kLineNumbers = Nodes != 0 ? Nodes + 1 : 0;
  std::uint64_t asked = 0;  // the elements whose memory has been asked for
  for (std::uint64_t i = 0; i < n; ++i) {
    if (i == asked) {
      tags.populate(base + i * per, stretch * per);
      asked = i + stretch;
    }
    if constexpr (Nodes == 4 && std::is_same_v<Tag, std::uint32_t>) {
      // Most tetrahedron lines, in a loop of their own up to the memory asked for: short
      // numbers, converted two at a time.
      const std::uint64_t until = std::min(asked, n);
      while (const char* next = msh_quick_tetrahedron_line(p, end, nodes)) {
        nodes += 4;
        p = next;
        if (++i == until) {
          break;
        }
      }
      if (i == until) {
        --i;  // the loop's own step follows
        continue;
      }
    }
    if (by_lines) {
      // The element tag (checked, not kept) and the node tags in one go, where they all have
      // the common form; otherwise number by number below.
      // The node tags go straight to their place; a declined line's are written again below.
      std::uint64_t largest = 0;
      if (const char* next = msh_quick_sizes_to<1, kLineNumbers>(
              p, end, per + 1, [&](unsigned k, std::uint64_t value) {
                // Above kLargest where any value is (a 32-bit Tag: any has a high bit).
                largest |= value;
                // Number 0 is the element tag.
                nodes[k - 1] = static_cast<Tag>(value);
              })) {
        if (largest > kLargest) {
          wide_tags = true;
          return false;
        }
        nodes += per;
        p = next;
        continue;
      }
    }
    std::uint64_t tag = 0;  // checked, not kept
    MSH_TRY(next_text_size(c, p, tag));
    for (std::uint32_t j = 0; j < per; ++j) {
      std::uint64_t node = 0;
      MSH_TRY(next_text_size(c, p, node));
      if (node > kLargest) {
        wide_tags = true;
        return false;
      }
      nodes[j] = static_cast<Tag>(node);
    }
    nodes += per;
  }
  c.set_pos(p);
  return true;
}

template <class Tag>
bool text_elements(MshCursor& c, std::uint64_t n, std::uint32_t per, MshVector<Tag>& tags,
                   bool& wide_tags) {
  switch (per) {
    case 4:
      return text_elements_of<Tag, 4>(c, n, per, tags, wide_tags);
    case 3:
      return text_elements_of<Tag, 3>(c, n, per, tags, wide_tags);
    default:
      return text_elements_of<Tag, 0>(c, n, per, tags, wide_tags);
  }
}

// Appends a block's n elements of `per` nodes to `tags`, recording where they start.
template <class Tag>
bool append_elements(MshCursor& c, std::uint64_t n, std::uint32_t per, MshVector<Tag>& tags,
                     bool& wide, MshElementRecord& record) {
  const std::uint64_t count = n * per;
  const std::size_t base = tags.size();
  reserve_block(tags, count);
  bool read = false;
  if (!c.binary()) {
    read = text_elements(c, n, per, tags, wide);
  } else {
    tags.populate(base, count);
    read = with_codec(c, [&](auto codec) {
      return binary_elements<decltype(codec)>(c, n, per, tags.data() + base, wide);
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
bool read_element_tags(MshCursor& c, std::uint64_t n, std::uint32_t per, MshElementSection& section,
                       MshElementRecord& record) {
  const char* const first = c.pos();
  bool wide = false;
  record.wide = 0;
  const bool read = append_elements(c, n, per, section.narrow_tags, wide, record);
  if (!wide) {
    return read;
  }
  // What the 32-bit read wrote of this block is not wanted: its memory goes before the block's
  // tags are read again at twice the width (but for the stretch that the next block's 32-bit
  // read writes into).
  section.narrow_tags.discard_written_past(section.narrow_tags.size());
  c.set_pos(first);
  record.wide = 1;
  return append_elements(c, n, per, section.wide_tags, wide, record);
}

bool parse_element_block(MshCursor& c, MshElementSection& section) {
  MshElementRecord record{};
  MSH_TRY(c.int_value(record.entity_dim));
  MSH_TRY(c.int_value(record.entity_tag));
  const char* type_at = c.here();
  std::int32_t type = 0;
  MSH_TRY(c.int_value(type));
  const int nodes = msh_element_node_count(type);
  if (nodes < 0) {
    return c.fail(type_at, "unsupported element type " + std::to_string(type));
  }
  record.element_type = static_cast<std::uint8_t>(type);
  const std::uint32_t per = static_cast<std::uint32_t>(nodes);
  std::uint64_t n = 0;
  MSH_TRY(c.size_value(n));
  MSH_TRY(c.count_fits(n, c.min_bytes(1 + per, 0, 0)));
  record.element_count = n;
  MSH_TRY(read_element_tags(c, n, per, section, record));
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
