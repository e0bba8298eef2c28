# Shared set-up of the installed-program tests. Source it from a test script:
#
#   . "$(dirname "$0")/installed_common.sh"
#   installed_setup <topic> "$1"      # the build folder
#   ... start / drive / shot / stop ...
#   installed_finish
#
# installed_setup makes a private work folder (kept when ONDO_TEST_KEEP is
# set; with ONDO_TEST_KEEP=failed only when the script fails), points HOME and the XDG folders into it, installs the build into
# $work/prefix and sets: build, work, ondo (the installed program), program
# (its program folder), data (the program's data folder), userreg (the user
# registry file), events (the message log), helpers (the test helpers of the
# build), docs (~/Documents, made empty). The program runs with ONDO_HEADLESS=1 (no real dialogs) on xcb;
# with a third argument "offscreen" it runs without a display (no X needed).
#
# A second copy of the program (a search server, say) gets its own prefix and
# home: copy_setup / copy_start / copy_stop. free_port and ini_set help to
# set them up.
#
# Checks: pass <name>; fail <name> <text...> (a name listed in
# ONDO_PENDING_CHECKS is reported as skipped instead); check <name>
# <command...> passes or fails with the command; installed_finish ends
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

# check <name> <command...>: pass when the command succeeds, else fail.
check() {
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name" "$*"; fi
}

installed_cleanup() {
  local status=$?
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "${copy_pid:-}" ] && kill -9 "$copy_pid" 2>/dev/null
  for p in "${extra_pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  # Tray helpers left by copies that were killed (the second copy's too).
  for p in $(pgrep -f "^$work/([^/]*/)?prefix/lib/ondo/ondo-systray" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  case "${ONDO_TEST_KEEP:-}" in
    "") rm -rf "$work" ;;
    failed) if [ "$status" = 0 ]; then rm -rf "$work"; else echo "work folder kept in $work"; fi ;;
  esac
}

# installed_setup <topic> <build folder> [offscreen]
installed_setup() {
  build=$(cd "$2" && pwd)
  work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-$1-XXXXXX")
  trap installed_cleanup EXIT
  local platform=xcb
  if [ "${3:-}" = offscreen ]; then
    platform=offscreen
    unset DISPLAY
  else
    [ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under tests/support/run_under_xvfb.sh)"; exit 1; }
  fi
  export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
  export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=$platform
  export QTWEBENGINE_DISABLE_SANDBOX=1
  # The installer's default installation is this one: no run reads or writes
  # the machine's own.
  export ONDO_DEFAULT_PREFIX=$work/prefix
  # The service manager: a fake that records its calls in $work/systemctl.calls
  # and reports every service inactive, so that no run starts or stops a real
  # service.
  printf '#!/bin/sh\necho "$@" >>"%s"\nexit 3\n' "$work/systemctl.calls" >"$work/systemctl"
  chmod +x "$work/systemctl"
  export ONDO_SYSTEMCTL=$work/systemctl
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
  [ -n "${ONDO_TEST_KEEP:-}" ] && [ "$ONDO_TEST_KEEP" != failed ] && echo "screenshots in $work"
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

# A handle other than the 0 the last close wrote.
window_published() { grep -q '"OndoMainWindowHandle"="[1-9]' "$userreg" 2>/dev/null; }

# launch [args...]: the installed program started in the background ($pid);
# its output goes to $work/ondo.out.
launch() {
  "$ondo" "$@" >>"$work/ondo.out" 2>&1 &
  pid=$!
}
# start [args...]: launched and waited for until its main window is
# published.
start() {
  launch "$@"
  wait_for 60 window_published || fail "start" "no main window"
}

# ended_pid <pid>: that process has ended. end_within <seconds> <pid>: waits
# for it to end, and when it does not in time fails "stop", takes a picture
# (not-ended.png) and kills it.
ended_pid() { ! kill -0 "$1" 2>/dev/null; }
end_within() {
  wait_for "$1" ended_pid "$2" && return 0
  fail "stop" "process $2 did not end within $1 s (see not-ended.png)"
  [ -n "${DISPLAY:-}" ] && shot not-ended 0
  kill -9 "$2" 2>/dev/null
}
# end_pid <pid> [seconds]: the process sent SIGTERM and waited for (killed
# after the time, 60 s unless given); returns its exit status. Needs nothing
# else of this file (export -f it into a subshell).
end_pid() {
  kill -TERM "$1" 2>/dev/null
  local limit=$(($(date +%s) + ${2:-60}))
  while kill -0 "$1" 2>/dev/null && [ "$(date +%s)" -lt "$limit" ]; do sleep 0.2; done
  kill -9 "$1" 2>/dev/null
  wait "$1"
}
# stop [signal]: the program sent the signal (TERM unless given) and waited
# for (60 s at most, then killed); its exit status in $status.
stop() {
  kill -"${1:-TERM}" "$pid" 2>/dev/null
  end_within 60 "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  pid=
}
# ended: the program has ended. wait_exit [seconds]: waits for it to end by
# itself (killed after the time, 60 s unless given), then as stop.
ended() { ended_pid "$pid"; }
wait_exit() {
  wait_for "${1:-60}" ended || kill -9 "$pid"
  stop
}
# tray_running: the installation's tray helper runs; tray_gone: it does not.
tray_running() { pgrep -f "^$program/ondo-systray" >/dev/null; }
tray_gone() { ! tray_running; }

drive() { "$helpers/xtest_driver" "$@"; }
# shot <name> [ms]: a picture of the screen as $work/<name>.png, taken after
# a pause (300 ms unless given).
shot() { drive sleep "${2:-300}" shot "$work/$1.png"; }
# post <message> [wParam lParam]: a window message to the main window.
post() { "$helpers/window_poster" TDesktopMainForm "" "$@"; }
# titled <title...>: the published window has one of the titles (waits up
# to 30 s; title_is looks for one title, waiting up to 10 s).
title_is() { "$helpers/copydata_sender" TDesktopMainForm "$1" 0 "" >/dev/null 2>&1; }
titled() {
  local limit=$(($(date +%s) + 30)) title
  while :; do
    for title in "$@"; do title_is "$title" && return 0; done
    [ "$(date +%s)" -lt "$limit" ] || return 1
  done
}
# request <text>: a desk-band search request (copy-data 128) to the window.
request() { "$helpers/copydata_sender" TDesktopMainForm "" 128 "$1" >/dev/null; }

# memo_files: ten text files in ~/Documents, file01.txt to file10.txt, each
# "the quuxolian memo number NN", an hour apart on 2026-12-01 from 11:00
# back, file01 the newest (the files tab lists the newest first).
memo_files() {
  local i
  for i in 01 02 03 04 05 06 07 08 09 10; do
    echo "the quuxolian memo number $i" >"$docs/file$i.txt"
    touch -d "@$(( $(date -d "2026-12-01 12:00" +%s) - 10#$i * 3600 ))" "$docs/file$i.txt"
  done
}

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

# index_has <word> <count>: the program's indexes (its ondoidx-*.db files, as
# committed) hold at least <count> items whose stored text has <word> (in
# any letter case). wait_indexed <word> <count>: waits up to 120 s for it.
index_has() {
  python3 - "$data" "$1" "$2" <<'PY'
import glob, os, sqlite3, sys
folder, word, wanted = sys.argv[1], sys.argv[2].lower(), int(sys.argv[3])
found = 0
for path in glob.glob(os.path.join(glob.escape(folder), "ondoidx-*.db")):
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        for row in db.execute("SELECT * FROM fts_content"):
            found += any(isinstance(v, str) and word in v.lower() for v in row[1:])
        db.close()
    except sqlite3.Error:
        pass
sys.exit(0 if found >= wanted else 1)
PY
}
wait_indexed() { wait_for 120 index_has "$1" "$2" || fail "index" "fewer than $2 items with \"$1\" indexed in 120 s"; }

# paths_below <folder>: the files and folders below it on disk, sorted, each
# a full path (a folder's with its trailing "/"). indexed_paths_below
# <folder>: the same for the file items the program's indexes hold (as
# committed).
paths_below() {
  (cd "$1" && find . -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \)) | sed "s|^|$1/|" | LC_ALL=C sort
}
indexed_paths_below() {
  python3 - "$data" "$1" <<'PY' | LC_ALL=C sort
import glob, os, sqlite3, sys
folder, tree = sys.argv[1], sys.argv[2] + "/"
paths = set()
for path in glob.glob(os.path.join(glob.escape(folder), "ondoidx-*.db")):
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        # f0 source, f2 name, f3 folder; a folder's own item (flags f11
        # ending in 1) holds its full path in f3.
        for source, name, where, flags in db.execute("SELECT f0, f2, f3, f11 FROM items"):
            if source != "Files" or not where:
                continue
            full = where if (flags or "").endswith("1") else where + (name or "")
            if full.startswith(tree) and full != tree:
                paths.add(full)
        db.close()
    except sqlite3.Error:
        pass
for p in paths:
    print(p)
PY
}
# index_matches_disk <folder>: the index holds exactly the paths below the
# folder (else the first differences go to $work/difference.txt);
# matches_within <seconds> <folder> waits for it and shows them when not.
index_matches_disk() {
  [ "$(paths_below "$1")" = "$(indexed_paths_below "$1")" ] && return 0
  diff <(paths_below "$1") <(indexed_paths_below "$1") | head -10 >"$work/difference.txt"
  return 1
}
matches_within() {
  wait_for "$1" index_matches_disk "$2" && return 0
  cat "$work/difference.txt"
  return 1
}

# index_after_first_start <folder>: a first start writes the program's own
# folder list and packages; the files index then covers only <folder> from
# the next start.
index_after_first_start() {
  start
  sleep 2
  stop
  index_only "$1"
}

# window_origin [title start]: winx, winy = the main window's top-left
# corner on the screen (the window whose title starts "Ondo", or the given
# text); winw, winh = its size.
window_origin() {
  local geometry
  geometry=$(xwininfo -root -tree | grep -m1 "\"${1:-Ondo}" | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  winx=$(echo "$geometry" | cut -d+ -f2)
  winy=$(echo "$geometry" | cut -d+ -f3)
  winw=$(echo "$geometry" | cut -dx -f1)
  winh=$(echo "$geometry" | cut -d+ -f1 | cut -dx -f2)
}

# set_edition <startup flags>: the startup flags of the installed program
# file replaced in place, as a build step makes another edition of the
# finished program ("MURRA" the portal edition, "WGSERVER" the workgroup
# server, "NONET" no requests to other servers), and the installation's
# registry entry written again by the build's entry tool carrying the same
# flags (the edition names the product key); data follows the edition's
# data folder. Before the program's first start.
set_edition() {
  cp "$build/tools/ondo-register-install" "$work/install-entry"
  local file
  for file in "$program/ondo" "$work/install-entry"; do
    python3 - "$file" "$1" <<'PY' || { echo "FAIL: the startup flags of $file were not replaced"; exit 1; }
import sys
path, flags = sys.argv[1], sys.argv[2].encode()
prefix, size = b"startupFlagsUniquePrefix ", 80
with open(path, "r+b") as f:
    image = f.read()
    at = image.find(prefix)
    if at < 0 or image.find(prefix, at + 1) >= 0 or len(flags) >= size:
        sys.exit(1)
    f.seek(at + len(prefix))
    f.write((flags + b"\0").ljust(size, b" "))
PY
  done
  "$work/install-entry" "$work/prefix/etc/ondo" "$program/ondo" || { echo "FAIL: no registry entry"; exit 1; }
  case ${1^^} in
    *MURRA*) data="$XDG_DATA_HOME/Tellan Desktop Search" ;;
  esac
}

# crashing_library: the installation's index library replaced by the
# test stand-in (tests/support/crashing_ondolib.cpp) that passes every call
# to the real one and raises once a trigger file exists
# (ONDO_TEST_SCANNER_CRASH_FILE on the scanner thread,
# ONDO_TEST_UI_CRASH_FILE on the main thread); false without the stand-in.
# real_library puts the real one back.
crashing_library() {
  local crashing=$build/tests/crashing-lib/libondolib.so
  [ -f "$crashing" ] || return 1
  mv "$program/libondolib.so" "$program/libondolib-real.so"
  cp "$crashing" "$program/libondolib.so"
  export ONDO_TEST_REAL_INDEX_LIBRARY=$program/libondolib-real.so
}
real_library() {
  unset ONDO_TEST_REAL_INDEX_LIBRARY
  mv "$program/libondolib-real.so" "$program/libondolib.so"
}

# background <command...>: a stand-in run beside the program, ended at the
# end of the script; its pid is $!.
background() {
  "$@" >>"$work/background.out" 2>&1 &
  extra_pids+=("$!")
}

# private_bus: a session bus of the test's own (nothing started on demand)
# for the program and the stand-ins started after it.
private_bus() {
  mkdir -p "$work/bus"
  printf '<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>%s</busconfig>\n' \
    "$work/bus" '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>' \
    >"$work/bus.conf"
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus.address" 2>>"$work/bus.out" &
  extra_pids+=("$!")
  wait_for 10 test -s "$work/bus.address" || { echo "FAIL: no session bus"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# record_opening <MIME type...>: the desktop's program for those types (the
# private XDG folders' default) writes each path it is asked to open, one a
# line, to $opened.
record_opening() {
  opened=$work/opened.txt
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$work/recorder.sh"
  chmod +x "$work/recorder.sh"
  printf '[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=%s\nExec=%s %%f\n' "$(printf '%s;' "$@")" \
    "$work/recorder.sh" >"$XDG_DATA_HOME/applications/recorder.desktop"
  { echo '[Default Applications]'; for type in "$@"; do echo "$type=recorder.desktop"; done; } \
    >"$XDG_CONFIG_HOME/mimeapps.list"
}

# rows_shown: the number of rows with text in the list's Name column (from
# $winx + 80 to $winx + 230), from a picture of the screen: rows of 18 pixels
# from $rowy, the first row's middle.
rows_shown() {
  xwd -root -silent | xwdtopnm 2>/dev/null >"$work/screen.ppm"
  python3 - "$work/screen.ppm" "$((winx + 80))" "$((winx + 230))" "$((rowy + 4))" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    if data[pos:pos + 1] == b'#':
        pos = data.index(b'\n', pos)
        continue
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
pixels = data[pos + 1:]
step = 2 if maxval > 255 else 1  # two bytes a sample, the high one first
left, right, middle = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
def dark(x, y):
    at = 3 * step * (y * width + x)
    return sum(pixels[at:at + 3 * step:step]) < 600
rows = 0
for i in range(30):
    y = middle + 18 * i
    if y + 4 >= height or not any(dark(x, yy) for yy in range(y - 4, y + 5) for x in range(left, right)):
        break
    rows += 1
print(rows)
PY
}

# wait_rows <count>: waits up to 20 s until the list shows <count> rows
# (rows_shown) on two looks half a second apart (a list still filling does
# not count); $rows is the last count seen.
wait_rows() {
  local limit=$(($(date +%s) + 20)) last=
  while :; do
    rows=$(rows_shown)
    [ "$rows" = "$1" ] && [ "$last" = "$1" ] && return 0
    [ "$(date +%s)" -lt "$limit" ] || return 1
    last=$rows
    sleep 0.5
  done
}

# machine_reg_write <key> <name> <text>: a value of the installation's
# machine registry (HKEY_LOCAL_MACHINE), written while the program is not
# running.
machine_reg_write() {
  ONDO_REGISTRY_DIR=$work/prefix/etc/ondo "$helpers/registry_writer" write HKLM "$@" >/dev/null
}

# record_mailer <client>: the machine's default mail client, whose
# registered hand-off program ("DLLPath") writes the arguments of each call
# as one line to $mailed.
record_mailer() {
  mailed=$work/mailed.txt
  printf '#!/bin/sh\necho "$*" >>"%s"\n' "$mailed" >"$work/mailer.sh"
  chmod +x "$work/mailer.sh"
  machine_reg_write '\SOFTWARE\Clients\Mail' '' "$1" &&
    machine_reg_write "\\SOFTWARE\\Clients\\Mail\\$1" DLLPath "$work/mailer.sh" || fail "setup" "no mail client"
}
# mailed_with <text>: a call of the hand-off program holds the text (decoded).
mailed_with() {
  python3 - "$mailed" "$1" <<'PY'
import sys, urllib.parse
lines = [urllib.parse.unquote(line) for line in open(sys.argv[1])] if __import__("os").path.exists(sys.argv[1]) else []
sys.exit(0 if any(sys.argv[2] in line for line in lines) else 1)
PY
}

# all_tab_ready [product]: the desk band's request for the All tab sent,
# and waited for until the window is titled "<product> - All" ("Ondo"
# unless given) and has the keyboard focus (in its search box), so that
# keys typed next reach the box. type_on_all <text> [product]: that, then
# the text typed.
all_tab_ready() {
  local product=${1:-Ondo}
  request "$(printf '0\t')"
  titled "$product - All" || fail "search" "not titled $product - All"
  wait_for 20 focused "$product" || fail "search" "the window does not have the keyboard focus"
}
type_on_all() {
  all_tab_ready "${2:-Ondo}"
  drive type "$1"
}

# search_all <word>: <word> typed into the All tab's search box, checked by
# the window's title; rowx, rowy = the first result row on the screen.
search_all() {
  type_on_all "$1"
  titled "Ondo - All - $1" && pass "the search runs" || fail "search" "not titled All - $1"
  sleep 2
  window_origin
  rowx=$((winx + ${ONDO_LIST_X:-300}))
  rowy=$((winy + ${ONDO_LIST_Y:-202}))
}

# search_tab <kind> <word>: the desk band's request for the search of that
# kind (0 All, 1 Attachments, 3 Email), waited for until the window is
# titled with it.
search_tab() {
  local name=$1
  case $1 in 0) name=All ;; 1) name=Attachments ;; 3) name=Email ;; esac
  request "$(printf '%s\t%s' "$1" "$2")"
  titled "Ondo - $name - $2" || fail "search" "not titled Ondo - $name - $2"
}

# list_menu <row y> <steps> <name>: the result list's pop-up menu of the row
# at $rowx, <row y>, and the entry <steps> down chosen with the keys, which
# pass over disabled entries (a picture of the menu as <name>.png).
list_menu() {
  drive rightclick "$rowx" "$1"
  wait_for 20 popup_shown || fail "menu" "no pop-up menu at $rowx, $1"
  local step
  for ((step = 0; step < $2; step++)); do drive key Down; done
  shot "$3"
  drive key Return
  wait_for 20 eval '! popup_shown' || fail "menu" "the pop-up menu stays"
}

# print_to_file <name>: the print dialog the program shows is answered with
# Enter, its default: print to a PDF file (no printer is set up). True when
# it showed and a new PDF file appeared in $HOME (then $printed names it);
# pictures <name>-dialog.png and <name>.png.
print_to_file() {
  local pattern='"Print\( — Ondo\)\?": ("ondo"' geometry limit
  touch "$work/before-print"
  wait_for 20 eval "xwininfo -root -tree | grep -q '$pattern'" || return 1
  geometry=$(xwininfo -root -tree | grep -m1 "$pattern" | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -1)
  # The keyboard follows the pointer without a window manager.
  drive move "$(($(echo "$geometry" | cut -d+ -f2) + 40))" "$(($(echo "$geometry" | cut -d+ -f3) + 40))" sleep 800
  shot "$1-dialog"
  drive key Return
  printed=
  limit=$(($(date +%s) + 20))
  while [ -z "$printed" ] && [ "$(date +%s)" -lt "$limit" ]; do
    sleep 0.5
    printed=$(find "$HOME" -name '*.pdf' -newer "$work/before-print" -size +1k | head -1)
  done
  shot "$1"
  [ -n "$printed" ] && head -c 5 "$printed" | grep -q '%PDF-'
}

# shown <title>: a mapped window of the program has that title (Qt adds
# " — Ondo" to a title that does not name the program); shownx, showny =
# the first one's top-left corner on the screen, shown_count = how many.
shown() {
  local id info
  shown_count=0
  for id in $(xwininfo -root -tree | grep -E "\"$1( — Ondo)?\": \(\"ondo\" " | awk '{print $1}'); do
    info=$(xwininfo -id "$id")
    grep -q "IsViewable" <<<"$info" || continue
    if [ "$shown_count" = 0 ]; then
      shownx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
      showny=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    fi
    shown_count=$((shown_count + 1))
  done
  [ "$shown_count" -gt 0 ]
}
hidden() { ! shown "$1"; }
# popup_shown: a pop-up menu of the program is on screen (a mapped
# override-redirect window of the program at least 60 pixels high: no
# tooltip); popuph = its height.
popup_shown() {
  local id info
  for id in $(xwininfo -root -tree | grep '("ondo" ' | awk '{print $1}'); do
    info=$(xwininfo -id "$id")
    grep -q "IsViewable" <<<"$info" && grep -q "Override Redirect State: yes" <<<"$info" || continue
    popuph=$(sed -n 's/.*Height: *//p' <<<"$info")
    [ "$popuph" -ge 60 ] && return 0
  done
  return 1
}
# focused <title start>: the keyboard focus is in the program's top-level
# window whose title starts so.
focused() { drive focus 2>/dev/null | grep -q "^focus $1"; }
# keyboard_to <title> [seconds]: the pointer over the program's window of
# that title once it is on screen (the keyboard follows the pointer without
# a window manager), then a wait of up to 5 s until the window has the
# keyboard focus, so keys typed next reach it on a busy machine too.
keyboard_to() {
  wait_for "${2:-30}" shown "$1" || return 1
  drive move $((shownx + 40)) $((showny + 20)) sleep 200
  wait_for 5 focused "$1" || true
}
# activate: the main window made the active one, as a desktop's window
# manager would on a second copy's request (without one nobody activates
# it); waits until it has the keyboard focus.
activate() { post WM_ONDO_ACTIVATE && wait_for 20 focused Ondo; }

# other_screen <width>x<height>: the programs started next use an X server
# of the test's own with one screen of that size (ended at the end of the
# script); DISPLAY names it.
other_screen() {
  local fifo=$work/xvfb-fd number
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
  extra_pids+=("$!")
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  [ -n "${number:-}" ] || { echo "FAIL: no X server of $1"; exit 1; }
  export DISPLAY=":$number"
}

# free_port: a TCP port of 127.0.0.1 free at the moment.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# serve_site <<'EOF' ... EOF: the Python web server read from standard input
# run beside the program (ended at the end of the script) with the arguments
# port (a free port of 127.0.0.1) and site (an empty file for it to log the
# requests in), which it sets; its output goes to $work/site.out.
serve_site() {
  port=$(free_port)
  site=$work/site.log
  cat >"$work/site.py"
  : >"$site"
  python3 "$work/site.py" "$port" "$site" >"$work/site.out" 2>&1 &
  extra_pids+=("$!")
}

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
  end_within 60 "$copy_pid"
  wait "$copy_pid"
  copy_pid=
}

# mozilla_profile: a Thunderbird profile in ~/.thunderbird
# (profiles.ini, prefs.js) with one local account; $mail_dir is its "Local
# Folders" folder, where mbox_folder puts the mail folders.
mozilla_profile() {
  local profile=$HOME/.thunderbird/k3x9.default
  mail_dir="$profile/Mail/Local Folders"
  mkdir -p "$mail_dir"
  printf '[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\nPath=k3x9.default\nDefault=1\n' \
    >"$HOME/.thunderbird/profiles.ini"
  cat >"$profile/prefs.js" <<PREFS
// Mozilla User Preferences

user_pref("mail.server.server1.directory", "$mail_dir");
user_pref("mail.server.server1.hostname", "Local Folders");
user_pref("mail.server.server1.name", "Local Folders");
user_pref("mail.server.server1.type", "none");
user_pref("mail.server.server1.userName", "nobody");
PREFS
}
# message <subject> <from> <to> <extra header lines> <body>: one mbox
# message on the output, each an hour later than the one before.
mbox_hour=8
message() {
  mbox_hour=$((mbox_hour + 1))
  printf 'From - Mon Dec 28 %02d:00:00 2026\nX-Mozilla-Status: 0001\nFrom: %s\nTo: %s\nSubject: %s\n' \
    "$mbox_hour" "$2" "$3" "$1"
  printf 'Date: Mon, 28 Dec 2026 %02d:00:00 +0000\nMessage-ID: <%s@example.org>\n' "$mbox_hour" "${1// /.}"
  [ -z "$4" ] || printf '%s\n' "$4"
  printf '\n%s\n\n' "$5"
}
# attached_message <subject> <from> <to> <body> <file name> <file text>: a
# message of a text body and one attached text file (base64).
attached_message() {
  message "$1" "$2" "$3" "$(printf 'MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary="b1"\n')" \
    "$(printf -- '--b1\nContent-Type: text/plain\n\n%s\n--b1\nContent-Type: text/plain; name="%s"\nContent-Disposition: attachment; filename="%s"\nContent-Transfer-Encoding: base64\n\n%s\n--b1--' \
      "$4" "$5" "$5" "$(printf '%s' "$6" | base64)")"
}
# mbox_folder <name>: the messages on the input as the mail folder <name>
# of $mail_dir, with its summary file.
mbox_folder() {
  cat >"$mail_dir/$1"
  printf '// summary\n' >"$mail_dir/$1.msf"
}
# client_scans <name>: the finished passes of the mail source the e-mail
# scan log names <name> ("Netscape", "Eudora", "OE"); client_scanned <name>
# <n>: at least n of them.
client_scans() {
  local n
  n=$(grep -c "Done Incrementally Scanning $1" "$data/emailscan.log" 2>/dev/null)
  echo "${n:-0}"
}
client_scanned() { [ "$(client_scans "$1")" -ge "$2" ]; }
# close_options: Escape closes the options dialog.
close_options() {
  drive key Escape
  wait_for 10 hidden Options || fail "options" "still shown"
}
# index_now <name> <x> <seconds>: the options page's "Index ... now" button
# at x from the dialog's left (optx, opty) clicked; true once the mail
# source the scan log names <name> finishes one more pass in time.
index_now() {
  local before
  before=$(client_scans "$1")
  drive click $((optx + $2)) $((opty + 163))
  wait_for "$3" client_scanned "$1" $((before + 1))
}
# attachment_row <word> <text> <where>: on the Attachments search the word
# lists the attachment's row (the first); choosing it takes "trees*.txt"
# holding the text out of its message for the preview (shot attachment-row).
attachment_row() {
  find "$TMPDIR" -name 'trees*.txt' -delete 2>/dev/null
  search_tab 1 "$1"
  drive click "$rowx" "$rowy"
  wait_for 20 taken_out 'trees*.txt' "$2" && pass "the attachment's row is found by its text and previewed from the $3" ||
    fail "attachment-row" "no trees.txt taken out of the message: $(find "$TMPDIR" -type f | head -5)"
  shot attachment-row
}
# taken_out <name glob> <text>: a file under $TMPDIR matching the glob holds
# the text, as it is or complemented (the viewer's copy): an attachment
# taken out of its message.
taken_out() {
  find "$TMPDIR" -name "$1" -print0 2>/dev/null | python3 -c '
import sys
text = sys.argv[1].encode()
for path in filter(None, sys.stdin.buffer.read().split(b"\0")):
    data = open(path, "rb").read()
    if text in data or text in bytes(255 - c for c in data):
        sys.exit(0)
sys.exit(1)' "$2"
}
# mail_first_scan: the first start, with the files index on an empty
# folder so the mail source has its turn, waited for until the source has
# scanned the profile (the program runs on).
mail_first_scan() { client_first_scan Netscape "the mail source scans the profile"; }
# client_first_scan <name> <pass text>: the same for the mail source the
# scan log names <name>.
client_first_scan() {
  mkdir -p "$data" "$work/empty"
  printf '[General]\nShowMinimizeAlert=0\n' >"$data/state.ini"
  index_only "$work/empty"
  start
  wait_for 120 client_scanned "$1" 1 && pass "$2" ||
    fail "scan" "no finished scan: $(tail -5 "$data/emailscan.log" 2>/dev/null)"
}
# mail_folder_selection <x> <y> <shot>: Tools > Options... opened (optx,
# opty: the dialog's corner), the options tree's row at x, y from it chosen
# (the shot taken), then its "Select Folders To Scan..."; true once the
# Folder Selection shows.
mail_folder_selection() {
  activate
  drive key alt+t sleep 300 key o
  wait_for 20 shown Options && pass "Tools > Options... opens the options dialog" || fail "options" "no Options window"
  optx=$shownx opty=$showny
  drive click $((optx + $1)) $((opty + $2)) sleep 800
  shot "$3"
  drive click $((optx + 272)) $((opty + 328))
  wait_for 20 shown "Folder Selection"
}

# record_mailto: the desktop's handler for mailto links (xdg-email asks it
# on a desktop without an environment of its own) writes each address it is
# handed, one a line, to $handed. mailto_part <field> <nth>: a decoded field
# of the nth address ("to" is the part before "?"); handoffs: how many;
# handed_over <n>: at least n.
record_mailto() {
  unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID DESKTOP_SESSION MAILER BROWSER
  handed=$work/handed.txt
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$handed" >"$work/mail-handler.sh"
  chmod +x "$work/mail-handler.sh"
  mkdir -p "$XDG_DATA_HOME/applications"
  printf '[Desktop Entry]\nType=Application\nName=Test Mail\nExec=%s %%u\nMimeType=x-scheme-handler/mailto;\n' \
    "$work/mail-handler.sh" >"$XDG_DATA_HOME/applications/test-mail.desktop"
  ini_set "$XDG_CONFIG_HOME/mimeapps.list" "Default Applications" x-scheme-handler/mailto test-mail.desktop
}
mailto_part() {
  sed -n "$2p" "$handed" | python3 -c '
import sys, urllib.parse
url = sys.stdin.read().strip()
head, _, query = url.partition("?")
fields = {"to": urllib.parse.unquote(head[len("mailto:"):])}
for pair in query.split("&"):
    name, _, value = pair.partition("=")
    fields[name.lower()] = urllib.parse.unquote(value)
sys.stdout.write(fields.get(sys.argv[1], ""))' "$1"
}
handoffs() {
  local n
  n=$(grep -c '^mailto:' "$handed" 2>/dev/null)
  echo "${n:-0}"
}
handed_over() { [ "$(handoffs)" -ge "$1" ]; }

# mail_window: the program started and its main window shown and made the
# active one; rowx, rowy = the list's first row on the screen.
mail_window() {
  start
  wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
  window_origin
  activate
  rowx=$((winx + ${ONDO_LIST_X:-200}))
  rowy=$((winy + ${ONDO_LIST_Y:-202}))
}
# page_has <page> <text>: the preview's page of that name in the data folder
# holds the text. choose <page> <text> [seconds]: the first row clicked; its
# page then holds the text (in 20 s unless given).
page_has() { grep -q -- "$2" "$data/$1" 2>/dev/null; }
choose() {
  rm -f "$data/$1"
  drive click "$rowx" "$rowy"
  wait_for "${3:-20}" page_has "$1" "$2"
}

# Message boxes shown for real (the program started with ONDO_HEADLESS=0):
# box_shown [title]: one is on screen (titled "Warning", "Confirm",
# "Information" or "Error", or the given title), and the pointer is put
# over it (the keyboard follows the pointer without a window manager);
# box_gone: none is. Answer it with drive key (Return the default button,
# Escape cancel, the letter of a button). Qt copies no box text on X, so
# the text is seen on a screenshot.
box_titles="(Warning|Confirm|Information|Error)"
box_shown() {
  shown "${1:-$box_titles}" || return 1
  drive move "$((shownx + 30))" "$((showny + 30))" sleep 400
}
box_gone() { ! shown "$box_titles"; }

# saved_search <file> <tab> <uid>: a search of the tab showing Name,
# Date/Time and Path.
saved_search() {
  {
    printf '<?xml version="1.0"?>\n<SearchState Version="1" TabName="%s">\n\t<Type>user</Type>\n' "$2"
    printf '\t<Search></Search>\n\t<SearchUID>%s</SearchUID>\n\t<SearchVersion>1</SearchVersion>\n' "$3"
    printf '\t<UseColumnData>true</UseColumnData>\n'
    local index=0
    for column in Name Date/Time Path; do
      printf '\t<ColState Name="%s">\n\t\t<Search></Search>\n\t\t<Width>150</Width>\n' "$column"
      printf '\t\t<ColIndex>%s</ColIndex>\n\t\t<RowIndex>0</RowIndex>\n\t\t<Visible>true</Visible>\n\t</ColState>\n' $index
      index=$((index + 1))
    done
    printf '</SearchState>\n'
  } >"$1"
}
# tree_file <file> <node lines...>: a searches tree file of those nodes.
tree_file() {
  local file=$1; shift
  { printf '<?xml version="1.0" encoding="UTF-8"?>\n<searchestree version="1">\n'; printf '%s\n' "$@"; printf '</searchestree>\n'; } >"$file"
}

# HTTP replies of raw requests: py_exchange <port> <pause ms> <part>...
# Sends the parts with the pause between them and prints what came back
# within 3 s of the last one.
py_exchange() {
  python3 - "$@" <<'EOF'
import socket, sys, time
port, pause, parts = int(sys.argv[1]), int(sys.argv[2]) / 1000.0, sys.argv[3:]
s = socket.create_connection(("127.0.0.1", port))
for i, part in enumerate(parts):
    if i: time.sleep(pause)
    s.sendall(part.encode().decode("unicode_escape").encode("latin-1"))
s.settimeout(3)
got = b""
try:
    while True:
        chunk = s.recv(65536)
        if not chunk: break
        got += chunk
except socket.timeout:
    pass
sys.stdout.write(got.replace(b"\0", b"").decode("latin-1"))
EOF
}

# fixtures_dir: the shared sample documents: $ONDO_FIXTURES_DIR, else
# ../shared/fixtures/documents beside the source tree, else the workplace's
# /work/shared/fixtures/documents; empty when none has them.
fixtures_dir() {
  local d
  for d in "${ONDO_FIXTURES_DIR:-}" "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/shared/fixtures/documents" \
           /work/shared/fixtures/documents; do
    # The folder's own path (links resolved), as the program names files in it.
    [ -n "$d" ] && [ -f "$d/README.md" ] && { (cd "$d" && pwd -P | tr -d '\n'); return; }
  done
}
