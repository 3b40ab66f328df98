// GA_Primitive: one primitive of a detail as an object: its type, its vertices in order and the
// points they use. The objects belong to the detail's GA_PrimitiveList.
//
// As in the kit, this header also defines the detail's inline queries of a primitive's vertices
// (GA_Detail::getPrimitiveVertexCount and getPrimitiveVertexOffset, declared in GA/GA_Detail.h):
// code that calls them includes it.
#pragma once

#include "GA/GA_Detail.h"
#include "GA/GA_PrimitiveTypeId.h"
#include "GA/GA_Types.h"

class GA_Primitive {
 public:
  GA_Detail& getDetail() const noexcept { return *myDetail; }
  GA_Offset getMapOffset() const noexcept { return myOffset; }
  GA_Index getMapIndex() const;

  GA_PrimitiveTypeId getTypeId() const noexcept;
  GA_Size getVertexCount() const noexcept;
  // The offset of vertex `i` of the primitive; GA_INVALID_OFFSET outside [0, getVertexCount()).
  GA_Offset getVertexOffset(GA_Size i) const noexcept;
  // The point vertex `i` uses; GA_INVALID_OFFSET when it uses none or `i` is out of range.
  GA_Offset getPointOffset(GA_Size i) const noexcept;
  // The point index of vertex `i`; GA_INVALID_INDEX when it uses no point.
  GA_Index getPointIndex(GA_Size i) const;
  // For polygons: whether the last vertex joins the first. False for other types.
  bool isClosed() const noexcept;

 private:
  friend class GA_PrimitiveList;
  GA_Primitive(GA_Detail* detail, GA_Offset offset) noexcept : myDetail(detail), myOffset(offset) {}

  GA_Detail* myDetail;
  GA_Offset myOffset;
};

inline GA_Size GA_Detail::getPrimitiveVertexCount(GA_Offset prim) const noexcept {
  const GA_PrimitiveList::Run* run = liveRun(prim);
  return run ? run->size : 0;
}

inline GA_Offset GA_Detail::getPrimitiveVertexOffset(GA_Offset prim, GA_Size i) const noexcept {
  const GA_PrimitiveList::Run* run = liveRun(prim);
  if (!run || i < 0 || i >= run->size) {
    return GA_INVALID_OFFSET;
  }
  return run->first_vertex + (prim - run->first) * run->size + i;
}
