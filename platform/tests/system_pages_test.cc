// The system's mappings ask for huge pages from kHugePagesFrom on, as the mapping's own flags
// (Linux's /proc/self/smaps) tell, whether or not the system then gives them.
#include "tessaly/platform/system_pages.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// The flags of the mapping that holds `address` (the "VmFlags" line of its entry in smaps),
// each followed by a blank; empty where there is no such entry.
std::string mapping_flags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(std::strlen("VmFlags:")) + " ";
    }
  }
  return "";
}

bool asks_for_huge_pages(const void* address) {
  return mapping_flags(address).find(" hg ") != std::string::npos;
}

TEST(SystemPages, LargeMappingsAskForHugePages) {
  if (!system_pages_available() || mapping_flags(&kMiB).empty()) {
    GTEST_SKIP() << "no mappings of the system's own, or no flags to read";
  }
  for (const bool populate : {false, true}) {
    SCOPED_TRACE(populate ? "populated" : "unpopulated");
    void* large = map_pages(kHugePagesFrom, populate);
    void* small = map_pages(kHugePagesFrom - kSystemPageBytes, populate);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(asks_for_huge_pages(large));
    EXPECT_FALSE(asks_for_huge_pages(small));
    // Grown into a large mapping, a small one asks as well.
    void* grown = grow_pages(small, kHugePagesFrom - kSystemPageBytes, 2 * kHugePagesFrom);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(asks_for_huge_pages(grown));
    unmap_pages(grown, 2 * kHugePagesFrom);
    unmap_pages(large, kHugePagesFrom);
  }
}

}  // namespace
}  // namespace tessaly
