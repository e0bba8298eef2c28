#!/usr/bin/env bash
# The installed program's menu-bar commands in a real X display, driven with
# XTest, as an administrator (-adminmode) meets them: the logo at the menu
# bar's right end opens the maker's product page in the desktop's browser
# (a recording stand-in); "New..." (Ctrl+N) on the e-mail tab hands the mail
# client's registered program (a recording stand-in) a new message, and on
# a selected Outlook contact asks Outlook for a new contact (not on this
# machine: one event-log line); Properties... of a ".zip" member shows the
# member extracted to a temporary file in the file manager (a stand-in on a
# private bus); Customize... edits the Actions menu, whose change goes into
# the files' item menu (the row's pop-up) and is stored in barsettings.ini.
# Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: menucommands_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup menucommands "$1"

mkdir -p "$docs/in"
echo "the quuxolian inner memo" >"$docs/in/inner.txt"
(cd "$docs/in" && zip -q ../pack.zip inner.txt) || { echo "FAIL: no zip (scripts/install-deps)"; exit 1; }
rm -r "$docs/in"
record_opening text/html
record_mailer Eudora
private_bus
fm=$work/shown.txt
background "$helpers/fake_filemanager" "$fm"
wait_for 10 test -e "$fm.ready" || fail "setup" "no stand-in file manager"

index_after_first_start "$docs"
# An Outlook contact, stored as its source would.
"$helpers/contact_seed" "$data" "$program" Outlook "Zinnia Quarrington" zinnia@example.org Orchard "A note." \
  >/dev/null || fail "setup" "no contact"
start -adminmode
titled "Ondo - Email" || fail "start" "not titled Ondo - Email"
sleep "${ONDO_INDEX_WAIT:-5}"
activate
window_origin
shot window

# ---- the logo: the maker's product page ----
drive click "$((winx + winw - 15))" "$((winy + 10))"
wait_for 10 grep -q "^https://.*/products/desktop/$" "$opened" &&
  pass "the logo opens the maker's product page" || fail "logo" "opened: $(cat "$opened" 2>/dev/null)"

# ---- New... (Ctrl+N): an e-mail on the e-mail tab, a contact on the contacts tab ----
# With no row selected the tab decides (a selected row's kind would).
request "$(printf '3\t')"
drive type zzqqx
titled "Ondo - Email - zzqqx" || fail "new-email" "not titled Ondo - Email - zzqqx"
activate
drive key ctrl+n
wait_for 10 grep -q "^mailto:" "$mailed" && pass "Ctrl+N on the e-mail tab opens a new message" ||
  fail "new-email" "mailed: $(cat "$mailed" 2>/dev/null)"
# An Outlook contact selected on the All tab: its kind and client decide.
request "$(printf '0\tQuarrington')"
titled "Ondo - All - Quarrington" || fail "new-contact" "not titled Ondo - All - Quarrington"
sleep 1
window_origin
drive click "$((winx + ${ONDO_LIST_X:-300}))" "$((winy + ${ONDO_LIST_Y:-202}))" sleep 800
shot contact
activate
drive key ctrl+n
wait_for 10 grep -q "New contact: the Outlook client is not there to make it." "$events" &&
  pass "Ctrl+N on an Outlook contact asks Outlook for a new contact" ||
  fail "new-contact" "events: $(tail -3 "$events" 2>/dev/null)"

# ---- Properties... of the archive's member ----
all_tab_ready
drive key ctrl+a type quuxolian
titled "Ondo - All - quuxolian" && pass "the search runs" || fail "search" "not titled All - quuxolian"
sleep 2
window_origin
rowx=$((winx + ${ONDO_LIST_X:-300}))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
drive click "$rowx" "$rowy" sleep 1000
shot found
wait_rows 1 && pass "the member is found" || fail "search" "$rows rows shown"
list_menu "$rowy" 6 menu-properties
member_shown() { grep -q "^properties file://.*/inner.txt$" "$fm" && ! grep -q "pack.zip" "$fm"; }
wait_for 10 member_shown && pass "Properties... shows the member extracted from pack.zip" ||
  fail "properties" "shown: $(cat "$fm" 2>/dev/null)"

# ---- Customize...: the Actions menu's first link removed ----
activate
drive key alt+v sleep 400 key t sleep 400 key c
wait_for 20 shown "Customize" || fail "customize" "no window titled Customize"
# The keyboard follows the pointer without a window manager.
drive move "$((shownx + 40))" "$((showny + 40))" sleep 500
# The bar choice holds the focus: the Actions menu, then its first link.
drive key Down sleep 300 key Tab key Tab key Tab sleep 300 key Home sleep 300
shot customize
drive key alt+r sleep 300
shot customize-removed
drive key Escape
wait_for 10 hidden "Customize" || fail "customize" "still shown"
activate
drive rightclick "$rowx" "$rowy" sleep 600
shot menu-customized
drive key Escape sleep 300
stop
first_link=$(awk '/^\[/ { f = ($0 == "[FilePopupMenu]") } f && /^Link0=/ { print; exit }' "$data/barsettings.ini" 2>/dev/null)
[[ "$first_link" == Link0=SendFileButton\|* ]] &&
  pass "the Actions menu's change went into the files' item menu and is stored" ||
  fail "customize" "FilePopupMenu: $first_link"
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
