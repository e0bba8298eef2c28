#!/usr/bin/env bash
# The installed program's e-mail commands in a real X display, as a user of
# a mail client without a link of its own meets them: a stand-in source
# feeds two e-mails of the "Eudora" client to the index through the
# external-scanner channel; they are found by a word, and the e-mail row's
# pop-up menu hands the client's registered hand-off program ("DLLPath", a
# recording stand-in) a reply ("Re: " subject, to the sender), a reply to
# all (also to the other recipients) and a forward ("Fwd: ", no
# recipients); "Print..." prints the previewed page (to a PDF file);
# "New Email" opens an empty message. Screenshots kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: emailcommands_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup emailcommands "$1"

record_mailer Eudora

# record <uid> <subject> <folder>: an e-mail of the client as the external
# scanner's record (command 295), in hex.
record() {
  python3 - "$@" <<'PY'
import struct, sys
uid, subject, folder = sys.argv[1:4]
fields = [(0, "Email", "email"), (1, "Email", "email"), (2, subject, subject), (6, "Hello Bob, the numbers.", ""),
          (7, "", "the quuxolian budget numbers"), (8, "Eudora", "eudora"),
          (10, folder, folder), (77, subject, subject), (15, "alice@example.com", "alice@example.com"),
          (16, "bob@example.com", "bob@example.com"), (17, "carol@example.com", "carol@example.com"),
          (68, uid, uid)]
name = b"Eudora"
head = bytes([len(name)]) + name + bytes(31 - len(name)) + struct.pack("<ii", 68, len(fields))
base, texts, entries = 40 + 12 * len(fields), b"", b""
for field, text, value in fields:
    at = base + len(texts)
    texts += text.encode() + b"\0"
    value_at = base + len(texts)
    texts += value.encode() + b"\0"
    entries += struct.pack("<iii", field, at, value_at)
print((head + entries + texts).hex())
PY
}
index_after_first_start "$docs"
start
# The stand-in source hands in the e-mail once the program's channel takes it.
feed() {
  fed=$( { echo "send 295 $(record uid-1 'Budget plan' Inbox)"; echo quit; } | "$helpers/ext_scanner_client")
  [ "$fed" = "result 1" ]
}
wait_for 30 feed && pass "the source's e-mail is taken" || fail "setup" "the channel answered: $fed"
wait_indexed "quuxolian budget" 1
search_all quuxolian
drive click "$rowx" "$rowy" sleep 1000
shot found
wait_rows 1 && pass "the e-mail is found" || fail "search" "$rows rows shown"

list_menu "$rowy" 2 menu-reply
wait_for 10 mailed_with "mailto:alice@example.com?subject=Re: Budget plan" &&
  pass "Reply hands the client's program a Re: message to the sender" || fail "reply" "mailed: $(cat "$mailed" 2>/dev/null)"
mailed_with "----- Original Message -----" && pass "the reply quotes the message" || fail "reply" "no quote"
: >"$mailed"
list_menu "$rowy" 3 menu-replyall
wait_for 10 mailed_with "mailto:alice@example.com,bob@example.com?" && mailed_with "cc=carol@example.com" &&
  pass "Reply to All also writes to the other recipients" || fail "reply-all" "mailed: $(cat "$mailed" 2>/dev/null)"
: >"$mailed"
list_menu "$rowy" 4 menu-forward
wait_for 10 mailed_with "mailto:?subject=Fwd: Budget plan" && pass "Forward hands it a Fwd: message without recipients" ||
  fail "forward" "mailed: $(cat "$mailed" 2>/dev/null)"
: >"$mailed"
list_menu "$rowy" 5 menu-print
print_to_file print && pass "Print... prints the e-mail's page through the print dialog" ||
  fail "print" "no print dialog or nothing printed"
list_menu "$rowy" 1 menu-new
wait_for 10 grep -q "^mailto:" "$mailed" && pass "New Email opens a message" || fail "new" "mailed: $(cat "$mailed")"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
