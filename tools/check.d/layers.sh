#!/usr/bin/env bash
# Includes point one way (docs/conventions.md): no folder includes a header of a layer above it,
# and only the host side sees the host's headers.
set -euo pipefail
cd "$(dirname "$0")/../.."

host='(GA|GEO|GU|UT|SYS)/'
status=0
# refuse FOLDERS PATTERN: the sources under FOLDERS include nothing whose path matches PATTERN
# (an extended regular expression on what follows "#include <" or "#include \"").
refuse() {
  local hits
  # shellcheck disable=SC2086
  if hits=$(grep -rnE "^#include [<\"]($2)" $1 --include='*.h' --include='*.cc'); then
    printf 'includes against the direction of the layers in %s:\n%s\n' "$1" "$hits" >&2
    status=1
  fi
}

# platform/ is at the bottom: it includes no other component of ours at all.
if hits=$(grep -rnE "^#include [<\"](tessaly/|$host)" platform --include='*.h' --include='*.cc' |
  grep -vE '^[^:]+:[0-9]+:#include [<"]tessaly/platform/'); then
  printf 'includes against the direction of the layers in platform:\n%s\n' "$hits" >&2
  status=1
fi
refuse pages "tessaly/(values|chunked|meshlib|msh|bridge|plugin)/|$host"
refuse values "tessaly/(chunked|meshlib|msh|bridge|plugin)/|$host"
refuse chunked "tessaly/(meshlib|msh|bridge|plugin)/|$host"
refuse msh "tessaly/(values|chunked|meshlib|bridge|plugin)/|$host"
refuse meshlib "tessaly/(bridge|plugin)/|$host"
refuse "bridge/src/mesh_side bridge/include/tessaly/bridge/mesh_side bridge/tests/mesh_side" \
  "tessaly/(bridge/host_side|plugin)/|$host"
refuse "bridge/src/host_side bridge/include/tessaly/bridge/host_side bridge/tests/host_side" \
  "tessaly/plugin/"
refuse hdk "tessaly/"
exit $status
