#!/usr/bin/env bash
# The installed program's preview as a new user meets it, in a real X
# display: a fresh home with a text file, an HTML page and a PDF in
# ~/Documents sharing a made-up word (the PDF's on its page 2). On the Files
# tab typing the word lists all three; a moment later the first row's
# preview shows its text with the hit in highlight colour 1, and choosing
# the HTML and the PDF rows shows each with its hit marked (screenshots kept
# in $ONDO_TEST_KEEP's work folder).
#
# Usage: preview_installed_test.sh <build folder>   (under an X display)
set -u

. "$(dirname "$0")/installed_common.sh"
installed_setup preview "$1"
# Newest first on the Files tab: the text, the page, then the PDF.
printf 'Quarterly notes\n\nthe zorblaxian quarterly report is due on Friday.\nEvery zorblaxian figure is in the PDF.\n' >"$docs/notes.txt"
printf '<html><head><title>Plan</title></head><body><h1>Plan</h1><p>Our zorblaxian plan for the year.</p></body></html>\n' \
  >"$docs/plan.html"
"$helpers/pdf_pages" "$docs/report.pdf" "Annual report, page one: nothing to see here." \
  "Page two: the zorblaxian figures." || { echo "FAIL: no PDF"; exit 1; }
touch -d '-3 hours' "$docs/report.pdf"
touch -d '-2 hours' "$docs/plan.html"
touch -d '-1 hours' "$docs/notes.txt"
# A frameset page whose two frames sit in a folder below it, one frame with
# a picture from a local web server (never asked for: the preview is
# offline), and a file beside the page's folder that a frame must not reach.
mkdir -p "$docs/site/parts"
printf '<html><head><title>Quibbleton frames</title></head><frameset cols="50%%,50%%"><frame src="parts/left.html"><frame src="parts/right.html"><noframes>quibbleton</noframes></frameset></html>\n' \
  >"$docs/site/index.html"
serve_site <<'PY'
import http.server, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        open(sys.argv[2], "a").write(self.path + "\n")
        self.send_response(404)
        self.end_headers()
http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
PY
printf '<html><body><p>The left quibbleton frame.</p><img src="http://127.0.0.1:%s/pixel.png"></body></html>\n' "$port" \
  >"$docs/site/parts/left.html"
printf '<html><body><p>The right quibbleton frame.</p><iframe src="../../outside.html"></iframe></body></html>\n' \
  >"$docs/site/parts/right.html"
printf '<html><body><p>outside quibbleton text</p></body></html>\n' >"$docs/outside.html"
touch -d '-5 hours' "$docs/outside.html" "$docs/site/parts/left.html" "$docs/site/parts/right.html"

# The preview area: the right part of the window (the list takes 400 of its
# 935 pixels), below the header, on the screen picture (window_origin).
# Pixels of highlight colour 1 (the first hit's, "$003399FF": #FF9933;
# the PDF view lays it over the white page at 110 of 255: #FFD3A7) in the
# preview area of a picture.
hit_colour=ff9933
hit_pixels() {
  "$helpers/pixel_count" "$work/$1.png" $((winx + winw * 47 / 100)) $((winy + 60)) $((winx + winw - 2)) \
    $((winy + winh - 30)) "$hit_colour" 16
}
# Waits up to $2 seconds for marked pixels in the preview, a count other
# than $3 (the previous preview's); the last picture is kept as $1.png.
wait_for_hit() {
  local limit=$(($(date +%s) + $2)) count=0
  while :; do
    shot "$1" 200
    count=$(hit_pixels "$1")
    [ "${count:-0}" -ge 20 ] && [ "$count" != "${3:-}" ] && { echo "$count"; return 0; }
    [ "$(date +%s)" -lt "$limit" ] || { echo "${count:-0}"; return 1; }
  done
}

# Only ~/Documents is indexed, so that the three files are there soon.
index_after_first_start "$docs"
start
wait_indexed zorblaxian 3
wait_indexed quibbleton 4
type_on_all zorblaxian
title="Ondo - All - zorblaxian"
titled "$title" && pass "typing titles $title" || fail "search" "not titled $title"
window_origin
[ -n "$winx" ] && [ -n "$winw" ] || fail "window" "no geometry"
shot listed 600

# The first row, the text file: shown with its hit marked.
if count=$(wait_for_hit text 15); then
  pass "the text file's preview shows the hit marked ($count pixels)"
else
  fail "text" "no marked hit in the preview ($count pixels; see text.png)"
fi

# Into the list, one row down: the HTML page.
drive key Tab sleep 200 key Down
if count=$(wait_for_hit html 20 "$count"); then
  pass "the HTML page's preview shows the hit marked ($count pixels)"
else
  fail "html" "no marked hit in the preview ($count pixels; see html.png)"
fi

# The last row: the PDF, its hit on page 2 scrolled to and marked.
drive key End
hit_colour=ffd3a7
if count=$(wait_for_hit pdf 20 "$count"); then
  pass "the PDF's preview shows the hit marked ($count pixels)"
else
  fail "pdf" "no marked hit in the preview ($count pixels; see pdf.png)"
fi

# The frameset page: both frames shown with their hits marked, the local
# web server never asked, the file beside the page's folder not shown.
drive click $((winx + 300)) $((winy + 104)) key ctrl+a type quibbleton
titled "Ondo - All - quibbleton" || fail "frames" "not titled All - quibbleton"
rowy=$((winy + 202))
wait_rows 4 || fail "frames" "$rows rows for quibbleton"
drive click $((winx + 200)) $((winy + 202))
hit_colour=ff9933
half_hits() {
  local left=$((winx + winw * 47 / 100)) right=$((winx + winw - 2))
  [ "$right" -lt 1023 ] || right=1023
  local middle=$(((left + right) / 2))
  if [ "$2" = left ]; then right=$((middle - 4)); else left=$((middle + 4)); fi
  "$helpers/pixel_count" "$work/$1.png" "$left" $((winy + 60)) "$right" $((winy + winh - 30)) "$hit_colour" 16
}
both_frames_marked() { shot frameset 200; [ "$(half_hits frameset left)" -ge 20 ] && [ "$(half_hits frameset right)" -ge 20 ]; }
wait_for 20 both_frames_marked && pass "both frames of the frameset show their marked hits" ||
  fail "frames" "left $(half_hits frameset left), right $(half_hits frameset right) marked pixels (see frameset.png)"
[ ! -s "$site" ] && pass "a frame's picture from a web server is not asked for" || fail "frames" "asked: $(cat "$site")"
stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"

installed_finish
