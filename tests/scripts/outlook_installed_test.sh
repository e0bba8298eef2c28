#!/usr/bin/env bash
# The Outlook sources in the installed program, in a real X display. One
# installation and one set of fixtures per run; later Outlook checks go on
# in this file.
#
# Before the first start: the legacy .pst list "ol-pstfiles.txt" (one path
# twice) in the data folder, and a MAPI profile made with the installed
# ondo-mapi (which writes Outlook's set-up key with the first profile). The
# first start shows the Contacts tab, migrates the list into the settings
# once and deletes the file. After the profile is deleted (the key goes with
# the last profile) a restart shows no Contacts tab. The installation's
# "MailSupport" 0 turns MAPI profiles off. Screenshots are kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: outlook_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup outlook "$1"

fixture=$(fixtures_dir)/testPST.pst
mapi=$work/prefix/bin/ondo-mapi
setup_key='\Software\Microsoft\Office\11.0\Outlook\Setup'
mkdir -p "$data" "$work/empty"
printf '[General]\nShowMinimizeAlert=0\n' >"$data/state.ini"
index_only "$work/empty"
printf '%s\n%s\n' "$fixture" "$fixture" >"$data/ol-pstfiles.txt"

# user_key <key>: the current user's registry holds the key.
user_key() { "$helpers/registry_writer" read HKCU "$1" '' >/dev/null 2>&1; }
# probe <command>: the Outlook probes over a copy of this installation's
# registry (the user's and the machine's files).
probe() {
  mkdir -p "$work/regcopy"
  cp "$userreg" "$work/regcopy/user.reg" 2>/dev/null || : >"$work/regcopy/user.reg"
  cp "$work/prefix/etc/ondo/machine.reg" "$work/regcopy/machine.reg"
  ONDO_REGISTRY_DIR=$work/regcopy "$helpers/outlook_probe" "$@"
}

# ---- the installed tool: a profile and its .pst, the store's dump ----
check "ondo-mapi is linked from bin" test -x "$mapi"
check "a default profile is added" "$mapi" profile add --default Personal
check "the profile's .pst is added" "$mapi" pst add Personal "$fixture"
"$mapi" profile list >"$work/profiles.txt"
check "the profile is listed as default" grep -q "^Personal	default" "$work/profiles.txt"
check "its service names the file" grep -q "MSUPST MS.*$fixture" "$work/profiles.txt"
check "the first profile wrote Outlook's set-up key" user_key "$setup_key"
if "$mapi" store dump "$fixture" >"$work/dump.txt"; then
  # The same folders as an independent reader's export.
  pffexport -q -t "$work/x" "$fixture" >/dev/null 2>&1 || fail "pffexport" "did not run"
  theirs=$(cd "$work/x.export" && find . -type d ! -name 'Message[0-9]*' ! -path '*/Message[0-9]*/*' \
    ! -name . | sed 's|^\./|\\|; s|/|\\|g' | sort)
  ours=$(awk -F'\t' '$1 == "folder" { print $3 }' "$work/dump.txt" | sort)
  [ "$ours" = "$theirs" ] && pass "the dump lists the reader's folders" ||
    fail "dump" "folders differ: ours [$ours] theirs [$theirs]"
  [ "$(grep -c '^message	' "$work/dump.txt")" = 7 ] && pass "the dump lists the seven messages" ||
    fail "dump" "$(grep -c '^message	' "$work/dump.txt") messages"
else
  fail "dump" "ondo-mapi store dump failed"
fi
# ---- a writable store: the .pst exported and imported dumps the same ----
# no_ids <dump>: the dump without its entry-id column.
no_ids() { awk -F'\t' 'BEGIN { OFS = "\t" } $1 == "store" || $1 == "folder" || $1 == "message" { $2 = "" } { print }' "$1"; }
"$mapi" store export "$fixture" >"$work/fixture.json" || fail "export" "the .pst was not exported"
check "a writable store is made" "$mapi" store init "$work/mine.db"
check "the fixture is imported" "$mapi" store import "$work/mine.db" "$work/fixture.json"
"$mapi" store dump "$work/mine.db" >"$work/mine.txt"
[ "$(no_ids "$work/mine.txt")" = "$(no_ids "$work/dump.txt")" ] && pass "the imported store dumps as the .pst does" ||
  fail "import" "dumps differ (see mine.txt, dump.txt)"
first=$(awk -F'\t' '$1 == "message" { print $2; exit }' "$work/mine.txt")
bin=$(awk -F'\t' '$1 == "folder" && $3 ~ /supprimés$/ { print $2 }' "$work/mine.txt")
check "a message is touched" "$mapi" touch "$work/mine.db" "$first"
check "a message is moved" "$mapi" move "$work/mine.db" "$first" "$bin"
"$mapi" store dump "$work/mine.db" >"$work/moved.txt"
awk -F'\t' -v id="$first" '$1 == "message" && $2 == id { print $3 }' "$work/moved.txt" | grep -q 'supprimés$' &&
  pass "the moved message is in the other folder" || fail "move" "not moved"
check "a message is deleted" "$mapi" rm "$work/mine.db" "$first"
[ "$("$mapi" store dump "$work/mine.db" | grep -c '^message	')" = 6 ] && pass "six messages are left" ||
  fail "rm" "not deleted"
sum=$(md5sum <"$fixture")
pst_first=$(awk -F'\t' '$1 == "message" { print $2; exit }' "$work/dump.txt")
"$mapi" touch "$fixture" "$pst_first" 2>"$work/touch.err" && fail "pst write" "a .pst was changed" ||
  { grep -q 80070005 "$work/touch.err" && pass "a write to the .pst is refused (MAPI_E_NO_ACCESS)" ||
    fail "pst write" "$(cat "$work/touch.err")"; }
[ "$(md5sum <"$fixture")" = "$sum" ] && pass "the .pst is unchanged" || fail "pst write" "checksum changed"

[ "$(probe version)" = 11 ] && pass "the probes see Outlook 11" || fail "version" "$(probe version)"
[ "$(probe mailsupport)" = 1 ] && pass "the installation lets MAPI profiles be used" ||
  fail "mailsupport" "profiles not supported"

# ---- the first start: Outlook seen, the .pst list migrated ----
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
window_origin
activate
shot contacts
# bar_ink <picture>: the dark pixels of the tab bar right of the Files and
# Attachments buttons (where the Contacts button is).
bar_ink() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + 260)) $((winy + 140)) $((winx + 560)) $((winy + 156)) 000000 100
}
with_contacts=$(bar_ink contacts)
stop
check "the legacy list file is gone" test ! -e "$data/ol-pstfiles.txt"
entries=$(grep -c "^[0-9]*\.Name=$fixture\$" "$data/state.ini")
[ "$entries" = 1 ] && pass "the settings hold the path once" ||
  fail "migration" "$entries entries: $(sed -n '/GeneralEmailOutlookPSTOptions/,/^\[/p' "$data/state.ini")"
grep -q '^\[GeneralEmailOutlookPSTOptions\]' "$data/state.ini" && pass "in the .pst section" ||
  fail "migration" "no GeneralEmailOutlookPSTOptions section"

# ---- the profile deleted: no Outlook, no Contacts tab ----
check "the profile is deleted" "$mapi" profile delete Personal
user_key "$setup_key" && fail "setup key" "still there after the last profile" ||
  pass "the last profile took the set-up key with it"
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
window_origin
activate
shot no-contacts
without_contacts=$(bar_ink no-contacts)
stop
[ "$with_contacts" -gt $((without_contacts + 40)) ] && pass "the Contacts tab came and went with the profile" ||
  fail "contacts tab" "ink with the profile $with_contacts, without $without_contacts"

# ---- the walk and the scans of the Outlook bases (outlook_driver's test kind) ----
# A default profile with a .pst of its own and a writable store, another
# profile that reaches the same store; a data folder of the driver's.
driver() { "$helpers/outlook_driver" --data "$work/driver" "$@"; }
cat >"$work/walk.json" <<'JSON'
{"store": {"name": "Walk Store"}, "root": {"folders": [{"name": "Top", "role": "ipm_subtree", "folders": [
  {"name": "Inbox", "messages": [{"subject": "one"}, {"subject": "two"}, {"subject": "three"}],
   "folders": [{"name": "Junk", "messages": [{"subject": "deep"}]}]},
  {"name": "Junk", "messages": [{"subject": "spam"}]}]}]}}
JSON
"$mapi" store init "$work/walk.db" "Walk Store" && "$mapi" store import "$work/walk.db" "$work/walk.json" ||
  fail "driver" "no writable store"
"$mapi" profile add --default Walker && "$mapi" pst add Walker "$fixture" && "$mapi" pst add Walker "$work/walk.db" ||
  fail "driver" "no profile"
driver walk >"$work/walk.txt"
[ "$(grep -c '^store' "$work/walk.txt")" = 2 ] && pass "the walk lists the profile's two stores" ||
  fail "walk" "$(cat "$work/walk.txt")"
# depths in walk order: store after store, each root (1) first and then its
# subfolders breadth-first (depths never fall back within a store)
depths=$(awk -F'\t' '$1 == "folder" { print $2 }' "$work/walk.txt" | tr '\n' ' ')
awk -F'\t' '$1 == "folder" { if ($2 != 1 && $2 < last) bad = 1; last = $2 } END { exit bad }' "$work/walk.txt" &&
  [ "$(grep -c "^folder	1	" "$work/walk.txt")" = 2 ] &&
  pass "each store's root, then its subfolders breadth-first ($depths)" || fail "walk" "order $depths"
[ "$(driver --depth 1 walk | awk -F'\t' '$1 == "folder" && $2 > 1' | wc -l)" = 0 ] &&
  pass "depth limit 1: store roots only" || fail "walk" "deeper folders at depth 1"
[ "$(driver --depth 2 walk | awk -F'\t' '$1 == "folder" && $2 > 2' | wc -l)" = 0 ] &&
  [ "$(driver --depth 2 walk | awk -F'\t' '$1 == "folder" && $2 == 2' | wc -l)" -gt 0 ] &&
  pass "depth limit 2: roots and their subfolders" || fail "walk" "depth 2"
excluded=$(driver --exclude Junk walk | awk -F'\t' '$1 == "folder" { print $3 }')
! grep -qx '\\Junk' <<<"$excluded" && grep -qx '\\Inbox\\Junk' <<<"$excluded" &&
  pass "an excluded name under the root is skipped, deeper it is walked" || fail "walk" "exclusion: $excluded"
"$mapi" profile add Second && "$mapi" pst add Second "$work/walk.db" >/dev/null
driver --now 46000 scan test >"$work/scan1.txt"
grep -q "Not adding duplicate store: Walk Store" "$work/driver/emailscan.log" &&
  pass "a store reached through two profiles is walked once in a logon" || fail "scan" "no duplicate store line"
grep -q "scan complete" "$work/scan1.txt" && pass "the first scan completes" || fail "scan" "$(cat "$work/scan1.txt")"
# store_rows: the writable store's messages as "folder<TAB>subject", sorted
# (the dump's paths start at the store's root, the index's below the top of
# the message tree)
store_rows() { "$mapi" store dump "$work/walk.db" | awk -F'\t' '$1 == "message" { sub(/^\\Top/, "", $3); print $3 "\t" $4 }' | sort; }
index_rows() { driver dump-index | awk -F'\t' '$3 ~ /^(one|two|three|deep|spam)$/ { print $2 "\t" $3 }' | sort; }
[ "$(index_rows)" = "$(store_rows)" ] && pass "the index holds the store's messages" ||
  fail "scan" "index [$(index_rows)] store [$(store_rows)]"
two=$("$mapi" store dump "$work/walk.db" | awk -F'\t' '$1 == "message" && $4 == "two" { print $2 }')
three=$("$mapi" store dump "$work/walk.db" | awk -F'\t' '$1 == "message" && $4 == "three" { print $2 }')
"$mapi" rm "$work/walk.db" "$two" && "$mapi" touch "$work/walk.db" "$three" || fail "scan" "rm or touch failed"
: >"$work/driver/emailscan.log"
driver --now 46000.5 --last-full 46000 scan test >/dev/null
grep -q 'Folder count mismatch in "Inbox"' "$work/driver/emailscan.log" &&
  pass "the second scan logs the Inbox's count mismatch and passes it again" || fail "rescan" "no mismatch line"
[ "$(index_rows)" = "$(store_rows)" ] && pass "after the rescan the index matches the store" ||
  fail "rescan" "index [$(index_rows)] store [$(store_rows)]"
: >"$work/driver/emailscan.log"
driver --now 46000.9583 --last-full 46000 scan test >/dev/null
grep -q "Forcing full scan" "$work/driver/emailscan.log" && fail "marker" "forced at 23 hours" ||
  pass "23 hours after the last full scan no full scan is forced"
: >"$work/driver/emailscan.log"
driver --now 46001.0417 --last-full 46000 scan test >/dev/null
grep -q "Forcing full scan after at least 24 hours" "$work/driver/emailscan.log" &&
  pass "25 hours after the last full scan a full scan is forced" || fail "marker" "not forced at 25 hours"
grep -A1000 "Forcing full scan" "$work/driver/emailscan.log" | grep -q "Scan finished" &&
  test ! -e "$work/driver/allfullscan-Outlook.dat" && pass "the marker is gone after \"Scan finished\"" ||
  fail "marker" "left behind"
"$mapi" profile delete Walker >/dev/null; "$mapi" profile delete Second >/dev/null

# ---- "MailSupport" 0: no profiles ----
"$mapi" profile add Other >/dev/null
ONDO_REGISTRY_DIR=$work/prefix/etc/ondo "$helpers/outlook_probe" set-mailsupport 0 ||
  fail "mailsupport" "not written"
[ "$(probe mailsupport)" = 0 ] && pass "MailSupport 0 turns MAPI profiles off" ||
  fail "mailsupport" "profiles still supported"

# ---- a suspend and a resume: the Outlook source lets go and takes up again ----
# The program listens for the login manager on the system bus: a private bus
# stands in for it, with a stand-in login manager that sends PrepareForSleep.
private_bus
DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
export DBUS_SYSTEM_BUS_ADDRESS
coproc LOGIN1 { exec "$helpers/login1_fake" 2>>"$work/login1.err"; }
extra_pids+=("$LOGIN1_PID")
login1_say() {
  local answer=""
  echo "$1" >&"${LOGIN1[1]}"
  read -r -t 10 answer <&"${LOGIN1[0]}"
  [ "$answer" = "sent $1" ]
}
read -r -t 10 ready <&"${LOGIN1[0]}"
[ "${ready:-}" = ready ] && pass "the login manager's stand-in owns its name" ||
  fail "login1" "not ready: $(cat "$work/login1.err")"
pim_logs="emailscan.log contactscan.log calendarscan.log journalscan.log notescan.log otaskscan.log"
# in_pim_logs <text>: each of the six Outlook scan logs holds the text.
in_pim_logs() {
  local log
  for log in $pim_logs; do grep -q "$1" "$data/$log" 2>/dev/null || return 1; done
}
rm -f "$data"/*scan.log
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
login1_say true || fail "suspend" "the signal was not sent"
wait_for 30 in_pim_logs "Outlook release" && pass "a suspend releases Outlook in the six scan logs" ||
  fail "suspend" "no \"Outlook release\" in every scan log"
posted=$(grep -n "Posting OutlookRelease event" "$data/emailscan.log" | head -1 | cut -d: -f1)
released=$(grep -n "Outlook release" "$data/emailscan.log" | head -1 | cut -d: -f1)
[ -n "$posted" ] && [ "$posted" -lt "${released:-0}" ] && pass "the suspend was posted to the scanner thread first" ||
  fail "suspend" "no \"Posting OutlookRelease event\" before the release in emailscan.log"
in_pim_logs "CleanupMAPI" && pass "the release cleans MAPI up" || fail "suspend" "no CleanupMAPI in every scan log"
login1_say false || fail "resume" "the signal was not sent"
wait_for 30 in_pim_logs "Outlook restart" && pass "a resume restarts the Outlook scans in the six scan logs" ||
  fail "resume" "no \"Outlook restart\" in every scan log"
stop
# Nothing in this run logged on to MAPI: its end writes no uninitialisation.
grep -q "MAPIUninitialize" "$data/emailscan.log" && fail "end" "MAPIUninitialize without an initialisation" ||
  pass "the end uninitialises MAPI only when it was initialised"
exec {LOGIN1[1]}>&-

installed_finish
