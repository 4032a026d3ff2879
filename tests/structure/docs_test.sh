#!/usr/bin/env bash
# docs_test.sh SOURCE_DIR TARVEL TARVEL_DIAGRAM - the README, docs/*.md and
# the manual pages claim nothing that is not so:
#   - every relative link of the Markdown files leads to a file that exists;
#   - every repository path written in any of them (app/..., docs/...,
#     tests/*_win32_test.cpp) names a file or folder that exists (a pattern:
#     at least one);
#   - every `make TARGET` they name is a target of `make help`;
#   - every tarvel command a manual page refers to as NAME(N) has its page;
#   - the README's session is what tarvel shows at a terminal for the
#     typical input, line for line, and so are the lines of tarvel(1)'s
#     example; each "$ command" example of tarvel-diagram(1) prints what the
#     page shows under it;
#   - each manual page renders without a warning at 60 and 80 columns, with
#     no line broken so that it reads as another word.
set -uo pipefail

src=$1
tarvel=$2
tarvel_diagram=$3

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-docs-XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

cd "$src" || exit 1
markdown=(README.md docs/*.md)
pages=(packaging/man/*.1)

# A page's text with the roff escapes that can sit inside a name undone.
plain() { sed -e 's/\\-/-/g; s/\\%//g; s/\\&//g; s/\\(aq/'"'"'/g; s/\\e/\\/g' "$1"; }

# --- Relative links -------------------------------------------------------
for f in "${markdown[@]}"; do
  dir=$(dirname "$f")
  while IFS= read -r link; do
    target=${link%%#*}
    [[ -z $target ]] && continue
    [[ -e $dir/$target ]] || fail "$f links $link, which does not exist"
  done < <(grep -oE '\]\([^)]+\)' "$f" | sed 's/^](//; s/)$//; s/ .*//' | grep -vE '^[a-z]+:')
done

# --- Repository paths -----------------------------------------------------
folders='app|model|report|textio|diagram|extended|platform|tests|tools|bench|cmake|fuzz|packaging|docs|web'
for f in "${markdown[@]}" "${pages[@]}"; do
  while IFS= read -r path; do
    path=${path%[.,:;)]}
    if [[ $path == *'*'* ]]; then
      compgen -G "$path" >/dev/null || fail "$f names $path, which matches no file"
    elif [[ ! -e $path ]]; then
      fail "$f names $path, which does not exist"
    fi
  done < <(plain "$f" | grep -oE "(^|[^A-Za-z0-9_./-])($folders)/[A-Za-z0-9_.*/+-]*" | sed -E 's/^[^a-z]//')
  while IFS= read -r name; do
    [[ -e $name ]] || fail "$f names $name, which does not exist"
  done < <(grep -oE '`(README\.md|LICENSE|Makefile|CMakeLists\.txt|CMakePresets\.json)`' "$f" | tr -d '`')
done

# --- make targets ---------------------------------------------------------
targets=" $(make -s -C "$src" help | awk '{ print $2 }' | tr '\n' ' ') "
[[ $targets == *" test "* ]] || fail "make help lists no targets"
for f in "${markdown[@]}" "${pages[@]}"; do
  while IFS= read -r target; do
    [[ $targets == *" $target "* ]] || fail "$f names make $target, which make help does not list"
  done < <({ grep -oE '`make [a-z][a-z0-9-]*' "$f" | sed 's/^`make //'
    grep -E '^ +make [a-z]' "$f" | sed -E 's/^ +make ([a-z][a-z0-9-]*).*/\1/'; } | sort -u)
done

# --- Manual page references -----------------------------------------------
for f in "${pages[@]}"; do
  while IFS= read -r ref; do
    name=${ref% *}
    section=${ref#* }
    [[ -f packaging/man/$name.$section ]] || fail "$f refers to $name($section), which has no page"
  done < <(plain "$f" | grep -oE '^\.BR tarvel[a-z-]* \([0-9]\)' | sed -E 's/^\.BR ([a-z-]+) \(([0-9])\)/\1 \2/' | sort -u)
done
grep -q '^\.BR tarvel-diagram (1)' packaging/man/tarvel.1 || fail "tarvel(1) does not refer to tarvel-diagram(1)"

# --- The README's session and the pages' examples -------------------------
# What a terminal shows for the typical input: the screen in UTF-8, each
# answer after its prompt with the line end that typing it gives.
mkdir -p "$work/run"
(cd "$work/run" && printf '1000\n15\n1\n2\n\n' | "$tarvel" >screen.cp866) || fail "the typical run did not end with 0"
iconv -f CP866 -t UTF-8 "$work/run/screen.cp866" | tr -d '\r' |
  sed -e 's/Вес самолета в кг Gs=/&1000\n/' -e 's/Площадь крыла в м2 Skr=/&15\n/' \
    -e 's/^prpos=/&1\n/' -e 's/kg\/cm2   po=/&2\n/' | sed 's/ *$//' >"$work/terminal"
[[ $(wc -l <"$work/terminal") == 34 ]] || fail "the typical run's screen is not 30 lines and 4 answers"

# The README's session: the indented block after "## A session".
awk '/^## A session/ { in_section = 1; next }
     in_section && /^## / { exit }
     in_section && /^    / { in_block = 1; sub(/^    /, ""); print; next }
     in_section && in_block && /^$/ { print; next }
     in_section && in_block { exit }' README.md | sed 's/ *$//' >"$work/readme-session"
# A blank line of the screen (the banner's last, the "  " and " " lines)
# is an empty line of the block; the block ends at its last text line.
diff -u "$work/terminal" "$work/readme-session" >"$work/session.diff" ||
  fail "the README's session is not what tarvel shows: $(cat "$work/session.diff")"

# tarvel(1): every line of the example but the elisions is a line of the screen.
awk '/^\.SH EXAMPLES/ { on = 1 } on && /^\.nf/ { block = 1; next } block && /^\.fi/ { exit } block { print }' \
  packaging/man/tarvel.1 | plain /dev/stdin | grep -v '^\.\.\.$' >"$work/man-example"
[[ -s $work/man-example ]] || fail "tarvel(1) has no example"
while IFS= read -r line; do
  grep -qxF -- "$line" "$work/terminal" || fail "tarvel(1)'s example shows a line tarvel does not: $line"
done <"$work/man-example"

# tarvel-diagram(1): each "$ command" and the lines under it, run with the
# built commands first in the PATH.
mkdir -p "$work/bin" "$work/diagram"
ln -s "$tarvel" "$work/bin/tarvel"
ln -s "$tarvel_diagram" "$work/bin/tarvel-diagram"
plain packaging/man/tarvel-diagram.1 | awk -v dir="$work/diagram" '
  /^\.nf/ { block = 1; next }
  /^\.fi/ { block = 0; next }
  block && /^\$ / { n++; sub(/^\$ /, ""); print > (dir "/" n ".cmd"); printf "" > (dir "/" n ".want"); next }
  block && n { print >> (dir "/" n ".want") }'
examples=$(ls "$work/diagram"/*.cmd 2>/dev/null | wc -l)
((examples >= 3)) || fail "tarvel-diagram(1) has $examples examples, not 3"
for cmd in "$work/diagram"/*.cmd; do
  want=${cmd%.cmd}.want
  got=$(cd "$work/diagram" && PATH="$work/bin:$PATH" bash "$cmd" 2>&1)
  [[ $got == "$(cat "$want")" ]] || fail "tarvel-diagram(1): \$ $(cat "$cmd") prints '$got', the page shows '$(cat "$want")'"
done

# --- Rendering ------------------------------------------------------------
for page in "${pages[@]}"; do
  for width in 60 80; do
    rendered=$work/$(basename "$page").$width
    warnings=$(MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 >"$rendered")
    [[ -z $warnings ]] || fail "$page at $width columns: $warnings"
    warnings=$(groff -ww -k -man -Tutf8 -rLL=${width}n -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff -ww $page at $width columns: $warnings"
    # A line may end in a hyphen only within a word: after a letter.
    while IFS= read -r line; do
      fail "$page at $width columns breaks after a hyphen that begins no word part: $line"
    done < <(grep -E '[^[:alpha:]][-‐]$' "$rendered")
    # The words the JSON holds are quoted whole on one line.
    if [[ $page == *tarvel-diagram.1 ]]; then
      for word in '"converged"' '"no-overshoot"' '"endless"'; do
        grep -qF -- "$word" "$rendered" || fail "$page at $width columns breaks $word"
      done
    fi
  done
done

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
