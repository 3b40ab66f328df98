// Where a test finds the source tree's files (its data files, the scripts it runs): the folder
// that TESSALY_SOURCE_DIR names, or else the tree the test program was built from, whose path
// every test program carries (cmake/options.cmake).
#pragma once

#include <cstdlib>
#include <string>

namespace tessaly {

inline std::string test_source_dir() {
  const char* root = std::getenv("TESSALY_SOURCE_DIR");
  return root != nullptr ? root : TESSALY_DEFAULT_SOURCE_DIR;
}

}  // namespace tessaly
