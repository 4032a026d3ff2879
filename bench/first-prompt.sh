#!/usr/bin/env bash
# first-prompt.sh - how long a newcomer waits: `make run` from a fresh clone
# until tarvel's first prompt is on the screen, against configuring and
# building tarvel alone in a fresh clone (the floor: nothing `make run`
# does besides can be made faster than that).
#
#   bench/first-prompt.sh                (make bench)
#
# Each figure is the best of TRIES fresh clones (default 2).  The target:
# the first prompt within 1.3x the floor; the exit status is 1 if it is
# missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tries=${TRIES:-2}
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

fresh_clone() {
  rm -rf "$work/clone"
  git clone --quiet "$root" "$work/clone"
}

# The floor: configure and build the one program.
floor_seconds() {
  fresh_clone
  local start end
  start=$(now)
  cmake -S "$work/clone" --preset release -B "$work/clone/build" >/dev/null
  cmake --build "$work/clone/build" -j "$jobs" --target tarvel >/dev/null
  end=$(now)
  elapsed "$start" "$end"
}

# make run, until the first prompt (its "Gs=") stands on standard output.
prompt_seconds() {
  fresh_clone
  mkfifo "$work/in"
  local start end
  start=$(now)
  (cd "$work/clone" && exec make run JOBS="$jobs" <"$work/in" >"$work/out" 2>/dev/null) &
  local maker=$!
  exec 3>"$work/in" # hold the prompt's input open: it waits for a line
  until grep -q 'Gs=' "$work/out" 2>/dev/null; do
    kill -0 "$maker" 2>/dev/null || { echo "first-prompt: make run ended before its prompt" >&2; exit 2; }
    sleep 0.02
  done
  end=$(now)
  exec 3>&-
  wait "$maker" || true
  rm -f "$work/in"
  elapsed "$start" "$end"
}

floor="" prompt=""
for _ in $(seq "$tries"); do
  floor=$(best "$floor" "$(floor_seconds)")
  prompt=$(best "$prompt" "$(prompt_seconds)")
done

awk -v floor="$floor" -v prompt="$prompt" -v cores="$jobs" '
BEGIN {
  printf "first prompt from a fresh clone (%d cores), best of the clones\n", cores
  printf "%-44s %8.2f s\n", "configure and build tarvel alone (floor)", floor
  printf "%-44s %8.2f s  %.2fx the floor (target at most 1.3x) %s\n", "make run until the first prompt", prompt,
    prompt / floor, prompt <= 1.3 * floor ? "ok" : "MISSED"
  exit prompt <= 1.3 * floor ? 0 : 1
}'
