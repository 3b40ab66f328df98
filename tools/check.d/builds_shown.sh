#!/usr/bin/env bash
# Scripts keep the output of the builds they run: a `cmake --build` whose output goes to
# /dev/null hides, on failure, its errors (Ninja prints the compiler's messages on standard
# output). tools/quiet_build.sh keeps it in a log, which it shows when the build fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts=$(git ls-files '*.sh' .ci)
# shellcheck disable=SC2086
if hits=$(grep -nE 'cmake +--build([^|#]|\\$)*>[[:space:]]*/dev/null' $scripts); then
  printf 'a build whose output is thrown away:\n%s\n' "$hits" >&2
  exit 1
fi
