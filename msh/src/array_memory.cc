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

}  // namespace tessaly
