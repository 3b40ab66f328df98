#!/usr/bin/env bash
# The README matches the tree: its layout table lists every top-level folder and it points to
# the conventions; its tool section builds every program before it runs them, the programs it
# names are programs of the build and the scripts it names exist.
set -euo pipefail
cd "$(dirname "$0")/../.."

status=0
fail() {
  echo "README.md: $*" >&2
  status=1
}

for folder in $(git ls-files | grep / | cut -d/ -f1 | sort -u); do
  grep -qF "| \`$folder/\` |" README.md || fail "the layout table does not list $folder/"
done
grep -qF 'docs/conventions.md' README.md || fail "nothing points to docs/conventions.md"
grep -qF 'needs root' README.md || fail "the set-up note does not say what needs root"

# The commands of the tool section, in the order they are written; the first builds everything.
commands=$(awk '/^## Benchmarks/ { on = 1; next } /^## / { on = 0 } on' README.md |
  awk '/^```sh/ { block = 1; next } /^```/ { block = 0 } block')
first=$(head -n 1 <<<"$commands" | sed 's/ *#.*//')
if ! [[ $first =~ cmake\ --build\ --preset\ release$ ]]; then
  fail "the tool section does not start by building every program (it starts: $first)"
fi

mapfile -t lists < <(git ls-files '*CMakeLists.txt')
for program in $(grep -oE 'build/release/bin/[A-Za-z0-9_-]+' README.md | sort -u); do
  name=${program##*/}
  grep -qE "add_executable\($name( |$)" "${lists[@]}" || fail "$program is not a program of the build"
done
for script in $(grep -oE '(tools|examples)/[A-Za-z0-9_./-]+\.sh' README.md | sort -u); do
  [ -x "$script" ] || fail "$script is not an executable script"
done
exit $status
