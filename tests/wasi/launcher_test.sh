#!/usr/bin/env bash
# launcher_test.sh NODE LAUNCHER PROBE.wasm - tools/wasi-run.mjs runs a
# module as a native program: arguments after the module's base name, the
# environment, standard input, the current directory as the module's ".",
# the exit status through proc_exit, nothing of Node's own on standard
# error; a trap ends it by SIGABRT with a message; a module that cannot
# be loaded is 127.
set -uo pipefail
node=$1 launcher=$(realpath "$2") probe=$(realpath "$3")
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-wasi-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

printf 'abc' | WASI_RUN_PROBE='v w' "$node" "$launcher" "$probe" 42 x 'y z' >out 2>err
status=$?
[[ $status == 42 ]] || fail "exit status $status, not 42"
expected=$'argv=launcher_probe|42|x|y z\nenv=v w\nstdin=3'
[[ $(cat out) == "$expected" ]] || fail "standard output: $(cat out)"
[[ ! -s err ]] || fail "standard error not empty: $(cat err)"
[[ $(cat probe.out 2>/dev/null) == made ]] || fail "probe.out not made in the current directory"

"$node" "$launcher" "$probe" 0 </dev/null >out 2>err
status=$?
[[ $status == 0 ]] || fail "exit status $status, not 0"

"$node" "$launcher" "$probe" trap </dev/null >out 2>err
status=$?
[[ $status == $((128 + 6)) ]] || fail "a trap: status $status, not the SIGABRT of $((128 + 6))"
grep -q 'launcher_probe.wasm: trap: ' err || fail "a trap is not told on standard error: $(cat err)"

"$node" "$launcher" "$work/missing.wasm" </dev/null >out 2>err
status=$?
[[ $status == 127 ]] || fail "a missing module: status $status, not 127"
grep -q 'missing.wasm' err || fail "a missing module is not named"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
