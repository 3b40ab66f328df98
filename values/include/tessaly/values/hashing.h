// The keyed hash of the mesh side's hash tables, and where their keys come from.
//
// Attribute dictionaries and the per-mesh cache of texts hash byte strings that come from the
// host (attribute names, string values). A keyed hash with keys nobody outside the process knows
// keeps a hostile set of names from piling up in one probe chain, and it makes the iteration
// order of a dictionary differ from run to run, so no caller can come to rely on it.
//
// The hash is SipHash-1-3. The key source is seeded once per process from the system random
// source (tessaly/platform/system_random.h), lazily, at the first table made; loading the library
// does no work. Every call hands out new keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessaly/values/value_ops.h"

namespace tessaly {

struct HashKeys {
  std::uint64_t k0;
  std::uint64_t k1;
};

// Fresh keys for a new hash table: the process's random seed hashed with a counter, so every
// call in a process gets keys of its own. Thread-safe.
HashKeys next_hash_keys() noexcept;

// SipHash with C compression rounds and D finalisation rounds over the bytes fed to it, keyed
// with `keys`. The tables use SipHasher13; the general form is here so that the reference
// vectors of SipHash-2-4 can check the rounds.
template <int C, int D>
class SipHasher final : public Hasher {
 public:
  explicit SipHasher(HashKeys keys) noexcept
      : v0_(keys.k0 ^ 0x736f6d6570736575u),
        v1_(keys.k1 ^ 0x646f72616e646f6du),
        v2_(keys.k0 ^ 0x6c7967656e657261u),
        v3_(keys.k1 ^ 0x7465646279746573u) {}

  void write(const std::uint8_t* bytes, std::size_t length) override {
    total_ += length;
    std::size_t i = 0;
    if (tail_size_ != 0) {
      while (i < length && tail_size_ < 8) {
        tail_ |= static_cast<std::uint64_t>(bytes[i++]) << (8 * tail_size_++);
      }
      if (tail_size_ < 8) {
        return;
      }
      compress(tail_);
      tail_ = 0;
      tail_size_ = 0;
    }
    for (; i + 8 <= length; i += 8) {
      std::uint64_t word = 0;
      for (int b = 0; b < 8; ++b) {
        word |= static_cast<std::uint64_t>(bytes[i + static_cast<std::size_t>(b)]) << (8 * b);
      }
      compress(word);
    }
    for (; i < length; ++i) {
      tail_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * tail_size_++);
    }
  }

  void write_u8(std::uint8_t byte) override { write(&byte, 1); }

  // The hash of everything fed so far; the hasher can go on being fed afterwards.
  std::uint64_t finish() const noexcept {
    std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    const std::uint64_t last = (static_cast<std::uint64_t>(total_) << 56) | tail_;
    v3 ^= last;
    for (int r = 0; r < C; ++r) {
      round(v0, v1, v2, v3);
    }
    v0 ^= last;
    v2 ^= 0xff;
    for (int r = 0; r < D; ++r) {
      round(v0, v1, v2, v3);
    }
    return v0 ^ v1 ^ v2 ^ v3;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int b) noexcept { return (x << b) | (x >> (64 - b)); }

  static void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2,
                    std::uint64_t& v3) noexcept {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }

  void compress(std::uint64_t word) noexcept {
    v3_ ^= word;
    for (int r = 0; r < C; ++r) {
      round(v0_, v1_, v2_, v3_);
    }
    v0_ ^= word;
  }

  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  unsigned tail_size_ = 0;
  std::size_t total_ = 0;
};

using SipHasher13 = SipHasher<1, 3>;

}  // namespace tessaly
