// Runs the built msh-gen with good and wrong command lines.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using tessaly_tools_test::Result;

// Only the start of the usage text. The tests match it as a prefix or cut the output to its
// length, so the list of options after it can change without touching them.
constexpr const char* kUsage = "usage: msh-gen [options] -o FILE\n";

class MshGen : public tessaly_tools_test::ToolTest {
 protected:
  // Runs msh-gen; an argument "OUT" stands for the file out.msh in the test's directory.
  Result run(std::vector<std::string> args) {
    // `args` is a copy, so the case's own list keeps its placeholders. They are needed because
    // `dir` exists only once SetUp has run, after the case lists are built. Only an argument that
    // is exactly "OUT" is replaced.
    for (std::string& arg : args) {
      if (arg == "OUT") {
        arg = output().string();
      }
    }
    return tessaly_tools_test::run_program(MSH_GEN_PATH, args, dir);
  }
  fs::path output() const { return dir / "out.msh"; }
};

// A command line that must be refused. `usage` comes last and defaults to true, so only the cases
// that expect the message alone spell out false.
struct CommandLine {
  const char* label;
  std::vector<std::string> args;
  std::vector<std::string> message;  // parts of the line after "msh-gen: ", in order
  bool usage = true;  // the usage follows (not for a mesh too large for the machine or format)
};

// Shows a failing case by its label instead of the struct's raw bytes.
void PrintTo(const CommandLine& c, std::ostream* os) {
  *os << c.label;
}

class MshGenWrongCommandLines : public MshGen, public ::testing::WithParamInterface<CommandLine> {};

// Standard error is taken apart in two steps: the first line must hold the message parts, and what
// follows it must be either the usage or nothing.
TEST_P(MshGenWrongCommandLines, GiveAMessageAndStatus2AndWriteNothing) {
  const CommandLine& c = GetParam();
  const Result r = run(c.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  const std::string prefix = "msh-gen: ";
  // With a start position of 0, rfind can match only at the very beginning, which makes it a
  // starts-with test.
  ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
  const std::string line = r.err.substr(0, r.err.find('\n'));
  std::size_t at = 0;
  for (const std::string& part : c.message) {
    // Each search begins where the previous part ended, so the parts must appear in order and
    // without overlap, with any text between them. The assertion has to stop the test on a miss:
    // adding a length to npos would wrap round to a small index and the next search would start
    // from there.
    at = line.find(part, at);
    ASSERT_NE(at, std::string::npos) << "\"" << part << "\" in: " << line;
    at += part.size();
  }
  if (c.usage) {
    EXPECT_EQ(r.err.substr(line.size() + 1, std::string(kUsage).size()), kUsage);
  } else {
    // Comparing the whole of standard error shows that no usage follows: these command lines are
    // well formed, and only the mesh they ask for does not fit.
    EXPECT_EQ(r.err, line + "\n");
  }
  // The refusal must come before the output is opened, or an empty file would be left behind.
  EXPECT_FALSE(fs::exists(output()));
}

// The upper end is 2^32 - 1, so cells_past_its_type, with 4294967296, is the first value beyond
// it.
const char* const kCellsRange = "from 1 to 4294967295";

// The sizes follow from six tetrahedra per cube of the grid. With --cells 4 there are 6 * 4 * 4 *
// 4 = 384, more than the 255 that one byte holds, hence "(up to 384)". With --cells 5000 there are
// 750 billion, which is in range as a number but needs more memory than the test expects a machine
// to have. The overlong values do not fit even 64 bits and must still be reported as out of range,
// not wrapped to a small number.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, MshGenWrongCommandLines,
    ::testing::Values(
        CommandLine{"cells_not_a_number",
                    {"--cells", "abc", "-o", "OUT"},
                    {"--cells takes a whole number ", kCellsRange, "not \"abc\""}},
        CommandLine{"cells_empty", {"--cells", "", "-o", "OUT"}, {"--cells takes a whole number"}},
        CommandLine{"cells_with_junk", {"--cells", "4x", "-o", "OUT"}, {"not \"4x\""}},
        CommandLine{"cells_with_space", {"--cells", " 4", "-o", "OUT"}, {"not \" 4\""}},
        CommandLine{"cells_with_plus", {"--cells", "+4", "-o", "OUT"}, {"not \"+4\""}},
        CommandLine{"cells_negative", {"--cells", "-3", "-o", "OUT"}, {"not \"-3\""}},
        CommandLine{"cells_zero",
                    {"--cells", "0", "-o", "OUT"},
                    {"--cells 0 is out of range", kCellsRange}},
        CommandLine{"cells_past_its_type",
                    {"--cells", "4294967296", "-o", "OUT"},
                    {"--cells 4294967296 is out of range", kCellsRange}},
        CommandLine{"cells_overlong",
                    {"--cells", "123456789012345678901234567890", "-o", "OUT"},
                    {"is out of range", kCellsRange}},
        CommandLine{
            "cells_beyond_memory",
            {"--cells", "5000", "-o", "OUT"},
            {"--cells 5000", "needs about ", " of memory, more than the ", "at most --cells "},
            false},
        CommandLine{"largest_cells_beyond_memory",
                    {"--cells", "4294967295", "-o", "OUT"},
                    {"needs about ", "at most --cells "},
                    false},
        CommandLine{"blocks_beyond_memory",
                    {"--tet-blocks", "2147483647", "-o", "OUT"},
                    {"needs about ", "at most --cells "},
                    false},
        CommandLine{"data_size_not_a_width",
                    {"--data-size", "3", "-o", "OUT"},
                    {"--data-size must be 1, 2, 4, 8 or 16, not 3"}},
        CommandLine{"data_size_zero", {"--data-size", "0", "-o", "OUT"}, {"out of range"}},
        CommandLine{"data_size_too_large", {"--data-size", "32", "-o", "OUT"}, {"out of range"}},
        CommandLine{"data_size_too_small_for_the_tags",
                    {"--cells", "4", "--binary", "--data-size", "1", "-o", "OUT"},
                    {"--data-size 1 cannot hold", "(up to 384)"},
                    false},
        CommandLine{"swap_without_binary",
                    {"--swap", "-o", "OUT"},
                    {"--swap needs --binary: a text file has no byte order"}},
        CommandLine{"node_blocks_zero",
                    {"--node-blocks", "0", "-o", "OUT"},
                    {"--node-blocks 0 is out of range", "from 1 to 2147483647"}},
        CommandLine{"tet_blocks_past_entity_tags",
                    {"--tet-blocks", "2147483648", "-o", "OUT"},
                    {"--tet-blocks 2147483648 is out of range"}},
        CommandLine{"seed_negative",
                    {"--seed", "-1", "-o", "OUT"},
                    {"--seed takes a whole number from 0 to 18446744073709551615"}},
        CommandLine{"seed_overlong",
                    {"--seed", "18446744073709551616", "-o", "OUT"},
                    {"--seed 18446744073709551616 is out of range"}},
        CommandLine{"unknown_tag_order",
                    {"--tags", "random", "-o", "OUT"},
                    {"unknown tag order \"random\""}},
        CommandLine{"value_missing", {"-o", "OUT", "--cells"}, {"--cells needs a value"}},
        CommandLine{"unknown_option", {"--fast", "-o", "OUT"}, {"unknown option --fast"}},
        CommandLine{"no_output", {"--cells", "2"}, {"no output file (-o FILE)"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Unlike the wrong command lines above, an empty one gets the usage at once, with no "msh-gen: "
// line before it.
TEST_F(MshGen, NoArgumentsPrintUsageWithStatus2) {
  const Result r = run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind(kUsage, 0), 0u) << r.err;
}

class MshGenHelp : public MshGen, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Asking for help is a success: the text goes to standard output, standard error stays empty, and
// an output file named on the same line is not created.
TEST_P(MshGenHelp, PrintsUsageOnStandardOutputWithStatus0) {
  const Result r = run(GetParam());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind(kUsage, 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--cells N"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(output()));
}

// The third case holds a value that is refused on its own; --help after it must still win, so the
// error cannot be reported before the whole line has been looked at.
INSTANTIATE_TEST_SUITE_P(CommandLines, MshGenHelp,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"-h"},
                                           std::vector<std::string>{"--cells", "abc", "--help"},
                                           std::vector<std::string>{"-o", "OUT", "--help"}));

// The edges of what is accepted still write the file.
class MshGenGoodCommandLines : public MshGen,
                               public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(MshGenGoodCommandLines, WriteTheFile) {
  std::vector<std::string> args = GetParam();
  // The output option is added here for every case; run() then replaces the placeholder with the
  // real path.
  args.insert(args.end(), {"-o", "OUT"});
  const Result r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The match stops before the digit that tells text from binary, so one check serves both kinds
  // of file.
  EXPECT_EQ(tessaly_tools_test::read_file(output()).rfind("$MeshFormat\n4.1 ", 0), 0u);
}

// These are the accepted neighbours of the refused values: the smallest --cells, a number with
// leading zeros, both ends of the --seed range, and 3 cells with one-byte tags where 4 cells are
// refused.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, MshGenGoodCommandLines,
    ::testing::Values(std::vector<std::string>{"--cells", "1"},
                      std::vector<std::string>{"--cells", "007", "--seed", "0"},
                      std::vector<std::string>{"--seed", "18446744073709551615"},
                      // 162 tetrahedra: tags up to 162 fit one byte.
                      std::vector<std::string>{"--cells", "3", "--binary", "--data-size", "1"},
                      std::vector<std::string>{"--cells", "1", "--binary", "--data-size", "1",
                                               "--tags", "sparse", "--other-elements"},
                      std::vector<std::string>{"--cells", "2", "--node-blocks", "40",
                                               "--tet-blocks", "3", "--binary", "--data-size", "16",
                                               "--swap"}));

// "-o -" writes the file to standard output, and nothing named "-".
TEST_F(MshGen, ADashWritesToStandardOutput) {
  const Result r = run({"--cells", "1", "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("$MeshFormat\n4.1 0 8\n", 0), 0u);
  EXPECT_NE(r.out.find("$EndElements\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "-"));
  // The second run overwrites the files that hold the captured output, but `r` already has its
  // text in memory. Equal bytes also require that two runs with the same options generate the same
  // mesh.
  const Result file = run({"--cells", "1", "-o", "OUT"});
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(tessaly_tools_test::read_file(output()), r.out);
}

// A file that cannot be written: status 1, one message that starts with the program's name.
TEST_F(MshGen, AFileThatCannotBeWrittenIsNamed) {
  // The parent folder is never made, so opening the file fails whatever the user's permissions
  // are. The status is 1, which keeps a failed write apart from the 2 of a wrong command line.
  const std::string target = (dir / "no-such-folder" / "out.msh").string();
  const Result r = run({"--cells", "1", "-o", target});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "msh-gen: cannot open " + target + ": No such file or directory\n");
}

}  // namespace
