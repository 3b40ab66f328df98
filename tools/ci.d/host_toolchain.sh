#!/usr/bin/env bash
# Everything linked into the plug-in builds at the host's toolchain level: Houdini 19.0 is built
# with GCC 9.3, whose library has no floating-point std::from_chars or std::to_chars, for C++17
# and with the old std::string ABI, and it runs on glibc 2.17. The host-toolchain preset compiles
# every source of GEO_Tessaly and of the libraries under it (and the stand-in it links) with
# -std=c++17, -D_GLIBCXX_USE_CXX11_ABI=0, cmake/gcc9_library.h forced in, which makes this
# machine's <charconv> declare only what GCC 9's did, and cmake/glibc217 first on the include
# path, where <sys/random.h> (glibc 2.25) stops the compile. First probes show that the headers
# still hide what they hide, so that a library change cannot make this stage pass by itself; at
# the end the plug-in may need no glibc symbol newer than 2.17 (tools/glibc_versions.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
compiles() {  # a C++ source on standard input: whether it compiles at that level
  cat >"$probe_dir/probe.cc"
  g++ -std=c++17 -D_GLIBCXX_USE_CXX11_ABI=0 -include "$root/cmake/gcc9_library.h" \
    -isystem "$root/cmake/glibc217" -fsyntax-only "$probe_dir/probe.cc" 2>/dev/null
}
probe() {  # a C++ source on standard input: it must fail to compile at that level
  if compiles; then
    echo "the host's toolchain level no longer hides $1" >&2
    exit 1
  fi
}
# The control: what GCC 9's <charconv> has compiles, so that a probe fails for the missing
# overloads alone, not for a broken compiler or header.
if ! compiles <<'CC'; then
#include <charconv>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
void f(const char* p, unsigned& v) { std::from_chars(p, p + 1, v); }
CC
  echo "the control (integer from_chars, the system headers the random source uses) does not" \
    "compile at the host's toolchain level" >&2
  exit 1
fi
probe "floating-point from_chars of <charconv>" <<'CC'
#include <charconv>
void f(const char* p, double& v) { std::from_chars(p, p + 1, v); }
CC
probe "floating-point to_chars of <charconv>" <<'CC'
#include <charconv>
void f(char* p, float v) { std::to_chars(p, p + 32, v); }
CC
probe "<sys/random.h>, which glibc 2.17 lacks" <<'CC'
#include <sys/random.h>
CC
"$root/tools/quiet_build.sh" host-toolchain GEO_Tessaly
# Every compile of the build carries the level's flags.
commands=build/host-toolchain/compile_commands.json
for flag in '-include [^ ]*/cmake/gcc9_library\.h ' '-D_GLIBCXX_USE_CXX11_ABI=0 ' '-std=c\+\+17 ' \
  '-isystem [^ ]*/cmake/glibc217 '; do
  if grep '"command"' "$commands" | grep -vE -e "$flag" | grep -q .; then
    echo "a compile in $commands lacks $flag" >&2
    exit 1
  fi
done
"$root/tools/glibc_versions.sh" build/host-toolchain/bin/GEO_Tessaly.so
echo "GEO_Tessaly and every library under it build with GCC 9's <charconv>, the old string ABI" \
  "and no <sys/random.h>, and need no glibc newer than 2.17"
