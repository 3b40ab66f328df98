// UT_WorkBuffer: a growable byte buffer, always NUL-terminated behind its length.
//
// Stand-in detail: UT_IStream::getAll may hand the buffer the bytes of a regular file as a
// private mapping of the file instead of a copy (see UT_IStream.h). The buffer then owns the
// mapping and behaves as before; the first change (append, reserve, strcpy) copies the bytes into
// storage of its own and releases the mapping.
#pragma once

#include <cstddef>
#include <string>

#include "SYS/SYS_Types.h"

class UT_IStream;

class UT_WorkBuffer {
 public:
  UT_WorkBuffer() noexcept = default;
  UT_WorkBuffer(const UT_WorkBuffer& other) : myBytes(other.buffer(), other.size()) {}
  UT_WorkBuffer(UT_WorkBuffer&& other) noexcept;
  UT_WorkBuffer& operator=(const UT_WorkBuffer& other);
  UT_WorkBuffer& operator=(UT_WorkBuffer&& other) noexcept;
  ~UT_WorkBuffer() { releaseMapping(); }

  // The bytes held; never null ("" when empty). Valid until the buffer next changes.
  const char* buffer() const noexcept { return myMapped ? myMapped : myBytes.c_str(); }
  exint length() const noexcept { return static_cast<exint>(size()); }
  bool isEmpty() const noexcept { return size() == 0; }

  void clear() noexcept {
    releaseMapping();
    myBytes.clear();
  }
  // Makes room for `bytes` bytes in all without changing the contents.
  void reserve(exint bytes);
  void append(const char* data, exint size);
  void append(const char* text);
  void append(char c) { append(&c, 1); }
  // Replaces the contents with the NUL-terminated text.
  void strcpy(const char* text);
  std::string toStdString() const { return std::string(buffer(), size()); }

 private:
  friend class UT_IStream;

  size_t size() const noexcept { return myMapped ? myMappedSize : myBytes.size(); }
  // Takes over a mapping of `mapping_size` bytes at `mapping` whose bytes [offset, offset + size)
  // are the contents, followed by a NUL; the previous contents are dropped.
  void adoptMapping(void* mapping, size_t mapping_size, size_t offset, size_t size) noexcept;
  // Turns the contents into storage of the buffer's own, with room for `extra` more bytes.
  void ownBytes(size_t extra);
  void releaseMapping() noexcept;
  // Storage for exactly `size` bytes to be written through the pointer (the previous contents
  // are dropped); setOwnedSize then cuts it to what was written.
  char* presize(size_t size);
  void setOwnedSize(size_t size) { myBytes.resize(size); }

  const char* myMapped = nullptr;
  size_t myMappedSize = 0;
  void* myMapping = nullptr;
  size_t myMappingSize = 0;
  std::string myBytes;
};
