#!/usr/bin/env bash
# Builds everything and runs every test, as CI does:
#   1. g++, Debug, AddressSanitizer + UndefinedBehaviorSanitizer: build, then the whole suite;
#   2. clang++, the same build and suite (warnings are errors in both);
#   3. g++ Release: the same suite on the unsanitized build, whose large blocks take the paths
#      the sanitizers turn off;
#   4. the first build with the host kit's strict offset and index types: the plug-in, the
#      bridge's host side and the command-line host, with their tests and the compile checks;
#   5. source checks (tools/check_sources.sh): clang-format, and the checks in tools/check.d;
#   6. the stages in tools/ci.d, in the order of their names: the benchmarks' command lines, test
#      programs run by hand, fuzzing, the host's toolchain level, the hostile files' memory and
#      time bounds, the houdini preset against the test kit package, and the portable build.
# Any failure, warning or sanitizer report stops the script with a non-zero status. A build's
# progress is kept in build/PRESET/build.log and shown only when the build fails (with its
# errors in full, tools/quiet_build.sh); the output of a green run is the stages' results.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

need() { command -v "$1" >/dev/null 2>&1; }

# A fresh machine of this kind has these; install what is missing from Debian's packages.
missing=()
need cmake || missing+=(cmake)
need ninja || missing+=(ninja-build)
need g++ || missing+=(g++)
need clang++ || missing+=(clang)
# clang's sanitizer and libFuzzer runtimes.
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || missing+=(libclang-rt-14-dev)
need clang-format || missing+=(clang-format)
[ -d /usr/src/googletest ] || missing+=(libgtest-dev libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
# Header-only: the reader's reals and the shortest float texts.
[ -f /usr/include/fast_float/fast_float.h ] || missing+=(libfast-float-dev)
[ -f /usr/include/fmt/format.h ] || missing+=(libfmt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq && apt-get install -y -qq "${missing[@]}"
fi

stage() { printf '\n=== %s ===\n' "$*"; }

for preset in asan clang release; do
  stage "build and test: $preset"
  "$root/tools/quiet_build.sh" "$preset"
  "$root/tools/run_suite.sh" "$preset"
done

# The host kit's strict offset and index types: the plug-in, the bridge's host side and the
# command-line host, with their tests and the compile checks (the rest of the project does not
# see the host's types).
stage "build and test: strict"
"$root/tools/quiet_build.sh" strict GEO_Tessaly tessaly-load bridge_host_side_tests \
  bridge_capture_tests plugin_tests plugin_paths_tests plugin_load_check_tests tools_tests
"$root/tools/run_suite.sh" strict -L \
  '^(bridge_host_side_tests|bridge_capture_tests|plugin_tests|plugin_paths_tests|plugin_load_check_tests|tools_tests|compile_checks)$'

stage "source checks"
"$root/tools/check_sources.sh"

for extra in "$root"/tools/ci.d/*.sh; do
  [ -e "$extra" ] || continue
  stage "$(basename "$extra" .sh)"
  "$extra"
done

stage "all checks passed"
