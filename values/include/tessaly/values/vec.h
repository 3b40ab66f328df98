// Vec<T>: the growable array of the mesh side.
//
// Why not std::vector: a mesh-side buffer must be able to change hands without a copy (a vector
// of K-tuples becomes the element buffer of an attribute, whose type is only known at run time,
// and an array that the MSH reader filled becomes a mesh's list), its capacity is part of what
// the attribute constructors promise, and running out of memory must end the process instead of
// throwing. Vec is the array of tessaly/pages/block_array.h with the mesh side's failure tier: it
// gets its blocks from tessaly::allocate(), checks every element access, and ends the process
// when memory runs out or an index is out of bounds.
//
// Growth: the first allocation holds at least 8 elements of one byte, or 4 of any size up to
// 1 KiB, or 1 larger element; later growth doubles the capacity (or takes what is needed).
#pragma once

#include <cstddef>

#include "tessaly/pages/block_array.h"
#include "tessaly/values/alloc.h"
#include "tessaly/values/fatal.h"

namespace tessaly {

// Ends the process with "index out of bounds: the len is <len> but the index is <index>".
[[noreturn]] void fatal_index_out_of_bounds(const char* file, int line, std::size_t len,
                                            std::size_t index);

// The mesh side's failure tier for its arrays and views.
struct MeshSideArrays {
  static void* allocate(std::size_t bytes, std::size_t alignment) {
    return tessaly::allocate(bytes, alignment);
  }
  static void* grow(void* block, std::size_t bytes, std::size_t new_bytes, std::size_t alignment) {
    return reallocate(block, bytes, new_bytes, alignment);
  }
  static void free(void* block, std::size_t bytes, std::size_t alignment) noexcept {
    deallocate(block, bytes, alignment);
  }
  static constexpr bool kChecked = true;
  [[noreturn]] static void out_of_bounds(std::size_t length, std::size_t index) noexcept {
    fatal_index_out_of_bounds(__FILE__, __LINE__, length, index);
  }
  [[noreturn]] static void too_large() { TESSALY_FATAL("capacity overflow"); }
};

template <class T>
using Vec = BlockArray<T, MeshSideArrays>;

}  // namespace tessaly
