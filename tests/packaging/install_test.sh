#!/usr/bin/env bash
# install_test.sh BUILD SOURCE COMMAND... - `cmake --install` into a DESTDIR
# with another prefix puts exactly the commands, their manual pages, the
# README and the licence there; the installed command runs as the built
# one, and its manual page renders with no warning.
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
expected+=("$prefix/share/doc/tarvel/LICENSE" "$prefix/share/doc/tarvel/README.md")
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

# tarvel(1) covers the dialogue's inputs, the statuses, the report and
# reading code page 866 on a UTF-8 system.
renders_cleanly "$root$prefix/share/man/man1/tarvel.1.gz"
text=$(tr -s ' \n' '  ' <"$work/rendered")
for word in INPUTS FILES ENVIRONMENT "Gs=" "Skr=" "prpos=" "po=" 1.5E-3 0x1 tarvel.out "33 lines" \
  "code page 866" UTF-8 iconv "Runtime error" 0 1 106 201 200 205 207 101; do
  [[ $text == *"$word"* ]] || fail "tarvel(1) does not mention $word"
done

typical_run "$work/installed" "$root$prefix/bin/tarvel"
typical_run "$work/built" "$build/tarvel"
same_run "installed tarvel" "$work/installed" "$work/built"
finish
