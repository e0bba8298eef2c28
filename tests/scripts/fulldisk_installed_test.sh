#!/usr/bin/env bash
# The installed program with its data folder on a small file system that
# fills up during the first scan: writes that fail end the pass unfinished
# (no full-scan marker, no "Scan finished"), and once space returns the scan
# starts again by itself and every file ends up indexed, also after a
# restart. The test mounts a tmpfs over the data folder in a mount namespace
# of its own; where that cannot be done it is skipped with a message.
#
# Usage: fulldisk_installed_test.sh <build folder>
set -u
if [ -z "${ONDO_FULLDISK_NAMESPACE:-}" ]; then
  for how in "-m" "-rm"; do
    if unshare $how --propagation private true 2>/dev/null; then
      exec env ONDO_FULLDISK_NAMESPACE=1 unshare $how --propagation private bash "$0" "$@"
    fi
  done
  echo "SKIPPED: cannot make a mount namespace here (unshare -m and -rm refused), so no small data folder"
  exit 0
fi
. "$(dirname "$0")/installed_common.sh"
installed_setup fulldisk "$1" offscreen
mkdir -p "$data"
if ! mount -t tmpfs -o size=64m tmpfs "$data" 2>"$work/mount.err"; then
  echo "SKIPPED: cannot mount a small tmpfs as the data folder: $(cat "$work/mount.err")"
  exit 0
fi
trap 'umount -l "$data" 2>/dev/null; installed_cleanup' EXIT
tree=$work/tree
for d in $(seq 1 30); do
  mkdir -p "$tree/d$d"
  for i in $(seq 1 100); do echo "the frandleworth sample $d $i" >"$tree/d$d/f$i.txt"; done
done
marker() { [ -f "$data/allFiles-fullscancomplete.dat" ]; }
free_kb() { df -k --output=avail "$data" | tail -1 | tr -d ' '; }
# fill_to <kilobytes free>: a filler file leaves about that much room.
fill_to() {
  local room=$(($(free_kb) - $1))
  [ "$room" -gt 0 ] && dd if=/dev/zero of="$data/filler" bs=1k count="$room" status=none 2>/dev/null
  return 0
}
lost_pass() { grep -q "index writes failed" "$data/filescan.log" 2>/dev/null; }

# The first start writes the program's own folder list and indexes for a
# moment; its index goes, and the next start walks only the tree on a data
# folder with little room left.
index_after_first_start "$tree"
rm -f "$data"/ondoidx-* "$data/allFiles-fullscancomplete.dat"
fill_to 400
start
# The index outgrows the room: the pass ends unfinished.
check "writes fail on the full disk" wait_for 180 lost_pass
check "no marker from a pass that lost writes" test ! -f "$data/allFiles-fullscancomplete.dat"
rm -f "$data/filler"
# Space returns: the scan starts again by itself (within half a minute)
# and walks everything.
check "the scan finishes once space returns" wait_for 300 marker
check "every file indexed once space returned" matches_within 60 "$tree"
stop
# The restart walks everything again (after the start's minute of holding
# scans back): an item whose text was cut off by the full disk is dropped
# when the index loads, and that walk adds it again.
start
check "after a restart every file is indexed" matches_within 150 "$tree"
stop
installed_finish
