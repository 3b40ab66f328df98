#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/shared_blocks.h"

namespace tessaly {

void* msh_allocate_array(std::size_t bytes) {
  return shared_block_allocate_or_throw(bytes);
}

void msh_free_array(void* block, std::size_t bytes) noexcept {
  shared_block_free(block, bytes);
}

}  // namespace tessaly
