#!/usr/bin/env bash
# install_test.sh BUILD SOURCE COMMAND... - `cmake --install` into a DESTDIR
# with another prefix puts exactly the commands, their manual pages, the
# README and the licence there; the installed commands run as the built
# ones, and their manual pages render with no warning and cover what they
# must.
source "$(dirname "$0")/lib.sh"
build=$1 source_dir=$2
shift 2
commands=("$@")

root=$work/root
prefix=/opt/tarvel
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; finish; }

expected=()
for c in "${commands[@]}"; do
  expected+=("$prefix/bin/$c" "$prefix/share/man/man1/$c.1.gz")
done
expected+=("$prefix/share/doc/tarvel/LICENSE" "$prefix/share/doc/tarvel/README.md"
  "$prefix/share/doc/tarvel/docs/tarvel-diagram-1000-15-1-2.svg" "$prefix/share/doc/tarvel/docs/web-page.png"
  "$prefix/share/doc/tarvel/docs/model.md" "$prefix/share/doc/tarvel/docs/lms.md")
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f | sed 's|^\.||' | sort) >&2 ||
  fail "the installed files are not exactly the expected ones"

for c in "${commands[@]}"; do
  [[ -x $root$prefix/bin/$c ]] || fail "$c is not executable"
  renders_cleanly "$root$prefix/share/man/man1/$c.1.gz"
  text=$(tr -s ' \n' '  ' <"$work/rendered")
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    [[ $text == *" $section "* || $text == "$section "* ]] || fail "$c(1) has no $section section"
  done
done
cmp -s "$root$prefix/share/doc/tarvel/README.md" "$source_dir/README.md" || fail "README differs"
cmp -s "$root$prefix/share/doc/tarvel/LICENSE" "$source_dir/LICENSE" || fail "LICENSE differs"
# Every relative link of the installed README (the picture) resolves there.
links=$(grep -oE '\]\([^)#:]+\)' "$source_dir/README.md" | sed 's/^](//; s/)$//' | sort -u)
[[ -n $links ]] || fail "the README has no relative link to check"
for link in $links; do
  [[ -f $root$prefix/share/doc/tarvel/$link ]] || fail "the installed README links $link, which is not installed"
done

# tarvel(1) covers the dialogue's inputs, the statuses, the report and
# reading code page 866 on a UTF-8 system.
renders_cleanly "$root$prefix/share/man/man1/tarvel.1.gz"
text=$(tr -s ' \n' '  ' <"$work/rendered")
for word in INPUTS FILES ENVIRONMENT "Gs=" "Skr=" "prpos=" "po=" 1.5E-3 0x1 tarvel.out "33 lines" \
  "code page 866" UTF-8 iconv "Runtime error" 0 1 106 201 200 205 207 101; do
  [[ $text == *"$word"* ]] || fail "tarvel(1) does not mention $word"
done

# tarvel-diagram(1) covers its options, the inputs and their number forms,
# the statuses, the picture and its temporary file, and the JSON's fields.
renders_cleanly "$root$prefix/share/man/man1/tarvel-diagram.1.gz"
text=$(tr -s ' \n' '  ' <"$work/rendered")
for word in OPTIONS INPUTS FILES JSON "-o file" --json --lang --version -- GS SKR PRPOS PO 1.5E-3 0x1 \
  -32768..32767 tarvel.svg "unique name" "symbolic link" "other hard links" 0 1 2 3 200 205 207 74 "decimal comma" \
  inputs course converged no-overshoot endless parameters balance search table curve "tarvel(1)"; do
  [[ $text == *"$word"* ]] || fail "tarvel-diagram(1) does not mention $word"
done

# tarvel-table(1) covers its options, the columns it reads and writes, the
# statuses of a row and of the command, the encodings and the temporary file.
renders_cleanly "$root$prefix/share/man/man1/tarvel-table.1.gz"
text=$(tr -s ' \n' '  ' <"$work/rendered")
for word in OPTIONS FILES "-o file" --rows --bom --no-bom --threads --lang --version gs skr prpos po \
  "decimal comma" "decimal point" UTF-8 UTF-16 Windows-1251 converged no-overshoot endless "stop 200" refused \
  Pymax VYE_exact "report dpn" S10 "unique name" "symbolic link" "other hard links" 0 2 71 74 "tarvel(1)"; do
  [[ $text == *"$word"* ]] || fail "tarvel-table(1) does not mention $word"
done

typical_run "$work/installed" "$root$prefix/bin/tarvel"
typical_run "$work/built" "$build/tarvel"
same_run "installed tarvel" "$work/installed" "$work/built"
same_diagram "installed tarvel-diagram" "$root$prefix/bin/tarvel-diagram" "$build/tarvel-diagram"
same_table "installed tarvel-table" "$root$prefix/bin/tarvel-table" "$build/tarvel-table"
finish
