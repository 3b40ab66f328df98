// tools/glibc_versions.sh on libraries that need C library symbols of known versions.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "tessaly/test_defaults/source_dir.h"

namespace {

using tessaly_tools_test::Result;

// One run of the script: the libraries handed to it, the exit status it must end with, and texts
// to look for. An empty `libraries` runs the script with no argument at all.
struct VersionsCase {
  const char* name;
  std::vector<std::string> libraries;
  int status;
  // Texts that standard output and standard error hold ("" for none in particular; a case
  // that passes has nothing on standard error).
  const char* out;
  const char* err;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; a failing case is then shown by its name.
void PrintTo(const VersionsCase& c, std::ostream* os) {
  *os << c.name;
}

class GlibcVersions : public tessaly_tools_test::ToolTest,
                      public ::testing::WithParamInterface<VersionsCase> {};

TEST_P(GlibcVersions, ListsTheVersionsAndRefusesAnyPastTheHostsGlibc) {
  const VersionsCase& c = GetParam();
  std::vector<std::string> args = {tessaly::test_source_dir() + "/tools/glibc_versions.sh"};
  for (const std::string& library : c.libraries) {
    // The placeholder is resolved here, in the running test, so building the case list does not
    // call test_source_dir(), which can end the program.
    args.push_back(library == "not-a-library" ? tessaly::test_source_dir() + "/README.md"
                                              : library);
  }
  const Result r = tessaly_tools_test::run_program("/bin/bash", args, dir);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  // An empty `out` is found at position 0 of whatever was printed, so such a case puts no demand
  // on standard output.
  EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  if (c.status == 0) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

const std::string kOlder = GLIBC_PROBE_OLDER_PATH;
const std::string kNewer = GLIBC_PROBE_NEWER_PATH;
const std::string kSingleThreaded = GLIBC_PROBE_SINGLE_THREADED_PATH;

// OneLibraryPastTheLimitFailsTheRun passes the old library first: its line must still be on
// standard output although the second library makes the status 1. The last argument turns `name`
// into the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Libraries, GlibcVersions,
    ::testing::Values(
        VersionsCase{"OlderSymbolsOnly", {kOlder}, 0, "needs glibc 2.2.5", ""},
        VersionsCase{"ANewerSymbolIsNamed",
                     {kNewer},
                     1,
                     "",
                     "needs symbols newer than glibc 2.17, the C library of Houdini 19.0's "
                     "platform (CentOS 7): getrandom@GLIBC_2.25\n"},
        VersionsCase{"TheSingleThreadedFlagIsLetThrough",
                     {kSingleThreaded},
                     0,
                     "and __libc_single_threaded@GLIBC_2.32 (from the newer libstdc++ headers",
                     ""},
        VersionsCase{"OneLibraryPastTheLimitFailsTheRun",
                     {kOlder, kNewer, kSingleThreaded},
                     1,
                     "needs glibc 2.2.5",
                     "getrandom@GLIBC_2.25"},
        VersionsCase{"AFileWithoutDynamicSymbolsFails",
                     {"not-a-library"},
                     1,
                     "",
                     "README.md: cannot read its dynamic symbols"},
        VersionsCase{"NoLibraryIsAWrongCommandLine",
                     {},
                     2,
                     "",
                     "usage: tools/glibc_versions.sh LIBRARY..."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
