// GEO_PrimPoly: polygons (type GA_PRIMPOLY), open or closed.
#pragma once

#include "GEO/GEO_Face.h"

class GEO_PrimPoly : public GEO_Face {
 public:
  // GEO_Face::buildBlock for polygons.
  static GA_Offset buildBlock(GA_Detail* detail, GA_Offset startpt, GA_Size npoints,
                              const GEO_PolyCounts& sizes, const int* pointnumbers,
                              bool closed = true);
};
