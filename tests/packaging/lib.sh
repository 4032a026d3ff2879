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

# same_diagram WHAT PROGRAM BUILT [LAUNCHER...]: tarvel-diagram PROGRAM
# draws the typical case's picture and writes its JSON byte for byte as the
# built tarvel-diagram BUILT does, with status 0 (both run through
# LAUNCHER).
same_diagram() {
  local what=$1 program=$2 built=$3 dir
  shift 3
  for dir in "$work/diagram.a" "$work/diagram.b"; do mkdir -p "$dir"; done
  (cd "$work/diagram.a" && "$@" "$program" -o picture.svg 1000 15 1 2 2>/dev/null; echo $? >status.svg
    "$@" "$program" --json 1000 15 1 2 >figures.json 2>/dev/null; echo $? >status.json)
  (cd "$work/diagram.b" && "$@" "$built" -o picture.svg 1000 15 1 2 2>/dev/null; echo $? >status.svg
    "$@" "$built" --json 1000 15 1 2 >figures.json 2>/dev/null; echo $? >status.json)
  for f in status.svg status.json picture.svg figures.json; do
    cmp -s "$work/diagram.a/$f" "$work/diagram.b/$f" || fail "$what: $f differs from the build's"
  done
  [[ $(cat "$work/diagram.a/status.svg") == 0 && $(cat "$work/diagram.a/status.json") == 0 ]] ||
    fail "$what: exit status not 0"
  [[ -s $work/diagram.a/figures.json ]] || fail "$what: no JSON"
  rm -rf "$work/diagram.a" "$work/diagram.b"
}

# same_table WHAT PROGRAM BUILT [LAUNCHER...]: tarvel-table PROGRAM writes
# the table of a small class (each course, a stop, a refused row) byte for
# byte as the built tarvel-table BUILT does, with status 0 (both run
# through LAUNCHER).
same_table() {
  local what=$1 program=$2 built=$3 dir
  shift 3
  for dir in "$work/table.a" "$work/table.b"; do
    mkdir -p "$dir"
    printf 'student;gs;skr;prpos;po\r\nA;1000;15;1;2\r\nB;600;12;1;0,5\r\nC;3000;18;1;4\r\nD;30;15;1;2\r\nE;1000;15;1;0\r\nF;abc;15;1;2\r\n' \
      >"$dir/class.csv"
  done
  (cd "$work/table.a" && "$@" "$program" --rows -o answers.csv class.csv 2>/dev/null; echo $? >status)
  (cd "$work/table.b" && "$@" "$built" --rows -o answers.csv class.csv 2>/dev/null; echo $? >status)
  for f in status answers.csv; do
    cmp -s "$work/table.a/$f" "$work/table.b/$f" || fail "$what: $f differs from the build's"
  done
  [[ $(cat "$work/table.a/status") == 0 ]] || fail "$what: exit status not 0"
  grep -q '^A;1000;15;1;2;converged;;821;0,069;0,493;2304;278;' "$work/table.a/answers.csv" ||
    fail "$what: the typical row is not 821, 0,069, 0,493, 2304, 278"
  rm -rf "$work/table.a" "$work/table.b"
}

# renders_cleanly PAGE: man, and groff with every warning on, render the
# page with no warning.
renders_cleanly() {
  local page=$1 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man --warnings $page: $warnings"
  warnings=$(zcat -f "$page" | LC_ALL=C.UTF-8 groff -ww -k -man -Tutf8 -z 2>&1)
  [[ -z $warnings ]] || fail "groff -ww $page: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/rendered"
  grep -q "^NAME" "$work/rendered" || fail "$page renders without NAME"
}
