#!/usr/bin/env bash
# The C and C++ sources laid out as .clang-format says: clang-format changes
# nothing in any of them.  A file it would change is named with the first
# lines it would change; `clang-format -i FILE` mends it.
#   format_test.sh SOURCE_DIR
set -euo pipefail
src=$1
cd "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h' ':!:web/*')
else
  mapfile -t files < <(find . -path ./web -prune -o -path './build*' -prune -o \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[ "${#files[@]}" -gt 0 ] || { echo "no sources found under $src"; exit 1; }
bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" 2>/dev/null; then
    echo "not as .clang-format lays it out: $f"
    clang-format "$f" | diff -u "$f" - | sed -n '3,12p' || true
    bad=$((bad + 1))
  fi
done
echo "${#files[@]} sources read, $bad not laid out"
[ "$bad" -eq 0 ]
