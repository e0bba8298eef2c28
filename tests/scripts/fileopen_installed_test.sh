#!/usr/bin/env bash
# The installed program as another program's file-open dialog, in a real X
# display: a stand-in host (tests/helpers/fileopen_host) starts it in
# file-open mode, is told the window, sends its filter list; Enter on a row
# sends the row's path back (copy-data 3, "path\0") and the window closes;
# with multi-select, Open on three rows of one folder sends copy-data 4 with
# exactly "folder/\0a\0b\0c\0\0"; each time the window goes the host hears
# its close message with the outcome (1 chosen, 2 cancelled, 4 otherwise).
# Screenshots kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: fileopen_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup fileopen "$1"
host=
picks=$docs/picks
mkdir -p "$picks"
# Three files of one folder, a.txt the newest (the list shows the newest first).
base=$(date -d "2026-12-01 12:00" +%s)
n=0
for name in a.txt b.txt c.txt; do
  echo "the florbish choice $name" >"$picks/$name"
  touch -d "@$((base - n * 3600))" "$picks/$name"
  n=$((n + 1))
done
# An older page that neither "*.doc" nor "*.txt" names.
echo "<html><body><p>the florbish choice d</p></body></html>" >"$picks/d.html"
touch -d "@$((base - 4 * 3600))" "$picks/d.html"
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }

# The first start writes the packages; the second indexes ~/Documents only.
index_after_first_start "$docs"
start
wait_indexed florbish 3
stop

# run_host <name> <multi-select> [filter index]: the host with its commands
# from a pipe (its current filter pair the first unless given).
run_host() {
  record=$work/$1.record
  rm -f "$work/$1.in"; mkfifo "$work/$1.in"
  "$helpers/fileopen_host" "$ondo" "$record" "$2" "${3:-1}" <"$work/$1.in" >>"$work/ondo.out" 2>&1 &
  host=$!
  extra_pids+=("$host")
  exec 7>"$work/$1.in"
  wait_for 60 grep -q '^hello ' "$record" && pass "$1: the window names itself to the host" ||
    fail "$1" "no hello: $(cat "$record" 2>&1)"
  sleep 2
  window_origin
}
end_host() {
  echo quit >&7
  exec 7>&-
  wait_for 60 ended_pid "$host" || { fail "host" "the host did not end"; kill -9 "$host"; }
  wait "$host" 2>/dev/null
  host=
}
# search <word>: typed into the window's search box, waited for until the
# first row's preview shows the word marked (highlight colour 1, #FF9933).
hit_shown() {
  shot search 200
  [ "$("$helpers/pixel_count" "$work/search.png" "$winx" "$winy" $((winx + winw)) $((winy + winh)) ff9933 16)" -ge 20 ]
}
search() {
  drive click "$((winx + 200))" "$((winy + 100))" sleep 300 type "$1"
  wait_for 30 hit_shown || fail "search" "no preview of a row with $1 marked (see search.png)"
}

# ---- one file, chosen with Enter ----
run_host single 0
search florbish
shot single-found
# Half the screen (or the window's least width), at the corner of the
# requesting program's window.
[ "$winx,$winy" = "137,91" ] && [ "$winh" = 384 ] && [ "$winw" -ge 512 ] && [ "$winw" -le 600 ] &&
  pass "single: the window is half the screen at the host's corner" ||
  fail "single" "the window is at $winx,$winy ${winw}x$winh"
drive click "$((winx + 150))" "$((winy + 206))" sleep 300 key Return sleep 1500
want="copydata 3 $(hex "$picks/a.txt")00"
wait_for 10 grep -q "^$want$" "$record" && pass "Enter sends a.txt's path as copy-data 3" ||
  fail "single" "record: $(cat "$record")"
wait_for 20 grep -q '^ondo ended' "$record" && pass "the window closes after the choice" || fail "single" "still running"
grep -q '^closed 1$' "$record" && pass "the host hears its close message with result 1 (chosen)" ||
  fail "close-message" "record: $(cat "$record")"
end_host

# ---- three files of one folder with Open ----
run_host multi 1
search florbish
drive click "$((winx + 150))" "$((winy + 206))" sleep 300 key shift+Down key shift+Down sleep 300
shot multi-selected
# Open: the first of the two buttons at the bottom right, above the status bar.
drive click "$((winx + winw - 140))" "$((winy + winh - 43))" sleep 1500
shot multi-open
# The names come in item order (the order the files were indexed in).
multi_reply() {
  python3 - "$record" "$picks/" <<'PY'
import sys
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 3 and parts[:2] == ['copydata', '4']:
        data = bytes.fromhex(parts[2]).decode()
        pieces = data.split('\0')
        ok = (data.endswith('\0\0') and pieces[0] == sys.argv[2] and len(pieces) == 6
              and sorted(pieces[1:4]) == ['a.txt', 'b.txt', 'c.txt'])
        sys.exit(0 if ok else 1)
sys.exit(1)
PY
}
wait_for 10 multi_reply && pass "Open sends the folder and the three names, exactly" ||
  fail "multi" "record: $(cat "$record")"
wait_for 20 grep -q '^closed 1$' "$record" && pass "after Open the host hears result 1" ||
  fail "close-message" "record: $(cat "$record")"
end_host

# ---- Cancel: the second button ----
run_host cancel 0
drive click "$((winx + winw - 50))" "$((winy + winh - 43))" sleep 1500
wait_for 20 grep -q '^closed 2$' "$record" && pass "after Cancel the host hears result 2" ||
  fail "close-message" "record: $(cat "$record")"
end_host

# ---- the host's filter list "Docs\0*.doc;*.txt\0All\0*.*\0": its current
# pair's extensions go to the Name column's field ("doc= txt=" for the first
# pair, "*=" for the second; a ninth pair does not exist and changes
# nothing); the list shows the files they name ----
for pair in "1 3" "2 4" "9 4"; do
  set -- $pair
  run_host "filter$1" 0 "$1"
  search florbish
  rowy=$((winy + 206))
  wait_rows 4 || fail "filter" "index $1: $rows rows before the filter"
  echo filter >&7
  wait_for 10 grep -q '^sent filter 1' "$record" || fail "filter" "index $1: not taken"
  drive sleep 2500
  shot "filtered-$1"
  wait_rows "$2" && pass "filter index $1: $2 files listed" ||
    fail "filter" "index $1: $rows rows (see filtered-$1.png)"
  [ "$1" = 9 ] || end_host
done
# Closed otherwise (asked to end): result 4.
echo end >&7
wait_for 20 grep -q '^ondo ended' "$record" && grep -q '^closed 4$' "$record" &&
  pass "closed otherwise, the host hears result 4" || fail "close-message" "record: $(cat "$record")"
end_host

installed_finish
