// Sums and products of unsigned numbers that say when they do not fit, where C++17 has no such
// operation: the compiler's builtins on GCC and Clang, and a plain form beside them.
#pragma once

#include <limits>
#include <type_traits>

namespace tessaly {

// Sets `result` to a + b and returns false, or returns true (result unset) when it overflows.
template <class U>
bool add_overflows(U a, U b, U& result) noexcept {
  static_assert(std::is_unsigned_v<U>, "unsigned numbers");
#if !defined(TESSALY_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_add_overflow(a, b, &result);
#else
  if (a > std::numeric_limits<U>::max() - b) {
    return true;
  }
  result = a + b;
  return false;
#endif
}

// Sets `result` to a * b and returns false, or returns true (result unset) when it overflows.
template <class U>
bool mul_overflows(U a, U b, U& result) noexcept {
  static_assert(std::is_unsigned_v<U>, "unsigned numbers");
#if !defined(TESSALY_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
  return __builtin_mul_overflow(a, b, &result);
#else
  if (b != 0 && a > std::numeric_limits<U>::max() / b) {
    return true;
  }
  result = a * b;
  return false;
#endif
}

}  // namespace tessaly
