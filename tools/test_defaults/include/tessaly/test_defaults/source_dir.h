// Where a test finds the source tree's files (its data files, the scripts it runs): the folder
// that TESSALY_SOURCE_DIR names, or else the tree the test program was built from, whose path
// every test program carries (cmake/options.cmake).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessaly {

// The folder. One that is not there ends the program with a message naming it and where the
// name came from, rather than failing each test that reads the tree without saying why.
inline std::string test_source_dir() {
  const char* root = std::getenv("TESSALY_SOURCE_DIR");
  const char* const folder = root != nullptr ? root : TESSALY_DEFAULT_SOURCE_DIR;
  struct stat info {};
  if (::stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "the source tree's folder \"%s\" (%s) is not there\n", folder,
                 root != nullptr ? "named by TESSALY_SOURCE_DIR"
                                 : "compiled in; TESSALY_SOURCE_DIR can name another");
    std::exit(1);
  }
  return folder;
}

}  // namespace tessaly
