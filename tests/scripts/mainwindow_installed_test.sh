#!/usr/bin/env bash
# The installed program's main window under Xvfb, as other processes see it:
# the close writes its lines and clears the handle values, the tray icon
# option hides the window and a tray click brings it back, the tray helper
# runs beside the program, SIGTERM ends the session (state saved once,
# status 70), a second copy hands over a saved search and the server switch,
# and numbers or copy-data that are not another process's to send change
# nothing.
#
# Usage: mainwindow_installed_test.sh <build folder>
set -u
if [ -z "${ONDO_UNDER_XVFB:-}" ]; then
  export ONDO_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-mainwindow-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  for p in $(pgrep -f "^$work/prefix/lib/ondo/ondo-systray" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  [ -n "${ONDO_TEST_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1: ${*:2}"; failures=$((failures + 1)); }

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1
unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
helpers=$build/tests/helpers
data="$XDG_DATA_HOME/Ondo Desktop Search"
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
events=$XDG_STATE_HOME/ondo/events.log
log=$data/usage.log
mkdir -p "$data" "$work/tree"
# No minimise notice (it would wait for a click).
printf '[General]\nShowMinimizeAlert=0\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$work/tree" >"$data/state.ini"
echo "zebracorn" >"$work/tree/a.txt"

wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
published() { grep -q '"OndoMainWindowHandle"="[1-9]' "$userreg" 2>/dev/null; }
tray_running() { pgrep -f "^$work/prefix/lib/ondo/ondo-systray" >/dev/null; }
logged() { grep -q -- "$1" "$log" 2>/dev/null; }
post() { "$helpers/window_poster" TDesktopMainForm "" "$@"; }
start() {
  "$ondo" "$@" >>"$work/ondo.out" 2>&1 &
  pid=$!
  pids+=("$pid")
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# Waits for the copy to end (killing it after 60 s); its status in $status.
finish() {
  wait_for 60 ended || kill -9 "$pid"
  wait "$pid"
  status=$?
}
# Whether a window titled with the product name (and the search on screen)
# is mapped.
viewable() {
  local id
  for id in $(xwininfo -root -tree | grep -E '"Ondo( - [^"]*)?": \("ondo" ' | awk '{print $1}'); do
    xwininfo -id "$id" | grep -q "IsViewable" && return 0
  done
  return 1
}
hidden() { ! viewable; }

# The usage log runs a session (its lines are written) when uploads are on;
# the first day uploads nothing.
"$helpers/product_reg" "Ondo Desktop Search" write UploadUsage Yes

# ---- the tray icon off: the close closes, with its lines ----
start
wait_for 60 published || fail "start" "no main window"
wait_for 20 tray_running && pass "ondo-systray runs beside the program" || fail "tray" "no tray helper"
wait_for 20 logged "Systray: SignalOndoSystray - Sending message to systray (" &&
  pass "the tray helper is signalled at the first idle" || fail "tray" "no signal line"
post 16
finish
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
wait_for 10 bash -c "! pgrep -f '^$work/prefix/lib/ondo/ondo-systray' >/dev/null" &&
  pass "the tray helper ends with a close while the tray icon is off" || fail "tray" "the tray helper still runs"

# ---- the tray icon on: the close hides, a tray click brings it back ----
"$helpers/product_reg" "Ondo Desktop Search" write IconInSystemTray Yes
start
wait_for 60 published || fail "start" "no main window"
wait_for 20 viewable || fail "tray-close" "the window never showed"
post 16
wait_for 20 logged "Close: Minimizing to tray." && pass "with the tray icon on the close minimises to the tray" ||
  fail "tray-close" "no minimise line"
wait_for 10 hidden && ! ended && pass "the window hides and the program goes on" ||
  fail "tray-close" "still shown or ended"
post 1025 0 513
wait_for 10 viewable && pass "a tray click from a peer brings the window back" || fail "tray-click" "not shown again"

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
kill -TERM "$pid"
finish
after=$(grep -c "Saving state\.\.\." "$log")
[ "$status" = 70 ] && [ $((after - before)) = 1 ] && pass "SIGTERM saves the state once and ends with status 70" ||
  fail "sigterm" "status $status, saved $((after - before)) times"

echo "$failures failed"
[ "$failures" = 0 ]
