# Shared set-up of the installed-program tests. Source it from a test script:
#
#   . "$(dirname "$0")/installed_common.sh"
#   installed_setup <topic> "$1"      # the build folder
#   ... start / drive / shot / stop ...
#   installed_finish
#
# installed_setup makes a private work folder (kept when ONDO_TEST_KEEP is
# set), points HOME and the XDG folders into it, installs the build into
# $work/prefix and sets: build, work, ondo (the installed program), program
# (its program folder), data (the program's data folder), userreg (the user
# registry file), events (the message log), helpers (the test helpers of the
# build), docs (~/Documents, made empty). The program runs with ONDO_HEADLESS=1 (no real dialogs) on xcb.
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
  for p in "${extra_pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  # Tray helpers left by copies that were killed.
  for p in $(pgrep -f "^$work/prefix/lib/ondo/ondo-systray" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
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
  program=$work/prefix/lib/ondo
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

# A handle of a window (a closed program leaves 0 behind).
window_published() { grep -q '"OndoMainWindowHandle"="[1-9]' "$userreg" 2>/dev/null; }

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

# window_origin: winx, winy = the main window's top-left corner on the
# screen, winw, winh its size.
window_origin() {
  local geometry
  geometry=$(xwininfo -root -tree | grep -m1 '"Ondo' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  winx=$(echo "$geometry" | cut -d+ -f2)
  winy=$(echo "$geometry" | cut -d+ -f3)
  winw=$(echo "$geometry" | cut -dx -f1)
  winh=$(echo "$geometry" | cut -d+ -f1 | cut -dx -f2)
}
