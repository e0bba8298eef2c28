#!/usr/bin/env bash
# The installed program's searches pane and favourites on a fresh home, in a
# real X display: View > Searches Pane opens the pane at 150 pixels with both
# trees; the default favourites are the shipped searches in order, in
# "favlist.ini" (the desk band's worker told with WM_ONDO_DESKBAND 2, 0) and
# as bar buttons and tabs; the Searches menu runs a search; a saved search's
# hot key selects it; Save Search As makes a new saved search and tree node;
# Save Search raises the version; a second start leaves "favlist.ini"
# alone; a renamed favourite is renamed in it; File > Open > Search refuses a
# ".txt" and survives a truncated saved search. The search on screen at a
# close comes back at the next start, also an opened file; a saved-search
# file given as the argument is opened. Screenshots kept in $ONDO_TEST_KEEP's
# work folder.
#
# Usage: searchespane_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup searchespane "$1"

saved="$data/saved searches"
# Without a window manager a window becomes active when it is clicked: the
# status bar of the first run's placement (100, 80, 935 x 558), before the
# keys of the menu bar.
keys() { drive click 600 627 sleep 300 "$@"; }
# popup <steps...>: the steps through the driver, then a wait for the menu
# they open. menu <steps...>: the same after the click that makes the
# window active.
popup() { drive "$@"; wait_for 20 popup_shown || fail "menu" "no menu after $*"; }
menu() { popup click 600 627 sleep 300 "$@"; }
# The window up and past its first idle passes.
begin() {
  start "$@"
  sleep 2
}
ini() { sed -n "s/^$2=//p" "$1" | head -1; }
favlist=$data/favlist.ini
band_posts() { grep -c '^worker band 2 0$' "$work/band.log" 2>/dev/null; }
# Message boxes of a program run with ONDO_HEADLESS go to the event log.
logged() { grep -qF "$1" "$events" 2>/dev/null; }

# Only ~/Documents is indexed, so that the machine stays quiet.
index_only "$docs"

# ---- the first start, with the desk band's worker listening ----
"$helpers/deskband_fake" "$work/band.log" worker &
extra_pids+=($!)
sleep 1
begin
shot started
[ "$(ini "$favlist" NumFavs)" -ge 5 ] && pass "favlist.ini lists $(ini "$favlist" NumFavs) favourites" ||
  fail "favlist" "NumFavs $(ini "$favlist" NumFavs)"
# The default favourites that exist, sorted once by the standard order.
expected="Email Inbox Sent Items Attachments Documents"
got=""
for n in 0 1 2 3 4; do got="$got $(ini "$favlist" Favorite$n)"; done
[ "$got" = " $expected" ] && pass "the default favourites in the standard order:$got" || fail "favlist" "favourites:$got"
keys_ok=1
for key in Favorite0 FavoriteSearchName0 FavoritePath0 FavoriteServerLoc0 FavoriteIsLocal0; do
  grep -q "^$key=" "$favlist" || keys_ok=0
done
[ "$keys_ok" = 1 ] && [ "$(ini "$favlist" FavoritePath0)" = "$saved/Email.Ondo" ] &&
  [ "$(ini "$favlist" FavoriteIsLocal0)" = true ] && pass "each favourite has its five keys" ||
  fail "favlist" "keys of favourite 0"
grep -q '^FavoriteSearchName.*=IM$' "$favlist" && fail "favlist" "IM without the portal features" ||
  pass "no IM favourite without the portal features"
band_posted() { [ "$(band_posts)" -ge 1 ]; }
wait_for 10 band_posted && pass "the desk band's worker got WM_ONDO_DESKBAND (2, 0)" ||
  fail "deskband" "$(cat "$work/band.log" 2>/dev/null)"

# View > Searches Pane.
menu key alt+v
drive key Return
shot pane
# The Searches menu's first entry (the tree's first search, Email).
menu key alt+s
drive key Return
titled "Ondo - Email" && pass "the Searches menu runs Email" || fail "searches-menu" "not titled Ondo - Email"
menu key alt+s
drive key Down key Return
titled "Ondo - Inbox" && pass "the Searches menu's second entry runs Inbox" ||
  fail "searches-menu" "not titled Ondo - Inbox"
shot inbox
# Save Search As: a new saved search in the tree.
# The strip's "Sent Items" tab and the favourites bar's "Documents" button.
drive click 320 147
titled "Ondo - Sent Items" && pass "a favourite tab runs its search" || fail "tabs" "not titled Ondo - Sent Items"
drive click 515 114
titled "Ondo - Documents" && pass "a favourites bar button runs its search" ||
  fail "favourites-bar" "not titled Ondo - Documents"
menu key alt+f
drive key a sleep 800 key ctrl+a type Zorbsearch sleep 200 shot "$work/saveas.png" key Return
wait_for 10 test -e "$saved/Zorbsearch.Ondo" && pass "Save Search As writes Zorbsearch.Ondo" ||
  fail "save-as" "no Zorbsearch.Ondo"
shot saved
# Hiding and showing the pane gives its width back.
menu key alt+v
drive key Return sleep 300
shot hidden
menu key alt+v
drive key Return sleep 300
stop
grep -q 'Zorbsearch' "$data/searchestree.ini" && pass "the tree holds the new search" ||
  fail "save-as" "not in searchestree.ini"
[ "$(ini "$data/state.ini" SearchesPaneWidth)" = 150 ] && pass "the pane opened at 150 pixels" ||
  fail "pane" "width $(ini "$data/state.ini" SearchesPaneWidth)"

# ---- the second start: nothing changed, nothing rewritten; a hot key ----
stamp=$(stat -c %y "$favlist")
posts=$(band_posts)
# Ctrl+Shift+E (69 with the Shift and Ctrl bits) for Email, in place of
# the section the first run wrote.
awk '/^\[/ { skip = ($0 == "[HotKeys]") } !skip' "$data/state.ini" >"$work/state.ini"
printf '[HotKeys]\nNumHotKeys=1\nSSLocator0=l//Email\nSSHotKey0=327749\n' >>"$work/state.ini"
cp "$work/state.ini" "$data/state.ini"
sleep 1
begin
[ "$(stat -c %y "$favlist")" = "$stamp" ] &&
  pass "favlist.ini is left alone when nothing changed" || fail "favlist" "rewritten at the second start"
[ "$(band_posts)" = "$posts" ] && pass "no second desk-band notice" || fail "deskband" "posted again"
# Renaming the favourite "Music" in the saved-searches tree (its row in the
# pane, which the first run left open): the favourites follow, and a
# rename to the same name leaves "favlist.ini" alone.
# (The start made the restored search visible: Home scrolls back to the
# top first.)
drive click 160 436 sleep 500 key Home sleep 800
popup click 160 544 sleep 800 rightclick 160 544
drive key r sleep 600 key ctrl+a type Melodies key Return
wait_for 10 grep -q '^Favorite6=Melodies$' "$favlist" && [ -e "$saved/Melodies.Ondo" ] &&
  pass "a renamed favourite is renamed in favlist.ini" || fail "rename" "$(grep '^Favorite6=' "$favlist")"
shot renamed
stamp=$(stat -c %y "$favlist")
popup rightclick 160 544
drive key r sleep 600 key Return sleep 1000
[ "$(stat -c %y "$favlist")" = "$stamp" ] && pass "a rename to the same name leaves favlist.ini alone" ||
  fail "rename" "favlist.ini rewritten"
menu key alt+s
drive key Down key Return
titled "Ondo - Inbox" || fail "hot-key" "Inbox not chosen first"
keys key ctrl+shift+e
titled "Ondo - Email" && pass "Ctrl+Shift+E runs Email" || fail "hot-key" "not titled Ondo - Email"
shot hotkey
# Clear (Esc in the box) puts the selected search back to its saved terms.
drive type zork
titled "Ondo - Email - zork" || fail "clear" "not titled Ondo - Email - zork"
drive key Escape
titled "Ondo - Email" && pass "Clear puts the selected search back to its saved terms" ||
  fail "clear" "not titled Ondo - Email"
# Save Search twice: the version up by two, the same unique id.
xml_value() { sed -n "s:.*<$2>\(.*\)</$2>.*:\1:p" "$saved/$1.Ondo" | head -1; }
menu key alt+s
drive key Down key Return
titled "Ondo - Inbox" || fail "save" "Inbox not chosen"
version=$(xml_value Inbox SearchVersion)
uid=$(xml_value Inbox SearchUID)
version_is() { [ "$(xml_value Inbox SearchVersion)" = "$1" ]; }
# Each time the File menu is waited for before its key, and the save for
# before the next one.
save_search() {
  menu key alt+f
  drive key s
}
save_search
wait_for 30 version_is "$((version + 1))" || fail "save" "the first save left version $(xml_value Inbox SearchVersion)"
save_search
wait_for 30 version_is "$((version + 2))" && [ "$(xml_value Inbox SearchUID)" = "$uid" ] &&
  pass "Save Search twice: version $version to $((version + 2)), the same id" ||
  fail "save" "version $(xml_value Inbox SearchVersion), id $(xml_value Inbox SearchUID) (was $version, $uid)"

# File > Open > Search: a ".txt" is refused, a truncated saved search does
# not end the program.
echo "not a search" >"$work/notes.txt"
menu key alt+f
drive key o sleep 800 key s sleep 1000 type "$work/notes.txt" key Return
wait_for 10 logged "You may only load Ondo Saved Search files." &&
  pass "a .txt file: You may only load Ondo Saved Search files." || fail "open" "no notice for a .txt file"
head -c 40 "$saved/Email.Ondo" >"$work/Cut.Ondo"
menu key alt+f
drive key o sleep 800 key s sleep 1000 type "$work/Cut.Ondo" key Return
wait_for 10 logged "Unable to load the saved search." &&
  pass "a truncated saved search: Unable to load the saved search." || fail "open" "no message for a truncated file"
shot truncated
kill -0 "$pid" 2>/dev/null && titled "Ondo - Inbox" && pass "the program goes on" || fail "open" "the program ended"
stop

# ---- the third start: the stored selection comes back; an opened file ----
selection() { ini "$data/state.ini" "CurSearchSelectionInfo.$1"; }
# Inbox was last chosen through its favourite tab.
[ "$(selection m_location)" = 2 ] && [ "$(selection m_searchLocator)" = l//Inbox ] &&
  pass "the close stored the favourites' selection" ||
  fail "restore" "m_location $(selection m_location)"
# The Favorites drop-down tab from now on.
sed -i 's/^\[General\]$/[General]\nHideFavoritesTab=0/' "$data/state.ini"
begin
titled "Ondo - Inbox" && pass "the next start shows the stored search again" || fail "restore" "not titled Ondo - Inbox"
shot restored
# File > Open > Search of a copy of Email outside the saved-searches folder.
cp "$saved/Email.Ondo" "$work/Copied.Ondo"
menu key alt+f
drive key o sleep 800 key s sleep 1000 type "$work/Copied.Ondo" key Return
titled "Ondo - Copied" && pass "a saved search from another folder is opened as a file" ||
  fail "open" "not titled Ondo - Copied"
stop
[ "$(selection m_location)" = 3 ] && [ "$(selection m_path)" = "$work/Copied.Ondo" ] &&
  pass "the close stored the opened file" || fail "restore" "m_location $(selection m_location), m_path $(selection m_path)"

# ---- the fourth start: the opened file again; the Favorites tab ----
begin
titled "Ondo - Copied" && pass "the next start opens the stored file again" || fail "restore" "not titled Ondo - Copied"
shot reopened
# Three favourites removed through the favourites tree's pop-up (All, Music,
# Pictures: rows 378, 342, 324 of nine).
for row in 378 342 324; do
  popup click 160 $row sleep 800 rightclick 160 $row
  drive key m sleep 800
done
favourites_are() { [ "$(ini "$favlist" NumFavs)" = "$1" ]; }
wait_for 10 favourites_are 6 && ! grep -q '=Music$' "$favlist" &&
  pass "favourites removed through the favourites tree" || fail "remove" "NumFavs $(ini "$favlist" NumFavs)"
shot removed
# Melodies (the renamed Music) dragged from the saved-searches tree (three
# rows higher now) onto the favourites tree's Contacts.
drive press 160 490 sleep 300 move 165 480 sleep 300 move 165 420 sleep 300 move 165 340 sleep 300 \
  move 160 326 sleep 600 release 160 326 sleep 800
wait_for 10 grep -q '^FavoriteSearchName[0-9]*=Melodies$' "$favlist" && [ "$(ini "$favlist" NumFavs)" = 7 ] &&
  pass "a search dragged onto the favourites tree becomes a favourite" ||
  fail "drag" "NumFavs $(ini "$favlist" NumFavs)"
shot dragged
# The Favorites drop-down tab at the strip's end: its second entry.
drive click 940 147 sleep 1200 key Down sleep 300 key Return
titled "Ondo - Favorites - Inbox" && pass "the Favorites drop-down tab runs the chosen favourite" ||
  fail "drop-down" "not titled Ondo - Favorites - Inbox"
shot dropdown
# A click on the splitter's arrow hides the pane (at the next idle).
window_origin
drive click $((winx + 153)) $((winy + 325)) sleep 1000
shot arrowhidden
stop
[ "$(ini "$data/state.ini" SearchesPaneVisible)" = 0 ] && pass "the splitter's arrow hides the pane" ||
  fail "arrow" "SearchesPaneVisible $(ini "$data/state.ini" SearchesPaneVisible)"

# ---- a start with a saved-search file as its argument ----
cp "$saved/Inbox.Ondo" "$work/Argument.Ondo"
begin "$work/Argument.Ondo"
titled "Ondo - Argument" && pass "a saved-search file argument is opened at the first idle" ||
  fail "argument" "not titled Ondo - Argument"
shot argument
# The arrow at the window's left edge shows the pane again, as wide as it was.
window_origin
drive click $((winx + 3)) $((winy + 325)) sleep 1000
shot arrowshown
stop
[ "$(ini "$data/state.ini" SearchesPaneVisible)" = 1 ] && [ "$(ini "$data/state.ini" SearchesPaneWidth)" = 150 ] &&
  pass "the splitter's arrow shows the pane at its width" ||
  fail "arrow" "SearchesPaneVisible $(ini "$data/state.ini" SearchesPaneVisible)"

installed_finish
