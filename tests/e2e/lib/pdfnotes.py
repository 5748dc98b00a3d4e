#!/usr/bin/env python3
"""The Text annotations of a PDF, read from qpdf --json=2, one entry a line.

pdfnotes.py PDF       prints for every Text annotation, page by page, the lines
                      "P N KEY VALUE": P the page (from 1), N the annotation's
                      place among the page's Text annotations (from 1), KEY the
                      entry without "/", VALUE strings as their text (a line
                      feed written as \\n), names with their "/", numbers as
                      qpdf gives them, arrays as their items joined by blanks,
                      /IRT as the /NM of the annotation it names and /P left out.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pdfannots  # noqa: E402


def main(pdf):
    objects, pages, deref = pdfannots.load(pdf)

    def show(v):
        v = deref(v)
        if isinstance(v, str):
            if v[:2] in ("u:", "b:"):
                v = v[2:]
            return v.replace("\n", "\\n")
        if isinstance(v, list):
            return " ".join(show(x) for x in v)
        if isinstance(v, bool):
            return "true" if v else "false"
        return str(v)

    for p, ref in enumerate(pages, 1):
        page = deref(ref)
        n = 0
        for a in deref(page.get("/Annots", [])):
            a = deref(a)
            if a.get("/Subtype") != "/Text":
                continue
            n += 1
            for key in sorted(a):
                if key == "/P":
                    continue
                value = deref(a[key])
                text = show(deref(value["/NM"])) if key == "/IRT" else show(value)
                print("%d %d %s %s" % (p, n, key[1:], text))


if __name__ == "__main__":
    main(sys.argv[1])
