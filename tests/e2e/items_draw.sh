#!/usr/bin/env bash
# Page items drawn end to end: small vezi documents exported to PDF and
# checked by rendering (pdftoppm pixel probes), by the PDF objects (qpdf) and
# by Ghostscript's ink coverage and separations. Transforms land where they
# say, opacity makes a transparency group, blend modes and knockout reach the
# PDF, CMYK and spot fills keep their spaces and tints, and one table runs
# over the stroke types and a few weights.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/items"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
source "$src/tests/e2e/lib/common.sh"
P="$bin/vomra_pdf"
mkdir -p "$W/home" "$W/cache"

# export name [out option...]: $F/name.vezi to $W/out.pdf (out defaults to
# name), rendered at 72 and 144 dpi.
# A name starting with / is a document outside the fixtures (without .vezi).
export_doc() {
	local in=$1 out=${2:-$1}
	shift $(($# > 1 ? 2 : 1))
	case $in in /*) ;; *) in="$F/$in" ;; esac
	HOME="$W/home" timeout 120 "$P" --no_bash_colors -x "$W/cache" "$@" -i "$in.vezi" -o "$W/$out.pdf" >"$W/$out.log" 2>&1
	local rc=$?
	check "$out: exit 0" test "$rc" = 0
	qpdf --check "$W/$out.pdf" >"$W/$out.check" 2>&1
	check "$out: qpdf check" grep -qF 'No syntax or stream encoding errors found' "$W/$out.check"
	pdftoppm -r 72 -f 1 -l 1 "$W/$out.pdf" "$W/$out-72"
	pdftoppm -r 144 -f 1 -l 1 "$W/$out.pdf" "$W/$out-144"
	qpdf --qdf --object-streams=disable "$W/$out.pdf" "$W/$out.qdf" 2>/dev/null
}

# The pixel questions are answered by a small reader of the rendered PPM:
#   probe FILE dark|light|gray LO HI|red|ink X Y      (points at 72 dpi;
#       ink: some colour within one pixel of X Y, for hairlines)
#   runs FILE along|across X0 X1 Y   / across X Y0 Y1  (points at 144 dpi):
#       prints the number of dark runs and their lengths in points
cat >"$W/px.py" <<'EOF'
import sys
def load(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    return w, h, parts[4][-(w * h * 3):]
def px(img, x, y):
    w, h, d = img
    i = (y * w + x) * 3
    return d[i], d[i + 1], d[i + 2]
def dark(p):
    return max(p) < 128
cmd, path = sys.argv[1], sys.argv[2]
img = load(path)
if cmd == 'probe':
    kind, x, y = sys.argv[3], int(sys.argv[-2]), int(sys.argv[-1])
    p = px(img, x, y)
    if kind == 'dark':
        ok = dark(p)
    elif kind == 'light':
        ok = sum(p) > 3 * 240
    elif kind == 'red':
        ok = p[0] > 200 and p[1] < 80 and p[2] < 80
    elif kind == 'ink':
        ok = any(min(px(img, x + dx, y + dy)) < 245 for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    else:
        g = sum(p) / 3
        ok = float(sys.argv[4]) <= g <= float(sys.argv[5])
    sys.exit(0 if ok else 1)
if cmd == 'runs':
    how = sys.argv[3]
    a, b, c = (int(float(v) * 2) for v in sys.argv[4:7])
    if how == 'along':
        line = [dark(px(img, x, c)) for x in range(a, b)]
    else:
        line = [dark(px(img, a, y)) for y in range(b, c)]
    runs, n = [], 0
    for v in line + [False]:
        if v:
            n += 1
        elif n:
            runs.append(n / 2)
            n = 0
    print(len(runs), ' '.join('%g' % r for r in runs))
EOF
probe() { python3 "$W/px.py" probe "$W/$1-72-1.ppm" "${@:2}"; }
# nruns file along|across a b c expected-count
nruns() { test "$(python3 "$W/px.py" runs "$W/$1-144-1.ppm" "$2" "$3" "$4" "$5" | cut -d' ' -f1)" = "$6"; }
# thickness file x y0 y1 lo hi: the one dark run across lies between lo and hi points.
thickness() {
	local out
	out=$(python3 "$W/px.py" runs "$W/$1-144-1.ppm" across "$2" "$3" "$4")
	python3 -c "import sys; n, *r = sys.argv[1].split(); sys.exit(0 if n == '1' and $5 <= float(r[0]) <= $6 else 1)" "$out"
}
# first_thicker file x y0 y1: of two runs across, the first (upper) is thicker.
first_thicker() {
	local out
	out=$(python3 "$W/px.py" runs "$W/$1-144-1.ppm" across "$2" "$3" "$4")
	python3 -c "import sys; n, a, b = sys.argv[1].split(); sys.exit(0 if n == '2' and float(a) > float(b) else 1)" "$out"
}
first_thinner() { ! first_thicker "$@" && nruns "$1" across "$2" "$3" "$4" 2; }
# The QDF form with every run of blanks and line ends made one blank.
qdf_has() { tr -s ' \n' '  ' <"$W/$1.qdf" | grep -aqF -- "$2"; }

# --- transforms: plain, rotated 90 (counter-clockwise, up from its left top
# corner (300, 130)), skewed 30, flipped horizontally ---
export_doc transforms
for t in "dark 70 45" "light 10 10" "light 130 45" \
	"dark 325 80" "light 375 80" "light 350 155" "light 275 180" \
	"dark 10 245" "light 110 245" "dark 110 202" \
	"dark 200 225" "light 300 225" "light 140 225"; do
	check "transforms: $t" probe transforms $t
done

# --- free shapes: the reader has moved their points by the stored offsets;
# fills, strokes and frame edges land on the items' boxes ---
export_doc shapes
# Oval at (20, 20), 160 x 100, black with a 4 pt red stroke.
# Triangle at (220, 20), 160 x 100, apex at the top middle.
# The same triangle, 100 x 60 at (250, 200) with a 2 pt red stroke, turned
# by -90 degrees (clockwise) about the left top corner of its outer box (249, 199): the
# base runs down x 188 from y 200 to 300, the apex at (248, 250).
# A triangle 160 x 80 at (220, 300) flipped upside down in its box.
for t in "dark 100 70" "red 100 20" "red 180 70" "red 20 70" "red 100 120" "light 100 14" "light 186 70" \
	"light 23 23" "light 177 117" \
	"dark 300 30" "dark 230 112" "dark 370 112" "light 230 30" "light 370 30" "light 300 124" \
	"dark 200 250" "dark 240 250" "red 188 250" "light 205 203" "light 205 297" "light 255 250" "light 300 230" \
	"dark 230 304" "dark 370 304" "dark 300 370" "light 230 370" "light 370 370" "light 300 296" "light 300 384"; do
	check "shapes: $t" probe shapes $t
done
# Frame edges (-a F) on the oval without fill or stroke at (20, 200).
export_doc shapes shapes-edges -a F
for t in "ink 20 250" "ink 180 250" "ink 100 200" "ink 100 300" "light 100 250" "light 120 220" "light 100 318"; do
	check "shapes: edges: $t" probe shapes-edges $t
done

# --- effects: 50 % opacity, Multiply with knockout ---
export_doc effects
check "effects: half-tone fill" probe effects gray 110 190 70 70
check "effects: outside" probe effects light 10 10
check "effects: multiply fill" probe effects dark 200 200
for s in "/ca 0.5" "/CA 0.5" "/S /Transparency" "/I true" "/BM /Multiply" "/K true"; do
	check "effects: $s" qdf_has effects "$s"
done

# --- colours: spot at 40 %, CMYK magenta at 50 % ---
export_doc colours
check "colours: separation" qdf_has colours "/Separation /Brand#20Orange /DeviceCMYK"
check "colours: spot tint" qdf_has colours "0.4 scn"
check "colours: cmyk tint" qdf_has colours "0 0.5 0 0 k"
check "colours: no rgb fill" eval "! grep -aq ' rg$' '$W/colours.qdf'"
ink=$(gs -q -o - -sDEVICE=inkcov "$W/colours.pdf")
check "colours: ink coverage ($ink)" python3 -c "import sys; c, m, y, k = map(float, sys.argv[1].split()[:4]); sys.exit(0 if c < 1e-4 and k < 1e-4 and m > 0.01 and y > 0.001 else 1)" "$ink"
gs -q -o "$W/sep.tif" -sDEVICE=tiffsep "$W/colours.pdf"
check "colours: spot plate" test -f "$W/sep(Brand Orange).tif"

# --- strokes: horizontal line items from x 20 to 220, row i at y 20 + 30 i ---
export_doc strokes
# Dash counts from the dash arithmetic: k pairs and a closing dash.
dashes() {
	python3 - "$1" "$2" <<'EOF'
import math, sys
t, w, L = sys.argv[1].lower(), float(sys.argv[2]), 200.0
w = max(w, 1.0)
n = int(L / 12)
if t == 'dash4x4': n = int(L / 4 / w)
if t == 'dash3x2':
    n = int(L / 2.6 / w)
    n = n + 4 if w <= 1 else n - 2 if 23 <= w < 24 else n
if n <= 2: n = 3
if n % 2 == 0: n += 1
d = L / n
d1 = d2 = 1.0 / n + d
if t == 'dash3x2': d1, d2 = 1.2 * d, 0.8 * d
if t == 'dash_long': d1 = d2 = 2
print(int(math.floor((L - d1) / (d1 + d2))) + 1)
EOF
}
# row | type | weight | dark runs along the centre (types without a centre
# line have none; the two-width types have a line edge on it) | dark runs
# across | more checks
rows=(
	'0|solid|1|1|1|thickness strokes 121 5 35 0.5 1.5'
	'1|solid|4|1|1|thickness strokes 121 35 65 3.5 4.5'
	'2|solid|8|1|1|thickness strokes 121 65 95 7.5 8.5'
	'3|dashed|2|dashes||'
	'4|Dashed|2|dashes||'
	'5|dash4x4|2|dashes||'
	'6|dash3x2|2|dashes||'
	'7|dash_long|2|dashes||'
	'8|dot|5|12||'
	'9|japanesedots|5|19||'
	'10|thinthin|12|0|2|'
	'11|triple|12|1|3|'
	'12|thinthickthin|12|1|3|'
	'13|thickthinthick|12|1|3|'
	'14|thickthick|12|0|2|'
	'15|thickthin|12||2|first_thicker strokes 121 460 480'
	'16|thinthick|12||2|first_thinner strokes 121 490 510'
	'17|wavy|4|1|1|thickness strokes 121 515 545 3.5 4.5'
	'18|dashed|4|dashes||probe strokes red 40 560'
)
for row in "${rows[@]}"; do
	IFS='|' read -r i type w along across more <<<"$row"
	y=$((20 + 30 * i))
	if [ "$along" = dashes ]; then
		along=$(dashes "$type" "$w")
	fi
	if [ -n "$along" ]; then
		check "strokes: $type $w: $along along" nruns strokes along 15 225 "$y" "$along"
	fi
	if [ -n "$across" ]; then
		check "strokes: $type $w: $across across" nruns strokes across 121 $((y - 10)) $((y + 10)) "$across"
	fi
	if [ -n "$more" ]; then
		check "strokes: $type $w: $more" $more
	fi
done

# --- many items on one page: 2,000 rectangles in a grid of 50 x 40 cells of
# 8 points, grey, but the first and the last moved out of their cells: the
# first a black square of 100 points at (150, 400), the last a red one of 20
# points in its middle, drawn over it ---
python3 - "$W/many.vezi" <<'EOF'
import sys
items = []
for k in range(2000):
    x, y, w, c = 2 + (k % 50) * 8, 2 + (k // 50) * 8, 6, '128 128 128'
    if k == 0:
        x, y, w, c = 150, 400, 100, '0 0 0'
    elif k == 1999:
        x, y, w, c = 190, 440, 20, '255 0 0'
    r, g, b = c.split()
    items.append('<element id="%d" textmodel="0" chainParentID="0" seq="%d"><parents idgroup="0" pageID="0" '
                 'textmodel="0"/><properties><bbox x="%d" y="%d" w="%d" h="%d" type="" layer="120" '
                 'shape="Rectangle" origin="lt"/><fillcolor name="C%d" type="rgb" c1="%s" c2="%s" c3="%s" c4="0" '
                 'tint="-1"/></properties></element>' % (1000 + k, k, x, y, w, w, k, r, g, b))
open(sys.argv[1], 'w').write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" '
    'version="4.1.6" pluginRevision="24810" documentName="many.vezi">\n<settings last_used_uid="5000" '
    'facing_pages="false"/>\n<layers><layer name="L" uid="120" visible="1" printable="1"/></layers>\n'
    '<pages><page uid="160" num="0" width="400" height="600" pagetemplate="0" section_index="0"/></pages>\n'
    '<elements>\n' + '\n'.join(items) + '\n</elements>\n</vkt:elementlist>\n')
EOF
export_doc "$W/many" many
check "many items: 2,000 rectangles" test "$(grep -ac ' re$' "$W/many.qdf")" = 2000
check "many items: 2,000 fills" test "$(grep -ac '^f$' "$W/many.qdf")" = 2000
check "many items: one page" test "$(grep -ac '/Type /Page$' "$W/many.qdf")" = 1
for t in "red 200 450" "dark 160 410" "dark 240 490" "gray 100 160 13 5" "gray 100 160 389 317" "light 5 5" "light 9 13" "light 200 590"; do
	check "many items: $t" probe many $t
done

finish
