// GA_Defaults: the value each component of a new element takes in a numeric attribute.
//
// Component j takes value j of the list, and components beyond the list take its last value;
// an empty list gives 0. Integer defaults stay exact for integer storages; every default is
// converted to the attribute's storage as a handle write would convert it.
#pragma once

#include <vector>

#include "SYS/SYS_Types.h"

class GA_Defaults {
 public:
  GA_Defaults() = default;
  GA_Defaults(fpreal64 value) : myReals(1, value) {}             // NOLINT: implicit, as the host's
  GA_Defaults(int32 value) : myInts(1, value), myIsInt(true) {}  // NOLINT: implicit
  GA_Defaults(int64 value) : myInts(1, value), myIsInt(true) {}  // NOLINT: implicit
  GA_Defaults(const fpreal64* values, int count)
      : myReals(values, values + (count > 0 ? count : 0)) {}
  GA_Defaults(const int64* values, int count)
      : myInts(values, values + (count > 0 ? count : 0)), myIsInt(true) {}

  // The number of values given.
  int size() const noexcept { return static_cast<int>(myIsInt ? myInts.size() : myReals.size()); }
  bool isInteger() const noexcept { return myIsInt; }
  // Component `comp`'s default as a real and as an integer (a real default is truncated toward
  // zero and saturated, NaN giving 0).
  fpreal64 getF(int comp) const noexcept;
  int64 getI(int comp) const noexcept;

 private:
  std::vector<fpreal64> myReals;
  std::vector<int64> myInts;
  bool myIsInt = false;
};
