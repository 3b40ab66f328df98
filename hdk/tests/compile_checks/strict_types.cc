// With the host kit's strict types, offsets and indices do not mix: each CHECK_ macro names a
// mix that must not compile. Without one the file uses the explicit forms and must compile.
#include <type_traits>

#include "GA/GA_Detail.h"

#ifndef GA_STRICT_TYPES
#error "this check is built with GA_STRICT_TYPES"
#endif

static_assert(!std::is_convertible_v<GA_Offset, GA_Index>, "an offset is no index");
static_assert(!std::is_convertible_v<GA_Index, GA_Offset>, "an index is no offset");
static_assert(!std::is_convertible_v<int64, GA_Offset>, "a number becomes an offset explicitly");
static_assert(!std::is_convertible_v<GA_Offset, int64>, "an offset becomes a number explicitly");
static_assert(std::is_constructible_v<GA_Offset, int64>, "GA_Offset(n)");
static_assert(std::is_same_v<decltype(GA_Offset() - GA_Offset()), GA_Size>, "a difference");

GA_Offset uses(const GA_Detail& detail, GA_Offset offset, GA_Index index) {
#if defined(CHECK_OFFSET_AS_INDEX)
  return detail.pointOffset(offset);
#elif defined(CHECK_INDEX_AS_OFFSET)
  return detail.vertexPoint(index);
#elif defined(CHECK_NUMBER_AS_OFFSET)
  return detail.vertexPoint(3);
#elif defined(CHECK_OFFSET_PLUS_OFFSET)
  return offset + detail.getNumPointOffsets();
#elif defined(CHECK_OFFSET_BELOW_INDEX)
  return offset < index ? offset : GA_INVALID_OFFSET;
#else
  const GA_Offset point = detail.pointOffset(index);
  return detail.vertexPoint(GA_Offset(3)) == point && detail.pointIndex(offset) == index
             ? offset + (detail.getNumPointOffsets() - offset)
             : point;
#endif
}
