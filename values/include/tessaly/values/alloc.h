// Heap blocks of the mesh side.
//
// Every block the mesh side owns comes from allocate() and goes back through deallocate() with
// the byte size and alignment it was made with, so that buffers can change hands (a typed vector
// becoming an attribute's type-erased element buffer) without a copy. A failed allocation is
// fatal; nothing here throws.
//
// Blocks of an alignment up to kSharedBlockAlignment (16) are shared blocks
// (tessaly/pages/shared_blocks.h): allocate() makes them with shared_block_allocate() and
// deallocate() gives them back with shared_block_free(). A shared block made elsewhere (an array
// of the MSH reader) may therefore be handed to a Vec with from_raw_parts(), with the element
// count that its byte count holds, and is freed here like any other.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaly {

// A block of `bytes` bytes (at least 1) aligned to `alignment` (a power of two). Fatal on failure.
void* allocate(std::size_t bytes, std::size_t alignment);

// As allocate(), with every byte zero.
void* allocate_zeroed(std::size_t bytes, std::size_t alignment);

// Makes a block of allocate() with `bytes` and `alignment` hold `new_bytes` (more), its bytes
// kept, and returns it; it may have moved. Large blocks grow by remapping their pages instead of
// a copy. Fatal on failure.
void* reallocate(void* block, std::size_t bytes, std::size_t new_bytes, std::size_t alignment);

// Returns a block made by allocate() with the same size and alignment. Null does nothing.
void deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept;

// a * b, or the fatal "capacity overflow" when the product does not fit.
std::size_t checked_mul(std::size_t a, std::size_t b);

// a + b, or the fatal "capacity overflow" when the sum does not fit.
std::size_t checked_add(std::size_t a, std::size_t b);

}  // namespace tessaly
