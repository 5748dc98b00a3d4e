#!/usr/bin/env python3
"""wrapimages.py FOLDER: writes the 200 x 200 pixel PNG files (no resolution:
72 dpi) whose content outlines text wraps trace:
  ring.png   RGBA: an opaque blue disc of radius 60 around the centre with a
             transparent hole of radius 25, transparent outside the disc;
  disc.png   RGB without alpha: a black disc of radius 60 on white."""
import os, struct, sys, zlib

def png(path, w, h, colour_type, rows):
    def chunk(kind, data):
        c = kind + data
        return struct.pack('>I', len(data)) + c + struct.pack('>I', zlib.crc32(c) & 0xffffffff)
    raw = b''.join(b'\0' + r for r in rows)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)

def dist2(x, y):
    return (x + 0.5 - 100) ** 2 + (y + 0.5 - 100) ** 2

folder = sys.argv[1]
ring, disc = [], []
for y in range(200):
    r, d = bytearray(), bytearray()
    for x in range(200):
        inside = dist2(x, y) <= 60 * 60
        opaque = inside and dist2(x, y) > 25 * 25
        r += bytes([0, 0, 255, 255 if opaque else 0])
        d += bytes([0, 0, 0] if inside else [255, 255, 255])
    ring.append(bytes(r))
    disc.append(bytes(d))
png(os.path.join(folder, 'ring.png'), 200, 200, 6, ring)
png(os.path.join(folder, 'disc.png'), 200, 200, 2, disc)
