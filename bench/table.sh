#!/usr/bin/env bash
# table.sh - what tarvel-table costs per row, next to the floor of the model
# alone in a loop (bench/table_floor.cpp).
#
#   bench/table.sh [BUILD_DIR]        (make bench, after run.sh)
#
# A table of ROWS variants (default 1,000,000; weights 60 to 2,000 kg, wing
# areas 8 to 30 m2, both cases, pressures 0.5 to 5 kg/cm2, so every course
# but the stops occurs) is computed
#   on one thread    tarvel-table --threads 1
#   on every core    tarvel-table (one thread per core)
# and the two outputs must be the same bytes.  The floor runs the model
# alone over the same inputs on one thread.  Then a table of BIG_ROWS
# (default 2,000,000) on every core, its wall time and the process's peak
# memory (GNU time): the table streams, so the peak must stay within
# 96 MB whatever the rows.  Each figure is the best of
# TRIES runs (default 3) of wall time.  The target: the whole table on
# every core in under 3 s.  The exit status is 1 if it is missed, 2 if the
# outputs differ.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$root/$build ;; esac
rows=${ROWS:-1000000}
big_rows=${BIG_ROWS:-2000000}
tries=${TRIES:-3}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_STATIC=ON >/dev/null
cmake --build "$build" -j "$jobs" --target tarvel-table table_floor >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fixed linear congruential sequence: the same table on every machine.
make_table() {
awk -v n="$1" 'BEGIN {
  s = 12345; print "gs,skr,prpos,po"
  for (i = 0; i < n; i++) {
    s = (s * 1103515245 + 12345) % 2147483648; gs = 60 + s % 1941
    s = (s * 1103515245 + 12345) % 2147483648; skr = 8 + (s % 221) / 10
    s = (s * 1103515245 + 12345) % 2147483648; prpos = s % 2
    s = (s * 1103515245 + 12345) % 2147483648; po = 0.5 + (s % 46) / 10
    printf "%d,%.1f,%d,%.1f\n", gs, skr, prpos, po
  }
}'
}
make_table "$rows" >"$work/class.csv"

# best_seconds COMMAND...: the shortest wall time of TRIES runs.
best_seconds() {
  local best="" t
  for _ in $(seq "$tries"); do
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

one=$(best_seconds "$build/tarvel-table" --threads 1 -o "$work/one.csv" "$work/class.csv" 2>/dev/null)
every=$(best_seconds "$build/tarvel-table" -o "$work/every.csv" "$work/class.csv" 2>/dev/null)
cmp -s "$work/one.csv" "$work/every.csv" || { echo "table: the output on every core differs from one thread's" >&2; exit 2; }
floor=$("$build/table_floor" "$work/class.csv" | awk '{ print $3 }')
for _ in $(seq 2 "$tries"); do
  f=$("$build/table_floor" "$work/class.csv" | awk '{ print $3 }')
  floor=$(awk -v a="$floor" -v b="$f" 'BEGIN { print b < a ? b : a }')
done

make_table "$big_rows" >"$work/big.csv"
/usr/bin/time -f '%e %M' -o "$work/big.time" "$build/tarvel-table" -o "$work/big.out" "$work/big.csv" 2>/dev/null
read -r big_seconds big_kb <"$work/big.time"

awk -v n="$rows" -v one="$one" -v every="$every" -v floor="$floor" -v cores="$jobs" \
    -v big="$big_rows" -v big_s="$big_seconds" -v big_kb="$big_kb" '
BEGIN {
  printf "class table (%d rows, %d cores), best of the runs\n", n, cores
  printf "%-34s %9s %14s\n", "", "seconds", "rows/s"
  printf "%-34s %9.3f %14.0f\n", "model alone, one thread (floor)", floor, n / floor
  printf "%-34s %9.3f %14.0f  %5.2fx the floor\n", "tarvel-table, one thread", one, n / one, one / floor
  printf "%-34s %9.3f %14.0f  (target under 3 s) %s\n", "tarvel-table, every core", every, n / every,
    every < 3 ? "ok" : "MISSED"
  print "outputs on one thread and on every core: the same bytes"
  printf "%-34s %9.3f %14.0f  peak %.1f MB (target at most 96) %s\n", sprintf("tarvel-table, %d rows", big), big_s,
    big / big_s, big_kb / 1024, big_kb <= 96 * 1024 ? "ok" : "MISSED"
  exit every < 3 && big_kb <= 96 * 1024 ? 0 : 1
}'
