// GA_Stat: what a translator can tell about a file without loading it (element counts).
#pragma once

#include "GA/GA_Types.h"

class GA_Stat {
 public:
  void setPointCount(GA_Size n) noexcept { myPoints = n; }
  void setVertexCount(GA_Size n) noexcept { myVertices = n; }
  void setPrimitiveCount(GA_Size n) noexcept { myPrimitives = n; }
  GA_Size getPointCount() const noexcept { return myPoints; }
  GA_Size getVertexCount() const noexcept { return myVertices; }
  GA_Size getPrimitiveCount() const noexcept { return myPrimitives; }

 private:
  GA_Size myPoints = 0;
  GA_Size myVertices = 0;
  GA_Size myPrimitives = 0;
};
