/*
 * Reports an unrecoverable error on stderr and aborts, with failed equality checks going through
 * the general formatter and failed allocations printing on a path of their own.
 */
#include "tessaly/values/fatal.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace tessaly {

void fatal_at(const char* file, int line, const char* format, ...) {
  ::flockfile(stderr);
  std::fprintf(stderr, "%s:%d: ", file, line);
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  // The stream is flushed by hand because abort() need not write out what stdio still buffers.
  std::fflush(stderr);
  ::funlockfile(stderr);
  std::abort();
}

void fatal_allocation(std::uint64_t bytes) {
  // No allocation on this path: the heap has just failed us.
  std::fprintf(stderr, "memory allocation of %" PRIu64 " bytes failed\n", bytes);
  std::fflush(stderr);
  std::abort();
}

void fatal_assert_eq(const char* file, int line, std::uint64_t left, std::uint64_t right) {
  fatal_at(file, line, "assertion `left == right` failed\n  left: %" PRIu64 "\n right: %" PRIu64,
           left, right);
}

}  // namespace tessaly
