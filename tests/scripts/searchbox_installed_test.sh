#!/usr/bin/env bash
# The installed program on a fresh home as a new user meets it, in a real X
# display: the shipped saved searches on the first start (and not again on
# the second, a user's "Inbox" renamed beside the package's, brought back
# when "searchestree.ini" is deleted), the desk band's copy-data requests
# and "-deskbandsearch" start titling the window, and typing a word of a
# file in ~/Documents through XTest (screenshots kept in $ONDO_TEST_KEEP's
# work folder).
#
# Usage: searchbox_installed_test.sh <build folder>   (under an X display)
# Checks named in ONDO_PENDING_CHECKS belong to work not merged yet: they
# run, and a failure is reported as skipped instead of failing the test.
set -u
PENDING=${ONDO_PENDING_CHECKS-""}

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/ondo-searchbox-XXXXXX")
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "${ONDO_TEST_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

failures=0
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

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under tests/support/run_under_xvfb.sh)"; exit 1; }
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp ONDO_HEADLESS=1 QT_QPA_PLATFORM=xcb
export QTWEBENGINE_DISABLE_SANDBOX=1
unset ONDO_REGISTRY_DIR ONDO_MACHINE_RUNTIME_DIR WAYLAND_DISPLAY
mkdir -p "$HOME/Documents" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo "the zorblaxian quarterly report" >"$HOME/Documents/notes.txt"

cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
ondo=$work/prefix/bin/ondo
data="$XDG_DATA_HOME/Ondo Desktop Search"
saved="$data/saved searches"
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
# titled <title>: the published window has that title (waits up to 10 s).
titled() { "$helpers/copydata_sender" TDesktopMainForm "$1" 0 "" >/dev/null 2>&1; }
request() { "$helpers/copydata_sender" TDesktopMainForm "" 128 "$1" >/dev/null; }
shot() { "$helpers/xtest_driver" sleep 300 shot "$work/$1.png"; }
count_files() { find "$saved" -maxdepth 1 -name "$1" | wc -l; }
type_of() { sed -n 's:.*<Type>\(.*\)</Type>.*:\1:p' "$saved/$1.Ondo"; }

# ---- the first start ----
start
sleep 2
stop
[ "$(count_files '*.Ondo')" -ge 15 ] && pass "the shipped searches are written" ||
  fail "packages" "$(count_files '*.Ondo') saved searches"
xmllint --noout "$saved"/*.Ondo && pass "every saved search is well-formed XML" || fail "packages" "xmllint"
for key in "StandardSearchesVer=1685" "SampleSearchesVer=1685" "FactorySearchesVer=1852is"; do
  grep -q "^$key" "$data/state.ini" && pass "$key stored" || fail "packages" "no $key"
done
for name in Documents Music Pictures; do
  [ "$(type_of "$name")" = standard ] && [ "$(count_files "$name[0-9]*.Ondo")" = 0 ] &&
    pass "$name once, the standard package's" || fail "packages" "$name: $(type_of "$name"), renamed copies"
done

# ---- the second start writes no copies ----
start
sleep 2
stop
[ "$(count_files '*2.Ondo')" = 0 ] && pass "the second start makes no ...2 copy" ||
  fail "packages" "copies: $(find "$saved" -name '*2.Ondo')"

# ---- a user's own "Inbox" is renamed beside the package's ----
sed -i 's:<Type>standard</Type>:<Type>user</Type>:' "$saved/Inbox.Ondo"
sed -i 's/^StandardSearchesVer=.*/StandardSearchesVer=0/' "$data/state.ini"
start
sleep 2
stop
[ "$(type_of Inbox2)" = user ] && [ "$(type_of Inbox)" = standard ] &&
  pass "the user's Inbox is Inbox2 beside the package's" || fail "packages" "Inbox2: $(type_of Inbox2)"

# ---- deleting the tree file brings the packages back ----
rm -f "$saved/Music - Multi-Line.Ondo" "$data/searchestree.ini"
start
sleep 2
stop
[ -e "$saved/Music - Multi-Line.Ondo" ] && pass "a rebuilt tree gets the packages again" ||
  fail "packages" "Music - Multi-Line not back"

# ---- the desk band's requests ----
start
sleep 1
request "$(printf '7\tfoo')"
titled "Ondo" && pass "kind 7 leaves the title Ondo" || fail "copydata" "not titled Ondo after 7"
shot kind7
request "$(printf '3\tfoo')"
titled "Ondo - Email - foo" && pass "copy-data 3 titles Email - foo" || fail "factory-searches" "not Email - foo"
request "$(printf 'x\tfoo')"
shot clear
stop
start -deskbandsearch -2 Email hello
titled "Ondo - Email - hello" && pass "-deskbandsearch shows Email with hello" ||
  fail "factory-searches" "not Email - hello"
stop

# ---- typing a word of a file in ~/Documents ----
# Only ~/Documents is indexed, so that the file is there soon.
# The first start wrote its own folder list: ours replaces it.
awk '/^\[/ { skip = ($0 == "[LocalFilesIndexingOptions]") } !skip' "$data/state.ini" >"$data/state.ini.new" &&
  mv "$data/state.ini.new" "$data/state.ini"
printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$HOME/Documents" >>"$data/state.ini"
start
sleep "${ONDO_INDEX_WAIT:-10}"
request "$(printf '0\t')"
"$helpers/xtest_driver" type zorb
titled "Ondo - All - zorb" && pass "typing titles All - zorb" || fail "factory-searches" "not All - zorb"
shot typed
"$helpers/xtest_driver" type q
shot wrong
"$helpers/xtest_driver" key Escape
shot escaped
stop

[ -n "${ONDO_TEST_KEEP:-}" ] && echo "screenshots in $work"
[ "$failures" = 0 ]
