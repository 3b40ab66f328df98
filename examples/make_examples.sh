#!/usr/bin/env bash
# Writes the sample files of this folder with the project's generator, msh-gen: the unit cube
# cut into 2 x 2 x 2 cubes of 6 tetrahedra each (27 nodes, 48 tetrahedra in two blocks), with a
# point, a line block, a triangle block and an empty tetrahedron block beside them, as text and
# as its binary twin. Run from anywhere: it builds msh-gen in the release preset first, unless
# MSH_GEN names the generator to use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MSH_GEN:-}" ]; then
  echo "== building msh-gen (release preset)"
  (cd "$here/.." && cmake --preset release && cmake --build --preset release --target msh-gen)
fi
gen=${MSH_GEN:-"$here/../build/release/bin/msh-gen"}
"$gen" --cells 2 --tet-blocks 2 --other-elements -o "$here/cube.msh"
"$gen" --cells 2 --tet-blocks 2 --other-elements --binary -o "$here/cube-binary.msh"
