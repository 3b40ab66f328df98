#!/usr/bin/env bash
# The stand-in's own accessors (marked "Stand-in only" in hdk/include) do not exist in the host's
# kit: only the command-line host, tests and fuzz targets may call them, never the plug-in or the
# bridge.
set -euo pipefail
cd "$(dirname "$0")/../.."

names='getStandInEntryCount|getStandInSeverity|getStandInMessage|clearStandInEntries|addLoadedAttribute|buildShortForTest|getNumRuns|getRunSize|getRunCount|failAfter|getExtensionCount|getExtension|setInterrupted|getOpName|getStandInTypeRun'
if hits=$(git ls-files '*.h' '*.cc' | grep -vE '^(hdk/|tools/tessaly-load/|.*/tests/|.*/fuzz/)' |
  xargs grep -nwE "($names)" 2>/dev/null); then
  printf 'stand-in-only accessors used outside the command-line host, tests and fuzz targets:\n%s\n' "$hits" >&2
  exit 1
fi
