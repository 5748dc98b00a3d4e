#!/usr/bin/env python3
"""cliptiff.py FILE: writes a black 100 x 100 pixel TIFF (no resolution: 72 dpi) whose
Photoshop resources hold the clipping path "Inner}" around its middle half
(25 % to 75 % of width and height).
cliptiff.py FILE two: the paths "Path 1" (10 % to 90 %) and "Path 2" (the middle
half), and an opaque alpha channel named "Alpha 1"."""
import struct, sys
def resource(rid, data, name=b''):
    r = b'8BIM' + struct.pack('>H', rid) + bytes([len(name)]) + name
    if len(r) % 2: r += b'\0'
    r += struct.pack('>I', len(data)) + data
    if len(data) % 2: r += b'\0'
    return r
def square(lo, hi):
    corners = [(lo, lo), (hi, lo), (hi, hi), (lo, hi)]
    path = bytearray(26); path[1] = 6
    ln = bytearray(26); ln[3] = len(corners)
    path += ln
    for x, y in corners:
        k = struct.pack('>H', 1)
        for _ in range(3):
            k += struct.pack('>ii', int(y * 16777216), int(x * 16777216))
        path += k
    return bytes(path)
two = len(sys.argv) > 2 and sys.argv[2] == 'two'
w = h = 100
if two:
    ps = (resource(2000, square(0.1, 0.9), b'Path 1') + resource(2001, square(0.25, 0.75), b'Path 2') +
          resource(1006, b'\x07Alpha 1'))
    pixels = bytes([0, 255]) * (w * h)
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 2), (278, 4, 1, h), (279, 4, 1, len(pixels)), (338, 3, 1, 2),
               (34377, 7, len(ps), 8 + len(pixels))]
else:
    ps = resource(2000, square(0.25, 0.75), b'Inner}')
    pixels = bytes(w * h)
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, h), (279, 4, 1, len(pixels)),
               (34377, 7, len(ps), 8 + len(pixels))]
ifd = 8 + len(pixels) + len(ps)
ifd += ifd & 1
t = b'II*\0' + struct.pack('<I', ifd) + pixels + ps
if len(t) % 2: t += b'\0'
t += struct.pack('<H', len(entries))
for tag, typ, count, value in entries:
    if typ == 3 and count == 1:
        t += struct.pack('<HHIHH', tag, typ, count, value, 0)
    else:
        t += struct.pack('<HHII', tag, typ, count, value)
t += struct.pack('<I', 0)
open(sys.argv[1], 'wb').write(t)
