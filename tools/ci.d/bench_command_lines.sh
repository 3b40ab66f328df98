#!/usr/bin/env bash
# The benchmark programs' command lines, checked before anything is measured: --help prints the
# usage and what the figures mean on standard output with status 0; an unknown option or a bad
# value ends with status 2 and a message on standard error, and nothing on standard output.
set -euo pipefail
cd "$(dirname "$0")/../.."

google=(msh_bench bridge_bench string_attrib_bench attrib_dict_bench)
tools/quiet_build.sh release "${google[@]}" load_bench load_stages whole_load_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# expect STATUS PROGRAM ARGS...: the program ends with STATUS, and writes where it should. The
# program runs with the environment of this script, or only with the entries in `only_env`.
only_env=()
expect() {
  local want=$1 program=$2 got=0
  shift 2
  local start=()
  [ ${#only_env[@]} -eq 0 ] || start=(env -i "${only_env[@]}")
  "${start[@]}" "build/release/bin/$program" "$@" >"$work/out" 2>"$work/err" || got=$?
  local wrong=
  if [ "$got" -ne "$want" ]; then
    wrong="status $got, not $want"
  elif [ "$want" -eq 0 ] && ! grep -q . "$work/out"; then
    wrong="nothing on standard output"
  elif [ "$want" -ne 0 ] && { [ -s "$work/out" ] || ! grep -q . "$work/err"; }; then
    wrong="output on standard output, or no message on standard error"
  fi
  if [ -n "$wrong" ]; then
    echo "$program $*: $wrong" >&2
    cat "$work/out" "$work/err" >&2
    failed=1
  fi
}

for program in "${google[@]}"; do
  expect 0 "$program" --help
  expect 2 "$program" --no-such-option
  expect 2 "$program" --benchmark_repetitions=x
done
expect 0 load_bench --help
expect 2 load_bench --no-such-option
expect 2 load_bench 0
expect 2 load_bench 3 4
expect 0 load_stages --help
expect 2 load_stages --no-such-option
expect 2 load_stages a.msh b.msh
# whole_load_bench refuses what it cannot time before it writes or times anything (status 1): a
# FILE that is not there, and --gmsh without the gmsh program on PATH. It never runs gmsh here.
expect 0 whole_load_bench --help
expect 2 whole_load_bench --no-such-option
expect 2 whole_load_bench --runs 0
expect 2 whole_load_bench --gmsh examples/cube.msh
expect 1 whole_load_bench --dir "$work/files" examples/cube.msh "$work/missing.msh"
mkdir "$work/no-gmsh"
only_env=("PATH=$work/no-gmsh")
expect 1 whole_load_bench --gmsh --dir "$work/files"
only_env=()
if [ -e "$work/files" ]; then
  echo "whole_load_bench wrote into its folder before refusing" >&2
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "benchmark command lines: --help, unknown options and bad values in ${#google[@]} + 3 programs"
