#!/usr/bin/env bash
# Times whole runs of tessaly-load (release build) on a generated file of 1.5 million
# tetrahedra (63^3 cubes of 6, about 67 MB as text) and on its binary twin: each run is a new
# process that loads the plug-in, reads the file and builds the detail. Prints every run's wall
# time and the best one, the peak resident size of the last run, and then the same load cut into
# its stages (load_stages, also a new process each run).
#
# Usage: tools/time_load.sh [RUNS]   (default 5; files are written to build/release/timing/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

echo "== building tessaly-load, GEO_Tessaly.so, msh-gen and load_stages (release preset)"
tools/quiet_build.sh release tessaly-load GEO_Tessaly msh-gen load_stages
echo
bin=build/release/bin
dir=build/release/timing
mkdir -p "$dir"
[ -f "$dir/tets-1.5M.msh" ] || "$bin/msh-gen" --cells 63 -o "$dir/tets-1.5M.msh"
[ -f "$dir/tets-1.5M-binary.msh" ] || "$bin/msh-gen" --cells 63 --binary -o "$dir/tets-1.5M-binary.msh"

for file in "$dir/tets-1.5M.msh" "$dir/tets-1.5M-binary.msh"; do
  cat "$file" >/dev/null  # in the page cache, as a file just written or read before would be
  printf '%s (%s bytes)\n' "$file" "$(stat -c %s "$file")"
  best=
  for ((i = 0; i < runs; ++i)); do
    start=$(date +%s%N)
    "$bin/tessaly-load" "$file" >/dev/null
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    printf '  run %d: %d ms\n' "$((i + 1))" "$ms"
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '  best: %d ms\n' "$best"
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '  peak resident size: %M KB' "$bin/tessaly-load" "$file" >/dev/null
  fi
  echo '  stages (ms):'
  for ((i = 0; i < runs; ++i)); do
    printf '    %s\n' "$("$bin/load_stages" "$file" | sed 's/^[^|]*| //')"
  done
done
