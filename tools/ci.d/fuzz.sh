#!/usr/bin/env bash
# Fuzzes the MSH reader and the whole load side by side for about a minute: builds the fuzz
# preset (every component with coverage and the sanitizers), seeds both corpora with the
# project's data files, the reader's refusal cases written out by its test, and small generated
# meshes in every encoding, and runs the two libFuzzer targets at once with memory limits:
#   msh_fuzzer   any bytes into the reader;
#   load_fuzzer  any bytes through the plug-in's load into a stand-in detail, whose outcome must
#                be what the reader's result says (plugin/fuzz/load_check.h).
# Any input that crashes either, hangs it, exceeds a limit or gets a wrong outcome fails this
# script; copy the reported artifact into msh/tests/data/malformed/ and fix the fault.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)

if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  apt-get update -qq && apt-get install -y -qq libclang-rt-14-dev
fi

tools/quiet_build.sh fuzz msh_fuzzer load_fuzzer msh-gen
# The refusal cases come from the reader's test, built with the sanitizers (a no-op under
# run_tests.sh, which has built it).
tools/quiet_build.sh asan msh_tests

work=build/fuzz/fuzz_work
rm -rf "$work"
mkdir -p "$work/seeds/refusals" "$work/artifacts"
cp msh/tests/data/valid/*.msh "$work/seeds/"
find msh/tests/data/malformed -type f ! -name .keep -exec cp {} "$work/seeds/" \;
TESSALY_REFUSALS_OUT="$work/seeds/refusals" build/asan/bin/msh_tests \
  --gtest_filter='AllEncodings/Refused.*' >"$work/refusals.log" 2>&1 ||
  { tail -n 40 "$work/refusals.log"; exit 1; }
mv "$work/seeds/refusals"/* "$work/seeds/" && rmdir "$work/seeds/refusals"

gen=build/fuzz/bin/msh-gen
"$gen" --cells 1 -o "$work/seeds/gen_text.msh"
"$gen" --cells 1 --tags shuffled --node-blocks 2 --other-elements --extra-sections \
  -o "$work/seeds/gen_text_extras.msh"
for size in 1 2 4 8 16; do
  "$gen" --cells 1 --binary --data-size "$size" --tags sparse --other-elements --extra-sections \
    -o "$work/seeds/gen_binary_$size.msh"
  "$gen" --cells 1 --binary --swap --data-size "$size" --node-blocks 2 --tet-blocks 2 \
    -o "$work/seeds/gen_swapped_$size.msh"
done

# One process per target, both at once; each one's log goes to a file, and only its end is
# shown.
seconds=${TESSALY_FUZZ_SECONDS:-60}
declare -A pids
for target in msh_fuzzer load_fuzzer; do
  mkdir -p "$work/$target/corpus"
  build/fuzz/bin/$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=256 -max_len=16384 -print_final_stats=1 -dict=msh/fuzz/msh.dict \
    -artifact_prefix="$work/artifacts/$target-" "$work/$target/corpus" "$work/seeds" \
    >"$work/$target/fuzz.log" 2>&1 &
  pids[$target]=$!
done
status=0
for target in msh_fuzzer load_fuzzer; do
  if wait "${pids[$target]}"; then
    awk -v target="$target" '$1 == "stat::number_of_executed_units:" { runs = $2 }
      $1 == "stat::new_units_added:" { added = $2 } $1 == "stat::peak_rss_mb:" { rss = $2 }
      END { printf "%s: %d inputs, %d new in the corpus, peak %d MB\n", target, runs, added, rss }' \
      "$work/$target/fuzz.log"
  else
    tail -n 80 "$work/$target/fuzz.log"
    echo "$target failed; the input is in $root/$work/artifacts/" >&2
    status=1
  fi
done
exit $status
