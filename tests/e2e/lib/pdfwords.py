#!/usr/bin/env python3
"""Words of a PDF with their boxes, read from pdftotext -bbox-layout.

pdfwords.py PDF inside P:X0,Y0,X1,Y1[:TOL] ...   every word of page P lies in one of the boxes given for P
                                                  (page points, y down)
pdfwords.py PDF clear P:X0,Y0,X1,Y1 ...          no word of page P meets any of the boxes (overlaps by more than 0.01)
pdfwords.py PDF meets P:X0,Y0,X1,Y1               some word of page P meets the box
pdfwords.py PDF rounded P X0 Y0 X1 Y1 R [TOL]    every word of page P lies in the box with corners rounded by R
pdfwords.py PDF oval P X0 Y0 X1 Y1 [TOL]         every word of page P lies in the ellipse of the box
pdfwords.py PDF order WORDS_FILE                  the words of all pages in reading order equal the file's words
pdfwords.py PDF firstx P X [TOL]                  the first word of every line after the first of page P starts at X
pdfwords.py PDF at WORD X Y [TOL]                 the word's box starts at (X, Y)
pdfwords.py PDF size WORD PT [TOL]                the word's height is PT times 1.117 (Liberation Sans)
pdfwords.py PDF list [P]                          prints page, x0, y0, x1, y1, word a line
Exit status 0 when the check holds; what failed goes to standard output.
"""
import re
import subprocess
import sys


def words(pdf):
    out = subprocess.run(["pdftotext", "-bbox-layout", pdf, "-"], capture_output=True, text=True).stdout
    res, page, line = [], 0, 0
    for m in re.finditer(r'<page |<line |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', out):
        if m.group(0) == "<page ":
            page += 1
            continue
        if m.group(0) == "<line ":
            line += 1
            continue
        res.append((page, line, float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)),
                    m.group(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">")))
    return res


def main(argv):
    pdf, what, args = argv[1], argv[2], argv[3:]
    ws = words(pdf)
    ok = True
    boxes = {}
    if what in ("inside", "clear", "meets"):
        for spec in args:
            parts = spec.split(":")
            tol = float(parts[2]) if len(parts) > 2 else 0.5
            boxes.setdefault(int(parts[0]), []).append(tuple(map(float, parts[1].split(","))) + (tol,))

    def meets(w, b):
        return w[2] < b[2] - 0.01 and w[4] > b[0] + 0.01 and w[3] < b[3] - 0.01 and w[5] > b[1] + 0.01

    if what in ("clear", "meets"):
        for page, bs in boxes.items():
            on = [w for w in ws if w[0] == page]
            for b in bs:
                hits = [w for w in on if meets(w, b)]
                if what == "clear" and hits:
                    print("page %d: %r at %.2f %.2f %.2f %.2f meets %s" % ((page, hits[0][6]) + hits[0][2:6] + (b[:4],)))
                    ok = False
                if what == "meets" and not hits:
                    print("page %d: no word meets %s" % (page, b[:4]))
                    ok = False
    elif what == "inside":
        for page, bs in boxes.items():
            on = [w for w in ws if w[0] == page]
            if not on:
                print("page %d: no words" % page)
                ok = False
            for w in on:
                if not any(w[2] >= b[0] - b[4] and w[3] >= b[1] - b[4] and w[4] <= b[2] + b[4] and w[5] <= b[3] + b[4]
                           for b in bs):
                    print("page %d: %r at %.2f %.2f %.2f %.2f outside its boxes" % (page, w[6], w[2], w[3], w[4], w[5]))
                    ok = False
    elif what in ("rounded", "oval"):
        page = int(args[0])
        x0, y0, x1, y1 = map(float, args[1:5])
        rest = args[5:]
        r = float(rest.pop(0)) if what == "rounded" else 0.0
        tol = float(rest[0]) if rest else 0.5

        def inside(x, y):
            if what == "oval":
                a, b = (x1 - x0) / 2, (y1 - y0) / 2
                # Distance outside the ellipse, roughly in points.
                return (((x - x0 - a) / a) ** 2 + ((y - y0 - b) / b) ** 2) ** 0.5 <= 1 + tol / min(a, b)
            # The nearest point of the inner rectangle whose offset by r is the shape.
            cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
            return ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 <= r + tol

        on = [w for w in ws if w[0] == page]
        if not on:
            print("page %d: no words" % page)
            ok = False
        for w in on:
            if not all(inside(x, y) for x in (w[2], w[4]) for y in (w[3], w[5])):
                print("page %d: %r at %.2f %.2f %.2f %.2f outside the shape" % (page, w[6], w[2], w[3], w[4], w[5]))
                ok = False
    elif what == "order":
        want = open(args[0]).read().split()
        got = [w[6] for w in ws]
        if got != want:
            print("words differ: got %s ... want %s ..." % (got[:8], want[:8]))
            ok = False
    elif what == "firstx":
        page, x = int(args[0]), float(args[1])
        tol = float(args[2]) if len(args) > 2 else 1.0
        firsts = {}
        for w in ws:
            if w[0] == page and w[1] not in firsts:
                firsts[w[1]] = w
        lines = [firsts[k] for k in sorted(firsts)][1:]
        if not lines:
            print("page %d: one line or none" % page)
            ok = False
        for w in lines:
            if abs(w[2] - x) > tol:
                print("line starting %r at %.2f, want %.2f" % (w[6], w[2], x))
                ok = False
    elif what in ("at", "size"):
        hits = [w for w in ws if w[6] == args[0]]
        if not hits:
            print("no word %r" % args[0])
            return 1
        w = hits[0]
        if what == "at":
            tol = float(args[3]) if len(args) > 3 else 1.0
            ok = abs(w[2] - float(args[1])) <= tol and abs(w[3] - float(args[2])) <= tol
        else:
            tol = float(args[2]) if len(args) > 2 else 0.1
            ok = abs((w[5] - w[3]) / 1.117 - float(args[1])) <= tol
        if not ok:
            print("%r at %.2f %.2f %.2f %.2f" % (w[6], w[2], w[3], w[4], w[5]))
    elif what == "list":
        for w in ws:
            if not args or w[0] == int(args[0]):
                print("%d %.2f %.2f %.2f %.2f %s" % (w[0], w[2], w[3], w[4], w[5], w[6]))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
