// Element types as test parameters: ElementType<T, K> names one of the 80 numeric element types
// for typed tests, and ElementTypeNames gives each a readable name ("f32x3").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "tessaly/values/element_type.h"

namespace tessaly::testing {

template <class T, std::size_t K>
struct ElementType {
  using Component = T;
  static constexpr std::size_t kK = K;
  using Element = Tuple<T, K>;
};

struct ElementTypeNames {
  template <class P>
  static std::string GetName(int) {
    using T = typename P::Component;
    const char* component = std::is_same_v<T, std::int8_t>    ? "i8"
                            : std::is_same_v<T, std::int32_t> ? "i32"
                            : std::is_same_v<T, std::int64_t> ? "i64"
                            : std::is_same_v<T, float>        ? "f32"
                                                              : "f64";
    return std::string(component) + "x" + std::to_string(P::kK);
  }
};

}  // namespace tessaly::testing
