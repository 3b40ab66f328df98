// libFuzzer entry for the whole load: any bytes go through load_msh_into_detail into a stand-in
// detail that sometimes holds geometry already (picked by the input's size), and the outcome
// must be what the reader's result says it must be (load_check.h). Any other outcome aborts
// with what was wrong, as a crash or a sanitizer report does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tessaly::StartDetail start = tessaly::start_detail_for(size);
  const std::string wrong = tessaly::check_whole_load(bytes, start);
  if (!wrong.empty()) {
    std::fprintf(stderr, "whole load into the %s detail: %s\n", tessaly::start_detail_name(start),
                 wrong.c_str());
    std::abort();
  }
  return 0;
}
