// GA_IndexMap: the offsets and indices of one element class of a detail.
//
// New elements always take the offsets after the last one in use, in one consecutive block
// per call; offsets are never reused. The element order (indices) is ascending offset order.
// Deleting an element leaves its offset vacant, and the index table stays stale until
// compactIndices() rebuilds it; the queries below compact on demand, so they always answer for
// the current elements.
//
// A map whose live offsets form one consecutive run is trivial: index i is the run's first
// offset plus i and no tables are kept, so appending millions of elements costs no per-element
// work here. A map that becomes non-trivial keeps two tables (offset to index and index to
// offset) and turns trivial again when compaction finds one run.
#pragma once

#include <vector>

#include "GA/GA_Types.h"

class GA_Detail;

class GA_IndexMap {
 public:
  GA_IndexMap(const GA_IndexMap&) = delete;
  GA_IndexMap& operator=(const GA_IndexMap&) = delete;

  GA_Detail& getDetail() const noexcept { return *myDetail; }
  GA_AttributeOwner getOwner() const noexcept { return myOwner; }

  // The number of elements.
  GA_Size indexSize() const noexcept { return myCount; }
  // The number of offsets in use, vacant ones included: every element offset is below it.
  GA_Offset offsetSize() const noexcept { return myOffsetSize; }
  bool isEmpty() const noexcept { return myCount == 0; }

  // Appends `n` elements (0 appends nothing) and returns the offset of the first; they take
  // consecutive offsets and indices. The detail's attributes of this element class grow with
  // them and give the new elements their defaults. Throws std::invalid_argument for a negative
  // `n`, and std::bad_alloc or std::length_error when the storage cannot grow.
  GA_Offset addElementBlock(GA_Size n);

  // True when the live offsets form one consecutive run and the index table is current.
  bool isTrivialMap() const noexcept { return myTrivial; }
  // True when elements were deleted since the index table was last rebuilt.
  bool isIndexCompactionNeeded() const noexcept { return myStale; }
  // Rebuilds the index table; the element order does not change.
  void compactIndices() const;

  // The offset of the element at `index`; GA_INVALID_OFFSET outside [0, indexSize()).
  GA_Offset offsetFromIndex(GA_Index index) const;
  // The index of the element at `offset`; GA_INVALID_INDEX for a vacant offset or one outside
  // [0, offsetSize()).
  GA_Index indexFromOffset(GA_Offset offset) const;
  // True when an element lives at `offset`.
  bool isOffsetActive(GA_Offset offset) const noexcept {
    if (offset < GA_Offset(0) || offset >= myOffsetSize) {
      return false;
    }
    if (myTrivial) {
      return offset >= myFirst && offset < myFirst + myCount;
    }
    return myIndexOf[static_cast<size_t>(offset)] != GA_INVALID_INDEX;
  }
  // The first live offset at or after `offset`, or offsetSize() when there is none.
  GA_Offset nextActiveOffset(GA_Offset offset) const noexcept {
    // Defined here, as isOffsetActive, so that walks over millions of elements stay cheap.
    if (myTrivial) {
      if (offset < GA_Offset(0)) {
        offset = GA_Offset(0);
      }
      if (myCount == 0 || offset >= myFirst + myCount) {
        return myOffsetSize;
      }
      return offset < myFirst ? myFirst : offset;
    }
    return nextActiveTableOffset(offset);
  }
  // The end of the run of live offsets that starts at the live offset `offset`.
  GA_Offset activeRunEnd(GA_Offset offset) const noexcept;

 private:
  friend class GA_Detail;
  friend class GA_ATINumeric;

  // Rebuilds the index table when it is stale. Private, as in the host: the public lookups
  // compact on demand.
  void compactIndicesIfNeeded() const {
    if (myStale) {
      compactIndices();
    }
  }

  GA_IndexMap(GA_Detail& detail, GA_AttributeOwner owner) noexcept;
  // Vacates one live offset; returns false when it holds no element.
  bool destroyOffset(GA_Offset offset);
  // Leaves the trivial form: builds the tables for the current run.
  void makeTables();
  // nextActiveOffset for the table form.
  GA_Offset nextActiveTableOffset(GA_Offset offset) const noexcept;

  GA_Detail* myDetail;
  GA_AttributeOwner myOwner;
  GA_Size myCount = 0;
  GA_Offset myOffsetSize = GA_Offset(0);
  // Trivial form: the live offsets are [myFirst, myFirst + myCount).
  mutable bool myTrivial = true;
  mutable GA_Offset myFirst = GA_Offset(0);
  // Table form: per offset its index, or GA_INVALID_INDEX when vacant; per index its offset.
  // While myStale, the live entries of myIndexOf hold 0 and myOffsetOf is out of date.
  mutable std::vector<GA_Index> myIndexOf;
  mutable std::vector<GA_Offset> myOffsetOf;
  mutable bool myStale = false;
};
