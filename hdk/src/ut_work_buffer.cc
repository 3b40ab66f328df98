/*
 * Holds bytes either in an owned string or as a view into an adopted file mapping. Reading a file
 * can fill the buffer by mapping, and the changing calls here turn the view into owned bytes or
 * drop it first. myMapped tells which state applies, and myBytes stays empty while a mapping is
 * held.
 */
#include <cstring>
#include <utility>

#include "UT/UT_WorkBuffer.h"
#include "file_mapping.h"

UT_WorkBuffer::UT_WorkBuffer(UT_WorkBuffer&& other) noexcept
    : myMapped(other.myMapped),
      myMappedSize(other.myMappedSize),
      myMapping(other.myMapping),
      myMappingSize(other.myMappingSize),
      myBytes(std::move(other.myBytes)) {
  other.myMapped = nullptr;
  other.myMappedSize = 0;
  other.myMapping = nullptr;
  other.myMappingSize = 0;
  other.myBytes.clear();
}

UT_WorkBuffer& UT_WorkBuffer::operator=(const UT_WorkBuffer& other) {
  if (this != &other) {
    // The copy is made before the mapping is released, so a failed allocation leaves this buffer
    // unchanged.
    std::string copy(other.buffer(), other.size());
    releaseMapping();
    myBytes.swap(copy);
  }
  return *this;
}

UT_WorkBuffer& UT_WorkBuffer::operator=(UT_WorkBuffer&& other) noexcept {
  if (this != &other) {
    releaseMapping();
    myMapped = std::exchange(other.myMapped, nullptr);
    myMappedSize = std::exchange(other.myMappedSize, 0);
    myMapping = std::exchange(other.myMapping, nullptr);
    myMappingSize = std::exchange(other.myMappingSize, 0);
    myBytes = std::move(other.myBytes);
    other.myBytes.clear();
  }
  return *this;
}

// For a mapping, bytes is the total wanted: with 100 mapped, reserve(150) copies them and asks for
// 50 extra.
void UT_WorkBuffer::reserve(exint bytes) {
  if (myMapped) {
    const size_t wanted = bytes > 0 ? static_cast<size_t>(bytes) : 0;
    ownBytes(wanted > myMappedSize ? wanted - myMappedSize : 0);
    return;
  }
  myBytes.reserve(static_cast<size_t>(bytes));
}

void UT_WorkBuffer::append(const char* data, exint size) {
  if (myMapped) {
    // `data` may point into the mapping, which ownBytes releases: the copy is made first.
    std::string joined;
    joined.reserve(myMappedSize + static_cast<size_t>(size));
    joined.append(myMapped, myMappedSize);
    joined.append(data, static_cast<size_t>(size));
    releaseMapping();
    myBytes.swap(joined);
    return;
  }
  myBytes.append(data, static_cast<size_t>(size));
}

void UT_WorkBuffer::append(const char* text) {
  append(text, static_cast<exint>(std::strlen(text)));
}

// The text may point into the mapping, so it is copied before the release.
void UT_WorkBuffer::strcpy(const char* text) {
  if (myMapped) {
    std::string copy(text);
    releaseMapping();
    myBytes.swap(copy);
    return;
  }
  myBytes.assign(text);
}

// Takes over the whole mapping, which is later released by its base and full length; the visible
// bytes start at offset and run for size.
void UT_WorkBuffer::adoptMapping(void* mapping, size_t mapping_size, size_t offset,
                                 size_t size) noexcept {
  releaseMapping();
  myBytes.clear();
  myMapping = mapping;
  myMappingSize = mapping_size;
  myMapped = static_cast<const char*>(mapping) + offset;
  myMappedSize = size;
}

// Needs a held mapping, and copies its bytes before letting it go.
void UT_WorkBuffer::ownBytes(size_t extra) {
  std::string copy;
  copy.reserve(myMappedSize + extra);
  copy.assign(myMapped, myMappedSize);
  releaseMapping();
  myBytes.swap(copy);
}

void UT_WorkBuffer::releaseMapping() noexcept {
  if (myMapping) {
    tessaly::hdk::unmap_file_rest(myMapping, myMappingSize);
  }
  myMapped = nullptr;
  myMappedSize = 0;
  myMapping = nullptr;
  myMappingSize = 0;
}

// Drops the old contents and returns size zeroed bytes to write into. The pointer holds until the
// buffer next changes its storage.
char* UT_WorkBuffer::presize(size_t size) {
  releaseMapping();
  myBytes.clear();
  myBytes.resize(size);
  return myBytes.data();
}
