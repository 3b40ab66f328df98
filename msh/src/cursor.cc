#include "cursor.h"

#include <algorithm>

namespace tessaly {

std::uint64_t MshCursor::load_size(const char* p, bool& fits) const noexcept {
  switch (width_) {
    case 1:
      return static_cast<unsigned char>(*p);
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return swap_ ? __builtin_bswap16(v) : v;
    }
    case 4: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return swap_ ? msh_swap(v) : v;
    }
    case 8: {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return swap_ ? msh_swap(v) : v;
    }
    default: {  // 16
      // The low half comes first in a little-endian file.
      const bool little_file = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) != swap_;
      std::uint64_t low;
      std::uint64_t high;
      std::memcpy(&low, p + (little_file ? 0 : 8), 8);
      std::memcpy(&high, p + (little_file ? 8 : 0), 8);
      if (high != 0) {
        fits = false;
      }
      return swap_ ? msh_swap(low) : low;
    }
  }
}

bool MshCursor::line_end() {
  while (pos_ != end_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r')) {
    ++pos_;
  }
  if (pos_ == end_) {
    return truncated();
  }
  if (*pos_ != '\n') {
    return fail(pos_, "expected the end of the line");
  }
  ++pos_;
  return true;
}

std::string_view MshCursor::token() noexcept {
  skip_space();
  const char* start = pos_;
  while (pos_ != end_ && !msh_is_space(*pos_)) {
    ++pos_;
  }
  return std::string_view(start, static_cast<std::size_t>(pos_ - start));
}

bool MshCursor::expect(std::string_view word) {
  skip_space();
  const char* start = pos_;
  if (token() != word) {
    return fail(start, "expected " + std::string(word));
  }
  return true;
}

bool MshCursor::fail(const char* at, const std::string& what) {
  if (!error_.empty()) {
    return false;
  }
  const auto offset = static_cast<std::size_t>(at - begin_);
  error_ = what + " in " + std::string(section_) + " at byte " + std::to_string(offset);
  if (!binary_) {
    const auto line = 1 + std::count(begin_, at, '\n');
    error_ += " (line " + std::to_string(line) + ")";
  }
  return false;
}

}  // namespace tessaly
