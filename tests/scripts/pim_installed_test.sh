#!/usr/bin/env bash
# The installed program's calendar, task, journal and note tabs in a real X
# display. The tabs are on when their optional features are switched on in
# "state.ini" and Outlook is installed, which the program reads from the
# current user's registry: the key Outlook's setup leaves
# ("\Software\Microsoft\Office\11.0\Outlook\Setup") stands in for it. The
# first start (without that key: no calendar, task, journal or note tab)
# makes the four tables; between the runs one item of each kind is added
# through its item class; the second start (with the key) shows the four
# tabs, each item on its tab, and selecting the appointment and the task
# shows their previews. Screenshots are kept in $ONDO_TEST_KEEP's work
# folder.
#
# Usage: pim_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup pim "$1"

mkdir -p "$data" "$work/empty"
printf '[General]\nShowMinimizeAlert=0\n[OptionalFeatures]\nCalendarTab=1\nJournalTab=1\nNotesTab=1\nTasksTab=1\n' \
  >"$data/state.ini"
index_only "$work/empty"

# ---- the first start: no Outlook, so no PIM tab; the tables are made ----
# marked <tab name>: the program noted that the tab's index is built for
# this version (otherwise the next start builds it again, empty).
marked() { grep -q "^\"Scanned$1AtVer\"=" "$userreg" 2>/dev/null; }
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
for name in Calendar OTasks Journal Notes; do
  wait_for 60 marked "$name" || fail "first start" "the $name index is not marked as built"
done
shot no-outlook
window_origin
# bar_ink <picture>: the dark pixels of the tab bar right of the IM button
# of the first start (where the Contacts to Tasks buttons are).
bar_ink() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + 260)) $((winy + 140)) $((winx + 560)) $((winy + 156)) 000000 100
}
[ "$(bar_ink no-outlook)" -lt 20 ] && pass "without Outlook the PIM tabs have no button" ||
  fail "no-outlook" "buttons shown"
stop
for id in 7 8 9 10; do
  [ -s "$data/ondoidx-$id.db" ] && pass "the program made table $id" ||
    fail "tables" "no table $id: $(ls "$data" | tr '\n' ' ')"
done

# ---- between the runs: one item of each kind, through the item classes ----
# seed <tab> <expected field count> <field=value...>
seed() {
  local tab=$1 fields=$2 out; shift 2
  out=$("$helpers/pim_seed" "$data" "$program" "$tab" client=Outlook prof=Outlook "$@") ||
    { fail "seed" "tab $tab not added"; return; }
  [[ "$out" == *" fields=$fields" ]] && pass "table $tab has $fields fields and takes the item" ||
    fail "seed" "tab $tab: $out"
}
seed 7 33 subject="Marigoldia planting day" location="North field" starttime=46385.375 endtime=46385.5 \
  notes="Bring the spades." showtimeas=Busy folder='\Personal Folders\Calendar' eid=appt-1 uid=0A0B0C0D
seed 10 33 subject="Prune the quincella trees" status="In Progress" importance=High complete=0.5 \
  duedate=46390 owner="Ann Lee" notes="Start with the oldest ones." folder='\Personal Folders\Tasks' eid=task-1
seed 9 24 subject="Call about the zinnoria seeds" entrytype="Phone call" starttime=46384.6 duration=30 \
  notes="They ship on Friday." folder='\Personal Folders\Journal' eid=journal-1
seed 8 18 subject="Borrago order list" created=46384.4 notes="Borrago, basil, chives." color=Yellow \
  folder='\Personal Folders\Notes' eid=note-1

# ---- the second start: Outlook installed ----
"$helpers/registry_writer" write HKCU '\Software\Microsoft\Office\11.0\Outlook\Setup' '' '' ||
  fail "setup" "no Outlook key"
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
window_origin
activate
shot outlook
[ "$(bar_ink outlook)" -gt 200 ] && pass "with Outlook the PIM tabs have buttons" || fail "outlook" "no buttons"
# The tab bar's buttons (Email, Files, Attachments, Contacts, Calendar,
# Notes, Journal, Tasks, IM), the list's first row and the preview pane.
bary=$((winy + ${ONDO_TABBAR_Y:-148}))
rowx=$((winx + ${ONDO_LIST_X:-150}))
rowy=$((winy + ${ONDO_LIST_Y:-206}))
page_has() { grep -q -- "$2" "$data/$1" 2>/dev/null; }
# lower_preview_ink <picture>: the dark pixels of the lower part of the
# preview pane in it.
lower_preview_ink() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + 410)) $((winy + 330)) $((winx + 900)) $((winy + 530)) 000000 100
}
# on_tab <x offset> <name>: the tab's button clicked; its list then shows
# one row (a picture <name>.png).
on_tab() {
  drive click $((winx + $1)) "$bary" sleep 1000
  wait_rows 1 && pass "the $2 tab lists its item" || fail "$2" "$rows rows shown"
  shot "$2"
}
# Switching to a tab selects and previews its first row: the appointment's
# page is written from "calendar_pane.html"; a click on the row keeps it.
rm -f "$data/appt.html"
on_tab ${ONDO_CALENDAR_X:-314} calendar
drive click "$rowx" "$rowy"
if wait_for 20 page_has appt.html "Marigoldia planting day"; then
  for value in "North field" "Bring the spades." Busy "Start Time"; do
    page_has appt.html "$value" && pass "the appointment's page shows $value" ||
      fail "appointment" "no $value in appt.html"
  done
else
  fail "appointment" "no page: $(head -c 300 "$data/appt.html" 2>/dev/null)"
fi
shot appointment
[ "$(lower_preview_ink appointment)" -lt 50 ] || fail "appointment" "the preview reaches down its pane"
# The task's built preview: one line for each of its twenty fields, down
# the pane (the appointment's page ends in its upper third).
on_tab ${ONDO_TASKS_X:-493} tasks
drive click "$rowx" "$rowy" sleep 1000
shot task
[ "$(lower_preview_ink task)" -gt 500 ] && pass "the task's preview is shown" || fail "task" "no task preview"
on_tab ${ONDO_JOURNAL_X:-437} journal
on_tab ${ONDO_NOTES_X:-379} notes
stop
installed_finish
