#!/usr/bin/env python3
"""Grids of HTML span tables, read by html5lib and laid out by the table
model of HTML (each cell goes to the first free slot of its row, left of which
all slots are taken, and covers colspan x rowspan slots).

Input: a file with one table per line. Output: per table one line, the rows
joined by " | ", each row the texts of the cells covering its slots joined by
spaces."""
import sys

import html5lib


def grid(table):
    rows = [tr for tr in table.iter('tr')]
    slots = [dict() for _ in rows]
    for y, tr in enumerate(rows):
        x = 0
        for td in tr.findall('td'):
            while x in slots[y]:
                x += 1
            cs = int(td.get('colspan', '1').strip())
            rs = int(td.get('rowspan', '1').strip())
            for i in range(rs):
                for j in range(cs):
                    if y + i < len(rows):
                        slots[y + i][x + j] = (td.text or '').strip()
            x += cs
    return ' | '.join(' '.join(row[k] for k in sorted(row)) for row in slots)


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        for line in f:
            doc = html5lib.parse(line, namespaceHTMLElements=False)
            print(grid(doc.find('.//table')))


if __name__ == '__main__':
    main()
