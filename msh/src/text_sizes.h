// Text size values, the bulk of a text file (node and element tags): the one place that reads
// them in bulk.
//
// read_text_sizes reads whitespace-separated values one after the other from a place in the
// text. Its fast path reads a value of the common form, 1 to 16 ASCII digits ended by a
// whitespace byte, straight from a window of 64 bytes whose bytes are classified once
// (classify_window: one bit per byte for whitespace, one for digits), however many values and
// lines the window holds: the masks give each value's first byte and the whitespace byte after
// it, lowest first (trailing_zeroes, clear_lowest_bit), and its digits become its value eight at
// a time (digits_value). read_element_line reads an element's line, whose values are most often
// short, as one from a window of 48 bytes, two or four values at a time (two_digits_values).
//
// Any other value, or one that a window does not hold whole, goes to the cursor's general reader
// (MshCursor::text_number), which decides every rule (a leading '+', a value past 2^64 - 1, what
// may end a number) and gives every refusal its message; the common form is a form that reader
// takes, with the same value and the same end, so the two paths agree wherever the fast one
// answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cursor.h"
#include "tessaly/platform/bits.h"
#include "tessaly/platform/compiler.h"
#include "tessaly/platform/simd.h"

namespace tessaly {

static_assert(kLittleEndian, "text bytes are read eight at a time as little-endian numbers");

constexpr std::size_t kTextWindowBytes = 64;

// Bit i tells whether byte i of a window is whitespace (space, tab to carriage return), or an
// ASCII digit.
struct TextWindow {
  std::uint64_t spaces;
  std::uint64_t digits;
};

// The window of the 16 * Parts bytes at p (64 by default); the bits past them are clear.
template <int Parts = 4>
TESSALY_ALWAYS_INLINE TextWindow classify_window(const char* p) noexcept {
  static_assert(Parts >= 1 && Parts <= 4, "at most 64 bytes");
  TextWindow w{0, 0};
#if defined(TESSALY_SSE2)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  for (int part = 0; part < Parts; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Tab to carriage return: v - '\t' at most 4, unsigned; a digit: v - '0' at most 9.
    const __m128i control = _mm_sub_epi8(v, tab);
    const __m128i is_control = _mm_cmpeq_epi8(_mm_min_epu8(control, four), control);
    const __m128i is_space = _mm_or_si128(_mm_cmpeq_epi8(v, blank), is_control);
    const __m128i digit = _mm_sub_epi8(v, zero);
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(digit, nine), digit);
    w.spaces |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_space)))
                << (16 * part);
    w.digits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(is_digit)))
                << (16 * part);
  }
#else
  for (std::size_t i = 0; i < 16 * Parts; ++i) {
    w.spaces |= static_cast<std::uint64_t>(msh_is_space(p[i])) << i;
    w.digits |= static_cast<std::uint64_t>(p[i] >= '0' && p[i] <= '9') << i;
  }
#endif
  return w;
}

// The value of the first `length` (1 to 8) bytes of `word`, all ASCII digits, read from text in
// this machine's order (the first digit in the lowest byte, and the most significant): pairs,
// then quadruples, then the eight are combined in three multiplications.
TESSALY_ALWAYS_INLINE std::uint64_t digits_value(std::uint64_t word, unsigned length) noexcept {
  std::uint64_t v = (word - 0x3030303030303030) << (8 * (8 - length));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

// The value of a number of the common form: `length` (1 to 16) ASCII digits at p, of which 16
// bytes may be read.
TESSALY_ALWAYS_INLINE std::uint64_t common_form_value(const char* p, unsigned length) noexcept {
  static constexpr std::uint64_t kPowersOfTen[9] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
  std::uint64_t high;
  std::memcpy(&high, p, 8);
  if (length <= 8) {
    return digits_value(high, length);
  }
  std::uint64_t low;
  std::memcpy(&low, p + 8, 8);
  return digits_value(high, 8) * kPowersOfTen[length - 8] + digits_value(low, length - 8);
}

#if defined(TESSALY_SSE2)
// digits_value of two words at once, each with its digits moved up to its top bytes (the last
// digit in the top byte) and zeros below them: the two values, each in the low half of its
// 64-bit lane.
inline __m128i two_digits_values(std::uint64_t first, std::uint64_t second) noexcept {
  __m128i v = _mm_set_epi64x(static_cast<long long>(second), static_cast<long long>(first));
  // Digit bytes to their values; the zeros below them stay zero.
  v = _mm_subs_epu8(v, _mm_set1_epi8('0'));
  // Pairs of digits (the first in the low byte), then pairs of pairs, then the two halves.
  v = _mm_and_si128(_mm_add_epi16(_mm_mullo_epi16(v, _mm_set1_epi16(10)), _mm_srli_epi16(v, 8)),
                    _mm_set1_epi16(0x00FF));
  v = _mm_madd_epi16(v, _mm_set1_epi32(0x00010064));
  return _mm_add_epi64(_mm_mul_epu32(v, _mm_set1_epi32(10000)), _mm_srli_epi64(v, 32));
}
#endif

namespace text_sizes_detail {

// The first byte of each number in a window (not whitespace, after whitespace or at the window's
// start) and the whitespace byte after each: the i-th of each belong to the i-th number.
TESSALY_ALWAYS_INLINE std::uint64_t number_firsts(const TextWindow& w) noexcept {
  return ~w.spaces & ((w.spaces << 1) | 1);
}
TESSALY_ALWAYS_INLINE std::uint64_t number_ends(const TextWindow& w) noexcept {
  return w.spaces & (~w.spaces << 1);
}

// Takes up to `wanted` values of the common form from the window `w` at p, one after the other,
// as take(k, ...), take(k + 1, ...), ..., up to the first value of another form or the first
// that the window does not hold whole. Returns how many it took, and sets `after` to the end of
// the last.
template <class Take>
TESSALY_ALWAYS_INLINE std::uint64_t take_from_window(const TextWindow& w, const char* p,
                                                     std::uint64_t wanted, std::uint64_t k,
                                                     Take& take, const char*& after) {
  std::uint64_t firsts = number_firsts(w);
  std::uint64_t ends = number_ends(w);
  // The numbers that end before the first byte that is neither whitespace nor a digit hold
  // digits only.
  const std::uint64_t others = ~(w.spaces | w.digits);
  if (others != 0) {
    ends &= (std::uint64_t{1} << trailing_zeroes(others)) - 1;
  }
  std::uint64_t taken = 0;
  for (; taken < wanted && ends != 0; ++taken) {
    const unsigned first = trailing_zeroes(firsts);
    const unsigned stop = trailing_zeroes(ends);
    if (stop - first > 16) {
      break;
    }
    take(k + taken, common_form_value(p + first, stop - first));
    after = p + stop;
    firsts = clear_lowest_bit(firsts);
    ends = clear_lowest_bit(ends);
  }
  return taken;
}

// Where the window `w` at p holds no value whole: where to go on from (past its whitespace, or to
// a number that may run past it), or null where its first number must go to the general reader
// (one of another form, or one longer than a window).
inline const char* step_past(const TextWindow& w, const char* p) noexcept {
  const std::uint64_t firsts = number_firsts(w);
  if (firsts == 0) {
    return p + kTextWindowBytes;  // whitespace only
  }
  const unsigned first = trailing_zeroes(firsts);
  if (first == 0 || number_ends(w) != 0) {
    return nullptr;
  }
  return p + first;
}

}  // namespace text_sizes_detail

// Reads `count` text size values from p (the cursor's own position is not used), calling
// take(k, value) for each, k counting them from 0: from windows where they hold them in the
// common form, else through the general reader. Returns the position after the last value; null
// on a refusal, which the cursor has recorded.
template <class Take>
TESSALY_ALWAYS_INLINE const char* read_text_sizes(MshCursor& c, const char* p, std::uint64_t count,
                                                  Take&& take) {
  std::uint64_t k = 0;
  while (k < count) {
    if (static_cast<std::size_t>(c.end() - p) >= kTextWindowBytes + 16) {
      const TextWindow w = classify_window(p);
      const std::uint64_t taken = text_sizes_detail::take_from_window(w, p, count - k, k, take, p);
      if (taken != 0) {
        k += taken;
        continue;
      }
      if (const char* on = text_sizes_detail::step_past(w, p)) {
        p = on;
        continue;
      }
    }
    // A number of another form, one longer than a window, or one near the end of the text.
    std::uint64_t value = 0;
    c.set_pos(p);
    if (!c.text_number(value)) {
      return nullptr;
    }
    take(k, value);
    ++k;
    p = c.pos();
  }
  return p;
}

// Whether read_element_line takes element lines of Nodes node tags: those whose common form fits
// its window (1 + Nodes values of up to 8 bytes, each ended by a whitespace byte).
template <unsigned Nodes>
constexpr bool kReadsElementLines = Nodes >= 1 && 9 * (1 + Nodes) <= 48;

namespace text_sizes_detail {

#if defined(TESSALY_SSE2)
// Where the window `w` at p starts with an element line of the common form (see
// read_element_line): the end of its last value, with its Nodes node tags in `words`, each the 8
// bytes from the byte after the value before moved up so that its last digit is the top byte.
// Else 0.
template <unsigned Nodes>
TESSALY_ALWAYS_INLINE unsigned common_form_line(const TextWindow& w, const char* p,
                                                std::uint64_t* words) noexcept {
  // Whitespace may come before the element's tag (the end of the line before, in any form).
  // Each node tag is taken from right after the whitespace byte that ends the value before: any
  // further whitespace before its digits counts as leading zeros (its bytes are below '0', and
  // two_digits_values' subtraction stops at zero).
  const unsigned lead = trailing_zeroes(~w.spaces | (std::uint64_t{1} << 63));
  std::uint64_t ends = number_ends(w);
  unsigned lengths = 0;  // every length less one, or-ed: below 8 where none is longer
  unsigned stop = 0;
  for (unsigned i = 0; i <= Nodes; ++i) {
    if (ends == 0) {
      return 0;  // a value runs past the window
    }
    const unsigned first = i == 0 ? lead : stop + 1;
    stop = trailing_zeroes(ends);
    ends = clear_lowest_bit(ends);
    lengths |= stop - first - 1;
    if (i != 0) {
      // Moved up by 8 - length bytes: for a length of 1 to 8, this shift modulo 64.
      std::uint64_t word;
      std::memcpy(&word, p + first, 8);
      words[i - 1] = word << ((8 * (first - stop)) & 63);
    }
  }
  // Up to the end of the last value, only whitespace and digits.
  const std::uint64_t before_stop = (std::uint64_t{1} << stop) - 1;
  if (lengths >= 8 || (~(w.spaces | w.digits) & before_stop) != 0) {
    return 0;
  }
  return stop;
}

// The values of the node tags that common_form_line found, into node_tags: four at a time where
// Tag is 32 bits wide, else two.
template <unsigned Nodes, class Tag>
TESSALY_ALWAYS_INLINE void store_node_tags(const std::uint64_t* words, Tag* node_tags) {
  unsigned i = 0;
  if constexpr (sizeof(Tag) == 4 && Nodes >= 4) {
    const __m128i low = two_digits_values(words[0], words[1]);
    const __m128i high = two_digits_values(words[2], words[3]);
    // Each value fits 32 bits: the low halves of the four lanes.
    const __m128i values = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(low), _mm_castsi128_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(node_tags), values);
    i = 4;
  }
  for (; i + 2 <= Nodes; i += 2) {
    const __m128i values = two_digits_values(words[i], words[i + 1]);
    if constexpr (sizeof(Tag) == 4) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(node_tags + i),
                       _mm_shuffle_epi32(values, _MM_SHUFFLE(3, 1, 2, 0)));
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(node_tags + i), values);
    }
  }
  if constexpr (Nodes % 2 != 0) {
    // A word of zeros has the value 0.
    node_tags[Nodes - 1] =
        static_cast<Tag>(_mm_cvtsi128_si32(two_digits_values(words[Nodes - 1], 0)));
  }
}
#endif

// An element's line value by value, through the general reader; kept out of the loop over the
// lines.
template <unsigned Nodes, class Tag>
TESSALY_NOINLINE const char* read_element_line_by_value(MshCursor& c, const char* p, Tag* node_tags,
                                                        std::uint64_t& tags_or) {
  c.set_pos(p);
  std::uint64_t element_tag = 0;
  if (!c.text_number(element_tag)) {
    return nullptr;
  }
  for (unsigned i = 0; i < Nodes; ++i) {
    std::uint64_t tag = 0;
    if (!c.text_number(tag)) {
      return nullptr;
    }
    node_tags[i] = static_cast<Tag>(tag);
    tags_or |= tag;
  }
  return c.pos();
}

}  // namespace text_sizes_detail

// Reads an element's line from p: its tag (read, so that a malformed one refuses the file, but
// not kept) and its Nodes node tags into node_tags[0 .. Nodes), each or-ed into `tags_or` (where
// Tag is 32 bits wide the or tells whether a tag needed more). Returns the position after the
// line's last value, null on a refusal.
//
// The line's common form, an element tag of 1 to 8 digits and node tags of at most 8 bytes each
// (counting any whitespace before their digits past the byte that ends the value before), is
// read as one from the 48 bytes at p, two or four node tags at a time; such tags fit 32 bits, and
// `tags_or` needs nothing of them. Any other line, one near the end of the text, or every line
// where the SIMD paths are off, goes to the general reader value by value.
template <unsigned Nodes, class Tag>
TESSALY_ALWAYS_INLINE const char* read_element_line(MshCursor& c, const char* p, Tag* node_tags,
                                                    std::uint64_t& tags_or) {
  static_assert(kReadsElementLines<Nodes>, "a line of the common form fits the window");
#if defined(TESSALY_SSE2)
  if (static_cast<std::size_t>(c.end() - p) >= kTextWindowBytes + 16) {
    std::uint64_t words[Nodes];
    if (const unsigned stop =
            text_sizes_detail::common_form_line<Nodes>(classify_window<3>(p), p, words)) {
      text_sizes_detail::store_node_tags<Nodes>(words, node_tags);
      return p + stop;
    }
  }
#endif
  return text_sizes_detail::read_element_line_by_value<Nodes>(c, p, node_tags, tags_or);
}

}  // namespace tessaly
