// GA_PrimitiveList: the primitives of a detail.
//
// Primitives are kept as flat per-offset columns (type, first vertex, vertex count, closed
// flag), so that building millions of them costs a few bulk appends. Primitive objects
// (GA_Primitive) are made only when asked for: hardenPrimitives() makes one per primitive
// offset, and get() hardens on first use. The objects stay at their addresses for the life of
// the detail.
#pragma once

#include <deque>
#include <vector>

#include "GA/GA_Primitive.h"

class GA_PrimitiveList {
 public:
  GA_PrimitiveList(const GA_PrimitiveList&) = delete;
  GA_PrimitiveList& operator=(const GA_PrimitiveList&) = delete;

  // The primitive at `offset`, or null when no primitive lives there.
  const GA_Primitive* get(GA_Offset offset) const;
  GA_Primitive* get(GA_Offset offset);
  // Makes the primitive objects of every primitive offset that has none yet.
  void hardenPrimitives() const;
  // True when every primitive offset has its object.
  bool isHardened() const noexcept;

 private:
  friend class GA_Detail;
  friend class GA_Primitive;

  explicit GA_PrimitiveList(GA_Detail& detail) noexcept : myDetail(&detail) {}
  // Makes room for the offsets [0, offset_size); new entries are empty primitives of no type.
  void growTo(GA_Offset offset_size);

  GA_Detail* myDetail;
  std::vector<int> myTypes;
  std::vector<GA_Offset> myFirstVertex;
  std::vector<GA_Size> myVertexCount;
  std::vector<unsigned char> myClosed;
  mutable std::deque<GA_Primitive> myObjects;
};
