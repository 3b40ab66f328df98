// UT_StringArray: an ordered list of owned host strings.
#pragma once

#include <vector>

#include "SYS/SYS_Types.h"
#include "UT/UT_StringHolder.h"

class UT_StringArray {
 public:
  exint entries() const noexcept { return static_cast<exint>(myStrings.size()); }
  bool isEmpty() const noexcept { return myStrings.empty(); }
  // Appends a copy; returns its position.
  exint append(const UT_StringHolder& text);
  void clear() noexcept { myStrings.clear(); }
  // The position of the first entry equal to `text`, or -1.
  exint find(const UT_StringRef& text) const noexcept;

  // Entry access; `i` must lie in [0, entries()).
  const UT_StringHolder& operator()(exint i) const { return myStrings[static_cast<size_t>(i)]; }
  UT_StringHolder& operator()(exint i) { return myStrings[static_cast<size_t>(i)]; }
  const UT_StringHolder& operator[](exint i) const { return (*this)(i); }
  UT_StringHolder& operator[](exint i) { return (*this)(i); }

  std::vector<UT_StringHolder>::const_iterator begin() const noexcept { return myStrings.begin(); }
  std::vector<UT_StringHolder>::const_iterator end() const noexcept { return myStrings.end(); }

 private:
  std::vector<UT_StringHolder> myStrings;
};
