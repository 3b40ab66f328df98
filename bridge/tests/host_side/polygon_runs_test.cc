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

// The size lists of consecutive builds, each as (size, polygons) of its runs, for runs added in
// order.
struct BatchCase {
  const char* label;
  Runs added;
  std::vector<Runs> lists;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.label;
}

class PolygonBatchesOf : public ::testing::TestWithParam<BatchCase> {};

// The host adds polygons of the last run's size to that run in an int, unchecked: no list may
// hold two runs of one size in a row that together pass an int, so they go to separate builds.
TEST_P(PolygonBatchesOf, NoListMergesARunPastAnInt) {
  const BatchCase& c = GetParam();
  PolygonBatches batches;
  std::uint64_t polygons = 0;
  for (const auto& [size, count] : c.added) {
    batches.append(size, static_cast<std::uint64_t>(count));
    polygons += static_cast<std::uint64_t>(count);
  }
  std::vector<Runs> lists;
  for (const GEO_PolyCounts& list : batches.lists()) {
    Runs runs;
    for (exint run = 0; run < list.getNumRuns(); ++run) {
      runs.emplace_back(list.getRunSize(run), list.getRunCount(run));
    }
    lists.push_back(runs);
  }
  EXPECT_EQ(lists, c.lists);
  EXPECT_EQ(batches.polygons(), polygons);
}

constexpr GA_Size kTwoTo32 = GA_Size{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Runs, PolygonBatchesOf,
    ::testing::Values(
        BatchCase{"one_list_of_every_size", {{4, 2}, {3, 5}, {4, 1}}, {{{4, 2}, {3, 5}, {4, 1}}}},
        BatchCase{"the_most_one_run_holds", {{3, kMost}}, {{{3, kMost}}}},
        BatchCase{"two_to_the_31", {{3, kMost + 1}}, {{{3, kMost}}, {{3, 1}}}},
        BatchCase{"two_to_the_32_and_5_after_another_size",
                  {{4, 2}, {3, kTwoTo32 + 5}},
                  {{{4, 2}, {3, kMost}}, {{3, kMost}}, {{3, 7}}}},
        BatchCase{"another_size_between_long_runs",
                  {{3, kMost}, {4, kMost}, {3, kMost}},
                  {{{3, kMost}, {4, kMost}, {3, kMost}}}}),
    [](const auto& info) { return std::string(info.param.label); });

// What the lists prevent: the host's size list merges two runs of one size into one int run,
// which the builder refuses.
TEST(PolygonBatchesOf, OneListWouldMergeTheSplitRun) {
  GEO_PolyCounts merged;
  for_each_polygon_run(3, kLimit + 1, [&](GA_Size size, GA_Size n) { merged.append(size, n); });
  ASSERT_EQ(merged.getNumRuns(), 1);
  EXPECT_LT(merged.getRunCount(0), 0);
}

}  // namespace
}  // namespace tessaly
