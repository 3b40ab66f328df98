// msh-gen: writes a generated MSH 4.1 tetrahedral mesh to a file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tessaly/msh_gen/generator.h"

namespace {

void usage() {
  std::fputs(
      "usage: msh-gen [options] -o FILE\n"
      "  --cells N         cubes per side of the unit cube (6 tetrahedra each; default 4)\n"
      "  --binary          binary file (default text)\n"
      "  --swap            binary numbers in the other byte order\n"
      "  --data-size N     byte width of binary size values: 1, 2, 4, 8 or 16 (default 8)\n"
      "  --node-blocks N   node entity blocks (default 1)\n"
      "  --tet-blocks N    tetrahedron blocks, one volume each (default 1)\n"
      "  --tags ORDER      sequential, shuffled, sparse or blocks-reversed\n"
      "  --other-elements  add point, line and triangle blocks and an empty block\n"
      "  --extra-sections  add sections the reader skips\n"
      "  --seed N          random seed (default 1)\n",
      stderr);
}

bool parse_tags(const char* text, tessaly::GenTagOrder& order) {
  using tessaly::GenTagOrder;
  const std::string name = text;
  if (name == "sequential") {
    order = GenTagOrder::Sequential;
  } else if (name == "shuffled") {
    order = GenTagOrder::Shuffled;
  } else if (name == "sparse") {
    order = GenTagOrder::Sparse;
  } else if (name == "blocks-reversed") {
    order = GenTagOrder::BlocksReversed;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  tessaly::GenOptions options;
  tessaly::MshFormat format;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    const auto number = [&] { return std::strtoull(argv[++i], nullptr, 10); };
    if (arg == "--binary") {
      format.binary = true;
    } else if (arg == "--swap") {
      format.swap = true;
    } else if (arg == "--other-elements") {
      options.other_elements = true;
    } else if (arg == "--extra-sections") {
      options.extra_sections = true;
    } else if (arg == "--cells" && has_value) {
      options.cells_per_side = static_cast<std::uint32_t>(number());
    } else if (arg == "--data-size" && has_value) {
      format.data_size = static_cast<unsigned>(number());
    } else if (arg == "--node-blocks" && has_value) {
      options.node_blocks = static_cast<std::uint32_t>(number());
    } else if (arg == "--tet-blocks" && has_value) {
      options.tet_blocks = static_cast<std::uint32_t>(number());
    } else if (arg == "--seed" && has_value) {
      options.seed = number();
    } else if (arg == "--tags" && has_value) {
      if (!parse_tags(argv[++i], options.node_tags)) {
        usage();
        return 2;
      }
    } else if (arg == "-o" && has_value) {
      output = argv[++i];
    } else {
      usage();
      return 2;
    }
  }
  const unsigned ds = format.data_size;
  if (output == nullptr || (ds != 1 && ds != 2 && ds != 4 && ds != 8 && ds != 16)) {
    usage();
    return 2;
  }
  const std::string bytes = tessaly::write_msh(tessaly::generate_tet_mesh(options), format);
  std::FILE* file = std::fopen(output, "wb");
  if (file == nullptr) {
    std::perror(output);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(output);
    return 1;
  }
  return 0;
}
