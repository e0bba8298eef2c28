#!/usr/bin/env bash
# The installed program on a fresh home as a new user meets it, in a real X
# display: the shipped saved searches on the first start (and not again on
# the second, a user's "Inbox" renamed beside the package's, brought back
# when "searchestree.ini" is deleted), the desk band's copy-data requests
# and "-deskbandsearch" start titling the window, and typing a word of a
# file in ~/Documents through XTest (screenshots kept in $ONDO_TEST_KEEP's
# work folder).
#
# Usage: searchbox_installed_test.sh <build folder>   (under an X display)
# Checks named in ONDO_PENDING_CHECKS belong to work not merged yet: they
# run, and a failure is reported as skipped instead of failing the test.
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup searchbox "$1"
echo "the zorblaxian quarterly report" >"$docs/notes.txt"
for i in 1 2 3 4 5 6 7; do echo "the flimwax note $i" >"$docs/flim$i.txt"; done
saved="$data/saved searches"
count_files() { find "$saved" -maxdepth 1 -name "$1" | wc -l; }
type_of() { sed -n 's:.*<Type>\(.*\)</Type>.*:\1:p' "$saved/$1.Ondo"; }

# ---- the first start ----
start
sleep 2
stop
[ "$(count_files '*.Ondo')" -ge 15 ] && pass "the shipped searches are written" ||
  fail "packages" "$(count_files '*.Ondo') saved searches"
xmllint --noout "$saved"/*.Ondo && pass "every saved search is well-formed XML" || fail "packages" "xmllint"
for key in "StandardSearchesVer=1685" "SampleSearchesVer=1685" "FactorySearchesVer=1852is"; do
  grep -q "^$key" "$data/state.ini" && pass "$key stored" || fail "packages" "no $key"
done
for name in Documents Music Pictures; do
  [ "$(type_of "$name")" = standard ] && [ "$(count_files "$name[0-9]*.Ondo")" = 0 ] &&
    pass "$name once, the standard package's" || fail "packages" "$name: $(type_of "$name"), renamed copies"
done

# ---- the second start writes no copies ----
start
sleep 2
stop
[ "$(count_files '*2.Ondo')" = 0 ] && pass "the second start makes no ...2 copy" ||
  fail "packages" "copies: $(find "$saved" -name '*2.Ondo')"

# ---- a user's own "Inbox" is renamed beside the package's ----
sed -i 's:<Type>standard</Type>:<Type>user</Type>:' "$saved/Inbox.Ondo"
sed -i 's/^StandardSearchesVer=.*/StandardSearchesVer=0/' "$data/state.ini"
start
sleep 2
stop
[ "$(type_of Inbox2)" = user ] && [ "$(type_of Inbox)" = standard ] &&
  pass "the user's Inbox is Inbox2 beside the package's" || fail "packages" "Inbox2: $(type_of Inbox2)"

# ---- deleting the tree file brings the packages back ----
rm -f "$saved/Music - Multi-Line.Ondo" "$data/searchestree.ini"
start
sleep 2
stop
[ -e "$saved/Music - Multi-Line.Ondo" ] && pass "a rebuilt tree gets the packages again" ||
  fail "packages" "Music - Multi-Line not back"

# ---- the desk band's requests ----
start
sleep 1
request "$(printf '7\tfoo')"
# Kind 7 names no saved search: the window is cleared, which puts the search
# on screen (Email, the start's restored selection) back to its saved terms.
titled "Ondo - Email" && pass "kind 7 clears: Email with its saved terms" || fail "copydata" "not titled Ondo - Email after 7"
shot kind7
request "$(printf '3\tfoo')"
titled "Ondo - Email - foo" && pass "copy-data 3 titles Email - foo" || fail "factory-searches" "not Email - foo"
request "$(printf 'x\tfoo')"
shot clear
stop
start -deskbandsearch -2 Email hello
titled "Ondo - Email - hello" && pass "-deskbandsearch shows Email with hello" ||
  fail "factory-searches" "not Email - hello"
stop

# ---- typing a word of a file in ~/Documents ----
# Only ~/Documents is indexed, so that the file is there soon.
# The first start wrote its own folder list: ours replaces it.
index_only "$docs"
start
sleep "${ONDO_INDEX_WAIT:-10}"
type_on_all zorb
titled "Ondo - All - zorb" && pass "typing titles All - zorb" || fail "factory-searches" "not All - zorb"
shot typed
# The window's title is its own, nothing appended.
xwininfo -root -tree | grep -q '"Ondo - All - zorb": ("ondo"' && ! xwininfo -root -tree | grep -q ' — Ondo"' &&
  pass "the window title is \"Ondo - All - zorb\" as set" || fail "title" "$(xwininfo -root -tree | grep -m2 '("ondo"')"
# An Alt+letter naming no command is not typed; Alt+L is C&lear's, also
# while the box has the focus.
drive key alt+c sleep 500
titled "Ondo - All - zorb" && ! title_is "Ondo - All - zorbc" && pass "Alt+C types nothing into the box" ||
  fail "alt-keys" "Alt+C typed into the box"
drive key alt+l
titled "Ondo - All" && pass "Alt+L clears the box while it has the focus" || fail "alt-keys" "Alt+L did not clear"
drive type zorb
"$helpers/xtest_driver" type q
shot wrong
"$helpers/xtest_driver" key Escape
shot escaped
# The rows' hit marks follow the search typed key by key and pasted: "flim"
# marks the names, "flimwax" (in the files' text only) marks none.
all_tab_ready
drive key ctrl+a key BackSpace
window_origin
marks() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + 5)) $((winy + 200)) $((winx + 400)) $((winy + 340)) ff9933 16
}
marked() { shot "$1" 200; [ "$(marks "$1")" -gt 100 ]; }
unmarked() { shot "$1" 200; [ "$(marks "$1")" = 0 ]; }
for key in f l i m; do drive type $key sleep 120; done
titled "Ondo - All - flim" && wait_for 10 marked marks-flim && pass "typed flim marks the names" ||
  fail "marks" "no marks for flim"
drive key ctrl+a key ctrl+c key End
for key in w a x; do drive type $key sleep 120; done
titled "Ondo - All - flimwax" && wait_for 10 unmarked marks-flimwax && pass "typed on to flimwax, no stale marks" ||
  fail "marks" "the names stay marked for flimwax ($(marks marks-flimwax) pixels)"
drive key ctrl+a key ctrl+v
titled "Ondo - All - flim" && wait_for 10 marked marks-pasted && pass "pasted flim marks the names" ||
  fail "marks" "no marks for the pasted flim"
# A tab change and back: All shows its seven files again, not Documents'.
drive key ctrl+a type flimwax
titled "Ondo - All - flimwax" || fail "tabs" "not All - flimwax"
rowy=$((winy + 202))
wait_rows 7 || fail "tabs" "$rows rows on All before the tab change"
drive click $((winx + 430)) $((winy + 71))
titled "Ondo - Documents - flimwax" && pass "Documents carries the typed word" || fail "tabs" "not Documents - flimwax"
drive click $((winx + 770)) $((winy + 71))
titled "Ondo - All - flimwax" && wait_rows 7 && pass "back on All: the seven files" ||
  fail "tabs" "$rows rows on All after Documents"
shot back-on-all
stop
installed_finish
