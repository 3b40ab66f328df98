#!/usr/bin/env bash
# The main job from end to end: builds the release preset and has tessaly-load, the
# command-line host, load the bundled sample (examples/cube.msh and its binary twin) through the
# plug-in GEO_Tessaly.so, as the host application would. Prints one summary line per file, then
# the small sample's loaded geometry in the --dump form (points, tetrahedra, attributes).
set -euo pipefail
cd "$(dirname "$0")/.."

need() { command -v "$1" >/dev/null 2>&1; }

# What configuring the release preset needs; a fresh machine of this kind gets it from Debian.
missing=()
need cmake || missing+=(cmake)
need ninja || missing+=(ninja-build)
need g++ || missing+=(g++)
[ -d /usr/src/googletest ] || missing+=(libgtest-dev libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
# Header-only: the reader's reals and the shortest float texts.
[ -f /usr/include/fast_float/fast_float.h ] || missing+=(libfast-float-dev)
[ -f /usr/include/fmt/format.h ] || missing+=(libfmt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq && apt-get install -y -qq "${missing[@]}"
fi

echo "== building tessaly-load and the plug-in GEO_Tessaly.so (release preset, in build/release)"
tools/quiet_build.sh release tessaly-load GEO_Tessaly
echo

load=build/release/bin/tessaly-load
echo "== summary lines"
"$load" examples/cube.msh examples/cube-binary.msh
echo
echo "== examples/cube.msh, dumped"
"$load" --dump examples/cube.msh 2>/dev/null
