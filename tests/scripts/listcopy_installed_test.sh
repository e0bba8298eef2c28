#!/usr/bin/env bash
# Results leaving the installed program, on a fresh home in a real X display
# as a user meets them: three files of ~/Documents found on the Files tab
# (one name with a blank and "#"), all three rows selected with the mouse,
# then Ctrl+C (with "LargeCopies" on another process reads the three file
# URLs and the visible columns' text from the clipboard: the Files tab's
# default six, Name to Folder Name), a drag of the rows
# onto a window of our own (it gets the three URLs), and File > Export
# Results... to a text file (a header line and the three rows, tab-separated,
# lines ending with CR LF). Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: listcopy_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup listcopy "$1"
command -v xclip >/dev/null || { echo "FAIL: xclip is not installed (scripts/install-deps)"; exit 1; }
names=("alpha.txt" "beta #2 notes.txt" "gamma.txt")
for name in "${names[@]}"; do echo "the vrenthalic ledger" >"$docs/$name"; done

# The first start writes its settings; then only ~/Documents is indexed,
# with large copies and dragging out on.
index_after_first_start "$docs"
awk '/^\[/ { skip = ($0 == "[OptionalFeatures]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
  mv "$data/state.ini.new" "$data/state.ini"
printf '[OptionalFeatures]\nLargeCopies=1\nDragAndDrop=1\n' >>"$data/state.ini"

start
wait_indexed vrenthalic 3
window_origin
# The Files tab's button, the search box, the first three rows.
drive click $((winx + 83)) $((winy + 148)) sleep 500 click $((winx + 200)) $((winy + 100)) type vrenthalic sleep 2000
rowx=$((winx + 150))
row0=$((winy + 209))
row2=$((row0 + 36))
drive click "$rowx" "$row0" sleep 300 key shift+Down key shift+Down sleep 300
shot selected

# ---- Ctrl+C: the clipboard ----
drive key ctrl+c sleep 1000
clip() { xclip -o -selection clipboard -t "$1" 2>/dev/null | tr -d '\r'; }
uris=$(clip text/uri-list)
text=$(clip text/plain)
for name in "${names[@]}"; do
  url="file://$docs/${name// /%20}"
  url=${url//#/%23}
  grep -qxF "$url" <<<"$uris" && pass "the clipboard names $name as $url" || fail "copy" "no $url in: $uris"
done
[ "$(wc -l <<<"$text")" = 4 ] && pass "the text is a header line and three rows" ||
  fail "copy" "text lines: $(wc -l <<<"$text"): $text"
header=$(head -1 <<<"$text")
# No saved search laid the Files tab out: its default columns, no more.
files_columns=$'Name\tType\tDate/Time\tSize\tPath\tFolder Name'
[ "$header" = "$files_columns" ] && pass "the header line holds the Files tab's default captions, tab-separated" ||
  fail "copy" "header: $header"
[ "$(head -2 <<<"$text" | tail -1 | awk -F'\t' '{ print NF }')" = 6 ] && pass "a row carries six fields" ||
  fail "copy" "row: $(head -2 <<<"$text" | tail -1)"
for name in "${names[@]}"; do
  grep -qF "$name" <<<"$text" && pass "a text line shows $name" || fail "copy" "no $name in the text"
done

# ---- a drag onto a window of our own ----
dropped=$work/dropped.txt
"$build/tests/helpers/drop_target" "$dropped" 100 650 &
target=$!
extra_pids+=("$target")
drive sleep 1000
shot target
drive drag "$rowx" "$row0" 250 700 sleep 1000
shot dragged
end_pid "$target" 10 2>/dev/null
grep -q '^dropped$' "$dropped" 2>/dev/null && pass "the drag dropped on the target" || fail "drag" "no drop"
# The drag offers the files alone (X11 adds a text form of the same URLs).
grep -q '^formats=text/uri-list' "$dropped" 2>/dev/null && ! grep -q '^text=.*Name' "$dropped" &&
  pass "the drag offers the files, not the columns' text" || fail "drag" "$(grep 'formats\|text' "$dropped" 2>/dev/null)"
[ "$(grep -c '^uri=file://' "$dropped" 2>/dev/null)" = 3 ] && pass "three file URLs dropped" ||
  fail "drag" "$(cat "$dropped" 2>/dev/null)"

# ---- File > Export Results... to a text file ----
drive click "$rowx" "$row2" sleep 300 key alt+f sleep 500 key e sleep 1500
shot export-dialog
read -r _ dx dy dw dh < <(drive window "Export Results")
if [ -z "${dx:-}" ]; then
  fail "export" "no Export Results dialog"
else
  # "Export to File" (the second button of the bottom row): the save dialog
  # takes the name with its first filter (.txt).
  drive click $((dx + ${ONDO_EXPORT_BUTTON_X:-175})) $((dy + dh - ${ONDO_EXPORT_BUTTON_DY:-22})) sleep 1500
  shot save-dialog
  drive type "$work/results" sleep 300
  shot save-named
  drive key Return sleep 2000
  shot exported
fi
out=$work/results.txt
[ -f "$out" ] && pass "the export wrote results.txt" || fail "export" "no $out: $(ls "$work")"
if [ -f "$out" ]; then
  [ "$(wc -l <"$out")" = 4 ] && pass "a header and three rows" || fail "export" "$(wc -l <"$out") lines"
  grep -q $'\r$' "$out" && pass "lines end with CR LF" || fail "export" "no CR LF"
  [ "$(head -1 "$out" | tr -d '\r')" = "$files_columns" ] && pass "the export's header names the default columns" ||
    fail "export" "header: $(head -1 "$out")"
  for name in "${names[@]}"; do
    grep -qF "$name" "$out" && pass "the export lists $name" || fail "export" "no $name"
  done
  # The rows in the list's order, as the copy gave them.
  order() { grep -oE 'alpha\.txt|beta #2 notes\.txt|gamma\.txt' | tr '\n' '|'; }
  [ "$(order <"$out")" = "$(order <<<"$text")" ] && pass "the export follows the list's order" ||
    fail "export" "order $(order <"$out") against $(order <<<"$text")"
fi
stop
installed_finish
