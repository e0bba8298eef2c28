#!/usr/bin/env bash
# The installed program's item commands on a fresh home, in a real X display,
# as a new user meets them: ten files of ~/Documents found by a word, rows
# 3 to 5 selected with the mouse and the keys, Delete (asked about the three
# files; they go to the trash of the test's private XDG data folder with
# their ".trashinfo", their rows leave the list), Shift+Delete (nothing in
# the trash), and Enter on a row (its file handed to the program registered
# for text files); a folder row asks (a real message box), goes to the trash
# with its file, whose word is found no more; a file already gone from the
# disk leaves the index without a question or a trashed file. Screenshots
# kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: itemcommands_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup itemcommands "$1"
# Ten files, file01 the newest: the files tab lists the newest first.
for i in 01 02 03 04 05 06 07 08 09 10; do
  echo "the quuxolian memo number $i" >"$docs/file$i.txt"
  touch -d "@$(( $(date -d "2026-12-01 12:00" +%s) - 10#$i * 3600 ))" "$docs/file$i.txt"
done
# A folder with a file of its own, and a file that goes before it is deleted.
mkdir -p "$docs/vellifolder papers"
echo "the vellichor inside" >"$docs/vellifolder papers/inside.txt"
echo "the snorkelwise leftover" >"$docs/gonefile.txt"
touch -d "2026-10-01 12:00" "$docs/vellifolder papers/inside.txt" "$docs/vellifolder papers" "$docs/gonefile.txt"
record_opening text/plain
trash=$XDG_DATA_HOME/Trash
trashed() { find "$trash/files" -maxdepth 1 -type f 2>/dev/null | wc -l; }
asked() { grep -c "Are you sure you want to perform this operation on $1 files?" "$events" 2>/dev/null; }

# The first start writes the packages; only ~/Documents is indexed.
index_after_first_start "$docs"

start
wait_indexed quuxolian 10
search_all quuxolian
shot found
# Row 1 clicked, then Down to row 3 and Shift+Down to row 5.
drive click "$rowx" "$rowy" sleep 300
wait_rows 10 && pass "ten rows found" || fail "search" "$rows rows shown"
drive key Down key Down key shift+Down key shift+Down sleep 300
shot selected
drive key Delete sleep 1500
shot deleted
[ "$(asked 3)" -ge 1 ] && pass "Delete asks about the 3 files" || fail "delete" "no question about 3 files"
[ "$(trashed)" = 3 ] && pass "three files in the trash" || fail "delete" "$(trashed) files in the trash"
for i in 03 04 05; do
  [ -f "$trash/files/file$i.txt" ] && [ -f "$trash/info/file$i.txt.trashinfo" ] &&
    ! [ -e "$docs/file$i.txt" ] && pass "file$i.txt trashed with its .trashinfo" ||
    fail "delete" "file$i.txt not trashed"
done
grep -q "^Path=$docs/file03.txt$" "$trash/info/file03.txt.trashinfo" 2>/dev/null &&
  pass "the .trashinfo names the file's place" || fail "delete" "trashinfo: $(cat "$trash/info/file03.txt.trashinfo" 2>&1)"
wait_rows 7 && pass "their rows left the list" || fail "delete" "$rows rows shown"

# The row that followed them (file06) is selected now: Shift+Delete takes
# it for good.
drive key shift+Delete sleep 1500
shot shiftdeleted
! [ -e "$docs/file06.txt" ] && [ "$(trashed)" = 3 ] && pass "Shift+Delete deletes file06 for good" ||
  fail "shift-delete" "file06 $( [ -e "$docs/file06.txt" ] && echo kept || echo gone), $(trashed) in the trash"
wait_rows 6 && pass "six rows left" || fail "shift-delete" "$rows rows shown"

# Enter on the selected row opens its file with the text program.
drive key Return sleep 2000
wait_for 10 test -s "$opened" && grep -q "$docs/file0[0-9].txt" "$opened" &&
  pass "Enter opens $(head -1 "$opened")" || fail "open" "nothing opened"
stop

# A new search no longer finds the deleted files.
start
sleep 3
request "$(printf '0\t')"
sleep 2
window_origin
rowy=$((winy + ${ONDO_LIST_Y:-202}))
drive click "$((winx + 400))" "$((winy + 100))" sleep 300 type quuxolian
titled "Ondo - All - quuxolian" || fail "search" "not titled All - quuxolian after a restart"
sleep 2
shot searched-again
wait_rows 6 && pass "a new search finds the six left" || fail "search" "$rows rows after a restart"
stop

# ---- a folder row, and a file already gone; the boxes shown for real ----
export ONDO_HEADLESS=0
start
sleep 3
search_all vellifolder
drive click "$rowx" "$rowy" sleep 500
shot folder-row
[ "$(rows_shown)" = 2 ] && pass "the folder row is found, and its file by its path" || fail "folder" "$(rows_shown) rows"
drive key Delete
# The question with Yes and No, No the default ("Move the folder ... and
# everything in it to the trash?", as folder-asked.png shows).
if wait_for 10 box_shown Confirm; then
  shot folder-asked
  pass "Delete on the folder row asks about the folder"
  drive key y
  wait_for 10 box_gone || fail "folder" "the box stays"
else
  fail "folder" "no question (see folder-row.png)"
fi
folder_trashed() {
  [ -f "$trash/files/vellifolder papers/inside.txt" ] && [ -f "$trash/info/vellifolder papers.trashinfo" ] &&
    ! [ -e "$docs/vellifolder papers" ]
}
wait_for 10 folder_trashed && pass "Yes: the folder is in the trash with its file and its .trashinfo" ||
  fail "folder" "not trashed: $(ls "$trash/files" "$trash/info" 2>&1 | tr '\n' ' ')"
search_all vellichor
drive sleep 1000
shot folder-items
[ "$(rows_shown)" = 0 ] && pass "the folder's file is found no more" || fail "folder" "$(rows_shown) rows for its file"
rm "$docs/gonefile.txt"
before=$(trashed)
search_all snorkelwise
drive click "$rowx" "$rowy" sleep 500
[ "$(rows_shown)" = 1 ] && pass "the gone file's row is still listed" || fail "gone" "$(rows_shown) rows"
drive key Delete sleep 1500
shot gone-deleted
box_gone && [ "$(trashed)" = "$before" ] && pass "Delete on a file already gone asks nothing and trashes nothing" ||
  fail "gone" "$(trashed) in the trash (see gone-deleted.png)"
search_all snorkelwise
drive sleep 1000
[ "$(rows_shown)" = 0 ] && pass "the gone file's row left the index" || fail "gone" "$(rows_shown) rows"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
