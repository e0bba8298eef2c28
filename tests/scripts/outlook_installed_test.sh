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

# ---- "MailSupport" 0: no profiles ----
"$mapi" profile add Other >/dev/null
ONDO_REGISTRY_DIR=$work/prefix/etc/ondo "$helpers/outlook_probe" set-mailsupport 0 ||
  fail "mailsupport" "not written"
[ "$(probe mailsupport)" = 0 ] && pass "MailSupport 0 turns MAPI profiles off" ||
  fail "mailsupport" "profiles still supported"

installed_finish
