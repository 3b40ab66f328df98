#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UT/UT_IStream.h"
#include "UT/UT_WorkBuffer.h"
#include "file_mapping.h"

namespace {

constexpr exint kChunk = 1 << 16;
// Files with less left than this are copied: a mapping costs a few system calls of its own.
constexpr off_t kMapAtLeast = 1 << 16;

}  // namespace

UT_IStream::UT_IStream() noexcept : myError(true) {}

UT_IStream::UT_IStream(const char* data, size_t size, UT_ISTREAM_READTYPE binary)
    : myData(data), mySize(data ? size : 0), myBinary(binary) {}

UT_IStream::UT_IStream(FILE* file, UT_ISTREAM_READTYPE binary)
    : myFile(file), myBinary(binary), myError(file == nullptr) {}

UT_IStream::~UT_IStream() {
  detachFile();
}

void UT_IStream::attachFile(FILE* file, bool owned, UT_ISTREAM_READTYPE binary) noexcept {
  detachFile();
  myFile = file;
  myOwnsFile = owned && file != nullptr;
  myBinary = binary;
  myError = file == nullptr;
  myEof = false;
}

bool UT_IStream::detachFile() noexcept {
  bool ok = true;
  if (myFile && myOwnsFile) {
    ok = std::fclose(myFile) == 0;
  }
  myFile = nullptr;
  myOwnsFile = false;
  myData = nullptr;
  mySize = 0;
  myPos = 0;
  myError = true;
  return ok;
}

exint UT_IStream::readSource(char* buffer, exint size) {
  if (myFile) {
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), myFile);
    if (got < static_cast<size_t>(size)) {
      if (std::ferror(myFile)) {
        myError = true;
      } else {
        myEof = true;
      }
    }
    return static_cast<exint>(got);
  }
  const size_t left = mySize - myPos;
  const size_t got = static_cast<size_t>(size) < left ? static_cast<size_t>(size) : left;
  if (got > 0) {
    std::memcpy(buffer, myData + myPos, got);
  }
  myPos += got;
  if (got < static_cast<size_t>(size)) {
    myEof = true;
  }
  return static_cast<exint>(got);
}

exint UT_IStream::bread(char* buffer, exint size) {
  if (myError || size <= 0) {
    return 0;
  }
  exint want = size;
  const bool beyond_budget = myFailBudget >= 0 && want > myFailBudget;
  if (beyond_budget) {
    want = myFailBudget;
  }
  const exint got = want > 0 ? readSource(buffer, want) : 0;
  if (myFailBudget >= 0) {
    myFailBudget -= got;
  }
  if (beyond_budget && !myError) {
    myError = true;
  }
  return got;
}

exint UT_IStream::remainingHint() const noexcept {
  if (myFile) {
    struct stat info;
    if (::fstat(::fileno(myFile), &info) != 0 || !S_ISREG(info.st_mode)) {
      return -1;
    }
    const long pos = std::ftell(myFile);
    return pos >= 0 && info.st_size >= pos ? static_cast<exint>(info.st_size - pos) : -1;
  }
  return myData ? static_cast<exint>(mySize - myPos) : -1;
}

bool UT_IStream::mapRest(UT_WorkBuffer& buffer) {
  // A stream that is to fail part-way reads the ordinary way, so that it fails where it should.
  if (!myFile || myFailBudget >= 0 || std::fflush(myFile) != 0) {
    return false;
  }
  struct stat info;
  const int fd = ::fileno(myFile);
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  const off_t pos = ::ftello(myFile);
  if (pos < 0 || info.st_size - pos < kMapAtLeast) {
    return false;
  }
  const size_t size = static_cast<size_t>(info.st_size - pos);
  tessaly::hdk::FileRest rest;
  if (!tessaly::hdk::map_file_rest(fd, pos, size, rest)) {
    return false;
  }
  buffer.adoptMapping(rest.base, rest.length, rest.offset, size);
  // The stream has now delivered everything up to the end the file had.
  ::fseeko(myFile, pos + static_cast<off_t>(size), SEEK_SET);
  myEof = true;
  return true;
}

bool UT_IStream::getAll(UT_WorkBuffer& buffer) {
  buffer.clear();
  if (myError) {
    return false;
  }
  // As in the host, the answer is whether anything was read: false for an empty rest, and true
  // after a read that failed part way (only isError() tells that).
  if (mapRest(buffer)) {
    return buffer.length() > 0;
  }
  // A source of known size is read with one exact read into storage of that size.
  const exint hint = remainingHint();
  if (hint >= 0) {
    char* bytes = buffer.presize(static_cast<size_t>(hint));
    const exint got = bread(bytes, hint);
    buffer.setOwnedSize(static_cast<size_t>(got));
    // What the source held when asked is all this call delivers, also from a growing file.
    if (!myError) {
      myEof = true;
    }
    return got > 0;
  }
  char chunk[kChunk];
  while (!myEof && !myError) {
    const exint got = bread(chunk, kChunk);
    buffer.append(chunk, got);
  }
  return buffer.length() > 0;
}

UT_IFStream::UT_IFStream(const char* filename, UT_ISTREAM_READTYPE binary) {
  open(filename, binary);
}

UT_IFStream::~UT_IFStream() = default;

bool UT_IFStream::open(const char* filename, UT_ISTREAM_READTYPE binary) {
  detachFile();
  if (!filename) {
    errno = EINVAL;
    return false;
  }
  FILE* file = std::fopen(filename, binary == UT_ISTREAM_BINARY ? "rb" : "r");
  if (!file) {
    return false;
  }
  // Only regular files: a directory cannot be read, and a device or pipe may never end.
  struct stat info;
  const bool known = ::fstat(::fileno(file), &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    const int error = known && S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    std::fclose(file);
    errno = error;
    return false;
  }
  attachFile(file, true, binary);
  return true;
}
