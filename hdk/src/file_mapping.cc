#include "file_mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

// Linux 5.14 and later; older kernels refuse it, and the pages are then read in on first use.
#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace tessaly::hdk {
namespace {

constexpr size_t kLargeBlock = size_t{2} << 20;

}  // namespace

bool map_file_rest(int fd, off_t position, size_t size, FileRest& rest) noexcept {
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (page_size <= 0 || position < 0 || size == 0) {
    return false;
  }
  const size_t page = static_cast<size_t>(page_size);
  const off_t start = position / static_cast<off_t>(page) * static_cast<off_t>(page);
  const size_t lead = static_cast<size_t>(position - start);
  if (size > SIZE_MAX - lead - 2 * page - kLargeBlock) {
    return false;
  }
  const size_t file_part = (lead + size + page - 1) / page * page;
  // One byte more than the file's part, so that a file whose end falls on a page boundary still
  // has room for the terminator: that page is anonymous, the rest of the range the file.
  const size_t length = (lead + size + 1 + page - 1) / page * page;
  // The page cache keeps a large file in blocks of up to 2 MiB; where the mapping lies at the
  // same place as the file within such blocks, whole blocks map at once (about ten times faster
  // than page by page).
  const size_t align = file_part >= kLargeBlock ? kLargeBlock : page;
  const size_t slack = align - page;
  void* reserved =
      ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) {
    return false;
  }
  const auto low = reinterpret_cast<std::uintptr_t>(reserved);
  const std::uintptr_t phase = static_cast<std::uintptr_t>(start) % align;
  const std::uintptr_t at = low + ((phase + align - low % align) % align);
  if (at != low) {
    ::munmap(reserved, at - low);
  }
  if (at - low != slack) {
    ::munmap(reinterpret_cast<void*>(at + length), low + slack - at);
  }
  void* base = reinterpret_cast<void*>(at);
  // Writable and private: the bytes are the page cache's until a page is written, which then
  // gets a copy of its own. Reading them in with MAP_POPULATE would copy every page of a
  // writable private mapping at once, so the pages are read in with madvise instead.
  void* file = ::mmap(base, file_part, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, start);
  if (file == MAP_FAILED) {
    ::munmap(base, length);
    return false;
  }
  // A file cut shorter between the caller's look at its size and now would leave pages whose
  // reading ends the process; this narrows that window to a file cut while it is being read.
  struct stat info;
  if (::fstat(fd, &info) != 0 || info.st_size < position ||
      static_cast<size_t>(info.st_size - position) < size) {
    ::munmap(base, length);
    return false;
  }
  ::madvise(file, file_part, MADV_POPULATE_READ);
  // The bytes behind the file's end in its last page read as zero, but another process that
  // appends to the file would show through them: the terminator is written, which gives that one
  // page a private copy.
  static_cast<char*>(base)[lead + size] = '\0';
  rest.base = base;
  rest.length = length;
  rest.offset = lead;
  return true;
}

void unmap_file_rest(void* base, size_t length) noexcept {
  if (base != nullptr) {
    ::munmap(base, length);
  }
}

}  // namespace tessaly::hdk
