#!/usr/bin/env bash
# The installed program's main window under Xvfb, as other processes see it:
# the close writes its lines and clears the handle values, the tray icon
# option hides the window and a tray click brings it back, the tray helper
# runs beside the program and ends with it (even when it is killed), SIGTERM
# ends the session (state saved once, status 70), a second copy hands over a
# saved search and the server switch, and numbers or copy-data that are not
# another process's to send change nothing.
#
# Usage: mainwindow_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup mainwindow "$1"
log=$data/usage.log
mkdir -p "$work/tree"
index_only "$work/tree"
# No minimise notice (it would wait for a click).
ini_set "$data/state.ini" General ShowMinimizeAlert 0
echo "zebracorn" >"$work/tree/a.txt"

logged() { grep -q -- "$1" "$log" 2>/dev/null; }
# A window titled with the product name (and the search on screen).
main_title='Ondo( - [^"]*)?'

# The usage log runs a session (its lines are written) when uploads are on;
# the first day uploads nothing.
"$helpers/product_reg" "Ondo Desktop Search" write UploadUsage Yes

# ---- the tray icon off: the close closes, with its lines ----
start
wait_for 20 tray_running && pass "ondo-systray runs beside the program" || fail "tray" "no tray helper"
wait_for 20 logged "Systray: SignalOndoSystray - Sending message to systray (" &&
  pass "the tray helper is signalled at the first idle" || fail "tray" "no signal line"
# The first window lies on the 1024 x 768 screen, nothing cut off.
activate
window_origin
[ "$winx" -ge 0 ] && [ "$winy" -ge 0 ] && [ $((winx + winw)) -le 1024 ] && [ $((winy + winh)) -le 768 ] &&
  pass "the first window fits the 1024 x 768 screen" || fail "screen" "${winw}x$winh at $winx,$winy"
shot main-1024
# The search on screen at the close: Email switched to the Files tab, a
# word typed.
drive click $((winx + 83)) $((winy + 152)) sleep 800 click $((winx + 300)) $((winy + 104)) type zebracorn
titled "Ondo - Email - zebracorn" || fail "restore" "not titled Ondo - Email - zebracorn"
post 16
wait_exit
[ "$status" = 64 ] && pass "a close with the tray icon off ends with status 64" || fail "close" "status $status"
if awk '/MinOnClose: True/{a=1} a&&/IconInTray: False/{b=1} b&&/Closing\.\.\./{c=1} c&&/Attempting to Close at /{d=1}
        d&&/Saving state\.\.\./{e=1} e&&/Tree saved\./{f=1} f&&/Old header form closed\./{g=1} g&&/Closed\./{h=1}
        h&&/Destroying form\.\.\./{i=1} i&&/Form destroyed\./{j=1} END{exit !j}' "$log"; then
  pass "the close writes its lines in order, to \"Form destroyed.\""
else
  fail "close-lines" "$(grep -E 'MinOnClose|Closing|Attempting|Saving|Tree|closed|Closed|Destroying|destroyed' "$log" | tail -15)"
fi
grep -q '"OndoMainWindowHandle"="0"' "$userreg" && grep -q '"OndoAppWindowHandle"="0"' "$userreg" &&
  pass "both handle values are 0 after the close" || fail "handles" "$(grep Handle "$userreg")"
wait_for 10 tray_gone &&
  pass "the tray helper ends with a close while the tray icon is off" || fail "tray" "the tray helper still runs"

# ---- killed: the tray helper does not outlive the program ----
start
wait_for 20 tray_running || fail "tray-killed" "no tray helper"
grep -q 'TabName="Files"' "$data/saved searches/Email.OndoB" || fail "restore" "Email.OndoB is not of the Files tab"
titled "Ondo - Email - zebracorn" && pass "the next start shows the search of the close" ||
  fail "restore" "the search on screen at the close is not back"
window_origin
rowy=$((winy + 202))
wait_rows 1 && pass "the restored search lists its file" || fail "restore" "$rows rows"
shot restored
stop KILL
wait_for 10 tray_gone && pass "the tray helper ends when the program is killed" ||
  fail "tray-killed" "the tray helper outlived the killed program"

# ---- the tray icon on: the close hides, a tray click brings it back ----
# This start shows its boxes and notices for real, as a user has them: the
# close to the tray tells how to come back (with its picture), and no
# error box.
"$helpers/product_reg" "Ondo Desktop Search" write IconInSystemTray Yes
ini_set "$data/state.ini" General ShowMinimizeAlert 1
ONDO_HEADLESS=0 start
wait_for 20 shown "$main_title" || fail "tray-close" "the window never showed"
post 16
wait_for 20 logged "Close: Minimizing to tray." && pass "with the tray icon on the close minimises to the tray" ||
  fail "tray-close" "no minimise line"
wait_for 20 box_shown Ondo && pass "the close to the tray shows its notice" || fail "tray-notice" "no notice"
shot tray-close 500
hidden Error && pass "no error box with the notice" || fail "tray-notice" "an error box shows (see tray-close.png)"
drive key Return
wait_for 10 hidden Ondo || fail "tray-notice" "the notice stays"
wait_for 10 hidden "$main_title" && ! ended && pass "the window hides and the program goes on" ||
  fail "tray-close" "still shown or ended"
post 1025 0 513
wait_for 10 shown "$main_title" && pass "a tray click from a peer brings the window back" || fail "tray-click" "not shown again"

# ---- numbers and copy-data that are not another process's to send ----
post 1528 100 100
wait_for 10 grep -q "message 0x5F8 from process" "$events" && pass "a private number from another process is refused" ||
  fail "refused" "no refusal logged"
"$helpers/copydata_sender" TDesktopMainForm "" 133 "x" >/dev/null
wait_for 10 grep -q "TextAccess message received by UI thread: copy-data 133 dropped" "$events" && ! ended &&
  pass "copy-data 133 is dropped and changes nothing" || fail "copydata" "not dropped or the program ended"

# ---- a second copy: a saved search, the server switch ----
echo '<?xml version="1.0"?><SearchState/>' >"$work/x.Ondo"
(cd "$work" && "$ondo" x.Ondo >>"$work/ondo.out" 2>&1)
second=$?
grep -q "\"OpenSavedSearchWhileRunning\"=\"$work/x.Ondo\"" "$userreg" && [ "$second" = 67 ] &&
  pass "a second copy with x.Ondo stores OpenSavedSearchWhileRunning and ends (67)" ||
  fail "saved-search" "status $second, $(grep OpenSaved "$userreg")"
"$ondo" -setserver on 8123 >>"$work/ondo.out" 2>&1
wait_for 20 bash -c "grep -q '^ServerPort=8123' '$data/state.ini' || curl -s -o /dev/null http://127.0.0.1:8123/" &&
  pass "-setserver on 8123 serves at 8123" || fail "setserver" "no server at 8123"

# ---- SIGTERM: the session ends, the state is saved once ----
before=$(grep -c "Saving state\.\.\." "$log")
stop
after=$(grep -c "Saving state\.\.\." "$log")
[ "$status" = 70 ] && [ $((after - before)) = 1 ] && pass "SIGTERM saves the state once and ends with status 70" ||
  fail "sigterm" "status $status, saved $((after - before)) times"

# ---- a large screen: the stored window as it was, on 1600 x 1000 ----
other_screen 1600x1000
start
wait_for 20 shown "$main_title" || fail "large-screen" "the window never showed"
window_origin
[ $((winx + winw)) -le 1600 ] && [ $((winy + winh)) -le 1000 ] && pass "the window lies on the 1600 x 1000 screen" ||
  fail "large-screen" "${winw}x$winh at $winx,$winy"
shot main-1600
stop

echo "$failures failed"
installed_finish
