// Polygon size lists as the host's primitive builders take them.
//
// The host keeps each run of a polygon size list (a size and how many polygons in a row have it)
// as an int, so a run of 2^31 polygons or more is handed over as several runs.
#pragma once

#include <cstdint>

#include <GA/GA_PolyCounts.h>
#include <GA/GA_Types.h>

namespace tessaly {

// The most polygons one run of a host size list holds.
constexpr std::uint64_t kPolygonRunLimit = 0x7FFFFFFF;

// Calls append(size, n) for runs of `count` polygons of `size` vertices, in order, each of at
// most kPolygonRunLimit polygons; nothing for a count of 0.
template <class Append>
void for_each_polygon_run(GA_Size size, std::uint64_t count, Append&& append) {
  while (count > 0) {
    const std::uint64_t run = count < kPolygonRunLimit ? count : kPolygonRunLimit;
    append(size, static_cast<GA_Size>(run));
    count -= run;
  }
}

// Appends `count` polygons of `size` vertices to the size list, as for_each_polygon_run splits
// them. `size` must fit an int (the host refuses a larger one).
inline void append_polygon_runs(GA_PolyCounts& sizes, GA_Size size, std::uint64_t count) {
  for_each_polygon_run(size, count, [&](GA_Size s, GA_Size n) { sizes.append(s, n); });
}

}  // namespace tessaly
