#!/usr/bin/env bash
# static_program_test.sh PROGRAM STATIC CEILING - the one-file tarvel as
# built: statically linked (when the build says STATIC=ON; otherwise the
# test is skipped, status 77), with no C++ exception run-time linked in, and
# its loaded bytes under CEILING (CMake sets it, with its reason, in
# packaging/CMakeLists.txt; "none" skips that check).
source "$(dirname "$0")/lib.sh"
program=$1 static=$2 ceiling=$3

if [[ $static != ON ]]; then
  echo "not a static build: nothing to check"
  exit 77
fi
[[ -x $program ]] || { fail "no program $program"; finish; }

# Static: no program interpreter (the dynamic loader), no dynamic section.
readelf -lW "$program" >"$work/segments" || fail "readelf -l $program"
grep -qE '^ +(INTERP|DYNAMIC) ' "$work/segments" && fail "$program is not statically linked"

# The exception run-time is libsupc++'s, and its two roots are __cxa_throw
# (any throw, even a library range check's) and the C++ personality routine
# __gxx_personality_v0 (any frame that catches or cleans up); a static glibc
# brings libgcc's unwinder (_Unwind_*) and the C personality for thread
# cancellation in any case, so those tell nothing.
nm "$program" >"$work/symbols" 2>"$work/nm.log" || { cat "$work/nm.log" >&2; fail "nm $program"; }
# A stripped program would pass the check below whatever it links.
grep -qE ' T main$' "$work/symbols" || fail "$program has no symbol table: nothing can be told from it"
linked=$(grep -oE ' (__cxa_throw|__gxx_personality_v0)$' "$work/symbols" | sort -u | tr -d ' ' | tr '\n' ' ')
[[ -z $linked ]] || fail "$program links the C++ exception run-time: $linked"

# The bytes loaded: text and data as size(1) counts them (bss takes no
# room in the file; symbols and debugging information are not loaded).
if [[ $ceiling != none ]]; then
  loaded=$(size -B "$program" | awk 'NR == 2 { print $1 + $2 }')
  echo "$program: $loaded bytes loaded (ceiling $ceiling)"
  ((loaded > 0 && loaded <= ceiling)) || fail "$program loads $loaded bytes, over its ceiling of $ceiling"
fi
finish
