#!/usr/bin/env bash
# The index's write-ahead log during the installed program's first scan of a
# 10,000-file tree of text files: it stays at 64 MB or less throughout, and
# SIGTERM closes the index, which copies the log in and removes it.
#
# Usage: indexlog_installed_test.sh <build folder>
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup indexlog "$1" offscreen
tree=$work/tree
python3 - "$tree" <<'PY'
import os, random, sys
tree = sys.argv[1]
rng = random.Random(1)
stems = ["alder", "brook", "cinder", "dune", "ember", "fern", "gale", "heath", "inlet", "jasper"]
for d in range(100):
    os.makedirs(f"{tree}/d{d}", exist_ok=True)
    for i in range(100):
        with open(f"{tree}/d{d}/f{i}.txt", "w") as f:
            f.write(" ".join(rng.choice(stems) + str(rng.randint(0, 99999)) for _ in range(400)))
PY
log=$data/ondoidx-100.db-wal
marker() { [ -f "$data/allFiles-fullscancomplete.dat" ]; }

index_after_first_start "$tree"
rm -f "$data"/ondoidx-* "$data/allFiles-fullscancomplete.dat"
start
largest=0
limit=$(($(date +%s) + 600))
until marker || [ "$(date +%s)" -ge "$limit" ]; do
  size=$(stat -c %s "$log" 2>/dev/null || echo 0)
  [ "$size" -gt "$largest" ] && largest=$size
  sleep 0.2
done
check "the first scan ends" marker
echo "largest log: $largest bytes; index: $(stat -c %s "$data/ondoidx-100.db") bytes"
check "the log stays at 64 MB or less" test "$largest" -le $((64 << 20))
stop
check "SIGTERM closes the index and removes the log" test ! -e "$log"
check "the index keeps the tree" index_has alder 1000
installed_finish
