// Span<T>: a borrowed, read-only view of contiguous values (C++17 has no std::span), whose
// element access is checked as Vec's is (tessaly/pages/block_array.h).
#pragma once

#include "tessaly/values/vec.h"

namespace tessaly {

template <class T>
using Span = BasicSpan<T, MeshSideArrays>;

}  // namespace tessaly
