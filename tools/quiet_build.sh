#!/usr/bin/env bash
# Configures and builds one preset (everything, or the targets given) with the output kept in
# build/PRESET/build.log: when the build succeeds, one line says so; when it fails, the whole
# log (the compiler's messages in full) goes to standard error and the script fails.
#
# Usage: tools/quiet_build.sh PRESET [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:?usage: tools/quiet_build.sh PRESET [TARGET...]}
shift
mkdir -p "build/$preset"
log=build/$preset/build.log
targets=()
what="everything"
if [ $# -gt 0 ]; then
  targets=(--target "$@")
  what="$*"
fi
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" "${targets[@]}"; } \
  >"$log" 2>&1; then
  cat "$log" >&2
  echo "quiet_build.sh: the $preset build failed; its whole output is above and in $log" >&2
  exit 1
fi
echo "built $preset: $what (output in $log)"
