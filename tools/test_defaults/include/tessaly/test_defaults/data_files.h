// The MSH files of the source tree's msh/tests/data/ folders, for the tests that run each of them.
#pragma once

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tessaly/test_defaults/source_dir.h"

namespace tessaly {

// The path of msh/tests/data/<name> in the source tree.
inline std::string data_folder(const char* name) {
  return test_source_dir() + "/msh/tests/data/" + name;
}

// The paths of the files in `folder` (not its placeholder .keep), in the order the folder lists
// them; none when it cannot be read.
inline std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && name != ".keep") {
        files.push_back(folder + "/" + name);
      }
    }
    closedir(dir);
  }
  return files;
}

// The whole file's bytes; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tessaly
