#!/usr/bin/python3
"""Reads the pgraster output formats no image tool here reads.

usage: pgraster_read.py ska FILE OUT.ppm   prints "WIDTH HEIGHT LARGEST_INDEX", writes the pixels as PPM
       pgraster_read.py mat FILE OUT.ppm   (scipy.io) prints "SHAPE DTYPE", writes the pixels as PPM
       pgraster_read.py emf FILE           prints the header: bounds, frame, signature, version,
                                           size matches, records, device, millimetres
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
    else:
        sys.exit(__doc__)
