#!/usr/bin/env bash
# The mail source over one large mbox folder (about 1 GB, 100,000 messages,
# made by bench/make-mbox.py): the first scan, an unchanged rescan, a rescan
# after one appended message and one after a compaction, with peak memory
# (bench_mboxsource); then, in the same run, notmuch's first "notmuch new"
# over the same messages as a maildir, capped at 30 minutes ("not finished"
# when the cap is hit). For the benchmark alone: notmuch is not a build or
# test dependency (apt-get install notmuch to compare).
#
# Usage: bench/mbox-gigabyte.sh <build folder> [work folder]
#   ONDO_BENCH_MBOX_MESSAGES  messages in the folder (default 100000)
#   ONDO_BENCH_SKIP_NOTMUCH=1 leaves notmuch out
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/ondo-mbox-bench.XXXXXX")}
mkdir -p "$work"
work=$(cd "$work" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
messages=${ONDO_BENCH_MBOX_MESSAGES:-100000}

if [ ! -s "$work/big.mbox" ] || [ ! -d "$work/maildir/cur" ]; then
  rm -rf "$work/maildir"
  python3 "$here/make-mbox.py" "$work/big.mbox" --messages "$messages" --maildir "$work/maildir"
fi
echo "mbox: $(du -m "$work/big.mbox" | cut -f1) MB, $messages messages; load: $(cut -d' ' -f1-3 /proc/loadavg)"

# The program's side, in a home and data folder of its own.
rm -rf "$work/home"
mkdir -p "$work/home"
HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  ONDO_BENCH_MBOX_FILE=$work/big.mbox ONDO_BENCH_MBOX_MESSAGES=$messages \
  "$build/bench/bench_mboxsource" --benchmark_counters_tabular=true | tee "$work/ondo.txt"

if [ "${ONDO_BENCH_SKIP_NOTMUCH:-0}" = 1 ]; then exit 0; fi
if ! command -v notmuch >/dev/null; then
  echo "notmuch: not installed (apt-get install notmuch)"
  exit 0
fi
rm -rf "$work/maildir/.notmuch"
cat >"$work/notmuch-config" <<CONFIG
[database]
path=$work/maildir
[user]
name=Bench
primary_email=bench@example.org
[new]
tags=unread;inbox;
[maildir]
synchronize_flags=true
CONFIG
start=$(date +%s.%N)
if NOTMUCH_CONFIG=$work/notmuch-config timeout 1800 notmuch new --quiet; then
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  echo "notmuch new: ${seconds} s, $(echo "$messages / $seconds" | bc) messages/s"
else
  echo "notmuch new: not finished (30-minute cap, or it failed)"
fi
