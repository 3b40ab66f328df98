/*
 * Each source hands read_until_full a lambda that makes one read, and that loop handles short
 * reads and EINTR. read_system_random chains the two, the system call first.
 */
#include "tessaly/platform/system_random.h"

#include <fcntl.h>
#include <unistd.h>

#include "random_sources.h"

namespace tessaly {

bool read_getrandom_call([[maybe_unused]] std::uint8_t* buffer,
                         [[maybe_unused]] std::size_t size) noexcept {
#ifdef SYS_getrandom
  // GRND_NONBLOCK of the kernel's interface; the C library that would name it may be too old.
  constexpr unsigned kDoNotWait = 0x0001;
  return read_until_full(buffer, size, [](std::uint8_t* to, std::size_t n) {
    return static_cast<ssize_t>(::syscall(SYS_getrandom, to, n, kDoNotWait));
  });
#else
  return false;
#endif
}

bool read_dev_urandom(std::uint8_t* buffer, std::size_t size) noexcept {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool filled = read_until_full(
      buffer, size, [fd](std::uint8_t* to, std::size_t n) { return ::read(fd, to, n); });
  ::close(fd);
  return filled;
}

bool read_system_random(std::uint8_t* buffer, std::size_t size) noexcept {
  // The second source starts again at buffer[0], overwriting what a half-done system call left.
  // Size 0 succeeds without a read.
  return read_getrandom_call(buffer, size) || read_dev_urandom(buffer, size);
}

}  // namespace tessaly
