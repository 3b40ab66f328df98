// Runs the built whole_load_bench with wrong command lines, files it refuses, a PATH without
// gmsh, a stand-in gmsh that fails, and --help: none of them times anything.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "tessaly/test_defaults/source_dir.h"

namespace {

namespace fs = std::filesystem;
using tessaly_tools_test::Result;

// The tests compare this text byte for byte: it must end standard error after a refused command
// line and begin the output of --help. A change to the program's usage line has to be made here
// too.
constexpr const char* kUsage =
    "usage: whole_load_bench [--runs N] [--large] [--gmsh] [--dir DIR] [FILE...]\n";

struct CommandLine {
  const char* label;
  std::vector<std::string> args;
  std::string message;  // the line after "whole_load_bench: "
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CommandLine. Without it a failing case would be shown as a dump of the struct's bytes instead
// of its label.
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
  // The whole of standard error is compared, so a second message, or a usage line printed before
  // the message, fails the case.
  EXPECT_EQ(r.err, "whole_load_bench: " + c.message + "\n" + kUsage);
}

// The label becomes the end of the test's name, so labels must be unique here and hold only
// letters, digits and underscores. "3x" is there because a parser that stops at the first
// non-digit would take it as 3. The two cases with a file put it once after the option and once
// before it, so the clash must be found in either order.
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
        CommandLine{"GmshWithAFile",
                    {"--gmsh", "mesh.msh"},
                    "--gmsh chooses generated meshes, and FILE... replaces them"},
        CommandLine{"LargeWithAFile",
                    {"mesh.msh", "--large"},
                    "--large chooses generated meshes, and FILE... replaces them"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return info.param.label; });

// A file or folder made in the test's folder before the run.
struct Made {
  std::string name;  // ending in '/': a folder
  std::string bytes;
  bool executable = false;
};

// A run that ends with status 1 and one message before anything is written or timed. In its
// arguments, its PATH and its message, {dir} stands for the test's folder and {tree} for the
// source tree.
struct Failure {
  const char* label;
  std::vector<Made> made;
  std::vector<std::string> args;
  const char* path;     // the run's only environment entry, PATH; null: this process's environment
  std::string message;  // the line after "whole_load_bench: "
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.label;
}

class WholeLoadBenchFailure : public tessaly_tools_test::ToolTest,
                              public ::testing::WithParamInterface<Failure> {
 protected:
  // Puts the real folders in for the marks: with the test's folder at /tmp/t, "{dir}/a.msh"
  // becomes "/tmp/t/a.msh". A text without marks comes back unchanged. Arguments, PATH and
  // expected message all pass through here, so they name the same paths.
  std::string placed(std::string text) const {
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"{dir}", dir.string()},
          std::pair<std::string, std::string>{"{tree}", tessaly::test_source_dir()}}) {
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        // The search goes on after the inserted path. Starting again at the same place would never
        // end if the path itself held the mark.
        at += value.size();
      }
    }
    return text;
  }
};

TEST_P(WholeLoadBenchFailure, EndsWithTheMessageAndStatus1AndWritesNothing) {
  const Failure& f = GetParam();
  for (const Made& m : f.made) {
    const fs::path path = dir / m.name;
    // A name must not be empty, since back() needs a last character. "bin/gmsh/" makes a folder
    // called gmsh, while "bin/gmsh" makes a file in bin.
    if (m.name.back() == '/') {
      fs::create_directories(path);
      continue;
    }
    fs::create_directories(path.parent_path());
    // The stream is a temporary that is closed at the end of this statement, so the bytes are in
    // the file before its mode is set and before the program reads it.
    std::ofstream(path, std::ios::binary) << m.bytes;
    // chmod sets the mode whatever the umask is, so a case with executable false surely has no
    // execute bit.
    ASSERT_EQ(::chmod(path.c_str(), m.executable ? 0755 : 0644), 0) << path;
  }
  std::vector<std::string> args;
  for (const std::string& arg : f.args) {
    args.push_back(placed(arg));
  }
  // This folder is only named, not made. If it exists after the run, the program created it before
  // it had checked its input.
  const fs::path out = dir / "out";
  args.insert(args.begin(), {"--dir", out.string()});
  // With a path given, PATH holds only the folder of the case, so a gmsh installed on the machine
  // cannot be found and change the result.
  const Result r = f.path == nullptr
                       ? tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, args, dir)
                       : tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, args, dir,
                                                         {"PATH=" + placed(f.path)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "whole_load_bench: " + placed(f.message) + "\n");
  EXPECT_FALSE(fs::exists(out));
}

constexpr const char* kNoGmsh =
    "--gmsh needs the program gmsh on PATH: install it (Debian: apt-get install gmsh)";

// The missing file after a good one must still leave standard output empty, so each file is
// checked before the first is timed. "$MeshFormats" and "1x" need whole words to be compared, not
// beginnings, and "4.1" at the end of a file gives an empty file type. A folder called gmsh
// usually has its execute bits set, so a test of those bits alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Failures, WholeLoadBenchFailure,
    ::testing::Values(
        Failure{"MissingFile",
                {},
                {"{dir}/missing.msh"},
                nullptr,
                "cannot open {dir}/missing.msh: No such file or directory"},
        Failure{"MissingFileAfterAGoodOne",
                {},
                {"{tree}/examples/cube-binary.msh", "{dir}/missing.msh"},
                nullptr,
                "cannot open {dir}/missing.msh: No such file or directory"},
        Failure{"AFolder", {}, {"{dir}"}, nullptr, "cannot read {dir}: Is a directory"},
        Failure{"EmptyFile",
                {{"empty.msh", ""}},
                {"{dir}/empty.msh"},
                nullptr,
                "{dir}/empty.msh does not begin with the line $MeshFormat"},
        Failure{"LongerFirstWord",
                {{"a.msh", "$MeshFormats\n4.1 0 8\n$EndMeshFormat\n"}},
                {"{dir}/a.msh"},
                nullptr,
                "{dir}/a.msh does not begin with the line $MeshFormat"},
        Failure{"BlankBeforeTheLine",
                {{"a.msh", " $MeshFormat\n4.1 0 8\n$EndMeshFormat\n"}},
                {"{dir}/a.msh"},
                nullptr,
                "{dir}/a.msh does not begin with the line $MeshFormat"},
        Failure{"FileTypeTwo",
                {{"a.msh", "$MeshFormat\n4.1 2 8\n$EndMeshFormat\n"}},
                {"{dir}/a.msh"},
                nullptr,
                "{dir}/a.msh: the file type on its $MeshFormat line is '2', neither 0 (text) nor "
                "1 (binary)"},
        Failure{"FileTypeWithATail",
                {{"a.msh", "$MeshFormat\n4.1 1x 8\n"}},
                {"{dir}/a.msh"},
                nullptr,
                "{dir}/a.msh: the file type on its $MeshFormat line is '1x', neither 0 (text) nor "
                "1 (binary)"},
        Failure{"NoFileType",
                {{"a.msh", "$MeshFormat\n4.1"}},
                {"{dir}/a.msh"},
                nullptr,
                "{dir}/a.msh: the file type on its $MeshFormat line is '', neither 0 (text) nor 1 "
                "(binary)"},
        Failure{"GmshNotOnPath", {{"bin/", ""}}, {"--gmsh"}, "{dir}/bin", kNoGmsh},
        Failure{"GmshOnPathNotExecutable",
                {{"bin/gmsh", "#!/bin/sh\n"}},
                {"--gmsh"},
                "{dir}/bin",
                kNoGmsh},
        Failure{"GmshOnPathAFolder", {{"bin/gmsh/", ""}}, {"--gmsh"}, "{dir}/bin", kNoGmsh}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.label; });

// A stand-in for gmsh that adds its arguments, one a line and then a line "--", to the file
// "calls" beside it, writes where -o says, and fails (after writing part of a file) when it is
// asked for a binary file, as gmsh fails after writing an empty mesh.
constexpr const char* kFailingGmsh = R"(#!/bin/sh
for arg in "$@"; do printf '%s\n' "$arg"; done >>"${0%/*}/calls"
printf '%s\n' -- >>"${0%/*}/calls"
out=
previous=
for arg in "$@"; do
  if [ "$previous" = -o ]; then out=$arg; fi
  previous=$arg
done
for arg in "$@"; do
  if [ "$arg" = -bin ]; then printf 'part of a mesh' >"$out"; exit 3; fi
done
printf '$MeshFormat\n' >"$out"
)";

class WholeLoadBenchGmsh : public tessaly_tools_test::ToolTest {};

TEST_F(WholeLoadBenchGmsh, WritesEachBallOnceByGmshAndKeepsNothingOfAFailedRun) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "gmsh") << kFailingGmsh;
  ASSERT_EQ(::chmod((bin / "gmsh").c_str(), 0755), 0);
  // A folder whose name a shell would split.
  const fs::path out = dir / "the balls";
  const std::vector<std::string> args = {"--gmsh", "--dir", out.string()};
  const std::string path = "PATH=" + bin.string();
  const auto call = [&](const char* name, bool binary) {
    std::string lines = std::string("-3\n") + TESSALY_SPHERE_GEO + "\n-format\nmsh41\n";
    lines += binary ? "-bin\n" : "";
    return lines + "-o\n" + (out / name).string() + ".part\n-nt\n8\n--\n";
  };
  const std::string failed = "whole_load_bench: gmsh failed to write " +
                             (out / "sphere-1.5M-binary.msh").string() + " (exit status 3)\n";

  const Result first = tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, args, dir, {path});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, failed);
  // The log keeps the order of the calls, so this also checks that the text mesh is asked for
  // before the binary one.
  EXPECT_EQ(tessaly_tools_test::read_file(bin / "calls"),
            call("sphere-1.5M.msh", false) + call("sphere-1.5M-binary.msh", true));
  // Collecting every name in the folder also catches a leftover .part file, which a check for the
  // final name alone would miss.
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
    names.insert(entry.path().filename().string());
  }
  // The text ball under its name, nothing of the binary one, and nothing from msh-gen yet.
  EXPECT_EQ(names, std::set<std::string>{"sphere-1.5M.msh"});
  EXPECT_EQ(tessaly_tools_test::read_file(out / "sphere-1.5M.msh"), "$MeshFormat\n");

  // The text ball is there now: only the binary one is asked for again.
  fs::remove(bin / "calls");
  const Result second = tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, args, dir, {path});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, failed);
  EXPECT_EQ(tessaly_tools_test::read_file(bin / "calls"), call("sphere-1.5M-binary.msh", true));
}

class WholeLoadBenchHelp : public tessaly_tools_test::ToolTest {};

TEST_F(WholeLoadBenchHelp, PrintsTheUsageTheOptionsTheLimitAndTheTargetsWithStatus0) {
  const Result r = tessaly_tools_test::run_program(WHOLE_LOAD_BENCH_PATH, {"--help"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Looking backwards from position 0 can match only at the start, so this asks whether the output
  // begins with the usage, without searching the rest.
  EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
  // These are fragments, not whole lines, so the help may be wrapped or reworded around them. The
  // path of the geometry file comes from the same macro as in the expected gmsh calls.
  for (const std::string part :
       {"The limit: one process (load_limit)", "reused 1 MiB buffer", "once per 4 KiB page",
        "2.5 x the limit (binary)", "4.0 x (text)", "the file's size + 2.5 x the output's",
        "  --gmsh ", "PATH (Debian: apt-get install gmsh)", TESSALY_SPHERE_GEO, "  FILE... ",
        "$MeshFormat line's file type"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
