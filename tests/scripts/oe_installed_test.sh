#!/usr/bin/env bash
# The installed program over a copied Outlook Express store in a fresh home,
# in a real X display, as a new user meets it: the store's folder is set by a
# ".reg" import (the Part of the registry the client would have written);
# "folders.dbx" holds Inbox, Local\Sub, a "Deleted Items" subtree (FolderId
# 5) and a folder whose file is missing. The scan completes; each made-up
# word finds its message in its folder, the Deleted Items subtree is left
# out; the preview shows a body read from its chain of blocks (a message of
# three blocks), the attachment's row shows the attached text, and Enter on
# a row opens "<subject>.eml" with the desktop's handler (a recording
# handler). In Tools > Options, the Outlook Express row's "Select Folders To
# Scan..." shows Deleted Items unchecked; checked there, "Index Outlook
# Express now" scans it and the folder below it. The store's files are
# byte-identical afterwards. Screenshots are kept in $ONDO_TEST_KEEP's work
# folder.
#
# Usage: oe_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup oe "$1"

# ---- the copied store ----
store=$HOME/OE\ Store
mkdir -p "$store" "$work/raw"
raw() { printf '%b' "$2" >"$work/raw/$1"; }
raw inbox1 'From: Ann Example <ann@example.org>\r\nTo: me@example.org\r\nSubject: Harvest plans\r\nDate: Mon, 28 Dec 2026 10:00:00 +0000\r\n\r\nThe zephyrwick harvest starts on Monday.\r\n'
long=$(python3 -c 'print("".join("line %03d of the long letter\\r\\n" % i for i in range(45)), end="")')
raw inbox2 "From: Bob Example <bob@example.org>\r\nTo: me@example.org\r\nSubject: Long letter\r\n\r\n${long}the marmaladon closing word\r\n"
raw inbox3 'From: Carl Example <carl@example.org>\r\nTo: me@example.org\r\nSubject: Tree list\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b1"\r\n\r\n--b1\r\nContent-Type: text/plain\r\n\r\nSee the attached quillfern list.\r\n--b1\r\nContent-Type: text/plain; name="trees.txt"\r\nContent-Disposition: attachment; filename="trees.txt"\r\n\r\napple\r\npear\r\nthe orchardine list\r\n--b1--\r\n'
raw sub1 'From: Dana Example <dana@example.org>\r\nTo: me@example.org\r\nSubject: Sub news\r\n\r\nThe quillastra meeting moved.\r\n'
raw trash1 'From: Eve Example <eve@example.org>\r\nTo: me@example.org\r\nSubject: Old trash\r\n\r\nA trashmoth rant.\r\n'
raw old1 'From: Eve Example <eve@example.org>\r\nTo: me@example.org\r\nSubject: Older trash\r\n\r\nAn oldwyrm rant.\r\n'
[ "$(wc -c <"$work/raw/inbox2")" -gt 1024 ] || fail "setup" "the long message fits in two blocks"
T=$'\t'
cat >"$work/store.txt" <<LIST
folder${T}1${T}0${T}Inbox${T}Inbox.dbx
folder${T}2${T}0${T}Local${T}
folder${T}3${T}2${T}Sub${T}Sub.dbx
folder${T}5${T}0${T}Deleted Items${T}Deleted Items.dbx
folder${T}6${T}5${T}Old${T}Old.dbx
folder${T}7${T}0${T}Missing${T}Missing.dbx
message${T}Inbox.dbx${T}0x80${T}Harvest plans${T}Ann Example [ann@example.org]${T}<1@example.org>${T}$work/raw/inbox1
message${T}Inbox.dbx${T}0${T}Long letter${T}Bob Example [bob@example.org]${T}<2@example.org>${T}$work/raw/inbox2
message${T}Inbox.dbx${T}0x80${T}Tree list${T}Carl Example [carl@example.org]${T}<3@example.org>${T}$work/raw/inbox3
message${T}Sub.dbx${T}0x80${T}Sub news${T}Dana Example [dana@example.org]${T}<4@example.org>${T}$work/raw/sub1
message${T}Deleted Items.dbx${T}0x80${T}Old trash${T}Eve Example [eve@example.org]${T}<5@example.org>${T}$work/raw/trash1
message${T}Old.dbx${T}0x80${T}Older trash${T}Eve Example [eve@example.org]${T}<6@example.org>${T}$work/raw/old1
LIST
"$helpers/mkdbx" "$store" "$work/store.txt" || fail "setup" "mkdbx"
[ ! -e "$store/Missing.dbx" ] || fail "setup" "Missing.dbx exists"
store_sums() { find "$store" -type f -exec md5sum {} + | sort; }
sums=$(store_sums)

# ---- the store's folder, as a user imports it ----
cat >"$work/oe.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Microsoft\\Outlook Express]
"Store Root"="$store"
REG
"$helpers/registry_writer" import "$work/oe.reg" && pass "the .reg file is imported" || fail "setup" "import"

# ---- the desktop's handler for .eml files ----
record_opening message/rfc822

# in_folder <word> <folder>: an indexed item holds the word and names the folder.
in_folder() {
  python3 - "$data" "$1" "$2" <<'PY'
import glob, os, sqlite3, sys
folder, word, name = sys.argv[1], sys.argv[2].lower(), sys.argv[3]
for path in glob.glob(os.path.join(glob.escape(folder), "ondoidx-*.db")):
    try:
        db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        for row in db.execute("SELECT * FROM fts_content"):
            texts = [v for v in row[1:] if isinstance(v, str)]
            if any(word in v.lower() for v in texts) and name in texts:
                sys.exit(0)
        db.close()
    except sqlite3.Error:
        pass
sys.exit(1)
PY
}

# ---- the first start: the source scans the store ----
client_first_scan OE "the Outlook Express source scans the store"
scanlog=$data/emailscan.log
grep -q "Found 2 folders" "$scanlog" && pass "two folders are scanned (Inbox, Local\\Sub; the Deleted Items subtree, the top folder without a file and the missing file left out)" ||
  fail "scan" "$(grep -n 'Found' "$scanlog")"
for pair in "zephyrwick:Inbox" "marmaladon:Inbox" "quillfern:Inbox" "quillastra:Local\\Sub"; do
  word=${pair%%:*} folder=${pair#*:}
  wait_for 30 in_folder "$word" "$folder" && pass "\"$word\" is indexed in folder $folder" ||
    fail "index" "\"$word\" not indexed in $folder"
done
! index_has trashmoth 1 && ! index_has oldwyrm 1 && pass "the Deleted Items subtree is not scanned" ||
  fail "index" "the Deleted Items subtree was scanned"
shot started
stop

# ---- the second start: the Email tab ----
mail_window
search_tab 3 zephyrwick
choose email.html "Harvest plans" && wait_for 10 page_has emailbody.html zephyrwick &&
  pass "the e-mail row shows its preview with the body read from the store" ||
  fail "preview" "$(head -c 300 "$data/email.html" 2>/dev/null); $(head -c 300 "$data/emailbody.html" 2>/dev/null)"
shot email-plain
search_tab 3 marmaladon
choose email.html "Long letter" && wait_for 10 page_has emailbody.html "marmaladon closing word" &&
  page_has emailbody.html "line 000 of the long letter" &&
  pass "the three-block message's preview shows its whole body" ||
  fail "blocks" "$(head -c 400 "$data/emailbody.html" 2>/dev/null)"
shot email-blocks

# The attachment's own row: found by its text, taken out of its message.
attachment_row orchardine "orchardine list" store

# Enter on an e-mail row: "<subject>.eml" opened with the desktop's handler.
search_tab 3 zephyrwick
drive click "$rowx" "$rowy" sleep 500 key Return
eml_opened() { grep -q 'Harvest plans\.eml' "$opened" 2>/dev/null; }
if wait_for 20 eml_opened; then
  pass "Enter opens $(basename "$(grep -m1 'Harvest plans' "$opened")")"
  file=$(grep -m1 'Harvest plans' "$opened")
  grep -q '^Subject: Harvest plans' "$file" && grep -q zephyrwick "$file" &&
    pass "the .eml file holds the subject and the body" || fail "eml" "$(head -c 300 "$file")"
else
  fail "eml" "nothing opened: $(cat "$opened" 2>/dev/null)"
fi
shot opened

# ---- the options dialog's Outlook Express row ----
# The tree's "Outlook Express" row (under Indexing, Email).
if mail_folder_selection 122 116 options-oe; then
  pass "Select Folders To Scan... opens the Folder Selection"
  shot folders
  # "Deleted Items" (the top node, unchecked: left out by default) checked, then OK.
  drive click $((optx + 225)) $((opty + 110)) sleep 500
  shot folders-checked
  drive click $((optx + 465)) $((opty + 466))
  wait_for 10 hidden "Folder Selection" || fail "folders" "still shown"
  selected() { grep -qF 'Deleted Items' "$data/includefolderlist-allOE.txt" 2>/dev/null; }
  wait_for 10 selected && pass "the checked Deleted Items subtree is in the selected list" ||
    fail "folders" "included: $(cat "$data"/include*OE* 2>/dev/null); files: $(ls "$data" | grep -i folderlist)"
else
  fail "folders" "no Folder Selection window"
fi
# "Index Outlook Express now": the next scan takes the Deleted Items subtree in.
if index_now OE 292 60; then
  pass "Index Outlook Express now starts a scan"
  wait_for 30 index_has trashmoth 1 && wait_for 30 in_folder oldwyrm "Deleted Items\\Old" &&
    pass "once selected, the Deleted Items subtree is scanned" ||
    fail "folders" "not scanned after its selection: $(grep -n 'Found\|Scanning' "$scanlog" | tail -6)"
else
  fail "index-now" "no scan: $(tail -3 "$scanlog")"
fi
shot options-indexed
close_options

stop
[ "$(store_sums)" = "$sums" ] && pass "the store's files are unchanged" || fail "store" "changed"
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
