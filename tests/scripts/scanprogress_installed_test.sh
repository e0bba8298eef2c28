#!/usr/bin/env bash
# The main window's status bar shows the file scan's progress bar during the
# first scan of a 10,000-file tree (its grey fill in a picture of the
# window's bottom band), and no fill once the scan is complete.
#
# Usage: scanprogress_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup scanprogress "$1"
tree=$work/tree
python3 - "$tree" <<'PY'
import os, sys
tree = sys.argv[1]
for d in range(100):
    os.makedirs(f"{tree}/d{d}", exist_ok=True)
    for i in range(100):
        with open(f"{tree}/d{d}/f{i}.txt", "w") as f:
            f.write(("progress sample %d %d " % (d, i)) * 200)
PY
marker() { [ -f "$data/allFiles-fullscancomplete.dat" ]; }
# bar_fill <picture>: the pixels of the bar's grey fill in the window's
# bottom band (the status bar).
bar_fill() {
  "$helpers/pixel_count" "$work/$1.png" "$winx" $((winy + winh - 30)) $((winx + winw)) $((winy + winh)) 999999 4
}

index_after_first_start "$tree"
rm -f "$data"/ondoidx-* "$data/allFiles-fullscancomplete.dat"
start
window_origin
seen=0
n=0
until marker || [ "$seen" -ge 1 ] || [ "$n" -ge 100 ]; do
  shot "scan$n" 200
  [ "$(bar_fill "scan$n")" -ge 40 ] && seen=1
  n=$((n + 1))
done
check "the progress bar shows during the first scan" test "$seen" = 1
wait_for 300 marker || fail "scan" "no full-scan marker after 300 s"
# The status bar follows the scanner's state at its next refresh: on a busy
# machine that can come a few seconds after the marker.
no_fill() { shot done 0; [ "$(bar_fill done)" -lt 40 ]; }
wait_for 30 no_fill && pass "no fill once the scan is complete" ||
  fail "no fill once the scan is complete" "$(bar_fill done) pixels of fill (see done.png)"
stop
installed_finish
