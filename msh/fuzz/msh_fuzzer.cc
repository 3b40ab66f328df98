// libFuzzer entry: any bytes go to parse_msh, which must return without crashing, hanging or
// allocating beyond a small multiple of the input.
#include <cstddef>
#include <cstdint>

#include "tessaly/msh/msh_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tessaly::MshParseResult result = tessaly::parse_msh(data, size);
  if (const tessaly::ParsedMsh* parsed = result.parsed(); parsed != nullptr && parsed->nodes) {
    // Touch what was read, so that a wrong size would show.
    volatile double sum = 0;
    for (const tessaly::MshNodeBlock& block : parsed->nodes->blocks()) {
      if (!block.coordinates.empty()) {
        sum = sum + block.coordinates.back();
      }
    }
  }
  return 0;
}
