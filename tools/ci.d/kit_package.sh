#!/usr/bin/env bash
# The `houdini` preset against a package that behaves like the kit's (tools/kit_package): an HFS
# is staged in build/kit-package/hfs with that package, the stand-in's headers as the kit's
# headers and the stand-in host library built with the old std::string ABI (preset
# host-toolchain) as the kit's library, and no hython. Then:
#   1. configuring without HFS, or with an HFS that holds no kit, stops with a message saying so,
#      and configuring with this machine's compiler, not the host's GCC 9.3, warns;
#   2. the preset configures (the kit's houdini_configure_target gets INSTDIR, so no hython is
#      needed), builds with the kit's options on every compile, and installs GEO_Tessaly.so into
#      $HOUDINI_USER_PREF_DIR/dso, leaving the build's own copy in place; that DSO needs no glibc
#      symbol newer than the host platform's 2.17 (tools/glibc_versions.sh);
#   3. tessaly-load built with the old ABI (preset host-toolchain) loads the samples, refused
#      files (an MSH 2.2 file, a truncated one, an empty one) and a file without tetrahedra
#      through the installed DSO under valgrind: the same standard output, standard error and
#      exit status as the release tessaly-load with its own DSO, and no memory error.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

if ! command -v valgrind >/dev/null 2>&1; then
  apt-get update -qq && apt-get install -y -qq valgrind
fi

work=$root/build/kit-package
rm -rf "$work"
mkdir -p "$work"

# The normal build's host with its own DSO, and the old-ABI host with the old-ABI stand-in.
"$root/tools/quiet_build.sh" release tessaly-load GEO_Tessaly
"$root/tools/quiet_build.sh" host-toolchain tessaly-load tessaly_hdk

hfs=$work/hfs
mkdir -p "$hfs/toolkit/cmake" "$hfs/dsolib"
cp tools/kit_package/HoudiniConfig.cmake "$hfs/toolkit/cmake/"
cp -R hdk/include "$hfs/toolkit/include"
cp build/host-toolchain/bin/libtessaly_hdk.so "$hfs/dsolib/"
user=$work/user
mkdir -p "$user"

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

# 1. Without a kit the configure stops and says why.
refuses_configure() {  # what, the message expected, then the environment's changes
  local what=$1 message=$2
  shift 2
  if env "$@" HOUDINI_USER_PREF_DIR="$user" cmake --preset houdini -B "$work/refused" \
    >"$work/refused.log" 2>&1; then
    fail "configuring $what succeeded"
  else
    # CMake wraps its messages: the log's words, each once between single spaces.
    local said
    said=$(tr -s ' \n' '  ' <"$work/refused.log")
    if [[ $said != *"$message"* ]]; then
      tail -n 20 "$work/refused.log"
      fail "configuring $what failed without saying: $message"
    else
      echo "configuring $what stops, saying: ...$message..."
    fi
  fi
  rm -rf "$work/refused"
}
refuses_configure "without HFS" "HFS is not set" -u HFS
mkdir -p "$work/no-kit"
refuses_configure "with an HFS that holds no kit" "holds no Houdini development kit" \
  HFS="$work/no-kit"

# 2. Configure, build and install against the package.
build=$work/houdini
HFS=$hfs HOUDINI_USER_PREF_DIR=$user cmake --preset houdini -B "$build" >"$work/configure.log" 2>&1 ||
  { tail -n 30 "$work/configure.log"; exit 1; }
# This machine's compiler is not the host's GCC 9.3: the configure says so.
warning="Houdini 19.0 on Linux is built with GCC 9.3, so a plug-in for users must be built with it"
if [[ $(tr -s ' \n' '  ' <"$work/configure.log") != *"$warning"* ]]; then
  fail "configuring with $(c++ --version | head -n 1) did not warn: $warning"
else
  echo "configuring with another compiler than GCC 9.3 warns: ...$warning..."
fi
cmake --build "$build" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; echo "the houdini preset's build failed" >&2; exit 1; }
echo "built the houdini preset against the test package (output in ${work#"$root"/}/build.log)"
for flag in '-D_GLIBCXX_USE_CXX11_ABI=0' '-std=c\+\+17' '-fPIC' '-DSESI_LITTLE_ENDIAN' \
  '-DUT_ASSERT_LEVEL=0' '-DVERSION=[^ ]*19\.0\.[0-9]+[^ 0-9]*'; do
  if grep '"command"' "$build/compile_commands.json" | grep -vE -e "$flag( |$)" | grep -q .; then
    fail "a compile of the houdini preset lacks the kit's $flag"
  fi
done
[ -f "$build/bin/GEO_Tessaly.so" ] || fail "the build did not write bin/GEO_Tessaly.so"
"$root/tools/glibc_versions.sh" "$build/bin/GEO_Tessaly.so" ||
  fail "the houdini preset's GEO_Tessaly.so would not load on glibc 2.17"
[ ! -e "$user/dso" ] || fail "the build wrote into the user's dso folder"
cmake --install "$build" >"$work/install.log"
dso=$user/dso/GEO_Tessaly.so
[ -s "$dso" ] || fail "the install put no GEO_Tessaly.so into $user/dso"
[ -s "$build/bin/GEO_Tessaly.so" ] || fail "the install removed the build's GEO_Tessaly.so"
[ "$failed" -eq 0 ] || exit 1

# 3. Loads through the installed DSO against the release build's.
files=$work/files
mkdir -p "$files"
printf '$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n$EndNodes\n$Elements\n1\n1 4 2 0 1 1 2 3 4\n$EndElements\n' \
  >"$files/msh22.msh"
head -c 700 examples/cube.msh >"$files/truncated.msh"
head -c 500 examples/cube-binary.msh >"$files/truncated-binary.msh"
: >"$files/empty.msh"
printf '$MeshFormat\n4.1 0 8\n$EndMeshFormat\n$Nodes\n1 3 1 3\n2 1 0 3\n1\n2\n3\n0 0 0\n1 0 0\n0 1 0\n$EndNodes\n$Elements\n1 1 1 1\n2 1 2 1\n1 1 2 3\n$EndElements\n' \
  >"$files/triangles.msh"
cases=(examples/*.msh "$files"/*.msh msh/tests/data/valid/*.msh)

old_host=build/host-toolchain/bin/tessaly-load
run=0
compare() {  # a name, then tessaly-load's arguments
  local name=$1
  shift
  run=$((run + 1))
  local expected=$work/run$run.expected got=$work/run$run.got
  local want=0 status=0
  build/release/bin/tessaly-load "$@" >"$expected.out" 2>"$expected.err" || want=$?
  valgrind -q --error-exitcode=99 --log-file="$got.valgrind" \
    "$old_host" --dso "$dso" "$@" >"$got.out" 2>"$got.err" || status=$?
  if [ -s "$got.valgrind" ] || [ "$status" -eq 99 ]; then
    head -n 40 "$got.valgrind"
    fail "$name: memory errors (valgrind's log: $got.valgrind)"
  elif [ "$status" -ne "$want" ]; then
    fail "$name: exit status $status, the release build's is $want"
  elif ! diff -u "$expected.out" "$got.out" >"$got.diff" ||
    ! diff -u "$expected.err" "$got.err" >>"$got.diff"; then
    head -n 40 "$got.diff"
    fail "$name: the output differs from the release build's"
  else
    printf '%-50s exit %d, the same output, no memory error\n' "$name" "$status"
  fi
}
for file in "${cases[@]}"; do
  compare "${file#"$root"/}" --dump "$file"
done
compare "every file in one process" "${cases[@]}"
exit "$failed"
