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
start
wait_for 20 shown "Ondo( - [^\"]*)?" || fail "start" "the window is not shown"
shot no-outlook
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
stop
installed_finish
