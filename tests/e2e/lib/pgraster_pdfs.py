#!/usr/bin/env python3
"""Writes the small PDF files the pgraster end-to-end test renders.

usage: pgraster_pdfs.py FOLDER
rgb.pdf (2 pages), cmyk.pdf, overprint.pdf, rotcrop.pdf (/Rotate 90 and 270
with crop boxes), big.pdf (one 200 x 200 inch page), a4.pdf (595 x 842 points: at 72 dpi a
width that is no multiple of 4), three.pdf and ten.pdf (numbered pages),
nopages.pdf (a page tree without pages).
"""
import os
import sys


def write_pdf(path, pages):
    """pages: list of (page dictionary extras, content stream bytes)."""
    objects = []  # bodies, object n is objects[n-1]

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    gs_op = add(b"<< /Type /ExtGState /OP true /op true /OPM 1 >>")
    pages_id = len(objects) + 1 + 2 * len(pages)
    kids = []
    for extras, content in pages:
        stream = add(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
        page = add(b"<< /Type /Page /Parent %d 0 R %s /Resources << /Font << /F1 %d 0 R >> "
                   b"/ExtGState << /GO %d 0 R >> >> /Contents %d 0 R >>"
                   % (pages_id, extras, font, gs_op, stream))
        kids.append(page)
    add(b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), len(kids)))
    catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id)
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for n, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    with open(path, "wb") as f:
        f.write(out)


def text(s, x, y, size=24):
    return b"BT /F1 %d Tf %d %d Td (%s) Tj ET\n" % (size, x, y, s)


LETTER = b"/MediaBox [0 0 612 792]"

rgb_pages = [
    (LETTER, b"1 0 0 rg 50 500 200 200 re f 0 0.6 0 rg 300 500 250 120 re f 0 0 1 RG 8 w 60 60 m 550 400 l S\n"
     + b"0.2 0.2 0.2 rg " + text(b"Page one RGB", 72, 300)),
    (LETTER, b"1 1 0 rg 100 100 400 300 re f 0.5 0 0.5 rg 200 450 150 150 re f\n"
     + b"0 0 0 rg " + text(b"Page two", 72, 700, 36)),
]
cmyk_page = (LETTER, b"1 0 0 0 k 50 450 250 250 re f 0 1 0 0 k 320 450 240 250 re f 0 0 1 0 k 50 100 250 250 re f "
             b"0 0 0 1 k 320 100 240 250 re f 0.3 0.5 0 0.1 k " + text(b"CMYK page", 80, 380, 30))
overprint_page = (LETTER, b"1 0 0 0 k 100 300 300 300 re f /GO gs 0 1 0 0 k 250 150 300 300 re f "
                  b"0 0 0 1 k " + text(b"Overprint", 80, 700, 30))
rot_pages = [
    (b"/MediaBox [0 0 612 792] /CropBox [36 72 540 700] /Rotate 90",
     b"0 0 1 rg 36 72 200 100 re f 1 0 0 rg 400 600 140 100 re f 0 g " + text(b"Rotated 90", 100, 400)),
    (b"/MediaBox [0 0 595 842] /CropBox [0 100 400 842] /Rotate 270",
     b"0 0.5 0 rg 0 100 200 300 re f 0 g " + text(b"Rotated 270", 50, 600)),
]
a4_page = (b"/MediaBox [0 0 595 842]",
           b"1 0 0 rg 40 560 220 220 re f 0 0.6 0 rg 300 600 255 140 re f 0 0 1 RG 6 w 20 40 m 575 500 l S\n"
           b"0.9 0.8 0.1 rg 0 0 595 30 re f 0.2 0.2 0.2 rg " + text(b"A4 page, 595 wide", 60, 420, 30))
big_page = (b"/MediaBox [0 0 14400 14400]", b"0 0 1 rg 0 0 7200 7200 re f 1 0 0 rg 7200 7200 7200 7200 re f")
def numbered(count):
    return [(LETTER, b"0 g " + text(b"Page %d" % i, 72, 700, 60)) for i in range(1, count + 1)]

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
write_pdf(os.path.join(folder, "rgb.pdf"), rgb_pages)
write_pdf(os.path.join(folder, "cmyk.pdf"), [cmyk_page])
write_pdf(os.path.join(folder, "overprint.pdf"), [overprint_page])
write_pdf(os.path.join(folder, "rotcrop.pdf"), rot_pages)
write_pdf(os.path.join(folder, "big.pdf"), [big_page])
write_pdf(os.path.join(folder, "a4.pdf"), [a4_page])
write_pdf(os.path.join(folder, "three.pdf"), numbered(3))
write_pdf(os.path.join(folder, "ten.pdf"), numbered(10))
write_pdf(os.path.join(folder, "nopages.pdf"), [])
