#!/usr/bin/env bash
# Placed images end to end: small vezi documents whose images are made here
# (ImageMagick, Ghostscript, python3) exported to PDF and checked with
# pdfimages, qpdf, pdftotext and pdftoppm pixel probes. The formats keep
# their encodings and transparency, the placement follows the frame's
# position, rotation, corners and shape, a clipping path clips, a missing
# file gets the missing-image mark and the missing-images report, a PDF is
# placed as a page, and PostScript files go through their substitutes or
# Ghostscript (which may not read outside files).
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/images"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
source "$src/tests/e2e/lib/common.sh"
P="$bin/vomra_pdf"
I="$W/img"
mkdir -p "$W/home" "$W/cache" "$I"

# --- the images ---
convert -size 30x30 xc:red "$I/rgb.jpg"
convert -size 30x30 xc:red -colorspace CMYK "$I/cmyk.jpg"
convert -size 30x30 'xc:rgba(0,0,255,0.5)' "PNG32:$I/rgba.png"
# Left half transparent: a palette PNG with tRNS and a GIF.
convert -size 30x30 xc:red -alpha on -channel A -fx 'i<15?0:1' "PNG8:$I/pal.png"
convert -size 30x30 xc:green -alpha on -channel A -fx 'i<15?0:1' "$I/anim.gif"
convert -size 30x30 xc:red -colorspace CMYK -depth 16 -compress lzw "$I/cmyk16.tif"
# 200 x 200 pixels at 72 dpi: 200 points natural size, placed at 100.
convert -size 200x200 xc:black -density 72 -units PixelsPerInch "$I/black.png"
# A black 100 x 100 TIFF with the path "Inner}" around its middle half.
python3 "$src/tests/e2e/lib/cliptiff.py" "$I/clip.tif"
# A two-page PDF of 300 x 150 points with one word a page.
cat >"$W/two.ps" <<'EOF'
%!PS
<< /PageSize [300 150] >> setpagedevice
/Helvetica findfont 24 scalefont setfont
20 60 moveto (Pageone) show showpage
20 60 moveto (Pagetwo) show showpage
EOF
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o "$I/two.pdf" "$W/two.ps" >/dev/null
# Files without extension: a layered image file and a PDF.
printf '8BPS\0\1\0\0\0\0\0\0\0\3' >"$I/layered"
cp "$I/two.pdf" "$I/twopages"
# EPS files: one with a PNG beside it, one that reads a system file.
eps() {
	printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n%s\nshowpage\n' "$2" >"$I/$1"
}
eps pic.eps '/Helvetica findfont 20 scalefont setfont 10 40 moveto (Epsword) show'
convert -size 50x50 xc:blue "$I/pic.png"
eps evil.eps '/Helvetica findfont 8 scalefont setfont 10 40 moveto (/etc/passwd) (r) file 64 string readstring pop show'

# export name [options]: $F/name.vezi (IMGDIR made $I) to $W/name.pdf,
# rendered at 72 dpi; the log in $W/name.log.
export_doc() {
	local name=$1
	shift
	sed "s|IMGDIR|$I|g" "$F/$name.vezi" >"$W/$name.vezi"
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" "$@" -i "$W/$name.vezi" -o "$W/$name.pdf" \
		>"$W/$name.log" 2>&1
	local rc=$?
	check "$name: exit 0" test "$rc" = 0
	qpdf --check "$W/$name.pdf" >"$W/$name.check" 2>&1
	check "$name: qpdf check" grep -qF 'No syntax or stream encoding errors found' "$W/$name.check"
	pdftoppm -r 72 -f 1 -l 1 "$W/$name.pdf" "$W/$name-72"
	qpdf --qdf --object-streams=disable "$W/$name.pdf" "$W/$name.qdf" 2>/dev/null
}
cat >"$W/px.py" <<'EOF'
import sys
with open(sys.argv[1], 'rb') as f:
    data = f.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
d = parts[4][-(w * h * 3):]
x, y = int(float(sys.argv[3])), int(float(sys.argv[4]))
i = (y * w + x) * 3
p = d[i], d[i + 1], d[i + 2]
kind = sys.argv[2]
ok = {'dark': max(p) < 100, 'light': min(p) > 235, 'red': p[0] > 200 and p[1] < 80 and p[2] < 80,
      'blue': p[2] > 200 and p[0] < 80 and p[1] < 80,
      'ink': min(p) < 250,
      'half': all(100 < v < 160 for v in p),
      'reddish': min(p) < 250 and p[0] > p[1] + 20 and p[0] > p[2] + 20}[kind]
sys.exit(0 if ok else 1)
EOF
probe() { python3 "$W/px.py" "$W/$1-72-1.ppm" "${@:2}"; }
# probes name "kind x y"...: one check a probe.
probes() {
	local name=$1 t
	shift
	for t in "$@"; do
		# shellcheck disable=SC2086
		check "$name: $t" probe "$name" $t
	done
}
# The point (x, y) of a frame's own axes on the page: the frame's left top
# corner (fx, fy) and its rotation (a positive angle turns the frame
# counter-clockwise on the page).
turned() {
	python3 -c "import math, sys; fx, fy, a, x, y = map(float, sys.argv[1:]); a = math.radians(a); print('%g %g' % (fx + x * math.cos(a) + y * math.sin(a), fy - x * math.sin(a) + y * math.cos(a)))" "$@"
}

# --- formats: encodings and transparency ---
export_doc formats
pdfimages -list "$W/formats.pdf" >"$W/formats.list"
# Columns: page num type width height color comp bpc enc.
row() { awk -v n="$1" 'NR > 2 && $2 == n { print $3, $6, $8, $9 }' "$W/formats.list"; }
check "formats: RGB JPEG passed through" test "$(row 0)" = "image rgb 8 jpeg"
check "formats: CMYK JPEG passed through" test "$(row 1)" = "image cmyk 8 jpeg"
check "formats: RGBA PNG with soft mask" test "$(row 3)" = "smask gray 8 image"
check "formats: 16-bit CMYK TIFF" test "$(row 5)" = "image cmyk 16 image"
check "formats: palette PNG and GIF keep their transparency" \
	test "$(grep -ac '/Indexed' "$W/formats.qdf")" = 2 -a "$(grep -ac '/Mask \[' "$W/formats.qdf")" = 2
CHECK_LOG="$W/formats.log"
check "formats: no warnings" hasnt "loaded without"
check "formats: images are not reported as skipped" hasnt "Images of"
CHECK_LOG=
probes formats "red 60 60" "red 210 60" "light 340 200" "red 100 200" "light 490 200" "light 130 60"

# --- placement: offset (10, 20), 50 %, a frame turned by 30 degrees, rounded corners ---
export_doc placement
# Unturned frame at (50, 50), 200 x 150: the picture covers 60..160 x 70..170.
probes placement "dark 62 72" "dark 158 168" "light 58 110" "light 110 68" "light 162 110" "light 110 172" \
	"light 240 190"
# The turned frame at (350, 50): the position in the frame's axes is the
# offset from the turned frame's bounds carried back through the frame's
# matrix, the picture 100 x 100 from there, clipped by the frame.
read -r ix iy < <(python3 -c "
import math
a = math.radians(30)
w, h = 200, 150
c, s = math.cos(a), math.sin(a)
m = lambda x, y: (x * c + y * s, -x * s + y * c)
pts = [(0, 0), m(w, 0), m(w, h), m(0, h)]
ox, oy = min(p[0] for p in pts), min(p[1] for p in pts)
X, Y = 10 + ox, 20 + oy
print('%g %g' % (X * c - Y * s, X * s + Y * c))")
inside() { # frame-axis point inside both the picture and the frame
	python3 -c "import sys; x, y, ix, iy = map(float, sys.argv[1:]); sys.exit(0 if ix < x < ix + 100 and iy < y < iy + 100 and 0 < x < 200 and 0 < y < 150 else 1)" "$1" "$2" "$ix" "$iy"
}
for pt in "100 10" "100 30" "30 10" "100 100" "180 10"; do
	# shellcheck disable=SC2086
	if inside $pt; then kind=dark; else kind=light; fi
	# shellcheck disable=SC2086
	check "placement: turned frame $pt is $kind" probe placement $kind $(turned 350 50 30 $pt)
done
# Rounded corners of radius 40 at (50, 230), 150 x 150, the picture filling it.
probes placement "light 53 233" "light 197 377" "dark 125 305" "dark 52 305" "dark 125 232"
# At 50 % opacity in the frame at (350, 250).
probes placement "half 400 300" "light 460 300"

# --- clipping paths ---
export_doc clipping
# Frame 1 at (50, 50), 200 x 200: the path holds the middle half.
probes clipping "dark 150 150" "dark 105 105" "light 95 150" "light 150 205" "light 60 60"
# Frame 2 at (300, 50): the name is not in the file, drawn unclipped.
probes clipping "dark 310 60" "dark 400 150" "dark 490 240"
# Frame 3 at (300, 270), 200 x 110, an oval: the picture shows in the oval only.
probes clipping "dark 400 325" "dark 303 325" "dark 400 273" "dark 400 377" "light 305 274" "light 495 376"
CHECK_LOG="$W/clipping.log"
check "clipping: one warning for the unknown name" \
	test "$(grep -c "loaded without clipping path 'Nowhere'" "$W/clipping.log")" = 1
check "clipping: the known name loads without warning" hasnt "loaded without clipping path 'Inner}'"
CHECK_LOG=

# --- a missing image ---
export_doc missing
CHECK_LOG="$W/missing.log"
check "missing: reported" has "Missing image"
check "missing: file named" has "$I/not-there.jpg"
check "missing: layered file goes to the image loader" has "Cannot load image '$I/layered'"
check "missing: layered file not imported as PDF" hasnt "Cannot load pdf"
CHECK_LOG=
# A picture named by a path that is not complete is looked for below the
# working folder: the report names the file as given and the place tried.
sed "s|IMGDIR/not-there.jpg|images/g01.jpg|; s|IMGDIR|$I|g" "$F/missing.vezi" >"$W/relative.vezi"
(cd "$W" && HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$W/relative.vezi" -o "$W/relative.pdf" \
	>"$W/relative.log" 2>&1)
check "relative: exit 0" test "$?" = 0
check "relative: the place tried named" grep -qxF "    images/g01.jpg (looked for '$W/images/g01.jpg')" "$W/relative.log"
pdftotext -bbox "$W/missing.pdf" "$W/missing.html"
check "missing: PDF without extension placed" grep -q '>Pageone<' "$W/missing.html"
# The layered file's frame at (100, 250) is marked.
probes missing "reddish 150 300" "light 150 260"
# Frame at (100, 100), 200 x 100 on a layer of colour index 1: red outline
# and diagonals.
probes missing "red 100 150" "red 200 100" "reddish 200 150" "reddish 150 125" "light 150 110" "light 150 190"

# --- a PDF page and PostScript files under the default list ---
export_doc pdfeps
pdftotext -bbox "$W/pdfeps.pdf" "$W/pdfeps.html"
word_in() { # word x0 y0 x1 y1: the word's box lies inside
	python3 - "$W/pdfeps.html" "$@" <<'EOF'
import re, sys
path, word = sys.argv[1], sys.argv[2]
x0, y0, x1, y1 = map(float, sys.argv[3:7])
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', open(path).read()):
    if m.group(5) == word:
        a, b, c, d = map(float, m.groups()[:4])
        sys.exit(0 if x0 <= a and c <= x1 and y0 <= b and d <= y1 else 1)
sys.exit(1)
EOF
}
check "pdfeps: page 1 of the PDF inside its frame" word_in Pageone 50 50 350 200
check "pdfeps: page 2 not placed" eval "! grep -q Pagetwo '$W/pdfeps.html'"
check "pdfeps: EPS converted and placed" word_in Epsword 400 50 500 150
check "pdfeps: no system file text" eval "! grep -aq 'root:' '$W/pdfeps.html'"
CHECK_LOG="$W/pdfeps.log"
check "pdfeps: conversion warned once" test "$(grep -c "'eps' substituted by 'pdf' : 'pic.eps'" "$W/pdfeps.log")" = 1
check "pdfeps: the PNG beside is not used" hasnt "substituted by 'png'"
CHECK_LOG=
# The EPS that reads /etc/passwd: no conversion, the mark (gray outline
# and diagonals) in its frame at (400, 250), 100 x 100.
probes pdfeps "ink 420 250" "ink 480 250" "ink 450 300" "light 450 260"

# A path with ".." steps: the conversion stays inside the cache folder.
dots=$(printf '../%.0s' 1 2 3 4 5 6 7 8 9 10)
sed -e "s|IMGDIR/pic.eps|/$dots$I/pic.eps|" -e "s|IMGDIR|$I|g" "$F/pdfeps.vezi" >"$W/dots.vezi"
rm -rf "$W/cache"
HOME="$W/home" "$P" --no_bash_colors -V X -x "$W/cache" -i "$W/dots.vezi" -o "$W/dots.pdf" >"$W/dots.log" 2>&1
check "dots: converted inside the cache" eval "find \"$W/cache\" -path \"*$I/pic.pdf\" | grep -q ."
check "dots: nothing written beside the EPS" test ! -e "$I/pic.pdf"

# --- an escapes list of "png" only: the PNG beside the EPS ---
cat >"$W/escapes.xml" <<'EOF'
<eps_escapes><eps_escape><ext>png</ext><seq>1</seq></eps_escape></eps_escapes>
EOF
rm -rf "$W/cache"
mkdir -p "$W/cache"
export_doc pdfeps --eps_esc "$W/escapes.xml"
CHECK_LOG="$W/pdfeps.log"
check "escapes: PNG substitute warned once" test "$(grep -c "'eps' substituted by 'png' : 'pic.eps'" "$W/pdfeps.log")" = 1
check "escapes: no conversion" hasnt "substituted by 'pdf'"
CHECK_LOG=
check "escapes: the PNG is drawn" probe pdfeps blue 450 100

# --- damaged images: every bad file of the image corpus (cut files, headers
# that lie about their size or strips) placed in a frame of its own ---
mapfile -t bad < <(ls "$src/tests/fuzz/corpus/image_load"/bad-*)
python3 - "$W/damaged.vezi" "${bad[@]}" <<'EOF'
import sys
out, files = sys.argv[1], sys.argv[2:]
frames = []
for n, f in enumerate(files):
    x, y = 20 + (n % 5) * 115, 20 + (n // 5) * 115
    frames.append(f""" <element id="{300 + n}" textmodel="0" chainParentID="0" seq="0">
  <parents idgroup="0" pageID="0" textmodel="0"/>
  <properties><bbox x="{x}" y="{y}" w="100" h="100" type="GraphicFrame" layer="110" shape="Rectangle" origin="lt"/></properties>
  <imagecontent><path>{f}</path><pos blue_x="0" blue_y="0" blue_w="100" blue_h="100"/></imagecontent>
 </element>""")
open(out, 'w').write(f"""<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="damaged.vezi">
 <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="600" default_pageheight="400" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="1"/></layers>
 <pages><page uid="160" num="0" width="600" height="400" pagetemplate="0" section_index="0"/></pages>
 <elements>
{chr(10).join(frames)}
 </elements>
</vkt:elementlist>
""")
EOF
# (Its peak memory is a benchmark's: bench/memory.sh.)
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$W/damaged.vezi" -o "$W/damaged.pdf" >"$W/damaged.log" 2>&1
CHECK_LOG="$W/damaged.log"
check "damaged: finished" has "Successfully finished."
# Measuring while reading reports the files whose headers are bad; drawing
# reports each file once.
drawn=$(sed -n "/^Exporting document .* started/,/FINISHED/p" "$W/damaged.log" | grep -c "Cannot load image '")
check "damaged: one message a file while drawing" test "$drawn" = "${#bad[@]}"
for f in "${bad[@]}"; do
	check "damaged: $(basename "$f") named" has "Cannot load image '$f'"
done
CHECK_LOG=
qpdf --check "$W/damaged.pdf" >"$W/damaged.check" 2>&1
check "damaged: qpdf check" grep -qF 'No syntax or stream encoding errors found' "$W/damaged.check"
pdftoppm -r 72 -f 1 -l 1 "$W/damaged.pdf" "$W/damaged-72"
# Each frame carries the mark: its centre lies on both diagonals.
for n in "${!bad[@]}"; do
	check "damaged: frame $n marked" probe damaged reddish $((70 + (n % 5) * 115)) $((70 + (n / 5) * 115))
done

finish
