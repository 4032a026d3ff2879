#!/usr/bin/env bash
# wine_test_retry.sh WINE_TEST - the launcher of the Windows test programs
# tries a program again only on Wine's own failure to start one (status 1
# and no output at all), three times in all; any other outcome, a failed
# test above all, is passed on at once with its status and output.
set -u
wine_test=$1
failed=0

# check WHAT STATUS TRIES COMMAND...: COMMAND under the launcher ends with
# STATUS after TRIES starts (each start but the last leaves a note).
check() {
  local what=$1 status=$2 tries=$3
  shift 3
  local err got notes
  err=$("$wine_test" "$@" 2>&1 >/dev/null)
  got=$?
  notes=$(grep -c 'trying again' <<<"$err")
  if [[ $got != "$status" || $notes != $((tries - 1)) ]]; then
    echo "FAIL: $what: status $got (wanted $status) after $((notes + 1)) starts (wanted $tries)"
    failed=1
  fi
}

check "a silent status 1 is tried three times" 1 3 cmd.exe /c exit 1
check "a status 1 with output passes at once" 1 1 cmd.exe /c "echo a failed test& exit 1"
check "another status passes at once" 3 1 cmd.exe /c exit 3
check "a success passes at once" 0 1 cmd.exe /c exit 0
out=$("$wine_test" cmd.exe /c "echo kept") || failed=1
[[ $out == kept* ]] || { echo "FAIL: the program's output is not passed on: '$out'"; failed=1; }
exit $failed
