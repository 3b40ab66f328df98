// Read-only page handles: the values of a numeric attribute read one page at a time (GA_PAGE_SIZE
// consecutive offsets, GA/GA_Types.h), in the caller's type T, converted from the attribute's
// storage as GA_ROHandleT converts.
//
// T is one of int32, int64, fpreal32, fpreal64 (one component), or UT_Vector3F / UT_Vector3D
// (three consecutive components from `component` on). A handle binds only to a numeric attribute
// with at least component + (components of T) components; otherwise it stays unbound.
// setPage(offset) loads the page that holds `offset`; get(offset) then answers for the offsets of
// that page below the attribute's offset count. The usual walk sets the page at the start of every
// block of GA_Iterator::blockAdvance and reads the block's offsets.
//
// Where the host's behaviour is undefined the handles throw instead: std::logic_error through an
// unbound handle, std::out_of_range for setPage outside the attribute's offsets and for get of an
// offset that is not on the loaded page (or before any page was loaded).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "GA/GA_Handle.h"
#include "GA/GA_Types.h"

template <typename T>
class GA_ROPageHandleT {
 public:
  typedef typename GA_HandleTraits<T>::Scalar Scalar;
  static constexpr int theTupleSize = GA_HandleTraits<T>::theTupleSize;

  GA_ROPageHandleT() noexcept = default;
  GA_ROPageHandleT(const GA_Attribute* attrib, int component = 0) {  // NOLINT: implicit
    bind(attrib, component);
  }

  // Binds to `attrib` (components component to component + theTupleSize - 1); no page is loaded.
  void bind(const GA_Attribute* attrib, int component = 0) {
    myHandle.clear();
    if (component >= 0) {
      myHandle.bind(attrib, component + theTupleSize);
    }
    myComponent = component;
    myPageStart = GA_INVALID_OFFSET;
    myPageSize = 0;
    myValues.clear();
  }
  void clear() { bind(nullptr); }
  bool isValid() const noexcept { return myHandle.isValid(); }
  bool isInvalid() const noexcept { return myHandle.isInvalid(); }
  const GA_ATINumeric* getAttribute() const noexcept { return myHandle.getAttribute(); }

  // Loads the page that holds `offset`.
  void setPage(GA_Offset offset) {
    if (myHandle.isInvalid()) {
      GAthrowUnboundHandle("GA_ROPageHandleT::setPage");
    }
    const GA_Offset limit = myHandle.getAttribute()->getIndexMap().offsetSize();
    if (!GAisValid(offset) || offset >= limit) {
      throw std::out_of_range(
          "GA_ROPageHandleT::setPage: offset " + std::to_string(static_cast<int64>(offset)) +
          " outside the attribute's " + std::to_string(static_cast<int64>(limit)) + " offsets");
    }
    const GA_Offset start = offset - GAgetPageOff(offset);
    const GA_Size size = limit - start < GA_PAGE_SIZE ? limit - start : GA_PAGE_SIZE;
    myValues.resize(static_cast<size_t>(size) * theTupleSize);
    for (int c = 0; c < theTupleSize; ++c) {
      myHandle.getBlock(start, size, myValues.data() + c, theTupleSize, myComponent + c);
    }
    myPageStart = start;
    myPageSize = size;
  }

  // The value at `offset`, which must lie on the loaded page.
  T get(GA_Offset offset) const {
    if (myPageSize == 0 || offset < myPageStart || offset - myPageStart >= myPageSize) {
      throw std::out_of_range("GA_ROPageHandleT::get: offset " +
                              std::to_string(static_cast<int64>(offset)) +
                              " is not on the loaded page");
    }
    const Scalar* value =
        myValues.data() + static_cast<size_t>(offset - myPageStart) * theTupleSize;
    if constexpr (theTupleSize == 1) {
      return value[0];
    } else {
      return T(value[0], value[1], value[2]);
    }
  }
  T value(GA_Offset offset) const { return get(offset); }
  T operator[](GA_Offset offset) const { return get(offset); }

 private:
  GA_ROHandleT<Scalar> myHandle;
  int myComponent = 0;
  GA_Offset myPageStart = GA_INVALID_OFFSET;
  GA_Size myPageSize = 0;
  std::vector<Scalar> myValues;
};

// The host's names for the read-only page handles.
template <typename T>
struct GA_PageHandleScalar {
  typedef GA_ROPageHandleT<T> ROType;
};
template <typename T>
struct GA_PageHandleV {
  typedef GA_ROPageHandleT<T> ROType;
};

typedef GA_PageHandleScalar<int32>::ROType GA_ROPageHandleI;
typedef GA_PageHandleScalar<int64>::ROType GA_ROPageHandleID;
typedef GA_PageHandleScalar<fpreal32>::ROType GA_ROPageHandleF;
typedef GA_PageHandleScalar<fpreal64>::ROType GA_ROPageHandleD;
typedef GA_PageHandleV<UT_Vector3F>::ROType GA_ROPageHandleV3;
typedef GA_PageHandleV<UT_Vector3D>::ROType GA_ROPageHandleV3D;
