#!/usr/bin/env bash
# Source checks that need no build: formatting, and generated files that must match their
# generator.
set -euo pipefail
cd "$(dirname "$0")/.."

# The sources come from git's index: outside a checkout there is nothing to check against, and
# a list that cannot be made or comes out empty fails the check instead of passing it unchecked.
if ! listing=$(git ls-files '*.h' '*.cc' '*.cpp'); then
  echo "check_sources.sh: cannot list the sources with git ls-files (run it in a git checkout)" >&2
  exit 1
fi
if [ -z "$listing" ]; then
  echo "check_sources.sh: git ls-files lists no sources to check" >&2
  exit 1
fi
mapfile -t sources <<<"$listing"
clang-format --dry-run --Werror "${sources[@]}"

for check in tools/check.d/*.sh; do
  [ -e "$check" ] || continue
  "$check"
done
echo "sources ok"
