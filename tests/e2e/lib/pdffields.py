#!/usr/bin/env python3
"""Form fields of a PDF, read from qpdf --json.

pdffields.py PDF       prints one widget a line, in each page's /Annots order:
                       page name FT x0 y0 x1 y1 Ff=N DA=... BG=... BC=... W=... AP=yes|no TU=...
                       (/Rect in PDF space; name, FT, Ff and TU taken from the field, through
                       /Parent; "-" for what is absent; blanks of DA as "_", TU to the line's end),
                       then one line
                       "form fields=N needappearances=true|false kids=K" (K: widgets under parents)
"""
import json
import subprocess
import sys


def main():
    pdf = sys.argv[1]
    out = subprocess.run(["qpdf", "--json=2", "--json-key=pages", "--json-key=qpdf", pdf],
                         capture_output=True, text=True, check=True).stdout
    j = json.loads(out)
    objects = j["qpdf"][1]

    def deref(v):
        if isinstance(v, str) and v.endswith(" R"):
            return objects["obj:" + v]["value"]
        return v

    def text(v):
        return v[2:] if isinstance(v, str) and v[:2] in ("u:", "b:") else str(v)

    def inherited(a, key):
        while a is not None:
            if key in a:
                return a[key]
            a = deref(a["/Parent"]) if "/Parent" in a else None
        return None

    def nums(v):
        return "-" if v is None else ",".join("%g" % float(x) for x in deref(v))

    for n, p in enumerate(j["pages"], 1):
        page = deref(p["object"])
        for a in deref(page.get("/Annots", [])):
            a = deref(a)
            if a.get("/Subtype") != "/Widget":
                continue
            r = [float(v) for v in deref(a["/Rect"])]
            mk = deref(a.get("/MK", {}))
            bs = deref(a.get("/BS", {}))
            ff = inherited(a, "/Ff")
            tu = inherited(a, "/TU")
            print(n, text(inherited(a, "/T")), inherited(a, "/FT"), " ".join("%.2f" % v for v in r),
                  "Ff=%s" % ("-" if ff is None else ff),
                  "DA=%s" % text(inherited(a, "/DA")).replace(" ", "_"),
                  "BG=%s" % nums(mk.get("/BG")), "BC=%s" % nums(mk.get("/BC")),
                  "W=%s" % ("-" if "/W" not in bs else "%g" % float(bs["/W"])),
                  "AP=%s" % ("yes" if "/N" in deref(a.get("/AP", {})) else "no"),
                  "TU=%s" % ("-" if tu is None else text(tu)), sep=" ")
    root = deref(j["qpdf"][1]["trailer"]["value"]["/Root"])
    form = deref(root.get("/AcroForm", {}))
    fields = [deref(f) for f in deref(form.get("/Fields", []))]
    kids = sum(len(deref(f.get("/Kids", []))) for f in fields)
    print("form fields=%d needappearances=%s kids=%d" % (len(fields), str(form.get("/NeedAppearances", False)).lower(), kids))


main()
