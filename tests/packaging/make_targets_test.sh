#!/usr/bin/env bash
# make_targets_test.sh SOURCE BUILT_TARVEL COMMAND... - what a new user's
# make does on a machine without GoogleTest (hidden from CMake here):
#   - a configure for the tests fails, and leaves nothing that stops the
#     next make from configuring again;
#   - `make run` then configures and builds the program alone and runs it,
#     fed through a pipe, in the current directory;
#   - CMAKE_ARGS reaches that build directory, configured before;
#   - `make install DESTDIR=... PREFIX=...` installs from that build;
#   - `make help` lists every target on a line of its own.
source "$(dirname "$0")/lib.sh"
source_dir=$1 built=$2
shift 2
commands=("$@")

build=$work/build
no_gtest=CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
mk() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory JOBS=2 -f "$source_dir/Makefile" \
    BUILD="$build" BUILD_TESTS="$work/build-tests" "$no_gtest" "$@"
}

if mk build-tests >"$work/tests.log" 2>&1; then
  fail "configuring the tests succeeded although GoogleTest is hidden"
fi
grep -q 'GTest' "$work/tests.log" || { cat "$work/tests.log" >&2; fail "the failed configure does not name GTest"; }

mkdir -p "$work/run"
(cd "$work/run" && printf '1000\n15\n1\n2\n\n' | mk run >"$work/run.log" 2>&1; echo $? >status)
[[ $(cat "$work/run/status") == 0 ]] || { cat "$work/run.log" >&2; fail "make run"; finish; }
grep -qx 'TARVEL_TESTS:BOOL=OFF' "$build/CMakeCache.txt" || fail "make run configured the tests"
[[ -z $(find "$build" -name '*_test' -type f) ]] || fail "make run built test programs"

# Options given to a directory configured before reach it.
mk build "$no_gtest -DTARVEL_MAKE_TARGETS_PROBE=reached" >"$work/probe.log" 2>&1 ||
  { cat "$work/probe.log" >&2; fail "make build with new CMAKE_ARGS"; }
grep -q '^TARVEL_MAKE_TARGETS_PROBE:.*=reached$' "$build/CMakeCache.txt" ||
  fail "CMAKE_ARGS did not reach the build directory configured before"

# The run's output comes after make's own lines: compare the end of it.
typical_run "$work/built" "$built"
screen_bytes=$(wc -c <"$work/built/screen")
tail -c "$screen_bytes" "$work/run.log" >"$work/run/screen"
same_run "make run" "$work/run" "$work/built"

mk install DESTDIR="$work/dest" PREFIX=/usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install"; }
for c in "${commands[@]}"; do
  [[ -x $work/dest/usr/bin/$c && -f $work/dest/usr/share/man/man1/$c.1.gz ]] ||
    fail "make install did not install $c and $c(1) under DESTDIR/usr"
done
[[ -f $work/dest/usr/share/doc/tarvel/LICENSE && -f $work/dest/usr/share/doc/tarvel/README.md ]] ||
  fail "make install did not install the README and the licence"
typical_run "$work/installed" "$work/dest/usr/bin/tarvel"
same_run "tarvel from make install" "$work/installed" "$work/built"

mk help >"$work/help" 2>&1 || fail "make help"
phony=$(sed -n '/^\.PHONY:/,/[^\\]$/p' "$source_dir/Makefile" | tr -d '\\' | sed 's/^\.PHONY://')
[[ -n $phony ]] || fail "no .PHONY targets found in the Makefile"
for target in $phony; do
  [[ $(grep -c "^  make $target " "$work/help") == 1 ]] || fail "make help has no single line for $target"
done
finish
