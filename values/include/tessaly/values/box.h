// Boxes: single heap objects that the mesh side hands out (meshes, iterators, handles).
//
// A box is a std::unique_ptr with the default deleter, so the receiver releases it the ordinary
// way. make_box allocates without throwing: running out of memory ends the process with the
// allocation message, as everywhere on the mesh side.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "tessaly/values/fatal.h"

namespace tessaly {

// A new T made from `args`, owned by the caller. Fatal when memory runs out.
template <class T, class... Args>
std::unique_ptr<T> make_box(Args&&... args) {
  static_assert(std::is_nothrow_constructible_v<T, Args&&...>,
                "a mesh-side object is made without throwing");
  T* object = new (std::nothrow) T(std::forward<Args>(args)...);
  if (object == nullptr) {
    fatal_allocation(sizeof(T));
  }
  return std::unique_ptr<T>(object);
}

}  // namespace tessaly
