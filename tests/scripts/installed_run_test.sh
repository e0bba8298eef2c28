#!/usr/bin/env bash
# The installed program run headless as a user runs it, over a small tree:
# the folder list outlives restarts, the data folder is private, a shutdown
# signal ends the run like the window's close, two copies started at once
# never both run (SIGTERM and SIGHUP are the end of the session: exit code 8,
# status 70), a crash of the scanner thread is reported while the program
# goes on, and neither a read-only index nor a full disk takes it down.
#
# Usage: installed_run_test.sh <build folder>
# Checks named in ONDO_PENDING_CHECKS belong to work not merged yet: they
# run, and a failure is reported as skipped instead of failing the test.
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup installed "$1" offscreen

tree=$work/tree
mkdir -p "$tree/sub" "$work/outside"
echo "zebracorn alpha" >"$tree/a.txt"
echo "quuxfish beta" >"$tree/sub/b.txt"
echo "outsideword" >"$work/outside/o.txt"
printf '{"greeting": "gzipjsonword"}\n' | gzip >"$tree/data.json.gz"

# A data folder made by hand, as wide as mkdir makes it, with the list.
index_only "$tree"
chmod 755 "$data"
echo "left by an older copy" >"$data/old.dat"
chmod 644 "$data/state.ini" "$data/old.dat"

# CPU seconds (user + system) of a process.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($14 + $15) / hz }' "/proc/$1/stat"
}
sql() { sqlite3 -readonly "file:$data/ondoidx-100.db?mode=ro" "$1" 2>/dev/null; }

marker_exists() { [ -e "$data/allFiles-fullscancomplete.dat" ]; }
indexed() { [ "$(sql "select count(*) from items where f2 = '$1'")" = 1 ]; }

# ---- three runs over the list: index, restart, restart ----
for run in 1 2 3; do
  launch
  if ! wait_for 60 window_published; then fail "run $run" "no main window"; fi
  if [ $run = 1 ]; then
    wait_for 90 marker_exists || fail "first-scan" "the tree was not indexed in time"
  else
    sleep 3
  fi
  signal=TERM
  [ $run = 2 ] && signal=HUP
  stop $signal
  [ "$status" = 70 ] && pass "run $run: SIG$signal ends the session (status 70)" || fail "sigterm-exit" "run $run ended with $status"
  grep -q '"LastRunClosed"="Ok"' "$userreg" && pass "run $run: marked closed" ||
    fail "sigterm-closed" "LastRunClosed is not Ok after run $run"
  grep -q '^ScanState100_11=' "$data/state.ini" && pass "run $run: scan state saved" ||
    fail "sigterm-state" "no saved scan state after run $run"
  grep -q "^000001.Name=$tree\$" "$data/state.ini" && pass "run $run: folder list kept" ||
    fail "folder-list" "the folder list is gone after run $run"
  outside=$(sql "select count(*) from items where f3 not like '$tree/%'")
  [ "$outside" = 0 ] && pass "run $run: nothing outside the list indexed" ||
    fail "folder-list" "$outside items outside the list after run $run"
done
grep -q 'Admin\\\\LocalFilesIndexingOptions' "$userreg" &&
  fail "folder-list" "user values written under the administrator key"
indexed a.txt && indexed b.txt && pass "the tree is indexed" || fail "first-scan" "a.txt or b.txt missing"

# ---- a private index ----
[ "$(stat -c %a "$data")" = 700 ] && pass "data folder 0700" || fail "private" "data folder is $(stat -c %a "$data")"
# Read-only files (the factory searches, 0400) are private too: only group
# and other bits count.
wide=$(find "$data" -mindepth 1 -perm /077 | head -3)
[ -z "$wide" ] && pass "everything in the data folder private" || fail "private" "wider than 0600/0700: $wide"

# ---- a gzipped JSON is one item with its text ----
members=$(sql "select count(*) from items where f3 like '$tree/data.json.gz/%'")
body=$(sql "select count(*) from fts_content c join items i on i.num = c.id where i.f2 = 'data.json.gz' and c.c7 like '%gzipjsonword%'")
[ "$members" = 0 ] && [ "$body" = 1 ] && pass "gzipped JSON is one item with its text" ||
  fail "gzip-one-item" "$members member items, text found $body times"

# ---- killed while a file's text is read: indexed whole after the next run ----
# (the text an item keeps is at most 1 MiB: "whole" is that much)
python3 -c "
import random
random.seed(7)
words = ' '.join(''.join(random.choice('abcdefghij') for _ in range(8)) for _ in range(600000))
open('$tree/big.txt', 'w').write('firstwordofbig ' + words + '\n')
"
# Without the full-scan marker the next start walks the tree again; the
# copy is killed once the big file's item is stored, while its text is read.
rm -f "$data/allFiles-fullscancomplete.dat"
launch
wait_for 60 indexed big.txt
stop KILL
start
wait_for 90 marker_exists
wait_for 60 bash -c "sqlite3 'file:$data/ondoidx-100.db?mode=ro' \"select count(*) from fts_content c join items i on i.num = c.id where i.f2 = 'big.txt' and c.c7 like 'firstwordofbig %' and length(c.c7) >= 1000000\" 2>/dev/null | grep -qx 1" &&
  pass "a file killed during its text is indexed whole after the next run" ||
  fail "killed-text" "big.txt has no whole text after the next run"
stop
rm -f "$tree/big.txt"

# ---- a damaged state.ini is kept ----
printf '\0\0\0\0garbage\n' >>"$data/state.ini"
damaged_kept() { [ -s "$data/state.ini.bad" ] && grep -q "state.ini is damaged" "$events"; }
start
# The scan settings are read on the scanner thread, which may start after the
# window is up: wait for the kept copy rather than racing it.
wait_for 60 damaged_kept && pass "damaged state.ini kept as state.ini.bad" ||
  fail "damaged-ini" "no state.ini.bad or no log line: $(ls "$data" | tr '\n' ' '); $(tail -3 "$events")"
stop
grep -q "^000001.Name=$tree\$" "$data/state.ini" && pass "the folder list outlives a damaged state.ini" ||
  fail "damaged-ini" "the folder list is gone after a damaged state.ini"

# ---- a crash on the scanner thread: reported, and the program goes on ----
# A stand-in index library passes every call to the real one and makes the
# scanner thread raise once the trigger file exists.
if crashing_library; then
  export ONDO_TEST_SCANNER_CRASH_FILE=$work/crash-now
  crash_reported() {
    grep -q "Scanner crash raised for the test" "$data/crash.log" 2>/dev/null &&
      grep "Scanner crash raised for the test" "$events" | grep -q "Unhandled exception in thread"
  }
  start
  touch "$ONDO_TEST_SCANNER_CRASH_FILE"
  if wait_for 90 crash_reported; then
    sleep 2
    if ! ended; then
      stop
      [ "$status" = 70 ] && pass "a crash on the scanner thread is reported and the program goes on" ||
        fail "scanner-crash" "the program ended with $status after the report"
    else
      stop KILL
      fail "scanner-crash" "the program ended after the report ($status)"
    fi
  else
    stop
    fail "scanner-crash" "no report in crash.log and the event log: $(tail -3 "$events")"
  fi
  unset ONDO_TEST_SCANNER_CRASH_FILE
  real_library
else
  fail "scanner-crash" "no stand-in library in $build/tests/crashing-lib"
fi

# ---- an index that cannot be written: the program waits instead of spinning ----
# and goes on once the index can be written again.
readonly_run() {
  mount --bind "$data" "$data" && mount -o remount,bind,ro "$data" || return 9
  "$ondo" >>"$work/ondo.out" 2>&1 &
  local p=$!
  sleep 10
  kill -0 $p 2>/dev/null || { wait $p; echo "ended with $?"; return 1; }
  local before after
  before=$(cpu_seconds $p); sleep 10; after=$(cpu_seconds $p)
  if [ $((after - before)) -gt 3 ]; then
    end_pid $p
    echo "$((after - before)) s CPU in 10 s"
    return 1
  fi
  mount -o remount,bind,rw "$data" || { end_pid $p; return 9; }
  local t=0
  until [ "$(sqlite3 -readonly "file:$data/ondoidx-100.db?mode=ro" "select count(*) from items where f2 = 'new.txt'" 2>/dev/null)" = 1 ]; do
    if [ $t -ge 120 ]; then
      end_pid $p
      echo "new.txt not indexed once the index could be written again"
      return 1
    fi
    sleep 1; t=$((t + 1))
  done
  end_pid $p
  local s=$?
  [ $s = 70 ] || { echo "closed with $s once writable"; return 1; }
}
rm -f "$data/allFiles-fullscancomplete.dat"
echo "readonlyword" >"$tree/new.txt"
if unshare -rm true 2>/dev/null; then
  lines_before=$(grep -c "indexing waits" "$events")
  result=$(export -f readonly_run cpu_seconds end_pid; data=$data ondo=$ondo work=$work unshare -rm bash -c readonly_run 2>&1)
  rc=$?
  logged=$(($(grep -c "indexing waits" "$events") - lines_before))
  [ $rc = 0 ] && [ $logged = 1 ] && pass "a read-only index: the program waits, logs it once, goes on once writable" ||
    fail "unusable-index" "$result (logged $logged times)"
else
  echo "SKIPPED: unusable-index: no mount namespace of our own"
fi

# ---- two copies started at the same moment: exactly one runs ----
both=0
for round in $(seq 1 20); do
  "$ondo" >>"$work/ondo.out" 2>&1 &
  a=$!
  "$ondo" >>"$work/ondo.out" 2>&1 &
  b=$!
  extra_pids+=("$a" "$b")
  first="none within 60 s"
  if wait_for 60 eval '! kill -0 "$a" 2>/dev/null || ! kill -0 "$b" 2>/dev/null'; then
    wait -n "$a" "$b"
    first=$?
  fi
  sleep 1
  alive=0
  for p in $a $b; do kill -0 "$p" 2>/dev/null && alive=$((alive + 1)); done
  if [ "$first" != 67 ] || [ "$alive" != 1 ]; then
    both=$((both + 1))
    echo "round $round: first exit $first, $alive copies running"
  fi
  end_pid "$a" 2>/dev/null
  end_pid "$b" 2>/dev/null
done
[ "$both" = 0 ] && pass "twenty simultaneous starts: one copy ran each time" ||
  fail "one-copy" "$both of 20 rounds went wrong"

# ---- a refused runtime folder is a start-up error, not "no copy runs" ----
rm -rf "$XDG_RUNTIME_DIR/ondo"
echo "made by someone else" >"$XDG_RUNTIME_DIR/ondo"
launch
wait_exit 30
[ "$status" != 64 ] && [ "$status" != 137 ] && grep -q "Cannot tell whether another copy" "$events" &&
  pass "a refused runtime folder ends the start with an error" ||
  fail "runtime-folder" "the start went on (status $status)"
rm -f "$XDG_RUNTIME_DIR/ondo"

# ---- a full disk: 4 MB for the data folder ----
big=$work/bigtree
mkdir -p "$big"
python3 -c "
import random
random.seed(1)
for i in range(300):
    words = ' '.join(''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(4, 10))) for _ in range(3000))
    open('$big/f%03d.txt' % i, 'w').write(words)
"
# The program on a data folder of 4 MB: it fills it, stays up, ends normally,
# starts again on the full disk without spinning, and (tmpfs) finishes the
# scan once the space grows.
full_disk_run() {
  local fulldata=$work/fulldata
  mkdir -p "$fulldata"
  export XDG_DATA_HOME=$fulldata
  local d="$fulldata/Ondo Desktop Search"
  if [ "$1" = tmpfs ]; then mount -t tmpfs -o size=4m tmpfs "$fulldata" || return 9; fi
  data=$d index_only "$big"
  if [ "$1" = fsize ]; then trap '' XFSZ; ulimit -f 4096; fi
  "$ondo" >>"$work/ondo.out" 2>&1 &
  local p=$! t=0
  while [ $t -lt 60 ] && kill -0 $p 2>/dev/null; do
    [ "$1" = tmpfs ] && [ "$(df --output=avail "$fulldata" | tail -1 | tr -d ' ')" = 0 ] && break
    sleep 1; t=$((t + 1))
  done
  sleep 10
  if ! kill -0 $p 2>/dev/null; then wait $p; echo "ended with $? on the full disk"; return 1; fi
  end_pid $p
  local s=$?
  [ $s = 70 ] || { echo "closed with $s on the full disk"; return 1; }
  "$ondo" >>"$work/ondo.out" 2>&1 &
  p=$!
  sleep 10
  kill -0 $p 2>/dev/null || { wait $p; echo "restart on the full disk ended with $?"; return 1; }
  local before after
  before=$(cpu_seconds $p); sleep 10; after=$(cpu_seconds $p)
  [ $((after - before)) -le 3 ] || { echo "restart on the full disk spins: $((after - before)) s CPU in 10 s"; kill -9 $p; return 1; }
  if [ "$1" = tmpfs ]; then
    mount -o remount,size=256m "$fulldata"
    t=0
    while [ $t -lt 150 ] && [ ! -e "$d/allFiles-fullscancomplete.dat" ]; do sleep 1; t=$((t + 1)); done
    [ -e "$d/allFiles-fullscancomplete.dat" ] || { echo "the scan did not finish after the space grew"; kill -9 $p; return 1; }
  fi
  end_pid $p
  s=$?
  [ -s "$d/crash.log" ] && { echo "a crash report was written"; return 1; }
  echo "exit $s"
  [ $s = 70 ]
}
if unshare -rm true 2>/dev/null; then
  mode=tmpfs
  result=$(export -f full_disk_run index_only cpu_seconds end_pid; work=$work ondo=$ondo big=$big unshare -rm bash -c 'full_disk_run tmpfs' 2>&1)
else
  # Without a mount of our own the full disk is a file-size limit.
  mode=fsize
  result=$(full_disk_run fsize 2>&1)
fi
[ $? = 0 ] && pass "a full disk ($mode): stays up, restarts without spinning, goes on when space returns" ||
  fail "full-disk" "$mode: $result"

echo "$failures failed"
installed_finish
