// GA_PolyCounts: the sizes of a list of polygons as runs (a size and how many polygons in a row
// have it). As in the host, a run's size and count are ints, and appending polygons of the size
// of the last run adds their count to that run's in an int with no overflow check: a run of
// 2^31 polygons or more cannot be described by one list, whatever the appends (it goes to the
// builder in several lists).
#pragma once

#include <cstddef>
#include <vector>

#include "GA/GA_Types.h"

class GA_PolyCounts {
 public:
  // Appends `count` polygons of `size` vertices (a count of 0 appends nothing), adding them to
  // the last run when it has that size: the sum wraps around as an int does. Throws
  // std::invalid_argument for a negative size or count or one above 2^31 - 1,
  // std::overflow_error when the vertex total would pass 2^63 - 1.
  void append(GA_Size size, GA_Size count = 1);
  void clear() noexcept {
    myRuns.clear();
    myPolygons = 0;
    myVertices = 0;
  }

  GA_Size getNumPolygons() const noexcept { return myPolygons; }
  GA_Size getNumVertices() const noexcept { return myVertices; }

  // Stand-in only, for reading the list back: the runs in order.
  exint getNumRuns() const noexcept { return static_cast<exint>(myRuns.size()); }
  GA_Size getRunSize(exint run) const { return myRuns.at(static_cast<std::size_t>(run)).size; }
  GA_Size getRunCount(exint run) const { return myRuns.at(static_cast<std::size_t>(run)).count; }

 private:
  struct Run {
    GA_Size size;
    GA_Size count;
  };

  std::vector<Run> myRuns;
  GA_Size myPolygons = 0;
  GA_Size myVertices = 0;
};
