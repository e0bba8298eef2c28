#!/usr/bin/env bash
# The installed program serving its search server to curl, headless in a
# temp home: protocol replies, requests left unanswered, static files and
# their refusals, split and pipelined requests, rejected peers, copy-data,
# an occupied port, port changes handed to the proxy, and the real proxy in
# front with a PAM stack of the test.
#
# Usage: server_installed_test.sh <build folder>
set -u

. "$(dirname "$0")/installed_common.sh"
installed_setup server "$1" offscreen
machinereg=$work/prefix/etc/ondo/machine.reg
copydata=$helpers/server_copydata

port=$(free_port)
mkdir -p "$data" "$work/tree"
chmod 700 "$data"
printf '[LocalFilesIndexingOptions]\n000000.Name=%s\n000000.State=4\n[General]\nServerMode=1\nServerPort=%s\nShowServerWarning=0\n' \
  "$work/tree" "$port" >"$data/state.ini"

serving() { curl -s -m 2 "http://127.0.0.1:$1/ondo?cmd=x&v=2" 2>/dev/null | grep -q "protocol version not supported"; }

launch
wait_for 60 serving "$port" || { fail "start" "no server on $port"; cat "$work/ondo.out"; exit 1; }

# ---- replies and requests without one ----
reply=$(curl -s -i "http://127.0.0.1:$port/ondo?cmd=results&search=Email&v=2")
check "protocol-version reply" grep -q $'^X-Ondo-Protocol-Error: 1 unsupported protocol version\r$' <<<"$reply"
check "charset and server" grep -q $'^Content-Type: text/html; charset=UTF-8\r$' <<<"$reply"
curl -s -m 2 -o /dev/null "http://127.0.0.1:$port/ondo"; check "no cmd: no reply" test $? = 28
code=$(curl -s -m 5 -o /dev/null -w '%{http_code}' -I "http://127.0.0.1:$port/dotclear.png"); check "HEAD: 405" test "$code" = 405

# ---- static files ----
headers=$(curl -s -D - -o "$work/dot.png" "http://127.0.0.1:$port/dotclear.png")
check "static file 200" grep -q "^HTTP/1.1 200 OK" <<<"$headers"
check "static file bytes" cmp -s "$work/dot.png" "$program/server/dotclear.png"
modified=$(sed -n 's/^Last-Modified: \(.*\)\r$/\1/p' <<<"$headers")
check "Last-Modified" test -n "$modified"
code=$(curl -s -o /dev/null -w '%{http_code}' -H "If-Modified-Since: $modified" "http://127.0.0.1:$port/dotclear.png")
check "304 for the same date" test "$code" = 304
code=$(curl -s -o /dev/null -w '%{http_code}' -H "If-Modified-Since: Tue, 5 Mar 2002 14:07:09 GMT" \
  "http://127.0.0.1:$port/dotclear.png")
check "200 for an older date" test "$code" = 200
tempdir=$(find "$TMPDIR/ondo-$(id -u)" -mindepth 1 -maxdepth 1 -type d | head -n1)
[ -n "$tempdir" ] || tempdir="$TMPDIR/ondo-$(id -u)/Ondo Desktop Search"
mkdir -p "$tempdir" && echo "temp secret" >"$tempdir/t.htm"
for target in "/.." "//etc/passwd" "/a:b" '/..\x' "/t.htm" "/ondo?cmd=file&name=..%2Fdata" ; do
  code=$(curl -s --path-as-is -o "$work/body" -w '%{http_code}' "http://127.0.0.1:$port$target")
  check "404 for $target" test "$code" = 404
done
check "echoed names escaped" bash -c "curl -s 'http://127.0.0.1:$port/%3Cb%3E' | grep -qv '<b>'"

# ---- framing ----
out=$(py_exchange "$port" 200 'GET /dotcl' 'ear.png HTTP/1.1\r\n' '\r\n')
check "a request in three writes" grep -q "^HTTP/1.1 200 OK" <<<"$out"
out=$(py_exchange "$port" 0 'GET /ondo?cmd=x&v=2 HTTP/1.1\r\n\r\nGET /dotclear.png HTTP/1.1\r\n\r\n')
in_order() {  # two replies: the protocol page, then the picture
  [ "$(grep -o "HTTP/1.1 200 OK" <<<"$1" | wc -l)" = 2 ] || return 1
  local before=${1%%image/png*}
  [ "$before" != "$1" ] && [[ $before == *"X-Ondo-Protocol-Error: 1"* ]]
}
check "two pipelined, in order" in_order "$out"

# ---- peers ----
listeners() { ss -Hltn "sport = :$1" 2>/dev/null | awk '{print $4}' | sort -u | tr '\n' ' '; }
check "local-only: listening on 127.0.0.1 alone" test "$(listeners "$port")" = "127.0.0.1:$port "
own=$(hostname -I 2>/dev/null | awk '{print $1}')
if [ -n "$own" ]; then
  curl -s -m 5 -o /dev/null "http://$own:$port/dotclear.png"
  check "local-only: no connection from another address" test $? = 7
else
  echo "SKIPPED: no non-loopback address"
fi
out=$("$copydata" "cmd=results&v=2")
check "copy-data through the helper" grep -q "X-Ondo-Protocol-Error: 1 unsupported protocol version" <<<"$out"

# ---- port changes ----
port2=$(free_port)
"$ondo" -setserver on "$port2" >>"$work/ondo.out" 2>&1
wait_for 30 serving "$port2"; check "a port change while listening" serving "$port2"
check "machine.reg follows the change" wait_for 10 grep -q "\"OndoServerPort\"=\"$port2\"" "$machinereg"
stop
port3=$(free_port)
sed -i "s/^ServerPort=.*/ServerPort=$port3/" "$data/state.ini"
grep -q "^ServerPort=$port3" "$data/state.ini" || printf '[General]\nServerPort=%s\n' "$port3" >>"$data/state.ini"
launch
wait_for 60 serving "$port3"; check "stop, change, start" serving "$port3"
check "machine.reg follows stop-change-start" grep -q "\"OndoServerPort\"=\"$port3\"" "$machinereg"

# ---- the real proxy in front ----
pamdir=$work/pam.d
mkdir -p "$pamdir"
echo "nobody:right horse" >"$work/passwords"
printf '#!/bin/sh\npassword=$(tr -d "\\000")\ngrep -qxF "$PAM_USER:$password" %s\n' "$work/passwords" >"$work/check-password"
chmod 755 "$work/check-password"
printf 'auth required pam_faildelay.so delay=1000000\nauth required pam_exec.so expose_authtok quiet %s\naccount required pam_permit.so\n' \
  "$work/check-password" >"$pamdir/ondo-authproxy"
machine_reg_write '\Software\Ondo\AuthProxy' ListenPort 0
"$program/ondo-authproxy" --pam-confdir "$pamdir" >"$work/proxy.out" 2>&1 &
proxypid=$!
extra_pids+=("$proxypid")
wait_for 20 grep -q "Listening on" "$work/proxy.out"
proxyport=$(sed -n 's/^Listening on .*:\([0-9]*\)$/\1/p' "$work/proxy.out")
url="http://127.0.0.1:$proxyport/Ondo/ondoproxy.dll?cmd=file&name=dotclear.png&v=1"
code=$(curl -s -o "$work/proxied.png" -w '%{http_code}' -u "nobody:right horse" "$url")
check "through the proxy: 200 with credentials" test "$code" = 200
check "through the proxy: the file unchanged" cmp -s "$work/proxied.png" "$program/server/dotclear.png"
code=$(curl -s -o /dev/null -w '%{http_code}' "$url")
check "through the proxy: 401 without" test "$code" = 401
check "the server saw the proxy's user first" grep -q "GET /ondo?user=nobody&sids=Sx1x22x1x65534" "$data/server.log"
# The port changes again; the running proxy follows at its next connection.
port4=$(free_port)
"$ondo" -setserver on "$port4" >>"$work/ondo.out" 2>&1
wait_for 30 serving "$port4"
code=$(curl -s -o /dev/null -w '%{http_code}' -u "nobody:right horse" "$url")
check "the running proxy follows the port" test "$code" = 200
kill -TERM "$proxypid" 2>/dev/null

# ---- an occupied port ----
stop
python3 -c 'import socket,sys,time; s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("0.0.0.0", int(sys.argv[1]))); s.listen(); time.sleep(120)' "$port4" &
holder=$!
extra_pids+=("$holder")
sleep 0.5
launch
check "occupied port: the message" wait_for 60 grep -q "Unable to start Ondo Server!  The most likely reason is that some other process is already using port $port4." "$events"
out=$("$copydata" "cmd=results&search=Email")
check "occupied port: copy-data 404 OndoServer" grep -q "File not found: OndoServer" <<<"$out"
stop
kill "$holder" 2>/dev/null

echo "failures: $failures"
installed_finish
