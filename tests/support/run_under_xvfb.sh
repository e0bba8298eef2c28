#!/usr/bin/env bash
# Runs a command in a real X window system: a private Xvfb server (1024x768,
# 24 bits) whose display number the server picks itself (-displayfd), so
# that any number of runs can start at once. The server ends with the
# command; the command's exit code is passed on.
set -u
command -v Xvfb >/dev/null || { echo "run_under_xvfb: Xvfb is not installed" >&2; exit 1; }
fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-fd.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
read -r -t 20 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  kill "$server" 2>/dev/null
  echo "run_under_xvfb: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
