/*
 * Maps element offsets to dense indices and walks the active offsets in blocks, next to small
 * lookups on storage types. While the active offsets form one contiguous run the map is trivial,
 * and a start and a count describe it. Destroying an offset inside the run switches to two tables
 * and marks them stale; the next lookup renumbers them and returns to the trivial form if one run
 * is left. Iterators need no renumbering, because stale tables still show which offsets are
 * active.
 */
#include <stdexcept>
#include <string>

#include "GA/GA_Detail.h"
#include "GA/GA_IndexMap.h"
#include "GA/GA_Iterator.h"
#include "GA/GA_Range.h"

GA_StorageClass GAgetStorageClass(GA_Storage storage) noexcept {
  switch (storage) {
    case GA_STORE_BOOL:
    case GA_STORE_UINT8:
    case GA_STORE_INT8:
    case GA_STORE_INT16:
    case GA_STORE_INT32:
    case GA_STORE_INT64:
      return GA_STORECLASS_INT;
    case GA_STORE_REAL16:
    case GA_STORE_REAL32:
    case GA_STORE_REAL64:
      return GA_STORECLASS_REAL;
    case GA_STORE_STRING:
      return GA_STORECLASS_STRING;
    default:
      return GA_STORECLASS_INVALID;
  }
}

int GAsizeofStorage(GA_Storage storage) noexcept {
  switch (storage) {
    case GA_STORE_BOOL:
    case GA_STORE_UINT8:
    case GA_STORE_INT8:
      return 1;
    case GA_STORE_INT16:
    case GA_STORE_REAL16:
      return 2;
    case GA_STORE_INT32:
    case GA_STORE_REAL32:
      return 4;
    case GA_STORE_INT64:
    case GA_STORE_REAL64:
      return 8;
    default:
      return 0;
  }
}

const char* GAstorage(GA_Storage storage) noexcept {
  switch (storage) {
    case GA_STORE_BOOL:
      return "bool";
    case GA_STORE_UINT8:
      return "uint8";
    case GA_STORE_INT8:
      return "int8";
    case GA_STORE_INT16:
      return "int16";
    case GA_STORE_INT32:
      return "int32";
    case GA_STORE_INT64:
      return "int64";
    case GA_STORE_REAL16:
      return "real16";
    case GA_STORE_REAL32:
      return "real32";
    case GA_STORE_REAL64:
      return "real64";
    case GA_STORE_STRING:
      return "string";
    default:
      return "invalid";
  }
}

GA_IndexMap::GA_IndexMap(GA_Detail& detail, GA_AttributeOwner owner) noexcept
    : myDetail(&detail), myOwner(owner) {}

GA_Offset GA_IndexMap::addElementBlock(GA_Size n) {
  if (n < 0) {
    throw std::invalid_argument("GA_IndexMap::addElementBlock: negative element count " +
                                std::to_string(n));
  }
  const GA_Offset first = myOffsetSize;
  if (n == 0) {
    return first;
  }
  // The limit is tested by subtraction because first + n could itself overflow.
  if (n > INT64_MAX - int64(myOffsetSize)) {
    throw std::length_error("GA_IndexMap::addElementBlock: too many elements");
  }
  // An empty map can restart its run at the new block. A run of offsets 0 to 4 with myOffsetSize 5
  // is extended, but once offset 4 is destroyed, adding offset 5 would leave a gap and needs
  // tables.
  const bool stays_trivial = myTrivial && (myCount == 0 || myFirst + myCount == myOffsetSize);
  if (!stays_trivial) {
    if (myTrivial) {
      makeTables();
    }
    // Reserving here keeps the push_back calls below from failing after the detail has grown.
    myIndexOf.reserve(static_cast<size_t>(first + n));
    if (!myStale) {
      myOffsetOf.reserve(static_cast<size_t>(myCount + n));
    }
  }
  // The storage grows before the map does, so a failure leaves the map as it was.
  myDetail->growElements(myOwner, first + n);

  if (stays_trivial) {
    if (myCount == 0) {
      myFirst = first;
    }
  } else {
    for (GA_Size i = 0; i < n; ++i) {
      // While the tables are stale, 0 only marks the offset as active; compactIndices assigns the
      // real index and rebuilds myOffsetOf.
      myIndexOf.push_back(GA_Index(myStale ? 0 : myCount + i));
      if (!myStale) {
        myOffsetOf.push_back(first + i);
      }
    }
  }
  myCount += n;
  myOffsetSize += n;
  return first;
}

void GA_IndexMap::makeTables() {
  std::vector<GA_Index> index_of(static_cast<size_t>(myOffsetSize), GA_INVALID_INDEX);
  std::vector<GA_Offset> offset_of(static_cast<size_t>(myCount));
  for (GA_Size i = 0; i < myCount; ++i) {
    index_of[static_cast<size_t>(myFirst + i)] = GA_Index(i);
    offset_of[static_cast<size_t>(i)] = myFirst + i;
  }
  myIndexOf.swap(index_of);
  myOffsetOf.swap(offset_of);
  myTrivial = false;
  myStale = false;
}

bool GA_IndexMap::destroyOffset(GA_Offset offset) {
  if (!isOffsetActive(offset)) {
    return false;
  }
  if (myTrivial) {
    // Trimming either end still leaves a single run, so no tables are needed.
    if (offset == myFirst) {
      ++myFirst;
      --myCount;
      return true;
    }
    if (offset == myFirst + myCount - 1) {
      --myCount;
      return true;
    }
    makeTables();
  }
  // Later indices are now out of date, but renumbering waits for a lookup, so a series of
  // deletions costs one pass.
  myIndexOf[static_cast<size_t>(offset)] = GA_INVALID_INDEX;
  --myCount;
  myStale = true;
  return true;
}

// Const, yet it rewrites the tables and may change the map's form. If offset 2 of 0 to 4 was
// destroyed, myOffsetOf becomes 0, 1, 3, 4 and offset 3 gets index 2.
void GA_IndexMap::compactIndices() const {
  if (myTrivial) {
    return;
  }
  myOffsetOf.clear();
  GA_Offset run_first = GA_INVALID_OFFSET;
  GA_Offset run_last = GA_INVALID_OFFSET;
  bool one_run = true;
  for (GA_Offset off(0); off < myOffsetSize; ++off) {
    GA_Index& index = myIndexOf[static_cast<size_t>(off)];
    if (index == GA_INVALID_INDEX) {
      continue;
    }
    index = static_cast<GA_Index>(myOffsetOf.size());
    myOffsetOf.push_back(off);
    if (run_first == GA_INVALID_OFFSET) {
      run_first = off;
    } else if (off != run_last + 1) {
      one_run = false;
    }
    run_last = off;
  }
  myStale = false;
  if (one_run) {
    myTrivial = true;
    // A map with no active offsets also counts as one run, and starts again from 0.
    myFirst = run_first == GA_INVALID_OFFSET ? GA_Offset(0) : run_first;
    // Swapping with an empty vector gives up the capacity, which clear would keep.
    std::vector<GA_Index>().swap(myIndexOf);
    std::vector<GA_Offset>().swap(myOffsetOf);
  }
}

GA_Offset GA_IndexMap::offsetFromIndex(GA_Index index) const {
  if (!GAisValid(index) || index >= GA_Index(myCount)) {
    return GA_INVALID_OFFSET;
  }
  compactIndicesIfNeeded();
  return myTrivial ? myFirst + GA_Size(index) : myOffsetOf[static_cast<size_t>(index)];
}

GA_Index GA_IndexMap::indexFromOffset(GA_Offset offset) const {
  if (!isOffsetActive(offset)) {
    return GA_INVALID_INDEX;
  }
  compactIndicesIfNeeded();
  return myTrivial ? GA_Index(offset - myFirst) : myIndexOf[static_cast<size_t>(offset)];
}

// Reads myIndexOf directly, so the map must be in its table form. Returns myOffsetSize when
// nothing active is left.
GA_Offset GA_IndexMap::nextActiveTableOffset(GA_Offset offset) const noexcept {
  if (!GAisValid(offset)) {
    offset = GA_Offset(0);
  }
  while (offset < myOffsetSize && myIndexOf[static_cast<size_t>(offset)] == GA_INVALID_INDEX) {
    ++offset;
  }
  return offset < myOffsetSize ? offset : myOffsetSize;
}

GA_Offset GA_IndexMap::activeRunEnd(GA_Offset offset) const noexcept {
  if (!isOffsetActive(offset)) {
    return offset;
  }
  if (myTrivial) {
    return myFirst + myCount;
  }
  while (offset < myOffsetSize && myIndexOf[static_cast<size_t>(offset)] != GA_INVALID_INDEX) {
    ++offset;
  }
  return offset;
}

GA_Iterator GA_Range::begin() const noexcept {
  return GA_Iterator(*this);
}

GA_Iterator GA_Range::end() const noexcept {
  return GA_Iterator();
}

GA_Iterator::GA_Iterator(const GA_Range& range) noexcept : myMap(range.getIndexMap()) {
  if (myMap) {
    myOffset = myMap->nextActiveOffset(GA_Offset(0));
  }
}

bool GA_Iterator::blockAdvance(GA_Offset& start, GA_Offset& end) noexcept {
  if (atEnd()) {
    return false;
  }
  start = myOffset;
  const GA_Offset run_end = myMap->activeRunEnd(myOffset);
  // A block also stops at the end of the page that holds myOffset, so a run that crosses pages
  // comes out in several blocks.
  const GA_Offset page_end = myOffset - GAgetPageOff(myOffset) + GA_PAGE_SIZE;
  end = run_end < page_end ? run_end : page_end;
  myOffset = myMap->nextActiveOffset(end);
  return true;
}
