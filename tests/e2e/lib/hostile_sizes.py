#!/usr/bin/env python3
"""Documents and files whose size would make a careless renderer work or
allocate without bound; small to write, large to decode or draw.

  hostile_sizes.py dots OUT.vezi LINES PAGES   LINES dotted lines of 833 dots
                                               each, spread over PAGES pages
  hostile_sizes.py png OUT.png SIDE            an RGBA PNG of SIDE x SIDE
                                               blank pixels (SIDE^2 x 4 bytes
                                               decoded, a few MB in the file)
  hostile_sizes.py alphapng OUT.png            a 64 x 64 RGBA PNG: its left
                                               half opaque red, its right half
                                               transparent blue
  hostile_sizes.py pdfpage OUT.pdf MIB         one page whose content stream
                                               inflates to MIB MiB
  hostile_sizes.py image OUT.vezi FILE         a frame placing FILE and a red
                                               square beside it
  hostile_sizes.py paragraph OUT.vezi MB [N]   a frame holding one paragraph (of N words each)
                                               of MB million characters
  hostile_sizes.py text OUT.vezi TAGGED        frame 202 'Hostile' holding
                                               "Hostile words" behind the
                                               tagged text TAGGED, and a
                                               frame holding "Other words
                                               stay"
"""
import random
import struct
import sys
import zlib
from xml.sax.saxutils import escape

LAYER = '<layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>'
STYLES = ('<styles><parastyles>'
          '<parastyle uid="140" name="[No paragraph style]" is_root="1" is_default="0">'
          '<properties font="DejaVu Sans" style="Book" size="12"/></parastyle>'
          '<parastyle uid="141" name="Body" is_root="0" is_default="1">'
          '<based_on name="[No paragraph style]" uid="140"/></parastyle>'
          '</parastyles></styles>')


def document(out, pages, elements, styles=''):
    with open(out, 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
                'pluginRevision="24810" documentPath="" documentName="hostile.vezi">\n'
                ' <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" '
                'color_priority="" default_pagewidth="600" default_pageheight="600" facing_pages="false" '
                'first_page_type="right"/>\n ' + LAYER + '\n ' + styles + '\n <pages>\n')
        for i in range(pages):
            f.write('  <page uid="%d" num="%d" width="600" height="600" pagetemplate="0" section_index="%d"/>\n'
                    % (160 + i, i, 0 if i == 0 else -1))
        f.write(' </pages>\n <elements>\n')
        for e in elements:
            f.write(e)
        f.write(' </elements>\n</vkt:elementlist>\n')


def element(uid, page, box, props='', content='', textmodel=0):
    x, y, w, h = box
    kind = 'TextFrame' if textmodel else 'GraphicFrame' if content else ''
    return ('  <element id="%d" textmodel="%d" chainParentID="0" seq="0">'
            '<parents idgroup="0" pageID="%d" textmodel="0"/><properties>'
            '<bbox x="%g" y="%g" w="%g" h="%g" type="%s" layer="110" shape="%s" origin="lt"/>%s</properties>%s'
            '</element>\n' % (uid, textmodel, page, x, y, w, h, kind,
                              'Line' if h == 0 else 'Rectangle', props, content))


def dots(out, lines, pages):
    stroke = ('<stroke width="0.2" type="dot" align="0" miter="4" cap="" join="">'
              '<color name="" type="rgb" c1="0" c2="0" c3="0" c4="0" tint="-1"/></stroke>')
    per = (lines + pages - 1) // pages
    document(out, pages, (element(1000 + i, i // per, (10, 10 + (i % 580), 580, 0), stroke)
                          for i in range(lines)))


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(out, side, row_of=None):
    z = zlib.compressobj(6)
    blank = b'\0' * (1 + side * 4)
    parts = [z.compress(row_of(y) if row_of else blank) for y in range(side)]
    parts.append(z.flush())
    with open(out, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', b''.join(parts)) + chunk(b'IEND', b''))


def alphapng(out):
    png(out, 64, lambda y: b'\0' + b'\xff\0\0\xff' * 32 + b'\0\0\xff\0' * 32)


def pdfpage(out, mib):
    z = zlib.compressobj(9)
    block = b' ' * (1 << 20)
    parts = [z.compress(b'0 0 1 rg 10 10 100 100 re f\n')]
    parts += [z.compress(block) for _ in range(mib)]
    parts.append(z.flush())
    content = b''.join(parts)
    objs = [b'<< /Type /Catalog /Pages 2 0 R >>', b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
            b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>',
            b'<< /Length %d /Filter /FlateDecode >>\nstream\n' % len(content) + content + b'\nendstream']
    pdf = bytearray(b'%PDF-1.4\n')
    offsets = []
    for i, o in enumerate(objs):
        offsets.append(len(pdf))
        pdf += b'%d 0 obj\n' % (i + 1) + o + b'\nendobj\n'
    xref = len(pdf)
    pdf += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objs) + 1)
    for o in offsets:
        pdf += b'%010d 00000 n \n' % o
    pdf += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objs) + 1, xref)
    with open(out, 'wb') as f:
        f.write(pdf)


RED = '<fillcolor name="" type="rgb" c1="255" c2="0" c3="0" c4="0" tint="-1"/>'


def image(out, path):
    content = ('<imagecontent><path>%s</path><pos blue_x="0" blue_y="0" blue_w="100" blue_h="100"/>'
               '</imagecontent>' % escape(path))
    document(out, 1, [element(300, 0, (20, 20, 100, 100), content=content),
                      element(301, 0, (200, 20, 100, 100), RED)])


def text_frame(uid, box, tagged, name=''):
    props = '<username>%s</username>' % name if name else ''
    content = ('<textcontent><paragraph><content parastyle="Body">%s</content></paragraph></textcontent>'
               % escape('<ParaStyle:Body>' + tagged))
    return element(uid, 0, box, props, content, textmodel=uid + 8)


def text(out, tagged, words='Hostile words'):
    document(out, 1, [text_frame(202, (20, 20, 500, 200), tagged + words, 'Hostile'),
                      text_frame(203, (20, 300, 500, 200), 'Other words stay')], STYLES)


def paragraph(out, mb, per_paragraph=0):
    """mb million characters of words in one paragraph, or in paragraphs of
    per_paragraph words each."""
    rnd = random.Random(1)
    words = ['alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta']
    parts, size = [], 0
    while size < mb * 1000000:
        w = rnd.choice(words)
        if per_paragraph and parts and len(parts) % per_paragraph == 0:
            w = '<ParaStyle:Body>' + w
        parts.append(w)
        size += len(w) + 1
    text(out, '', ' '.join(parts))


if __name__ == '__main__':
    kind, out, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    if kind == 'dots':
        dots(out, int(args[0]), int(args[1]))
    elif kind == 'png':
        png(out, int(args[0]))
    elif kind == 'alphapng':
        alphapng(out)
    elif kind == 'pdfpage':
        pdfpage(out, int(args[0]))
    elif kind == 'image':
        image(out, args[0])
    elif kind == 'paragraph':
        paragraph(out, float(args[0]), int(args[1]) if len(args) > 1 else 0)
    elif kind == 'text':
        text(out, args[0])
    else:
        sys.exit('unknown kind ' + kind)
