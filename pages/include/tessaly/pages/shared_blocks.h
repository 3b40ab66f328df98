// Heap blocks that may change hands between the reader (msh) and the mesh side (values).
//
// Why: the import turns an array the reader has just filled (a block of element node tags) into
// the mesh's index list in place, and hands that very block to the mesh instead of copying it
// into a fresh one; on a big file that saves tens of megabytes of fresh pages. For that, both
// components make the blocks that can be handed over here, and give back whatever block they
// hold here, whoever made it.
//
// The contract, for every block of kSharedBlockAlignment or less:
//   - shared_block_allocate(bytes), shared_block_allocate_zeroed(bytes) and
//     shared_block_allocate_or_throw(bytes) make a block of `bytes` bytes (at least 1) aligned
//     to kSharedBlockAlignment;
//   - shared_block_grow(block, bytes, new_bytes) turns such a block into one of new_bytes;
//   - shared_block_free(block, bytes) gives back a block of any of them, with the byte count it
//     was made (or last grown) with, exactly once, whichever component holds it by then.
// Both components route every such block through these three and nothing else (the reader's
// arrays; the mesh side's allocate() and deallocate() of that alignment), so a block may change
// hands in either direction, as long as its byte count travels with it.
//
// Which way a block goes follows from its byte count alone: page blocks (page_blocks.h) from
// kPageBlockMinBytes on, where page_blocks_wanted(); the global operator new and delete
// otherwise. Nothing here ends the process.
#pragma once

#include <cstddef>

namespace tessaly {

// Every shared block is aligned to at least this; a block that needs more is not a shared one.
constexpr std::size_t kSharedBlockAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// A block of `bytes` bytes; null when the memory cannot be had.
void* shared_block_allocate(std::size_t bytes) noexcept;

// As shared_block_allocate(), with every byte zero (a fresh page block is not written again).
void* shared_block_allocate_zeroed(std::size_t bytes) noexcept;

// The same block, for callers that report a refusal by std::bad_alloc (the reader): throws it
// instead of returning null. Small blocks come from the throwing form of the global operator
// new, so that a program that replaces it sees (and may refuse) every one of them.
void* shared_block_allocate_or_throw(std::size_t bytes);

// As shared_block_allocate_or_throw(), but a large block's pages are provided as they are
// written (page_block_allocate_unpopulated), so that a block sized from a declared count costs
// only what is filled. shared_block_populate() provides a range of it ahead of its writes.
void* shared_block_allocate_unpopulated_or_throw(std::size_t bytes);

// The hint of page_block_populate() for the bytes [offset, offset + length) of a shared block
// of `bytes` bytes: nothing for a block that is not a page block.
void shared_block_populate(void* block, std::size_t bytes, std::size_t offset,
                           std::size_t length) noexcept;

// Gives back the memory of the bytes of a shared block of `bytes` bytes from `keep` on
// (page_block_discard(): they read as zero when next touched); nothing for a block that is not a
// page block.
void shared_block_discard(void* block, std::size_t bytes, std::size_t keep) noexcept;

// Makes a shared block of `bytes` bytes hold `new_bytes` (more), its first `bytes` bytes kept:
// a page block grows by remapping its pages (page_block_grow), any other is copied into a new
// block. Returns the block, which may have moved and is then a shared block of `new_bytes`
// bytes; null when the memory cannot be had, and the block is then as it was.
void* shared_block_grow(void* block, std::size_t bytes, std::size_t new_bytes) noexcept;

// As shared_block_grow(), for a block of shared_block_allocate_unpopulated_or_throw(): the new
// pages (or, when the block is copied, the large new block's) are provided as they are written,
// and a refusal of the memory throws std::bad_alloc with the block as it was.
void* shared_block_grow_unpopulated_or_throw(void* block, std::size_t bytes, std::size_t new_bytes);

// Gives back a block of any allocate form made with `bytes`. Null does nothing.
void shared_block_free(void* block, std::size_t bytes) noexcept;

}  // namespace tessaly
