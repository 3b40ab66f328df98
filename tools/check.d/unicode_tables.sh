#!/usr/bin/env bash
# The committed Unicode tables must be exactly what their generator writes.
set -euo pipefail
cd "$(dirname "$0")/../.."

generated=$(mktemp)
trap 'rm -f "$generated"' EXIT
perl tools/gen_unicode_tables.pl >"$generated"
if ! diff -u values/src/unicode_tables.inc "$generated"; then
  echo "values/src/unicode_tables.inc differs from what tools/gen_unicode_tables.pl writes;" >&2
  echo "regenerate it: tools/gen_unicode_tables.pl > values/src/unicode_tables.inc" >&2
  exit 1
fi
