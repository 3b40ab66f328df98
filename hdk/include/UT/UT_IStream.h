// Host input streams: UT_IStream reads bytes from memory or from an open C file, UT_IFStream
// opens a file by name.
//
// A translator receives its input as a UT_IStream; the host opens files in binary mode. Once a
// read fails the stream stays in error and every later read delivers nothing.
#pragma once

#include <cstddef>
#include <cstdio>

#include "SYS/SYS_Types.h"

class UT_WorkBuffer;

enum UT_ISTREAM_READTYPE {
  UT_ISTREAM_ASCII = 0,
  UT_ISTREAM_BINARY = 1,
};

class UT_IStream {
 public:
  // Reads the `size` bytes at `data`, which are borrowed and must outlive the stream.
  UT_IStream(const char* data, size_t size, UT_ISTREAM_READTYPE binary);
  // Reads from `file` from its current position; the file stays the caller's, open or closed.
  explicit UT_IStream(FILE* file, UT_ISTREAM_READTYPE binary = UT_ISTREAM_BINARY);
  virtual ~UT_IStream();
  UT_IStream(const UT_IStream&) = delete;
  UT_IStream& operator=(const UT_IStream&) = delete;

  bool isBinary() const noexcept { return myBinary == UT_ISTREAM_BINARY; }
  // True after a failed read, and for a stream with no source (a file that did not open).
  bool isError() const noexcept { return myError; }
  // True once a read has reached the end of the source.
  bool isEof() const noexcept { return myEof; }

  // Reads up to `size` bytes into `buffer`; returns how many were read (fewer at the end of
  // the source or on an error).
  exint bread(char* buffer, exint size);

  // Replaces the buffer's contents with the rest of the stream. As the host's, returns whether
  // anything was read: false for an empty rest (with no error), and true after a read that
  // failed part way, the buffer then holding what was read before the failure. Only isError()
  // tells a failed read.
  //
  // Stand-in detail: the rest of a regular file (64 KiB or more) is not copied but mapped into
  // the buffer, private and copy-on-write, so that the bytes come straight from the system's
  // page cache; a source of known size is otherwise read with one read of that size. As with
  // any mapped file, a file that another process cuts shorter while the buffer holds it ends
  // this process when the lost bytes are read.
  bool getAll(UT_WorkBuffer& buffer);

  // Stand-in only, for tests: the stream delivers at most `bytes` more bytes, and a read that
  // asks for anything beyond them puts the stream in error (so getAll fails part way).
  void failAfter(exint bytes) noexcept { myFailBudget = bytes < 0 ? 0 : bytes; }

 protected:
  // A stream with no source, in error until a derived class hands it a file.
  UT_IStream() noexcept;
  // Reads from `file` from now on; the stream closes it when `owned`.
  void attachFile(FILE* file, bool owned, UT_ISTREAM_READTYPE binary) noexcept;
  // Closes an owned file and leaves the stream without a source. Returns false when closing
  // failed.
  bool detachFile() noexcept;

 private:
  exint readSource(char* buffer, exint size);
  // Maps the rest of a regular file into `buffer`; false, with the stream unchanged, when it
  // does not apply or the system refuses.
  bool mapRest(UT_WorkBuffer& buffer);
  // Bytes left in the source when that is known (memory, regular files), else -1.
  exint remainingHint() const noexcept;

  const char* myData = nullptr;
  size_t mySize = 0;
  size_t myPos = 0;
  FILE* myFile = nullptr;
  bool myOwnsFile = false;
  UT_ISTREAM_READTYPE myBinary = UT_ISTREAM_BINARY;
  bool myError = false;
  bool myEof = false;
  exint myFailBudget = -1;
};

class UT_IFStream : public UT_IStream {
 public:
  UT_IFStream() noexcept = default;
  // Opens the file at once; see open().
  explicit UT_IFStream(const char* filename, UT_ISTREAM_READTYPE binary = UT_ISTREAM_BINARY);
  ~UT_IFStream() override;

  // Opens the named regular file for reading (closing any file opened before). Returns false,
  // with errno set, when it cannot be opened or is not a regular file (EISDIR for a directory,
  // EINVAL for a device or pipe, which might never end); the stream is then in error.
  bool open(const char* filename, UT_ISTREAM_READTYPE binary = UT_ISTREAM_BINARY);
  // Closes the file; returns false when closing failed.
  bool close() noexcept { return detachFile(); }
};
