#!/usr/bin/env bash
# Runs the test suite of one configured and built preset, as CI does: ctest's output without
# the line it prints for each passing test and the time per label (a failing test still shows in
# full, with its output), and a failure when any test was skipped or did not run, since every table
# instantiates only the cases that apply. The whole log is kept in build/PRESET/ctest.log.
#
# Usage: tools/run_suite.sh PRESET [CTEST_ARGUMENTS...]   (CTEST_PARALLEL_LEVEL, when set,
# overrides the preset's jobs; further arguments go to ctest, e.g. -L to run some tests only)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: tools/run_suite.sh PRESET [CTEST_ARGUMENTS...]}
shift
log=build/$preset/ctest.log
mkdir -p "build/$preset"

jobs=()
[ -n "${CTEST_PARALLEL_LEVEL:-}" ] && jobs=(--parallel "$CTEST_PARALLEL_LEVEL")

# The start line of every test, the result line of a passing one, and the time per label (all
# kept in the log).
routine='^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ +Test +#[0-9]+: .* +Passed +[0-9.]+ sec$'
routine+='|^Label Time Summary:$|^[A-Za-z0-9_]+ += +[0-9.]+ sec\*proc \([0-9]+ tests?\)$'
set +e
ctest --preset "$preset" "${jobs[@]}" "$@" 2>&1 | tee "$log" | grep --line-buffered -Ev "$routine"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  exit "$status"
fi
if grep -qE '\*\*\*(Skipped|Not Run)|The following tests did not run' "$log"; then
  echo "tests were skipped or did not run (see above); a table should generate only the cases" \
    "that apply" >&2
  exit 1
fi
exit 0
