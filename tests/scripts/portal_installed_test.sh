#!/usr/bin/env bash
# The portal edition's sign-on in the installed program, in a real X display,
# against the HTTPS stand-in of the portal (tests/scripts/portal_standin.py,
# its certificate made here with openssl and trusted through
# ONDO_TEST_CA_FILE only). The Tellan ID dialog (queued event 7, posted as
# the program's own sources do) takes the ID; a wrong password shows the
# login error and is emptied; the right one signs on: the stand-in sees the
# token request and then the token's, every request over TLS. OK then asks
# for the address book: its two contacts are indexed and the Contacts tab
# finds one by name. After the
# program ends, "qvd.dat" holds a sealed line and no file of the data,
# config or state folders holds the password, the token or a session cookie.
# Screenshots are kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: portal_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup portal "$1"
set_edition "MURRA"
title_start="Tellan Desktop Search"

# ---- the stand-in ----
password='Qu1nceP@ss'
standin=$work/standin
mkdir -p "$standin"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$standin/key.pem" \
  -out "$standin/cert.pem" -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1 ||
  { fail "setup" "no certificate"; installed_finish; }
# The address book: two contacts, the whole book first, then no changes.
full='<ab rs=\"OK\" k=\"alice\" cc=\"2\" lm=\"77\"><ct id=\"c1\" fn=\"Zinnia\" ln=\"Quarbelle\" e0=\"zq@example.org\" mt=\"5\"/><ct id=\"c2\" fn=\"Orvil\" ln=\"Pemberthwick\" mt=\"6\"/></ab>'
same='<ab rs=\"NO-CHANGE\" k=\"alice\" cc=\"0\" lm=\"77\"/>'
printf '{"id": "alice", "password": "%s", "token": "tok987", "routes": [{"match": "diffs=1", "body": "%s"}, {"match": "v=XM", "body": "%s"}]}\n' \
  "$password" "$same" "$full" >"$standin/config.json"
python3 "$(dirname "$0")/portal_standin.py" "$standin" "$standin/cert.pem" "$standin/key.pem" &
extra_pids+=($!)
wait_for 20 test -s "$standin/port" || { fail "setup" "the stand-in does not listen"; installed_finish; }
port=$(cat "$standin/port")
export ONDO_TEST_CA_FILE=$standin/cert.pem

mkdir -p "$data"
printf '[General]\nShowMinimizeAlert=0\nTellanSignOnURL=https://127.0.0.1:%s\nTellanAddressBookHost=127.0.0.1:%s\n' \
  "$port" "$port" >"$data/state.ini"
# The files index covers one empty folder: the address book's scan is not
# queued behind a walk of the home folder.
mkdir -p "$work/empty"
index_only "$work/empty"
"$helpers/registry_writer" write HKCU '\Software\Microsoft\Office\11.0\Outlook\Setup' '' '' >/dev/null ||
  fail "setup" "no Outlook key"

# ---- the Tellan ID dialog ----
export ONDO_HEADLESS=0
start
wait_for 30 shown "$title_start( - [^\"]*)?" || fail "start" "the window is not shown"
post WM_ONDO_QUEUED_EVENT 7 0 || fail "dialog" "queued event 7 not posted"
if ! wait_for 20 shown "Sign In"; then
  shot no-dialog
  fail "dialog" "the Tellan ID dialog is not shown"
  installed_finish
fi
dx=$shownx dy=$showny
drive move "$((dx + 40))" "$((dy + 40))" sleep 300
shot id-dialog
pass "queued event 7 shows the Tellan ID dialog"
# The ID and password edits sit in the "Already have a Tellan ID?" group.
id_x=$((dx + ${ONDO_PORTAL_ID_X:-232})) id_y=$((dy + ${ONDO_PORTAL_ID_Y:-181}))
pw_x=$((dx + ${ONDO_PORTAL_PW_X:-232})) pw_y=$((dy + ${ONDO_PORTAL_PW_Y:-209}))
drive click "$id_x" "$id_y" sleep 200 type alice sleep 200
drive click "$pw_x" "$pw_y" sleep 200 type wrong sleep 200 key Tab
if wait_for 20 box_shown Error; then
  shot login-error
  pass "a wrong password shows the login error (see login-error.png)"
  drive key Return
  wait_for 10 box_gone || fail "login-error" "the box stays"
else
  shot no-error
  fail "login-error" "no error box (see no-error.png)"
fi
grep -q 'pwtoken_get?login=alice&passwd=wrong&src=wex' "$standin/requests.log" 2>/dev/null &&
  pass "the wrong password was asked about" || fail "wrong" "requests: $(cat "$standin/requests.log" 2>/dev/null)"
shot emptied
drive move "$((dx + 40))" "$((dy + 40))" sleep 200
drive click "$pw_x" "$pw_y" sleep 200 type "$password" sleep 200 key Tab
signed_on() { grep -q 'pwtoken_login?src=wex&token=tok987' "$standin/requests.log" 2>/dev/null; }
wait_for 20 signed_on && pass "the right password buys the token and the token the session" ||
  fail "sign-on" "requests: $(cat "$standin/requests.log" 2>/dev/null)"
sleep 1
box_gone && pass "a good sign-on shows no error" || { shot late-box; fail "sign-on" "a box is shown"; }
drive key Return
wait_for 10 hidden "Sign In" || fail "dialog" "OK does not close the dialog"

# ---- the address book: scanned once the ID is set ----
asked_book() { grep -q '"path": "/?v=XM&prog=wex"' "$standin/requests.log" 2>/dev/null; }
wait_for 60 asked_book && pass "the address book is asked for in full" ||
  fail "book" "requests: $(tail -3 "$standin/requests.log" 2>/dev/null)"
wait_for 60 index_has Quarbelle 1 && wait_for 10 index_has Pemberthwick 1 &&
  pass "both contacts of the reply are indexed" || fail "book" "the contacts are not indexed"
request "$(printf '2\tQuarbelle')"
if titled "$title_start - Contacts - Quarbelle"; then
  window_origin "Tellan"
  rowy=$((winy + ${ONDO_LIST_Y:-179}))
  shot contacts-found
  wait_rows 1 && pass "the Contacts tab finds the contact by name (see contacts-found.png)" ||
    fail "contacts" "$rows rows shown"
else
  fail "contacts" "no Contacts search"
fi
python3 - "$standin/requests.log" <<'PY' && pass "every request went over TLS, the token's after the password's" ||
import json, sys
paths = [json.loads(line) for line in open(sys.argv[1])]
if not paths or not all(p["tls"] for p in paths):
    sys.exit(1)
names = [p["path"].split("?")[0] for p in paths]
last_get = max(i for i, n in enumerate(names) if n == "/config/pwtoken_get")
sys.exit(0 if "/config/pwtoken_login" in names[last_get:] else 1)
PY
  fail "tls" "requests: $(cat "$standin/requests.log")"
stop

# ---- what stays on disk ----
line=$(head -1 "$data/qvd.dat" 2>/dev/null)
[[ "$line" == ondo1:* ]] && pass "qvd.dat holds a sealed line" || fail "qvd" "qvd.dat: ${line:-missing}"
leaks=$(grep -rlF -e "$password" -e 'Qu1nceP%40ss' -e tok987 -e 'v=1&n=abc' -e 'z=def' \
  "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" 2>/dev/null)
[ -z "$leaks" ] && pass "no file holds the password, the token or a session cookie" || fail "leak" "$leaks"
installed_finish
