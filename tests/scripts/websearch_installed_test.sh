#!/usr/bin/env bash
# The installed program's web tab in a real X display, over a web search
# engine of the test on 127.0.0.1 ([WebSearch] "EngineAddress" points the
# engine's address there): the search "Web" with a text fetches the
# engine's result page, the rows show its results, the first ordinary
# result's page shows in the preview (the sponsored one is not fetched
# until chosen), the URL box navigates, Back, Forward and Refresh act on
# the shown page and F5 refreshes it; a row chosen puts its address in the
# URL box, and Enter on it hands that address to the desktop's browser (a
# recording stand-in in the test's XDG folders). Screenshots kept in
# $ONDO_TEST_KEEP's work folder.
#
# Usage: websearch_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup websearch "$1"

# ---- the engine and its pages ----
serve_site <<'EOF'
import http.server, sys
port, log = int(sys.argv[1]), sys.argv[2]
base = "http://127.0.0.1:%d" % port
def result(n):
    return ('<p class=g><a href=%s/p%d.html>Koala page <b>%d</b></a><br><font size=-1>About koalas, '
            'number %d<br><font color=green>x</font>\n' % (base, n, n, n))
RESULTS = ('<html><body><table><td class=ch nowrap bgcolor=#fff><a href=/url?sa=L&q=%s/ad.html '
           'onMouseOver="x">Koala ad</a><br><font size=-1>Buy a koala<br></td></table>\n' % base
           + "".join(result(n) for n in range(1, 5)) + '</body></html>')
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        if self.path.startswith("/search?"):
            body = RESULTS
        else:
            name = self.path.strip("/").split(".")[0]
            body = '<html><body style="font-size:40px"><h1>Page %s</h1><p>koala text of %s</p></body></html>' % (name, name)
        data = body.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=UTF-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
EOF
fetched() { grep -c "^$1\$" "$site"; }
record_opening text/html
which xclip >/dev/null || { echo "FAIL: no xclip (scripts/install-deps)"; exit 1; }

# ---- the program: the web tab on, the engine ours, a search "Web" ----
start
stop
saved="$data/saved searches"
mkdir -p "$saved"
printf '<?xml version="1.0"?>\n<SearchState Version="1" TabName="Web">\n\t<Type>user</Type>\n\t<Search></Search>\n\t<SearchUID>4201</SearchUID>\n\t<SearchVersion>1</SearchVersion>\n</SearchState>\n' \
  >"$saved/Web.Ondo"
index_only "$docs"
ini_set "$data/state.ini" General EnableWebTab 1
# The first start hid the web tab's button, which was off then.
ini_set "$data/state.ini" General UserHidWeb0 0
ini_set "$data/state.ini" WebSearch EngineAddress "http://127.0.0.1:$port"
start
drive sleep 1000
request "$(printf -- '-2\tWeb\tkoala')"
titled "Ondo - Web - koala" && pass "the web search is the current one" || fail "web" "not titled Web - koala"
wait_for 30 grep -q "^/search?num=.*&q=koala" "$site" && pass "the engine's page is fetched with the text" ||
  fail "fetch" "$(cat "$site" 2>/dev/null)"
wait_for 30 grep -q "^/p1.html$" "$site" && pass "the first ordinary result's page is fetched" ||
  fail "pages" "$(cat "$site" 2>/dev/null)"
[ "$(fetched /ad.html)" = 0 ] && pass "the sponsored page is not preloaded" || fail "pages" "ad fetched"
drive sleep 1500
shot results

# ---- the web buttons over the shown page ----
# The buttons and the URL box sit at the top of the preview, above the page.
window_origin
bar_y=$((winy + 204))
back=$((winx + 430)) forward=$((winx + 488)) refresh=$((winx + 553)) urlbox=$((winx + 750))
drive click $urlbox $bar_y sleep 300 type "http://127.0.0.1:$port/p9.html" key Return
wait_for 30 grep -q "^/p9.html$" "$site" && pass "Enter in the URL box navigates the shown page" ||
  fail "buttons" "$(tail -3 "$site")"
drive sleep 1500
shot urlbox
# click_fetches <x> <page> <check>: a click on the bar at <x> fetches the
# page once more.
click_fetches() {
  local before
  before=$(fetched "$2")
  drive click "$1" $bar_y
  wait_for 30 bash -c "[ \$(grep -c '^$2\$' '$site') -gt $before ]" && pass "$3" || fail "buttons" "$(tail -3 "$site")"
  drive sleep 1500
}
click_fetches $back /p1.html "Back goes to the page before"
shot back
click_fetches $forward /p9.html "Forward goes to it again"
click_fetches $refresh /p9.html "Refresh loads the page again"

# ---- a row chosen: its address in the URL box; Enter opens it outside ----
# Web rows are 75 pixels high; the third row is an ordinary result other
# than the first one shown.
listy=$((winy + ${ONDO_LIST_Y:-202} - 9))
drive click $((winx + 150)) $((listy + 2 * 75 + 37)) sleep 1500
shot row-chosen
url_box() {
  drive click $urlbox $bar_y sleep 300 key ctrl+c sleep 300
  timeout 10 xclip -o -selection clipboard 2>/dev/null
}
chosen=$(url_box)
[[ $chosen =~ ^http://127\.0\.0\.1:$port/p[2-4]\.html$ ]] && pass "the chosen row's address is in the URL box ($chosen)" ||
  fail "url-box" "URL box: $chosen (see row-chosen.png)"
# F5 in the list refreshes the page shown.
page=${chosen#http://127.0.0.1:$port}
shown_count=$(fetched "$page")
drive click $((winx + 150)) $((listy + 2 * 75 + 37)) sleep 300 key F5
wait_for 30 bash -c "[ \$(grep -c '^$page\$' '$site') -gt $shown_count ]" && pass "F5 refreshes the shown page" ||
  fail "refresh" "$(tail -3 "$site")"
shot refreshed
drive sleep 500 key Return
wait_for 10 grep -qx "$chosen" "$opened" && pass "Enter on the row opens its address in the desktop's browser" ||
  fail "open" "opened: $(cat "$opened" 2>/dev/null)"
shot row-opened
stop
installed_finish
