// The whole load of a generated mesh of about two million tetrahedra (69^3 cubes of 6), text and
// binary in both byte orders, and in binary with tags ten apart (hashed node lookup): the reader
// alone beside the load the plug-in runs, and the load cut into its stages (read, convert, build
// the detail). Times are the best of several runs; memory is how far the process's peak resident
// size rose above what it held before the run (the file's bytes and the generator's model stay
// outside that figure).
//
// Usage: load_bench [RUNS]   (1 to 1000, default 5); --help prints what the figures mean.
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include "GU/GU_Detail.h"
#include "tessaly/bridge/host_side/detail_entries.h"
#include "tessaly/meshlib/msh_import.h"
#include "tessaly/msh/msh_reader.h"
#include "tessaly/msh_gen/generator.h"
#include "tessaly/plugin/msh_load.h"

namespace {

constexpr std::uint32_t kCellsPerSide = 69;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"), or -1 where there is none.
double status_megabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  const std::string wanted = std::string(field) + ":";
  while (status >> name) {
    double kilobytes = 0;
    if (name == wanted && status >> kilobytes) {
      return kilobytes / 1e3;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

// Starts the peak (VmHWM) again from the current resident size; returns that size.
double reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return status_megabytes("VmRSS");
}

struct Stages {
  double read = 1e30;
  double convert = 1e30;
  double build = 1e30;
};

struct Measure {
  double best = 1e30;
  double peak_rise_mb = 0;
};

template <class Run>
Measure measure(int runs, Run&& run) {
  Measure m;
  for (int i = 0; i < runs; ++i) {
    const double before = reset_peak();
    const Clock::time_point start = Clock::now();
    run();
    m.best = std::min(m.best, seconds_since(start));
    m.peak_rise_mb = std::max(m.peak_rise_mb, status_megabytes("VmHWM") - before);
  }
  return m;
}

void bench(const char* name, const std::string& bytes, int runs) {
  const Measure reader = measure(runs, [&] {
    const tessaly::MshParseResult parsed = tessaly::parse_msh(bytes);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s: refused: %s\n", name, parsed.error()->message.c_str());
      std::exit(1);
    }
  });

  GA_Size points = 0;
  GA_Size prims = 0;
  const Measure load = measure(runs, [&] {
    GU_Detail detail;
    if (!tessaly::load_msh_into_detail(detail, bytes)) {
      std::fprintf(stderr, "%s: the load failed\n", name);
      std::exit(1);
    }
    points = detail.getNumPoints();
    prims = detail.getNumPrimitives();
  });

  Stages stages;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    tessaly::MeshVariant mesh;
    {
      const tessaly::MshParseResult parsed = tessaly::parse_msh(bytes);
      stages.read = std::min(stages.read, seconds_since(start));
      start = Clock::now();
      mesh.payload = tessaly::unstructured_mesh_from_msh(*parsed.parsed()).take_value();
      stages.convert = std::min(stages.convert, seconds_since(start));
    }
    GU_Detail detail;
    start = Clock::now();
    tessaly::add_mesh_to_detail(mesh, detail);
    stages.build = std::min(stages.build, seconds_since(start));
  }

  std::printf("%-14s %7.1f MB  %lld points, %lld tetrahedra\n", name,
              static_cast<double>(bytes.size()) / 1e6, static_cast<long long>(points),
              static_cast<long long>(prims));
  std::printf("  reader alone  %8.1f ms   peak +%6.0f MB\n", reader.best * 1e3,
              reader.peak_rise_mb);
  std::printf("  whole load    %8.1f ms   peak +%6.0f MB\n", load.best * 1e3, load.peak_rise_mb);
  std::printf("    read        %8.1f ms\n", stages.read * 1e3);
  std::printf("    convert     %8.1f ms\n", stages.convert * 1e3);
  std::printf("    build       %8.1f ms   (convert + build = %.2f x read)\n", stages.build * 1e3,
              (stages.convert + stages.build) / stages.read);
}

constexpr const char* kUsage = "usage: load_bench [RUNS]   (1 to 1000, default 5)\n";

constexpr const char* kFigures =
    "load_bench: the load of a generated file of about two million tetrahedra (69^3 cubes of 6),\n"
    "text, binary, binary in the other byte order, and binary with node tags ten apart (found\n"
    "through the hash table); each figure is the best of RUNS runs.\n"
    "  reader alone   parse_msh of the file's bytes\n"
    "  whole load     load_msh_into_detail, the plug-in's load: the reader, then the direct path\n"
    "                 (the element section's array of node tags becomes the point numbers; no\n"
    "                 mesh is made)\n"
    "  read, convert, build  the same file on the mesh library's path, stage by stage: read,\n"
    "                 convert into an UnstructuredMesh (every array copied, 64-bit indices) and\n"
    "                 build with add_mesh_to_detail (which narrows the indices again). That path\n"
    "                 does more than the load does, so its stages add up to more than the whole\n"
    "                 load.\n"
    "  peak +MB       how far the process's peak resident size rose above what it held before\n"
    "                 the run (the file's bytes and the generator's model are not in it)\n";

// The run count of the command line; false (after a message) for one that cannot be used.
bool parse_runs(int argc, char** argv, int& runs) {
  if (argc > 2) {
    std::fprintf(stderr, "load_bench: one argument at most, not %d\n%s", argc - 1, kUsage);
    return false;
  }
  if (argc < 2) {
    return true;
  }
  const char* text = argv[1];
  if (text[0] == '-' && (text[1] < '0' || text[1] > '9')) {
    std::fprintf(stderr, "load_bench: unknown option %s\n%s", text, kUsage);
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value < 1 || value > 1000) {
    std::fprintf(stderr, "load_bench: RUNS is a whole number from 1 to 1000, not \"%s\"\n%s", text,
                 kUsage);
    return false;
  }
  runs = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    std::fputs(kFigures, stdout);
    return 0;
  }
  int runs = 5;
  if (!parse_runs(argc, argv, runs)) {
    return 2;
  }
  std::fputs(kFigures, stdout);
  std::fputs("\n", stdout);
  tessaly::GenOptions options;
  options.cells_per_side = kCellsPerSide;
  options.node_blocks = 4;
  options.tet_blocks = 4;
  std::string text;
  std::string binary;
  std::string swapped;
  std::string spread;
  {
    tessaly::GenMesh mesh = tessaly::generate_tet_mesh(options);
    text = tessaly::write_msh(mesh, {false, 8, false});
    binary = tessaly::write_msh(mesh, {true, 8, false});
    swapped = tessaly::write_msh(mesh, {true, 8, true});
    // Tags ten apart: too sparse for a flat index, so the nodes are found through the hash table.
    for (tessaly::GenNodeBlock& block : mesh.node_blocks) {
      for (std::uint64_t& tag : block.tags) {
        tag *= 10;
      }
    }
    for (tessaly::GenElementBlock& block : mesh.element_blocks) {
      for (std::uint64_t& tag : block.node_tags) {
        tag *= 10;
      }
    }
    spread = tessaly::write_msh(mesh, {true, 8, false});
  }
  std::printf("best of %d runs\n", runs);
  bench("text", text, runs);
  bench("binary", binary, runs);
  bench("binary swapped", swapped, runs);
  bench("binary, tags x10", spread, runs);
  return 0;
}
