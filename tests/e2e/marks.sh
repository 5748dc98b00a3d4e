#!/usr/bin/env bash
# Printer marks and page-item adornments: A4 documents exported with the
# .joboptions presets of tests/fixtures/vezi/marks, checked with pdfinfo -box,
# pixel probes (pdftoppm -r 288 -aaVector no: 4 pixels a point), gs inkcov and
# pdftotext.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/marks"
W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"
P="$bin/vomra_pdf"
mkdir -p "$W/home"

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$input" -o "$W/$name.pdf" "$@" >"$W/log" 2>&1
	rc=$?
}
# boxes PDF PAGE: "Media x0 y0 x1 y1;Bleed ...;Trim ...;Art ..." as pdfinfo -box prints them.
boxes() {
	pdfinfo -box -f "$2" -l "$2" "$1" | awk '/^Page .*(Media|Bleed|Trim|Art)Box/ {
		sub(/Box:/, "", $3); printf "%s%s %s %s %s %s", sep, $3, $4, $5, $6, $7; sep = ";" }'
}
# probe PDF PAGE X Y [SIDE]: the darkest and lightest grey of the square of
# SIDE points (default 1) whose top left corner is (X, Y) points on the
# rendered page (y down), as "min max".
probe() {
	local s=${5:-1}
	pdftoppm -r 288 -aaVector no -gray -f "$2" -l "$2" -singlefile \
		-x "$(awk -v v="$3" 'BEGIN { printf "%d", v * 4 }')" -y "$(awk -v v="$4" 'BEGIN { printf "%d", v * 4 }')" \
		-W "$(awk -v v="$s" 'BEGIN { printf "%d", v * 4 }')" -H "$(awk -v v="$s" 'BEGIN { printf "%d", v * 4 }')" \
		"$1" "$W/probe" && python3 -c '
import sys
d = open(sys.argv[1], "rb").read()
parts = d.split(b"\n", 3)
px = parts[3]
print(min(px), max(px))' "$W/probe.pgm"
}
dark() { [ "$(probe "$@" | cut -d' ' -f1)" -lt 128 ]; }
white() { [ "$(probe "$@" | cut -d' ' -f1)" = 255 ]; }
# rgb PDF PAGE X Y: the colour of the pixel at (X, Y) points.
rgb() {
	pdftoppm -r 288 -aaVector no -f "$2" -l "$2" -singlefile -x "$(awk -v v="$3" 'BEGIN { printf "%d", v * 4 }')" \
		-y "$(awk -v v="$4" 'BEGIN { printf "%d", v * 4 }')" -W 1 -H 1 "$1" "$W/rgb" &&
		tail -c 3 "$W/rgb.ppm" | od -An -tu1 | xargs
}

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
cyan=$(rgb "$W/bars.pdf" 1 469.28 7.5)
check "bars: cyan patch is cyan ($cyan)" awk -v c="$cyan" 'BEGIN { split(c, v, " "); exit !(v[1] < 64 && v[2] > 128 && v[3] > 200) }'
check "bars: a grey patch is drawn" dark "$W/bars.pdf" 1 10 8
check "bars: nothing inside the trim box" white "$W/bars.pdf" 1 0 21 200
check "bars: nothing inside the trim box (right)" white "$W/bars.pdf" 1 395.28 21 200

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

finish
