#!/usr/bin/env python3
"""Annotations of a PDF with their actions, read from qpdf --json.

pdfannots.py PDF list                         prints one annotation a line: page, subtype, x0, y0, x1, y1
                                              (page points, y down), border width, action, target
                                              (URI: the address; GoTo: "page=N" and the view; GoToR:
                                              "file=F", "index=I" and the view; "-" without an action)
pdfannots.py PDF covers P TARGET WORD... [-- WORD...]...
                                              page P has one annotation for each group of words (groups
                                              split by "--", each word its first match on the page in
                                              order) whose action goes to TARGET, its rectangle on the
                                              group: left and right edges within 1 pt, the top at most
                                              2 pt above the words' tops (a link reaches the font size
                                              above the baseline, a word box the ascender), the bottom
                                              inside the words' boxes; and no other annotation goes to
                                              TARGET
pdfannots.py PDF box P TARGET X0 Y0 X1 Y1     page P has exactly one annotation going to TARGET, with
                                              that rectangle (y down) within 0.05 pt
Exit status 0 when the check holds; what failed goes to standard output.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfwords  # noqa: E402


def load(pdf):
    out = subprocess.run(["qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", pdf],
                         capture_output=True, text=True, check=True).stdout
    j = json.loads(out)
    objects = j["qpdf"][1]
    pages = [p["object"] for p in j["pages"]]

    def deref(v):
        if isinstance(v, str) and v.endswith(" R"):
            return objects["obj:" + v]["value"]
        return v
    return objects, pages, deref


def text(v):
    return v[2:] if isinstance(v, str) and v[:2] in ("u:", "b:") else str(v)


def view(d):
    return " ".join("null" if x is None else text(x) for x in d)


def annotations(pdf):
    objects, pages, deref = load(pdf)
    res = []
    for n, ref in enumerate(pages, 1):
        page = deref(ref)
        height = float(deref(page["/MediaBox"])[3])
        for a in deref(page.get("/Annots", [])):
            a = deref(a)
            x0, y0, x1, y1 = (float(v) for v in a["/Rect"])
            width = float(a.get("/BS", {}).get("/W", 1))
            target = "-"
            kind = "-"
            if "/A" in a:
                act = deref(a["/A"])
                kind = act["/S"][1:]
                if kind == "URI":
                    target = text(act["/URI"])
                elif kind == "GoTo":
                    d = deref(act["/D"])
                    target = "page=%d %s" % (pages.index(d[0]) + 1, view(d[1:]))
                elif kind == "GoToR":
                    spec = deref(act["/F"])
                    d = deref(act["/D"])
                    target = "file=%s index=%s %s" % (text(spec["/F"]), d[0], view(d[1:]))
            res.append((n, a["/Subtype"][1:], x0, height - y1, x1, height - y0, width, kind, target))
    return res


def main(argv):
    pdf, what, args = argv[1], argv[2], argv[3:]
    ans = annotations(pdf)
    if what == "list":
        for a in ans:
            print("%d %s %.2f %.2f %.2f %.2f %g %s %s" % a)
        return 0
    page, target = int(args[0]), args[1]
    mine = [a for a in ans if a[0] == page and a[8] == target]
    if what == "box":
        want = [float(v) for v in args[2:6]]
        if len(mine) != 1 or any(abs(mine[0][2 + i] - want[i]) > 0.05 for i in range(4)):
            print("want one annotation to %r at %s, have: %s" % (target, want, mine))
            return 1
        return 0
    if what == "covers":
        groups, cur = [], []
        for w in args[2:]:
            if w == "--":
                groups.append(cur)
                cur = []
            else:
                cur.append(w)
        groups.append(cur)
        words = [w for w in pdfwords.words(pdf) if w[0] == page]
        ok = len(mine) == len(groups)
        if not ok:
            print("want %d annotations to %r, have %d: %s" % (len(groups), target, len(mine), mine))
        for g in groups:
            boxes = []
            for name in g:
                hit = [w for w in words if w[6] == name]
                if not hit:
                    print("word %r not on page %d" % (name, page))
                    return 1
                boxes.append(hit[0])
            gx0, gy0 = min(b[2] for b in boxes), min(b[3] for b in boxes)
            gx1, gy1 = max(b[4] for b in boxes), max(b[5] for b in boxes)
            if not any(abs(a[2] - gx0) <= 1 and abs(a[4] - gx1) <= 1 and gy0 - 2 <= a[3] <= gy0 + 1 and gy0 < a[5] <= gy1
                       for a in mine):
                print("no annotation to %r on %s (%.2f %.2f %.2f %.2f); have %s" % (target, g, gx0, gy0, gx1, gy1, mine))
                ok = False
        return 0 if ok else 1
    print("unknown check " + what)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
