#!/usr/bin/env bash
# Text wraps: a 300 x 300 text frame at (50, 50) holding the words w001 ..
# w200 (10 pt), with frames on its page that push the text aside. Checked
# with pdftotext -bbox-layout: no word meets what a wrap keeps free, the text
# goes on beside it, and every word is placed once, in order.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/wraps"
source "$src/tests/e2e/lib/common.sh"
setup
words() { python3 "$src/tests/e2e/lib/pdfwords.py" "$@"; }
python3 "$src/tests/e2e/lib/cliptiff.py" "$W/clip.tif"
python3 "$src/tests/e2e/lib/wrapimages.py" "$W"
for i in $(seq 1 200); do printf 'w%03d\n' "$i"; done >"$W/all.words"

# run NAME [ARGS...]: exports $F/NAME.vezi (IMGDIR made $W, then the sed
# expression $EDIT when set) to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1
	shift
	sed -e "s|IMGDIR|$W|g" -e "${EDIT:-}" "$F/$name.vezi" >"$W/$name.vezi"
	vomra -i "$W/$name.vezi" -o "$W/$name.pdf" "$@"
}
# common NAME: exit 0, no overset, every word once and in order.
common() {
	check "$1: exit 0" test "$rc" = 0
	check "$1: no overset" hasnt "Overset"
	check "$1: every word once, in order" words "$W/$1.pdf" order "$W/all.words"
}

# --- bounding box, offsets 6: the frame (150, 150, 250, 230) grown by 6 on the
# left and right and by 5 at top and bottom; the wrap frame is the first of the
# page; a frame without wrap is written over ---
run box
common box
check "box: no word meets the wrap" words "$W/box.pdf" clear 1:144,145,256,235
check "box: text left of it" words "$W/box.pdf" meets 1:100,160,144,220
check "box: text right of it" words "$W/box.pdf" meets 1:256,160,300,220
check "box: a frame without wrap is written over" words "$W/box.pdf" meets 1:60,60,100,90

# --- the text frame inside a group with a wrap: the group leaves its own
# member's text alone, another member with a wrap still pushes ---
run group
common group
check "group: no word meets the wrap" words "$W/group.pdf" clear 1:144,145,256,235

# --- jump object: no text beside the frame (150, 150, 210, 190), from 5 above
# it to 1 below it ---
run band
common band
check "band: the band is empty" words "$W/band.pdf" clear 1:50,145,350,191
check "band: text above it" words "$W/band.pdf" meets 1:50,120,350,145
check "band: text below it" words "$W/band.pdf" meets 1:50,191,350,215

# --- contour around the image's clipping path (150, 150, 250, 250), offset 6,
# inside a 200 x 200 frame at (100, 100); the outline's corners are round, so
# the path grown by 5 across and along is what must stay free ---
run contour
common contour
check "contour: no word meets the contour" words "$W/contour.pdf" clear 1:145,150,255,250 1:150,145,250,255
check "contour: text inside the frame, beside the path" words "$W/contour.pdf" meets 1:100,160,144,240
check "contour: one image" test "$(pdfimages -list "$W/contour.pdf" | tail -n +3 | wc -l)" = 1
# The file missing: the wrap is the frame's box, and the file is reported
# missing once (the wrap does not look for it again).
EDIT='s|clip.tif|nowhere.tif|' run contour
check "missing: exit 0" test "$rc" = 0
check "missing: no word meets the frame" words "$W/contour.pdf" clear 1:95,95,305,305
check "missing: reported once" sh -c "grep -A1 '^Missing image' '$W/log' | tail -1 | grep -q 'nowhere.tif\$'"

# --- contour around the outline traced from the image's content: a disc of
# radius 60 around (200, 200) in a 200 x 200 frame at (100, 100), offset 6;
# ring.png's disc has a transparent hole of radius 25 ---
images() { pdfimages -list "$W/$1.pdf" | awk 'NR > 2 && $3 == "image"' | wc -l; }
run traced
common traced
check "alpha: no word in the hole" words "$W/traced.pdf" clear 1:183,183,217,217
check "alpha: no word meets the disc" words "$W/traced.pdf" clear 1:160,170,240,230 1:170,160,230,240
check "alpha: text in the frame above the disc" words "$W/traced.pdf" meets 1:100,100,300,125
check "alpha: text in the frame's corner" words "$W/traced.pdf" meets 1:100,270,130,300
check "alpha: one image" test "$(images traced)" = 1
# Holes allowed: the text goes on inside the hole, the ring stays free.
EDIT='s|side="both"/>|side="both" allowHoles="1"/>|' run traced
common traced
check "holes: a word in the hole" words "$W/traced.pdf" meets 1:183,190,217,210
check "holes: no word meets the ring" words "$W/traced.pdf" clear 1:145,190,170,210 1:230,190,255,210
# Text on the left side only: nothing right of the disc's left edge.
EDIT='s|side="both"|side="left"|' run traced
check "left side: exit 0" test "$rc" = 0
check "left side: nothing right of the disc" words "$W/traced.pdf" clear 1:150,165,350,235
check "left side: text left of it" words "$W/traced.pdf" meets 1:50,165,140,235
# Edge detection: the black disc on white, without alpha.
EDIT='s|type="alpha"|type="edge_detection"|; s|ring.png|disc.png|' run traced
common traced
check "edges: no word meets the disc" words "$W/traced.pdf" clear 1:160,170,240,230 1:170,160,230,240
check "edges: text in the frame above the disc" words "$W/traced.pdf" meets 1:100,100,300,125
check "edges: one image" test "$(images traced)" = 1
# An image without alpha in alpha mode: the wrap is the frame's box.
EDIT='s|ring.png|disc.png|' run traced
check "no alpha: exit 0" test "$rc" = 0
check "no alpha: no word meets the frame" words "$W/traced.pdf" clear 1:95,95,305,305
check "no alpha: no load error" hasnt "Cannot load"

# --- contour around a frame's own shape: the triangle (150, 150), (250, 150),
# (150, 250), offset 6; text goes on right of its slanted side ---
run shape
common shape
check "shape: no word meets the triangle" words "$W/shape.pdf" clear 1:146,150,200,195 1:150,146,245,152
check "shape: text right of the slanted side" words "$W/shape.pdf" meets 1:200,222,250,238

# --- a wrap wholly inside an oval text frame keeps the text out of
# (170, 121, 230, 159); one only partly over it is left out and reported ---
run oval
check "oval: exit 0" test "$rc" = 0
check "oval: no overset" hasnt "Overset"
check "oval: words inside the oval less its insets" words "$W/oval.pdf" oval 1 60 60 340 240 1
check "oval: no word meets the inner wrap" words "$W/oval.pdf" clear 1:170,121,230,159
check "oval: text beside the inner wrap" words "$W/oval.pdf" meets 1:120,125,170,155
check "oval: the partial wrap reported once" \
	test "$(grep -c 'Non rectangular frame 202 has text wraps with unsupported partial intersections' "$W/log")" = 1

# --- bottom alignment measured in the shape and around the wraps: the oval's
# 29 words all placed, the last line within a line of the oval's bottom; the
# 30 words of the rectangle above the jump object (341 to 361) ---
run bottom
check "bottom: exit 0" test "$rc" = 0
check "bottom: no overset" hasnt "Overset"
for i in $(seq 1 29); do printf 'w%03d\n' "$i"; done >"$W/bottom.words"
for i in $(seq 1 30); do printf 'b%03d\n' "$i"; done >>"$W/bottom.words"
check "bottom: every word once, in order" words "$W/bottom.pdf" order "$W/bottom.words"
check "bottom: words inside the oval" words "$W/bottom.pdf" oval 1 60 60 340 240 1
check "bottom: the oval's last line low" words "$W/bottom.pdf" meets 1:60,216,340,228
check "bottom: the rectangle's text above the band" words "$W/bottom.pdf" inside 2:50,270,350,341
check "bottom: the rectangle's last line at the band" words "$W/bottom.pdf" meets 2:50,328,350,340

# --- a turned wrap frame is left out, reported once for two columns ---
run rotated
check "rotated: exit 0" test "$rc" = 0
check "rotated: one warning" test "$(grep -c 'Frame 201 has text wraps with unsupported rotations' "$W/log")" = 1
check "rotated: text over the frame" words "$W/rotated.pdf" meets 1:160,160,190,200

# --- frame adornments draw the wraps: dashed, in the layer colour ---
run box -a f
qpdf --qdf --object-streams=disable "$W/box.pdf" "$W/box.qdf"
check "adornment: dashed wrap outline" grep -aq '^\[1 1\] 0 d' "$W/box.qdf"
check "adornment: in light blue" grep -aq '^0.31 0.6 1 RG' "$W/box.qdf"

finish
