#!/usr/bin/env bash
# Fitting single items from scripts: item::fitframe and item::fitframe_better
# fit as frame::fit does and hand back the fitted size, on the frames of the
# frame fitting fixture (t1 three lines in 200 x 300 pt, t2 one line).
# Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
mkdir -p "$W/img"
convert -size 200x100 xc:red -units PixelsPerInch -density 72 "$W/img/a.jpg"
sed "s|IMGDIR|$W/img|g" "$src/tests/fixtures/vezi/script_framefit/doc.vezi" >"$W/doc.vezi"
ROW_DOC=$W/doc.vezi

pre='ItemList l = itemlist::allframes (); ItemRef t1 = item::alloc (); ItemRef t2 = item::alloc (); ItemRef p = item::alloc (); float w = -1.0, h = -1.0, w2 = -1.0, h2 = -1.0, l1, tp, r, bt;
	itemlist::get (l, t1, 0); itemlist::get (l, t2, 1);'

# The same size as frame::fit on the same frame; the bottom moves, the top
# stays (reference point 0); a one-line text sets the width unless it is
# kept constant.
row fitframe 0 "" "$pre"' printf ("<%d ", item::fitframe (t1, 0, &w, &h)); frame::bbox (t1, &l1, &tp, &r, &bt); printf ("%.1f %.1f %.1f %.1f>\n", w, h, tp, bt - tp);
	printf ("<%d>\n", frame::fit (t1, 0, &w2, &h2)); printf ("<same %d %d>\n", w == w2, h == h2);
	printf ("<%d ", item::fitframe_better (t2, 0, &w, &h, 1)); frame::bbox (t2, &l1, &tp, &r, &bt); printf ("%.1f>\n", r - l1);
	printf ("<%d ", item::fitframe (t2, 0, &w, &h)); frame::bbox (t2, &l1, &tp, &r, &bt); printf ("%d>\n", r - l1 < 100.0);' \
	"<0 200.0 " " 50.0 " "<0>" "<same 1 1>" "<0 250.0>" "<0 1>"
height=$(sed -n 's/^<0 200.0 \([0-9.]*\) 50.0 \([0-9.]*\)>$/\1 \2/p' "$W/log")
check "fitframe: the reported height is the frame's new height ($height)" \
	sh -c "echo '$height' | awk '{ exit !(\$1 == \$2 && \$1 < 300) }'"

# Three arguments write only the width; a missing or empty frame is 1115
# and writes nothing.
row fitframe_args 0 "" "$pre"' printf ("<%d %.1f %.1f>\n", item::fitframe (t1, 0, &w), w, h);
	printf ("<%d %d %d %.1f>\n", item::fitframe (), item::fitframe (0), item::fitframe (p, 0, &w2), w2);' \
	"<0 200.0 -1.0>" "<1115 1115 1115 -1.0>"

finish
