#!/usr/bin/env bash
# Scripts show the build they run: a `cmake --build` whose output goes to /dev/null hides its
# progress, and on failure its errors (Ninja prints the compiler's messages on standard output).
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts=$(git ls-files '*.sh' .ci)
# shellcheck disable=SC2086
if hits=$(grep -nE 'cmake +--build([^|#]|\\$)*>[[:space:]]*/dev/null' $scripts); then
  printf 'a build whose output is thrown away:\n%s\n' "$hits" >&2
  exit 1
fi
