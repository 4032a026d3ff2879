#!/usr/bin/env bash
# zip_test.sh BUILD SOURCE VERSION WINE_RUN COMMAND... - the Windows zip that
# `make package-windows` builds: one folder with the .exe files, README.txt
# and LICENSE.txt, both texts with CR LF line ends; the README says how to
# start the program and what its exit statuses mean, and names
# tarvel-diagram.exe and tarvel-table.exe; the zipped commands run
# under Wine as the built ones.
source "$(dirname "$0")/lib.sh"
build=$1 source_dir=$2 version=$3 wine_run=$4
shift 4
commands=("$@")

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; finish; }
folder=tarvel-$version-win64
zip=$work/out/$folder.zip
[[ -f $zip ]] || { ls "$work/out" >&2; fail "no $(basename "$zip")"; finish; }

expected=("$folder/LICENSE.txt" "$folder/README.txt")
for c in "${commands[@]}"; do expected+=("$folder/$c.exe"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cmake -E tar tf "$zip" | grep -v '/$' | sort) >&2 ||
  fail "the zip's files are not exactly the expected ones"

mkdir -p "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip") || fail "unzip"
dir=$work/unzipped/$folder

# CR LF everywhere: no LF without its CR, no CR without its LF.
crlf_only() { ! LC_ALL=C grep -q $'[^\r]$\|^$' "$1" && [[ $(tr -cd '\r' <"$1" | wc -c) == $(tr -cd '\n' <"$1" | wc -c) ]]; }
for f in README.txt LICENSE.txt; do
  crlf_only "$dir/$f" || fail "$f has line ends other than CR LF"
done
cmp -s <(tr -d '\r' <"$dir/LICENSE.txt") "$source_dir/LICENSE" || fail "LICENSE.txt is not the licence"
LC_ALL=C grep -q '[^[:print:][:space:]]' "$dir/README.txt" && fail "README.txt is not plain ASCII"
readme=$(tr -d '\r' <"$dir/README.txt" | tr -s ' \n' '  ')
for word in tarvel.exe "Command Prompt" tarvel.out "Exit status" ERRORLEVEL 0 1 106 201 200 205 207 101 \
  "$version" tarvel-diagram.exe tarvel.svg --json tarvel-table.exe --rows --bom; do
  [[ $readme == *"$word"* ]] || fail "README.txt does not mention $word"
done

typical_run "$work/zipped" "$wine_run" "$dir/tarvel.exe"
typical_run "$work/built" "$wine_run" "$build/tarvel.exe"
same_run "tarvel.exe from the zip" "$work/zipped" "$work/built"
same_diagram "tarvel-diagram.exe from the zip" "$dir/tarvel-diagram.exe" "$build/tarvel-diagram.exe" "$wine_run"
same_table "tarvel-table.exe from the zip" "$dir/tarvel-table.exe" "$build/tarvel-table.exe" "$wine_run"
finish
