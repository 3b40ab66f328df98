// The two sources behind read_system_random(), each on its own, and the loop they share.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tessaly {

// Whether the C library's headers name the getrandom system call (glibc 2.17's do only where
// the kernel headers it was built with have it).
#ifdef SYS_getrandom
constexpr bool kGetrandomCallNamed = true;
#else
constexpr bool kGetrandomCallNamed = false;
#endif

// Calls `read(to, n)` until `size` bytes are in, retrying on EINTR; false when a call fails or
// gives nothing.
template <class Read>
bool read_until_full(std::uint8_t* buffer, std::size_t size, Read read) noexcept {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(buffer + filled, size - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

// The getrandom system call, not waiting for the pool; false where the headers name no such
// call, the kernel lacks it, the pool is not ready yet, or a call fails.
bool read_getrandom_call(std::uint8_t* buffer, std::size_t size) noexcept;
// /dev/urandom; false when it cannot be opened or a read fails.
bool read_dev_urandom(std::uint8_t* buffer, std::size_t size) noexcept;

}  // namespace tessaly
