#!/usr/bin/env bash
# The installed program's embedded results window, in a real X display: a
# stand-in mail client (tests/helpers/embed_host) with its results area, its
# own list (a child named "201") and the add-in's published helper window
# sends WM_SHOW_VANTREL; the embedded window is then a child of the client's
# top-level window and the client's list is hidden; when the program ends
# the list shows again; Ctrl keys in its list reach the add-in's helper as
# command codes; with a search for an e-mail of another client (a
# Thunderbird profile's) the embedded list shows its row, the row clicked
# is selected and reported as "eid:0sid:0" (nothing is reported while no
# row is selected), and Forward and Reply there only send the helper their
# codes (4 alone, 2); a text file with the same word, listed above the
# message, is previewed in the embedded window's own right pane with its
# hit marked (no selection report for it); an e-mail page the search server
# serves to another program is reported too. Screenshots kept in
# $ONDO_TEST_KEEP's work folder (embedded-file.png: the file's preview).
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
# A text file with the word twice in the indexed folder.
mkdir -p "$work/empty"
printf 'Seed plans\n\nthe glimmerwort seeds go out in spring.\nEvery glimmerwort seed is counted.\n' \
  >"$work/empty/seedplans.txt"

mail_first_scan
wait_indexed glimmerwort 2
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
# No row is selected yet: no selection report.
if copied 1 1; then fail "selection" "reported before a row was selected: $(grep '^copydata 1 ' "$record")"
else pass "no selection report while no row is selected"; fi
drive click 360 73 sleep 300 type glimmerwort key Return sleep 2500
shot embedded-found
# The list sorts by its Source column: the file's row ("Files", with no
# sender) first (its middle at $rowy), the message's second ($mailrowy).
# line <x1> <x2> prints how many of the message row's pixels from x1 to x2
# are white, the selection's blue and other.
rowx=200 rowy=${ONDO_EMBEDDED_ROW_Y:-180}
mailrowy=$((rowy + 18))
line() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pamcut -left "$1" -top "$mailrowy" -width $(($2 - $1)) -height 1 | pamdepth 255 |
    pnmtoplainpnm | awk 'NR > 3 { for (i = 1; i + 2 <= NF; i += 3) {
      r = $i; g = $(i + 1); b = $(i + 2)
      if (r > 240 && g > 240 && b > 240) white++; else if (b > r + 80) blue++; else other++ } }
      END { printf "white=%d blue=%d other=%d\n", white, blue, other }'
}
# The first column (From) holds the sender in that row.
listed() { line 54 110 | grep -qv 'white=56 '; }
wait_for 10 listed && pass "the Thunderbird profile's message is listed in the embedded window" ||
  fail "listed" "$(line 54 110)"
drive click "$rowx" "$mailrowy" sleep 1000
shot embedded-selected
# Selected: most of the line is the selection's blue (the rest is the
# row's text).
selected() { line 60 340 | awk -F'[= ]' '{ exit !($4 > 150) }'; }
selected && pass "the clicked row is selected" || fail "selection" "$(line 60 340)"
wait_for 10 grep -q "^copydata 1 $(hex "eid:0sid:0")00\$" "$record" &&
  pass "the selected e-mail of another client reports eid:0sid:0" ||
  fail "selection" "$(grep copydata "$record" | tail -3)"
# Forward (Ctrl+F) and Reply (Ctrl+R) on the selected e-mail: the helper's
# codes 4 and 2 without data, alone.
forwards=$(grep -c "^copydata 4 " "$record") replies=$(grep -c "^copydata 2 " "$record")
before=$(grep -c '^copydata ' "$record")
drive key ctrl+f sleep 300
wait_for 10 copied 4 $((forwards + 1)) && sleep 1 &&
  [ "$(grep '^copydata ' "$record" | tail -n +$((before + 1)))" = "copydata 4 " ] &&
  pass "Forward on the selected row sends the helper copy-data 4 alone, without data" ||
  fail "forward" "$(grep copydata "$record" | tail -3)"
drive key ctrl+r sleep 300
wait_for 10 copied 2 $((replies + 1)) && pass "Reply sends the helper copy-data 2" ||
  fail "reply" "$(grep copydata "$record" | tail -3)"
sleep 3
[ "$(handoffs)" = 0 ] && pass "nothing is composed by the program itself" || fail "forward" "mailed: $(cat "$handed")"

# ---- a file row previewed in the embedded window ----
# The embedded window over the client's top-level window: its right part
# (the preview; the list takes its left 400 pixels at most) below the
# header. Pixels of highlight colour 1 there (the second hit's; the first,
# scrolled to, shows as the selection).
geometry=$(xwininfo -id "$top" | sed -n 's/.*-geometry //p')
topx=$(xwininfo -id "$top" | sed -n 's/.*Absolute upper-left X: *//p')
topy=$(xwininfo -id "$top" | sed -n 's/.*Absolute upper-left Y: *//p')
topw=$(xwininfo -id "$top" | sed -n 's/.*Width: *//p')
toph=$(xwininfo -id "$top" | sed -n 's/.*Height: *//p')
preview_hits() {
  "$helpers/pixel_count" "$work/$1.png" $((topx + topw * 45 / 100)) $((topy + 80)) $((topx + topw - 2)) \
    $((topy + toph - 2)) ff9933 16
}
reports=$(grep -c '^copydata 1 ' "$record")
drive click "$rowx" "$rowy" sleep 500
file_previewed() {
  shot embedded-file 200
  hits=$(preview_hits embedded-file)
  [ "${hits:-0}" -ge 20 ]
}
wait_for 20 file_previewed && pass "the file row is previewed in the embedded window with its hit marked ($hits pixels)" ||
  fail "file preview" "no marked hit in the embedded window's preview ($hits pixels, $geometry; see embedded-file.png)"
sleep 1
[ "$(grep -c '^copydata 1 ' "$record")" = "$reports" ] && pass "a file row is not reported to the add-in" ||
  fail "file preview" "reported: $(grep '^copydata 1 ' "$record" | tail -1)"
# Another program's search asks for an e-mail's page over copy-data: the
# add-in is told of the item the page showed.
reports=$(grep -c '^copydata 1 ' "$record")
"$helpers/server_copydata" "cmd=contents&tab=2&search=Email&item=0" >"$work/contents.out" 2>&1
wait_for 10 copied 1 $((reports + 1)) && pass "an e-mail page served to another program is reported to the add-in" ||
  fail "served item" "$(head -c 300 "$work/contents.out"; grep copydata "$record" | tail -2)"
kill -TERM "$pid" 2>/dev/null
wait_for 60 ended && pass "the program ends with its embedded window" || fail "close" "still running"
stop KILL
list_shown() { xwininfo -id "$list" 2>/dev/null | grep -q 'Map State: IsViewable'; }
list_shown && pass "the client's list shows again after the close" || fail "close" "$(xwininfo -id "$list" 2>&1 | grep 'Map State')"

installed_finish
