#!/usr/bin/env bash
# The installed program as another program's file-open dialog, in a real X
# display: a stand-in host (tests/helpers/fileopen_host) starts it in
# file-open mode, is told the window, sends its filter list; Enter on a row
# sends the row's path back (copy-data 3, "path\0") and the window closes;
# with multi-select, Open on three rows of one folder sends copy-data 4 with
# exactly "folder/\0a\0b\0c\0\0". Screenshots kept in $ONDO_TEST_KEEP's work
# folder.
#
# Usage: fileopen_installed_test.sh <build folder>   (under an X display)
set -u

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-fileopen-XXXXXX")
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
docs=$HOME/Documents/picks
mkdir -p "$docs" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Three files of one folder, a.txt the newest (the list shows the newest first).
base=$(date -d "2026-12-01 12:00" +%s)
n=0
for name in a.txt b.txt c.txt; do
  echo "the florbish choice $name" >"$docs/$name"
  touch -d "@$((base - n * 3600))" "$docs/$name"
  n=$((n + 1))
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
data="$XDG_DATA_HOME/Ondo Desktop Search"
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
helpers=$build/tests/helpers
drive() { "$helpers/xtest_driver" "$@"; }
shot() { drive sleep 500 shot "$work/$1.png"; }
wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
window_published() { grep -q OndoMainWindowHandle "$userreg" 2>/dev/null; }
list_origin() {
  local geometry
  geometry=$(xwininfo -root -tree | grep -m1 '"Ondo' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  winx=$(echo "$geometry" | cut -d+ -f2)
  winy=$(echo "$geometry" | cut -d+ -f3)
  winw=$(echo "$geometry" | cut -dx -f1)
  winh=$(echo "$geometry" | cut -d+ -f1 | cut -dx -f2)
}
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }

# The first start writes the packages and indexes ~/Documents only.
"$ondo" >>"$work/ondo.out" 2>&1 &
pid=$!
wait_for 60 window_published || fail "start" "no main window"
sleep 2
kill -TERM "$pid"; wait "$pid"; pid=
# The first start wrote its own folder list: ours replaces it.
awk '/^\[/ { skip = ($0 == "[LocalFilesIndexingOptions]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
  mv "$data/state.ini.new" "$data/state.ini"
printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$HOME/Documents" >>"$data/state.ini"
"$ondo" >>"$work/ondo.out" 2>&1 &
pid=$!
wait_for 60 window_published || fail "start" "no main window"
sleep "${ONDO_INDEX_WAIT:-10}"
kill -TERM "$pid"; wait "$pid"; pid=

# run_host <name> <multi-select>: the host with its commands from a pipe.
run_host() {
  record=$work/$1.record
  rm -f "$work/$1.in"; mkfifo "$work/$1.in"
  "$helpers/fileopen_host" "$ondo" "$record" "$2" 1 <"$work/$1.in" >>"$work/ondo.out" 2>&1 &
  host=$!
  exec 7>"$work/$1.in"
  wait_for 60 grep -q '^hello ' "$record" && pass "$1: the window names itself to the host" ||
    fail "$1" "no hello: $(cat "$record" 2>&1)"
  sleep 2
  list_origin
}
end_host() {
  echo quit >&7
  exec 7>&-
  wait "$host" 2>/dev/null
  host=
}
# search <word>: typed into the window's search box.
search() {
  drive click "$((winx + 200))" "$((winy + 100))" sleep 300 type "$1" sleep 2500
}

# ---- one file, chosen with Enter ----
run_host single 0
search florbish
shot single-found
drive click "$((winx + 150))" "$((winy + 206))" sleep 300 key Return sleep 1500
want="copydata 3 $(hex "$docs/a.txt")00"
wait_for 10 grep -q "^$want$" "$record" && pass "Enter sends a.txt's path as copy-data 3" ||
  fail "single" "record: $(cat "$record")"
wait_for 20 grep -q '^ondo ended' "$record" && pass "the window closes after the choice" || fail "single" "still running"
end_host

# ---- three files of one folder with Open ----
run_host multi 1
search florbish
drive click "$((winx + 150))" "$((winy + 206))" sleep 300 key shift+Down key shift+Down sleep 300
shot multi-selected
# Open: the first of the two buttons at the bottom right, above the status bar.
drive click "$((winx + winw - 140))" "$((winy + winh - 43))" sleep 1500
shot multi-open
# The names come in item order (the order the files were indexed in).
multi_reply() {
  python3 - "$record" "$docs/" <<'PY'
import sys
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 3 and parts[:2] == ['copydata', '4']:
        data = bytes.fromhex(parts[2]).decode()
        pieces = data.split('\0')
        ok = (data.endswith('\0\0') and pieces[0] == sys.argv[2] and len(pieces) == 6
              and sorted(pieces[1:4]) == ['a.txt', 'b.txt', 'c.txt'])
        sys.exit(0 if ok else 1)
sys.exit(1)
PY
}
wait_for 10 multi_reply && pass "Open sends the folder and the three names, exactly" ||
  fail "multi" "record: $(cat "$record")"
end_host

# ---- the host's filter list: its first pair's extensions in the Name
# column's field (the picture shows "doc= txt=") ----
run_host filter 0
echo filter >&7
wait_for 10 grep -q '^sent filter 1' "$record" && pass "the filter list is taken" || fail "filter" "not taken"
shot filtered
end_host

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
