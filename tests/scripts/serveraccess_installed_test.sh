#!/usr/bin/env bash
# The installed search server of the workgroup-server edition, run by its
# owner, and the authentication proxy under an account of its own with a
# PAM stack of the test, tried by two real local users made for the test:
# what each may read through every reply format and the contents pages, a
# folder's mode and access list, an e-mail's stored access words (kept
# through the folder walks), cross-site writes, a request of 8,000
# words, idle connections and one user's flood of connections.
#
# Usage: serveraccess_installed_test.sh <build folder>
set -u

. "$(dirname "$0")/installed_common.sh"
installed_setup serveraccess "$1" offscreen

if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  echo "SKIPPED: the test makes local users (needs root, useradd and setpriv)"
  installed_finish
fi
ulimit -n 4096 2>/dev/null
[ "$(ulimit -n)" -gt 1100 ] || { echo "SKIPPED: the open-file limit cannot be raised above 1100"; installed_finish; }

# ---- the users, removed on every exit ----
tag=od$$$RANDOM
alice=${tag}a bob=${tag}b proxyuser=${tag}p
made_users=()
remove_users() {
  for u in "${made_users[@]}"; do userdel -r "$u" >/dev/null 2>&1 || userdel "$u" >/dev/null 2>&1; done
}
stop_helpers() { for p in "${extra_pids[@]}"; do kill -9 "$p" 2>/dev/null; done; sleep 0.2; }
trap 'stop_helpers; remove_users; installed_cleanup' EXIT
chmod 711 "$work"
mkdir -p "$work/users"
chmod 755 "$work/users"
for u in "$alice" "$bob"; do
  useradd -m -d "$work/users/$u" -s /usr/sbin/nologin "$u" >/dev/null 2>&1 || { echo "SKIPPED: useradd failed"; installed_finish; }
  made_users+=("$u")
done
useradd -M -d /nonexistent -s /usr/sbin/nologin "$proxyuser" >/dev/null 2>&1 || { echo "SKIPPED: useradd failed"; installed_finish; }
made_users+=("$proxyuser")
as_user() { local u=$1; shift; setpriv --reuid="$u" --regid="$u" --init-groups env HOME=/ TMPDIR=/tmp "$@"; }
as_user_args() { echo setpriv --reuid="$1" --regid="$1" --init-groups env HOME=/ TMPDIR=/tmp; }

# ---- the files ----
A=$work/users/$alice B=$work/users/$bob S=$work/shared
mkdir -p "$S" "$B/private" "$B/granted"
echo "zebra alpha one" >"$A/a1.txt"
echo "zebra bravo open" >"$B/b1.txt"
echo "zebra bravo private" >"$B/private/b3.txt"
echo "zebra bravo granted" >"$B/granted/b4.txt"
echo "zebra shared" >"$S/s1.txt"
chown -R "$alice:" "$A"; chown -R "$bob:" "$B"
chmod 644 "$A/a1.txt" "$B/b1.txt" "$B/private/b3.txt" "$B/granted/b4.txt" "$S/s1.txt"
chmod 700 "$A" "$B/private" "$B/granted"
chmod 711 "$B"
chmod 755 "$S"
setfacl -m "u:$alice:x" "$B/granted" || fail "setfacl" "no access list on $B/granted"

# ---- the server ----
set_edition WGSERVER
port=$(free_port)
mkdir -p "$data/saved searches"
chmod 700 "$data"
{
  printf '[LocalFilesIndexingOptions]\n000000.Name=/\n000000.State=1\n'
  printf '000001.Name=%s\n000001.State=4\n000002.Name=%s\n000002.State=4\n' "$work/users" "$S"
  printf '[General]\nServerMode=1\nServerPort=%s\nShowServerWarning=0\nStandardSearchesVer=1685\nSampleSearchesVer=1685\n' "$port"
  printf '[Server]\nIdleTimeout=3\n'
} >"$data/state.ini"
saved_search "$data/saved searches/Docs.Ondo" Files 4101
saved_search "$data/saved searches/Mail.Ondo" Email 4102
chmod 644 "$data/saved searches/Docs.Ondo" "$data/saved searches/Mail.Ondo"
tree_file "$data/favtree.ini" \
  ' <node order="0" image="1" expanded="0" caption="Docs" values="NodeType=s&#13;Name=Docs&#13;InLocalSearches=t&#13;"/>' \
  ' <node order="1" image="1" expanded="0" caption="Mail" values="NodeType=s&#13;Name=Mail&#13;InLocalSearches=t&#13;"/>'
machine_reg_write '\Software\Ondo\AuthProxy' ProxyAccount "$proxyuser"
machine_reg_write '\Software\Ondo\AuthProxy' ListenPort 0
machine_reg_write '\Software\Ondo\AuthProxy' IdleTimeout 3
chmod -R a+rX "$work/prefix"
launch
direct() { curl -s -m 10 "http://127.0.0.1:$port/ondo?$1" "${@:2}"; }
rows_of() { awk -v RS='\r' -F'\t' 'NR > 2 && NF >= 3 { print $3 }' | sort | tr '\n' ' '; }
all_indexed() { [ "$(direct 'cmd=results&search=Docs&format=serversearch&term=zebra' | head -c 4)" = $'1\t5\r' ]; }
wait_for 120 all_indexed || { fail "index" "$(direct 'cmd=results&search=Docs&format=serversearch&term=zebra')"; installed_finish; }
item_of() { direct 'cmd=results&search=Docs&format=serversearch&term=zebra&count=50' |
  awk -v RS='\r' -F'\t' -v name="$1" '$3 == name { print $2 }'; }
b3=$(item_of b3.txt)

# ---- the proxy under its own account ----
pam=$work/pam
mkdir -p "$pam/pam.d"
printf '%s:alice pass\n%s:bob pass\nroot:root pass\n' "$alice" "$bob" >"$pam/passwords"
printf '#!/bin/sh\npassword=$(tr -d "\\000")\ngrep -qxF "$PAM_USER:$password" %s\n' "$pam/passwords" >"$pam/check-password"
printf 'auth required pam_exec.so expose_authtok quiet %s\naccount required pam_permit.so\n' \
  "$pam/check-password" >"$pam/pam.d/ondo-authproxy"
chmod -R a+rX "$pam"
chmod 755 "$pam/check-password"
$(as_user_args "$proxyuser") "$program/ondo-authproxy" --pam-confdir "$pam/pam.d" >"$work/proxy.out" 2>&1 &
extra_pids+=("$!")
wait_for 20 grep -q "Listening on" "$work/proxy.out" || { fail "proxy" "$(cat "$work/proxy.out")"; installed_finish; }
proxyport=$(sed -n 's/^Listening on .*:\([0-9]*\)$/\1/p' "$work/proxy.out")
proxied() {  # proxied <user> <query> [curl options]
  local who=$1 pass=alice
  [ "$who" = "$bob" ] && pass=bob
  [ "$who" = root ] && pass=root
  curl -s -m 10 -u "$who:$pass pass" "http://127.0.0.1:$proxyport/Ondo/ondoproxy.dll?v=1&$2" "${@:3}"
}

# ---- what each user sees ----
seen=$(proxied "$alice" 'cmd=results&search=Docs&format=serversearch&term=zebra&count=50' | rows_of)
check "alice: her files, the open and the granted ones, never bob's private one" \
  test "$seen" = "a1.txt b1.txt b4.txt s1.txt "
seen=$(proxied "$bob" 'cmd=results&search=Docs&format=serversearch&term=zebra&count=50' | rows_of)
check "bob: his files and the shared one" test "$seen" = "b1.txt b3.txt b4.txt s1.txt "
tabrows=$(proxied "$alice" 'cmd=results&search=Docs&format=tab&term=zebra&count=50')
check "alice, tab format: no private file" bash -c '! grep -q b3.txt <<<"$1" && grep -q b4.txt <<<"$1"' _ "$tabrows"
page=$(proxied "$alice" 'cmd=results&search=Docs&term=zebra&count=50')
check "alice, page format: no private file" bash -c '! grep -q b3.txt <<<"$1"' _ "$page"
contents=$(proxied "$alice" "cmd=contents&tab=0&search=Docs&term=zebra&item=$b3")
check "alice: bob's private file is not found, without its path" \
  test "$contents" = "<html><body><p>The requested item ($b3) was not found.</body></html>"
contents=$(proxied "$bob" "cmd=contents&tab=0&search=Docs&term=zebra&item=$b3")
check "bob: his private file's contents (or their conversion)" \
  bash -c '[ -n "$1" ] && ! grep -q "was not found" <<<"$1"' _ "$contents"

# ---- mail items keep their stored access words ----
# An e-mail (an item without a file path; the server edition runs no mail
# source, so it is added as one would store it, between two runs) whose
# stored words let alice read it and deny bob; its attachment stores none,
# so only the owner reads it. Both are served so before and after the
# folder walks below.
stop
"$helpers/mail_seed" "$data" "$(dirname "$(find "$work/prefix" -name 'libondolib.so*' | head -1)")" glimmerwort \
  "Sx1x22x1x$(id -u "$alice")" "Sx1x22x1x$(id -u "$bob")" >"$work/seed.out" 2>&1 || fail "seed" "$(cat "$work/seed.out")"
launch
wait_for 60 all_indexed || fail "restart" "$(direct 'cmd=results&search=Docs&format=serversearch&term=zebra')"
mail_total() { proxied "$1" 'cmd=results&search=Mail&format=serversearch&term=glimmerwort' | head -c 40 |
  awk -v RS='\r' -F'\t' 'NR == 1 { print $2 }'; }
mail_served() {  # mail_served <when>
  check "the owner sees the e-mail and its attachment ($1)" \
    test "$(direct 'cmd=results&search=Mail&format=serversearch&term=glimmerwort' | head -c 4)" = $'1\t2\r'
  check "alice: the e-mail her stored word allows, not the attachment ($1)" test "$(mail_total "$alice")" = 1
  check "bob: neither, his stored word denies the e-mail ($1)" test "$(mail_total "$bob")" = 0
}
mail_served "as stored"

# ---- a folder's mode change and a rescan ----
alice_sees_b3() { proxied "$alice" 'cmd=results&search=Docs&format=serversearch&term=zebra&count=50' | rows_of | grep -q b3.txt; }
# The workgroup server scans when told to (its own scanopt, as the owner).
rescan() { direct 'cmd=scanopt&source=Files&client=Files&setstate=run' -H 'X-Ondo-Write: 1' >/dev/null; }
chmod 755 "$B/private"
rescan
check "chmod 755 of bob's folder and a rescan: alice sees his file" wait_for 120 alice_sees_b3
chmod 700 "$B/private"
rescan
alice_lost_b3() { ! alice_sees_b3; }
check "chmod 700 again and a rescan: hidden again" wait_for 120 alice_lost_b3
mail_served "after the folder walks"

# ---- cross-site writes ----
count_b1() { direct 'cmd=results&search=Docs&format=serversearch&term=bravo&count=50' | rows_of | grep -c b1.txt; }
b1=$(item_of b1.txt)
code=$(curl -s -o /dev/null -w '%{http_code}' -H 'Sec-Fetch-Site: cross-site' -H 'Sec-Fetch-Dest: image' \
  "http://127.0.0.1:$port/ondo?cmd=removeitem&search=Docs&itemnum=$b1")
check "an image from another site: 403" test "$code" = 403
smuggled="GET /ondo?cmd=removeitem&search=Docs&itemnum=$b1 HTTP/1.1\r\n\r\n"
length=$(printf "$smuggled" | wc -c)
out=$(py_exchange "$port" 0 "POST /ondo?cmd=search HTTP/1.1\r\nContent-Length: $length\r\n\r\n$smuggled")
replies="$(grep -c "^HTTP/1.1 " <<<"$out") $(head -n1 <<<"$out" | tr -d '\r')"
check "a POST with a smuggled request: one 405" test "$replies" = "1 HTTP/1.1 405 Method Not Allowed"
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/ondo?cmd=removeitem&search=Docs&itemnum=$b1")
check "a write without the guard header: 403" test "$code" = 403
sleep 1
check "nothing was removed" test "$(count_b1)" = 1
s1=$(item_of s1.txt)
out=$(proxied root "cmd=removeitem&search=Docs&itemnum=$s1" -H "X-Ondo-Write: 1")
check "through the proxy with the guard header: removed" test "${out%%$'\r'*}" != ""
out=$(proxied "$alice" "cmd=removeitem&search=Docs&itemnum=$b1" -H "X-Ondo-Write: 1")
check "a reader through the proxy: no write" test "$out" = "Unauthorized request"
out=$("$helpers/server_copydata" "cmd=removeitem&search=Docs&itemnum=$b1")
check "copy-data removeitem needs no header" bash -c '! grep -q Unauthorized <<<"$1" && grep -q "^HTTP/1.1 200" <<<"$1"' _ "$out"

# ---- bounded work: 8,000 words ----
timing=$(python3 - "$proxyport" "$alice" "$bob" <<'EOF'
import base64, http.client, string, sys, threading, time
port, alice, bob = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def ask(user, password, query, out):
    start = time.monotonic()
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    auth = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
    c.request("GET", "/Ondo/ondoproxy.dll?v=1&" + query, headers={"Authorization": "Basic " + auth})
    r = c.getresponse(); r.read()
    out.append((r.status, time.monotonic() - start))
words = "+".join(string.ascii_lowercase[i % 26] for i in range(8000))
big, small = [], []
t = threading.Thread(target=ask, args=(alice, "alice pass", "cmd=results&search=Docs&format=serversearch&term=" + words, big))
t.start()
time.sleep(0.05)
ask(bob, "bob pass", "cmd=results&search=Docs&format=serversearch&term=zebra", small)
t.join()
print("%d %.3f %d %.3f" % (big[0][0], big[0][1], small[0][0], small[0][1]))
EOF
)
read -r bigcode bigtime smallcode smalltime <<<"$timing"
echo "8,000 words: $bigcode in ${bigtime}s; the other user meanwhile: $smallcode in ${smalltime}s"
check "8,000 words answered within 2 s" python3 -c "import sys; sys.exit(not (float('$bigtime') < 2.0))"
check "the other user answered within 500 ms meanwhile" \
  python3 -c "import sys; sys.exit(not ('$smallcode' == '200' and float('$smalltime') < 0.5))"

# ---- idle connections and one user's flood ----
# flood <port> <count>: as alice, opens the connections, waits 2 s and
# prints how many the peer closed; then holds the rest until killed.
flood() {
  $(as_user_args "$alice") python3 - "$1" "$2" >"$work/flood.$1" 2>&1 <<'EOF' &
import select, socket, sys, time
port, count = int(sys.argv[1]), int(sys.argv[2])
held = []
for _ in range(count):
    try:
        held.append(socket.create_connection(("127.0.0.1", port), timeout=5))
    except OSError:
        break
time.sleep(2)
closed = 0
for s in held:
    poll = select.poll()
    poll.register(s, select.POLLIN | select.POLLHUP | select.POLLERR)
    if poll.poll(0):
        try:
            if s.recv(1) == b"": closed += 1
        except OSError:
            closed += 1
print(len(held), closed, flush=True)
time.sleep(60)
EOF
  flooder=$!
  extra_pids+=("$flooder")
}
silent_closed() {  # silent_closed <port>: a connection that sends nothing is closed within 10 s
  python3 - "$1" <<'EOF'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.settimeout(10)
try:
    sys.exit(0 if s.recv(1) == b"" else 1)
except (socket.timeout, OSError) as e:
    sys.exit(0 if not isinstance(e, socket.timeout) else 1)
EOF
}
check "server: a connection that never sends a byte is closed at the timer" silent_closed "$port"
check "proxy: a connection that never sends a byte is closed at the timer" silent_closed "$proxyport"
for target in "server $port" "proxy $proxyport"; do
  set -- $target
  flood "$2" 1100
  wait_for 60 test -s "$work/flood.$2"
  read -r opened closed <"$work/flood.$2"
  echo "$1: alice opened $opened connections, $closed closed by the $1"
  check "$1: alice's connections past her cap are dropped" test "$((opened - closed))" -le 64
  if [ "$1" = server ]; then
    answer=$(as_user "$bob" curl -s -m 5 "http://127.0.0.1:$port/ondo?cmd=x&v=2")
    check "server: bob answered meanwhile" grep -q "protocol version not supported" <<<"$answer"
  else
    answer=$(proxied "$bob" 'cmd=results&search=Docs&format=serversearch&term=zebra')
    check "proxy: bob answered meanwhile" grep -q $'^1\t' <<<"$answer"
  fi
  kill "$flooder" 2>/dev/null
  wait "$flooder" 2>/dev/null
done

echo "failures: $failures"
installed_finish
