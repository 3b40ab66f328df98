#!/usr/bin/env bash
# Everything linked into the plug-in builds at the host's toolchain level: Houdini 19.0 is built
# with GCC 9.3, whose library has no floating-point std::from_chars or std::to_chars, for C++17
# and with the old std::string ABI. The host-toolchain preset compiles every source of
# GEO_Tessaly and of the libraries under it (and the stand-in it links) with -std=c++17,
# -D_GLIBCXX_USE_CXX11_ABI=0 and cmake/gcc9_library.h forced in, which makes this machine's
# <charconv> declare only what GCC 9's did. First a probe shows that the header still hides the
# floating-point overloads, so that a library change cannot make this stage pass by itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
compiles() {  # a C++ source on standard input: whether it compiles at that level
  cat >"$probe_dir/probe.cc"
  g++ -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0 -include "$root/cmake/gcc9_library.h" \
    -fsyntax-only "$probe_dir/probe.cc" 2>/dev/null
}
probe() {  # a C++ source on standard input: it must fail to compile at that level
  if compiles; then
    echo "cmake/gcc9_library.h no longer hides $1 of <charconv>" >&2
    exit 1
  fi
}
# The control: what GCC 9's <charconv> has compiles, so that a probe fails for the missing
# overloads alone, not for a broken compiler or header.
if ! compiles <<'CC'; then
#include <charconv>
void f(const char* p, unsigned& v) { std::from_chars(p, p + 1, v); }
CC
  echo "integer from_chars does not compile with cmake/gcc9_library.h forced in" >&2
  exit 1
fi
probe "floating-point from_chars" <<'CC'
#include <charconv>
void f(const char* p, double& v) { std::from_chars(p, p + 1, v); }
CC
probe "floating-point to_chars" <<'CC'
#include <charconv>
void f(char* p, float v) { std::to_chars(p, p + 32, v); }
CC
"$root/tools/quiet_build.sh" host-toolchain GEO_Tessaly
# Every compile of the build carries the level's flags.
commands=build/host-toolchain/compile_commands.json
for flag in '-include [^ ]*/cmake/gcc9_library\.h ' '-D_GLIBCXX_USE_CXX11_ABI=0 ' '-std=c\+\+17 '; do
  if grep '"command"' "$commands" | grep -vE -e "$flag" | grep -q .; then
    echo "a compile in $commands lacks $flag" >&2
    exit 1
  fi
done
echo "GEO_Tessaly and every library under it build with GCC 9's <charconv> and the old string ABI"
