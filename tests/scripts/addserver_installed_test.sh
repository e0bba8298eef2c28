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

serving() { curl -s -m 2 "http://127.0.0.1:$1/ondo?cmd=x&v=2" 2>/dev/null | grep -q "protocol version not supported"; }
ini() { sed -n "s/^$2=//p" "$1" | head -1; }

# ---- the server: a second copy in its own home, without a display ----
copy_setup server
mkdir -p "$copy/tree"
port=$(free_port)
printf '[LocalFilesIndexingOptions]\n000000.Name=%s\n000000.State=4\n[General]\nServerMode=1\nServerPort=%s\nShowServerWarning=0\n' \
  "$copy/tree" "$port" >"$copy_data/state.ini"
copy_start
wait_for 60 serving "$port" || { fail "server" "no server on $port"; installed_finish; }
# Its favourites are its published searches; everyone may read them.
chmod o+r "$copy_data/saved searches"/*.Ondo

# ---- the proxy in front, with a PAM stack that knows one user ----
pamdir=$work/pam.d
mkdir -p "$pamdir"
echo "nobody:right horse" >"$work/passwords"
printf '#!/bin/sh\npassword=$(tr -d "\\000")\ngrep -qxF "$PAM_USER:$password" %s\n' "$work/passwords" >"$work/check-password"
chmod 755 "$work/check-password"
printf 'auth required pam_exec.so expose_authtok quiet %s\naccount required pam_permit.so\n' \
  "$work/check-password" >"$pamdir/ondo-authproxy"
ONDO_REGISTRY_DIR="$copy/prefix/etc/ondo" "$helpers/registry_writer" write HKLM '\Software\Ondo\AuthProxy' ListenPort 0 \
  >/dev/null
wait_for 20 grep -q "\"OndoServerPort\"=\"$port\"" "$copy/prefix/etc/ondo/machine.reg" ||
  fail "proxy" "the server's port is not in machine.reg"
background "$copy/prefix/lib/ondo/ondo-authproxy" --pam-confdir "$pamdir"
wait_for 20 grep -q "Listening on" "$work/background.out" || { fail "proxy" "$(cat "$work/background.out")"; installed_finish; }
proxyport=$(sed -n 's/^Listening on .*:\([0-9]*\)$/\1/p' "$work/background.out")

# ---- the client: server searches on, real dialogs (the credentials form) ----
index_only "$docs"
printf '[General]\nSupportServerSearches=1\n' >>"$data/state.ini"
export ONDO_HEADLESS=0
start
shot started
over() { keyboard_to "$@"; }
# add_server: Tools > Add Server with the proxy's address, Enter pressed
# (the first run's placement (100, 80): a click on the status bar makes the
# window active without a window manager; Alt+T opens the Tools menu).
add_server() {
  drive click 600 627 sleep 300
  wait_for 5 focused Ondo || true
  drive key alt+t
  wait_for 30 popup_shown || fail "menu" "no Tools menu"
  drive key d
  over "Add Server" || fail "dialog" "no Add Server dialog"
  drive type "127.0.0.1:$proxyport" sleep 300
  shot "$1"
  drive key Return
}
add_server dialog
# The check goes through the proxy to the server copy: its 401 brings the form.
over "Server Login" 60 && pass "the proxy's 401 brings the credentials form" ||
  { shot no-login; fail "credentials" "no Server Login form (see no-login.png; proxy: $(tail -3 "$work/background.out"))"; }
shot credentials
drive type nobody key Tab type "right horse" key Return
# The dialog follows the check until it closes by itself.
stored="$data/saved searches/127.0.0.1"
wait_for 60 bash -c "ls \"$stored\"/*.Ondo >/dev/null 2>&1" && pass "the server's searches are stored under its folder" ||
  fail "add" "nothing in $stored: $(tail -5 "$data/usage.log" 2>/dev/null)"
wait_for 60 hidden "Add Server" && pass "the dialog closes once the server is added" ||
  { shot not-closed; fail "add" "the dialog is still open (see not-closed.png)"; }
shot added
servers_entry() { [ "$(ini "$data/state.ini" Name0)" = 127.0.0.1 ] && [ "$(ini "$data/state.ini" Port0)" = "$proxyport" ]; }
wait_for 20 servers_entry && pass "the [Servers] entry names the server" || fail "add" "[Servers] $(grep -A5 '^\[Servers\]' "$data/state.ini")"
# The same server once more: the box saying it exists comes up over the
# dialog (two windows titled Add Server). The end of the session with that
# box open still ends the program at once, saving as a close does.
add_server again
two_shown() { shown "Add Server" && [ "$shown_count" -ge 2 ]; }
wait_for 30 two_shown && pass "adding it again shows the box over the dialog" || fail "again" "no box over the dialog"
shot exists
stop
[ "$status" = 70 ] && pass "SIGTERM with the box open ends the session (status 70)" || fail "again" "ended with $status"
grep -q '"LastRunClosed"="Ok"' "$userreg" && pass "the run is marked closed" || fail "again" "LastRunClosed is not Ok"
# The dialog closed with the pane shown and the server's first search
# selected in its folder: the close stored it as the search on screen.
grep -q '^CurSearchSelectionInfo.m_searchLocator=nl/127.0.0.1/' "$data/state.ini" &&
  pass "the server's first search was on screen" || fail "add" "$(grep CurSearch "$data/state.ini")"
grep -q 'caption="127.0.0.1"' "$data/searchestree.ini" && grep -q 'ServerLoc=127.0.0.1' "$data/searchestree.ini" &&
  pass "the tree keeps the server folder and its searches" || fail "tree" "$(grep -c node "$data/searchestree.ini") nodes"
installed_finish
