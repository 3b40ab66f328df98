#include "tessaly/msh/msh_reader.h"

#include <cstring>

#include "tessaly/pages/page_blocks.h"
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
  if (bytes >= kPageBlockMinBytes && page_blocks_wanted()) {
    if (void* grown = page_block_grow_unpopulated(block, bytes, new_bytes)) {
      return grown;
    }
  }
  // A small block, or pages the system would not move: a copy into a block whose pages (when it
  // is a large one) are provided as they are written.
  void* grown = msh_allocate_array(new_bytes);
  std::memcpy(grown, block, bytes);
  msh_free_array(block, bytes);
  return grown;
}

}  // namespace tessaly
