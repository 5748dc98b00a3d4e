#!/usr/bin/env bash
# Printer marks and page-item adornments: A4 documents exported with the
# .joboptions presets of tests/fixtures/vezi/marks, checked with pdfinfo -box,
# pixel probes (pdftoppm -r 288 -aaVector no: 4 pixels a point), gs inkcov and
# pdftotext.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/marks"
source "$src/tests/e2e/lib/common.sh"
setup

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	vomra -i "$input" -o "$W/$name.pdf" "$@"
}
# boxes PDF PAGE: "Media x0 y0 x1 y1;Bleed ...;Trim ...;Art ..." as pdfinfo -box prints them.
boxes() {
	pdfinfo -box -f "$2" -l "$2" "$1" | awk '/^Page .*(Media|Bleed|Trim|Art)Box/ {
		sub(/Box:/, "", $3); printf "%s%s %s %s %s %s", sep, $3, $4, $5, $6, $7; sep = ";" }'
}
# count PDF PAGE X Y W H KIND: how many pixels of the box (points on the
# rendered page, y down; 4 pixels a point) are of KIND: dark (grey below
# 128), white, ink (not white), red, cyan or purple (the UID label's pill).
count() {
	local pt=()
	for v in "$3" "$4" "$5" "$6"; do pt+=("$(awk -v v="$v" 'BEGIN { printf "%d", v * 4 }')"); done
	pdftoppm -r 288 -aaVector no -f "$2" -l "$2" -singlefile -x "${pt[0]}" -y "${pt[1]}" -W "${pt[2]}" -H "${pt[3]}" \
		"$1" "$W/count" && python3 -c '
import sys
px = open(sys.argv[1], "rb").read().split(b"\n", 3)[3]
test = {
    "dark": lambda r, g, b: r + g + b < 3 * 128,
    "white": lambda r, g, b: r > 250 and g > 250 and b > 250,
    "ink": lambda r, g, b: not (r > 250 and g > 250 and b > 250),
    "red": lambda r, g, b: r > 200 and g < 100 and b < 100,
    "cyan": lambda r, g, b: r < 64 and g > 128 and b > 200,
    "purple": lambda r, g, b: 150 < r < 230 and 90 < g < 180 and 150 < b < 220,
}[sys.argv[2]]
print(sum(1 for i in range(0, len(px) - 2, 3) if test(px[i], px[i + 1], px[i + 2])))' "$W/count.ppm" "$7"
}
some() { [ "$(count "$@")" -gt 0 ]; }
none() { [ "$(count "$@")" = 0 ]; }
# dark / white PDF PAGE X Y [SIDE]: the square of SIDE points (default 1) at
# (X, Y) holds a dark pixel / only white ones.
dark() { some "$1" "$2" "$3" "$4" "${5:-1}" "${5:-1}" dark; }
white() { [ "$(count "$1" "$2" "$3" "$4" "${5:-1}" "${5:-1}" white)" = "$(awk -v s="${5:-1}" 'BEGIN { printf "%d", 16 * s * s }')" ]; }

# --- 1: crop marks alone, no bleed: 21 points of margin round the page ---
run crop "$F/empty.vezi" -z "$F/crop.joboptions"
check "crop: exit 0" test "$rc" = 0
check "crop: no warning" hasnt "arn"
check "crop: boxes" test "$(boxes "$W/crop.pdf" 1)" = \
	"Media 0.00 0.00 637.28 883.89;Bleed 21.00 21.00 616.28 862.89;Trim 21.00 21.00 616.28 862.89;Art 21.00 21.00 616.28 862.89"
# The trim's top left corner is at (21, 21) on the rendered page: the mark
# above it runs from 6 to 21 points off the edge, the gap before it is white.
check "crop: mark above the top left corner" dark "$W/crop.pdf" 1 20.5 4
check "crop: mark left of the top left corner" dark "$W/crop.pdf" 1 4 20.5
check "crop: gap before the corner white" white "$W/crop.pdf" 1 19 16 4
check "crop: mark below the bottom right corner" dark "$W/crop.pdf" 1 615.78 875
check "crop: page inside white" white "$W/crop.pdf" 1 21.5 21.5 20

# --- 2: the page boxes of each preset, one row each ---
# name|input|preset (empty: none)|page|Media;Bleed;Trim;Art
while IFS='|' read -r name input preset page want; do
	[ -n "$name" ] || continue
	if [ -n "$preset" ]; then run "$name" "$F/$input" -z "$F/$preset"; else run "$name" "$F/$input"; fi
	check "boxes $name: exit 0" test "$rc" = 0
	got=$(boxes "$W/$name.pdf" "$page")
	check "boxes $name: $got" test "$got" = "$want"
done <<'EOF'
bleed9|empty.vezi|bleed9.joboptions|1|Media 0.00 0.00 648.28 894.89;Bleed 17.50 17.50 630.78 877.39;Trim 26.50 26.50 621.78 868.39;Art 26.50 26.50 621.78 868.39
reg|empty.vezi|reg.joboptions|1|Media 0.00 0.00 633.28 879.89;Bleed 19.00 19.00 614.28 860.89;Trim 19.00 19.00 614.28 860.89;Art 19.00 19.00 614.28 860.89
none|empty.vezi||1|Media 0.00 0.00 595.28 841.89;Bleed 0.00 0.00 595.28 841.89;Trim 0.00 0.00 595.28 841.89;Art 0.00 0.00 595.28 841.89
cropbleed9|empty.vezi|cropbleed9.joboptions|1|Media 0.00 0.00 655.28 901.89;Bleed 21.00 21.00 634.28 880.89;Trim 30.00 30.00 625.28 871.89;Art 30.00 30.00 625.28 871.89
bars|empty.vezi|bars.joboptions|1|Media 0.00 0.00 595.28 862.89;Bleed 0.00 0.00 595.28 841.89;Trim 0.00 0.00 595.28 841.89;Art 0.00 0.00 595.28 841.89
spreadleft|spread.vezi|bleed9.joboptions|1|Media 0.00 0.00 621.78 894.89;Bleed 17.50 17.50 621.78 877.39;Trim 26.50 26.50 621.78 868.39;Art 26.50 26.50 621.78 868.39
spreadright|spread.vezi|bleed9.joboptions|2|Media 0.00 0.00 621.78 894.89;Bleed 0.00 17.50 604.28 877.39;Trim 0.00 26.50 595.28 868.39;Art 0.00 26.50 595.28 868.39
EOF

# --- 3: marks print on every plate; the colour bars stand outside the trim ---
gs -q -o "$W/ink" -sDEVICE=inkcov "$W/crop.pdf" 2>/dev/null
check "inkcov: C, M, Y and K on the marks-only page ($(cat "$W/ink"))" \
	awk '{ exit !($1 > 0 && $2 > 0 && $3 > 0 && $4 > 0) }' "$W/ink"
# The cyan patch is the ninth from the right: x from W - 133 to W - 119, y
# from 6.5 + 14 to 6.5 above the trim (the trim's top is 21 down).
check "bars: cyan patch is cyan" some "$W/bars.pdf" 1 469.28 7.5 0.25 0.25 cyan
check "bars: a grey patch is drawn" dark "$W/bars.pdf" 1 10 8
check "bars: the patches reach down to 6.5 points above the trim" dark "$W/bars.pdf" 1 10 14
check "bars: no bar pixel inside the trim box" none "$W/bars.pdf" 1 0 21 595.28 20 ink

# --- 4: the page-information line ---
run info "$F/empty.vezi" -z "$F/info.joboptions"
check "info: exit 0" test "$rc" = 0
check "info: document name and page position" sh -c "pdftotext '$W/info.pdf' - | grep -q 'empty.vezi 1'"
check "info: boxes" test "$(boxes "$W/info.pdf" 1)" = \
	"Media 0.00 0.00 595.28 861.89;Bleed 0.00 20.00 595.28 861.89;Trim 0.00 20.00 595.28 861.89;Art 0.00 20.00 595.28 861.89"
run info2 "$F/spread.vezi" -z "$F/info.joboptions"
check "info: second page's position" sh -c "pdftotext -f 2 -l 2 '$W/info2.pdf' - | grep -q 'spread.vezi 2'"

# --- 5: --spreadwise: crop marks at the spread's outer corners, none at the spine ---
run spreadwise "$F/spread.vezi" -z "$F/crop.joboptions" --spreadwise
check "spreadwise: exit 0" test "$rc" = 0
check "spreadwise: one PDF page" sh -c "pdfinfo '$W/spreadwise.pdf' | grep -q '^Pages: *1$'"
check "spreadwise: boxes" test "$(boxes "$W/spreadwise.pdf" 1)" = \
	"Media 0.00 0.00 1232.56 883.89;Bleed 21.00 21.00 1211.56 862.89;Trim 21.00 21.00 1211.56 862.89;Art 21.00 21.00 1211.56 862.89"
check "spreadwise: mark at the outer left corner" dark "$W/spreadwise.pdf" 1 20.5 4
check "spreadwise: mark at the outer right corner" dark "$W/spreadwise.pdf" 1 1211.06 4
check "spreadwise: mark at the outer right bottom" dark "$W/spreadwise.pdf" 1 1211.06 875
check "spreadwise: no mark at the spine (top)" white "$W/spreadwise.pdf" 1 611 0 20
check "spreadwise: no mark at the spine (bottom)" white "$W/spreadwise.pdf" 1 611 863 20
check "spreadwise: no mark beside the spine" white "$W/spreadwise.pdf" 1 596 15 30

# --- 6: insets and gutters of a two-column text frame (layer shown in red) ---
# Frame 100,100 200x100, insets 10, gutter 12: columns of (180 - 12) / 2 = 84,
# gutter lines at x = 194 and 206, the inset frame from 110 to 290.
run adornF "$F/frames.vezi" -a F
check "-a F: exit 0" test "$rc" = 0
check "-a F: no adornment reported as left out" hasnt "Adornments"
run adornNone "$F/frames.vezi"
run adornT "$F/frames.vezi" -a t
for probe in "frame edge|98|140" "inset frame|108|140" "end of column 1|192|140" "start of column 2|204|140" \
	"inset frame right|288|140"; do
	IFS='|' read -r what x y <<<"$probe"
	check "-a F: $what in the layer colour" some "$W/adornF.pdf" 1 "$x" "$y" 4 20 red
	check "no -a: no $what" none "$W/adornNone.pdf" 1 "$x" "$y" 4 20 red
	check "-a t: no $what" none "$W/adornT.pdf" 1 "$x" "$y" 4 20 red
done
check "-a F: nothing inside the gutter" none "$W/adornF.pdf" 1 196 140 8 20 red

# --- 7: UID labels, dashed group edges, the chain connector ---
# The group (UID 302) spans 110,310 to 290,380; its members start at 110,310
# and 220,320, so the group's top edge stands alone from x 180 to 290 and its
# label (3 points right of its left edge, 15 up from its bottom) alone at 113,365.
run adornU "$F/frames.vezi" -a U
check "-a U: exit 0" test "$rc" = 0
check "-a U: the group's label" sh -c "pdftotext '$W/adornU.pdf' - | grep -qx 'UID 302'"
check "-a U: the first frame's label" sh -c "pdftotext '$W/adornU.pdf' - | grep -qx 'UID 301'"
check "-a U: the group's pill" some "$W/adornU.pdf" 1 113 366 10 8 purple
run adornu "$F/frames.vezi" -a u
check "-a u: the frames' labels" sh -c "pdftotext '$W/adornu.pdf' - | grep -qx 'UID 303'"
check "-a u: no label on the group" sh -c "! pdftotext '$W/adornu.pdf' - | grep -q 'UID 302'"
check "-a u: no pill at the group's place" none "$W/adornu.pdf" 1 113 366 10 8 purple
check "-a F: the group's edge is dashed (red)" some "$W/adornF.pdf" 1 185 309.5 100 1 red
check "-a F: the group's edge is dashed (gaps)" some "$W/adornF.pdf" 1 185 309.5 100 1 white
run adornf "$F/frames.vezi" -a f
check "-a f: no group edge" none "$W/adornf.pdf" 1 185 309.5 100 1 red
check "-a f: member edges" some "$W/adornf.pdf" 1 108 330 4 10 red
# Frames 100,500 150x60 and 350,650 150x60: the connector runs from
# (250, 550) to (350, 660).
check "-a t: connector between the chained frames" some "$W/adornT.pdf" 1 298 603 4 4 red
check "no -a: no connector" none "$W/adornNone.pdf" 1 298 603 4 4 red
run adorno "$F/frames.vezi" -a o
check "-a o: overset marker on the last frame" some "$W/adorno.pdf" 1 494 694 12 12 red
check "no -a: no overset marker" none "$W/adornNone.pdf" 1 494 694 12 12 red

finish
