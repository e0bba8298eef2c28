#!/usr/bin/env bash
# The installed text extractor's memory on hostile documents made here (a
# billion-laughs XML file, a zip-bomb Word document, a flate-bomb PDF): each
# peaks at 512 MB resident or less and gives no text, while large ordinary
# documents (a 100 MB PDF, a 50 MB spreadsheet) still give theirs.
#
# Usage: extractormemory_installed_test.sh <build folder>
set -u
. "$(dirname "$0")/installed_common.sh"
installed_setup extractormemory "$1" offscreen
files=$work/files
mkdir -p "$files"
python3 - "$files" <<'PY'
import io, random, sys, zipfile, zlib
folder = sys.argv[1]
rng = random.Random(3)
words = ["lorem", "ipsum", "dolor", "amet", "tempor", "elit"]

def pdf(path, pages):
    objs = [None, b"<< /Type /Catalog /Pages 2 0 R >>", None, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for content, image in pages:
        c = len(objs); objs.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(content) + content + b"\nendstream")
        xobject = b""
        if image:
            i = len(objs)
            objs.append(b"<< /Type /XObject /Subtype /Image /Width 500 /Height 500 /ColorSpace /DeviceGray "
                        b"/BitsPerComponent 8 /Length %d >>\nstream\n" % len(image) + image + b"\nendstream")
            xobject = b" /XObject << /Im %d 0 R >>" % i
        p = len(objs)
        objs.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                    b"/Resources << /Font << /F1 3 0 R >>%s >> >>" % (c, xobject))
        kids.append(p)
    objs[2] = b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids) + b"] /Count %d >>" % len(kids)
    with open(path, "wb") as out:
        out.write(b"%PDF-1.4\n")
        offsets = []
        for n in range(1, len(objs)):
            offsets.append(out.tell())
            out.write(b"%d 0 obj\n" % n + objs[n] + b"\nendobj\n")
        xref = out.tell()
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % len(objs))
        for o in offsets:
            out.write(b"%010d 00000 n \n" % o)
        out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs), xref))

# Hostile: entities that expand a billion times; a document part that
# inflates to 3 GB; a page whose content stream inflates to 2 GB.
entities = '<!ENTITY lol "lol">\n' + "".join(
    '<!ENTITY lol%d "%s">\n' % (i, ("&lol%s;" % ("" if i == 1 else i - 1)) * 10) for i in range(1, 10))
open(f"{folder}/laughs.xml", "w").write('<?xml version="1.0"?>\n<!DOCTYPE lolz [\n%s]>\n<lolz>&lol9;</lolz>\n' % entities)
with zipfile.ZipFile(f"{folder}/bomb.docx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    with z.open("word/document.xml", "w", force_zip64=True) as f:
        f.write(b'<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>')
        chunk = b"bomb " * 200000
        for _ in range(3000):
            f.write(chunk)
        f.write(b"</w:t></w:r></w:p></w:body></w:document>")
deflate = zlib.compressobj(9)
line = b"BT /F1 12 Tf 10 10 Td (bomb) Tj ET\n" * 30000
stream = b"".join(deflate.compress(line) for _ in range(2000)) + deflate.flush()
pdf(f"{folder}/bomb.pdf", [(stream, None)])
# Ordinary: 400 pages of text, each with a picture (100 MB), and a sheet
# of 8 columns of words (50 MB packed).
pages = []
for p in range(400):
    text = b"BT /F1 10 Tf 40 750 Td 12 TL " + b" ".join(
        b"(%s %d) '" % (rng.choice(words).encode(), rng.randint(0, 99999)) for _ in range(60)) + b" ET\n"
    pages.append((zlib.compress(text), rng.randbytes(250000)))
pages[0] = (zlib.compress(b"BT /F1 10 Tf 40 750 Td (quorvatic) Tj ET\n"), pages[0][1])
pdf(f"{folder}/large.pdf", pages)
with zipfile.ZipFile(f"{folder}/large.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>')
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
        f.write(b'<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        f.write(b'<row r="1"><c r="A1" t="inlineStr"><is><t>quorvatic</t></is></c></row>')
        r = 2
        while z.fp.tell() < 50_000_000:
            f.write(('<row r="%d">' % r + "".join('<c t="inlineStr"><is><t>%s%d</t></is></c>' % (
                rng.choice(words), rng.randint(0, 999999)) for _ in range(8)) + "</row>").encode())
            r += 1
        f.write(b"</sheetData></worksheet>")
PY
# peak <file>: runs the extractor's text export of the file; prints the
# peak resident size in MB and whether the text holds the marker word.
peak() {
  python3 - "$program/ondo-textextractor" "$1" "$work/out.txt" <<'PY'
import resource, subprocess, sys
extractor, path, out = sys.argv[1:]
open(out, "w").close()
subprocess.run([extractor, "--text", path, out], timeout=300, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
text = open(out, errors="replace").read()
print(peak, "text" if "quorvatic" in text else ("some" if text.strip() else "none"))
PY
}
for name in laughs.xml bomb.docx bomb.pdf large.pdf large.xlsx; do
  read -r mb text < <(peak "$files/$name")
  echo "$name: peak $mb MB resident, text: $text"
  case $name in
    large.*) check "$name gives its text" test "$text" = text ;;
    *) check "$name peaks at 512 MB or less" test "$mb" -le 512 ;;
  esac
done
installed_finish
