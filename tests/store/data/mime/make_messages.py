#!/usr/bin/env python3
"""Writes the test messages of this folder (*.eml) and the tree each must give
(*.tree, in the form of tests/support/mailtree.h), from contents and
expectations written here, independently of the parser.

Run it from anywhere: python3 make_messages.py
"""
import base64
import binascii
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def crc32(data: bytes) -> int:
    """The index's CRC-32 variant: reflected 0xEDB88320, start 0, no final inversion."""
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ (0xEDB88320 if crc & 1 else 0)
    return crc


def crlf(text: str) -> bytes:
    return text.replace("\n", "\r\n").encode("latin-1")


def b64_lines(data: bytes) -> bytes:
    out = b""
    for i in range(0, len(data), 57):
        out += base64.b64encode(data[i:i + 57]) + b"\r\n"
    return out


def leaf(place, ctype, name, encoding, body: bytes, *roles):
    line = f"part {place} {ctype} name={name} encoding={encoding} size={len(body)} crc={crc32(body):08X}"
    return line + "".join(f" [{r}]" for r in roles)


def node(place, ctype, *roles):
    return f"part {place} {ctype}" + "".join(f" [{r}]" for r in roles)


def summary(subject, sender, to, cc, date):
    return [f"subject: {subject}", f"from: {sender}", f"to: {to}", f"cc: {cc}", f"date: {date}"]


def write(name, message: bytes, tree):
    with open(os.path.join(HERE, name + ".eml"), "wb") as f:
        f.write(message)
    with open(os.path.join(HERE, name + ".tree"), "wb") as f:
        f.write(("\n".join(tree) + "\n").encode("utf-8"))


def plain_qp():
    body = "Un caf\xe9, s'il vous pla\xeet.\r\nMerci.\r\n".encode("latin-1")
    msg = crlf(
        "Received: from mx.example.org by mail.example.net; Tue, 6 Jan 2004 09:31:00 +0000\n"
        "From: =?iso-8859-1?Q?Ren=E9_Dupont?= <rene@example.org>\n"
        "To: \"Doe, Jane\" <jane@example.net>, bob@example.net\n"
        "Subject: =?iso-8859-1?Q?Caf=E9_au_lait?=\n"
        "Date: Tue, 6 Jan 2004 10:30:00 +0100\n"
        "MIME-Version: 1.0\n"
        "Content-Type: text/plain; charset=iso-8859-1\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "Un caf=E9, s'il vous pla=EE=\n"
        "t.\n"
        "Merci.\n")
    write("plain-qp", msg, summary("Café au lait", "René Dupont <rene@example.org>",
                                   "Doe, Jane <jane@example.net>, <bob@example.net>", "", "2004-01-06 09:30:00")
          + [leaf("1", "text/plain", "", "quoted-printable", body, "text")])


def nested():
    png = bytes(range(256)) * 3
    pdf = b"%PDF-1.4\n" + bytes((i * 31) % 256 for i in range(2000))
    html = b"<html><body><p>Hello <img src=\"cid:logo.png@example\"></p></body></html>"
    plain = b"Hello\r\n"
    msg = crlf(
        "From: Alice <alice@example.org>\n"
        "To: bob@example.net\n"
        "Cc: carol@example.net; =?utf-8?Q?Dan_=C3=98rsted?= <dan@example.dk>\n"
        "Subject: Nested parts\n"
        "Date: Mon, 5 Jul 2004 12:00:00 -0500\n"
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"=_mixed\"\n"
        "\n"
        "This is a multi-part message in MIME format.\n"
        "--=_mixed\n"
        "Content-Type: multipart/alternative; boundary=\"=_alt\"\n"
        "\n"
        "--=_alt\n"
        "Content-Type: text/plain; charset=us-ascii\n"
        "Content-Transfer-Encoding: 7bit\n"
        "\n"
        "Hello\n"
        "\n"
        "--=_alt\n"
        "Content-Type: multipart/related; boundary=\"=_rel\"; type=\"text/html\"\n"
        "\n"
        "--=_rel\n"
        "Content-Type: text/html; charset=us-ascii\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "<html><body><p>Hello <img src=3D\"cid:logo.png@example\"></p></body></html>\n"
        "--=_rel\n"
        "Content-Type: image/png\n"
        "Content-Transfer-Encoding: base64\n"
        "Content-ID: <logo.png@example>\n"
        "Content-Disposition: inline\n"
        "\n") + b64_lines(png) + crlf(
        "--=_rel--\n"
        "\n"
        "--=_alt--\n"
        "\n"
        "--=_mixed\n"
        "Content-Type: application/pdf\n"
        "Content-Transfer-Encoding: base64\n"
        "Content-Disposition: attachment; filename*=utf-8''%E2%82%AC%20rapport.pdf\n"
        "\n") + b64_lines(pdf) + crlf("--=_mixed--\nepilogue\n")
    write("nested", msg, summary("Nested parts", "Alice <alice@example.org>", "<bob@example.net>",
                                 "<carol@example.net>, Dan Ørsted <dan@example.dk>", "2004-07-05 17:00:00") + [
        node("1", "multipart/mixed", "mixed"),
        node("1.1", "multipart/alternative", "alternative"),
        leaf("1.1.1", "text/plain", "", "7bit", plain, "text"),
        node("1.1.2", "multipart/related", "related"),
        leaf("1.1.2.1", "text/html", "", "quoted-printable", html, "html"),
        leaf("1.1.2.2", "image/png", "_logo.png@example_", "base64", png, "attachment", "embedded"),
        leaf("1.2", "application/pdf", "€ rapport.pdf", "base64", pdf, "attachment"),
    ])


def uuencoded():
    data = bytes((i * 7 + 3) % 256 for i in range(200))
    uu = b""
    for i in range(0, len(data), 45):
        uu += binascii.b2a_uu(data[i:i + 45], backtick=True).rstrip(b"\n") + b"\r\n"
    text = crlf("Here is the report you asked for.\n"
                "A line long enough to be broken by the quoted-printable encoder of the parser, "
                "which cuts lines after 72 characters.\n\n")
    msg = crlf("From: old@example.org\nSubject: report\n\n") + text + b"begin 644 report.txt\r\n" + uu + \
        b"`\r\nend\r\nSignature after the block.\r\n"
    write("uuencode", msg, summary("report", "<old@example.org>", "", "", "-") + [
        node("1", "multipart/mixed", "mixed"),
        leaf("1.1", "text/plain", "", "quoted-printable", text, "text"),
        leaf("1.2", "text/plain", "report.txt", "base64", data, "attachment"),
    ])


def charsets():
    koi = base64.b64encode("Привет".encode("koi8-r")).decode()
    ivan = base64.b64encode("Иван".encode("koi8-r")).decode()
    body = "Привет, мир!\r\n".encode("koi8-r")
    msg = crlf(
        f"From: =?koi8-r?B?{ivan}?= <ivan@example.ru>\n"
        "To: =?iso-8859-2?Q?=A3ukasz?= <lukasz@example.pl>\n"
        "Cc: =?UTF-8?q?J=C3=BCrgen?= <j@example.de>\n"
        f"Subject: =?utf-8?Q?Prix_10_=E2=82?= =?utf-8?Q?=AC_?=\n =?koi8-r?B?{koi}?= / =?iso-8859-2?Q?=BF=F3=B3w?=\n"
        "Date: 6 Jan 04 10:30 GMT\n"
        "Content-Type: text/plain; charset=koi8-r\n"
        "Content-Transfer-Encoding: 8bit\n"
        "\n").replace(b"\r\n", b"\n").replace(b"\n", b"\r\n") + body
    write("charsets", msg, summary("Prix 10 € Привет / żółw", "Иван <ivan@example.ru>",
                                   "Łukasz <lukasz@example.pl>", "Jürgen <j@example.de>", "2004-01-06 10:30:00")
          + [leaf("1", "text/plain", "", "8bit", body, "text")])


def rfc2231():
    note = "été".encode("latin-1")
    invoice = b"invoice bytes\x00\x01\x02"
    msg = crlf(
        "From: a@example.org\n"
        "Subject: names\n"
        "Content-Type: multipart/mixed; boundary=b\n"
        "\n"
        "--b\n"
        "Content-Type: text/plain\n"
        "\n"
        "see attachments\n"
        "--b\n"
        "Content-Type: text/plain; name*0*=iso-8859-1''%E9t%E9; name*1=\"_2004.txt\"\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "\n"
        "=E9t=E9\n"
        "--b\n"
        "Content-Type: application/pdf\n"
        "Content-Disposition: attachment;\n"
        " filename*=UTF-8'en'%E2%82%AC%20invoice.pdf\n"
        "Content-Transfer-Encoding: base64\n"
        "\n") + b64_lines(invoice) + crlf("--b--\n")
    write("rfc2231", msg, summary("names", "<a@example.org>", "", "", "-") + [
        node("1", "multipart/mixed", "mixed"),
        leaf("1.1", "text/plain", "", "", b"see attachments", "text"),
        leaf("1.2", "text/plain", "été_2004.txt", "quoted-printable", note, "attachment"),
        leaf("1.3", "application/pdf", "€ invoice.pdf", "base64", invoice, "attachment"),
    ])


def broken_boundaries():
    data = bytes(range(114))
    lines = b64_lines(data)
    msg = crlf(
        "From: a@example.org\nSubject: cut short\nContent-Type: multipart/mixed; boundary=\"cut\"\n\n"
        "--cut\nContent-Type: text/plain\n\nfirst\n--cut\nContent-Type: application/octet-stream\n"
        "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename=data.bin\n\n") + \
        lines + b"AAEC"[:3]
    write("broken-boundary", msg, summary("cut short", "<a@example.org>", "", "", "-") + [
        node("1", "multipart/mixed", "mixed"),
        leaf("1.1", "text/plain", "", "", b"first", "text"),
        leaf("1.2", "application/octet-stream", "data.bin", "base64", data, "attachment"),
    ])
    body = crlf("--other\nContent-Type: text/plain\n\nnever split\n--other--\n")
    msg = crlf("Subject: no boundary\nContent-Type: multipart/mixed; boundary=\"never\"\n\n") + body
    write("missing-boundary", msg, summary("no boundary", "<>", "", "", "-") + [
        leaf("1", "multipart/mixed", "", "", body, "mixed"),
    ])


def missing_headers():
    body = crlf("Just a body and a sender.\n")
    msg = crlf("From: someone@example.org\n\n") + body
    write("missing-headers", msg, summary("", "<someone@example.org>", "", "", "-") + [
        leaf("1", "-", "", "", body, "text"),
    ])


def eight_bit_headers():
    body = "Größe\r\n".encode("utf-8")
    msg = "Subject: Größe ändern\r\n".encode("utf-8") + b"From: Andr\xe9 <andre@example.fr>\r\n" + \
        crlf("Date: Sun, 27 Dec 2026 23:00:00 +0000\nContent-Type: text/plain; charset=utf-8\n\n") + body
    write("8bit-headers", msg, summary("Größe ändern", "André <andre@example.fr>", "", "",
                                       "2026-12-27 23:00:00") + [leaf("1", "text/plain", "", "", body, "text")])


def deep_nesting():
    levels = 200
    texts = [None] * (levels + 1)
    texts[levels] = crlf("Content-Type: text/plain\n\ndeepest")
    for d in range(levels - 1, -1, -1):
        b = f"=_{d}_=".encode()
        texts[d] = b"Content-Type: multipart/mixed; boundary=\"" + b + b"\"\r\n\r\n--" + b + b"\r\n" + \
            texts[d + 1] + b"\r\n--" + b + b"--"
    msg = b"Subject: deep\r\n" + texts[0]
    limit = 50
    tree = summary("deep", "<>", "", "", "-")
    for d in range(limit):
        tree.append(node(".".join(["1"] * (d + 1)), "multipart/mixed", *(["mixed"] if d == 0 else [])))
    opaque_body = texts[limit].split(b"\r\n\r\n", 1)[1]
    tree.append(leaf(".".join(["1"] * (limit + 1)), "multipart/mixed", "", "", opaque_body, "attachment", "opaque"))
    write("nesting-200", msg, tree)


def big_header():
    # 10,000 words of 60 bytes, cut anywhere inside characters.
    text = "".join(f"Ünïcødé wörd {i} – " for i in range(30000)).encode("utf-8")
    cut = 600000
    while text[cut] & 0xC0 == 0x80:
        cut -= 1
    decoded = text[:cut]
    chunks = [decoded[i:i + 60] for i in range(0, len(decoded), 60)]
    words = [f"=?utf-8?B?{base64.b64encode(c).decode()}?=" for c in chunks]
    subject = "\r\n ".join(words).encode()
    body = crlf("A message with a very long subject.\n")
    msg = b"Subject: " + subject + b"\r\n" + crlf("From: big@example.org\nContent-Type: text/plain\n\n") + body
    shown = decoded.decode("utf-8")
    head = decoded[:100]
    while True:
        try:
            head = head.decode("utf-8")
            break
        except UnicodeDecodeError:
            head = head[:-1]
    subject_line = f"{head} ... [{len(decoded)} bytes, crc={crc32(decoded):08X}]" if len(decoded) > 1000 else shown
    write("big-header", msg, summary(subject_line, "<big@example.org>", "", "", "-") +
          [leaf("1", "text/plain", "", "", body, "text")])


for make in (plain_qp, nested, uuencoded, charsets, rfc2231, broken_boundaries, missing_headers, eight_bit_headers,
             deep_nesting, big_header):
    make()
