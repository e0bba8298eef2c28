#!/usr/bin/env bash
# The installed program's file commands through the result list's pop-up
# menu, in a real X display, as a new user meets them: ten text files and a
# PDF of ~/Documents found by a word; on a row's menu "Open File" hands the
# file to the desktop's program for it, "Send By Email" to the mail client's
# registered hand-off program, "Go To Folder" and "Properties..." to the file
# manager on the session bus; "Print..." prints the previewed PDF through
# the print dialog (to a PDF file); Edit > Select All and Copy in the
# preview put its text on the clipboard; ten rows opened ask once; a file
# gone from the disk leaves the index when opened; a folder row opens the
# folder and Go To Folder shows it; a ZIP member opens from an extracted
# copy, a tar member opens the archive itself. The outside programs are
# recording stand-ins in the test's private XDG folders, registry and bus.
# Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: filecommands_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup filecommands "$1"
# Ten files, file01 the newest, and the oldest, a PDF, last.
memo_files
"$helpers/pdf_pages" "$docs/report.pdf" "Annual quuxolian report, page one." "Page two: the figures." ||
  { echo "FAIL: no PDF"; exit 1; }
touch -d "2026-11-01 12:00" "$docs/report.pdf"
# A folder and a ZIP archive with a member, found by words of their own.
mkdir -p "$docs/zorblefolder papers"
touch -d "2026-10-01 12:00" "$docs/zorblefolder papers"
python3 - "$docs/bundle.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    member = zipfile.ZipInfo("zorblezip notes.txt", date_time=(2026, 12, 20, 12, 0, 0))
    archive.writestr(member, "the zorblezip notes inside the bundle\n")
PY
touch -d "2026-01-01 12:00" "$docs/bundle.zip"
python3 - "$docs/bundle.tar" <<'PY'
import io, sys, tarfile
data = b"the zorbletar notes inside the tape archive\n"
with tarfile.open(sys.argv[1], "w") as archive:
    member = tarfile.TarInfo("zorbletar notes.txt")
    member.size, member.mtime = len(data), 1766232000
    archive.addfile(member, io.BytesIO(data))
PY
touch -d "2026-01-01 12:00" "$docs/bundle.tar"
record_opening text/plain inode/directory application/zip application/x-tar
# A terminal program for Markdown files (its desktop entry says
# Terminal=true), and the user's terminal: a stand-in on PATH that writes
# its arguments and runs the program it is given after "-e".
echo "the zorbleterm notes" >"$docs/zorbleterm notes.md"
touch -d "2026-01-01 12:00" "$docs/zorbleterm notes.md"
printf '[Desktop Entry]\nType=Application\nName=Terminal Editor\nExec=%s %%f\nTerminal=true\n' "$work/recorder.sh" \
  >"$XDG_DATA_HOME/applications/terminal-editor.desktop"
ini_set "$XDG_CONFIG_HOME/mimeapps.list" "Default Applications" text/markdown terminal-editor.desktop
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n[ "$1" = -e ] && shift && exec "$@"\n' "$work/terminal.txt" \
  >"$work/bin/x-terminal-emulator"
chmod +x "$work/bin/x-terminal-emulator"
export PATH="$work/bin:$PATH"
# A file of a type no program opens.
printf '\001\002\000zorblenone\377' >"$docs/zorblenone.qqz"
touch -d "2026-01-01 12:00" "$docs/zorblenone.qqz"
which xclip >/dev/null || { echo "FAIL: no xclip (scripts/install-deps)"; exit 1; }

record_mailer "Recorder Mail"

# The file manager on a bus of the test's own.
private_bus
shown=$work/shown.txt
background "$helpers/fake_filemanager" "$shown"
wait_for 10 test -e "$shown.ready" || fail "setup" "no stand-in file manager"

uri() { python3 -c 'import sys, pathlib; print(pathlib.Path(sys.argv[1]).as_uri())' "$1"; }
asked() { grep -c "Are you sure you want to perform this operation on $1 files?" "$events" 2>/dev/null; }
# ---- the first start writes its folder list; only ~/Documents is indexed ----
index_after_first_start "$docs"

start
sleep "${ONDO_INDEX_WAIT:-10}"
search_all quuxolian
drive click "$rowx" "$rowy" sleep 300
shot found
wait_rows 11 && pass "eleven rows found" || fail "search" "$rows rows shown"

# ---- the first row's menu: Open File, Send By Email, Go To Folder, Properties... ----
list_menu "$rowy" 1 menu-open
wait_for 10 grep -qx "$docs/file01.txt" "$opened" && pass "Open File opens file01.txt with its program" ||
  fail "open" "opened: $(cat "$opened" 2>/dev/null)"
list_menu "$rowy" 2 menu-send
wait_for 10 grep -q -- "--attach $docs/file01.txt$" "$mailed" &&
  pass "Send By Email hands file01.txt to the mail client's program" || fail "send" "mailed: $(cat "$mailed" 2>/dev/null)"
list_menu "$rowy" 3 menu-locate
wait_for 10 grep -qx "$(uri "$docs/file01.txt")" "$shown" && pass "Go To Folder shows file01.txt in the file manager" ||
  fail "locate" "shown: $(cat "$shown" 2>/dev/null)"
list_menu "$rowy" 6 menu-properties
wait_for 10 grep -qx "properties $(uri "$docs/file01.txt")" "$shown" &&
  pass "Properties... asks the file manager for file01.txt's properties" || fail "properties" "shown: $(cat "$shown")"

# ---- the PDF's row: Print... through the print dialog, to a PDF file ----
pdfy=$((rowy + 10 * 18))
drive click "$rowx" "$pdfy" sleep 2500
shot pdf-previewed
list_menu "$pdfy" 4 menu-print
print_to_file print && pass "Print... prints the document through the print dialog ($(basename "$printed"))" ||
  fail "print" "no print dialog or nothing printed"

# ---- Edit > Select All and Copy in the preview ----
drive click "$((winx + 700))" "$((winy + 300))" sleep 500 key alt+e sleep 400
shot edit-menu
drive key s sleep 500 key alt+e sleep 400 key c sleep 800
copied=$(timeout 10 xclip -o -selection clipboard 2>/dev/null)
[[ "$copied" == *"Annual quuxolian report"* ]] && pass "the preview's copy puts the PDF's text on the clipboard" ||
  fail "copy" "clipboard: ${copied:0:200}"

# ---- ten rows opened: one question ----
: >"$opened"
drive click "$rowx" "$rowy" sleep 300
for ((i = 0; i < 9; i++)); do drive key shift+Down; done
before=$(asked 10)
list_menu "$rowy" 1 menu-open-ten
[ "$(asked 10)" = $((before + 1)) ] && pass "opening ten rows asks once about 10 files" ||
  fail "open-ten" "asked $(asked 10) times"
wait_for 10 eval '[ "$(wc -l <"$opened")" -ge 10 ]' && pass "the ten files open" || fail "open-ten" "$(wc -l <"$opened") opened"

# ---- a file gone from the disk: Enter on it (after the menus) takes it
# out of the index ----
rm "$docs/file05.txt"
drive click "$rowx" "$((rowy + 4 * 18))" sleep 300 key Return sleep 1000
shot gone-opened
wait_for 10 grep -q "this item has been deleted and will be removed" "$events" &&
  pass "opening a gone file tells that it leaves the index" || fail "gone" "no message"
request "$(printf '0\t')"
sleep 1
drive click "$((winx + 400))" "$((winy + 100))" sleep 300 type quuxolian sleep 2000
drive click "$rowx" "$rowy" sleep 300
shot searched-again
wait_rows 10 && pass "a new search lists it no more" || fail "gone" "$rows rows"

# ---- a folder row: Enter opens the folder, Go To Folder shows it ----
: >"$opened"
request "$(printf '0\tzorblefolder')"
titled "Ondo - All - zorblefolder" || fail "folder" "not titled All - zorblefolder"
drive sleep 2000 click "$rowx" "$rowy" sleep 500
shot folder-row
wait_rows 1 && pass "the folder is found as one row" || fail "folder" "$rows rows"
drive key Return
wait_for 10 grep -qx "$docs/zorblefolder papers" "$opened" && pass "Enter on the folder row opens the folder itself" ||
  fail "folder" "opened: $(cat "$opened" 2>/dev/null)"
list_menu "$rowy" 3 menu-locate-folder
wait_for 10 grep -qx "$(uri "$docs/zorblefolder papers")" "$shown" &&
  pass "Go To Folder on the folder row shows the folder in the file manager" || fail "folder" "shown: $(tail -2 "$shown")"

# ---- a ZIP archive's member: opened from an extracted copy ----
: >"$opened"
request "$(printf '0\tzorblezip')"
titled "Ondo - All - zorblezip" || fail "zip" "not titled All - zorblezip"
drive sleep 2000 click "$rowx" "$rowy" sleep 1500
shot zip-member
drive key Return
# The desktop's program gets a copy outside ~/Documents holding the member's text.
extracted_copy() {
  local path
  while read -r path; do
    [[ $path != "$docs/"* ]] && grep -q "zorblezip notes inside" "$path" 2>/dev/null && { member=$path; return 0; }
  done <"$opened"
  return 1
}
member=
wait_for 10 extracted_copy && pass "Enter on the member opens its extracted copy ($member)" ||
  fail "zip" "opened: $(cat "$opened" 2>/dev/null) (see zip-member.png)"

# ---- a tar archive's member: the archive itself is opened ----
: >"$opened"
request "$(printf '0\tzorbletar')"
titled "Ondo - All - zorbletar" || fail "tar" "not titled All - zorbletar"
drive sleep 2000 click "$rowx" "$rowy" sleep 1500
shot tar-member
drive key Return
wait_for 10 grep -qx "$docs/bundle.tar" "$opened" && pass "Enter on a tar member opens the archive" ||
  fail "tar" "opened: $(cat "$opened" 2>/dev/null) (see tar-member.png)"

# ---- a terminal program opens in the user's terminal ----
: >"$opened"
request "$(printf '0\tzorbleterm')"
titled "Ondo - All - zorbleterm" || fail "terminal" "not titled All - zorbleterm"
drive sleep 2000 click "$rowx" "$rowy" sleep 800 key Return
wait_for 10 grep -qx -- "-e $work/recorder.sh $docs/zorbleterm notes.md" "$work/terminal.txt" &&
  wait_for 10 grep -qx "$docs/zorbleterm notes.md" "$opened" &&
  pass "a Terminal=true program opens the file inside x-terminal-emulator" ||
  fail "terminal" "terminal: $(cat "$work/terminal.txt" 2>/dev/null); opened: $(cat "$opened")"

# ---- nothing to open with, nothing to show the folder: the user is told ----
grep -v '^inode/directory=' "$XDG_CONFIG_HOME/mimeapps.list" >"$work/mimeapps" && cp "$work/mimeapps" "$XDG_CONFIG_HOME/mimeapps.list"
request "$(printf '0\tzorblenone')"
titled "Ondo - All - zorblenone" || fail "no-program" "not titled All - zorblenone"
drive sleep 2000 click "$rowx" "$rowy" sleep 800 key Return
wait_for 10 grep -q "Cannot open \"$docs/zorblenone.qqz\": no program for it could be started." "$events" &&
  pass "a file no program opens is told in a message naming it" || fail "no-program" "$(tail -3 "$events")"
kill -9 "${extra_pids[@]: -1}" 2>/dev/null
list_menu "$rowy" 3 menu-locate-none
wait_for 10 grep -q "Cannot show the folder \"$docs\": no file manager could be started." "$events" &&
  pass "Go To Folder with no file manager is told in a message naming the folder" || fail "no-manager" "$(tail -3 "$events")"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
