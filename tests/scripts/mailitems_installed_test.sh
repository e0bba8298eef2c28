#!/usr/bin/env bash
# The installed program's commands on the rows of a Thunderbird profile's
# mail, in a real X display, as a new user meets them: the attachment's row
# (found by its text on the Attachments search) opens with Enter and with
# the row menu's "Open File" as a file taken out of the mbox, handed to the
# desktop's program for it; "Send By Email" hands that file to the mail
# client's registered program; "Print..." prints the previewed attachment.
# A mail in the profile's "Deleted Items" folder: Delete warns "One or more
# items will be permanently deleted." (a real message box), Cancel deletes
# nothing, OK takes the mail and its attachment's row out of the index; an
# Inbox mail found on the All search leaves it with Delete, unasked; the
# mbox stays as it was. Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: mailitems_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup mailitems "$1"

mozilla_profile
{
  attached_message "Tree list" "Bob Example <bob@example.org>" "me@example.org" \
    "See the attached list of quinceberry trees." trees.txt "$(printf 'apple\npear\nthe orchard list')"
  message "Dinner" "Carl Example <carl@example.org>" "me@example.org" "" "The tamarindo dessert was lovely."
} | mbox_folder Inbox
attached_message "Old plans" "Ann Example <ann@example.org>" "me@example.org" \
  "The zephyrine plans are void." oldplans.txt "the marrowfat notes" | mbox_folder "Deleted Items"
profile_sums() { find "$HOME/.thunderbird" -type f -exec md5sum {} + | sort; }
sums=$(profile_sums)
record_opening text/plain
record_mailer "Recorder Mail"

mail_first_scan
stop
mail_window

# ---- the attachment's row: Enter, then the row's menu ----
# opened_with <nth> <text>: the nth file handed to the desktop's program is
# a copy outside the profile holding the text; $copy names it.
opened_with() {
  copy=$(sed -n "$1p" "$opened" 2>/dev/null)
  [ -n "$copy" ] && [[ $copy != "$HOME/.thunderbird/"* ]] && grep -q -- "$2" "$copy" 2>/dev/null
}
search_tab 1 orchard
drive click "$rowx" "$rowy" sleep 1500
shot attachment-row
drive key Return
wait_for 20 opened_with 1 "the orchard list" && pass "Enter opens the attachment taken out of the mbox ($copy)" ||
  fail "open" "opened: $(cat "$opened" 2>/dev/null) (see attachment-row.png)"
[ "$(basename "${copy:-}")" = trees.txt ] && pass "the opened copy keeps the attachment's name" ||
  fail "open" "named $(basename "${copy:-}")"
list_menu "$rowy" 1 menu-open
wait_for 20 opened_with 2 "the orchard list" && pass "Open File on the row's menu opens it again" ||
  fail "open-menu" "opened: $(cat "$opened" 2>/dev/null) (see menu-open.png)"
list_menu "$rowy" 2 menu-send
sent_with() {
  local path
  path=$(sed -n 's/.*--attach //p' "$mailed" 2>/dev/null | tail -1)
  [ -n "$path" ] && grep -q -- "$1" "$path" 2>/dev/null
}
wait_for 20 sent_with "the orchard list" && pass "Send By Email hands the attachment to the mail client's program" ||
  fail "send" "mailed: $(cat "$mailed" 2>/dev/null) (see menu-send.png)"
drive click "$rowx" "$rowy" sleep 1500
list_menu "$rowy" 5 menu-print
print_to_file print && pass "Print... prints the previewed attachment ($(basename "$printed"))" ||
  fail "print" "no print dialog or nothing printed (see menu-print.png)"
stop

# ---- the mail in "Deleted Items": Delete asks, Cancel keeps it ----
# The message boxes are shown this time, and answered with the keys.
export ONDO_HEADLESS=0
mail_window
# attachment_listed: the first row of the Attachments search for the
# deleted mail's attachment is taken out of the mbox for the preview.
attachment_listed() {
  find "$TMPDIR" -name 'oldplans*' -delete 2>/dev/null
  search_tab 1 marrowfat
  drive click "$rowx" "$rowy"
  wait_for 10 eval 'find "$TMPDIR" -name "oldplans*" | grep -q .'
}
search_tab 3 zephyrine
choose email.html "Old plans" && pass "the mail in Deleted Items is found" || fail "deleted-items" "not found"
drive key Delete
# The warning with OK and Cancel ("One or more items will be permanently
# deleted.", as delete-asked.png shows).
if wait_for 10 box_shown Warning; then
  shot delete-asked
  pass "Delete on the mail in Deleted Items warns before deleting"
  drive key Escape
  wait_for 10 box_gone || fail "cancel" "the box stays"
  search_tab 3 zephyrine
  choose email.html "Old plans" && pass "Cancel deletes nothing" || fail "cancel" "the mail left the index"
  attachment_listed && pass "Cancel keeps the attachment's row" || fail "cancel" "the attachment's row left"
  search_tab 3 zephyrine
  choose email.html "Old plans"
  drive key Delete
  wait_for 10 box_shown || fail "delete" "no question the second time"
  drive key Return
  wait_for 10 box_gone || fail "delete" "the box stays"
  shot deleted
  search_tab 3 zephyrine
  ! choose email.html "Old plans" 5 && pass "OK takes the mail out of the index" || fail "delete" "still found"
  ! attachment_listed && pass "its attachment's row leaves the index with it" || fail "delete" "attachment still found"
else
  fail "deleted-items" "no question (see delete-asked.png)"
  shot delete-asked
fi

# ---- a mail of the Inbox on the All search: Delete takes it out of the
# index without a question ----
search_tab 0 tamarindo
choose email.html "Dinner" && pass "the Inbox mail is found on the All search" || fail "all-tab" "not found"
drive key Delete sleep 1500
shot all-tab-deleted
box_gone && pass "Delete asks nothing for one mail outside Deleted Items" || fail "all-tab" "a box (see all-tab-deleted.png)"
search_tab 0 tamarindo
! choose email.html "Dinner" 5 && pass "Delete on the All search takes the mail out of the index" ||
  fail "all-tab" "still found"
stop
[ "$(profile_sums)" = "$sums" ] && pass "the profile's files are unchanged" || fail "profile" "changed"
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
