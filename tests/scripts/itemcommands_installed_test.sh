#!/usr/bin/env bash
# The installed program's item commands on a fresh home, in a real X display,
# as a new user meets them: ten files of ~/Documents found by a word, rows
# 3 to 5 selected with the mouse and the keys, Delete (asked about the three
# files; they go to the trash of the test's private XDG data folder with
# their ".trashinfo", their rows leave the list), Shift+Delete (nothing in
# the trash), and Enter on a row (its file handed to the program registered
# for text files). Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: itemcommands_installed_test.sh <build folder>   (under an X display)
set -u

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-itemcommands-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "${ONDO_TEST_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "PASS: $1"; }
fail() {
  echo "FAIL: $1: ${*:2}"
  failures=$((failures + 1))
}

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under tests/support/run_under_xvfb.sh)"; exit 1; }
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR WAYLAND_DISPLAY
docs=$HOME/Documents
mkdir -p "$docs" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Ten files, file01 the newest: the files tab lists the newest first.
for i in 01 02 03 04 05 06 07 08 09 10; do
  echo "the quuxolian memo number $i" >"$docs/file$i.txt"
  touch -d "@$(( $(date -d "2026-12-01 12:00" +%s) - 10#$i * 3600 ))" "$docs/file$i.txt"
done
# The program for text files records what it was asked to open.
opened=$work/opened.txt
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$work/recorder.sh"
chmod +x "$work/recorder.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/plain;\nExec=%s %%f\n' "$work/recorder.sh" \
  >"$XDG_DATA_HOME/applications/recorder.desktop"
printf '[Default Applications]\ntext/plain=recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
data="$XDG_DATA_HOME/Ondo Desktop Search"
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
events=$XDG_STATE_HOME/ondo/events.log
trash=$XDG_DATA_HOME/Trash
helpers=$build/tests/helpers
drive() { "$helpers/xtest_driver" "$@"; }

wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
window_published() { grep -q OndoMainWindowHandle "$userreg" 2>/dev/null; }
start() {
  "$ondo" "$@" >>"$work/ondo.out" 2>&1 &
  pid=$!
  wait_for 60 window_published || fail "start" "no main window"
}
stop() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  pid=
}
titled() { "$helpers/copydata_sender" TDesktopMainForm "$1" 0 "" >/dev/null 2>&1; }
request() { "$helpers/copydata_sender" TDesktopMainForm "" 128 "$1" >/dev/null; }
shot() { drive sleep 500 shot "$work/$1.png"; }
trashed() { find "$trash/files" -maxdepth 1 -type f 2>/dev/null | wc -l; }
asked() { grep -c "Are you sure you want to perform this operation on $1 files?" "$events" 2>/dev/null; }

# rows_shown: the number of rows with text in the list's Name column, from
# a picture of the screen (rows of 18 pixels from the first row's middle).
rows_shown() {
  xwd -root -silent | xwdtopnm 2>/dev/null >"$work/screen.ppm"
  python3 - "$work/screen.ppm" "$((winx + 80))" "$((winx + 230))" "$((rowy + 4))" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    if data[pos:pos + 1] == b'#':
        pos = data.index(b'\n', pos)
        continue
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
pixels = data[pos + 1:]
step = 2 if maxval > 255 else 1  # two bytes a sample, the high one first
left, right, middle = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def dark(x, y):
    at = 3 * step * (y * width + x)
    return sum(pixels[at:at + 3 * step:step]) < 600
rows = 0
for i in range(30):
    y = middle + 18 * i
    if y + 4 >= height or not any(dark(x, yy) for yy in range(y - 4, y + 5) for x in range(left, right)):
        break
    rows += 1
print(rows)
PY
}

# The window's list: its origin on the screen, from the window's frame.
list_origin() {
  local geometry
  geometry=$(xwininfo -root -tree | grep -m1 '"Ondo' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  winx=$(echo "$geometry" | cut -d+ -f2)
  winy=$(echo "$geometry" | cut -d+ -f3)
}

# The first start writes the packages; only ~/Documents is indexed.
start
sleep 2
stop
# The first start wrote its own folder list: ours replaces it.
awk '/^\[/ { skip = ($0 == "[LocalFilesIndexingOptions]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
  mv "$data/state.ini.new" "$data/state.ini"
printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$docs" >>"$data/state.ini"

start
sleep "${ONDO_INDEX_WAIT:-10}"
request "$(printf '0\t')"
drive type quuxolian
titled "Ondo - All - quuxolian" && pass "the search runs" || fail "search" "not titled All - quuxolian"
sleep 2
shot found
list_origin
# Row 1 clicked, then Down to row 3 and Shift+Down to row 5.
rowx=$((winx + ${ONDO_LIST_X:-300}))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
drive click "$rowx" "$rowy" sleep 300
[ "$(rows_shown)" = 10 ] && pass "ten rows found" || fail "search" "$(rows_shown) rows shown"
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
[ "$(rows_shown)" = 7 ] && pass "their rows left the list" || fail "delete" "$(rows_shown) rows shown"

# The row that followed them (file06) is selected now: Shift+Delete takes
# it for good.
drive key shift+Delete sleep 1500
shot shiftdeleted
! [ -e "$docs/file06.txt" ] && [ "$(trashed)" = 3 ] && pass "Shift+Delete deletes file06 for good" ||
  fail "shift-delete" "file06 $( [ -e "$docs/file06.txt" ] && echo kept || echo gone), $(trashed) in the trash"
[ "$(rows_shown)" = 6 ] && pass "six rows left" || fail "shift-delete" "$(rows_shown) rows shown"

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
list_origin
rowy=$((winy + ${ONDO_LIST_Y:-202}))
drive click "$((winx + 400))" "$((winy + 100))" sleep 300 type quuxolian
titled "Ondo - All - quuxolian" || fail "search" "not titled All - quuxolian after a restart"
sleep 2
shot searched-again
[ "$(rows_shown)" = 6 ] && pass "a new search finds the six left" || fail "search" "$(rows_shown) rows after a restart"
stop

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
