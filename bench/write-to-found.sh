#!/usr/bin/env bash
# The installed program's live files index: the time from a file's write to
# its words being in the committed index, over a tree of many files (100,000
# unless told), for a row of changes made one at a time after the first scan
# (each a new file, written while the program is idle). Reports the median,
# the 90th percentile and the worst, and the program's resident memory.
#
# Usage: bench/write-to-found.sh <build folder>
#   ONDO_BENCH_FILES    files in the tree (default 100000, 1,000 a folder)
#   ONDO_BENCH_CHANGES  changes timed (default 200)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/scripts/installed_common.sh"
installed_setup writetofound "$1" offscreen
files=${ONDO_BENCH_FILES:-100000}
changes=${ONDO_BENCH_CHANGES:-200}
tree=$work/tree

python3 - "$tree" "$files" <<'PY'
import os, sys
tree, files = sys.argv[1], int(sys.argv[2])
for n in range(files):
    folder = os.path.join(tree, "d%03d" % (n // 1000))
    if n % 1000 == 0:
        os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%d.txt" % n), "w") as f:
        f.write("sample text %d of the tree\n" % n)
os.makedirs(os.path.join(tree, "live"), exist_ok=True)
PY

marker() { [ -f "$data/allFiles-fullscancomplete.dat" ]; }
index_after_first_start "$tree"
begun=$(date +%s)
start
wait_for 7200 marker || { fail "first scan" "no full-scan marker after two hours"; installed_finish; }
echo "first scan of $files files: $(($(date +%s) - begun)) s; load: $(cut -d' ' -f1-3 /proc/loadavg)"
# The first pass of a start holds every scan back for a minute.
while [ $(($(date +%s) - begun)) -lt 65 ]; do sleep 1; done
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
echo "resident after the first scan: $(rss_kb) kB"

python3 - "$tree/live" "$data/ondoidx-100.db" "$changes" <<'PY'
import os, sqlite3, statistics, sys, time
folder, index, changes = sys.argv[1], sys.argv[2], int(sys.argv[3])
query = ("SELECT count(*) FROM fts_content c JOIN items i ON i.num = c.id "
         "WHERE i.f2 = ? AND c.c7 LIKE ?")
times, missed = [], 0
for n in range(changes):
    name, word = "w%d.txt" % n, "wrtfound%dword" % n
    with open(os.path.join(folder, name), "w") as f:
        f.write("the %s text\n" % word)
    written = time.monotonic()
    found = False
    while time.monotonic() - written < 60:
        try:
            db = sqlite3.connect("file:%s?mode=ro" % index, uri=True)
            found = db.execute(query, (name, "%" + word + "%")).fetchone()[0] > 0
            db.close()
        except sqlite3.Error:
            pass
        if found:
            break
        time.sleep(0.05)
    if found:
        times.append(time.monotonic() - written)
    else:
        missed += 1
    time.sleep(0.5)
if times:
    times.sort()
    print("write to found over %d changes: median %.2f s, 90th percentile %.2f s, worst %.2f s, not found "
          "in 60 s: %d" % (len(times), statistics.median(times), times[int(0.9 * (len(times) - 1))], times[-1],
                           missed))
else:
    print("write to found: none of %d changes found in 60 s" % changes)
PY
echo "resident after the changes: $(rss_kb) kB"
stop
installed_finish
