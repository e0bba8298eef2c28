#!/usr/bin/env bash
# The installed program's menus in a real X display, driven with XTest: the
# menu bar, Tools > Options opens the options dialog, File > Export
# Results... the export dialog, F1 with the administrator's
# "AlternateHelpFile=manual.chm" starts the program folder's manual.chm
# through the desktop's program for it, Help > About shows the prepared
# "useabout.html", the tray helper's right click shows the tray menu (its
# "Allow indexing when minimized" hidden, later shown disabled, by the
# administrator's locks) whose Exit ends the program and the tray helper,
# the toolbar layout is stored at the end; then a start in another language
# (first in "languages.ini") shows the captions with translation ids in it,
# and English again after.
# Screenshots go to the work folder (kept with ONDO_TEST_KEEP).
#
# Usage: menus_installed_test.sh <build folder>   (under an X display)
set -u

. "$(dirname "$0")/installed_common.sh"
installed_setup menus "$1"
mkdir -p "$data" "$work/tree"
printf '[General]\nShowMinimizeAlert=0\n[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n000001.Name=%s\n000001.State=4\n' "$work/tree" >"$data/state.ini"

# The administrator's help file, and a desktop program for .chm files that
# writes down what it was asked to open.
# The administrator hides the tray menu's "Allow indexing when minimized".
printf '[Options]\nAlternateHelpFile=manual.chm\n[IDS_1001]\nGroupBox2=hidden\n' >"$program/adminoptions.ini"
echo "the manual" >"$program/manual.chm"
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$work/record-open.sh" <<EOF
#!/bin/sh
echo "\$@" >>"$work/opened.txt"
EOF
chmod +x "$work/record-open.sh"
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%f\nMimeType=application/vnd.ms-htmlhelp;\n' \
  "$work/record-open.sh" >"$XDG_DATA_HOME/applications/recorder.desktop"
printf '[Default Applications]\napplication/vnd.ms-htmlhelp=recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"

start
# The main window names the search the start put on screen.
wait_for 20 shown "Ondo - Email" || fail "start" "the window is not shown"
# Without a window manager nobody activates the new window (the X focus
# follows the pointer); a second copy's activation request does, as a
# desktop's window manager would.
activate || fail "start" "the window did not get the keyboard focus"
shot window
# menu <keys> <name>: the keys open a menu, waited for on screen (a
# picture as <name>.png).
menu() {
  drive key "$1"
  wait_for 20 popup_shown || fail "menu" "$1 opened no menu"
  shot "$2"
}

# ---- Tools > Options... ----
menu alt+t tools-menu
drive key o
wait_for 20 shown "Options" && pass "Tools > Options... opens the options dialog" ||
  fail "options" "no window titled Options: $(xwininfo -root -tree | grep '("ondo"' | head -20)"
shot options
drive key Escape
wait_for 10 hidden "Options" && pass "Escape closes the options dialog" || fail "options" "still shown"

# ---- View > Toolbars > Favorites: it hides the favourites bar (stored at
# the close) ----
activate
menu alt+v view-menu
drive key t sleep 400
shot toolbars-menu
drive key f sleep 600
shot favorites-hidden

# ---- File > Export Results... ----
# (The closed dialog leaves no window active without a window manager.)
activate
menu alt+f file-menu
drive key e
wait_for 20 shown "Export Results" && pass "File > Export Results... opens the export dialog" ||
  fail "export" "no window titled Export Results"
shot export
drive key Escape
wait_for 10 hidden "Export Results" || fail "export" "still shown"

# ---- F1 and Help > About ----
activate
drive key F1
opened() { grep -q "$program/manual.chm" "$work/opened.txt" 2>/dev/null; }
wait_for 20 opened && pass "F1 starts the program folder's manual.chm" ||
  fail "help" "opened: $(cat "$work/opened.txt" 2>/dev/null)"
activate
menu alt+h help-menu
drive key a
wait_for 20 shown "About Ondo" && pass "Help > About Ondo shows the about page" ||
  fail "about" "no window titled About Ondo"
shot about
if [ -f "$data/useabout.html" ] && ! grep -qi '<!--Ver-->' "$data/useabout.html" &&
  grep -q "Version [0-9]" "$data/useabout.html"; then
  pass "useabout.html has the version in place of <!--Ver-->"
else
  fail "about" "$(head -c 300 "$data/useabout.html" 2>/dev/null)"
fi
drive key Escape
wait_for 10 hidden "About Ondo" || fail "about" "still shown"

# ---- the tray menu: the helper's right click, then Exit ----
wait_for 20 tray_running && pass "the tray helper runs beside the program" || fail "tray" "no tray helper"
activate
"$helpers/window_poster" TDesktopMainForm "" 1025 0 516 || fail "tray" "no window to post to"
wait_for 20 popup_shown || fail "tray" "no tray menu"
hidden_height=$popuph
shot tray-menu
drive key x
wait_for 60 ended && pass "the tray menu's Exit ends the program" || fail "tray" "still running"
stop KILL
[ "$status" = 64 ] && pass "it ends with status 64" || fail "tray" "status $status"
wait_for 10 tray_gone && pass "the tray menu's Exit ends the tray helper too" || fail "tray" "the tray helper still runs"
grep -q '^\[Actions Toolbar\]' "$data/barsettings.ini" 2>/dev/null && pass "the toolbar layout is stored" ||
  fail "layout" "no barsettings.ini"
grep -qi '^FavBarVisible=\(0\|false\)' "$data/state.ini" && pass "View > Toolbars > Favorites hid the favourites bar" ||
  fail "favorites-bar" "$(grep -i FavBarVisible "$data/state.ini")"

# ---- another language: the captions with translation ids follow it ----
# A language of the test's own, first in the list, so the one shown.
cat >>"$program/translations.sil" <<'EOF2'
[Test]
IDS_643=Barre d'actions
SaveAs=Enregistrer sous
FavoritesAll=Tout (T)
FavoritesEmail=Courriel (T)
FavoritesFiles=Fichiers (T)
COL_IDS_100_002=Nom (T)
EOF2
cp "$program/languages.ini" "$work/languages.ini"
printf '[Languages]\nTest=Test\nEnglish=English\n' >"$program/languages.ini"
# language_run <name>: a start and stop of the program, a picture of its
# window as language-<name>.png.
language_run() {
  start
  wait_for 20 shown "Ondo( - [^\"]*)?" || fail "language" "the window is not shown"
  sleep 3
  shot "language-$1"
  stop
}
language_run test
grep -q 'Courriel (T)' "$data/searchestree.ini" 2>/dev/null &&
  pass "the searches tree shows the translated factory searches" ||
  fail "language" "tree: $(grep -m3 -i 'email' "$data/searchestree.ini" 2>/dev/null)"
# Back to English: the same captions in English again.
cp "$work/languages.ini" "$program/languages.ini"
# The entry locked instead of hidden: shown, disabled.
printf '[Options]\nAlternateHelpFile=manual.chm\n[IDS_1001]\nnodestate=x\n' >"$program/adminoptions.ini"
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "language" "the window is not shown"
sleep 3
shot language-english
activate
post 1025 0 516
if wait_for 10 popup_shown; then
  shot tray-menu-locked
  [ "$popuph" -gt "$hidden_height" ] &&
    pass "GroupBox2=hidden leaves the entry out of the tray menu, nodestate=x shows it (disabled)" ||
    fail "tray-locks" "the menu is $popuph pixels high with the entry, $hidden_height without"
  drive key Escape
else
  fail "tray-locks" "no tray menu"
fi
stop
grep -q 'Courriel (T)' "$data/searchestree.ini" 2>/dev/null &&
  fail "language" "the tree kept the other language" || pass "in English the tree reads English again"

installed_finish
