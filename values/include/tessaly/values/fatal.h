// The fatal tier of the mesh side.
//
// A broken internal precondition (an index outside its list, offsets that do not fit their data,
// an element buffer of an impossible alignment) is a programming error, not a failure the caller
// can handle: the message goes to standard error, prefixed with the source file and line of the
// check, and the process ends with std::abort(). A failed allocation ends the process the same
// way with "memory allocation of N bytes failed".
//
// Nothing here touches process-wide state: no handler is installed, nothing is buffered.
#pragma once

#include <cstdint>

#include "tessaly/platform/compiler.h"

namespace tessaly {

// Writes "<file>:<line>: <message>" and a line feed to standard error, then ends the process.
[[noreturn]] void fatal_at(const char* file, int line, const char* format, ...)
    TESSALY_PRINTF_FORMAT(3, 4);

// Writes "memory allocation of <bytes> bytes failed" to standard error, then ends the process.
[[noreturn]] void fatal_allocation(std::uint64_t bytes);

// The equality-assertion failure: names the given value as left and the expected one as right.
[[noreturn]] void fatal_assert_eq(const char* file, int line, std::uint64_t left,
                                  std::uint64_t right);

}  // namespace tessaly

#define TESSALY_FATAL(...) ::tessaly::fatal_at(__FILE__, __LINE__, __VA_ARGS__)

// Ends the process with the message when the condition does not hold.
#define TESSALY_CHECK(condition, ...) \
  do {                                \
    if (!(condition)) {               \
      TESSALY_FATAL(__VA_ARGS__);     \
    }                                 \
  } while (0)

// Ends the process with the equality-assertion message when left != right.
#define TESSALY_ASSERT_EQ(left, right)                                               \
  do {                                                                               \
    const std::uint64_t tessaly_left_ = (left);                                      \
    const std::uint64_t tessaly_right_ = (right);                                    \
    if (tessaly_left_ != tessaly_right_) {                                           \
      ::tessaly::fatal_assert_eq(__FILE__, __LINE__, tessaly_left_, tessaly_right_); \
    }                                                                                \
  } while (0)
