#!/usr/bin/env python3
"""A PDF of two 200 x 200 point pages whose first page never finishes drawing:
its form draws a form 10 times, which draws the next one 10 times, 10 deep
(10^10 page-sized fills, about 3 KB). The second page is a red square.

  nested_forms.py OUT
"""
import sys
objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>", 2: b"<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"}
def stream(head, data):
    return head + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"
objs[3] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F 10 0 R >> >> /Contents 4 0 R >>"
objs[4] = stream(b"<<", b"/F Do")
objs[5] = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 6 0 R >>"
objs[6] = stream(b"<<", b"1 0 0 rg 20 20 100 100 re f")
for k in range(10):
    inner = k < 9
    body = b"\n".join([b"/F Do" if inner else b"0 0 1 rg 0 0 200 200 re f"] * 10)
    res = b" /Resources << /XObject << /F %d 0 R >> >>" % (11 + k) if inner else b""
    objs[10 + k] = stream(b"<< /Type /XObject /Subtype /Form /BBox [0 0 200 200]" + res, body)
out, offsets = bytearray(b"%PDF-1.4\n"), {}
for n in sorted(objs):
    offsets[n] = len(out)
    out += b"%d 0 obj\n" % n + objs[n] + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 20\n0000000000 65535 f \n"
for n in range(1, 20):
    out += b"%010d 00000 n \n" % offsets[n] if n in offsets else b"0000000000 65535 f \n"
out += b"trailer\n<< /Size 20 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % xref
open(sys.argv[1], "wb").write(out)
