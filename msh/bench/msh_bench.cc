// parse_msh on a generated mesh of about two million tetrahedra (69^3 cubes of 6), text and
// binary, in bytes of input per second. Counters: the file's and the parsed data's megabytes, and
// how far the process's resident memory rose above what it held before the first parse (the
// files and the generator's model stay outside that figure).
#include <cstdint>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "tessaly/bench_main/bench_main.h"

#include "tessaly/msh/msh_reader.h"
#include "tessaly/msh_gen/generator.h"

namespace {

constexpr std::uint32_t kCellsPerSide = 69;

const std::string& file_bytes(tessaly::MshFormat format) {
  static const tessaly::GenMesh mesh = [] {
    tessaly::GenOptions options;
    options.cells_per_side = kCellsPerSide;
    options.node_blocks = 4;
    options.tet_blocks = 4;
    return tessaly::generate_tet_mesh(options);
  }();
  static const std::string text = tessaly::write_msh(mesh, {false, 8, false});
  static const std::string binary = tessaly::write_msh(mesh, {true, 8, false});
  static const std::string swapped = tessaly::write_msh(mesh, {true, 8, true});
  if (!format.binary) {
    return text;
  }
  return format.swap ? swapped : binary;
}

std::uint64_t parsed_bytes(const tessaly::ParsedMsh& parsed) {
  const tessaly::MshNodeSection& nodes = *parsed.nodes;
  const tessaly::MshElementSection& elements = *parsed.elements;
  return sizeof(tessaly::MshNodeRecord) * nodes.records.capacity() +
         8 * (nodes.kept_tags.capacity() + nodes.coordinates.capacity()) +
         sizeof(tessaly::MshElementRecord) * elements.records.capacity() +
         4 * elements.narrow_tags.capacity() + 8 * elements.wide_tags.capacity();
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"), or -1 where there is none.
double status_megabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  while (status >> name) {
    double kilobytes = 0;
    if (name == field + ":" && status >> kilobytes) {
      return kilobytes / 1e3;
    }
    status.ignore(1 << 20, '\n');
  }
  return -1;
}

// Makes VmHWM start again from the current resident size.
void reset_peak_memory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void parse(benchmark::State& state, tessaly::MshFormat format) {
  const std::string& bytes = file_bytes(format);
  std::uint64_t data = 0;
  reset_peak_memory();
  const double before = status_megabytes("VmRSS");
  for (auto _ : state) {
    tessaly::MshParseResult result = tessaly::parse_msh(bytes);
    if (!result.ok()) {
      state.SkipWithError(result.error()->message.c_str());
      return;
    }
    data = parsed_bytes(*result.parsed());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["parsed_MB"] = static_cast<double>(data) / 1e6;
  state.counters["peak_rise_MB"] = status_megabytes("VmHWM") - before;
}

void BM_ParseText(benchmark::State& state) {
  parse(state, {false, 8, false});
}
void BM_ParseBinary(benchmark::State& state) {
  parse(state, {true, 8, false});
}
void BM_ParseBinarySwapped(benchmark::State& state) {
  parse(state, {true, 8, true});
}

BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBinarySwapped)->Unit(benchmark::kMillisecond);

constexpr const char* kFigures =
    "msh_bench: parse_msh on a generated file of about two million tetrahedra (69^3 cubes of\n"
    "6), text, binary and binary in the other byte order.\n"
    "  Time, CPU        one whole parse of the file (wall clock, process time)\n"
    "  bytes_per_second the file's bytes parsed per second\n"
    "  file_MB          the file's size; parsed_MB: the parsed arrays' size\n"
    "  peak_rise_MB     how far the process's peak resident size rose above what it held\n"
    "                   before the first parse (the file and the generator's model are not in\n"
    "                   it)\n";

}  // namespace

int main(int argc, char** argv) {
  return tessaly::bench_main(argc, argv, kFigures);
}
