#!/usr/bin/env bash
# deb_test.sh BUILD SOURCE VERSION COMMAND... - the Debian package that
# `make package` builds: its fields (no dependencies for the static
# program), exactly its files where Debian policy puts them, owned by root,
# lintian without an error or a warning, and its commands running as the
# built ones, tarvel-diagram telling the package's version.
source "$(dirname "$0")/lib.sh"
build=$1 source_dir=$2 version=$3
shift 3
commands=("$@")

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; finish; }
arch=$(dpkg --print-architecture)
deb=$work/out/tarvel_${version}_$arch.deb
[[ -f $deb ]] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; finish; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tarvel ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ -z $(field Depends) && -z $(field Pre-Depends) ]] || fail "a static program depends on nothing: $(field Depends)"
[[ -n $(field Maintainer) && -n $(field Section) && -n $(field Description) ]] || fail "Maintainer, Section or Description missing"

expected=()
for c in "${commands[@]}"; do
  expected+=("./usr/bin/$c" "./usr/share/man/man1/$c.1.gz")
done
expected+=(./usr/share/doc/tarvel/README.md ./usr/share/doc/tarvel/docs/tarvel-diagram-1000-15-1-2.svg
  ./usr/share/doc/tarvel/docs/web-page.png ./usr/share/doc/tarvel/docs/model.md ./usr/share/doc/tarvel/docs/lms.md
  ./usr/share/doc/tarvel/changelog.gz
  ./usr/share/doc/tarvel/copyright ./usr/share/lintian/overrides/tarvel)
dpkg-deb --fsys-tarfile "$deb" | tar -tv >"$work/listing"
diff <(printf '%s\n' "${expected[@]}" | sort) <(awk '$1 !~ /^d/ { print $6 }' "$work/listing" | sort) >&2 ||
  fail "the package's files are not exactly the expected ones"
awk '$2 != "root/root" { bad = 1; print } END { exit bad }' "$work/listing" >&2 || fail "files not owned by root"

# lintian: any error or warning fails (the kept exceptions are overridden
# in the package, with their reasons in packaging/debian/lintian-overrides).
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }
grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for c in "${commands[@]}"; do
  renders_cleanly "$root/usr/share/man/man1/$c.1.gz"
done
zcat "$root/usr/share/doc/tarvel/changelog.gz" | head -n 1 | grep -q "^tarvel ($version) " ||
  fail "the changelog's newest entry is not $version"
copyright=$root/usr/share/doc/tarvel/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qF ' Permission is hereby granted' "$copyright" && grep -qF ' SOFTWARE.' "$copyright" ||
  fail "copyright does not carry the licence text"

typical_run "$work/packaged" "$root/usr/bin/tarvel"
typical_run "$work/built" "$build/tarvel"
same_run "packaged tarvel" "$work/packaged" "$work/built"
same_diagram "packaged tarvel-diagram" "$root/usr/bin/tarvel-diagram" "$build/tarvel-diagram"
same_table "packaged tarvel-table" "$root/usr/bin/tarvel-table" "$build/tarvel-table"
[[ $("$root/usr/bin/tarvel-diagram" --version) == "tarvel-diagram $version" ]] ||
  fail "tarvel-diagram --version does not tell the package's version $version"
finish
