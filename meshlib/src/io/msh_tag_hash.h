// The keyed hash of one node tag: SipHash-1-3 of the tag's eight little-endian bytes, the value
// SipHasher13 (tessaly/values/hashing.h) gives for them, written out for one 64-bit word so that
// hashing a tag is a handful of inlined rounds instead of a byte-by-byte feed.
#pragma once

#include <cstdint>

#include "tessaly/values/hashing.h"

namespace tessaly::msh_detail {

inline std::uint64_t rotate_left(std::uint64_t x, int bits) noexcept {
  return (x << bits) | (x >> (64 - bits));
}

inline void sip_round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2,
                      std::uint64_t& v3) noexcept {
  v0 += v1;
  v1 = rotate_left(v1, 13);
  v1 ^= v0;
  v0 = rotate_left(v0, 32);
  v2 += v3;
  v3 = rotate_left(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotate_left(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotate_left(v1, 17);
  v1 ^= v2;
  v2 = rotate_left(v2, 32);
}

inline std::uint64_t hash_tag(HashKeys keys, std::uint64_t tag) noexcept {
  std::uint64_t v0 = keys.k0 ^ 0x736f6d6570736575u;
  std::uint64_t v1 = keys.k1 ^ 0x646f72616e646f6du;
  std::uint64_t v2 = keys.k0 ^ 0x6c7967656e657261u;
  std::uint64_t v3 = keys.k1 ^ 0x7465646279746573u;
  v3 ^= tag;
  sip_round(v0, v1, v2, v3);
  v0 ^= tag;
  const std::uint64_t last = std::uint64_t{8} << 56;  // the length; no tail bytes
  v3 ^= last;
  sip_round(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xff;
  sip_round(v0, v1, v2, v3);
  sip_round(v0, v1, v2, v3);
  sip_round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace tessaly::msh_detail
