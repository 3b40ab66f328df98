// Runs the built whole_load_bench with wrong command lines and --help: none of them times
// anything.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

using tessaly_tools_test::Result;

constexpr const char* kUsage = "usage: whole_load_bench [--runs N] [--large] [--dir DIR]\n";

struct CommandLine {
  const char* label;
  std::vector<std::string> args;
  std::string message;  // the line after "whole_load_bench: "
};

void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << c.label;
}

class WholeLoadBench : public tessaly_tools_test::ToolTest,
                       public ::testing::WithParamInterface<CommandLine> {};

TEST_P(WholeLoadBench, RefusesAWrongCommandLineWithAMessageTheUsageAndStatus2) {
  const CommandLine& c = GetParam();
  const Result r = tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, c.args, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "whole_load_bench: " + c.message + "\n" + kUsage);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, WholeLoadBench,
    ::testing::Values(
        CommandLine{"NoRuns", {"--runs", "0"}, "--runs needs a whole number from 1, not '0'"},
        CommandLine{
            "RunsNotANumber", {"--runs", "x"}, "--runs needs a whole number from 1, not 'x'"},
        CommandLine{
            "RunsWithATail", {"--runs", "3x"}, "--runs needs a whole number from 1, not '3x'"},
        CommandLine{
            "NegativeRuns", {"--runs", "-2"}, "--runs needs a whole number from 1, not '-2'"},
        CommandLine{"RunsWithoutANumber", {"--runs"}, "--runs needs a number"},
        CommandLine{"DirWithoutAFolder", {"--large", "--dir"}, "--dir needs a folder"},
        CommandLine{"UnknownOption", {"--fast"}, "unknown option --fast"},
        CommandLine{"AFileName", {"mesh.msh"}, "unknown option mesh.msh"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return info.param.label; });

class WholeLoadBenchHelp : public tessaly_tools_test::ToolTest {};

TEST_F(WholeLoadBenchHelp, PrintsTheUsageTheLimitAndTheTargetsWithStatus0) {
  const Result r = tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, {"--help"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
  for (const char* part :
       {"The limit: one process (load_limit)", "reused 1 MiB buffer", "once per 4 KiB page",
        "2.5 x the limit (binary)", "4.0 x (text)", "the file's size + 2.5 x the output's"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
