#!/usr/bin/env bash
# The C library versions that shared libraries need, against the platform Houdini 19.0 runs on
# under Linux: CentOS 7, glibc 2.17. A plug-in that needs a newer symbol version does not load
# there. For each library it prints the glibc versions its undefined symbols need (objdump -T),
# and it fails, naming each symbol, when any is newer than 2.17.
#
# One reference is let through: __libc_single_threaded (glibc 2.32), which the headers of GCC 11's
# libstdc++ and later add to code that uses shared pointers or locks. A build with GCC 9.3's
# headers, as the host's own, has no such reference; a build with this machine's newer compiler
# is for checking only (the houdini preset says so).
#
# Usage: tools/glibc_versions.sh LIBRARY...
set -euo pipefail
limit=2.17
allowed=__libc_single_threaded

if [ $# -eq 0 ]; then
  echo "usage: tools/glibc_versions.sh LIBRARY..." >&2
  exit 2
fi

# Whether version $1 is newer than $limit.
newer() {
  [ "$1" != "$limit" ] && [ "$(printf '%s\n' "$limit" "$1" | sort -V | tail -n 1)" = "$1" ]
}

status=0
for library in "$@"; do
  if ! table=$(LC_ALL=C objdump -T "$library" 2>&1); then
    printf '%s: cannot read its dynamic symbols: %s\n' "$library" "$table" >&2
    status=1
    continue
  fi
  # "VERSION SYMBOL" for each undefined symbol of a GLIBC_ version; objdump writes the version in
  # parentheses where it is not the symbol's default one.
  needed=$(sed -nE 's/.*\*UND\*.*[[:space:](]GLIBC_([0-9][0-9.]*)\)?[[:space:]]+([^[:space:]]+)$/\1 \2/p' \
    <<<"$table" | sort -u)
  versions=()
  let_through=()
  too_new=()
  while read -r version symbol; do
    [ -n "$version" ] || continue
    if ! newer "$version"; then
      versions+=("$version")
    elif [ "$symbol" = "$allowed" ]; then
      let_through+=("$symbol@GLIBC_$version")
    else
      too_new+=("$symbol@GLIBC_$version")
    fi
  done <<<"$needed"
  listed=$(printf '%s\n' "${versions[@]}" | sort -uV | paste -sd ' ' -)
  printf '%s needs glibc %s' "$library" "${listed:-(nothing)}"
  if [ ${#let_through[@]} -gt 0 ]; then
    printf ', and %s (from the newer libstdc++ headers of this machine)' "${let_through[*]}"
  fi
  printf '\n'
  if [ ${#too_new[@]} -gt 0 ]; then
    printf '%s needs symbols newer than glibc %s, the C library of Houdini 19.0'"'"'s platform (CentOS 7): %s\n' \
      "$library" "$limit" "${too_new[*]}" >&2
    status=1
  fi
done
exit $status
