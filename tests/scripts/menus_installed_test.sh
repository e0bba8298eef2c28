#!/usr/bin/env bash
# The installed program's menus in a real X display, driven with XTest: the
# menu bar, Tools > Options opens the options dialog, File > Export
# Results... the export dialog, F1 with the administrator's
# "AlternateHelpFile=manual.chm" starts the program folder's manual.chm
# through the desktop's program for it, Help > About shows the prepared
# "useabout.html", the tray helper's right click shows the tray menu whose
# Exit ends the program, and the toolbar layout is stored at the end.
# Screenshots go to the work folder (kept with ONDO_TEST_KEEP).
#
# Usage: menus_installed_test.sh <build folder>
set -u
if [ -z "${ONDO_UNDER_XVFB:-}" ]; then
  export ONDO_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-menus-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  for p in $(pgrep -f "^$work/prefix/lib/ondo/ondo-systray" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  [ -n "${ONDO_TEST_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "PASS: $1"; }
fail() { echo "FAIL: $1: ${*:2}"; failures=$((failures + 1)); }

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
program=$work/prefix/lib/ondo
helpers=$build/tests/helpers
data="$XDG_DATA_HOME/Ondo Desktop Search"
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
mkdir -p "$data" "$work/tree"
printf '[General]\nShowMinimizeAlert=0\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$work/tree" >"$data/state.ini"

# The administrator's help file, and a desktop program for .chm files that
# writes down what it was asked to open.
printf '[Options]\nAlternateHelpFile=manual.chm\n' >"$program/adminoptions.ini"
echo "the manual" >"$program/manual.chm"
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$work/record-open.sh" <<EOF
#!/bin/sh
echo "\$@" >>"$work/opened.txt"
EOF
chmod +x "$work/record-open.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=application/vnd.ms-htmlhelp;\n' \
  "$work/record-open.sh" >"$XDG_DATA_HOME/applications/recorder.desktop"
printf '[Default Applications]\napplication/vnd.ms-htmlhelp=recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
published() { grep -q '"OndoMainWindowHandle"="[1-9]' "$userreg" 2>/dev/null; }
ended() { ! kill -0 "$pid" 2>/dev/null; }
drive() { "$helpers/xtest_driver" "$@"; }
shot() { drive sleep 400 shot "$work/$1.png"; }
# window_shown <title>: a mapped window of the program has that title (Qt
# adds " — Ondo" to a title that does not name the program).
window_shown() {
  local id
  for id in $(xwininfo -root -tree | grep -E "\"$1( — Ondo)?\": \(\"ondo\" " | awk '{print $1}'); do
    xwininfo -id "$id" | grep -q "IsViewable" && return 0
  done
  return 1
}
window_gone() { ! window_shown "$1"; }

"$ondo" >>"$work/ondo.out" 2>&1 &
pid=$!
wait_for 60 published || fail "start" "no main window"
# The main window names the search the start put on screen.
wait_for 20 window_shown "Ondo - Email" || fail "start" "the window is not shown"
sleep 2
# Without a window manager nobody activates the new window (the X focus
# follows the pointer); a second copy's activation request does, as a
# desktop's window manager would.
activate() { "$helpers/window_poster" TDesktopMainForm "" WM_ONDO_ACTIVATE && sleep 0.5; }
activate || fail "start" "no window to activate"
sleep 0.5
shot window

# ---- Tools > Options... ----
drive key alt+t
shot tools-menu
drive key o
wait_for 20 window_shown "Options" && pass "Tools > Options... opens the options dialog" ||
  fail "options" "no window titled Options: $(xwininfo -root -tree | grep '("ondo"' | head -20)"
shot options
drive key Escape
wait_for 10 window_gone "Options" && pass "Escape closes the options dialog" || fail "options" "still shown"

# ---- File > Export Results... ----
# (The closed dialog leaves no window active without a window manager.)
activate
drive key alt+f
shot file-menu
drive key e
wait_for 20 window_shown "Export Results" && pass "File > Export Results... opens the export dialog" ||
  fail "export" "no window titled Export Results"
shot export
drive key Escape
wait_for 10 window_gone "Export Results" || fail "export" "still shown"

# ---- F1 and Help > About ----
activate
drive key F1
opened() { grep -q "$program/manual.chm" "$work/opened.txt" 2>/dev/null; }
wait_for 20 opened && pass "F1 starts the program folder's manual.chm" ||
  fail "help" "opened: $(cat "$work/opened.txt" 2>/dev/null)"
activate
drive key alt+h
shot help-menu
drive key a
wait_for 20 window_shown "About Ondo" && pass "Help > About Ondo shows the about page" ||
  fail "about" "no window titled About Ondo"
shot about
if [ -f "$data/useabout.html" ] && ! grep -qi '<!--Ver-->' "$data/useabout.html" &&
  grep -q "Version [0-9]" "$data/useabout.html"; then
  pass "useabout.html has the version in place of <!--Ver-->"
else
  fail "about" "$(head -c 300 "$data/useabout.html" 2>/dev/null)"
fi
drive key Escape
wait_for 10 window_gone "About Ondo" || fail "about" "still shown"

# ---- the tray menu: the helper's right click, then Exit ----
activate
"$helpers/window_poster" TDesktopMainForm "" 1025 0 516 || fail "tray" "no window to post to"
shot tray-menu
drive key x
wait_for 60 ended && pass "the tray menu's Exit ends the program" || fail "tray" "still running"
wait "$pid"
status=$?
pid=
[ "$status" = 64 ] && pass "it ends with status 64" || fail "tray" "status $status"
grep -q '^\[Actions Toolbar\]' "$data/barsettings.ini" 2>/dev/null && pass "the toolbar layout is stored" ||
  fail "layout" "no barsettings.ini"

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
