#!/usr/bin/env bash
# Inline frames: a red 20 x 10 rectangle anchored in the line "before <box>
# after" of hand-written documents (and one made from an in-text tag of the
# story), exported and found again by rendering (the red pixels' box,
# pdftoppm at 144 dpi) against the words around it (pdftotext -bbox); the
# export report of an inline left in overset text.
# Positions are in points, top down; a baseline is the word's bottom less
# the descent of the 10 pt text (2.1 pt).
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/inlines"
source "$src/tests/e2e/lib/common.sh"
setup

# red PPM: the box of the red pixels of a 144 dpi rendering, in points
# ("x0 y0 x1 y1"), or "none".
cat >"$W/red.py" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
d = parts[4][-(w * h * 3):]
xs, ys = [], []
for y in range(h):
    row = d[y * w * 3:(y + 1) * w * 3]
    for x in range(w):
        if row[3 * x] > 200 and row[3 * x + 1] < 80 and row[3 * x + 2] < 80:
            xs.append(x)
            ys.append(y)
print('%.2f %.2f %.2f %.2f' % (min(xs) / 2, min(ys) / 2, (max(xs) + 1) / 2, (max(ys) + 1) / 2) if xs else 'none')
EOF

# run NAME: exports $F/NAME.vezi; output in $W/log, exit code in $rc; sets
# box (the red box) and, for the words before and after, their boxes.
run() {
	vomra -i "$F/$1.vezi" -o "$W/$1.pdf"
	pdftoppm -r 144 -f 1 -l 1 "$W/$1.pdf" "$W/$1" 2>/dev/null
	box=$(python3 "$W/red.py" "$W/$1-1.ppm" 2>/dev/null || echo none)
	pdftotext -bbox "$W/$1.pdf" "$W/$1.html" 2>/dev/null
	before=$(word before "$1")
	after=$(word after "$1")
}
# word TEXT NAME: "xMin yMin xMax yMax" of the first word TEXT.
word() {
	sed -n "s/.*xMin=\"\([^\"]*\)\" yMin=\"\([^\"]*\)\" xMax=\"\([^\"]*\)\" yMax=\"\([^\"]*\)\">$1<.*/\1 \2 \3 \4/p" \
		"$W/$2.html" | head -1
}
# near EXPR WANT: the awk expression over b (box), w (word before), a (word
# after), each an array 1..4, lies within 0.75 of WANT.
near() {
	awk -v box="$box" -v wb="$before" -v wa="$after" -v want="$2" "BEGIN {
		split(box, b, \" \"); split(wb, w, \" \"); split(wa, a, \" \"); v = $1
		exit !(box != \"none\" && v > want - 0.75 && v < want + 0.75) }"
}
# The line's baseline from the word before the box.
baseline='(w[4] - 2.1)'

# --- in the line: 20 x 10, right behind "before ", on the baseline ---
run line
check "line: exit 0" test "$rc" = 0
check "line: nothing reported" hasnt "arn"
check "line: a red box ($box)" test "$box" != none
check "line: 20 wide" near 'b[3] - b[1]' 20
check "line: 10 high" near 'b[4] - b[2]' 10
check "line: one space behind 'before'" near 'b[1] - w[3]' 2.8
check "line: 'after' one space behind it" near 'a[1] - b[3]' 2.8
check "line: bottom on the baseline" near "b[4] - $baseline" 0
check "line: the anchor label is not printed" sh -c "! pdftotext '$W/line.pdf' - | grep -q inline_"
qpdf --qdf --object-streams=disable "$W/line.pdf" "$W/line.qdf"
check "line: drawn once" test "$(grep -ac '^1 0 0 rg' "$W/line.qdf")" = 1

# --- the inline offset 3 raises it above the baseline ---
run raised
check "raised: exit 0" test "$rc" = 0
check "raised: bottom 3 above the baseline ($box)" near "b[4] - $baseline" -3
check "raised: still between the words" near 'b[1] - w[3]' 2.8

# --- anchored to the frame (left edge 50) at the anchor line: offset x
#     10 to the left, offset y 4 down; takes no room in the line ---
run anchored
check "anchored: exit 0" test "$rc" = 0
check "anchored: left edge at 40 ($box)" near 'b[1]' 40
check "anchored: top 4 below the baseline" near "b[2] - $baseline" 4
check "anchored: the words close up" near 'a[1] - w[3]' 6.5

# --- anchored at the x-height of the anchor's font (5.2 above the baseline) ---
run xheight
check "xheight: exit 0" test "$rc" = 0
check "xheight: nothing reported" hasnt "arn"
check "xheight: top at the x-height ($box)" near "$baseline - b[2]" 5.2

# --- above the line, centred in the column 50..250, its bottom the font
#     size (10) above the baseline, the text line lowered to make room ---
run aboveline
check "aboveline: exit 0" test "$rc" = 0
check "aboveline: centred ($box)" near '(b[1] + b[3]) / 2' 150
check "aboveline: 10 above the baseline" near "$baseline - b[4]" 10
check "aboveline: inside the frame" awk -v b="$box" 'BEGIN { split(b, v, " "); exit !(v[2] >= 49.5) }'

# --- in the second frame of a chain: drawn there, once ---
run chain
check "chain: exit 0" test "$rc" = 0
check "chain: nothing reported" hasnt "arn"
check "chain: in the second frame ($box)" awk -v b="$box" \
	'BEGIN { split(b, v, " "); exit !(v[1] >= 50 && v[3] <= 250 && v[2] >= 120 && v[4] <= 220) }'
qpdf --qdf --object-streams=disable "$W/chain.pdf" "$W/chain.qdf"
check "chain: drawn once" test "$(grep -ac '^1 0 0 rg' "$W/chain.qdf")" = 1

# --- in a text frame of a master: drawn on each page that uses it ---
run master
check "master: exit 0" test "$rc" = 0
check "master: nothing reported" hasnt "arn"
check "master: page 1 ($box)" near 'b[1]' 81
pdftoppm -r 144 -f 2 -l 2 "$W/master.pdf" "$W/master2" 2>/dev/null
box=$(python3 "$W/red.py" "$W/master2-2.ppm" 2>/dev/null || echo none)
check "master: page 2 ($box)" near 'b[1]' 81

# --- held in the story text as an in-text tag: its 50 x 30 frame made as
#     the text is read, right behind "ab", "cd" one space behind it ---
run tagged
before=$(word ab tagged)
after=$(word cd tagged)
check "tagged: exit 0" test "$rc" = 0
check "tagged: nothing reported" hasnt "arn"
check "tagged: a red box ($box)" test "$box" != none
check "tagged: 50 wide" near 'b[3] - b[1]' 50
check "tagged: 30 high" near 'b[4] - b[2]' 30
check "tagged: right behind 'ab'" near 'b[1] - w[3]' 0
check "tagged: 'cd' one space behind it" near 'a[1] - b[3]' 2.8
check "tagged: bottom on the baseline" near "b[4] - $baseline" 0

# --- in overset text: not drawn, both reported, the PDF written ---
run overset
check "overset: exit 0" test "$rc" = 0
check "overset: overset reported" has "Overset in text of frame 201 at page 1"
check "overset: the inline reported" has "Inline not drawn in text of frame 201"
check "overset: no red on the page" test "$box" = none

finish
