#!/usr/bin/env bash
# The installed program adds a search server through Tools > Add Server: a
# second copy of the program serves its searches on 127.0.0.1 behind the
# authentication proxy (a PAM stack of the test); the first copy, in a real X
# display, gets the address typed into the dialog and the user's name and
# password into the credentials form; the dialog reaches "Server successfully
# added.", the server's folder holds its published searches, and the
# [Servers] entry and the tree keep them. Screenshots kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: addserver_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup addserver "$1"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
serving() { curl -s -m 2 "http://127.0.0.1:$1/ondo?cmd=x&v=2" 2>/dev/null | grep -q "protocol version not supported"; }
ini() { sed -n "s/^$2=//p" "$1" | head -1; }

# ---- the server: a second copy in its own home, without a display ----
srv=$work/server
srvdata="$srv/data/Ondo Desktop Search"
mkdir -p "$srv/home" "$srvdata" "$srv/config" "$srv/state" "$srv/runtime" "$srv/tmp" "$srv/tree"
chmod 700 "$srv/runtime" "$srvdata"
port=$(free_port)
printf '[LocalFilesIndexingOptions]\n000000.Name=%s\n000000.State=4\n[General]\nServerMode=1\nServerPort=%s\nShowServerWarning=0\n' \
  "$srv/tree" "$port" >"$srvdata/state.ini"
(
  export HOME=$srv/home XDG_DATA_HOME=$srv/data XDG_CONFIG_HOME=$srv/config XDG_STATE_HOME=$srv/state
  export XDG_RUNTIME_DIR=$srv/runtime TMPDIR=$srv/tmp QT_QPA_PLATFORM=offscreen
  unset DISPLAY
  exec "$ondo"
) >"$work/server.out" 2>&1 &
extra_pids+=($!)
wait_for 60 serving "$port" || { fail "server" "no server on $port"; installed_finish; }
# Its favourites are its published searches; everyone may read them.
chmod o+r "$srvdata/saved searches"/*.Ondo

# ---- the proxy in front, with a PAM stack that knows one user ----
pamdir=$work/pam.d
mkdir -p "$pamdir"
echo "nobody:right horse" >"$work/passwords"
printf '#!/bin/sh\npassword=$(tr -d "\\000")\ngrep -qxF "$PAM_USER:$password" %s\n' "$work/passwords" >"$work/check-password"
chmod 755 "$work/check-password"
printf 'auth required pam_exec.so expose_authtok quiet %s\naccount required pam_permit.so\n' \
  "$work/check-password" >"$pamdir/ondo-authproxy"
ONDO_REGISTRY_DIR="$work/prefix/etc/ondo" "$helpers/registry_writer" write HKLM '\Software\Ondo\AuthProxy' ListenPort 0 \
  >/dev/null
wait_for 20 grep -q "\"OndoServerPort\"=\"$port\"" "$work/prefix/etc/ondo/machine.reg" ||
  fail "proxy" "the server's port is not in machine.reg"
"$work/prefix/lib/ondo/ondo-authproxy" --pam-confdir "$pamdir" >"$work/proxy.out" 2>&1 &
extra_pids+=($!)
wait_for 20 grep -q "Listening on" "$work/proxy.out" || { fail "proxy" "$(cat "$work/proxy.out")"; installed_finish; }
proxyport=$(sed -n 's/^Listening on .*:\([0-9]*\)$/\1/p' "$work/proxy.out")

# ---- the client: server searches on, real dialogs (the credentials form) ----
index_only "$docs"
printf '[General]\nSupportServerSearches=1\n' >>"$data/state.ini"
export ONDO_HEADLESS=0
start
sleep 2
shot started
# The first run's placement (100, 80): a click on the status bar makes the
# window active without a window manager.
keys() { drive click 600 627 sleep 300 "$@"; }
keys key alt+t sleep 400 key d sleep 800 type "127.0.0.1:$proxyport" sleep 300
shot dialog
drive key Return sleep 1500
shot credentials
drive type nobody key Tab type "right horse" key Return
# Shots while the dialog follows the check, until it closed.
stored="$data/saved searches/127.0.0.1"
for n in 1 2 3 4 5 6; do
  drive sleep 250 shot "$work/adding$n.png"
done
wait_for 30 bash -c "ls \"$stored\"/*.Ondo >/dev/null 2>&1" && pass "the server's searches are stored under its folder" ||
  fail "add" "nothing in $stored: $(tail -5 "$data/usage.log" 2>/dev/null)"
sleep 2
shot added
[ "$(ini "$data/state.ini" Name0)" = 127.0.0.1 ] && [ "$(ini "$data/state.ini" Port0)" = "$proxyport" ] &&
  pass "the [Servers] entry names the server" || fail "add" "[Servers] $(grep -A5 '^\[Servers\]' "$data/state.ini")"
stop
# The dialog closed with the pane shown and the server's first search
# selected in its folder: the close stored it as the search on screen.
grep -q '^CurSearchSelectionInfo.m_searchLocator=nl/127.0.0.1/' "$data/state.ini" &&
  pass "the server's first search was on screen" || fail "add" "$(grep CurSearch "$data/state.ini")"
grep -q 'caption="127.0.0.1"' "$data/searchestree.ini" && grep -q 'ServerLoc=127.0.0.1' "$data/searchestree.ini" &&
  pass "the tree keeps the server folder and its searches" || fail "tree" "$(grep -c node "$data/searchestree.ini") nodes"
installed_finish
