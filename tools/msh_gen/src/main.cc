// msh-gen: writes a generated MSH 4.1 tetrahedral mesh to a file (or, for -o -, to standard
// output).
//
// Exit status: 0 when the file is written; 1 when it cannot be written (or memory runs out after
// all); 2 for a wrong command line, with a message on standard error: an unknown option, a
// missing or malformed value, a value out of its range, --swap without --binary, a mesh that
// would not fit in this machine's memory, or size values too large for the chosen data size.
// Every message starts with "msh-gen: "; the usage follows those about the command line's form,
// not those about the size of the mesh.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>

#include "tessaly/msh_gen/generator.h"

namespace {

constexpr int kWriteFailed = 1;
constexpr int kWrongCommandLine = 2;

constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxBlocks = std::numeric_limits<std::int32_t>::max();  // entity tags

void usage(std::FILE* out) {
  std::fputs(
      "usage: msh-gen [options] -o FILE\n"
      "  -o FILE           the file to write (-: standard output)\n"
      "  --cells N         cubes per side of the unit cube (6 tetrahedra each; default 4)\n"
      "  --binary          binary file (default text)\n"
      "  --swap            binary numbers in the other byte order (with --binary)\n"
      "  --data-size N     byte width of binary size values: 1, 2, 4, 8 or 16 (default 8)\n"
      "  --node-blocks N   node entity blocks (default 1)\n"
      "  --tet-blocks N    tetrahedron blocks, one volume each (default 1)\n"
      "  --tags ORDER      sequential, shuffled, sparse or blocks-reversed\n"
      "  --other-elements  add point, line and triangle blocks and an empty block\n"
      "  --extra-sections  add sections the reader skips\n"
      "  --seed N          random seed (default 1)\n"
      "  --help            print this help and exit\n",
      out);
}

// A message and the usage on standard error; the status of a wrong command line.
int refuse(const std::string& message) {
  std::fprintf(stderr, "msh-gen: %s\n", message.c_str());
  usage(stderr);
  return kWrongCommandLine;
}

// The same for a mesh too large for this machine or the data size: the options are well formed,
// so the usage would not help.
int refuse_mesh(const std::string& message) {
  std::fprintf(stderr, "msh-gen: %s\n", message.c_str());
  return kWrongCommandLine;
}

// Writes the file's bytes to `output` ("-": standard output); false after a message naming the
// file and the system's reason.
bool write_output(const char* output, const std::string& bytes) {
  const bool to_stdout = std::strcmp(output, "-") == 0;
  const char* name = to_stdout ? "standard output" : output;
  std::FILE* file = to_stdout ? stdout : std::fopen(output, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "msh-gen: cannot open %s: %s\n", name, std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = to_stdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "msh-gen: cannot write %s: %s\n", name, std::strerror(errno));
    return false;
  }
  return true;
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

// Reads `text` as a whole decimal number from `min` to `max` (digits only: no sign, space or
// other text); false with the reason in `error` otherwise.
bool parse_number(const char* option, const char* text, std::uint64_t min, std::uint64_t max,
                  std::uint64_t& value, std::string& error) {
  const char* end = text + std::strlen(text);
  std::uint64_t parsed = 0;
  const auto [stop, code] = std::from_chars(text, end, parsed);
  const bool digits_only =
      text != end && std::all_of(text, end, [](char c) { return c >= '0' && c <= '9'; });
  const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  if (!digits_only) {
    error = std::string(option) + " takes a whole number " + range + ", not \"" + text + "\"";
    return false;
  }
  if (code == std::errc::result_out_of_range || stop != end || parsed < min || parsed > max) {
    error = std::string(option) + " " + text + " is out of range: it must be " + range;
    return false;
  }
  value = parsed;
  return true;
}

// Bytes of memory installed, or 0 when the system does not say.
std::uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// An estimate, a little on the high side, of the bytes msh-gen holds at once for these
// options: the generated arrays, the file being written (with the slack of its growth) and the
// blocks. In floating point, so that no size of the options can overflow it.
double estimated_bytes(const tessaly::GenOptions& options, const tessaly::MshFormat& format) {
  const double n = options.cells_per_side;
  const double cubes = n * n * n;
  const double nodes = (n + 1) * (n + 1) * (n + 1);
  const double tets = 6 * cubes;
  const double other = options.other_elements ? 2 * n * n + n + 1 : 0;
  // Arrays: the tag list, each block's copy of its tags, coordinates; element tags and nodes.
  const double arrays = nodes * (8 + 8 + 24) + tets * (8 + 32) + other * (8 + 24);
  double file = 0;
  if (format.binary) {
    const double size = format.data_size;
    file = nodes * (size + 24) + (tets + other) * 5 * size;
  } else {
    const double digits = std::floor(std::log10(3 * (tets + nodes))) + 1;  // of the largest tag
    file = nodes * (digits + 1 + 3 * 25) + (tets + other) * 5 * (digits + 1);
  }
  const double blocks = (static_cast<double>(options.node_blocks) + options.tet_blocks) * 512;
  return arrays + 2 * file + blocks + (1 << 20);
}

std::string in_units(double bytes) {
  const char* const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 6) {
    bytes /= 1024;
    ++unit;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.0f %s", bytes, units[unit]);
  return text;
}

// The largest --cells whose mesh fits in `memory` with the other options as given.
std::uint64_t largest_cells(tessaly::GenOptions options, const tessaly::MshFormat& format,
                            double memory) {
  std::uint64_t low = 0;
  std::uint64_t high = kMaxCount;
  while (low < high) {
    const std::uint64_t mid = low + (high - low + 1) / 2;
    options.cells_per_side = static_cast<std::uint32_t>(mid);
    if (estimated_bytes(options, format) <= memory) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// The largest value that the file writes as a size value: tags, counts and block counts.
std::uint64_t largest_size_value(const tessaly::GenMesh& mesh) {
  std::uint64_t largest =
      std::max<std::uint64_t>({mesh.node_blocks.size(), mesh.element_blocks.size(), mesh.volumes});
  std::uint64_t elements = 0;
  for (const tessaly::GenNodeBlock& block : mesh.node_blocks) {
    for (std::uint64_t tag : block.tags) {
      largest = std::max(largest, tag);
    }
  }
  for (const tessaly::GenElementBlock& block : mesh.element_blocks) {
    elements += block.tags.size();
    for (std::uint64_t tag : block.tags) {
      largest = std::max(largest, tag);
    }
  }
  return std::max(largest, elements);
}

int run(int argc, char** argv) {
  tessaly::GenOptions options;
  tessaly::MshFormat format;
  const char* output = nullptr;
  if (argc <= 1) {
    usage(stderr);
    return kWrongCommandLine;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(stdout);
      return std::fflush(stdout) == 0 ? 0 : kWriteFailed;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value = arg == "--cells" || arg == "--data-size" || arg == "--node-blocks" ||
                             arg == "--tet-blocks" || arg == "--seed" || arg == "--tags" ||
                             arg == "-o";
    if (takes_value && i + 1 >= argc) {
      return refuse(arg + " needs a value");
    }
    std::uint64_t value = 0;
    std::string error;
    const auto number = [&](std::uint64_t min, std::uint64_t max) {
      return parse_number(arg.c_str(), argv[++i], min, max, value, error);
    };
    if (arg == "--binary") {
      format.binary = true;
    } else if (arg == "--swap") {
      format.swap = true;
    } else if (arg == "--other-elements") {
      options.other_elements = true;
    } else if (arg == "--extra-sections") {
      options.extra_sections = true;
    } else if (arg == "--cells") {
      if (!number(1, kMaxCount)) {
        return refuse(error);
      }
      options.cells_per_side = static_cast<std::uint32_t>(value);
    } else if (arg == "--data-size") {
      if (!number(1, 16)) {
        return refuse(error);
      }
      if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16) {
        return refuse("--data-size must be 1, 2, 4, 8 or 16, not " + std::to_string(value));
      }
      format.data_size = static_cast<unsigned>(value);
    } else if (arg == "--node-blocks") {
      if (!number(1, kMaxBlocks)) {
        return refuse(error);
      }
      options.node_blocks = static_cast<std::uint32_t>(value);
    } else if (arg == "--tet-blocks") {
      if (!number(1, kMaxBlocks)) {
        return refuse(error);
      }
      options.tet_blocks = static_cast<std::uint32_t>(value);
    } else if (arg == "--seed") {
      if (!number(0, std::numeric_limits<std::uint64_t>::max())) {
        return refuse(error);
      }
      options.seed = value;
    } else if (arg == "--tags") {
      if (!parse_tags(argv[++i], options.node_tags)) {
        return refuse(std::string("unknown tag order \"") + argv[i] +
                      "\": sequential, shuffled, sparse or blocks-reversed");
      }
    } else if (arg == "-o") {
      output = argv[++i];
    } else {
      return refuse("unknown option " + arg);
    }
  }
  if (output == nullptr) {
    return refuse("no output file (-o FILE)");
  }
  if (format.swap && !format.binary) {
    return refuse("--swap needs --binary: a text file has no byte order");
  }

  // Refused before anything is allocated: a mesh that this machine could not hold.
  const std::uint64_t memory = physical_memory();
  const double needed = estimated_bytes(options, format);
  if (memory != 0 && needed > static_cast<double>(memory)) {
    const std::uint64_t cells = largest_cells(options, format, static_cast<double>(memory));
    return refuse_mesh("a mesh of --cells " + std::to_string(options.cells_per_side) +
                       " with these options needs about " + in_units(needed) +
                       " of memory, more than the " + in_units(static_cast<double>(memory)) +
                       " of this machine: at most --cells " + std::to_string(cells) + " here");
  }

  const tessaly::GenMesh mesh = tessaly::generate_tet_mesh(options);
  if (format.binary && format.data_size < 8) {
    const std::uint64_t largest = largest_size_value(mesh);
    if (largest >> (8 * format.data_size) != 0) {
      return refuse_mesh("--data-size " + std::to_string(format.data_size) +
                         " cannot hold this mesh's tags and counts (up to " +
                         std::to_string(largest) + "): use a larger data size or a smaller mesh");
    }
  }
  const std::string bytes = tessaly::write_msh(mesh, format);
  return write_output(output, bytes) ? 0 : kWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("msh-gen: out of memory: try a smaller --cells\n", stderr);
    return kWriteFailed;
  }
}
