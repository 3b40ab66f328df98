#!/usr/bin/env bash
# Files that declare far more than they hold: each is a sparse file of 200 MB whose first bytes
# are a valid start that declares millions of nodes or elements, and whose rest is a hole (NUL
# bytes, which no number or section starts with). tessaly-load (release build) must refuse each
# with a peak resident size of at most 1.5 times the file's size, the mapped file included; and a
# valid header followed by 2 GB of NUL bytes must be refused faster than `cat` reads the file.
# Files of millions of tiny blocks that hold what they declare must stay within 4 times their
# size, and valid files of unusual shape (tags spread over four times their count, a last tag
# past 32 bits) within the larger of 4 times their size + 8 MB and their size + 2.5 times the
# output. The files live in build/release/hostile/ and are deleted at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ ! -x /usr/bin/time ]; then
  apt-get update -qq && apt-get install -y -qq time
fi

tools/quiet_build.sh release tessaly-load GEO_Tessaly
bin=build/release/bin
dir=build/release/hostile
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT

size=$((200 * 1024 * 1024))
header=$'$MeshFormat\n4.1 0 8\n$EndMeshFormat\n'
bin_header() {  # binary header of data size 8, this machine's order
  printf '$MeshFormat\n4.1 1 8\n\x01\x00\x00\x00\n$EndMeshFormat\n'
}
u64() { printf "$(printf '%016x' "$1" | sed -E 's/(..)(..)(..)(..)(..)(..)(..)(..)/\\x\8\\x\7\\x\6\\x\5\\x\4\\x\3\\x\2\\x\1/')"; }
i32() { printf "$(printf '%08x' "$1" | sed -E 's/(..)(..)(..)(..)/\\x\4\\x\3\\x\2\\x\1/')"; }
nodes4=$'$Nodes\n1 4 1 4\n3 1 0 4\n1\n2\n3\n4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n$EndNodes\n'

# name, then the file's start on standard input; the rest of the 200 MB is a hole.
make_sparse() {
  cat >"$dir/$1.msh"
  truncate -s "$size" "$dir/$1.msh"
}

# A tetrahedron block that declares 20 million tetrahedra and holds one.
printf '%s%s$Elements\n1 20000000 1 20000000\n3 1 4 20000000\n1 1 2 3 4\n' "$header" "$nodes4" |
  make_sparse text-elements
# A node block that declares 20 million nodes listed out of order and holds two.
printf '%s$Nodes\n1 20000000 1 20000000\n3 1 0 20000000\n5\n3\n' "$header" | make_sparse text-nodes
# Node tags without coordinates: 20 million tags listed out of order, and then the hole.
{
  printf '%s$Nodes\n1 20000000 1 20000000\n3 1 0 20000000\n' "$header"
  awk 'BEGIN { for (i = 0; i < 20000000; ++i) print 7 }'
} | make_sparse text-tags-only
# Binary counts are checked against the exact bytes that they take, so a binary file cannot
# declare more than its bytes hold (a hole of NUL bytes reads as zeros): these declare more
# than the whole file could hold.
{
  bin_header
  printf '$Nodes\n'
  u64 1; u64 4; u64 1; u64 4; i32 3; i32 1; i32 0; u64 4
  for t in 1 2 3 4; do u64 "$t"; done
  for _ in $(seq 12); do u64 0; done
  printf '\n$EndNodes\n$Elements\n'
  u64 1; u64 50000000; u64 1; u64 50000000; i32 3; i32 1; i32 4; u64 50000000
  for t in 1 1 2 3 4; do u64 "$t"; done
} | make_sparse binary-elements
{
  bin_header
  printf '$Nodes\n'
  u64 1; u64 50000000; u64 1; u64 50000000; i32 3; i32 1; i32 0; u64 50000000
  u64 5; u64 3
} | make_sparse binary-nodes

# The peak resident size in KB of one tessaly-load run on FILE, into peak_kb. A measurement that
# did not come out as a number says so and fails, so that it cannot pass as within a bound.
measure_peak() {
  peak_kb=$({ /usr/bin/time -f '%M' "$bin/tessaly-load" "$1" 2>&1 >/dev/null || true; } | tail -n 1)
  if ! [[ $peak_kb =~ ^[0-9]+$ ]]; then
    echo "$(basename "$1"): no peak resident size measured (got: $peak_kb)" >&2
    return 1
  fi
}

limit_kb=$((size * 3 / 2 / 1024))
failed=0
for file in "$dir"/*.msh; do
  if "$bin/tessaly-load" "$file" >/dev/null 2>&1; then
    echo "$(basename "$file"): loaded, but it should have been refused" >&2
    failed=1
    continue
  fi
  if ! measure_peak "$file"; then
    failed=1
    continue
  fi
  printf '%-22s peak %7d KB (limit %d KB)\n' "$(basename "$file")" "$peak_kb" "$limit_kb"
  if [ "$peak_kb" -gt "$limit_kb" ]; then
    echo "$(basename "$file"): peak resident size above 1.5 times the file's size" >&2
    failed=1
  fi
done

# Files that hold what they declare, in two million tiny blocks each (empty node blocks, one-node
# blocks, empty element blocks, one-point element blocks; text and binary): what the reader keeps
# per block is a compact record, so tessaly-load (which loads nothing from them) must stay within
# 4 times the file's size, the mapped file included, plus 8 MB for the program itself.
# The start of the perl generators that write text or binary (their second argument, "binary" or
# "text"): a size value, an int, a real and a line end in that encoding, and the header (data
# size 8, this machine's byte order).
encoded_perl='
    use strict; use warnings;
    binmode STDOUT;
    our $bin = $ARGV[1] eq "binary";
    sub sz { return $bin ? pack("Q<", $_[0]) : "$_[0] " }
    sub i4 { return $bin ? pack("l<", $_[0]) : "$_[0] " }
    sub rl { return $bin ? pack("d<", $_[0]) : "$_[0] " }
    sub nl { return $bin ? "" : "\n" }
    print $bin ? "\$MeshFormat\n4.1 1 8\n" . pack("l<", 1) . "\n\$EndMeshFormat\n"
               : "\$MeshFormat\n4.1 0 8\n\$EndMeshFormat\n";
'
tiny_blocks() {  # shape, encoding, block count; the file on standard output
  perl -e "$encoded_perl"'
    my ($shape, $enc, $n) = @ARGV;
    my $end = $bin ? "\n" : "";
    my $block;
    if ($shape =~ /node/) {
      print "\$Nodes\n", sz($n), sz($n), sz(1), sz($n), nl();
      $block = $shape eq "empty-node-blocks"
          ? i4(2) . i4(1) . i4(0) . sz(0) . nl()
          : i4(0) . i4(1) . i4(0) . sz(1) . nl() . sz(1) . nl() . rl(0) . rl(0) . rl(0) . nl();
      $end .= "\$EndNodes\n";
    } else {
      print "\$Nodes\n", sz(1), sz(1), sz(1), sz(1), nl(), i4(3), i4(1), i4(0), sz(1), nl(),
            sz(1), nl(), rl(0), rl(0), rl(0), nl(), $bin ? "\n" : "", "\$EndNodes\n";
      print "\$Elements\n", sz($n), sz($n), sz(1), sz($n), nl();
      $block = $shape eq "empty-element-blocks"
          ? i4(0) . i4(1) . i4(1) . sz(0) . nl()
          : i4(0) . i4(1) . i4(15) . sz(1) . nl() . sz(1) . sz(1) . nl();
      $end .= "\$EndElements\n";
    }
    my $chunk = $block x 10000;
    print $chunk for 1 .. int($n / 10000);
    print $end;
  ' "$@"
}
for shape in empty-node-blocks one-node-blocks empty-element-blocks one-point-blocks; do
  for encoding in text binary; do
    file="$dir/$shape-$encoding.msh"
    tiny_blocks "$shape" "$encoding" 2000000 >"$file"
    bytes=$(stat -c %s "$file")
    limit_kb=$((bytes * 4 / 1024 + 8192))
    if ! "$bin/tessaly-load" "$file" >/dev/null 2>&1; then
      echo "$(basename "$file"): refused, but it should have been loaded" >&2
      failed=1
    fi
    if ! measure_peak "$file"; then
      failed=1
      rm -f "$file"
      continue
    fi
    printf '%-32s peak %7d KB (limit %d KB, file %d KB)\n' "$(basename "$file")" "$peak_kb" \
      "$limit_kb" "$((bytes / 1024))"
    if [ "$peak_kb" -gt "$limit_kb" ]; then
      echo "$(basename "$file"): peak resident size above 4 times the file's size" >&2
      failed=1
    fi
    rm -f "$file"
  done
done

# Valid files of unusual shape (text), each loaded within the larger of 4 times its size plus
# 8 MB and its size plus 2.5 times the output (points x 12 + tetrahedra x 16 bytes), the mapped
# file included: one node block of 2 million nodes tagged 1, 5, 9, ... (a tag range of four
# times the node count), and one tagged 1, 1001, 2001, ... (hashed); 2 million one-node blocks
# tagged 1, 5, 9, ..., and tagged 1, 2, 3, ...; 10 million tetrahedra whose very last node tag
# is 2^32, so that their block is read again in 64 bits, or whose last one is in a block of its
# own (blocks of both widths); a block of 8000001 nodes and a one-node block after it (the
# coordinates' array grows by an odd count), all named by tetrahedra; a tetrahedron naming 2^32
# in a block before 10 million in 32 bits, and 1000 blocks of 10000 tetrahedra of both widths in
# turn; and 6.3 million nodes tagged 1, 2, 3, ... beside the node 2^62 (a hashed index of a
# block whose tags run on).
unusual_shape() {  # shape, count; the file on standard output
  perl -e '
    use strict; use warnings;
    my ($shape, $n) = @ARGV;
    binmode STDOUT;
    print "\$MeshFormat\n4.1 0 8\n\$EndMeshFormat\n";
    my $out = "";
    my $flush = sub { if (length $out > 65536) { print $out; $out = ""; } };
    if ($shape eq "spread-node-block" || $shape eq "sparse-node-block") {
      my $step = $shape eq "spread-node-block" ? 4 : 1000;
      my $max = $step * ($n - 1) + 1;
      print "\$Nodes\n1 $n 1 $max\n3 1 0 $n\n";
      for (my $i = 0; $i < $n; ++$i) { $out .= ($step * $i + 1) . "\n"; $flush->(); }
      print $out, "0 0 0\n" x $n;
      my @tags = map { $step * $_ + 1 } 0 .. 3;
      print "\$EndNodes\n\$Elements\n1 1 1 1\n3 1 4 1\n1 @tags\n\$EndElements\n";
    } elsif ($shape eq "spread-node-blocks" || $shape eq "running-node-blocks") {
      my $step = $shape eq "spread-node-blocks" ? 4 : 1;
      my $max = $step * ($n - 1) + 1;
      print "\$Nodes\n$n $n 1 $max\n";
      for (my $i = 0; $i < $n; ++$i) {
        $out .= "0 1 0 1\n" . ($step * $i + 1) . "\n0 0 0\n";
        $flush->();
      }
      my @tags = map { $step * $_ + 1 } 0 .. 3;
      print $out, "\$EndNodes\n\$Elements\n1 1 1 1\n3 1 4 1\n1 @tags\n\$EndElements\n";
    } elsif ($shape eq "odd-block-then-one") {
      # n nodes (an odd number) in one block, then a one-node block; tetrahedra use them all.
      my $all = $n + 1;
      print "\$Nodes\n2 $all 1 $all\n3 1 0 $n\n";
      for (my $i = 1; $i <= $n; ++$i) { $out .= "$i\n"; $flush->(); }
      print $out, "0 0 0\n" x $n, "3 1 0 1\n$all\n1 1 1\n\$EndNodes\n";
      $out = "";
      my $tets = int(($all + 3) / 4);
      print "\$Elements\n1 $tets 1 $tets\n3 1 4 $tets\n";
      for (my $t = 0; $t < $tets; ++$t) {
        my @v = map { my $x = 4 * $t + $_; $x > $all ? $all : $x } 1 .. 4;
        $out .= ($t + 1) . " @v\n";
        $flush->();
      }
      print $out, "\$EndElements\n";
    } elsif ($shape eq "wide-first-block" || $shape eq "alternating-big-blocks") {
      # One tetrahedron naming 2^32, then n naming small tags; or 1000 blocks of n / 1000
      # tetrahedra, every other one ending with a tetrahedron that names 2^32.
      my $wide = 4294967296;
      print "\$Nodes\n1 5 1 $wide\n3 1 0 5\n1\n2\n3\n4\n$wide\n";
      print "0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n\$EndNodes\n";
      my $lines = "1 1 2 3 4\n" x 10000;
      if ($shape eq "wide-first-block") {
        my $all = $n + 1;
        print "\$Elements\n2 $all 1 $all\n3 1 4 1\n1 1 2 3 $wide\n3 1 4 $n\n";
        my $left = $n;
        for (; $left >= 10000; $left -= 10000) { print $lines; }
        print "1 1 2 3 4\n" x $left;
      } else {
        my $per = int($n / 1000);
        my $all = 1000 * $per;
        print "\$Elements\n1000 $all 1 $all\n";
        for my $b (0 .. 999) {
          print "3 1 4 $per\n";
          my $left = $per - 1;
          for (; $left >= 10000; $left -= 10000) { print $lines; }
          print "1 1 2 3 4\n" x $left, $b % 2 == 0 ? "1 1 2 3 $wide\n" : "1 1 2 3 4\n";
        }
      }
      print "\$EndElements\n";
    } elsif ($shape eq "sequential-and-far") {
      # One block of n nodes tagged 1, 2, 3, ..., then the node 2^62 (a hashed index).
      my $far = 4611686018427387904;
      my $all = $n + 1;
      print "\$Nodes\n2 $all 1 $far\n3 1 0 $n\n";
      for (my $i = 1; $i <= $n; ++$i) { $out .= "$i\n"; $flush->(); }
      print $out, "0 0 0\n" x $n, "3 1 0 1\n$far\n1 1 1\n\$EndNodes\n";
      print "\$Elements\n1 1 1 1\n3 1 4 1\n1 1 2 3 $far\n\$EndElements\n";
    } else {  # wide-last-tag, wide-last-block
      my $wide = 4294967296;
      my $own_block = $shape eq "wide-last-block";
      print "\$Nodes\n1 5 1 $wide\n3 1 0 5\n1\n2\n3\n4\n$wide\n";
      print "0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n\$EndNodes\n";
      print "\$Elements\n", $own_block ? 2 : 1, " $n 1 $n\n3 1 4 ", $own_block ? $n - 1 : $n, "\n";
      my $lines = "1 1 2 3 4\n" x 10000;
      my $left = $n - 1;
      for (; $left >= 10000; $left -= 10000) { print $lines; }
      print "1 1 2 3 4\n" x $left, $own_block ? "3 1 4 1\n" : "", "1 1 2 3 $wide\n\$EndElements\n";
    }
  ' "$@"
}
for shape in spread-node-block:2000000 sparse-node-block:2000000 spread-node-blocks:2000000 \
  running-node-blocks:2000000 wide-last-tag:10000000 wide-last-block:10000000 \
  odd-block-then-one:8000001 wide-first-block:10000000 alternating-big-blocks:10000000 \
  sequential-and-far:6300000; do
  file="$dir/${shape%%:*}.msh"
  unusual_shape "${shape%%:*}" "${shape##*:}" >"$file"
  bytes=$(stat -c %s "$file")
  # The summary line: "FILE: P points, N primitives (T tetrahedra, ...".
  if ! summary=$("$bin/tessaly-load" "$file" 2>/dev/null) ||
    ! [[ $summary =~ :\ ([0-9]+)\ points,\ [0-9]+\ primitives\ \(([0-9]+)\ tetrahedra ]]; then
    echo "$(basename "$file"): refused, but it should have been loaded (got: $summary)" >&2
    failed=1
    rm -f "$file"
    continue
  fi
  output=$((BASH_REMATCH[1] * 12 + BASH_REMATCH[2] * 16))
  limit_kb=$(((bytes * 4 + 8 * 1024 * 1024) / 1024))
  if [ $(((bytes + output * 5 / 2) / 1024)) -gt "$limit_kb" ]; then
    limit_kb=$(((bytes + output * 5 / 2) / 1024))
  fi
  if ! measure_peak "$file"; then
    failed=1
    rm -f "$file"
    continue
  fi
  printf '%-32s peak %7d KB (limit %d KB, file %d KB, output %d KB)\n' "$(basename "$file")" \
    "$peak_kb" "$limit_kb" "$((bytes / 1024))" "$((output / 1024))"
  if [ "$peak_kb" -gt "$limit_kb" ]; then
    echo "$(basename "$file"): peak resident size above its bound" >&2
    failed=1
  fi
  rm -f "$file"
done

# Files where a node tag repeats millions of times (format-bound: each listing keeps its 24 bytes
# of coordinates, from a line of a few bytes, so these may pass 4 times their size): 700000
# blocks that list the tags 1 to 9, and one block of 6.3 million nodes whose tags cycle 1 to 4,
# each beside the node 2^62 (a hashed index) within 1.15 times the same file without that node.
repeated_tags() {  # shape, with the far node (1) or not (0); the file on standard output
  perl -e '
    use strict; use warnings;
    my ($shape, $with) = @ARGV;
    binmode STDOUT;
    my $far = $with ? 4611686018427387904 : 0;
    print "\$MeshFormat\n4.1 0 8\n\$EndMeshFormat\n";
    my ($blocks, $nodes, $body);
    if ($shape eq "repeated-blocks") {
      $blocks = 700000;
      $nodes = 9 * $blocks;
      $body = sub {
        my $block = "3 1 0 9\n" . join("", map { "$_\n" } 1 .. 9) . "0 0 0\n" x 9;
        my $chunk = $block x 1000;
        print $chunk for 1 .. $blocks / 1000;
      };
    } else {
      $blocks = 1;
      $nodes = 6300000;
      $body = sub {
        print "3 1 0 $nodes\n";
        my $cycle = "1\n2\n3\n4\n" x 1000;
        print $cycle for 1 .. $nodes / 4000;
        print "0 0 0\n" x $nodes;
      };
    }
    my $max = $with ? $far : 9;
    print "\$Nodes\n", $blocks + ($with ? 1 : 0), " ", $nodes + ($with ? 1 : 0), " 1 $max\n";
    $body->();
    print "3 1 0 1\n$far\n1 1 1\n" if $with;
    print "\$EndNodes\n\$Elements\n1 1 1 1\n3 1 4 1\n1 1 2 3 ", $with ? $far : 4,
          "\n\$EndElements\n";
  ' "$@"
}
for shape in repeated-blocks cycling-tags; do
  peaks=()
  for with in 0 1; do
    file="$dir/$shape-$with.msh"
    repeated_tags "$shape" "$with" >"$file"
    if ! "$bin/tessaly-load" "$file" >/dev/null 2>&1; then
      echo "$(basename "$file"): refused, but it should have been loaded" >&2
      failed=1
    fi
    if ! measure_peak "$file"; then
      failed=1
      peak_kb=0
    fi
    peaks+=("$peak_kb")
    rm -f "$file"
  done
  limit_kb=$((peaks[0] * 115 / 100))
  printf '%-32s peak %7d KB (limit %d KB: 1.15 x %d KB without the node 2^62)\n' \
    "$shape-and-far" "${peaks[1]}" "$limit_kb" "${peaks[0]}"
  if [ "${peaks[1]}" -gt "$limit_kb" ]; then
    echo "$shape-and-far: peak resident size above its bound" >&2
    failed=1
  fi
done

# Files of many small element blocks, some of whose tags need 64 bits, after a large 32-bit
# array: 300000 pairs of one-tetrahedron blocks, one naming 2^32 and one naming small tags (text
# and binary), and 300000 point elements followed by 100000 one-element blocks naming 2^32. Each
# must load within 20 times the time per byte of a generated mesh of about its size, loaded in
# the same run (the best of three runs each): the load's time stays proportional to the file.
many_wide_blocks() {  # shape, encoding; the file on standard output
  perl -e "$encoded_perl"'
    my ($shape, $enc) = @ARGV;
    my $wide = 4294967296;
    print "\$Nodes\n", sz(1), sz(5), sz(1), sz($wide), nl(), i4(3), i4(1), i4(0), sz(5), nl();
    print sz($_), nl() for (1, 2, 3, 4, $wide);
    for my $p ([0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 1]) {
      print rl($p->[0]), rl($p->[1]), rl($p->[2]), nl();
    }
    print $bin ? "\n" : "", "\$EndNodes\n\$Elements\n";
    my $tet = sub { return i4(3) . i4(1) . i4(4) . sz(1) . nl() . sz(1) . sz(1) . sz(2) . sz(3) . sz($_[0]) . nl() };
    if ($shape eq "alternating-tet-blocks") {
      my $pairs = 300000;
      print sz(2 * $pairs), sz(2 * $pairs), sz(1), sz(2 * $pairs), nl();
      my $chunk = ($tet->($wide) . $tet->(4)) x 1000;
      print $chunk for 1 .. $pairs / 1000;
    } else {
      my ($points, $blocks) = (300000, 100000);
      my $all = $points + $blocks + 1;
      print sz($blocks + 2), sz($all), sz(1), sz($all), nl();
      print i4(0), i4(1), i4(15), sz($points), nl(), (sz(1) . sz(1) . nl()) x $points;
      print +(i4(0) . i4(1) . i4(15) . sz(1) . nl() . sz(1) . sz($wide) . nl()) x $blocks;
      print $tet->(4);
    }
    print $bin ? "\n" : "", "\$EndElements\n";
  ' "$@"
}
best_ms() {  # the fastest of three loads of FILE, in ms
  local best=0 run start took
  for run in 1 2 3; do
    start=$(date +%s%N)
    "$bin/tessaly-load" "$1" >/dev/null 2>&1 || true
    took=$((($(date +%s%N) - start) / 1000000))
    if [ "$run" -eq 1 ] || [ "$took" -lt "$best" ]; then
      best=$took
    fi
  done
  echo $((best > 0 ? best : 1))
}
tools/quiet_build.sh release msh-gen >/dev/null
for shape in alternating-tet-blocks:text alternating-tet-blocks:binary points-then-wide:text; do
  encoding=${shape##*:}
  file="$dir/${shape%%:*}-$encoding.msh"
  many_wide_blocks "${shape%%:*}" "$encoding" >"$file"
  bytes=$(stat -c %s "$file")
  # A generated mesh of about the same size: 6 tetrahedra per cube, about 30 (text) or 48
  # (binary) bytes each.
  per_tet=$([ "$encoding" = binary ] && echo 48 || echo 30)
  cells=$(awk -v b="$bytes" -v t="$per_tet" 'BEGIN { printf "%d", (b / t / 6) ^ (1 / 3) + 1 }')
  reference="$dir/reference-$encoding.msh"
  "$bin/msh-gen" --cells "$cells" $([ "$encoding" = binary ] && echo --binary) -o "$reference"
  reference_bytes=$(stat -c %s "$reference")
  if ! "$bin/tessaly-load" "$file" >/dev/null 2>&1; then
    echo "$(basename "$file"): refused, but it should have been loaded" >&2
    failed=1
  fi
  load_ms=$(best_ms "$file")
  reference_ms=$(best_ms "$reference")
  # Time per byte against the reference's, times 100.
  ratio=$((load_ms * reference_bytes * 100 / (reference_ms * bytes)))
  printf '%-32s %5d ms for %d KB; generated mesh %5d ms for %d KB: %d.%02d x its time per byte (limit 20 x)\n' \
    "$(basename "$file")" "$load_ms" "$((bytes / 1024))" "$reference_ms" \
    "$((reference_bytes / 1024))" "$((ratio / 100))" "$((ratio % 100))"
  if [ "$ratio" -gt 2000 ]; then
    echo "$(basename "$file"): more than 20 times the time per byte of a generated mesh" >&2
    failed=1
  fi
  rm -f "$file" "$reference"
done

# A valid header and 2 GB of NUL bytes, against cat reading the same file (from the page cache:
# both are timed a second time).
printf '%s' "$header" >"$dir/nul-tail.msh"
truncate -s 2G "$dir/nul-tail.msh"
ms() { local start; start=$(date +%s%N); "$@" >/dev/null 2>&1 || true; echo $((($(date +%s%N) - start) / 1000000)); }
ms cat "$dir/nul-tail.msh" >/dev/null
cat_ms=$(ms cat "$dir/nul-tail.msh")
ms "$bin/tessaly-load" "$dir/nul-tail.msh" >/dev/null
load_ms=$(ms "$bin/tessaly-load" "$dir/nul-tail.msh")
printf 'NUL tail of 2 GB: refused in %d ms, cat reads it in %d ms\n' "$load_ms" "$cat_ms"
if "$bin/tessaly-load" "$dir/nul-tail.msh" >/dev/null 2>&1; then
  echo "nul-tail.msh: loaded, but it should have been refused" >&2
  failed=1
elif [ "$load_ms" -ge "$cat_ms" ]; then
  echo "nul-tail.msh: refusing it took no less than reading it" >&2
  failed=1
fi
exit "$failed"
