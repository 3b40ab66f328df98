// GEO_Face: the polygon-like primitives, and their block builder.
//
// As in the host, the block builder is protected: callers reach it through a class derived
// from GEO_Face (GEO_PrimPoly::buildBlock is the public form for polygons).
#pragma once

#include "GA/GA_Detail.h"
#include "GA/GA_PrimitiveTypeId.h"
#include "GEO/GEO_PolyCounts.h"

class GEO_Face {
 public:
  GEO_Face() = delete;

 protected:
  // Appends one face of `type` (GA_PRIMPOLY) per entry of `sizes`, in order, closed or open as
  // `closed` says. Face after face, each vertex in order uses the point at startpt plus the
  // next entry of `pointnumbers` (sizes.getNumVertices() entries, each in [0, npoints), each
  // naming a live point). [startpt, startpt + npoints) are the block's points: a block past the
  // detail's points is undefined in the host and refused here. New primitives take consecutive
  // offsets and their vertices consecutive vertex offsets (read the first from the first new
  // primitive). Returns the first primitive's offset; with an empty size list nothing is built
  // and the next primitive offset is returned. Throws std::invalid_argument, having built
  // nothing, for another type, a null detail, a point block past the detail's points, or a
  // point number that names no live point.
  static GA_Offset buildBlock(GA_PrimitiveTypeId type, GA_Detail* detail, GA_Offset startpt,
                              GA_Size npoints, const GEO_PolyCounts& sizes, const int* pointnumbers,
                              bool closed = true);
};
