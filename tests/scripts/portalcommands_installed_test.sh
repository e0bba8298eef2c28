#!/usr/bin/env bash
# The portal edition's instant-message and portal commands in the installed
# program, in a real X display, driven with XTest. The installed program
# file is made the portal edition (its startup flags "MURRA,NONET"
# replaced in place, as a build step does). No portal client is installed:
# "Send IM" on a conversation of the IM tab (off on a conference) and "Send
# IM to Contact" on a portal contact each write the one event-log line of
# the refusal naming the messenger id, and "New Contact" the offline notice
# (a no-network build is offline for the portal). What
# needs no portal client works: "Forward" hands the mail program (a
# recording stand-in) the shown conversation page as a "Forwarded IM log"
# message, "Search Web" on the search bar opens the portal's web search for
# the search text (its root without one) in the desktop's browser (a
# recording stand-in), and the Help menu's "Send Feedback" the portal's help
# page. The Actions toolbar over the preview shows the tab's commands
# (screenshots kept in $ONDO_TEST_KEEP's work folder).
#
# Usage: portalcommands_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup portalcommands "$1"
set_edition "MURRA,NONET"
record_opening text/html
touch "$opened"
record_mailer Eudora
title_start="Tellan Desktop Search"

index_after_first_start "$docs"
# A conversation of the portal's messenger and a portal contact with a
# messenger id, stored as their sources would; the conversation page the
# IM source writes for the shown conversation.
"$helpers/im_seed" "$data" "$program" "walloper_me" "quillon_im" "the zorblaxian plans" Log >/dev/null ||
  fail "setup" "no conversation"
"$helpers/im_seed" "$data" "$program" "walloper_me" "conference_room" "the quarterly conference minutes" \
  "Conference Log" >/dev/null || fail "setup" "no conference"
"$helpers/contact_seed" "$data" "$program" "Tellan!" "Zinnia Quarrington" zinnia@example.org Orchard "A note." \
  zinnia_im >/dev/null || fail "setup" "no contact"
printf '<html><body><p>quillon_im: the zorblaxian plans</p></body></html>\n' >"$data/im.html"
# The Contacts tab is there with a mail client's address book (Outlook's
# setup key stands in for it).
"$helpers/registry_writer" write HKCU '\Software\Microsoft\Office\11.0\Outlook\Setup' '' '' >/dev/null ||
  fail "setup" "no Outlook key"

start
wait_for 20 titled "$title_start - Email" || fail "start" "not titled $title_start - Email"
sleep "${ONDO_INDEX_WAIT:-5}"
activate
window_origin "Tellan"
shot window

# ---- Search Web: the portal's web search for the search text ----
request "$(printf '0\t')"
drive type zorblaxian
titled "$title_start - All - zorblaxian" || fail "search" "not titled All - zorblaxian"
web_x=$((winx + ${ONDO_WEB_X:-885})) web_y=$((winy + ${ONDO_WEB_Y:-73}))
drive click "$web_x" "$web_y"
wait_for 10 grep -qx "https://search.ondo-portal.example/search?fr=wex&ei=UTF-8&p=zorblaxian" "$opened" &&
  pass "Search Web opens the portal's web search for the search text" ||
  fail "search-web" "opened: $(cat "$opened")"
request "$(printf '0\t')"
titled "$title_start - All" || fail "search" "not titled All"
drive click "$web_x" "$web_y"
wait_for 10 grep -qx "https://search.ondo-portal.example/?fr=wex" "$opened" &&
  pass "without a search text it opens the web search's root" || fail "search-web" "opened: $(cat "$opened")"

# ---- the IM tab: Send IM refused, Forward mailed ----
request "$(printf -- '-2\tIM\tzorblaxian')"
titled "$title_start - IM - zorblaxian" || fail "im" "not titled IM - zorblaxian"
sleep 1
window_origin "Tellan"
drive click "$((winx + ${ONDO_LIST_X:-300}))" "$((winy + ${ONDO_LIST_Y:-179}))" sleep 1000
shot im-tab
bar_y=$((winy + ${ONDO_BAR_Y:-145}))
drive click "$((winx + ${ONDO_SENDIM_X:-493}))" "$bar_y"
wait_for 10 grep -q "Send IM: the portal client is not there to send a message to quillon_im." "$events" &&
  pass "Send IM on a conversation is refused for its other party, with one event-log line" ||
  fail "send-im" "events: $(tail -3 "$events" 2>/dev/null)"
drive click "$((winx + ${ONDO_FORWARD_X:-559}))" "$bar_y"
wait_for 10 mailed_with "Forwarded IM log" && mailed_with "the zorblaxian plans" &&
  pass "Forward hands the mail program the conversation page as a Forwarded IM log" ||
  fail "forward" "mailed: $(cat "$mailed" 2>/dev/null)"
# A conference has no one to send to.
request "$(printf -- '-2\tIM\tconference')"
titled "$title_start - IM - conference" || fail "im" "not titled IM - conference"
sleep 1
drive click "$((winx + ${ONDO_LIST_X:-300}))" "$((winy + ${ONDO_LIST_Y:-179}))" sleep 1000
shot im-conference
drive click "$((winx + ${ONDO_SENDIM_X:-493}))" "$bar_y" sleep 2000
! grep -q "send a message to conference_room" "$events" && pass "Send IM is off on a conference" ||
  fail "send-im" "sent to a conference"

# ---- the Contacts tab: Send IM to Contact refused, New Contact the portal's ----
request "$(printf '2\t')"
titled "$title_start - Contacts" || fail "contacts" "not titled Contacts"
sleep 1
drive click "$((winx + ${ONDO_LIST_X:-300}))" "$((winy + ${ONDO_LIST_Y:-179}))" sleep 1000
shot contacts-tab
drive click "$((winx + ${ONDO_SENDCONTACTIM_X:-745}))" "$bar_y"
wait_for 10 grep -q "Send IM: the portal client is not there to send a message to zinnia_im." "$events" &&
  pass "Send IM to Contact is refused for the contact's messenger id, with one event-log line" ||
  fail "send-contact-im" "events: $(tail -3 "$events" 2>/dev/null)"
activate
drive key ctrl+n
# A no-network build is offline for the portal: the add-contact page is
# refused with the offline notice (headless: an event-log line).
wait_for 10 grep -q "This functionality is not available while offline." "$events" &&
  pass "New Contact on a portal contact is refused offline, with the offline notice" ||
  fail "new-contact" "events: $(tail -3 "$events" 2>/dev/null)"

# ---- Help: the portal's entries ----
activate
drive key alt+h sleep 700
shot help-menu
drive key s
wait_for 10 grep -qx "https://help.ondo-portal.example/" "$opened" &&
  pass "Help > Send Feedback opens the portal's help page" || fail "feedback" "opened: $(cat "$opened")"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
