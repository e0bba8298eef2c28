#!/usr/bin/env bash
# The installed program keeps its files index live, without a click: after
# the first scan a file created, renamed, moved to another folder, appended
# to and deleted is found (or gone) within 15 s each; folders renamed while
# the first scan runs end with the index matching the disk, also after a
# restart; an index file removed while the program was away is built again
# at the next start; three minutes of churn leave the memory within 1.2
# times its idle figure.
#
# Usage: liveindex_installed_test.sh <build folder>
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup liveindex "$1" offscreen
tree=$work/tree
mkdir -p "$tree/one" "$tree/two"
for i in $(seq 1 20); do echo "plain text $i" >"$tree/one/seed$i.txt"; done

# found_within <seconds> <word>: an item with the word is in the index in
# time. gone_within <seconds> <word>: none is.
found_within() { wait_for "$1" index_has "$2" 1; }
lacks() { ! index_has "$1" 1; }
gone_within() { wait_for "$1" lacks "$2"; }
marker() { [ -f "$data/allFiles-fullscancomplete.dat" ]; }
scan_log() { cat "$data/filescan.log" 2>/dev/null; }
# The scans that ended (lines of the file scan log); more_scans_than <n>.
finished_scans() { scan_log | grep -c "Scan finished"; }
more_scans_than() { [ "$(finished_scans)" -gt "$1" ]; }


index_after_first_start "$tree"
start
started=$(date +%s)
wait_for 120 marker || fail "first scan" "no full-scan marker after 120 s"
wait_indexed seed 20
# The first pass of a start holds every scan back for a minute; the changes
# come after it.
while [ $(($(date +%s) - started)) -lt 62 ]; do sleep 1; done

# Each change is found (or gone) within 15 s.
echo "quillowfresh" >"$tree/one/quillowcreated.txt"
check "created" found_within 15 quillowcreated
mv "$tree/one/quillowcreated.txt" "$tree/one/quillowrenamed.txt"
check "renamed" found_within 15 quillowrenamed
check "old name gone" gone_within 15 quillowcreated
mv "$tree/one/quillowrenamed.txt" "$tree/two/quillowmoved.txt"
check "moved between folders" found_within 15 quillowmoved
echo "the zembrack appendix" >>"$tree/two/quillowmoved.txt"
check "appended" found_within 15 zembrack
rm "$tree/two/quillowmoved.txt"
check "deleted" gone_within 15 quillowmoved
check "index matches the disk after the changes" matches_within 15 "$tree"
stop

# Folders renamed while the first scan of a larger tree runs.
rm -rf "$data"/ondoidx-* "$data/allFiles-fullscancomplete.dat"
for d in $(seq 1 30); do
  mkdir -p "$tree/many/d$d"
  for i in $(seq 1 100); do : >"$tree/many/d$d/f$i.bin"; done
done
start
started=$(date +%s)
wait_for 60 grep -q "Scan started" "$data/filescan.log"
for d in $(seq 1 10); do
  mv "$tree/many/d$d" "$tree/many/renamed$d"
  echo "change $d" >"$tree/many/renamed$d/new$d.txt"
  rm -f "$tree/many/d$((d + 10))/f1.bin"
done
wait_for 180 marker || fail "rename run" "no full-scan marker after 180 s"
check "renames during the first scan: index = disk" matches_within 30 "$tree"
stop
before=$(finished_scans)
start
# The start walks everything (the changes of the time away are unknown),
# once the start's minute of holding scans back has passed.
check "the restart walks again" wait_for 120 more_scans_than "$before"
check "after the restart: index = disk" matches_within 5 "$tree"
stop

# The index removed while the program was away, the marker left.
rm -f "$data"/ondoidx-*
check "index removed" lacks seed1
start
check "a removed index is built again" wait_for 120 index_has seed 20
check "rebuilt index = disk" matches_within 60 "$tree"
stop
# Three minutes of churn at about 100 changes a second in one folder (files
# made, renamed, appended to and deleted): the program's memory stays within
# 1.2 times its idle figure, and the index follows the disk afterwards.
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
start
wait_for 60 marker
sleep 65
idle=$(rss_kb)
python3 - "$tree/churn" 180 <<'PY'
import os, random, sys, time
folder, seconds = sys.argv[1], float(sys.argv[2])
os.makedirs(folder, exist_ok=True)
rng = random.Random(5)
end = time.time() + seconds
n = 0
while time.time() < end:
    tick = time.time()
    for _ in range(10):
        name = f"{folder}/c{rng.randrange(200)}.txt"
        action = rng.randrange(4)
        try:
            if action == 0:
                with open(name, "w") as f: f.write("churn %d\n" % n)
            elif action == 1:
                os.rename(name, f"{folder}/c{rng.randrange(200)}.txt")
            elif action == 2:
                with open(name, "a") as f: f.write("more %d\n" % n)
            else:
                os.remove(name)
        except OSError:
            pass
        n += 1
    time.sleep(max(0.0, 0.1 - (time.time() - tick)))
PY
churned=$(rss_kb)
echo "memory: idle ${idle} kB, after three minutes of churn ${churned} kB"
check "memory after churn within 1.2 times idle" test $((churned * 10)) -le $((idle * 12))
check "after the churn: index = disk" matches_within 30 "$tree"
stop
installed_finish
