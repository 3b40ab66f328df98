#!/usr/bin/env bash
# The portable build (preset portable: the asan build with TESSALY_PORTABLE, the plain C++17
# forms of the compiler's builtins and the plain paths beside the SIMD ones, as a compiler
# without them builds): the reader's, the load's and platform's tests run on it.
set -euo pipefail
cd "$(dirname "$0")/../.."

tests=(platform_tests pages_tests values_tests msh_tests msh_out_of_memory_tests
  msh_allocation_bound_tests meshlib_msh_tests plugin_tests plugin_paths_tests
  plugin_load_check_tests)
tools/quiet_build.sh portable "${tests[@]}"
labels=$(IFS='|'; echo "${tests[*]}")
tools/run_suite.sh portable -L "^($labels)\$"
