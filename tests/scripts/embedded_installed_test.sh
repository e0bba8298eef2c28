#!/usr/bin/env bash
# The installed program's embedded results window, in a real X display: a
# stand-in mail client (tests/helpers/embed_host) with its results area, its
# own list (a child named "201") and the add-in's published helper window
# sends WM_SHOW_VANTREL; the embedded window is then a child of the client's
# top-level window and the client's list is hidden; when the program ends
# the list shows again; Ctrl keys in its list reach the add-in's helper as
# command codes; with a search for an e-mail of another client (a
# Thunderbird profile's) its e-mail selection reports "eid:0sid:0", and
# Forward and Reply there only send the helper their codes (4, 2). Screenshots kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: embedded_installed_test.sh <build folder>   (under an X display)
set -u
host=
. "$(dirname "$0")/installed_common.sh"
installed_setup embedded "$1"
# A mail of another client than the add-in's (the Mozilla source's), and a
# recording mail program: nothing may reach it from the embedded window.
mozilla_profile
message "Harvest plans" "Ann Example <ann@example.org>" "me@example.org" "" "The glimmerwort harvest." |
  mbox_folder Inbox
record_mailto

mail_first_scan
sleep 2
record=$work/host.record
"$helpers/embed_host" "$record" >>"$work/ondo.out" 2>&1 &
host=$!
extra_pids+=("$host")
wait_for 40 grep -q '^shown' "$record" && pass "the client asks for the embedded window" ||
  fail "show" "$(cat "$record" 2>&1)"
top=$(sed -n 's/^top //p' "$record")
list=$(sed -n 's/^list //p' "$record")
embedded_child() { xwininfo -children -id "$top" 2>/dev/null | grep -v EmbedHostResults | grep -q '^ *0x[0-9a-f]* '; }
wait_for 20 embedded_child && pass "the embedded window is a child of the client's top-level window" ||
  fail "embed" "$(xwininfo -children -id "$top" 2>&1)"
list_hidden() { xwininfo -id "$list" 2>/dev/null | grep -q 'Map State: IsUnMapped'; }
wait_for 10 list_hidden && pass "the client's own list (201) is hidden" || fail "embed" "$(xwininfo -id "$list" 2>&1 | grep 'Map State')"
"$helpers/xtest_driver" sleep 1000 shot "$work/embedded.png"
# Ctrl keys in the embedded window's list go to the add-in's helper as its
# command codes (Ctrl+R 2, Ctrl+Shift+R 3, Ctrl+F 4, Ctrl+D 5, Ctrl+Q 6).
drive click 200 300 sleep 500
for pair in "ctrl+r 2" "ctrl+shift+r 3" "ctrl+f 4" "ctrl+d 5" "ctrl+q 6"; do
  set -- $pair
  drive key "$1" sleep 300
  wait_for 5 grep -q "^copydata $2 \$" "$record" && pass "$1 sends the helper code $2" ||
    fail "keys" "$1: $(grep copydata "$record" | tail -3)"
done
shot embedded-keys

# ---- another client's e-mail in the embedded window ----
# copied <code> <count>: the helper has had that many records of the code.
copied() { [ "$(grep -c "^copydata $1 " "$record")" -ge "$2" ]; }
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
drive click 360 73 sleep 300 type glimmerwort key Return sleep 2500
shot embedded-found
rowx=200 rowy=${ONDO_EMBEDDED_ROW_Y:-170}
drive click "$rowx" "$rowy" sleep 1000
shot embedded-selected
# (The embedded list does not draw the search's rows yet: what it reports
# is its e-mail tab's selection, no Outlook e-mail in it.)
wait_for 10 grep -q "^copydata 1 $(hex "eid:0sid:0")00\$" "$record" &&
  pass "the e-mail tab's selection, no Outlook e-mail, reports eid:0sid:0" ||
  fail "selection" "$(grep copydata "$record" | tail -3)"
# Forward (Ctrl+F) and Reply (Ctrl+R) on the selected e-mail: the helper's
# codes 4 and 2 without data, alone.
forwards=$(grep -c "^copydata 4 " "$record") replies=$(grep -c "^copydata 2 " "$record")
drive key ctrl+f sleep 300
wait_for 10 copied 4 $((forwards + 1)) && grep "^copydata 4 " "$record" | tail -1 | grep -q '^copydata 4 $' &&
  pass "Forward sends the helper copy-data 4 without data" || fail "forward" "$(grep copydata "$record" | tail -3)"
drive key ctrl+r sleep 300
wait_for 10 copied 2 $((replies + 1)) && pass "Reply sends the helper copy-data 2" ||
  fail "reply" "$(grep copydata "$record" | tail -3)"
sleep 3
[ "$(handoffs)" = 0 ] && pass "nothing is composed by the program itself" || fail "forward" "mailed: $(cat "$handed")"
kill -TERM "$pid" 2>/dev/null
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 60 ended && pass "the program ends with its embedded window" || fail "close" "still running"
wait "$pid" 2>/dev/null
pid=
list_shown() { xwininfo -id "$list" 2>/dev/null | grep -q 'Map State: IsViewable'; }
list_shown && pass "the client's list shows again after the close" || fail "close" "$(xwininfo -id "$list" 2>&1 | grep 'Map State')"

installed_finish
