#!/usr/bin/env bash
# The installed program's preview of a table tab's rows that hold a web
# address, in a real X display: a data file of named links whose ".ini"
# companion names the address column ([INet] "UrlField"), defined as a user
# tab and scanned by the program; a row chosen shows the page at its
# address (fetched from a web server of the test on 127.0.0.1), and the URL
# box shows that address; another row shows its own page. Screenshots kept
# in $ONDO_TEST_KEEP's work folder.
#
# Usage: usertabpreview_installed_test.sh <build folder>   (under an X display)
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup usertabpreview "$1"

# ---- the web server of the pages ----
port=$(free_port)
site=$work/site.log
python3 - "$port" "$site" >"$work/site.out" 2>&1 <<'EOF' &
import http.server, sys
port, log = int(sys.argv[1]), sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        name = self.path.strip("/").split(".")[0]
        data = ('<html><body style="font-size:40px"><h1>The %s page</h1></body></html>' % name).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=UTF-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
EOF
extra_pids+=($!)
touch "$site"

# ---- the tab: Name and Address, the address the row's web page ----
links=$work/links.txt
printf 'Name\tAddress\nkoala site\thttp://127.0.0.1:%s/koala.html\nwombat site\thttp://127.0.0.1:%s/wombat.html\n' \
  "$port" "$port" >"$links"
printf '[INet]\nUrlField=1\n' >"$links.ini"
start
stop
index_only "$docs"
"$helpers/usertab_probe" "$data" "$links" >"$work/probe.out" 2>&1 || fail "setup" "$(cat "$work/probe.out")"
saved="$data/saved searches"
mkdir -p "$saved"
{
  printf '<?xml version="1.0"?>\n<SearchState Version="1" TabName="Links">\n\t<Type>user</Type>\n'
  printf '\t<Search></Search>\n\t<SearchUID>4301</SearchUID>\n\t<SearchVersion>1</SearchVersion>\n'
  printf '\t<UseColumnData>true</UseColumnData>\n'
  index=0
  for column in Name Address; do
    printf '\t<ColState Name="%s">\n\t\t<Search></Search>\n\t\t<Width>150</Width>\n' "$column"
    printf '\t\t<ColIndex>%s</ColIndex>\n\t\t<RowIndex>0</RowIndex>\n\t\t<Visible>true</Visible>\n\t</ColState>\n' $index
    index=$((index + 1))
  done
  printf '</SearchState>\n'
} >"$saved/Links.Ondo"

start
# scanned: the tab's scan section (its keys in any order) has the data
# file's size as the byte scanned to.
scanned() {
  awk '/^\[/ { inside = ($0 == "[Tab1001Scan]") } inside' "$data/state.ini" 2>/dev/null |
    grep -qx "byte=$(stat -c %s "$links")"
}
wait_for 120 scanned && pass "the tab's data file is scanned" || fail "scan" "$(grep -A8 'Tab1001Scan' "$data/state.ini")"
window_origin
rowx=$((winx + ${ONDO_LIST_X:-150}))
rowy=$((winy + ${ONDO_LIST_Y:-202}))
# show <word>: the tab's search with the word, its first row chosen; true
# once the row's page is fetched.
show() {
  request "$(printf -- '-2\tLinks\t%s' "$1")"
  titled "Ondo - Links - $1" || fail "search" "not titled Ondo - Links - $1"
  drive sleep 1500 click "$rowx" "$rowy"
  wait_for 20 grep -qx "/$1.html" "$site"
}
show koala && pass "the koala row shows the page at its address" || fail "preview" "fetched: $(cat "$site")"
drive sleep 1500
shot koala
show wombat && pass "the wombat row shows its own page" || fail "preview" "fetched: $(cat "$site")"
drive sleep 1500
shot wombat
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"
installed_finish
