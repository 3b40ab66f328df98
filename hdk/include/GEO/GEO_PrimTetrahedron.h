// GEO_PrimTetrahedron: tetrahedra (type GA_PRIMTETRAHEDRON, four vertices each).
#pragma once

#include "GA/GA_Detail.h"

class GEO_PrimTetrahedron {
 public:
  GEO_PrimTetrahedron() = delete;

  // Appends `ntets` tetrahedra on the block of points [startpt, startpt + npoints): vertex k of
  // tetrahedron t uses the point at startpt plus tetpointnumbers[4t + k], which must lie in
  // [0, npoints) and name a live point. `npoints` is the number of the block's points, never the
  // detail's point offset count when startpt is past 0: a block that runs past the detail's
  // points is undefined in the host and refused here. New primitives take consecutive offsets
  // and their vertices consecutive vertex offsets; the host documents the vertex offset count
  // only as an upper bound, so callers read the first new vertex from the first new primitive.
  // Returns the first primitive's offset (the next primitive offset when `ntets` is 0). Throws
  // std::invalid_argument, having built nothing, for a null detail, a negative count, a point
  // block past the detail's points or a point number that names no live point.
  static GA_Offset buildBlock(GA_Detail* detail, GA_Offset startpt, GA_Size npoints, GA_Size ntets,
                              const int* tetpointnumbers);

  // Stand-in only, for tests: appends one primitive of the tetrahedron type with `nvertices`
  // vertices (0 to 3) on the points startpt + pointnumbers[k], such as a damaged detail could
  // hold; buildBlock never makes one. Returns its offset; throws std::invalid_argument, having
  // built nothing, for a null detail, a count outside 0 to 3, or as buildBlock does.
  static GA_Offset buildShortForTest(GA_Detail* detail, GA_Offset startpt, GA_Size npoints,
                                     GA_Size nvertices, const int* pointnumbers);
};
