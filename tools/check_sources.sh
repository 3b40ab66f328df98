#!/usr/bin/env bash
# Source checks that need no build: formatting, and generated files that must match their
# generator.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.h' '*.cc' '*.cpp')
if [ ${#sources[@]} -gt 0 ]; then
  clang-format --dry-run --Werror "${sources[@]}"
fi

for check in tools/check.d/*.sh; do
  [ -e "$check" ] || continue
  "$check"
done
echo "sources ok"
