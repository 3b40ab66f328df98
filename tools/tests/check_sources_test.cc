// Runs tools/check_sources.sh where it cannot see the sources through git: it must fail, not
// pass with nothing checked.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"
#include "tessaly/test_defaults/source_dir.h"

namespace {

namespace fs = std::filesystem;
using tessaly_tools_test::Result;

class CheckSources : public tessaly_tools_test::ToolTest {
 protected:
  // The script run from `root`, with git's search for a repository stopped above the test's
  // directory.
  Result run_check(const fs::path& root) {
    ::setenv("GIT_CEILING_DIRECTORIES", dir.string().c_str(), 1);
    const Result r = tessaly_tools_test::run_program(
        "/bin/bash", {(root / "tools" / "check_sources.sh").string()}, dir);
    ::unsetenv("GIT_CEILING_DIRECTORIES");
    return r;
  }
};

// A copy of the whole source tree, as an unpacked archive of it would be, without git's data.
TEST_F(CheckSources, FailsOutsideAGitCheckout) {
  const std::string source = tessaly::test_source_dir();
  const fs::path tree = dir / "tree";
  fs::create_directory(tree);
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    const std::string name = entry.path().filename().string();
    if (name != ".git" && name != "build") {
      fs::copy(entry.path(), tree / name, fs::copy_options::recursive);
    }
  }
  ASSERT_TRUE(fs::exists(tree / "values"));
  const Result r = run_check(tree);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("sources ok"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("check_sources.sh: cannot list the sources"), std::string::npos) << r.err;
}

TEST_F(CheckSources, FailsInACheckoutWithoutSources) {
  const std::string source = tessaly::test_source_dir();
  const fs::path tree = dir / "tree";
  fs::create_directories(tree / "tools");
  fs::copy(fs::path(source) / "tools" / "check_sources.sh", tree / "tools");
  ASSERT_EQ(
      tessaly_tools_test::run_program("/usr/bin/env", {"git", "init", "-q", tree.string()}, dir)
          .status,
      0);
  const Result r = run_check(tree);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("sources ok"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("check_sources.sh: git ls-files lists no sources"), std::string::npos)
      << r.err;
}

}  // namespace
