#!/usr/bin/python3
"""Line-end hyphens of the words listed by pdfwords.py (standard input, one
column of text: words with x0 in [X0, X1)) against a hyphenation dictionary.

hyphencheck.py X0 X1 DIC   every line-end hyphen is a break the dictionary
                           allows, and there is at least one
hyphencheck.py X0 X1 none  no line ends with a hyphen
"""
import sys

x0, x1, dic = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
lines = {}
for row in sys.stdin:
    page, wx0, wy0, _, _, word = row.split(maxsplit=5)
    if x0 <= float(wx0) < x1:
        lines.setdefault(float(wy0), []).append(word.strip())
rows = [lines[k] for k in sorted(lines)]
breaks = [(a[-1][:-1], b[0]) for a, b in zip(rows, rows[1:]) if a[-1].endswith("-")]
if dic == "none":
    for a, b in breaks:
        print("hyphen at line end: %s-%s" % (a, b))
    sys.exit(1 if breaks else 0)
import pyphen
d = pyphen.Pyphen(filename=dic)
ok = bool(breaks)
if not breaks:
    print("no line-end hyphens")
for a, b in breaks:
    word = a + b
    if len(a) not in d.positions(word):
        print("%s-%s: not a break of %s" % (a, b, d.inserted(word)))
        ok = False
sys.exit(0 if ok else 1)
