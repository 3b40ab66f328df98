// Polygon size lists as the host's primitive builders take them.
//
// The host keeps each run of a polygon size list (a size and how many polygons in a row have it)
// as an int, and adds polygons of the last run's size to that run in an int, unchecked: a run of
// 2^31 polygons or more cannot be handed over in one size list, however it is appended. Such a
// run goes to the host in several builds, each with a size list of its own.
#pragma once

#include <cstdint>
#include <vector>

#include <GA/GA_Types.h>
#include <GEO/GEO_PolyCounts.h>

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

// The size lists of consecutive builds for a sequence of polygon runs: runs are added in order,
// each split as for_each_polygon_run splits it, and a new list begins where a run would follow
// one of its size in the same list and together they would pass kPolygonRunLimit. Every list
// then holds each run as it was added.
class PolygonBatches {
 public:
  // Adds `count` polygons of `size` vertices (`size` must fit an int; the host refuses a larger
  // one).
  void append(GA_Size size, std::uint64_t count) {
    for_each_polygon_run(size, count, [&](GA_Size s, GA_Size n) {
      if (s != last_size_) {
        last_size_ = s;
        last_count_ = 0;
      }
      if (lists_.empty() || last_count_ + static_cast<std::uint64_t>(n) > kPolygonRunLimit) {
        lists_.emplace_back();
        last_count_ = 0;
      }
      lists_.back().append(s, n);
      last_count_ += static_cast<std::uint64_t>(n);
    });
  }

  // The lists, one per build, in order.
  const std::vector<GEO_PolyCounts>& lists() const noexcept { return lists_; }
  // The polygons of all lists.
  std::uint64_t polygons() const noexcept {
    std::uint64_t total = 0;
    for (const GEO_PolyCounts& list : lists_) {
      total += static_cast<std::uint64_t>(list.getNumPolygons());
    }
    return total;
  }

 private:
  std::vector<GEO_PolyCounts> lists_;
  GA_Size last_size_ = -1;
  // The polygons of the current list's last run.
  std::uint64_t last_count_ = 0;
};

}  // namespace tessaly
