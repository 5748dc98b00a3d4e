#!/usr/bin/env bash
# Document and frame functions of scripts on a two-page spread: document
# identity rows, bounds of every kind, reference points, transformations,
# script tags, opacity and strokes, wraps and corners, and the safe forms
# (texts cut into small buffers, numbers that name no frame). Pixels are
# probed with pdftoppm at 72 dpi, graphics states read with qpdf --qdf.
# Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/script_frame/doc.vezi

# Every body starts with the frames f, g (page 1), h and the line ln (page 2).
pre='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); ItemRef g = item::alloc (); ItemRef h = item::alloc (); ItemRef ln = item::alloc (); char b[256]; char c[4]; float l1, t, r, bb, w, hh, x, y, sw, cr; int st, s, q1, q2; String k = string::alloc (); String v = string::alloc (); itemlist::get (l, f, 0); itemlist::get (l, g, 1); itemlist::get (l, h, 2); itemlist::get (l, ln, 3);'
frow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
count() { test "$(grep -cF -- "$1" "$W/log")" = "$2"; }

frow identity 0 'printf ("%d %d %d [%s] %s %d\n", document::is_valid (), document::is_valid (0), document::count (), document::get_nth (-1), document::name (b), document::set_display_name (0, "x"));
	printf ("%d %d %d %d %f %d %d\n", document::set_display_name (0, "y"), document::close_sequence (), document::close_sequence (0), document::close_sequence (7), document::get_ppi (), document::get_modified (), frame::is_group (f));
	printf ("[%d %d]\n", document::current () == gDocument, itemlist::length (l));' \
	"0 1 1 [] doc.vezi -1" "-1 1115 514 0 -11.9900 -1199 -1199" "[1 4]" \
	"Missing cScript function 'document::get_ppi' called, returning -11.99." \
	"Missing cScript function 'document::get_modified' called, returning -1199." \
	"Missing cScript function 'frame::is_group' called, returning -1199."
# Each alert is shown once and logged once.
check "identity: the display-name alert once" count "document::set_display_name not supported by vomra_pdf." 2

frow bounds 0 'frame::bbox (f, &l1, &t, &r, &bb); printf ("<%f %f %f %f>\n", l1, t, r, bb);
	frame::bbox (f, &l1, &t, &r, &bb, 0, 1); printf ("<%f %f %f %f>\n", l1, t, r, bb);
	printf ("<%d ", frame::size (f, &w, &hh)); printf ("%f %f>\n", w, hh);
	frame::bbox (h, &l1, &t, &r, &bb, 1); printf ("<%f %f %f %f>\n", l1, t, r, bb);
	frame::refpoint (f, 4, &x, &y); printf ("<%f %f ", x, y); frame::refpoint (f, 7, &x, &y); printf ("%f %f ", x, y);
	frame::refpoint (f, 9, &x, &y); printf ("%f %f>\n", x, y);' \
	"<9.0000 19.0000 111.0000 71.0000>" "<10.0000 20.0000 110.0000 70.0000>" "<0 100.0000 50.0000>" \
	"<609.0000 19.0000 711.0000 71.0000>" "<60.0000 45.0000 60.0000 70.0000 10.0000 20.0000>"

# The stored box moves so that the drawn centre keeps its place.
frow transforms 0 'frame::rotate (f, 30.0); frame::rotate (f, 30.0); frame::skew (g, 15.0); frame::scale (g, 2.0, 2.0); frame::scale (g, 2.0, 2.0); frame::get_scale (g, &x, &y);
	printf ("%f %f %f %f %d %d %d %d\n", frame::get_rotate (f), frame::get_skew (g), x, y, frame::skew (g, 90.0), frame::scale (g, 0.0, 1.0), frame::moveto (0, 1.0, 2.0), frame::moveto (item::alloc (), 1.0, 2.0));
	frame::moveto (g, 400.0, 500.0);' \
	"30.0000 15.0000 1.0000 1.0000 -1 -1 0 -50"
cat >"$W/ink.py" <<'PY'
import sys
# ink.py PGM box X0 Y0 X1 Y1: the middle across of the dark pixels in the
# box and the bottom of the lowest;
# ink.py PGM at X Y: the grey value there.
d = open(sys.argv[1], 'rb').read().split(b'\n', 3)
w, h = map(int, d[1].split())
px = d[3]
a = [int(v) for v in sys.argv[3:]]
if sys.argv[2] == 'at':
    print(px[a[1] * w + a[0]])
else:
    pts = [(x, y) for y in range(a[1], a[3]) for x in range(a[0], a[2]) if px[y * w + x] < 128]
    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
    print((min(xs) + max(xs)) / 2, max(ys) + 1)
PY
ppm() { pdftoppm -r 72 -f 1 -l 1 -gray "$W/o.pdf" "$W/px" && mv "$W"/px*.pgm "$W/$1.pgm"; }
near() { python3 -c "import sys; a = list(map(float, sys.argv[1].split())); sys.exit(0 if abs(a[0] - float(sys.argv[2])) <= 1.5 and abs(a[1] - float(sys.argv[3])) <= 1.5 else 1)" "$@"; }
ppm rotated
# The rotated outline reaches above the page; its lowest ink and its middle
# across give the centre (the height of a 102 x 52 box turned by 30 degrees
# is 96.0, so the centre lies 48 above the lowest ink).
rot=$(python3 "$W/ink.py" "$W/rotated.pgm" box 0 0 300 250)
check "transforms: outline turned about its centre ($rot)" near "$rot" 60 $((45 + 48))

# A turned frame: the box a script reads is the drawn extent (a positive
# angle turns counter-clockwise on the page in both).
frow rotated_bounds 0 'frame::moveto (f, 30.0, 100.0); frame::rotate (f, 30.0); frame::bbox (f, &l1, &t, &r, &bb); printf ("<box %f %f %f %f>\n", l1, t, r, bb);' \
	"<box "
ppm rotated_bounds
inkbox=$(python3 - "$W/rotated_bounds.pgm" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read().split(b'\n', 3)
w, h = map(int, d[1].split())
px = d[3]
pts = [(x, y) for y in range(0, 290) for x in range(0, 190) if px[y * w + x] < 128]
print(min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts) + 1, max(p[1] for p in pts) + 1)
PY
)
box=$(sed -n 's/^<box \(.*\)>$/\1/p' "$W/log")
check "rotated_bounds: the ink ($inkbox) fills the box ($box)" python3 -c "import sys; a = list(map(float, sys.argv[1].split())); b = list(map(float, sys.argv[2].split())); sys.exit(0 if len(a) == 4 and len(b) == 4 and all(abs(x - y) <= 1.5 for x, y in zip(a, b)) else 1)" "$inkbox" "$box"

frow move 0 'printf ("%d ", frame::resize (f, 200.0, 100.0)); printf ("%d\n", frame::moveto (f, 300.0, 400.0));
	frame::bbox (f, &l1, &t, &r, &bb, 0, 1); printf ("<%f %f %f %f>\n", l1, t, r, bb);
	frame::resize (ln, 200.0, 50.0); frame::bbox (ln, &l1, &t, &r, &bb, 0, 1); printf ("<%f %f>\n", r - l1, bb - t);' \
	"0 0" "<300.0000 400.0000 500.0000 500.0000>" "<200.0000 0.0000>"
ppm moved
check "move: the stroke is dark at (300, 450)" test "$(python3 "$W/ink.py" "$W/moved.pgm" at 300 450)" -lt 128
check "move: the old place is white" test "$(python3 "$W/ink.py" "$W/moved.pgm" at 10 45)" = 255

# Onto another page: the position stays page-relative.
frow pages 0 'printf ("%d %d ", frame::moveto (f, 30.0, 40.0, 2), frame::moveto (f, 1.0, 1.0, 9)); frame::bbox (f, &l1, &t, &r, &bb, 1, 1); printf ("<%f %f %f %f>\n", l1, t, r, bb);' \
	"0 1219 <630.0000 40.0000 730.0000 90.0000>"
pdftoppm -r 72 -f 2 -l 2 -gray "$W/o.pdf" "$W/pg" && mv "$W"/pg*.pgm "$W/page2.pgm"
check "pages: f's right edge is on page 2" test "$(python3 "$W/ink.py" "$W/page2.pgm" at 130 65)" -lt 128
ppm page1
check "pages: f has left page 1" test "$(python3 "$W/ink.py" "$W/page1.pgm" at 10 45)" = 255

frow tags 0 'frame::set_script_tag (f, "a", "k"); frame::set_script_tag (f, "b", "k"); frame::set_script_tag (f, "x", "kAreaBuildOrder");
	printf ("%d %s %d %d %d %d [%s] ", frame::count_script_tags (f), frame::get_script_tag (f, "k"), frame::get_nth_script_tag (f, 3, k, v), frame::lock (f), frame::is_locked (f), frame::set_objectstyle (f, "No such style"), frame::get_frameinfoid (f));
	printf ("%d [%s=%s] %s\n", frame::get_nth_script_tag (f, 0, k, v), k, v, frame::get_script_tag (f, "kAreaBuildOrder"));' \
	"1 b 302 0 0 -1 [] 0 [k=b] x"

frow appearance 0 'q1 = frame::shadow (f); q2 = frame::shadow (f); frame::opacity (f, 50.0); frame::stroke (f, "", -1.0, -1.0, -1, 17);
	printf ("%f %f %d %d ", frame::get_opacity (f), frame::get_opacity (g), frame::get_stroke (f, &st, &sw), st);
	frame::stroke (f, "", -1.0, -1.0, -1, 25); frame::get_stroke (f, &st, &sw); printf ("%d %d %d\n", st, q1, q2);' \
	"50.0000 100.0000 0 17 0 0 0"
check "appearance: one shadow message" count "frame::shadow not available in vomra_pdf." 2
qpdf --qdf "$W/o.pdf" "$W/o.qdf"
check "appearance: the graphics state has /ca 0.5" grep -aq '/ca 0.5' "$W/o.qdf"

# An opacity above 1 is percent: 150 is stored as 1.5, reported as 150, and
# the output writes no opacity above 1.
frow opacity_over 0 'frame::opacity (f, 150.0); printf ("<%f>\n", frame::get_opacity (f));' "<150.0000>"
qpdf --qdf "$W/o.pdf" "$W/o.qdf"
check "opacity_over: no /ca above 1" sh -c "! grep -aE '/(ca|CA) (1\.[0-9]*[1-9]|[2-9])' '$W/o.qdf'"

# Colours come from the front document's swatches (a new name makes a black
# RGB swatch, values find or make an unnamed one); the fill keeps its tint.
frow colours 0 'printf ("%d ", frame::color (g, "Brand", -1, -1, 0.5)); printf ("%d [%s] %d %f %f ", frame::get_color (g, b, &s, &l1, &t, &r, &bb, &sw), b, s, l1, sw);
	printf ("%d ", frame::color_rgb (g, 255, 0, 0)); printf ("%d [%s] %d %f %f %f %f\n", frame::get_color (g, b, &s, &l1, &t, &r, &bb, &sw), b, s, l1, t, r, sw);
	printf ("%d ", frame::stroke_cmyk (f, 0.0, 1.0, 0.0, 0.0, 4.0)); printf ("%d %d %f ", frame::get_stroke_color (f, 0, b, &s, &l1, &t, &r, &bb, &sw), s, t);
	printf ("%d %d %f %f ", frame::get_stroke_color (f, 1, b, &s, &l1, &t, &r, &bb, &sw), s, l1, sw); printf ("%d %d %d\n", frame::color (g, "", -1, -1, -1.0), frame::color (0, "x"), frame::get_color (h, b));' \
	"0 0 [Brand] 5 0.0000 50.0000 0 0 [col_" "] 5 255.0000 0.0000 0.0000 50.0000" "0 0 6 1.0000 0 0 -1.0000 100.0000 0 1217 100"
cat >"$W/rgb.py" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read().split(b'\n', 3)
w = int(d[1].split()[0])
i = (int(sys.argv[3]) * w + int(sys.argv[2])) * 3
print(*d[3][i:i + 3])
PY
pdftoppm -r 72 -f 1 -l 1 "$W/o.pdf" "$W/col" && mv "$W"/col*.ppm "$W/colours.ppm"
check "colours: red at half tint fills g" test "$(python3 "$W/rgb.py" "$W/colours.ppm" 250 325)" = "255 128 128"
check "colours: f is stroked in magenta" test "$(python3 "$W/rgb.py" "$W/colours.ppm" 10 45 | cut -d' ' -f2)" -lt 60

# An object style fills g green; with the overrides cleared the root style
# takes f's stroke. Creation dates go to frames given directly.
frow objectstyle 0 'printf ("%d %d %d ", frame::set_creationdate (g), frame::set_creationdate (0), frame::set_creationdate ());
	printf ("%d %d ", frame::set_objectstyle (g, "Green box"), frame::set_objectstyle (f, "Green box", 0, 1));
	printf ("[%s] ", frame::get_objectstyle (g)); printf ("%d [%s]\n", frame::set_objectstyle (h, "Nope"), frame::get_objectstyle (h));' \
	"0 1217 1115 0 0 [Green box] -1 []"
pdftoppm -r 72 -f 1 -l 1 "$W/o.pdf" "$W/os" && mv "$W"/os*.ppm "$W/objectstyle.ppm"
check "objectstyle: g is filled green" test "$(python3 "$W/rgb.py" "$W/objectstyle.ppm" 250 325)" = "0 153 0"
check "objectstyle: f has no stroke left" test "$(python3 "$W/rgb.py" "$W/objectstyle.ppm" 10 45)" = "0 153 0"

frow wraps 0 'frame::wrap (f, 1, 12.0); frame::wrap (f, -1, -1000.0, 5.0); printf ("%d ", frame::getwrap (f, &l1, &t, &r, &bb));
	printf ("%f %f %f %f %d %d\n", l1, t, r, bb, frame::getwrap_ignore (), frame::getwrap_side ());
	printf ("%d %d ", frame::get_corner (f, 1, &s, &cr), frame::set_corner (f, 1, 1, 12.0));
	printf ("%d ", frame::get_corner (f, 1, &s, &cr)); printf ("%d %f ", s, cr);
	printf ("%d ", frame::get_corner (f, 2, &s, &cr)); printf ("%d %f %d\n", s, cr, frame::set_corner (f, 1, 0, 0.0));
	frame::wrap_side (f, 77); printf ("[%d]\n", frame::getwrap_side (f));' \
	"1 12.0000 5.0000 0.0000 0.0000 1 -1" "-1 0 0 1 12.0000 0 0 0.0000 -1" "[77]"

frow contour 0 'printf ("%d ", frame::wrap_contour (f, 1, 0, "", 0, "", 5.0, 300)); printf ("%d ", frame::getwrap_contour (f, &st, &s, 0, &q1, 0, &sw, &q2, &s));
	printf ("<%d %d %f %d> ", st, q1, sw, q2); frame::wrap_contour (f, 2); frame::getwrap_contour (f, &st, 0, 0, 0, 0, &sw, &q2, &s); printf ("<%d %f %d %d>\n", st, sw, q2, s);' \
	"0 0 <1 0 5.0000 44> <2 5.0000 255 0>"

frow safety 0 'document::name (c); printf ("[%s] %d %d %f %d\n", c, frame::bbox (12345, &l1, &t, &r, &bb), frame::set_script_tag (99, "v", "k"), frame::get_rotate (item::alloc ()), frame::is_valid (12345));' \
	"[doc] 1217 1119 0.0000 0" "document::name: result cut to 3 of 8 bytes"

# A deleted frame: is_valid answers 0 and resets the variable's reference.
frow removed 0 'printf ("%d ", frame::remove (g)); printf ("%d %d %d\n", frame::is_valid (g), item::getint (g), frame::get_rotate (g) == 0.0);' "0 0 0 1"

finish
