#!/usr/bin/env bash
# Lotus Notes in the installed program, in a real X display: a Notes folder
# of the Notes layer made and registered with the installed ondo-notesdb.
#
# Unregistered, a start's scanner set-up changes nothing and says nothing.
# Registered, the set-up's load copies the password add-in "lnpass" into the
# Notes folder and lists it once in "EXTMGR_ADDINS", also after a second
# start. A Notes folder whose start hangs: the event log gets the time-out
# and the load-failure messages, and the close is not held by the stuck
# loader. Without "lnpass" in the program folder: the password-integration
# message, Lotus still loaded. "plo.dat" of the older form is read and
# rewritten sealed; the password stands in no file the program writes.
#
# Usage: lotus_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup lotus "$1"

notesdb=$program/ondo-notesdb
notes=$work/Notes
ini=$notes/notes.ini
log=$data/usage.log
secret='Lotus-Secret 42'
mkdir -p "$data" "$work/empty"
printf '[General]\nShowMinimizeAlert=0\n' >"$data/state.ini"
index_only "$work/empty"

logged() { grep -qF -- "$1" "$log" 2>/dev/null; }
evented() { grep -qF -- "$1" "$events" 2>/dev/null; }
count_events() { grep -cF -- "$1" "$events" 2>/dev/null; }
addins() { sed -n 's/^EXTMGR_ADDINS=//p' "$ini"; }
# run_once [picture]: a start that lasts until the scanner set-up has run
# (the screen then taken as <picture>.png), then a close.
run_once() {
  : >"$log"
  start
  wait_for 60 logged "Scanners set up:" || fail "set-up" "the scanner set-up did not run"
  [ -n "${1:-}" ] && shot "$1"
  post 16
  wait_exit 30
}

# ---- unregistered: nothing changes, nothing is said ----
check "ondo-notesdb makes a Notes folder" "$notesdb" init "$notes"
check "the tool ships beside the add-in" test -f "$program/lnpass"
before=$(md5sum <"$ini")
run_once unregistered
[ "$(md5sum <"$ini")" = "$before" ] && [ ! -e "$notes/lnpass" ] && pass "unregistered, the Notes folder is untouched" ||
  fail "unregistered" "the folder changed"
evented "Lotus" && fail "unregistered" "the event log tells of Lotus: $(grep Lotus "$events")" ||
  pass "unregistered, nothing is said"

# ---- the tool: an ID password and a mail database ----
printf '%s\n' "$secret" | "$notesdb" password "$notes" && pass "ondo-notesdb writes the ID file" ||
  fail "tool" "no ID file"
grep -qF -- "$secret" "$notes/data/user.id" && fail "tool" "the ID file holds the password" ||
  pass "the ID file holds no clear password"
cat >"$work/mail.json" <<'JSON'
{"notes": [{"id": 1, "unread": true, "items": {"Subject": "Quarterly plan", "From": "CN=Ann/O=G1"}}],
 "views": [{"title": "($Inbox)", "entries": [{"note": 1}]}]}
JSON
check "ondo-notesdb makes a mail database" "$notesdb" make "$notes" "" 'mail\me.nsf' "$work/mail.json"
[ "$(sqlite3 "$notes/data/mail/me.nsf" "SELECT text FROM items WHERE name = 'Subject'")" = "Quarterly plan" ] &&
  pass "the database holds the note" || fail "tool" "the note is not in mail/me.nsf"
"$notesdb" make "$notes" "" '..\outside.nsf' "$work/mail.json" 2>/dev/null && fail "tool" "a name outside was taken" ||
  pass "a database name outside the data folder is refused"
[ ! -e "$notes/outside.nsf" ] && pass "nothing is written outside" || fail "tool" "outside.nsf written"

# ---- registered: the add-in copied and listed once ----
check "ondo-notesdb registers the folder" "$notesdb" register "$notes"
check "an add-in list of its own" "$notesdb" set "$notes" EXTMGR_ADDINS other
run_once registered
cmp -s "$program/lnpass" "$notes/lnpass" && pass "the start copied lnpass into the Notes folder" ||
  fail "add-in" "lnpass not copied"
[ "$(addins)" = "other,lnpass" ] && pass "lnpass is listed in EXTMGR_ADDINS" || fail "add-in" "EXTMGR_ADDINS=$(addins)"
run_once
[ "$(addins)" = "other,lnpass" ] && pass "a second start lists it once" || fail "add-in" "EXTMGR_ADDINS=$(addins)"
evented "Lotus" && fail "registered" "the event log tells of Lotus: $(grep Lotus "$events")" ||
  pass "a good load says nothing"

# ---- the older plo.dat: read, rewritten sealed, never in clear text ----
scrambled=$(python3 -c 'import sys; t=sys.argv[1]; print("".join(chr(ord(c) ^ (1 + (7 * (i + 1)) % 31)) for i, c in enumerate(t)))' "$secret")
printf '%s\n' "$scrambled" >"$data/plo.dat"
printf '[General]\nShowMinimizeAlert=0\nLotusAutoSignIn=1\n' >"$data/state.ini.head"
grep -v '^\[General\]$\|^ShowMinimizeAlert=' "$data/state.ini" >>"$data/state.ini.head"
mv "$data/state.ini.head" "$data/state.ini"
run_once
grep -q '^ondo1:' "$data/plo.dat" && pass "the older plo.dat is rewritten sealed" ||
  fail "plo.dat" "not sealed: $(head -c 60 "$data/plo.dat")"
leaks=$(for f in "$data/plo.dat" "$data"/*.log "$events"; do [ -f "$f" ] && strings "$f"; done | grep -cF -- "$secret")
[ "$leaks" = 0 ] && pass "the password stands in no file or log" || fail "plo.dat" "$leaks lines show the password"

# ---- without lnpass in the program folder: told, Lotus stays ----
mv "$program/lnpass" "$work/lnpass.kept"
rm -f "$notes/lnpass"
"$notesdb" set "$notes" EXTMGR_ADDINS -
run_once
evented "Could Not Load Lotus Notes Password Integration. Please reboot computer and try again." &&
  pass "a missing add-in is told" || fail "add-in" "no password-integration message"
evented "Could Not Load Lotus Notes Integration." && fail "add-in" "the load itself was said to fail" ||
  pass "Lotus stays loaded without the add-in"
mv "$work/lnpass.kept" "$program/lnpass"

# ---- a Notes start that hangs: told, and the close is not held ----
: >"$events"
check "the layer is set to hang" "$notesdb" layer "$notes" Init hang
: >"$log"
start
wait_for 40 evented "Time out! Could Not Load Lotus Notes Integration. Please reboot computer and try again." &&
  pass "the stuck load is told as a time-out" || fail "hang" "no time-out message"
wait_for 10 evented "Could Not Load Lotus Notes Integration. Please reboot computer and try again." &&
  pass "then as a failed load" || fail "hang" "no load-failure message"
timeout_line=$(grep -nF "Time out!" "$events" | head -1 | cut -d: -f1)
failed_line=$(grep -nF "Could Not Load Lotus Notes Integration. Please reboot" "$events" | grep -v "Time out" | head -1 |
  cut -d: -f1)
[ -n "$timeout_line" ] && [ -n "$failed_line" ] && [ "$timeout_line" -lt "$failed_line" ] &&
  pass "the time-out comes first" || fail "hang" "order: time-out line $timeout_line, failure line $failed_line"
wait_for 60 logged "Scanners set up:" || fail "set-up" "the scanner set-up did not end"
[ "$(count_events "Could Not Load Lotus Notes Integration. Please reboot")" = 2 ] &&
  pass "later calls are silent" || fail "hang" "$(grep -cF "Could Not Load" "$events") messages"
closing=$(date +%s)
post 16
wait_exit 10
[ "$status" = 64 ] && [ $(($(date +%s) - closing)) -le 10 ] && pass "the close is not held by the stuck loader" ||
  fail "hang" "status $status after $(($(date +%s) - closing)) s"
"$notesdb" layer "$notes" Init -

installed_finish
