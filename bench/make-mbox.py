#!/usr/bin/env python3
"""Writes a large mbox folder for the mail-source benchmark, and optionally
the same messages as a maildir.

    make-mbox.py <mbox file> [--messages N] [--maildir DIR] [--seed S]

Defaults: 100,000 messages of about 10 KB each (about 1 GB), every tenth a
multipart message with a base64 attachment of about 10 KB of its own. The
messages vary as real mail does: senders and recipients in the address
shapes people write, dates over two years, distinct Message-IDs, text and
HTML bodies of words drawn from a vocabulary, Thunderbird's
X-Mozilla-Status lines. The same seed gives the same bytes.
"""
import argparse
import base64
import os
import random
import sys

WORDS = (
    "meeting report budget schedule draft review please thanks project release invoice customer "
    "quarter forecast agenda minutes contract update deadline proposal summary request question "
    "answer holiday travel expense approval design feedback priority support ticket server backup "
    "network printer office kitchen lunch coffee weekend conference presentation slides numbers "
    "market sales growth revenue target team manager director friday monday tomorrow yesterday"
).split()
NAMES = ["Ann Example", "Bob Miller", "Carla Jones", "Dinesh Patel", "Eva Novak", "Frank O'Neil",
         "Gao Wei", "Hanna Berg", "Ivan Petrov", "Julia Costa", "Kenji Sato", "Lena Fischer"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]


def address(rng, index):
    name = NAMES[rng.randrange(len(NAMES))]
    mailbox = name.lower().replace(" ", ".").replace("'", "") + "@example.org"
    shape = index % 4
    if shape == 0:
        return f"{name} <{mailbox}>"
    if shape == 1:
        last, first = name.split(" ", 1)[::-1][0], name.split(" ", 1)[0]
        return f'"{last}, {first}" <{mailbox}>'
    if shape == 2:
        return f"{mailbox} ({name})"
    return mailbox


def paragraph(rng, size):
    out, length = [], 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(6, 14)))
        out.append(line)
        length += len(line) + 1
    return "\n".join(out)


def message(rng, index):
    year = 2025 + index * 2 // 100000 % 2
    date = (f"{DAYS[index % 7]}, {1 + index % 28} {MONTHS[index // 28 % 12]} {year} "
            f"{index % 24:02d}:{index % 60:02d}:{(index * 7) % 60:02d} +0{index % 3}00")
    subject = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(3, 8)))
    head = (f"From - {DAYS[index % 7]} {MONTHS[index // 28 % 12]} {1 + index % 28:2d} "
            f"{index % 24:02d}:{index % 60:02d}:00 {year}\n"
            f"X-Mozilla-Status: 000{index % 2}\nX-Mozilla-Status2: 00000000\n"
            f"Message-ID: <{index}.{rng.randrange(1 << 30)}@mail.example.org>\n"
            f"Date: {date}\nFrom: {address(rng, index)}\nTo: {address(rng, index + 1)}\n"
            f"Subject: {subject} {index}\nMIME-Version: 1.0\n")
    body = paragraph(rng, 9000)
    if index % 10 == 0:
        attachment = base64.encodebytes(rng.randbytes(7500)).decode("ascii")
        return (head + 'Content-Type: multipart/mixed; boundary="part' + str(index) + '"\n\n'
                "This is a multi-part message in MIME format.\n"
                f"--part{index}\nContent-Type: text/plain; charset=utf-8\n\n{body}\n"
                f"--part{index}\nContent-Type: application/octet-stream; name=\"data{index}.bin\"\n"
                f"Content-Disposition: attachment; filename=\"data{index}.bin\"\n"
                f"Content-Transfer-Encoding: base64\n\n{attachment}--part{index}--\n\n")
    if index % 2 == 0:
        html = "<html><body><p>" + body.replace("\n", "</p>\n<p>") + "</p></body></html>"
        return head + "Content-Type: text/html; charset=utf-8\n\n" + html + "\n\n"
    return head + "Content-Type: text/plain; charset=utf-8\n\n" + body + "\n\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mbox")
    parser.add_argument("--messages", type=int, default=100000)
    parser.add_argument("--maildir")
    parser.add_argument("--seed", type=int, default=72)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.maildir:
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(args.maildir, sub), exist_ok=True)
    with open(args.mbox, "w", encoding="utf-8", newline="\n") as out:
        for index in range(args.messages):
            text = message(rng, index)
            out.write(text)
            if args.maildir:
                # The maildir copy without the mbox envelope line.
                with open(os.path.join(args.maildir, "cur", f"{index}.bench:2,S"), "w", encoding="utf-8") as one:
                    one.write(text.split("\n", 1)[1])
    size = os.path.getsize(args.mbox)
    print(f"{args.messages} messages, {size / 1e6:.0f} MB in {args.mbox}", file=sys.stderr)


if __name__ == "__main__":
    main()
