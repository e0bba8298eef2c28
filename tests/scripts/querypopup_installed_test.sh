#!/usr/bin/env bash
# The portal edition's query pop-up in the installed program, in a real X
# display: the installed program file is made the portal edition (its
# startup flags "MURRA,NONET", replaced in place as a build step does; no
# requests to outside servers), so its first start puts the query button
# first on the tabs' toolbars. With a text file's words selected in the
# preview, the button sends them to the query service (the template's form
# posts to a stand-in on 127.0.0.1) and the answer page shows in the
# pop-up; the clipboard the user had is still there afterwards. The answer
# page's entries: "Fade" makes the pop-up half transparent, "More" (an http
# link) goes to the desktop's browser and not into the pop-up, "File" (a
# file link) is dropped, "Close" hides it. With nothing selected the button
# shows the help page (the same pop-up); a tab switch hides it (screenshots kept in
# $ONDO_TEST_KEEP's work folder).
#
# Usage: querypopup_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup querypopup "$1"
command -v xclip >/dev/null || { echo "FAIL: xclip is not installed (scripts/install-deps)"; exit 1; }
set_edition "MURRA,NONET"
echo "the zorblaxian quarterly report" >"$docs/notes.txt"
# The second row: a page whose word, first on its second line, has three
# words on each side.
printf '<html><body style="margin:0;font:40px/50px monospace">one two three four<br>zorblaxian five six seven</body></html>\n' \
  >"$docs/plan.html"
touch -d '-2 hours' "$docs/plan.html"
record_opening text/html
touch "$opened"

# ---- the query service: the posted fields logged, an answer page of four
# entries 42 pixels high each (the pop-up takes the page's size) ----
serve_site <<'EOF'
import http.server, json, sys, urllib.parse
port, log = int(sys.argv[1]), sys.argv[2]
base = "http://127.0.0.1:%d" % port
ENTRY = '<a style="display:block;height:42px;font:28px sans-serif" href="%s">%s</a>'
ANSWER = ('<html><body style="margin:0;width:240px;background:#ffd">'
          + ENTRY % ("javascript:window.external.trns(50)", "Fade")
          + ENTRY % (base + "/more.html", "More")
          + ENTRY % ("file:///etc/hostname", "File")
          + ENTRY % ("javascript:window.external.end()", "Close")
          + '</body></html>')
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=UTF-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        fields = urllib.parse.parse_qs(self.rfile.read(length).decode(), keep_blank_values=True)
        with open(log, "a") as f:
            f.write("POST %s %s\n" % (self.path, json.dumps({k: v[0] for k, v in fields.items()}, sort_keys=True)))
        self.answer(ANSWER)
    def do_GET(self):
        with open(log, "a") as f:
            f.write("GET %s\n" % self.path)
        self.answer("<html><body>more</body></html>")
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
EOF
sed -i "s|http://portal.ondo.example/zel/search|http://127.0.0.1:$port/zel/search|" "$program/zeltemplate.html"
grep -q "127.0.0.1:$port" "$program/zeltemplate.html" || fail "setup" "the template's form address was not found"

# The pop-up: the program's window of the answer page's size (242 x 170
# with its border); popx, popy = its corner, popid = its window.
popup_shown() {
  local line
  line=$(xwininfo -root -tree | grep '("ondo" ' | grep -m1 " $1+[0-9-]*+[0-9-]*") || return 1
  popid=$(awk '{print $1}' <<<"$line")
  xwininfo -id "$popid" | grep -q IsViewable || return 1
  popx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$(xwininfo -id "$popid")")
  popy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$(xwininfo -id "$popid")")
}
answer_shown() { popup_shown 242x170; }
popup_visible() { xwininfo -id "$popid" 2>/dev/null | grep -q IsViewable; }
popup_gone() { ! popup_visible; }
opacity() { xprop -id "$popid" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = //p'; }
posts_at_least() { [ "$(grep -c '^POST ' "$site")" -ge "$1" ]; }
clip() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }

# ---- the first start (the portal edition's toolbars); only ~/Documents
# is indexed ----
start
sleep 2
stop
grep -q "ZelButton" "$data/barsettings.ini" 2>/dev/null && pass "the first start puts the query button on the toolbars" ||
  fail "button" "no ZelButton link in barsettings.ini"
index_only "$docs"

start
sleep "${ONDO_INDEX_WAIT:-10}"
type_on_all zorblaxian "Tellan Desktop Search"
title="Tellan Desktop Search - All - zorblaxian"
titled "$title" && pass "the search runs in the portal edition's window" || fail "search" "not titled $title"
window_origin "Tellan"
drive sleep 2500
shot previewed

# ---- the preview's words selected, the user's clipboard kept ----
printf 'kept by the user' | xclip -selection clipboard -i
drive click "$((winx + 700))" "$((winy + 300))" sleep 500 key alt+e sleep 400 key s sleep 500
shot selected
# The query button: the first item of the Actions toolbar over the preview.
button_x=$((winx + ${ONDO_QUERY_X:-434})) button_y=$((winy + ${ONDO_QUERY_Y:-145}))
drive click "$button_x" "$button_y"
wait_for 30 grep -q '^POST /zel/search ' "$site" && pass "the query button posts the query" ||
  fail "post" "nothing posted: $(cat "$site")"
posted=$(grep -m1 '^POST ' "$site")
[[ "$posted" == *'"p": "the zorblaxian quarterly report"'* && "$posted" == *'"context": ""'* ]] &&
  pass "the selected four words go as the query p, the context empty" || fail "post" "$posted"
[[ "$posted" == *'"sourceOrder": "s,a,img,i,y,m"'* ]] && pass "the template's other fields are filled" ||
  fail "post" "$posted"
wait_for 20 answer_shown && pass "the answer page shows in the pop-up (at $popx,$popy)" ||
  fail "answer" "no pop-up of the answer's size"
shot answer
[ "$(clip)" = "kept by the user" ] && pass "the user's clipboard is put back after the preview's copy" ||
  fail "clipboard" "clipboard: $(clip)"

# ---- the answer page's entries ----
if answer_shown; then
  entry() { drive click "$((popx + 60))" "$((popy + 1 + 42 * $1 + 21))" sleep 600; }
  entry 0
  wait_for 10 eval '[ "$(opacity)" = "$((127 * 4294967295 / 255))" ]' && pass "Fade makes the pop-up half transparent (127/255)" ||
    fail "fade" "opacity $(opacity)"
  entry 1
  wait_for 10 grep -qx "http://127.0.0.1:$port/more.html" "$opened" &&
    pass "More, an http link, goes to the desktop's browser" || fail "more" "opened: $(cat "$opened")"
  ! grep -q '^GET /more.html' "$site" && answer_shown && pass "the pop-up keeps its answer page" ||
    fail "more" "the pop-up followed the link"
  entry 2
  drive sleep 1000
  ! grep -q 'hostname' "$opened" && answer_shown && pass "File, a file link, is not followed" ||
    fail "file" "opened: $(cat "$opened")"
  shot entries
  entry 3
  wait_for 10 popup_gone && pass "Close hides the pop-up" || fail "close" "still shown"
fi

# ---- a word chosen in a previewed page: sent with three words on each
# side as the context ----
drive click "$((winx + 100))" "$((winy + 194))" sleep 3000
drive dblclick "$((winx + 447))" "$((winy + 298))" sleep 500
shot page-selected
drive click "$button_x" "$button_y"
wait_for 30 posts_at_least 2 && posted=$(grep '^POST ' "$site" | sed -n 2p) &&
  grep -Eq '"context": "two three four( |\\r\\n|\\n)zorblaxian five six seven"' <<<"$posted" && [[ "$posted" == *'"p": ""'* ]] &&
  pass "a page's word goes widened by three words as the context" || fail "page" "$(grep '^POST ' "$site" | tail -1)"
wait_for 20 answer_shown && shot page-answer && entry 3
wait_for 10 popup_gone || fail "page" "the pop-up stays"

# ---- nothing selected: the help page; a tab switch hides it ----
drive click "$((winx + 700))" "$((winy + 300))" sleep 500
posts=$(grep -c '^POST ' "$site")
drive click "$button_x" "$button_y" sleep 1500
shot help
if wait_for 10 popup_visible; then
  [ "$(grep -c '^POST ' "$site")" = "$posts" ] && pass "without a selection the help page shows, nothing is posted" ||
    fail "help" "posted again"
  request "$(printf -- '-2\tEmail\t')"
  wait_for 10 popup_gone && pass "a tab switch hides the pop-up" || fail "tabswitch" "still shown"
else
  fail "help" "no pop-up"
fi
shot switched
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
