#!/usr/bin/python3
"""Reads the pgraster output formats no image tool here reads.

usage: pgraster_read.py ska FILE OUT.ppm   prints "WIDTH HEIGHT LARGEST_INDEX", writes the pixels as PPM
       pgraster_read.py mat FILE OUT.ppm   (scipy.io) prints "SHAPE DTYPE", writes the pixels as PPM
       pgraster_read.py emf FILE           prints the header: bounds, frame, signature, version,
                                           size matches, records, device, millimetres
       pgraster_read.py fits FILE OUT.pnm  (astropy) prints "SHAPE DTYPE", whether the file is whole
                                           2880-byte blocks and its data padding zeros; writes the
                                           pixels as PPM (3 planes) or PGM, top row first
       pgraster_read.py pgx FILE OUT.pgm   prints the header line and the number of bytes after it,
                                           writes them as PGM when they are width x height
       pgraster_read.py pcl FILE OUT.ppm   a PCL 5 colour raster of 24-bit pixels (rows plain, in
                                           TIFF PackBits or in delta rows): prints "WIDTH HEIGHT ROWS",
                                           writes the pixels as PPM
"""
import struct
import sys


def write_ppm(path, width, height, rgb):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(rgb))


def ska(path, out):
    data = open(path, "rb").read()
    width, height, exponent, fixed = struct.unpack_from(">HHBI", data, 0)
    assert exponent == 3 and fixed == 0x01000000, (exponent, fixed)
    palette = data[9:9 + 768]
    pixels = data[9 + 768:]
    assert len(pixels) == width * height, (len(pixels), width * height)
    rgb = bytearray()
    for i in pixels:
        rgb += palette[3 * i:3 * i + 3]
    write_ppm(out, width, height, rgb)
    print(width, height, max(pixels))


def mat(path, out):
    import numpy
    import scipy.io
    page = scipy.io.loadmat(path)["page"]
    print("x".join(str(n) for n in page.shape), page.dtype)
    if page.ndim == 2:
        page = numpy.stack([page] * 3, axis=2)
    write_ppm(out, page.shape[1], page.shape[0], page.astype(numpy.uint8).tobytes())


def write_pgm(path, width, height, grey):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height))
        f.write(bytes(grey))


def fits(path, out):
    import numpy
    from astropy.io import fits as astrofits
    with astrofits.open(path) as hdus:
        hdus.verify("exception")
        page = hdus[0].data
        header_bytes = len(hdus[0].header.tostring())
    data = open(path, "rb").read()
    whole = len(data) % 2880 == 0
    padding = data[header_bytes + page.size:]
    print("x".join(str(n) for n in page.shape), page.dtype, "blocks", "ok" if whole else "wrong",
          "padding", "zeros" if not padding.strip(b"\0") and len(padding) < 2880 else "wrong")
    # FITS counts rows from the bottom of the picture
    page = page[..., ::-1, :]
    if page.ndim == 3:
        page = numpy.transpose(page, (1, 2, 0))
        write_ppm(out, page.shape[1], page.shape[0], numpy.ascontiguousarray(page).tobytes())
    else:
        write_pgm(out, page.shape[1], page.shape[0], numpy.ascontiguousarray(page).tobytes())


def pgx(path, out):
    data = open(path, "rb").read()
    end = data.index(b"\n")
    head = data[:end].decode("ascii")
    fields = head.split()
    width, height = int(fields[-2]), int(fields[-1])
    pixels = data[end + 1:]
    print(head, "data", len(pixels))
    if len(pixels) == width * height:
        write_pgm(out, width, height, pixels)


def pcl_row(data, mode, seed):
    if mode == 0:
        return bytearray(data)
    out = bytearray()
    i = 0
    if mode == 2:
        while i < len(data):
            n = data[i] - 256 if data[i] > 127 else data[i]
            if n >= 0:
                out += data[i + 1:i + 2 + n]
                i += 2 + n
            elif n != -128:
                out += data[i + 1:i + 2] * (1 - n)
                i += 2
            else:
                i += 1
        return out
    assert mode == 3, mode
    out = bytearray(seed)
    at = 0
    while i < len(data):
        count, offset = (data[i] >> 5) + 1, data[i] & 31
        i += 1
        if offset == 31:
            while True:
                offset += data[i]
                i += 1
                if data[i - 1] != 255:
                    break
        at += offset
        out[at:at + count] = data[i:i + count]
        at += count
        i += count
    return out


def pcl(path, out):
    import re
    data = open(path, "rb").read()
    width = int(re.search(rb"\x1b\*r(\d+)[sS]", data).group(1))
    height = int(re.search(rb"\x1b\*r\d+s(\d+)T", data).group(1))
    assert re.search(rb"\x1b\*v6W\x00\x03\x00\x08\x08\x08", data), "not 24-bit direct by pixel"
    stride = 3 * width
    mode, seed, rows = 0, bytearray(stride), []
    for m in re.finditer(rb"\x1b\*b(\d+)([MW])", data):
        n = int(m.group(1))
        if m.group(2) == b"M":
            mode = n
            continue
        row = pcl_row(data[m.end():m.end() + n], mode, seed)
        row = (row + bytearray(stride))[:stride]
        rows.append(row)
        seed = row
    print(width, height, len(rows))
    write_ppm(out, width, height, b"".join(rows[:height]).ljust(stride * height, b"\0"))


def emf(path):
    data = open(path, "rb").read()
    (kind, size, b0, b1, b2, b3, f0, f1, f2, f3, signature, version, nbytes, records, handles, _, ndesc, offdesc,
     _, dev_w, dev_h, mm_w, mm_h) = struct.unpack_from("<II4i4iIIIIHHIIIiiii", data, 0)
    assert kind == 1
    description = data[offdesc:offdesc + 2 * ndesc].decode("utf-16-le").split("\0")[0]
    print("bounds %d %d %d %d frame %d %d %d %d signature %08x version %x size %s records %d device %dx%d mm %dx%d "
          "app %s" % (b0, b1, b2, b3, f0, f1, f2, f3, signature, version,
                      "ok" if nbytes == len(data) else "wrong", records, dev_w, dev_h, mm_w, mm_h, description))


if __name__ == "__main__":
    kind = sys.argv[1]
    if kind == "ska":
        ska(sys.argv[2], sys.argv[3])
    elif kind == "mat":
        mat(sys.argv[2], sys.argv[3])
    elif kind == "emf":
        emf(sys.argv[2])
    elif kind == "fits":
        fits(sys.argv[2], sys.argv[3])
    elif kind == "pgx":
        pgx(sys.argv[2], sys.argv[3])
    elif kind == "pcl":
        pcl(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
