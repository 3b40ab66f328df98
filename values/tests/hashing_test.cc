/*
 * Checks a keyed streaming hash by feeding it bytes and comparing what finish returns: against
 * fixed vectors, over different splits of one message, and under two keys. The last test draws key
 * pairs from the key source and expects no repeat among 1000. A hasher is built from a key pair,
 * fed through write or write_u8, then read with finish.
 */
#include "tessaly/values/hashing.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The key bytes 00 to 0f as two little-endian words: byte 00 is the lowest byte of the first word,
// byte 08 the lowest of the second.
constexpr HashKeys kReferenceKey = {0x0706050403020100u, 0x0f0e0d0c0b0a0908u};

template <class H>
std::uint64_t hash_of_counting_bytes(std::size_t length) {
  std::vector<std::uint8_t> message(length);
  for (std::size_t i = 0; i < length; ++i) {
    message[i] = static_cast<std::uint8_t>(i);
  }
  H hasher(kReferenceKey);
  hasher.write(message.data(), message.size());
  return hasher.finish();
}

// The reference vectors of SipHash-2-4 (key 00..0f, message 00, 01, ... of each length) check
// the rounds and the finalisation that SipHash-1-3 shares with it.
TEST(SipHash, ReferenceVectors) {
  using SipHasher24 = SipHasher<2, 4>;
  const std::vector<std::pair<std::size_t, std::uint64_t>> vectors = {
      {0, 0x726fdb47dd0e0e31u}, {1, 0x74f839c593dc67fdu}, {2, 0x0d6c8009d9a94f5au},
      {3, 0x85676696d7fb7e2du}, {8, 0x93f5f5799a932462u}, {63, 0x958a324ceb064572u},
  };
  for (const auto& [length, expected] : vectors) {
    EXPECT_EQ(hash_of_counting_bytes<SipHasher24>(length), expected) << "length " << length;
  }
}

TEST(SipHash, FeedingInPiecesEqualsFeedingAtOnce) {
  std::vector<std::uint8_t> message(37);
  for (std::size_t i = 0; i < message.size(); ++i) {
    // The values run from 1 to 253 without wrapping, so all 37 bytes differ and a lost or swapped
    // byte changes the message.
    message[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  SipHasher13 whole(kReferenceKey);
  whole.write(message.data(), message.size());
  // Cut 0 starts with an empty write and then goes byte by byte; cut 37 is a single write.
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    SipHasher13 pieces(kReferenceKey);
    pieces.write(message.data(), cut);
    for (std::size_t i = cut; i < message.size(); ++i) {
      pieces.write_u8(message[i]);
    }
    // finish is called on the same whole hasher in each round, so it must not disturb the state it
    // reads.
    EXPECT_EQ(pieces.finish(), whole.finish()) << "cut at " << cut;
  }
}

TEST(SipHash, KeysChangeTheHash) {
  const std::uint8_t bytes[] = {'u', 'v'};
  SipHasher13 a({1, 2});
  SipHasher13 b({1, 3});
  a.write(bytes, 2);
  b.write(bytes, 2);
  EXPECT_NE(a.finish(), b.finish());
}

TEST(KeySource, EveryCallGivesNewKeys) {
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  for (int i = 0; i < 1000; ++i) {
    const HashKeys keys = next_hash_keys();
    // Only a pair equal in both words counts as a repeat; insert then reports false.
    EXPECT_TRUE(seen.insert({keys.k0, keys.k1}).second);
  }
}

}  // namespace
}  // namespace tessaly
