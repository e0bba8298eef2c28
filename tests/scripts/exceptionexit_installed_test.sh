#!/usr/bin/env bash
# The installed program's end after an exception in a handler of its window
# (offscreen: no display needed). A stand-in index library raises on the
# main thread once a trigger file exists, the next time the window takes
# the user-interface database lock (a search asked for from outside). A
# plain error is reported in crash.log, "state.ini", the searches tree and
# the toolbar layout ("barsettings.ini") are saved, and the program ends
# with status 72 (exit code 10). A write error of a full disk shows the
# disk-space message once (headless: in the event log), makes no report,
# saves the same and ends with status 72 too.
#
# Usage: exceptionexit_installed_test.sh <build folder>
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup exceptionexit "$1" offscreen
mkdir -p "$work/tree"
echo "the quoddity memo" >"$work/tree/a.txt"
index_after_first_start "$work/tree"
crashing_library || { echo "FAIL: no stand-in library in $build/tests/crashing-lib"; exit 1; }
export ONDO_TEST_UI_CRASH_FILE=$work/raise-now

# raise <kind>: a start, then the trigger set ("disk-full" or anything
# else) and a search asked for; waits for the end ($status).
raise() {
  rm -f "$data/crash.log"
  start
  sleep 2
  touch "$work/triggered"
  sleep 1
  printf '%s\n' "$1" >"$ONDO_TEST_UI_CRASH_FILE"
  request "$(printf '0\tquoddity')"
  wait_exit 60
}
# saved: the three files of the data folder were written after the trigger.
saved() {
  local file
  for file in state.ini searchestree.ini barsettings.ini; do
    [ "$data/$file" -nt "$work/triggered" ] || { echo "$file not saved"; return 1; }
  done
}

# ---- a plain error: reported, saved, status 72 ----
raise plain
[ "$status" = 72 ] && pass "an exception in a handler ends the program with status 72" || fail "plain" "status $status"
grep -q "User-interface crash raised for the test" "$data/crash.log" 2>/dev/null &&
  pass "the exception is reported in crash.log" || fail "plain" "no report: $(tail -3 "$events")"
check "state.ini, the searches tree and barsettings.ini are saved before the end" saved
[ ! -e "$ONDO_TEST_UI_CRASH_FILE" ] || fail "plain" "the trigger was never reached"

# ---- a full disk: one message, no report, saved, status 72 ----
: >"$events"
raise disk-full
[ "$status" = 72 ] && pass "a full disk's write error ends the program with status 72" ||
  fail "disk-full" "status $status"
[ "$(grep -c "You have run out of disk space on your" "$events")" = 1 ] &&
  pass "the disk-space message is shown once" || fail "disk-full" "events: $(tail -3 "$events")"
[ ! -e "$data/crash.log" ] && pass "no crash report for a full disk" || fail "disk-full" "$(head -5 "$data/crash.log")"
check "state.ini, the searches tree and barsettings.ini are saved on a full disk too" saved
real_library
installed_finish
