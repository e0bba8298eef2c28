#!/usr/bin/env bash
# The installed program over a folder of real documents in the viewer
# formats (the shared sample documents, copied into ~/Documents): each
# sample is indexed with a word of its text, a search for that word lists it
# and the preview shows the word marked in highlight colour 1; the samples
# without text (bitmaps, metafiles without text records) are indexed by
# name with no error. Screenshots are kept in $ONDO_TEST_KEEP's work folder.
#
# Usage: viewerformats_installed_test.sh <build folder>   (under an X display)
set -u

. "$(dirname "$0")/installed_common.sh"
samples=$(fixtures_dir)
[ -n "$samples" ] || { echo "SKIPPED: no sample documents (set ONDO_FIXTURES_DIR)"; exit 0; }
installed_setup viewerformats "$1"

# sample|word: the word is in the text the sample's own library tools show.
table='testWordPerfect.wpd|APPENDIX
testWordPerfect_5_1.wp|Alaska
testWORKS.wps|Processor
testLotus123.wk1|OBSERV
testLotus123.wk3|VMC5_10
testQUATTRO.qpw|X3
testStarOffice-5.2-writer.sdw|StarOffice
testStarOffice-5.2-calc.sdc|spreadsheet
testVISIO.vsd|random
testACCESS.mdb|TrackName
testDBF.dbf|aprill
testFramemakerMif.mif|habitasse
testMSG.msg|registry
test-outlook2003.msg|Welcome
testMSG_att_doc.msg|jointe
testMSG_chinese.msg|Alfresco
testPST.pst|Kottmann
testRFC822_multipart_attachments.eml|Bunny
testThunderbirdEml.eml|Vladimir
testMHTMLFirefox.mhtml|Aperture
testTIFF.tif|garden
testPSD_xmp.psd|Photoshop
testAI_PS.ai|FreeHand
testDXF_ascii.dxf|Biorobotics
testICalendar.ics|Hyldgaard'
textless='testBMP.bmp testGIF.gif testPNG.png testWMF.wmf testEMF.emf'
# A compressed tar of the program's archive list: its members are items
# below it, with their text.
archive=test-documents.tar.Z

while IFS='|' read -r file word; do cp "$samples/$file" "$docs/"; done <<<"$table"
for file in $textless $archive; do cp "$samples/$file" "$docs/"; done

sql() { sqlite3 -readonly "file:$data/ondoidx-100.db?mode=ro" "$1" 2>/dev/null; }
# The sample's item holds the word in its text.
has_word() {
  [ "$(sql "select count(*) from fts_content c join items i on i.num = c.id where i.f2 = '$1' and c.c7 like '%$2%'")" -ge 1 ]
}
named() { [ "$(sql "select count(*) from items where f2 = '$1'")" = 1 ]; }

# Marked hits in the preview area (the right part of the window, below the
# header): the current hit is selected (the selection colour, #308CC6), the
# others in highlight colour 1 (#FF9933).
hit_pixels() {
  local colour total=0 count
  for colour in ff9933 308cc6; do
    count=$("$helpers/pixel_count" "$work/$1.png" $((winx + winw * 47 / 100)) $((winy + 60)) $((winx + winw - 2)) \
      $((winy + winh - 30)) "$colour" 16)
    total=$((total + ${count:-0}))
  done
  echo "$total"
}
# wait_for_marks <picture> <seconds> <fewest>|none: waits for at least
# <fewest> marked pixels in the preview (or for none); the last picture is
# kept as <picture>.png and its count printed.
wait_for_marks() {
  local limit=$(($(date +%s) + $2)) count=0
  while :; do
    shot "$1" 200
    count=$(hit_pixels "$1")
    if [ "$3" = none ]; then [ "$count" = 0 ] && { echo 0; return 0; }
    elif [ "$count" -ge "$3" ]; then echo "$count"; return 0; fi
    [ "$(date +%s)" -lt "$limit" ] || { echo "$count"; return 1; }
  done
}

index_after_first_start "$docs"
start
wait_indexed Hyldgaard 1
# The last sample's text is in: the walk is through the folder once the
# marker of the full scan is written.
wait_for 120 test -e "$data/allFiles-fullscancomplete.dat" || fail "scan" "the first full scan did not end in 120 s"

while IFS='|' read -r file word; do
  check "$file is indexed with \"$word\"" wait_for 20 has_word "$file" "$word"
done <<<"$table"
for file in $textless; do
  check "$file is indexed by name" named "$file"
done
members=$(sql "select count(*) from items where f3 like '%/$archive/%'")
member_text=$(sql "select count(*) from fts_content c join items i on i.num = c.id where i.f2 = 'testTXT.txt' and c.c7 like '%indexation%'")
[ "${members:-0}" -ge 9 ] && [ "$member_text" = 1 ] && pass "$archive's members are items with their text" ||
  fail "archive" "$archive: ${members:-0} member items, the text member found ${member_text:-0} times"
# Content status 1: the content is indexed (8 would be a failed extraction).
errors=$(sql "select f2 || ' ' || f80 from items where f2 like 'test%' and f80 <> '1'" | tr '\n' ' ')
[ -z "$errors" ] && pass "every sample's content is indexed, none failed" || fail "errors" "content status: $errors"

all_tab_ready
window_origin
[ -n "$winx" ] && [ -n "$winw" ] || fail "window" "no geometry"
while IFS='|' read -r file word; do
  # An empty search first: the last preview's marks are gone before the
  # next search, so that every mark counted is the new one's.
  request "$(printf '0\t')"
  wait_for_marks cleared 10 none >/dev/null || fail "clear-$file" "the last preview's marks stay"
  request "$(printf '0\t%s' "$word")"
  if titled "Ondo - All - $word" && count=$(wait_for_marks "${file%%.*}-${file##*.}" 20 20); then
    pass "searching \"$word\" shows $file's preview with the hit marked ($count pixels)"
  else
    fail "preview-$file" "no marked \"$word\" in the preview (${count:-0} pixels; see ${file%%.*}-${file##*.}.png)"
  fi
done <<<"$table"

stop
[ ! -e "$data/crash.log" ] && pass "no crash, to the end" || fail "crash" "$(head -8 "$data/crash.log")"

installed_finish
