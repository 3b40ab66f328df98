// With the host kit's strict types, offsets and indices do not mix: each CHECK_ macro names a
// mix that must not compile. Without one the file uses the explicit forms and must compile.
#include <type_traits>

#include "GA/GA_Detail.h"

#ifndef GA_STRICT_TYPES
#error "this check is built with GA_STRICT_TYPES"
#endif

// The conversions as the kit defines them: an offset is made from a number explicitly and reads as
// one implicitly, an index the other way round.
static_assert(!std::is_convertible_v<GA_Offset, GA_Index>, "an offset is no index");
static_assert(!std::is_convertible_v<GA_Index, GA_Offset>, "an index is no offset");
static_assert(!std::is_convertible_v<int64, GA_Offset>, "a number becomes an offset explicitly");
static_assert(std::is_constructible_v<GA_Offset, int64>, "GA_Offset(n)");
static_assert(std::is_convertible_v<GA_Offset, int64>, "an offset reads as a number");
static_assert(std::is_convertible_v<GA_Size, GA_Index>, "a number becomes an index implicitly");
static_assert(!std::is_convertible_v<GA_Index, int64>, "an index reads as a number explicitly");
static_assert(std::is_constructible_v<GA_Size, GA_Index>, "GA_Size(index)");
static_assert(std::is_same_v<decltype(GA_Offset() - GA_Offset()), GA_Size>, "a difference");
static_assert(std::is_same_v<decltype(GA_Offset() + 1), GA_Offset>, "an offset moved by a count");
static_assert(std::is_same_v<decltype(GA_Index() - 1), GA_Index>, "an index moved by a count");

GA_Offset uses(const GA_Detail& detail, GA_Offset offset, GA_Index index) {
#if defined(CHECK_OFFSET_AS_INDEX)
  return detail.pointOffset(offset);
#elif defined(CHECK_INDEX_AS_OFFSET)
  return detail.vertexPoint(index);
#elif defined(CHECK_NUMBER_AS_OFFSET)
  return detail.vertexPoint(3);
#elif defined(CHECK_OFFSET_PLUS_OFFSET)
  // The sum of two offsets is a plain number, which no offset is made from implicitly.
  return offset + detail.getNumPointOffsets();
#elif defined(CHECK_INDEX_PLUS_INDEX)
  return detail.pointOffset(index + detail.pointIndex(offset));
#elif defined(CHECK_OFFSET_BELOW_INDEX)
  return offset < index ? offset : GA_INVALID_OFFSET;
#else
  const GA_Offset point = detail.pointOffset(index);
  const int64 number = offset;
  return detail.vertexPoint(GA_Offset(3)) == point && detail.pointIndex(offset) == index &&
                 detail.pointOffset(3) == point && number == 3 && GA_Size(index) == 3
             ? offset + (detail.getNumPointOffsets() - offset)
             : point;
#endif
}
