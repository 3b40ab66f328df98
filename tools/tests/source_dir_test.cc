// The source tree's folder that the tests read: the one TESSALY_SOURCE_DIR names, and a name
// that is no folder ends the program with a message naming it.
#include "tessaly/test_defaults/source_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(SourceDirDeathTest, AMissingFolderIsNamed) {
  EXPECT_EXIT(
      {
        ::setenv("TESSALY_SOURCE_DIR", "/no/such/tessaly-tree", 1);
        tessaly::test_source_dir();
      },
      ::testing::ExitedWithCode(1),
      "the source tree's folder \"/no/such/tessaly-tree\" \\(named by TESSALY_SOURCE_DIR\\) is "
      "not there");
}

TEST(SourceDirDeathTest, AFileIsNoFolder) {
  const std::string file = std::string(TESSALY_DEFAULT_SOURCE_DIR) + "/README.md";
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EXIT(
      {
        ::setenv("TESSALY_SOURCE_DIR", file.c_str(), 1);
        tessaly::test_source_dir();
      },
      ::testing::ExitedWithCode(1), "README.md\" \\(named by TESSALY_SOURCE_DIR\\) is not there");
}

TEST(SourceDir, TheNamedFolderOrTheCompiledInOne) {
  const char* before = std::getenv("TESSALY_SOURCE_DIR");
  const std::string kept = before != nullptr ? before : "";
  ::unsetenv("TESSALY_SOURCE_DIR");
  EXPECT_EQ(tessaly::test_source_dir(), TESSALY_DEFAULT_SOURCE_DIR);
  ::setenv("TESSALY_SOURCE_DIR", "/", 1);
  EXPECT_EQ(tessaly::test_source_dir(), "/");
  if (before != nullptr) {
    ::setenv("TESSALY_SOURCE_DIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TESSALY_SOURCE_DIR");
  }
}

}  // namespace
