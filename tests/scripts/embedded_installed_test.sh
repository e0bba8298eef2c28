#!/usr/bin/env bash
# The installed program's embedded results window, in a real X display: a
# stand-in mail client (tests/helpers/embed_host) with its results area, its
# own list (a child named "201") and the add-in's published helper window
# sends WM_SHOW_VANTREL; the embedded window is then a child of the client's
# top-level window and the client's list is hidden; when the program ends
# the list shows again. Screenshots kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: embedded_installed_test.sh <build folder>   (under an X display)
set -u

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-embedded-XXXXXX")
pid=
host=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$host" ] && kill -9 "$host" 2>/dev/null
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
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
helpers=$build/tests/helpers
wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
window_published() { grep -q OndoMainWindowHandle "$userreg" 2>/dev/null; }

"$ondo" >>"$work/ondo.out" 2>&1 &
pid=$!
wait_for 60 window_published || fail "start" "no main window"
sleep 2
record=$work/host.record
"$helpers/embed_host" "$record" >>"$work/ondo.out" 2>&1 &
host=$!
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
kill -TERM "$pid" 2>/dev/null
ended() { ! kill -0 "$pid" 2>/dev/null; }
wait_for 60 ended && pass "the program ends with its embedded window" || fail "close" "still running"
wait "$pid" 2>/dev/null
pid=
list_shown() { xwininfo -id "$list" 2>/dev/null | grep -q 'Map State: IsViewable'; }
list_shown && pass "the client's list shows again after the close" || fail "close" "$(xwininfo -id "$list" 2>&1 | grep 'Map State')"

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
