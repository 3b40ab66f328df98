// GA_Iterator: visits the element offsets of a GA_Range in index order, one at a time or in
// blocks of consecutive offsets. Changing the elements of the map while iterating is not
// supported.
#pragma once

#include "GA/GA_Range.h"

class GA_Iterator {
 public:
  // An iterator at its end.
  GA_Iterator() noexcept = default;
  explicit GA_Iterator(const GA_Range& range) noexcept;

  bool atEnd() const noexcept { return !myMap || myOffset >= myMap->offsetSize(); }
  // The current element's offset; meaningless at the end.
  GA_Offset getOffset() const noexcept { return myOffset; }
  GA_Offset operator*() const noexcept { return myOffset; }
  void advance() noexcept {
    if (!atEnd()) {
      myOffset = myMap->nextActiveOffset(myOffset + 1);
    }
  }
  GA_Iterator& operator++() noexcept {
    advance();
    return *this;
  }
  // Hands out the next run of consecutive element offsets as [start, end) and moves past it; as
  // in the kit, a block lies within one page (GA_PAGE_SIZE offsets, GA/GA_Types.h), so a longer
  // run comes as several blocks. Returns false, leaving both unchanged, at the end.
  bool blockAdvance(GA_Offset& start, GA_Offset& end) noexcept;

  friend bool operator==(const GA_Iterator& a, const GA_Iterator& b) noexcept {
    const bool a_end = a.atEnd();
    const bool b_end = b.atEnd();
    return a_end || b_end ? a_end == b_end : a.myMap == b.myMap && a.myOffset == b.myOffset;
  }
  friend bool operator!=(const GA_Iterator& a, const GA_Iterator& b) noexcept { return !(a == b); }

 private:
  const GA_IndexMap* myMap = nullptr;
  GA_Offset myOffset = GA_Offset(0);
};
