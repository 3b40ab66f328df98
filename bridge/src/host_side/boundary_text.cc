#include "boundary_text.h"

#include <stdexcept>
#include <string>

namespace tessaly {
namespace {

// True when the bytes are well-formed UTF-8: each sequence as the Unicode standard's table of
// well-formed byte sequences allows, the second byte's range depending on the first.
bool is_utf8(const unsigned char* bytes, std::size_t size) noexcept {
  std::size_t i = 0;
  while (i < size) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned second_low = 0x80;
    unsigned second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      second_low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
      second_high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      second_low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
      second_high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (size - i < length || bytes[i + 1] < second_low || bytes[i + 1] > second_high) {
      return false;
    }
    for (std::size_t k = 2; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string_view boundary_text(const char* data, std::size_t size, const char* what) {
  if (size > 0 && !is_utf8(reinterpret_cast<const unsigned char*>(data), size)) {
    throw std::invalid_argument(std::string(what) + " is not valid UTF-8");
  }
  return std::string_view(size > 0 ? data : "", size);
}

}  // namespace tessaly
