#!/usr/bin/env python3
"""N unfilled 5 x 5 rectangles on page 0 of a document, in a grid that
fills the page (one item to each 6 x 6 cell, layers of the grid lying on
top of each other once the page is full), for the memory a page item costs:

  many_rects.py brochure OUT.vezi N   examples/brochure.vezi with the
                                      rectangles after its own items (its
                                      image placed by its full path, so
                                      that OUT may lie anywhere)
  many_rects.py bare OUT.vezi N       a page of the brochure's size, one
                                      layer and nothing else
"""
import os
import sys

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..')
FIRST = 100000
WIDTH, HEIGHT = 420.944882, 595.275591


def rects(f, n, layer):
    columns, rows = int(WIDTH // 6), int(HEIGHT // 6)
    for i in range(n):
        x, y = 6 * (i % columns), 6 * ((i // columns) % rows)
        f.write('  <element id="%d" textmodel="0" chainParentID="0" seq="0">'
                '<parents idgroup="0" pageID="0" textmodel="0"/><properties>'
                '<bbox x="%d" y="%d" w="5" h="5" type="" layer="%d" shape="Rectangle" origin="lt"/>'
                '</properties></element>\n' % (FIRST + i, x, y, layer))


def brochure(out, n):
    examples = os.path.normpath(os.path.join(SRC, 'examples'))
    with open(os.path.join(examples, 'brochure.vezi')) as f:
        text = f.read()
    text = text.replace('last_used_uid="900"', 'last_used_uid="%d"' % (FIRST + n))
    text = text.replace('<relpath>../examples/images/gray.png</relpath>', '')
    text = text.replace('/Volumes/Design/brochure/images/gray.png', os.path.join(examples, 'images', 'gray.png'))
    head, tail = text.split(' </elements>', 1)
    with open(out, 'w') as f:
        f.write(head)
        rects(f, n, 111)
        f.write(' </elements>' + tail)


def bare(out, n):
    with open(out, 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
                'pluginRevision="24810" documentPath="" documentName="bare.vezi">\n'
                ' <settings last_used_uid="%d" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" '
                'color_priority="" default_pagewidth="%s" default_pageheight="%s" facing_pages="false" '
                'first_page_type="right"/>\n'
                ' <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" '
                'uilayer="1" colorindex="0"/></layers>\n'
                ' <pages><page uid="160" num="0" width="%s" height="%s" pagetemplate="0" section_index="0"/></pages>\n'
                ' <elements>\n' % (FIRST + n, WIDTH, HEIGHT, WIDTH, HEIGHT))
        rects(f, n, 110)
        f.write(' </elements>\n</vkt:elementlist>\n')


if __name__ == '__main__':
    if len(sys.argv) != 4 or sys.argv[1] not in ('brochure', 'bare'):
        sys.exit(__doc__)
    {'brochure': brochure, 'bare': bare}[sys.argv[1]](sys.argv[2], int(sys.argv[3]))
