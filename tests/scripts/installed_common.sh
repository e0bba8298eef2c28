# Shared set-up of the installed-program tests. Source it from a test script:
#
#   . "$(dirname "$0")/installed_common.sh"
#   installed_setup <topic> "$1"      # the build folder
#   ... start / drive / shot / stop ...
#   installed_finish
#
# installed_setup makes a private work folder (kept when ONDO_TEST_KEEP is
# set), points HOME and the XDG folders into it, installs the build into
# $work/prefix and sets: build, work, ondo (the installed program), data (the
# program's data folder), userreg (the user registry file), events (the
# message log), helpers (the test helpers of the build), docs (~/Documents,
# made empty). The program runs with ONDO_HEADLESS=1 (no real dialogs) on xcb.
#
# A second copy of the program (a search server, say) gets its own prefix and
# home: copy_setup / copy_start / copy_stop. free_port and ini_set help to
# set them up.
#
# Checks: pass <name>; fail <name> <text...> (a name listed in
# ONDO_PENDING_CHECKS is reported as skipped instead); installed_finish ends
# the script with the result. Needs an X display (tests/support/run_under_xvfb.sh).

failures=0
pid=
extra_pids=()  # other processes a script starts: killed at the end
PENDING=${ONDO_PENDING_CHECKS-""}

pass() { echo "PASS: $1"; }
fail() {
  local name=$1; shift
  if [[ " $PENDING " == *" $name "* ]]; then
    echo "SKIPPED (not merged yet): $name: $*"
  else
    echo "FAIL: $name: $*"
    failures=$((failures + 1))
  fi
}

installed_cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "${copy_pid:-}" ] && kill -9 "$copy_pid" 2>/dev/null
  for p in "${extra_pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  # Tray helpers left by copies that were killed (the second copy's too).
  for p in $(pgrep -f "^$work/([^/]*/)?prefix/lib/ondo/ondo-systray" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  [ -n "${ONDO_TEST_KEEP:-}" ] || rm -rf "$work"
}

# installed_setup <topic> <build folder>
installed_setup() {
  build=$(cd "$2" && pwd)
  work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-$1-XXXXXX")
  trap installed_cleanup EXIT
  [ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under tests/support/run_under_xvfb.sh)"; exit 1; }
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
  export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=xcb
  export QTWEBENGINE_DISABLE_SANDBOX=1
  unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR WAYLAND_DISPLAY
  docs=$HOME/Documents
  mkdir -p "$docs" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
  ondo=$work/prefix/bin/ondo
  data="$XDG_DATA_HOME/Ondo Desktop Search"
  userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg
  events=$XDG_STATE_HOME/ondo/events.log
  helpers=$build/tests/helpers
}

installed_finish() {
  [ -n "$pid" ] && stop
  [ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
  [ "$failures" = 0 ]
  exit
}

# wait_for <seconds> <command...>: true once the command succeeds in time.
wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}

window_published() { grep -q OndoMainWindowHandle "$userreg" 2>/dev/null; }

# start [args...]: the installed program, waited for until its main window
# is published; its output goes to $work/ondo.out.
start() {
  "$ondo" "$@" >>"$work/ondo.out" 2>&1 &
  pid=$!
  wait_for 60 window_published || fail "start" "no main window"
}

# stop: the program asked to end (SIGTERM) and waited for.
stop() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  pid=
}

drive() { "$helpers/xtest_driver" "$@"; }
# shot <name>: a picture of the screen as $work/<name>.png.
shot() { drive sleep 300 shot "$work/$1.png"; }
# titled <title>: the published window has that title (waits up to 10 s).
titled() { "$helpers/copydata_sender" TDesktopMainForm "$1" 0 "" >/dev/null 2>&1; }
# request <text>: a desk-band search request (copy-data 128) to the window.
request() { "$helpers/copydata_sender" TDesktopMainForm "" 128 "$1" >/dev/null; }

# index_only <folder>: the files index covers only <folder> from the next
# start. The first start writes its own folder list; this one replaces it.
index_only() {
  if [ -f "$data/state.ini" ]; then
    awk '/^\[/ { skip = ($0 == "[LocalFilesIndexingOptions]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
      mv "$data/state.ini.new" "$data/state.ini"
  else
    mkdir -p "$data"
  fi
  printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$1" \
    >>"$data/state.ini"
}

# window_origin: winx, winy = the main window's top-left corner on the screen.
window_origin() {
  local geometry
  geometry=$(xwininfo -root -tree | grep -m1 '"Ondo' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  winx=$(echo "$geometry" | cut -d+ -f2)
  winy=$(echo "$geometry" | cut -d+ -f3)
}

# free_port: a TCP port of 127.0.0.1 free at the moment.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# ini_set <file> <section> <key> <value>: the key set in the section of an
# INI file (the section added at the end when missing; other lines kept).
ini_set() {
  mkdir -p "$(dirname "$1")"
  touch "$1"
  awk -v section="[$2]" -v key="$3" -v value="$4" '
    function put() { if (!done) { print key "=" value; done = 1 } }
    /^\[/ { if (inside) put(); inside = ($0 == section) }
    inside && index($0, key "=") == 1 { put(); next }
    { print }
    END { if (inside) put(); else if (!done) { print section; print key "=" value } }
  ' "$1" >"$1.new" && mv "$1.new" "$1"
}

# copy_setup <name>: a second installed copy of the build in its own prefix
# and home, $copy = $work/<name>; sets copy_data (its data folder). It runs
# offscreen: copy_start [args...] in the background (copy_pid, output in
# $copy/ondo.out), copy_stop ends it (SIGTERM) and waits.
copy_setup() {
  copy=$work/$1
  mkdir -p "$copy/home" "$copy/data" "$copy/config" "$copy/state" "$copy/runtime" "$copy/tmp"
  chmod 700 "$copy/runtime"
  cmake --install "$build" --prefix "$copy/prefix" >/dev/null || { echo "FAIL: install of $1"; exit 1; }
  copy_data="$copy/data/Ondo Desktop Search"
  mkdir -p "$copy_data"
  chmod 700 "$copy_data"
}
copy_start() {
  HOME=$copy/home XDG_DATA_HOME=$copy/data XDG_CONFIG_HOME=$copy/config XDG_STATE_HOME=$copy/state \
    XDG_RUNTIME_DIR=$copy/runtime TMPDIR=$copy/tmp QT_QPA_PLATFORM=offscreen \
    "$copy/prefix/bin/ondo" "$@" >>"$copy/ondo.out" 2>&1 &
  copy_pid=$!
}
copy_stop() {
  kill -TERM "$copy_pid" 2>/dev/null
  wait "$copy_pid"
  copy_pid=
}
