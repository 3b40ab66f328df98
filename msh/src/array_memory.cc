/*
 * Passes the reader's array storage calls straight on to the shared block functions; allocation
 * and growth may leave by an exception, while populate, free and discard are noexcept, so an
 * exception beneath them would end the program.
 */
#include "tessaly/msh/msh_reader.h"

#include "tessaly/pages/shared_blocks.h"

namespace tessaly {

void* msh_allocate_array(std::size_t bytes) {
  return shared_block_allocate_unpopulated_or_throw(bytes);
}

void msh_populate_array(void* block, std::size_t bytes, std::size_t offset,
                        std::size_t length) noexcept {
  shared_block_populate(block, bytes, offset, length);
}

void msh_free_array(void* block, std::size_t bytes) noexcept {
  shared_block_free(block, bytes);
}

void msh_discard_array(void* block, std::size_t bytes, std::size_t keep) noexcept {
  shared_block_discard(block, bytes, keep);
}

void* msh_grow_array(void* block, std::size_t bytes, std::size_t new_bytes) {
  return shared_block_grow_unpopulated_or_throw(block, bytes, new_bytes);
}

}  // namespace tessaly
