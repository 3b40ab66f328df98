// The main of the Google Benchmark programs: benchmark's own flags (--benchmark_filter=...,
// --benchmark_repetitions=N, ...); --help prints them with what the program's figures mean and
// ends with status 0; an unknown argument or a flag's bad value ends with status 2 after
// benchmark's message. The meaning of the figures is printed again on standard error before
// they come, beside benchmark's own header there, so that standard output keeps only the
// figures in the format asked for.
#pragma once

#include <cstdio>

#include <benchmark/benchmark.h>

namespace tessaly {

namespace bench_main_detail {

inline const char*& program_figures() {
  static const char* figures = "";
  return figures;
}

inline void print_help() {
  std::fputs(program_figures(), stdout);
  std::fputs("\n", stdout);
  benchmark::PrintDefaultHelp();
}

}  // namespace bench_main_detail

// Runs the program's benchmarks; `figures` says what its figures mean (lines ending in a line
// feed).
inline int bench_main(int argc, char** argv, const char* figures) {
  bench_main_detail::program_figures() = figures;
  benchmark::Initialize(&argc, argv, &bench_main_detail::print_help);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    std::fprintf(stderr, "%s --help lists the flags\n", argc > 0 ? argv[0] : "the program");
    return 2;
  }
  std::fputs(figures, stderr);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tessaly
