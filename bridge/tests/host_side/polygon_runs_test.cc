#include "polygon_runs.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <GEO/GEO_PolyCounts.h>

namespace tessaly {
namespace {

constexpr std::uint64_t kLimit = kPolygonRunLimit;
using Runs = std::vector<std::pair<GA_Size, GA_Size>>;

struct RunCase {
  const char* label;
  std::uint64_t count;
  Runs runs;  // (size, polygons) of each run handed over
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.label;
}

class PolygonRuns : public ::testing::TestWithParam<RunCase> {};

// Counted without building anything: the splitting alone decides what reaches the host.
TEST_P(PolygonRuns, ARunPastWhatTheHostHoldsIsSplit) {
  const RunCase& c = GetParam();
  Runs runs;
  for_each_polygon_run(3, c.count, [&](GA_Size size, GA_Size n) { runs.emplace_back(size, n); });
  EXPECT_EQ(runs, c.runs);
}

constexpr GA_Size kMost = static_cast<GA_Size>(kLimit);

INSTANTIATE_TEST_SUITE_P(
    Counts, PolygonRuns,
    ::testing::Values(RunCase{"none", 0, {}}, RunCase{"one", 1, {{3, 1}}},
                      RunCase{"the_most_one_run_holds", kLimit, {{3, kMost}}},
                      RunCase{"two_to_the_31", kLimit + 1, {{3, kMost}, {3, 1}}},
                      RunCase{"two_to_the_32_and_5",
                              (std::uint64_t{1} << 32) + 5,
                              {{3, kMost}, {3, kMost}, {3, 7}}},
                      RunCase{"three_full_runs", 3 * kLimit, {{3, kMost}, {3, kMost}, {3, kMost}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PolygonRunsIntoASizeList, KeepEveryRunWithinAnInt) {
  GEO_PolyCounts sizes;
  append_polygon_runs(sizes, 4, 2);
  append_polygon_runs(sizes, 3, (std::uint64_t{1} << 32) + 5);
  ASSERT_EQ(sizes.getNumRuns(), 4);
  EXPECT_EQ(sizes.getRunSize(0), 4);
  EXPECT_EQ(sizes.getRunCount(0), 2);
  for (exint run = 1; run < 3; ++run) {
    EXPECT_EQ(sizes.getRunSize(run), 3);
    EXPECT_EQ(sizes.getRunCount(run), kMost);
  }
  EXPECT_EQ(sizes.getRunCount(3), 7);
  EXPECT_EQ(sizes.getNumPolygons(), GA_Size{2} + (GA_Size{1} << 32) + 5);
  EXPECT_EQ(sizes.getNumVertices(), 8 + 3 * ((GA_Size{1} << 32) + 5));
}

}  // namespace
}  // namespace tessaly
