// Binary size values: 1, 2, 4, 8 or 16 bytes wide (the file's data size), in the file's byte
// order. The one definition of how such a value reads, which the cursor's single reads and the
// sections' bulk loops share; each width and order is a type of its own, so that a loop over many
// values compiles to plain loads.
#pragma once

#include <cstdint>
#include <cstring>

#include "tessaly/platform/bits.h"

namespace tessaly {

template <unsigned Width, bool Swap>
struct SizeCodec {
  static constexpr unsigned kWidth = Width;
  static constexpr bool kSwap = Swap;

  // The value at p. A 16-byte value is read in its low half; its high half is or-ed into
  // `high`, which tells (when not 0) that a value does not fit 64 bits.
  static std::uint64_t load(const char* p, std::uint64_t& high) noexcept {
    if constexpr (Width == 1) {
      return static_cast<unsigned char>(*p);
    } else if constexpr (Width == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return Swap ? byte_swap(v) : v;
    } else if constexpr (Width == 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      return Swap ? byte_swap(v) : v;
    } else if constexpr (Width == 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      return Swap ? byte_swap(v) : v;
    } else {
      static_assert(Width == 16, "size values of 1, 2, 4, 8 or 16 bytes");
      // The low half comes first in a little-endian file.
      constexpr bool kLittleFile = kLittleEndian != Swap;
      std::uint64_t low;
      std::uint64_t top;
      std::memcpy(&low, p + (kLittleFile ? 0 : 8), 8);
      std::memcpy(&top, p + (kLittleFile ? 8 : 0), 8);
      high |= top;
      return Swap ? byte_swap(low) : low;
    }
  }
};

// Calls f with the codec of a width (one of the five) and byte order, and returns what it returns.
template <class F>
decltype(auto) with_codec(unsigned width, bool swap, F&& f) {
  switch (width) {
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

}  // namespace tessaly
