// The numbers of the primitive types (GA_PrimitiveTypeId, GA/GA_PrimitiveTypeId.h, is made from
// them).
#pragma once

enum GA_PrimitiveTypes {
  GA_PRIMNONE = 0,
  GA_PRIMPOLY = 1,
  GA_PRIMTETRAHEDRON = 21,
};
