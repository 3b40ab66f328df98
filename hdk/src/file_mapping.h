// Private mappings of regular files for UT_IStream::getAll and UT_WorkBuffer.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tessaly::hdk {

// A mapping whose bytes [offset, offset + size) are the file's bytes [position, position + size)
// and whose byte offset + size is a NUL. `base` and `length` are what unmap_file_rest takes.
struct FileRest {
  void* base = nullptr;
  size_t length = 0;
  size_t offset = 0;
};

// Maps the `size` bytes of the open file `fd` from `position` on, copy-on-write and read ahead
// from the page cache; false, with nothing mapped, when the system refuses.
bool map_file_rest(int fd, off_t position, size_t size, FileRest& rest) noexcept;

void unmap_file_rest(void* base, size_t length) noexcept;

}  // namespace tessaly::hdk
