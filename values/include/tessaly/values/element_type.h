// Element types chosen at run time, and their identities.
//
// An attribute's element is a K-tuple (K from 1 to 16; K = 1 is the scalar itself) of one of
// five component types, or a shared text. Code that holds such elements without knowing their
// type carries an ElementTypeId beside the bytes; two elements are of the same type exactly when
// their identities are equal. Identities have no order and no meaning beyond equality.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tessaly {

// The component types. The codes are those the host side sees for numeric data.
enum class Component : std::uint8_t { I8 = 0, I32 = 1, I64 = 2, F32 = 3, F64 = 4 };

template <class T>
constexpr Component component_of() {
  if constexpr (std::is_same_v<T, std::int8_t>) {
    return Component::I8;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return Component::I32;
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return Component::I64;
  } else if constexpr (std::is_same_v<T, float>) {
    return Component::F32;
  } else {
    static_assert(std::is_same_v<T, double>, "components are i8, i32, i64, f32 and f64");
    return Component::F64;
  }
}

// The element of tuple size K: the scalar T for K = 1, K contiguous components otherwise.
template <class T, std::size_t K>
using Tuple = std::conditional_t<K == 1, T, std::array<T, K>>;

inline constexpr std::size_t kMaxTupleSize = 16;

struct ElementTypeId {
  std::uint64_t t;

  friend constexpr bool operator==(ElementTypeId a, ElementTypeId b) { return a.t == b.t; }
  friend constexpr bool operator!=(ElementTypeId a, ElementTypeId b) { return a.t != b.t; }
};

namespace element_type_detail {

// A bijection of 64-bit values (the splitmix64 finaliser): distinct seeds give distinct
// identities that look like the opaque values they are.
constexpr std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15u;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

constexpr std::uint64_t kNumericSeed = 0x7e55'a1a7'0000'0000u;

}  // namespace element_type_detail

// The identity of the K-tuple of `component` (the scalar when K = 1), K from 1 to 16.
constexpr ElementTypeId numeric_type_id(Component component, std::size_t k) {
  return {element_type_detail::mix(element_type_detail::kNumericSeed |
                                   (static_cast<std::uint64_t>(component) << 8) |
                                   static_cast<std::uint64_t>(k))};
}

// The identity of the 1-tuple of `component`: a type of its own, distinct from the scalar's,
// which nothing creates; the read-outs know it as tuple size 1.
constexpr ElementTypeId one_tuple_type_id(Component component) {
  return {element_type_detail::mix(element_type_detail::kNumericSeed |
                                   (static_cast<std::uint64_t>(component) << 8) | 0x80u)};
}

// The identity of shared text.
constexpr ElementTypeId shared_text_type_id() {
  return {element_type_detail::mix(element_type_detail::kNumericSeed | 0xffffu)};
}

template <class T, std::size_t K>
constexpr ElementTypeId type_id_of() {
  static_assert(K >= 1 && K <= kMaxTupleSize, "tuple sizes run from 1 to 16");
  return numeric_type_id(component_of<T>(), K);
}

}  // namespace tessaly
