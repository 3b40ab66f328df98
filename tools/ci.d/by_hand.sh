#!/usr/bin/env bash
# Test programs run by hand behave as under ctest: runs three sanitizer-built test programs
# directly, from outside the build tree and with no sanitizer setting or source path in the
# environment. They need what they carry themselves: the allocation tests the compiled-in
# sanitizer options (pages, values), the data-file tests the compiled-in source path (msh).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

tools/quiet_build.sh asan pages_tests values_tests msh_tests

log=$root/build/asan/by_hand.log
cd /
for program in pages_tests values_tests msh_tests; do
  if ! env -u ASAN_OPTIONS -u UBSAN_OPTIONS -u TESSALY_SOURCE_DIR \
    "$root/build/asan/bin/$program" --gtest_brief=1 >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$program fails when run by hand; its output is in $log" >&2
    exit 1
  fi
  echo "$program, run by hand: $(grep -E '^\[  PASSED  \]' "$log")"
done
