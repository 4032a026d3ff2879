# lib.sh - shared by the install and package tests: checks that report what
# failed and go on, and a typical run of a program to compare installed and
# built copies by.
set -uo pipefail

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}
finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-packaging-XXXXXX")
trap 'rm -rf "$work"' EXIT

# typical_run DIR PROGRAM [LAUNCHER...]: runs PROGRAM in DIR (made fresh)
# with the typical input (1000, 15, 1, 2, Enter); leaves DIR/screen,
# DIR/tarvel.out and DIR/status.
typical_run() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && printf '1000\n15\n1\n2\n\n' | "$@" >screen 2>/dev/null; echo $? >status)
}

# same_run WHAT DIR_A DIR_B: both runs ended with 0 and left the same screen
# and report bytes, the report being 33 lines.
same_run() {
  local what=$1 a=$2 b=$3 f
  [[ $(cat "$a/status") == 0 ]] || fail "$what: exit status $(cat "$a/status")"
  for f in screen tarvel.out; do
    cmp -s "$a/$f" "$b/$f" || fail "$what: $f differs from the build's"
  done
  [[ $(tr -cd '\n' <"$a/tarvel.out" | wc -c) == 33 ]] || fail "$what: the report is not 33 lines"
}

# renders_cleanly PAGE: man renders the page with no warning.
renders_cleanly() {
  local page=$1 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings $page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/rendered"
  grep -q "^NAME" "$work/rendered" || fail "$page renders without NAME"
}
