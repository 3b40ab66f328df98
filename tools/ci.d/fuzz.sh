#!/usr/bin/env bash
# Fuzzes the MSH reader for about a minute: builds the fuzz preset, seeds the corpus with the
# reader's data files and small generated meshes in every encoding, and runs libFuzzer with
# memory limits. Any input that crashes the reader, hangs it or exceeds a limit fails this
# script; copy the reported artifact into msh/tests/data/malformed/ and fix the reader.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  apt-get update -qq && apt-get install -y -qq libclang-rt-14-dev
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target msh_fuzzer msh-gen

work=build/fuzz/msh_fuzz
rm -rf "$work"
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
cp msh/tests/data/valid/*.msh "$work/seeds/"
find msh/tests/data/malformed -type f ! -name .keep -exec cp {} "$work/seeds/" \;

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

# libFuzzer reports every new input; its log goes to a file, and only the end is shown.
if ! build/fuzz/bin/msh_fuzzer -max_total_time="${TESSALY_FUZZ_SECONDS:-60}" -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1; then
  tail -n 80 "$work/fuzz.log"
  echo "msh_fuzzer failed; the input is in $work/artifacts/" >&2
  exit 1
fi
grep -E '^(Done|stat::)' "$work/fuzz.log"
