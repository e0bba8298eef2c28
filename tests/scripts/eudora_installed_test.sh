#!/usr/bin/env bash
# The installed program over an Eudora mail folder in a fresh home, in a real
# X display, as a new user meets it. The folder (as copied from Windows:
# "DESCMAP.PCE", ".toc" tables written from the client's layout, an
# "eudora.ini" naming the attachment folder) holds a mailbox "In", a
# subfolder "Sub" with a mailbox "Box" whose file has LF line ends, a
# mailbox whose file is missing, a three-field line, a name with a comma, a
# subfolder line looping back through a symbolic link, and one mailbox for
# each hostile table (103 bytes, a count of 65535 on a short file, offsets
# past the mailbox, a date 0xFFFFFFFF, length 0). Set through [General]
# "EudoraFolder", the scan completes; each word finds its message; the
# folder is "Sub\Box"; status 0 reads "Unread"; the preview shows the body;
# the converted attachments in the attachment folder (a quoted PDF path, an
# unquoted one, a moved file found by its name) are indexed as child rows on
# the Attachments tab and the PDF is previewed; "/etc/passwd", "../../x" and
# a file outside the folder are not indexed. The options dialog's Eudora row
# and its "Select Folders To Scan..." show the mailboxes. A third start
# with only the copied command line in the registry finds the folder and
# writes it to "EudoraFolder"; the portal edition leaves it unscanned.
# Screenshots are kept in $ONDO_TEST_KEEP's
# work folder.
#
# Usage: eudora_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup eudora "$1"

# ---- the mail folder ----
eudora=$HOME/Mail
files=$HOME/EudoraFiles
mkdir -p "$eudora/Sub.fol" "$files" "$work/outside"
# eudora_message <subject> <status header lines> <body>: one message, CR LF.
eudora_message() {
  printf 'From ???@??? Mon Dec 28 09:00:00 2026\nFrom: Ann Example <ann@example.org>\nTo: me@example.org\n'
  printf 'Subject: %s\nDate: Mon, 28 Dec 2026 09:00:00 +0000\nMessage-ID: <%s@example.org>\n%s\n%s\n\n' \
    "$1" "${1// /.}" "$2" "$3"
}
crlf() { sed 's/$/\r/'; }
{
  eudora_message "Harvest plans" "" "Hello, the glimmerwort harvest starts on Monday." | crlf
  eudora_message "Quarterly report" "" "$(printf 'The figures are attached.\nAttachment Converted: "%s/report.pdf"\nAttachment Converted: /old/place/moved.txt\nAttachment Converted: /etc/passwd\nAttachment Converted: ../../x\nAttachment Converted: %s/outside/secret.txt' "$files" "$work")" | crlf
} >"$eudora/In.mbx"
# LF line ends, an unquoted path.
eudora_message "Garden news" "" "$(printf 'The bluebellion festival is on Sunday.\nAttachment Converted: %s/notes.txt' "$files")" \
  >"$eudora/Sub.fol/Box.mbx"
"$helpers/pdf_pages" "$files/report.pdf" "The zorblaxian quarterly report." || fail "setup" "no PDF"
echo "the quillwort notes" >"$files/notes.txt"
echo "the marzipanic moved file" >"$files/moved.txt"
echo "the grumblewick secret" >"$work/outside/secret.txt"
echo "the grumblewick x" >"$work/x"
echo "the grumblewick x" >"$HOME/x"
"$helpers/eudora_toc" "$eudora/In.mbx" "$eudora/IN.TOC" 0 1 && "$helpers/eudora_toc" "$eudora/Sub.fol/Box.mbx" "$eudora/Sub.fol/Box.toc" ||
  fail "setup" "no tables of contents"
# One mailbox per hostile table; the words of the ones the reader keeps.
hostile() {  # <name> <word>
  eudora_message "Hostile $1" "" "the $2 words" | crlf >"$eudora/$1.mbx"
}
hostile Short tinsnip; hostile Count copperwink; hostile Past pastelmoth; hostile Late lanternfig; hostile Zero zeroquill
python3 - "$eudora" <<'PY'
import os, struct, sys
folder = sys.argv[1]
def toc(name, entries, count=None, cut=None):
    data = bytearray(104)
    struct.pack_into("<H", data, 102, len(entries) if count is None else count)
    for offset, length, date, status in entries:
        entry = bytearray(218)
        struct.pack_into("<IIIB", entry, 0, offset, length, date, status)
        data += entry
    open(os.path.join(folder, name + ".toc"), "wb").write(bytes(data[:cut] if cut else data))
size = lambda name: os.path.getsize(os.path.join(folder, name + ".mbx"))
toc("Short", [(0, size("Short"), 0, 1)], cut=103)
toc("Count", [(0, size("Count"), 0, 1)], count=65535)
toc("Past", [(0, size("Past"), 0, 1), (size("Past"), 10, 0, 1), (size("Past") - 5, 10, 0, 1)])
toc("Late", [(0, size("Late"), 0xFFFFFFFF, 1)])
toc("Zero", [(0, 0, 0, 1)])
PY
printf '%s\r\n' "In,In.mbx,S,N" "Sub,Sub.fol,F,N" "Gone,Gone.mbx,S,N" "Three,fields,S" "Smith, Jones,Short.mbx,S,N" \
  "Count,Count.mbx,S,N" "Past,Past.mbx,S,N" "Late,Late.mbx,S,N" "Zero,Zero.mbx,S,N" "Loop,Loop.fol,F,N" \
  >"$eudora/DESCMAP.PCE"
printf 'Box,Box.mbx,S,N\n' >"$eudora/Sub.fol/descmap.pce"
ln -s "$eudora" "$eudora/Loop.fol"
printf '[Settings]\r\nAutoReceiveAttachmentsDirectory=%s\r\n' "$files" >"$eudora/Eudora.ini"
folder_sums() { find "$eudora" "$files" -type f -exec md5sum {} + | sort; }
sums=$(folder_sums)

# ---- the first start: [General] "EudoraFolder" names the folder ----
scanlog=$data/emailscan.log
mkdir -p "$data" "$work/empty"
printf '[General]\nShowMinimizeAlert=0\nEudoraFolder=%s\n' "$eudora" >"$data/state.ini"
index_only "$work/empty"
start
wait_for 120 client_scanned Eudora 1 && pass "the Eudora source scans the mail folder" ||
  fail "scan" "no finished scan: $(tail -5 "$scanlog" 2>/dev/null)"
grep -q "Using $files for Eudora attachment folder." "$scanlog" && pass "the attachment folder comes from eudora.ini" ||
  fail "attachments" "$(grep -i attach "$scanlog" | head -3)"
for word in glimmerwort bluebellion copperwink pastelmoth lanternfig zeroquill; do
  wait_for 30 index_has "$word" 1 && pass "the message with $word is indexed" || fail "index" "$word not indexed"
done
! index_has tinsnip 1 && pass "the mailbox of a 103-byte table has no messages" || fail "hostile" "tinsnip indexed"
# The stored row of a message: folder (10) and status (22) of the item whose
# text has the word.
row_has() {  # <word> <value>
  python3 - "$data" "$1" "$2" <<'PY'
import glob, os, sqlite3, sys
folder, word, value = sys.argv[1], sys.argv[2].lower(), sys.argv[3]
for path in glob.glob(os.path.join(glob.escape(folder), "ondoidx-*.db")):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    for row in db.execute("SELECT * FROM fts_content"):
        texts = [v for v in row[1:] if isinstance(v, str)]
        if any(word in t.lower() for t in texts) and value in texts:
            sys.exit(0)
sys.exit(1)
PY
}
row_has bluebellion 'Sub\Box' && pass "the LF mailbox's message is in folder Sub\\Box" || fail "folder" "no row with Sub\\Box"
row_has glimmerwort Unread && pass "status 0 reads Unread" || fail "status" "not Unread"
row_has zorblaxian report.pdf && pass "the quoted PDF path's file is indexed with its content" ||
  fail "attachments" "report.pdf's text not indexed"
wait_for 20 row_has quillwort notes.txt && pass "the LF mailbox's unquoted attachment path is indexed" ||
  fail "attachments" "notes.txt not indexed"
wait_for 20 row_has marzipanic moved.txt && pass "a moved attachment is found by its name in the folder" ||
  fail "attachments" "moved.txt not indexed"
! index_has grumblewick 1 && ! index_has 'root:x:0' 1 &&
  pass "paths outside the attachment folder index nothing" || fail "attachments" "a file outside was indexed"
grep -q "Could not locate Eudora attachment: /etc/passwd" "$scanlog" && pass "the refused path is logged" ||
  fail "attachments" "no log line for /etc/passwd"
shot started
stop
[ "$(folder_sums)" = "$sums" ] && pass "the mail folder's files are unchanged" || fail "folder" "changed"

# ---- the second start: the Email and Attachments tabs, the options ----
mail_window
search_tab 3 glimmerwort
if choose email.html "Harvest plans" && wait_for 10 page_has emailbody.html glimmerwort; then
  pass "the e-mail row shows its preview page with the body read from the mailbox"
else
  fail "preview" "email.html: $(head -c 300 "$data/email.html" 2>/dev/null); body: $(head -c 300 "$data/emailbody.html" 2>/dev/null)"
fi
shot email-plain
search_tab 3 bluebellion
choose email.html "Garden news" && wait_for 10 page_has emailbody.html bluebellion &&
  pass "the subfolder's message is previewed" || fail "preview" "$(head -c 300 "$data/emailbody.html" 2>/dev/null)"
search_tab 3 figures
choose email.html "report.pdf" && pass "the message names its attachments" ||
  fail "attachments" "$(head -c 400 "$data/email.html" 2>/dev/null)"
shot email-attachment
search_tab 1 zorblaxian
drive click "$rowx" "$rowy" sleep 3000
shot attachment-row
# The PDF's page drawn in the preview: dark text right of the list.
pdf_ink=$("$helpers/pixel_count" "$work/attachment-row.png" $((winx + 420)) $((winy + 280)) $((winx + 900)) \
  $((winy + 480)) 000000 120)
[ "${pdf_ink:-0}" -gt 50 ] && pass "the attachment row previews the PDF's page" ||
  fail "attachment-row" "no page text drawn ($pdf_ink dark pixels, see attachment-row.png)"

# ---- the options dialog's Eudora row ----
# The tree's "Eudora" row (above "Mozilla Clients"), then its "Select
# Folders To Scan..."
if mail_folder_selection "${ONDO_EUDORA_ROW_X:-90}" "${ONDO_EUDORA_ROW_Y:-126}" options-eudora; then
  pass "Select Folders To Scan... opens the Folder Selection"
  selx=$shownx sely=$showny
  drive click $((selx + 20)) $((sely + 41)) sleep 500
  shot folders
  drive key Escape
  wait_for 10 hidden "Folder Selection" || fail "folders" "still shown"
else
  fail "folders" "no Folder Selection window"
fi
close_options
stop
[ "$(folder_sums)" = "$sums" ] && pass "the mail folder's files are still unchanged" || fail "folder" "changed"

# ---- the third start: only the copied command line names the folder ----
# A new user's data folder: the first pass is due at once.
rm -rf "$data"
mkdir -p "$data"
printf '[General]\nShowMinimizeAlert=0\n' >"$data/state.ini"
index_only "$work/empty"
"$helpers/registry_writer" write HKCU '\Software\Qualcomm\Eudora\Commandline' current \
  "\"/opt/e/eudora\" $eudora" >/dev/null || fail "setup" "no command line value"
start
wait_for 120 client_scanned Eudora 1 && pass "with the command line alone the folder is scanned" ||
  fail "registry" "no scan: $(tail -3 "$scanlog")"
stop
grep -qxF "EudoraFolder=$eudora" "$data/state.ini" && pass "the folder is written to EudoraFolder" ||
  fail "registry" "$(grep -i eudora "$data/state.ini")"

# ---- the portal edition: the source is disabled ----
set_edition "MURRA,NONET"
mkdir -p "$data"
printf '[General]\nShowMinimizeAlert=0\nEudoraFolder=%s\n' "$eudora" >"$data/state.ini"
index_only "$work/empty"
scanlog=$data/emailscan.log
start
# The files source's first pass is done by the time the mail sources had
# their turn (the Eudora pass started within two seconds of the start above).
files_done() { [ -e "$data/allFiles-fullscancomplete.dat" ]; }
wait_for 120 files_done || fail "portal" "no files pass"
sleep 10
! grep -q "Starting Incremental Eudora Scan" "$scanlog" && pass "the portal edition does not scan Eudora" ||
  fail "portal" "Eudora scanned"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
