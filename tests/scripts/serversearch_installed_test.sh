#!/usr/bin/env bash
# Two installed copies on 127.0.0.1: the second, in its own home, indexes a
# folder and serves it as a search server (its favourite "Docs" published);
# the first, in a real X display, has that server in its saved-searches
# tree: its check downloads the published search into "saved searches/
# 127.0.0.1/", the search opens a server-search tab whose rows come from the
# server page by page (server.log), five quick text changes reach the server
# as two requests; a row chosen shows the server's file in the preview, and
# a search of Internet results (the search's own kind) shows each row from
# its template; with the server gone the list says why; the server
# copy restarted with one search's version raised and one search taken out
# of its favourites (its other favourites kept): the client's next check
# downloads the new version and deletes the unpublished one, telling the user
# when it was on screen; Delete on a server row (twice, with real boxes)
# asks the server alone to remove it, one request a row: its file stays on
# this disk (the copies share it), the server serves it no more and the
# tab's rows come again without it, with nothing to tell; with the tree
# saved as during a check (made again after the start), through a stand-in
# for the authentication proxy the login prompt comes once (answered through
# XTest) and the rows follow;
# then the client as the workgroup-client edition goes through the server
# installation's own authentication proxy, which asks the server for
# "/ondo?user=<user>&sids=<words>&<query>" (screenshots kept in
# $ONDO_TEST_KEEP's work folder).
#
# Usage: serversearch_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup serversearch "$1"

# ---- the server copy ----
copy_setup server
port=$(free_port)
tree=$copy/tree
mkdir -p "$tree" "$copy_data/saved searches"
for i in $(seq -w 1 60); do echo "koala note number $i" >"$tree/koala note $i.txt"; done
echo "a wombat alone" >"$tree/wombat.txt"
server_ini=$copy_data/state.ini
printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$tree" >"$server_ini"
ini_set "$server_ini" General ServerMode 1
ini_set "$server_ini" General ServerPort "$port"
ini_set "$server_ini" General ShowServerWarning 0
# The shipped packages count as installed: the server publishes only Docs.
ini_set "$server_ini" General StandardSearchesVer 1685
ini_set "$server_ini" General SampleSearchesVer 1685
# Docs and 44 more favourites, all published.
saved_search "$copy_data/saved searches/Docs.Ondo" Files 4101
nodes=(' <node order="0" image="1" expanded="0" caption="Docs" values="NodeType=s&#13;Name=Docs&#13;InLocalSearches=t&#13;"/>')
for i in $(seq -w 1 44); do
  saved_search "$copy_data/saved searches/Pub$i.Ondo" Files $((5000 + 10#$i))
  nodes+=(" <node order=\"$((10#$i))\" image=\"1\" expanded=\"0\" caption=\"Pub$i\" values=\"NodeType=s&#13;Name=Pub$i&#13;InLocalSearches=t&#13;\"/>")
done
tree_file "$copy_data/favtree.ini" "${nodes[@]}"
serverlog=$copy_data/server.log
rows() { curl -s -m 10 "http://127.0.0.1:$port/ondo?cmd=results&search=Docs&format=serversearch&$1"; }
copy_start
serves_all() { rows term=koala | grep -q $'^1\t60\r'; }
wait_for 120 serves_all && pass "the server copy serves its 60 koala files" || fail "server" "$(rows term=koala | head -c 200)"

# ---- the client copy: the server in its tree ----
mkdir -p "$data/saved searches"
saved_search "$data/saved searches/Mine.Ondo" Files 4102
tree_file "$data/searchestree.ini" \
  ' <node order="0" image="1" expanded="0" caption="Mine" values="NodeType=s&#13;Name=Mine&#13;InLocalSearches=t&#13;"/>' \
  ' <node order="1" image="2" expanded="1" caption="127.0.0.1" values="NodeType=sf&#13;ServerIniIndex=0&#13;ServerStatus=nl&#13;">' \
  '  <node order="2" image="-1" expanded="0" caption="Loading..." values="NodeType=st&#13;"/>' \
  ' </node>'
index_only "$docs"
ini_set "$data/state.ini" General SupportServerSearches 1
ini_set "$data/state.ini" General StandardSearchesVer 1685
ini_set "$data/state.ini" General SampleSearchesVer 1685
ini_set "$data/state.ini" Servers Name0 127.0.0.1
ini_set "$data/state.ini" Servers Loc0 127.0.0.1
ini_set "$data/state.ini" Servers Port0 "$port"
ini_set "$data/state.ini" Servers Root0 /
ini_set "$data/state.ini" Servers Command0 ondo
# A server checked is checked again after 5 s (not an hour).
ini_set "$data/state.ini" General ServerCheckRate 5000
start
downloaded="$data/saved searches/127.0.0.1/Docs.Ondo"
wait_for 90 test -f "$downloaded" && pass "the published search is downloaded into saved searches/127.0.0.1" ||
  fail "folders" "no $downloaded: $(ls -R "$data/saved searches")"
grep -q "<DBPort>$port</DBPort>" "$downloaded" && pass "the downloaded search names the server's port" ||
  fail "folders" "$(cat "$downloaded")"
wait_for 60 test -f "$data/saved searches/127.0.0.1/Pub44.Ondo"
stored=$(find "$data/saved searches/127.0.0.1" -maxdepth 1 -name 'Pub*.Ondo' | wc -l)
[ "$stored" = 44 ] && pass "all 45 published searches are stored" || fail "folders" "$stored of Pub01..Pub44"
# Asked for at most 20 a request: the 45 (and the shipped ones) in batches.
batches=$(grep -a "cmd=publishedsearches&uids=" "$serverlog" | sed 's/.*uids=\([^&]*\)&.*/\1/' | awk -F'%0D%0A' '{ print NF }')
largest=$(echo "$batches" | sort -n | tail -1)
count=$(echo "$batches" | wc -l)
[ "$largest" -le 20 ] && [ "$count" -ge 3 ] && pass "published searches come 20 at a time ($count requests)" ||
  fail "folders" "batches: $(echo $batches)"
grep -q '^Loc0=127.0.0.1' "$data/state.ini" && pass "[Servers] Loc0=127.0.0.1" || fail "folders" "no Loc0"

# ---- the server-search tab: its first page ----
results_requests() { grep -c "cmd=results&format=serversearch&search=Docs" "$serverlog"; }
before=$(results_requests)
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala')"
titled "Ondo - Docs on 127.0.0.1 - koala" && pass "the server search is the current one" ||
  fail "tab" "titled $(xwininfo -root -tree | grep -o '"Ondo[^"]*"' | head -1)"
wait_for 30 bash -c "[ \$(grep -c 'cmd=results&format=serversearch&search=Docs' '$serverlog') -gt $before ]" &&
  pass "the tab asks the server for its rows" || fail "rows" "no results request in server.log"
first=$(grep "cmd=results&format=serversearch&search=Docs" "$serverlog" | tail -1)
[[ $first == *"firstRow=0&count="*"&term=koala"* ]] && pass "the first page: firstRow=0 with term=koala" ||
  fail "rows" "$first"
shot rows
# last_results: the last results request of the Docs search in server.log.
last_results() { grep "cmd=results&format=serversearch&search=Docs" "$serverlog" | tail -1; }
# A column's search field: its text reaches the server as that column's term.
window_origin
rowx=$((winx + 150))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
wait_rows_over() { wait_for 30 eval "[ \"\$(rows_shown)\" -ge $1 ]"; }
wait_rows_over 10 || fail "rows" "the first page is not shown"
column_term() { last_results | grep -Eq "&term=koala&.*term[0-9]+=05|&term[0-9]+=05"; }
drive click $((winx + 80)) $((winy + 186)) sleep 300 type 05
wait_for 20 column_term && pass "a column search is sent as its column's term" ||
  fail "columns" "$(grep 'cmd=results&format' "$serverlog" | tail -1)"
shot column
# The column's text cleared: all 60 rows again, then End shows the last
# page, which is asked for.
drive click $((winx + 80)) $((winy + 186)) key ctrl+a key BackSpace
wait_for 20 eval '! column_term' || fail "columns" "the cleared column is still sent: $(last_results)"
wait_rows_over 10 || fail "rows" "the rows are not shown again"
later_page() { grep "cmd=results&format=serversearch&search=Docs" "$serverlog" | grep -v "firstRow=0&" | grep -q "term=koala"; }
drive click "$rowx" $((winy + 300)) sleep 300 key End
wait_for 20 later_page && pass "a later page is asked for from its first row" ||
  fail "rows" "no request past row 0: $(tail -5 "$serverlog")"
shot lastpage

# ---- five quick text changes: two requests ----
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\t')"
titled "Ondo - Docs on 127.0.0.1" || fail "holdback" "the search text was not cleared"
# No request on its way: the count stays for a second.
quiet() { local count; count=$(results_requests); sleep 1; [ "$(results_requests)" = "$count" ]; }
wait_for 30 quiet || fail "holdback" "the requests do not settle"
before=$(results_requests)
drive type womba
wait_for 20 eval '[ $(($(results_requests) - before)) -ge 2 ]'
# Nothing more comes after the held-back one (three hold-back times).
drive sleep 1500
after=$(results_requests)
[ $((after - before)) = 2 ] && pass "five changes, two requests (the first at once, the last held back)" ||
  fail "holdback" "$((after - before)) requests: $(tail -8 "$serverlog")"
grep "cmd=results&format=serversearch&search=Docs" "$serverlog" | tail -1 | grep -q "term=womba" &&
  pass "the held-back request has the whole text" || fail "holdback" "$(tail -3 "$serverlog")"
shot wombat

# ---- a server row chosen: the file in the preview, its hit marked ----
drive type t
wait_for 20 eval 'last_results | grep -q "term=wombat"' || fail "server-preview" "no request for wombat"
wait_rows 1 || fail "server-preview" "$rows rows for wombat"
drive click "$rowx" "$rowy"
# The file's one hit is the current one, drawn in the selection's colour.
marked_hit() {
  shot server-file 200
  marked=$("$helpers/pixel_count" "$work/server-file.png" $((winx + 410)) $((winy + 200)) $((winx + winw - 10)) \
    $((winy + winh - 40)) 308cc6 24)
  [ "${marked:-0}" -ge 20 ]
}
wait_for 30 marked_hit && pass "the server's file row shows the file with its hit marked ($marked pixels)" ||
  fail "server-preview" "no marked hit ($marked pixels; see server-file.png)"

# ---- a server search of Internet results: each row from the search's template ----
stop
python3 - "$downloaded" "$data/saved searches/WebDocs.Ondo" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
template = ('<html><head><title>row</title></head><body style="font-size:40px">'
            '<h1>Server row <!--FIELD_1_TEXT--></h1></body></html>')
escaped = template.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
text = re.sub(r'TabName="[^"]*"', 'TabName="WebDocs"', text, count=1)
text = re.sub(r"<SearchUID>\d+</SearchUID>", "<SearchUID>4999</SearchUID>", text)
text = re.sub(r"<DBOriginKind>\d*</DBOriginKind>", "<DBOriginKind>2</DBOriginKind>", text)
text = re.sub(r"<DBTemplate>.*?</DBTemplate>|<DBTemplate/>", "", text, flags=re.S)
text = text.replace("</DBOriginKind>", "</DBOriginKind>\n\t\t<DBTemplate>%s</DBTemplate>" % escaped, 1)
open(sys.argv[2], "w", encoding="utf-8").write(text)
PY
# Its node in the searches tree, beside Mine (a local search of that server).
python3 - "$data/searchestree.ini" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
at = next(i for i, line in enumerate(lines) if 'caption="Mine"' in line)
lines.insert(at + 1, ' <node order="99" image="1" expanded="0" caption="WebDocs" '
             'values="NodeType=s&#13;Name=WebDocs&#13;ServerLoc=127.0.0.1&#13;InLocalSearches=t&#13;"/>')
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines))
PY
start
request "$(printf -- '-3\tWebDocs\t127.0.0.1\ttrue\twombat')"
titled "Ondo - WebDocs - wombat" "Ondo - WebDocs on 127.0.0.1 - wombat" && pass "the Internet-kind server search is the current one" ||
  fail "template" "titled $(xwininfo -root -tree | grep -o '"Ondo[^"]*"' | head -1)"
window_origin
rowx=$((winx + 150))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
wait_rows 1 || fail "template" "$rows rows for wombat"
drive click "$rowx" "$rowy"
template_page() {
  find "$work" -name 'usetemplate*.html' -exec grep -q "Server row wombat.txt" {} \; \
    -exec grep -q "<base href=\"http://127.0.0.1:$port/" {} \; -print 2>/dev/null | grep -q .
}
wait_for 30 template_page && pass "the row's page is the server's template filled from the row, based at the server" ||
  fail "template" "no filled template page: $(find "$work" -name 'usetemplate*.html' -exec cat {} + 2>/dev/null | head -c 300)"
shot server-template

# ---- the server gone: the list says why ----
copy_stop
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala note')"
wait_for 30 grep -q "Server search (results)" "$data/usage.log" && pass "the failed request is logged" ||
  fail "gone" "$(tail -5 "$data/usage.log")"
drive sleep 1000
shot servergone

# ---- the server copy restarted: Docs in a new version, Pub20 unpublished ----
# Pub20 is the search on screen.
request "$(printf -- '-3\tPub20\t127.0.0.1\tfalse\tkoala')"
titled "Ondo - Pub20 on 127.0.0.1 - koala" || fail "version" "Pub20 not on screen"
sed -i 's|<SearchVersion>1</SearchVersion>|<SearchVersion>2</SearchVersion>|' "$copy_data/saved searches/Docs.Ondo"
grep -q '<SearchVersion>2</SearchVersion>' "$copy_data/saved searches/Docs.Ondo" || fail "version" "Docs.Ondo not edited"
grep -q 'caption="Pub20"' "$copy_data/favtree.ini" || fail "version" "no Pub20 in the server's favtree.ini"
grep -v 'caption="Pub20"' "$copy_data/favtree.ini" >"$copy/favtree.ini" && mv "$copy/favtree.ini" "$copy_data/favtree.ini"
copy_start
wait_for 120 serves_all || fail "version" "the server copy did not come back"
# The names with UIDs: "uid,version:name" lines.
published=$(curl -s -m 10 "http://127.0.0.1:$port/ondo?cmd=publishednames&uids=1&uid=" | tr -d '\r')
published_count=$(grep -Ec '^[0-9]+,[0-9]+:(Docs|Pub[0-9]+)$' <<<"$published")
[ "$published_count" = 44 ] && ! grep -q ':Pub20$' <<<"$published" && [ ! -e "$copy_data/favtree.ini.bad" ] &&
  pass "the server copy keeps its other 44 favourites" ||
  fail "favourites" "$published_count published; $(ls "$copy_data" | tr '\n' ' '); $(head -5 <<<"$published")"
grep -q '^4101,2:Docs$' <<<"$published" && pass "the server publishes Docs in version 2" ||
  fail "version" "$(grep Docs <<<"$published")"
folder="$data/saved searches/127.0.0.1"
wait_for 60 grep -q '<SearchVersion>2</SearchVersion>' "$folder/Docs.Ondo" &&
  pass "the new version of Docs is downloaded" || fail "version" "$(grep SearchVersion "$folder/Docs.Ondo")"
wait_for 30 eval '[ ! -e "$folder/Pub20.Ondo" ]' && pass "the unpublished Pub20 is deleted" ||
  fail "unpublish" "$(ls "$folder" | tr '\n' ' ')"
stored=$(find "$folder" -maxdepth 1 -name '*.Ondo' | wc -l)
[ -e "$folder/Pub19.Ondo" ] && [ -e "$folder/Pub21.Ondo" ] && pass "the others stay ($stored files)" ||
  fail "unpublish" "$(ls "$folder" | tr '\n' ' ')"
wait_for 20 grep -q "is no longer published on the Ondo Server" "$events" &&
  pass "the user is told the search on screen was removed" || fail "unpublish" "$(tail -3 "$events")"
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala')"
titled "Ondo - Docs on 127.0.0.1 - koala" || fail "version" "Docs not on screen"
drive sleep 1500
shot newversion
stop

# ---- two server rows deleted on the server-search tab ----
# The two copies share this machine: a client that deleted a row's path on
# its own disk would delete the server's file. Only the server is asked;
# it takes the item out of its index (its file stays) and the tab asks for
# its rows again. A server search keeps one row selected (Shift+Down does
# not add one), so no question comes before a row goes: row 1 is deleted,
# then the new row 1.
# served_rows: "item<TAB>name" of every koala row the server serves.
served_rows() { rows "term=koala&count=100" | tr '\r' '\n' | awk -F'\t' 'NR > 2 && NF > 2 { print $2 "\t" $3 }'; }
removals() { grep -a "cmd=removeitem" "$serverlog"; }
removal_count() { removals | wc -l; }
# rows_again: a results request of the tab after the last removal.
rows_again() {
  awk '/cmd=removeitem/ { seen = NR } seen && NR > seen && /cmd=results&format=serversearch&search=Docs/ { found = 1 }
       END { exit !found }' "$serverlog"
}
served_rows >"$work/served-before.txt"
ONDO_HEADLESS=0 start
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala')"
titled "Ondo - Docs on 127.0.0.1 - koala" || fail "remove" "Docs not on screen"
window_origin
rowx=$((winx + 150))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
wait_rows_over 10 || fail "remove" "the rows are not shown"
# The window made the active one, as a window manager would.
activate || fail "remove" "the window does not get the keyboard focus"
# delete_first_row <n> <picture>: row 1 clicked (with Shift+Down, which
# keeps one row) and Delete: no question, the n-th removal reaches the
# server, and the rows are asked for again.
delete_first_row() {
  drive click "$rowx" "$rowy" sleep 500 key shift+Down
  shot "$2-selected"
  drive key Delete
  wait_for 20 eval "[ \$(removal_count) -ge $1 ]" || fail "remove" "removal $1 not sent: $(tail -3 "$serverlog")"
  wait_for 20 rows_again || fail "remove" "no results request after removal $1: $(tail -4 "$serverlog")"
  drive sleep 1000
  shot "$2"
  box_gone || fail "remove" "a box after removal $1 (see $2.png)"
}
delete_first_row 1 removed-one
delete_first_row 2 removed-two
grep -q "Are you sure you want to perform this operation" "$events" && fail "remove" "a question came" ||
  pass "Delete on a server row asks nothing (one row selected)"
[ "$(removal_count)" = 2 ] && pass "two removeitem requests, one a Delete" || fail "remove" "$(removals)"
removed=$(removals | sed -n 's/.*itemnum=\([0-9]*\)&pathcol=&search=Docs.*/\1/p' | sort -u)
[ "$(echo "$removed" | grep -c .)" = 2 ] && pass "each names its own file item of Docs ($(echo $removed))" ||
  fail "remove" "$(removals)"
names=()
for item in $removed; do names+=("$(awk -F'\t' -v item="$item" '$1 == item { print $2 }' "$work/served-before.txt")"); done
for name in "${names[@]}"; do
  [ -n "$name" ] && [ -f "$tree/$name" ] && pass "\"$name\" is still on the disk" || fail "remove" "\"$name\" gone from $tree"
done
[ "$(find "$tree" -name 'koala note *.txt' | wc -l)" = 60 ] && pass "no koala file deleted on the disk" ||
  fail "remove" "$(find "$tree" -name 'koala note *.txt' | wc -l) koala files left"
served_rows >"$work/served-after.txt"
gone=$(cut -f2 "$work/served-before.txt" | grep -vxF -f <(cut -f2 "$work/served-after.txt") | sort | tr '\n' '|')
wanted=$(printf '%s\n' "${names[@]}" | sort | tr '\n' '|')
[ "$(wc -l <"$work/served-after.txt")" = 58 ] && [ "$gone" = "$wanted" ] &&
  pass "the server serves 58 koala rows, without the two ($gone)" || fail "remove" "gone: $gone; wanted: $wanted"
# The tab's own last request, asked again: its rows are the 58 without them.
last=$(last_results | sed -n 's|.* GET /\(ondo?[^ ]*\).*|\1|p' | tr -d '\r' | sed 's/&v=1$//')
again=$(curl -s -m 10 "http://127.0.0.1:$port/$last" | tr '\r' '\n')
[ "$(head -1 <<<"$again")" = "$(printf '1\t58')" ] && ! grep -qF -e "${names[0]}" -e "${names[1]}" <<<"$again" &&
  pass "the tab's rows after the reset are the 58 without them" || fail "remove" "$last: $(head -3 <<<"$again")"
grep -Eq "could not be removed from the server|will be removed from .*index shortly" "$events" &&
  fail "remove" "told: $(tail -2 "$events")" || pass "nothing to tell: the server removed both at once"
! ended_pid "$pid" && ! ended_pid "$copy_pid" && pass "both copies run on" ||
  fail "remove" "a copy ended: $(tail -3 "$work/ondo.out" "$copy/ondo.out")"
[ ! -e "$data/crash.log" ] && [ ! -e "$copy_data/crash.log" ] && pass "neither copy crashed" ||
  fail "remove" "$(head -5 "$data/crash.log" "$copy_data/crash.log" 2>/dev/null)"
stop

# ---- through a proxy that asks for a password: the prompt answered ----
# The server entry now names a stand-in for the authentication proxy in
# front of the server copy; Docs is downloaded again (through it). The
# program runs with real dialogs, so the login prompt shows.
proxy_port=$(free_port)
proxylog=$work/proxy.log
background python3 "$(dirname "$0")/basicauth_proxy.py" "$proxy_port" "$port" tester s3cret "$proxylog"
ini_set "$data/state.ini" Servers Port0 "$proxy_port"
ini_set "$data/state.ini" Servers Root0 /Ondo
ini_set "$data/state.ini" Servers Command0 ondoproxy.dll
rm -f "$folder/Docs.Ondo" "$folder/Docs.OndoB"
# The tree as a copy ended during a later check saves it: the check is made
# again after the start.
tree_ini="$data/searchestree.ini"
sed -i 's/ServerStatus=[a-z]*/ServerStatus=r/' "$tree_ini"
grep -q 'NodeType=sf&#13;ServerIniIndex=0&#13;ServerStatus=r&#13;' "$tree_ini" || fail "proxy" "$(grep NodeType=sf "$tree_ini")"
# log_in <user> <password> <picture> <log>: the login prompt the proxy's 401
# brings, answered through XTest.
log_in() {
  if wait_for 60 shown "Server Login"; then
    pass "the proxy's 401 brings the login prompt"
    # The keyboard follows the pointer without a window manager.
    drive move $((shownx + 40)) $((showny + 20)) sleep 500 type "$1" key Tab type "$2" sleep 200
    shot "$3"
    drive key Return
  else
    fail "proxy" "no prompt: $(tail -3 "$4" 2>/dev/null)"
  fi
}
ONDO_HEADLESS=0 start
log_in tester s3cret login "$proxylog"
wait_for 60 test -f "$folder/Docs.Ondo" && pass "Docs is downloaded through the proxy" ||
  fail "proxy" "$(tail -3 "$proxylog")"
grep -q "<DBPort>$proxy_port</DBPort>" "$folder/Docs.Ondo" && pass "the search names the proxy's port" ||
  fail "proxy" "$(grep DBPort "$folder/Docs.Ondo")"
grep -Eq '^200 yes .*cmd=publishednames' "$proxylog" && pass "the names request is resent with the credentials" ||
  fail "proxy" "$(head -3 "$proxylog")"
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala')"
wait_for 30 grep -Eq '^200 yes .*cmd=results&format=serversearch&search=Docs' "$proxylog" &&
  pass "the tab's rows come through the proxy with the held credentials" || fail "proxy" "$(tail -3 "$proxylog")"
asked=$(grep -c '^401 ' "$proxylog")
[ "$asked" = 1 ] && hidden "Server Login" && pass "the password is asked once" ||
  fail "proxy" "$asked refusals: $(grep '^401 ' "$proxylog" | head -3)"
grep -q s3cret "$data"/*.ini "$data/usage.log" "$userreg" 2>/dev/null && fail "proxy" "the password is stored" ||
  pass "the password is written nowhere"
drive sleep 1500
shot proxyrows
stop

# ---- the workgroup client through the installed authentication proxy ----
# The client copy becomes the workgroup-client edition (server searches on
# without the setting); the server copy's installation runs its own proxy,
# which checks the password with a PAM stack of the test's (pam_exec over a
# password file) and asks the server for "/ondo?user=<the PAM user>&sids=
# <that user's access words>&<the client's query>".
set_edition WGCLIENT
ini_set "$data/state.ini" General SupportServerSearches 0
me=$(id -un)
mkdir -p "$work/pam.d"
echo "$me:wg pass" >"$work/passwords"
printf '#!/bin/sh\npassword=$(tr -d "\\000")\ngrep -qxF "$PAM_USER:$password" "%s"\n' "$work/passwords" >"$work/check-password"
chmod 755 "$work/check-password"
printf 'auth required pam_exec.so expose_authtok quiet %s\naccount required pam_permit.so\n' "$work/check-password" \
  >"$work/pam.d/ondo-authproxy"
ONDO_REGISTRY_DIR=$copy/prefix/etc/ondo "$helpers/registry_writer" write HKLM '\Software\Ondo\AuthProxy' ListenPort 0 \
  >/dev/null || fail "workgroup" "no ListenPort"
"$copy/prefix/lib/ondo/ondo-authproxy" --pam-confdir "$work/pam.d" >"$work/authproxy.out" 2>&1 &
extra_pids+=("$!")
wait_for 20 grep -q "Listening on .*:[0-9]" "$work/authproxy.out" || fail "workgroup" "$(cat "$work/authproxy.out")"
wg_port=$(sed -n 's/^Listening on .*:\([0-9]*\)$/\1/p' "$work/authproxy.out")
ini_set "$data/state.ini" Servers Port0 "$wg_port"
rm -f "$folder/Docs.Ondo" "$folder/Docs.OndoB"
ONDO_HEADLESS=0 start
log_in "$me" "wg pass" wglogin "$serverlog"
# proxied <command text>: the last request of the server log that came
# through the proxy in the upstream form and carries the text.
proxied() { grep -a "/ondo?user=$me&sids=[^& ]*&.*$1" "$serverlog" | tail -1; }
wait_for 60 test -f "$folder/Docs.Ondo" && pass "the workgroup client downloads Docs through the proxy" ||
  fail "workgroup" "$(tail -3 "$serverlog")"
grep -q "<DBPort>$wg_port</DBPort>" "$folder/Docs.Ondo" && pass "the search names the proxy's port" ||
  fail "workgroup" "$(grep DBPort "$folder/Docs.Ondo")"
[ -n "$(proxied "cmd=publishednames")" ] && pass "the server is asked /ondo?user=$me&sids=...&cmd=publishednames" ||
  fail "workgroup" "$(grep -a publishednames "$serverlog" | tail -2)"
sids=$(proxied "cmd=publishednames" | sed 's/.*&sids=\([^&]*\)&.*/\1/')
[[ $sids == *"$(id -u)"* ]] && pass "sids holds the user's access words ($sids)" || fail "workgroup" "sids=$sids"
request "$(printf -- '-3\tDocs\t127.0.0.1\tfalse\tkoala')"
wait_for 30 eval '[ -n "$(proxied "cmd=results&format=serversearch&search=Docs.*term=koala")" ]' &&
  pass "the tab's rows are asked for as /ondo?user=$me&sids=...&cmd=results...&term=koala" ||
  fail "workgroup" "$(grep -a 'cmd=results' "$serverlog" | tail -2)"
# The server copy is the standard edition: only the workgroup server
# indexes files' read ACLs, so the per-user filter of a proxied user finds
# no rows here (closed); servercommands_installed_test.cpp has the rows of a
# workgroup server through this proxy.
hidden "Server Login" && pass "the password is asked once" || fail "workgroup" "the prompt is still shown"
grep -q "wg pass" "$data"/*.ini "$data/usage.log" "$userreg" 2>/dev/null && fail "workgroup" "the password is stored" ||
  pass "the password is written nowhere"
drive sleep 1500
shot wgrows
stop
installed_finish
