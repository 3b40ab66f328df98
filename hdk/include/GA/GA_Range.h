// GA_Range: all elements of one index map, visited in index order by a GA_Iterator.
#pragma once

#include "GA/GA_IndexMap.h"

class GA_Iterator;

class GA_Range {
 public:
  // The empty range.
  GA_Range() noexcept = default;
  explicit GA_Range(const GA_IndexMap& map) noexcept : myMap(&map) {}

  GA_Iterator begin() const noexcept;
  GA_Iterator end() const noexcept;
  bool isEmpty() const noexcept { return !myMap || myMap->isEmpty(); }
  GA_Size getEntries() const noexcept { return myMap ? myMap->indexSize() : 0; }
  const GA_IndexMap* getIndexMap() const noexcept { return myMap; }

 private:
  const GA_IndexMap* myMap = nullptr;
};
