// The reader's cursor over the file's bytes: every read checks the bounds first, and every
// failure is recorded once, with its place, after which the caller unwinds by returning false.
//
// Its text numbers are the general reader: std::from_chars (locale-free, no allocation, no
// per-token string) for integers, fast_float's from_chars for reals, which rounds as strtod does
// (the host's standard library has no floating-point std::from_chars). It decides the rules of a
// text number and gives every refusal its message; the bulk of a file, its tags and coordinates,
// takes the fast paths of text_sizes.h and sections.cc first, which agree with it wherever they
// answer. Binary numbers are read through memcpy and, for a file of the other byte order, a byte
// swap (binary_sizes.h).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include <fast_float/fast_float.h>

#include "binary_sizes.h"
#include "tessaly/platform/bits.h"

// Unwinds a parsing function once the cursor has recorded a failure.
#define MSH_TRY(expr) \
  do {                \
    if (!(expr)) {    \
      return false;   \
    }                 \
  } while (0)

namespace tessaly {

inline bool msh_is_space(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A number of type T from [first, last), as std::from_chars reads it: reals through fast_float,
// whose from_chars takes the same forms (an optional '-', decimal digits with an optional point
// and exponent, inf, infinity, nan and nan(...)) and rounds as strtod does.
template <class T>
auto msh_from_chars(const char* first, const char* last, T& value) noexcept {
  if constexpr (std::is_floating_point_v<T>) {
    return fast_float::from_chars(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
}

// The value of a real that from_chars found out of range, [start, next) being its digits,
// point and exponent (no leading '+'): infinity when its magnitude is beyond the double range,
// zero below it, with its sign. (Debian 12's fast_float gives those values itself, without an
// error; later releases report the range error, as std::from_chars does.)
double msh_out_of_range_real(const char* start, const char* next) noexcept;

class MshCursor {
 public:
  MshCursor(const char* data, std::size_t size) noexcept
      : begin_(data), end_(data + size), pos_(data) {}

  // The file's encoding, known once the header has been read.
  void set_binary(unsigned data_size, bool swap) noexcept {
    binary_ = true;
    width_ = data_size;
    swap_ = swap;
  }
  bool binary() const noexcept { return binary_; }
  unsigned width() const noexcept { return width_; }
  bool swapped() const noexcept { return swap_; }

  // The section named in error messages.
  void set_section(std::string_view name) noexcept { section_ = name; }

  const char* pos() const noexcept { return pos_; }
  const char* end() const noexcept { return end_; }
  void set_pos(const char* pos) noexcept { pos_ = pos; }
  std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - pos_); }
  bool at_end() const noexcept { return pos_ == end_; }

  // Where the next number starts (in text files after the whitespace before it), for messages.
  const char* here() noexcept {
    if (!binary_) {
      skip_space();
    }
    return pos_;
  }

  void skip_space() noexcept {
    while (pos_ != end_ && msh_is_space(*pos_)) {
      ++pos_;
    }
  }

  // One number of the file's encoding: a size value, a 4-byte int, a double.
  bool size_value(std::uint64_t& value) {
    return binary_ ? binary_size(value) : text_number(value);
  }
  bool int_value(std::int32_t& value) { return binary_ ? binary_int(value) : text_number(value); }
  bool double_value(double& value) { return binary_ ? binary_double(value) : text_number(value); }

  // A whitespace-delimited text number of type T; the token must end at whitespace or at the end
  // of the input. A leading '+' is taken as strtod takes it. A real beyond the double range
  // reads as infinity and one below it as zero, with its sign (as strtod gives them); an integer
  // that does not fit T is refused.
  template <class T>
  bool text_number(T& value) {
    skip_space();
    if (pos_ == end_) {
      return truncated();
    }
    const char* const start = after_plus(pos_);
    auto [next, ec] = msh_from_chars(start, end_, value);
    if constexpr (std::is_floating_point_v<T>) {
      if (ec == std::errc::result_out_of_range) {
        value = static_cast<T>(msh_out_of_range_real(start, next));
        ec = std::errc();
      }
    }
    if (ec == std::errc() && (next == end_ || msh_is_space(*next))) {
      pos_ = next;
      return true;
    }
    return number_error(ec == std::errc::result_out_of_range);
  }

  bool binary_size(std::uint64_t& value) {
    if (remaining() < width_) {
      return truncated();
    }
    std::uint64_t high = 0;
    value = with_codec(width_, swap_, [&](auto codec) { return codec.load(pos_, high); });
    if (high != 0) {
      return too_large();
    }
    pos_ += width_;
    return true;
  }
  bool binary_int(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!binary_raw(bits)) {
      return false;
    }
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  bool binary_double(double& value) {
    std::uint64_t bits = 0;
    if (!binary_raw(bits)) {
      return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
  // A 4- or 8-byte binary word in this machine's order.
  template <class U>
  bool binary_raw(U& value) {
    if (remaining() < sizeof(U)) {
      return truncated();
    }
    std::memcpy(&value, pos_, sizeof(U));
    if (swap_) {
      value = byte_swap(value);
    }
    pos_ += sizeof(U);
    return true;
  }

  // Where a number starting at p begins once a leading '+' is passed over: a sign after the '+'
  // stays, so that the number's parse refuses it.
  const char* after_plus(const char* p) const noexcept {
    if (*p == '+' && end_ - p >= 2 && p[1] != '-' && p[1] != '+') {
      return p + 1;
    }
    return p;
  }

  // Refuses `count` items of which each takes at least `min_bytes` of the remaining input, so
  // that nothing is reserved for content the file cannot hold.
  bool count_fits(std::uint64_t count, std::size_t min_bytes) {
    if (count > remaining() / min_bytes) {
      return fail(pos_, "truncated content: the file declares " + std::to_string(count) +
                            " items but has room for fewer");
    }
    return true;
  }
  // The least bytes that sizes, ints and doubles take: their binary widths, or in text one
  // character and one separator each.
  std::size_t min_bytes(std::size_t sizes, std::size_t ints, std::size_t doubles) const noexcept {
    if (!binary_) {
      return 2 * (sizes + ints + doubles);
    }
    return sizes * width_ + ints * 4 + doubles * 8;
  }
  // Steps over `count` items of `bytes` each (binary content that is walked, not kept).
  bool skip_items(std::uint64_t count, std::size_t bytes) {
    if (!count_fits(count, bytes)) {
      return false;
    }
    pos_ += count * bytes;
    return true;
  }

  // Consumes blanks and one line feed: the end of a line that binary content follows.
  bool line_end();
  // The whitespace-delimited token at the cursor, after skipping whitespace (empty at the end).
  std::string_view token() noexcept;
  // Skips whitespace and requires the token `word` (for example "$EndNodes").
  bool expect(std::string_view word);

  // Records the refusal `what` at `at` and returns false. Only the first failure is kept.
  bool fail(const char* at, const std::string& what);
  bool truncated() { return fail(end_, "truncated content"); }
  bool too_large() { return fail(pos_, "a header number too large for its field"); }
  bool number_error(bool out_of_range) {
    return out_of_range ? too_large() : fail(pos_, "malformed number");
  }

  const std::string& error() const noexcept { return error_; }
  std::string take_error() noexcept { return std::move(error_); }

 private:
  const char* begin_;
  const char* end_;
  const char* pos_;
  bool binary_ = false;
  bool swap_ = false;
  unsigned width_ = 8;
  std::string_view section_ = "$MeshFormat";
  std::string error_;
};

}  // namespace tessaly
