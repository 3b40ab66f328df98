#include <cstdint>
#include <new>

#include "tessaly/msh/msh_reader.h"
#include "tessaly/pages/page_blocks.h"

namespace tessaly {
namespace {

// Arrays of at least kPageBlockMinBytes are page blocks (tessaly/pages/page_blocks.h): a parse
// writes every byte of such an array right after making it.
bool is_page_block(std::size_t bytes) {
  return bytes >= kPageBlockMinBytes && page_blocks_wanted();
}

}  // namespace

void* msh_allocate_array(std::size_t bytes) {
  if (is_page_block(bytes)) {
    bool zeroed = false;
    void* block = page_block_allocate(bytes, zeroed);
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    return block;
  }
  return ::operator new(bytes);
}

void msh_free_array(void* block, std::size_t bytes) noexcept {
  if (is_page_block(bytes)) {
    page_block_free(block, bytes);
    return;
  }
  ::operator delete(block);
}

}  // namespace tessaly
