#!/usr/bin/env bash
# The installed program's preview of a large file and its moves between
# e-mails and attachments, in a real X display: a fresh home with a 1 MB
# text file in ~/Documents whose made-up word is twice on its line 41, and an
# e-mail with one attachment in the index as a mail source leaves them. On
# the Files tab typing the word shows the big file with its hit in highlight
# colour 1; on the Email tab the e-mail's pop-up menu goes to its attachment
# (the Attachments search, the attachment row chosen and previewed: it
# cannot be found, so its preview says so), the attachment's menu back to
# its e-mail, F5 refreshes the views, and Open Attachments opens (or here:
# tells that it cannot find) the attachment. Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: previewnavigation_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup previewnavigation "$1"
word=quintorbal
python3 - "$docs/yearly.txt" "$word" <<'PY'
import sys
path, word = sys.argv[1], sys.argv[2]
with open(path, "w") as out:
    written, line = 0, 0
    while written < (1 << 20):
        text = (f"The {word} report names the {word} figures of the year.\n" if line == 40
                else f"Line {line} of the yearly notes and their words.\n")
        out.write(text)
        written += len(text)
        line += 1
PY

# The first start makes the index; then only ~/Documents is indexed and the
# mail source's rows are added.
index_after_first_start "$docs"
library=$(dirname "$(find "$work/prefix" -name 'libondolib.so*' | head -1)")
"$helpers/mail_seed" "$data" "$library" "$word" >"$work/seed.out" 2>&1 || fail "seed" "$(cat "$work/seed.out")"

start
sleep "${ONDO_INDEX_WAIT:-12}"
window_origin
# The preview's text area: right of the list, below the header and the
# Actions bar. The first hit is the selected one; the second shows colour 1.
marked() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + 410)) $((winy + 240)) $((winx + 920)) $((winy + 540)) ff9933 16
}
# The list's rows: the first at ONDO_LIST_Y below the window's top, 18
# pixels apart; selected_row prints the y of the row drawn selected in the
# picture $1.png (none: nothing).
rowx=$((winx + ${ONDO_LIST_X:-300}))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
selected_row() {
  local r y
  for r in 0 1 2 3 4 5; do
    y=$((rowy + 18 * r))
    [ "$("$helpers/pixel_count" "$work/$1.png" $((winx + 120)) $((y - 3)) $((winx + 390)) $((y + 3)) 308cc6 24)" -ge 200 ] &&
      { echo "$y"; return 0; }
  done
  return 1
}

# ---- the large text file ----
type_on_all "$word"
titled "Ondo - All - $word" && pass "typing titles the search" || fail "search" "not titled All - $word"
limit=$(($(date +%s) + 20))
count=0
while :; do
  shot bigfile
  count=$(marked bigfile)
  [ "${count:-0}" -ge 20 ] && break
  [ "$(date +%s)" -lt "$limit" ] || break
done
[ "${count:-0}" -ge 20 ] && pass "the 1 MB file's preview shows its hit marked ($count pixels)" ||
  fail "bigfile" "no marked hit ($count pixels; see bigfile.png)"

# ---- from the e-mail to its attachment and back ----
request "$(printf '3\t%s' "$word")"
titled "Ondo - Email - $word" && pass "the Email search is the current one" || fail "email" "not titled Email - $word"
# The search's own conditions (Source email, Type not attached) leave the
# e-mail alone: not the file, not its attachment.
drive sleep 1500
shot email-search
wait_rows 1 && pass "the Email search lists the e-mail alone" ||
  fail "email" "$rows rows (see email-search.png)"
drive click "$rowx" "$rowy" sleep 500 rightclick "$rowx" "$rowy" sleep 500
shot email-menu
# The menu's last entry: Go To Attachments.
drive key Up key Return
titled "Ondo - Attachments" && pass "Go To Attachments switches to the Attachments search" ||
  fail "go-to-attachments" "not titled Ondo - Attachments"
drive sleep 1500
shot attachment
wait_rows 1 && pass "the Attachments search lists the attachment alone" ||
  fail "go-to-attachments" "$rows rows (see attachment.png)"
error_page() { find "$work" -name 'error*.html' -exec grep -l "figures.txt" {} + 2>/dev/null | grep -q .; }
wait_for 10 error_page && pass "the attachment row is chosen and previewed (its error page names figures.txt)" ||
  fail "go-to-attachments" "no preview of figures.txt (see attachment.png)"

# The attachment's menu (on the row chosen for it): Open File, Send By
# Email, then Go To Email.
y=$(selected_row attachment) && pass "the attachment's row is selected" || fail "go-to-attachments" "no row selected"
drive rightclick "$rowx" "${y:-$rowy}" sleep 500
shot attachment-menu
drive key Down key Down key Down key Return
# The Email search comes back with its own last text.
titled "Ondo - Email - $word" "Ondo - Email" && pass "Go To Email switches back to the Email search" ||
  fail "go-to-email" "not titled Ondo - Email"
drive sleep 1500
shot email
y=$(selected_row email) && pass "the e-mail's row is selected" || fail "go-to-email" "no row selected"
# F5 refreshes the views: the same row stays chosen and shown.
drive key F5 sleep 1500
shot refreshed
[ "$(selected_row refreshed)" = "$y" ] && pass "F5 keeps the chosen row" || fail "refresh" "the selection moved (see refreshed.png)"

# Open Attachments (the menu's last but one entry): the attachment has no
# file here, which the user is told.
drive rightclick "$rowx" "${y:-$rowy}" sleep 500 key Up key Up key Return sleep 1000
shot opened
wait_for 10 grep -q "Unable to locate the attachment figures.txt" "$events" &&
  pass "Open Attachments reaches the attachment (not found: told)" ||
  fail "open-attachments" "no message about figures.txt in the event log"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
