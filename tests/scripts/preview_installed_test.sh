#!/usr/bin/env bash
# The installed program's preview as a new user meets it, in a real X
# display: a fresh home with a text file, an HTML page and a PDF in
# ~/Documents sharing a made-up word (the PDF's on its page 2). On the Files
# tab typing the word lists all three; a moment later the first row's
# preview shows its text with the hit in highlight colour 1, and choosing
# the HTML and the PDF rows shows each with its hit marked (screenshots kept
# in $ONDO_TEST_KEEP's work folder).
#
# Usage: preview_installed_test.sh <build folder>   (under an X display)
set -u

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-preview-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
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
helpers=$build/tests/helpers
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR WAYLAND_DISPLAY
docs=$HOME/Documents
mkdir -p "$docs" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Newest first on the Files tab: the text, the page, then the PDF.
printf 'Quarterly notes\n\nthe zorblaxian quarterly report is due on Friday.\nEvery zorblaxian figure is in the PDF.\n' >"$docs/notes.txt"
printf '<html><head><title>Plan</title></head><body><h1>Plan</h1><p>Our zorblaxian plan for the year.</p></body></html>\n' \
  >"$docs/plan.html"
"$helpers/pdf_pages" "$docs/report.pdf" "Annual report, page one: nothing to see here." \
  "Page two: the zorblaxian figures." || { echo "FAIL: no PDF"; exit 1; }
touch -d '-3 hours' "$docs/report.pdf"
touch -d '-2 hours' "$docs/plan.html"
touch -d '-1 hours' "$docs/notes.txt"

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
data="$XDG_DATA_HOME/Ondo Desktop Search"
userreg=$XDG_CONFIG_HOME/ondo/registry/user.reg

wait_for() {
  local limit=$(($(date +%s) + $1)); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limit" ] || return 1
    sleep 0.2
  done
}
window_published() { grep -q OndoMainWindowHandle "$userreg" 2>/dev/null; }
start() {
  "$ondo" "$@" >>"$work/ondo.out" 2>&1 &
  pid=$!
  wait_for 60 window_published || fail "start" "no main window"
}
stop() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  pid=
}
titled() { "$helpers/copydata_sender" TDesktopMainForm "$1" 0 "" >/dev/null 2>&1; }
request() { "$helpers/copydata_sender" TDesktopMainForm "" 128 "$1" >/dev/null; }
shot() { "$helpers/xtest_driver" sleep "${2:-300}" shot "$work/$1.png"; }

# The preview area: the right part of the window (the list takes 400 of its
# 935 pixels), below the header, on the screen picture.
geometry() {
  local info
  info=$(xwininfo -name "$1" 2>/dev/null) || return 1
  left=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  top=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/.*Width: *//p' <<<"$info")
  height=$(sed -n 's/.*Height: *//p' <<<"$info")
  [ -n "$left" ] && [ -n "$width" ]
}
# Pixels of highlight colour 1 (the first hit's, "$003399FF": #FF9933;
# the PDF view lays it over the white page at 110 of 255: #FFD3A7) in the
# preview area of a picture.
hit_colour=ff9933
hit_pixels() {
  "$helpers/pixel_count" "$work/$1.png" $((left + width * 47 / 100)) $((top + 60)) $((left + width - 2)) \
    $((top + height - 30)) "$hit_colour" 16
}
# Waits up to $2 seconds for marked pixels in the preview, a count other
# than $3 (the previous preview's); the last picture is kept as $1.png.
wait_for_hit() {
  local limit=$(($(date +%s) + $2)) count=0
  while :; do
    shot "$1" 200
    count=$(hit_pixels "$1")
    [ "${count:-0}" -ge 20 ] && [ "$count" != "${3:-}" ] && { echo "$count"; return 0; }
    [ "$(date +%s)" -lt "$limit" ] || { echo "${count:-0}"; return 1; }
  done
}

# Only ~/Documents is indexed, so that the three files are there soon.
start
sleep 1
stop
# The first start wrote its own folder list: ours replaces it.
awk '/^\[/ { skip = ($0 == "[LocalFilesIndexingOptions]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
  mv "$data/state.ini.new" "$data/state.ini"
printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$docs" >>"$data/state.ini"
start
sleep "${ONDO_INDEX_WAIT:-12}"
request "$(printf '0\t')"
"$helpers/xtest_driver" type zorblaxian
title="Ondo - All - zorblaxian"
titled "$title" && pass "typing titles $title" || fail "search" "not titled $title"
geometry "$title" || fail "window" "no geometry"
shot listed 600

# The first row, the text file: shown with its hit marked.
if count=$(wait_for_hit text 15); then
  pass "the text file's preview shows the hit marked ($count pixels)"
else
  fail "text" "no marked hit in the preview ($count pixels; see text.png)"
fi

# Into the list, one row down: the HTML page.
"$helpers/xtest_driver" key Tab sleep 200 key Down
if count=$(wait_for_hit html 20 "$count"); then
  pass "the HTML page's preview shows the hit marked ($count pixels)"
else
  fail "html" "no marked hit in the preview ($count pixels; see html.png)"
fi

# The last row: the PDF, its hit on page 2 scrolled to and marked.
"$helpers/xtest_driver" key End
hit_colour=ffd3a7
if count=$(wait_for_hit pdf 20 "$count"); then
  pass "the PDF's preview shows the hit marked ($count pixels)"
else
  fail "pdf" "no marked hit in the preview ($count pixels; see pdf.png)"
fi
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
