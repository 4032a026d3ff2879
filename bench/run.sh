#!/usr/bin/env bash
# run.sh - what a whole typical run of tarvel costs, next to the floor of
# starting a process at all (bench/floor.c).
#
#   bench/run.sh [BUILD_DIR]        (make bench)
#
# Both programs get the same typical input (1000, 15, 1, 2, then Enter) in
# the same scratch directory, where each leaves its tarvel.out, and both are
# measured in the same way within the same invocation:
#   instructions  valgrind's callgrind, user-space instructions of the whole
#                 process from its first one to exit: repeatable even on a
#                 busy machine
#   wall time     median over RUNS whole runs of each (default 300), spawned
#                 and waited for by bench/walltime.c, the two alternating
#   peak memory   maximum resident set size from /usr/bin/time, the median
#                 of 5 runs
# and the ratios tarvel/floor are checked against the targets: 2x the
# instructions, 1.2x the wall time, 1.5x the peak memory.  The exit status
# is 1 if a target is missed.
#
# Valgrind and GNU time are Debian packages; they are installed if missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$root/$build ;; esac
runs=${RUNS:-300}
jobs=$(nproc 2>/dev/null || echo 2)

need=()
command -v valgrind >/dev/null 2>&1 || need+=(valgrind)
[ -x /usr/bin/time ] || need+=(time)
command -v cc >/dev/null 2>&1 || need+=(gcc)
if ((${#need[@]})); then
  echo "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

# The program as shipped: an optimised, statically linked build.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_STATIC=ON >/dev/null
cmake --build "$build" -j "$jobs" --target tarvel >/dev/null
cc -O2 -Wall -Wextra -static -o "$build/bench-floor" "$root/bench/floor.c"
cc -O2 -Wall -Wextra -o "$build/bench-walltime" "$root/bench/walltime.c"

tarvel=$build/tarvel
floor=$build/bench-floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1000\n15\n1\n2\n\n' >"$work/input"
cd "$work"

# Both must do the outward part of a typical run alike: same bytes out.
"$tarvel" <input >screen.tarvel
cp tarvel.out report.tarvel
"$floor" <input >screen.floor
cp tarvel.out report.floor
for f in screen report; do
  a=$(wc -c <"$f.tarvel")
  b=$(wc -c <"$f.floor")
  if [ "$a" != "$b" ]; then
    echo "bench: $f is $a bytes from tarvel but $b from the floor; adjust bench/floor.c" >&2
    exit 2
  fi
done

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <input 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

peak_kb() {
  local v=()
  for _ in 1 2 3 4 5; do
    v+=("$(/usr/bin/time -f %M "$1" <input 2>&1 >/dev/null | tail -n 1)")
  done
  printf '%s\n' "${v[@]}" | sort -n | sed -n 3p
}

ins_t=$(instructions "$tarvel")
ins_f=$(instructions "$floor")
times=$("$build/bench-walltime" "$runs" input "$tarvel" "$floor")
wall_t=$(awk '$1 == "A" { print $2 }' <<<"$times")
wall_f=$(awk '$1 == "B" { print $2 }' <<<"$times")
rss_t=$(peak_kb "$tarvel")
rss_f=$(peak_kb "$floor")

awk -v it="$ins_t" -v if_="$ins_f" -v wt="$wall_t" -v wf="$wall_f" -v rt="$rss_t" -v rf="$rss_f" \
    -v runs="$runs" -v envs="$(env | wc -l)" '
function row(name, t, f, unit, target, fmt,   r, ok) {
  r = t / f
  ok = r <= target ? "ok" : "MISSED"
  if (r > target) missed = 1
  printf "%-14s " fmt " " fmt "  %-6s %6.2fx  (target %.1fx) %s\n", name, t, f, unit, r, target, ok
}
BEGIN {
  printf "typical run (1000, 15, 1, 2), %d environment variables\n", envs
  printf "%-14s %12s %12s  %-6s %7s\n", "", "tarvel", "floor", "", "ratio"
  row("instructions", it, if_, "", 2.0, "%12d")
  row("wall time", wt, wf, "us", 1.2, "%12.1f")
  row("peak memory", rt, rf, "KiB", 1.5, "%12d")
  printf "(wall time: median of %d runs of each)\n", runs
  exit missed
}'
