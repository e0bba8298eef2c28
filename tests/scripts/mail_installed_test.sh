#!/usr/bin/env bash
# The installed program over a Thunderbird profile in a fresh home, in a real
# X display, as a new user meets it: the mail source finds the profile and
# indexes its mbox folders (Inbox and Sent, a plain, an HTML and a message
# with an attachment); on the Email tab a body word lists its message and
# choosing the row shows the e-mail preview page with its header and body,
# and the attachment's own row (found by its text) is taken out of the mbox;
# the finished first pass counts as the full scan, so the next is not forced;
# Reply and Forward hand the prepared message to the desktop's mail program
# (a recording handler named for mailto links); the options dialog's Mozilla
# row shows the profile's folders in "Folder Selection" and its "Index ...
# now" button starts a scan; an address-book entry (added between two runs
# through the contact item) shows the contact pane page; a subfolder renamed
# and one deleted after the first session's scan leave no stale items at the
# next scan (the renamed one's message indexed once, the deleted one's gone).
# Screenshots are kept
# in $ONDO_TEST_KEEP's work folder.
#
# Usage: mail_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup mail "$1"

# ---- the profile: ~/.thunderbird/profiles.ini, one local account ----
mozilla_profile
{
  message "Harvest plans" "Ann Example <ann@example.org>" "Me <me@example.org>" "" \
    "$(printf 'Hello,\nthe glimmerwort harvest starts on Monday.\nBring baskets.\n-- Ann')"
  message "Garden newsletter" "Garden Club <club@example.org>" "me@example.org" \
    "$(printf 'MIME-Version: 1.0\nContent-Type: text/html; charset=utf-8\n')" \
    '<html><body><h1>Newsletter</h1><p>The <b>bluebellion</b> festival is on Sunday.</p></body></html>'
  attached_message "Tree list" "Bob Example <bob@example.org>" "me@example.org" \
    "See the attached list of quinceberry trees." trees.txt "$(printf 'apple\npear\nthe orchard list\n')"
} | mbox_folder Inbox
message "Dinner" "Me <me@example.org>" "Carl Example <carl@example.org>" "" "The tamarindo dessert was lovely." |
  mbox_folder Sent
# Two subfolders of the Inbox: one renamed and one deleted after the first
# scan, in the first session of the new data folder.
mkdir -p "$mail_dir/Inbox.sbd"
message "Special offer" "Dana Example <dana@example.org>" "me@example.org" "" "The marzipanic sale ends soon." |
  mbox_folder Inbox.sbd/Special
message "Hostile words" "Eve Example <eve@example.org>" "me@example.org" "" "A grumblewick rant." |
  mbox_folder Inbox.sbd/Hostile
profile_sums() { find "$HOME/.thunderbird" -type f -exec md5sum {} + | sort; }
sums=$(profile_sums)

# ---- the mail program: a recording handler for mailto links ----
record_mailto
count_lines() { local n; n=$(grep -c -- "$1" "$2" 2>/dev/null); echo "${n:-0}"; }

# ---- the first start: the source scans the profile ----
mail_first_scan
scanlog=$data/emailscan.log
grep -q "Found Thunderbird profile \"default\"" "$scanlog" && pass "it finds the Thunderbird profile" ||
  fail "scan" "profile not found: $(head -20 "$scanlog" 2>/dev/null)"
shot started
stop
[ "$(profile_sums)" = "$sums" ] && pass "the profile's files are unchanged" || fail "profile" "changed"
# The folder renamed and the folder deleted, as the mail program does it.
mv "$mail_dir/Inbox.sbd/Special" "$mail_dir/Inbox.sbd/Renamed"
mv "$mail_dir/Inbox.sbd/Special.msf" "$mail_dir/Inbox.sbd/Renamed.msf"
rm "$mail_dir/Inbox.sbd/Hostile" "$mail_dir/Inbox.sbd/Hostile.msf"
sums=$(profile_sums)
# The finished pass counts as the source's full scan: its marker, and only
# that first pass is a forced full one.
[ -e "$data/allMozilla-fullscancomplete.dat" ] && pass "the finished pass records the source's full scan" ||
  fail "full-scan" "no allMozilla-fullscancomplete.dat"
forced() { count_lines "Forcing full scan after at least 24 hours" "$scanlog"; }
[ "$(forced)" = 1 ] && pass "the first pass is the forced full one" || fail "full-scan" "forced $(forced) times"

# ---- between the runs: an address-book entry, stored as its source would ----
"$helpers/contact_seed" "$data" "$work/prefix/lib/ondo" Mozilla "Zinnia Quarrington" zinnia@example.org \
  "Orchard Supplies" "Asks about the pruning shears." >"$work/seeded.txt" &&
  pass "an address-book entry is added through the contact item" || fail "contact" "not added"

# ---- the second start: the Email tab ----
mail_window
# listed <include|exclude> <folder>: the folder selection's list names it.
listed() { grep -qxF "Thunderbird\\default\\Local Folders\\$2" "$data/${1}folderlist-allMozilla.txt" 2>/dev/null; }

search_tab 3 glimmerwort
if choose email.html "Harvest plans" && wait_for 10 page_has emailbody.html glimmerwort; then
  pass "the e-mail row shows its preview page with the body read from the mbox"
else
  fail "preview" "email.html: $(head -c 300 "$data/email.html" 2>/dev/null); body: $(head -c 300 "$data/emailbody.html" 2>/dev/null)"
fi
grep -q 'Ann Example' "$data/email.html" && pass "the page holds the sender" || fail "preview" "no sender in email.html"
shot email-plain
# What the preview shows, as the browser renders it: the text of its header
# and of its body frame, each selected and copied (the clipboard read back).
copied_at() {
  echo -n | xclip -selection clipboard
  drive click "$1" "$2" sleep 300 key ctrl+a key ctrl+c sleep 300
  xclip -o -selection clipboard 2>/dev/null
}
header_shows_to() { copied_at $((winx + 600)) $((winy + 212)) | grep -q 'To:.*me@example.org'; }
body_shows_word() { copied_at $((winx + 700)) $((winy + 320)) | grep -q glimmerwort; }
wait_for 10 header_shows_to && pass "the rendered preview shows the To value" ||
  fail "preview" "rendered header: $(copied_at $((winx + 600)) $((winy + 212)) | head -c 300)"
wait_for 10 body_shows_word && pass "the rendered preview shows the body" ||
  fail "preview" "rendered body: $(copied_at $((winx + 700)) $((winy + 320)) | head -c 300)"
drive click "$rowx" "$rowy" sleep 300

# ---- Reply and Forward: the mail program receives the prepared message ----
# The e-mail toolbar's buttons, right of the list.
drive click $((winx + ${ONDO_REPLY_X:-624})) $((winy + ${ONDO_BAR_Y:-172}))
if wait_for 20 handed_over 1; then
  [ "$(mailto_part subject 1)" = "Re: Harvest plans" ] && pass "Reply: subject Re: Harvest plans" ||
    fail "reply" "subject $(mailto_part subject 1)"
  [[ "$(mailto_part to 1)" == *ann@example.org* ]] && pass "Reply: to the sender" || fail "reply" "to $(mailto_part to 1)"
  [[ "$(mailto_part body 1)" == *"Original Message"*glimmerwort* ]] && pass "Reply: the body quoted" ||
    fail "reply" "body $(mailto_part body 1 | head -c 300)"
else
  fail "reply" "nothing handed to the mail program: $(tail -5 "$events" 2>/dev/null)"
fi
drive click $((winx + ${ONDO_FORWARD_X:-752})) $((winy + ${ONDO_BAR_Y:-172}))
if wait_for 20 handed_over 2; then
  [ "$(mailto_part subject 2)" = "Fwd: Harvest plans" ] && pass "Forward: subject Fwd: Harvest plans" ||
    fail "forward" "subject $(mailto_part subject 2)"
  [ -z "$(mailto_part to 2)" ] && pass "Forward: no recipient yet" || fail "forward" "to $(mailto_part to 2)"
  [[ "$(mailto_part body 2)" == *glimmerwort* ]] && pass "Forward: the body quoted" ||
    fail "forward" "body $(mailto_part body 2 | head -c 300)"
else
  fail "forward" "nothing handed to the mail program"
fi
drive click $((winx + ${ONDO_REPLYALL_X:-684})) $((winy + ${ONDO_BAR_Y:-172}))
if wait_for 20 handed_over 3; then
  [ "$(mailto_part subject 3)" = "Re: Harvest plans" ] && [[ "$(mailto_part to 3)" == *ann@example.org*me@example.org* ]] &&
    pass "Reply All: to the sender and the other recipients" ||
    fail "reply-all" "to $(mailto_part to 3), subject $(mailto_part subject 3)"
else
  fail "reply-all" "nothing handed to the mail program"
fi
drive click $((winx + ${ONDO_NEW_X:-479})) $((winy + ${ONDO_BAR_Y:-172}))
wait_for 20 handed_over 4 && [ -z "$(mailto_part subject 4)$(mailto_part to 4)" ] &&
  pass "New: an empty message" || fail "new" "$(sed -n 4p "$handed")"

# ---- the HTML message, the one with an attachment, the Sent folder ----
search_tab 3 bluebellion
choose email.html "Garden newsletter" && wait_for 10 page_has emailbody.html "<b>bluebellion</b>" &&
  pass "the HTML message's body is shown as HTML" || fail "html" "$(head -c 300 "$data/emailbody.html" 2>/dev/null)"
shot email-html
search_tab 3 quinceberry
choose email.html "trees.txt" && wait_for 10 page_has emailbody.html quinceberry &&
  pass "the message with an attachment names it" || fail "attachment" "$(head -c 400 "$data/email.html" 2>/dev/null)"
shot email-attachment
# The attachment's own row (its text indexed): on the Attachments search a
# word of the file lists it, and choosing it takes the file out of its
# message in the mbox for the preview.
# The copy holds the file's bytes, complemented when it is for the viewer.
attachment_row orchard "orchard list" mbox
search_tab 3 tamarindo
choose email.html "Dinner" && pass "the Sent folder's message is found" || fail "sent" "not shown"

# ---- the contact on the All tab: the contact pane page ----
search_tab 0 quarrington
choose contact.html "Zinnia Quarrington" && page_has contact.html "Orchard Supplies" &&
  pass "the contact row shows the contact pane page" || fail "contact" "$(head -c 400 "$data/contact.html" 2>/dev/null)"
shot contact
# A contact has no indexing status of a file: the status bar's status panel
# (right of the count and title panels) stays empty. Its text starts at the
# panel's left; the scan progress bar at the bar's right end is not looked at.
status_ink=$("$helpers/pixel_count" "$work/contact.png" $((winx + 310)) $((winy + winh - 18)) $((winx + 600)) \
  $((winy + winh - 4)) 000000 120)
[ "${status_ink:-1}" = 0 ] && pass "the contact row's status panel names no file status" ||
  fail "contact" "status panel drawn ($status_ink dark pixels, see contact.png)"

# ---- the options dialog's Mozilla row ----
# The tree's "Mozilla Clients" row, then its "Select Folders To Scan..."
if mail_folder_selection 117 144 options-mozilla; then
  pass "Select Folders To Scan... opens the Folder Selection"
  selx=$shownx sely=$showny
  # The profile's node and its account's opened, the first folder's box
  # unchecked (Inbox or Sent: the order is the folder listing's), then OK.
  drive click $((selx + 20)) $((sely + 41)) sleep 500 click $((selx + 39)) $((sely + 59)) sleep 500
  shot folders
  drive click $((selx + 80)) $((sely + 77)) sleep 300
  shot folders-unchecked
  drive click $((selx + 282)) $((sely + 397))
  wait_for 10 hidden "Folder Selection" || fail "folders" "still shown"
  one_unchecked() { listed exclude Sent || listed exclude Inbox; }
  wait_for 10 one_unchecked
  if listed exclude Sent && listed include Inbox; then
    gone=tamarindo gonesubject=Dinner kept=glimmerwort keptsubject="Harvest plans"
  elif listed exclude Inbox && listed include Sent; then
    gone=glimmerwort gonesubject="Harvest plans" kept=tamarindo keptsubject=Dinner
  fi
  [ -n "${gone:-}" ] && pass "the profile's folders Inbox and Sent are listed; one is unchecked" ||
    fail "folders" "excluded: $(cat "$data/excludefolderlist-allMozilla.txt" 2>/dev/null);" \
      "included: $(cat "$data/includefolderlist-allMozilla.txt" 2>/dev/null)"
else
  fail "folders" "no Folder Selection window"
fi
# "Index Mozilla Clients now": a scan starts at once, without the unchecked
# folder.
if index_now Netscape 287 30; then
  pass "Index Mozilla Clients now starts a scan"
  tail -4 "$scanlog" | grep -q "Actually scanning 1 folders" && pass "the scan leaves the unchecked folder out" ||
    fail "index-now" "$(tail -4 "$scanlog")"
  [ "$(forced)" = 1 ] && pass "the pass after a recorded full scan is not forced" ||
    fail "index-now" "forced $(forced) times: $(grep -n Forcing "$scanlog")"
  # The folders renamed and deleted after the first session's scan: the
  # index keeps the renamed one's message once (none when the selection left
  # it out with its Inbox) and the deleted one's not at all.
  renamed=1
  listed exclude 'Inbox\Renamed' && renamed=0
  renamed_once() { index_has marzipanic "$renamed" && ! index_has marzipanic $((renamed + 1)); }
  wait_for 30 renamed_once && pass "the renamed folder's message is indexed once ($renamed)" ||
    fail "vanished" "the renamed folder's message is not indexed $renamed times"
  ! index_has grumblewick 1 && pass "the deleted folder's message left the index" ||
    fail "vanished" "the deleted folder's message is still indexed"
else
  fail "index-now" "no scan: $(tail -3 "$scanlog")"
fi
shot options-indexed
close_options
activate
if [ -n "${gone:-}" ]; then
  search_tab 3 "$gone"
  ! choose email.html "$gonesubject" 5 && pass "the unchecked folder's message left the index" ||
    fail "folders" "the unchecked folder's message is still found"
  shot unchecked
  search_tab 3 "$kept"
  choose email.html "$keptsubject" && pass "the other folder's message stays" || fail "folders" "gone too"
fi

stop
[ "$(profile_sums)" = "$sums" ] && pass "the profile's files are still unchanged" || fail "profile" "changed"
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
