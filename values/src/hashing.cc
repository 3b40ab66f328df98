/*
 * Hands out a new pair of hash keys per call, all derived from one seed for the process. The first
 * call fills the seed; each call then takes the next counter value and hashes it twice under that
 * seed, with lane byte 0 for the first key and 1 for the second.
 */
#include "tessaly/values/hashing.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "tessaly/platform/system_random.h"

namespace tessaly {
namespace {

struct KeySource {
  HashKeys seed;
  std::atomic<std::uint64_t> counter{0};

  KeySource() noexcept {
    std::uint8_t bytes[16];
    if (!read_system_random(bytes, sizeof bytes)) {
      // No random source at all: hashing still works, only its keys are guessable. Mix what
      // differs between processes and runs.
      const std::uint64_t clock =
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      const std::uint64_t place = reinterpret_cast<std::uintptr_t>(this);
      const std::uint64_t pid = static_cast<std::uint64_t>(::getpid());
      std::memcpy(bytes, &clock, 8);
      const std::uint64_t other = place ^ (pid << 32);
      std::memcpy(bytes + 8, &other, 8);
    }
    std::memcpy(&seed.k0, bytes, 8);
    std::memcpy(&seed.k1, bytes + 8, 8);
  }
};

std::uint64_t derive(const HashKeys& seed, std::uint64_t counter, std::uint8_t lane) {
  SipHasher13 hasher(seed);
  std::uint8_t bytes[8];
  std::memcpy(bytes, &counter, 8);
  hasher.write(bytes, 8);
  hasher.write_u8(lane);
  return hasher.finish();
}

}  // namespace

HashKeys next_hash_keys() noexcept {
  static KeySource source;
  // Relaxed order is enough: the atomic increment alone gives concurrent callers different
  // numbers, and the static's one-time initialisation makes the seed visible to them.
  const std::uint64_t n = source.counter.fetch_add(1, std::memory_order_relaxed);
  return {derive(source.seed, n, 0), derive(source.seed, n, 1)};
}

}  // namespace tessaly
