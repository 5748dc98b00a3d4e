#!/usr/bin/env bash
# Tables in story text: hand-written documents whose stories hold tagged-text
# tables (tests/fixtures/vezi/tables, written by make.py there), exported and
# read back with pdftotext -bbox-layout (cell words at their places, every
# row once and in order) and pdftoppm pixel probes (fills and strokes).
# Cell words name their row and column: "r07b" is row 7, column b.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/tables"
source "$src/tests/e2e/lib/common.sh"
setup
words() { python3 "$src/tests/e2e/lib/pdfwords.py" "$@"; }

# run NAME: exports $F/NAME.vezi to $W/NAME.pdf and renders it at 72 dpi;
# output in $W/log, exit code in $rc.
run() {
	vomra -i "$F/$1.vezi" -o "$W/$1.pdf"
	pdftoppm -r 72 "$W/$1.pdf" "$W/$1"
}
# x0 WORD: the left edge of the word's box; y0 WORD: its top.
x0() { words "$W/$1.pdf" list | awk -v w="$2" '$6 == w { print $2; exit }'; }
y0() { words "$W/$1.pdf" list | awk -v w="$2" '$6 == w { print $3; exit }'; }
near() { awk -v a="$1" -v b="$2" -v t="${3:-0.5}" 'BEGIN { d = a - b; exit !(d <= t && d >= -t) }'; }
cat >"$W/px.py" <<'EOF'
import sys
# px.py PPM X Y R,G,B: the pixel at (X, Y) has that colour (+-1).
# px.py PPM painted X0 Y0 RECT...: the pixels of each rectangle (points at
# 720 dpi of a render cropped at pixel X0, Y0; "left,top,right,bottom",
# less one pixel at each edge) are painted dark.
with open(sys.argv[1], 'rb') as f:
    data = f.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
d = parts[4][-(w * h * 3):]
def pixel(x, y):
    i = (y * w + x) * 3
    return [d[i], d[i + 1], d[i + 2]]
if sys.argv[2] == "painted":
    x0, y0 = int(sys.argv[3]), int(sys.argv[4])
    bad = 0
    for rect in sys.argv[5:]:
        l, t, r, b = (round(float(v) * 10) for v in rect.split(","))
        light = [(x, y) for y in range(t + 1, b - 1) for x in range(l + 1, r - 1) if max(pixel(x - x0, y - y0)) > 100]
        if light:
            print("%s: %d pixels not painted, first at %r" % (rect, len(light), light[0]))
            bad = 1
    sys.exit(bad)
x, y = int(sys.argv[2]), int(sys.argv[3])
want = [int(v) for v in sys.argv[4].split(",")]
got = pixel(x, y)
if any(abs(a - b) > 1 for a, b in zip(got, want)):
    print("pixel %d,%d is %r, not %r" % (x, y, got, want))
    sys.exit(1)
EOF
# px NAME PAGE X Y R,G,B: the pixel at (X, Y) of page PAGE has that colour (+-1).
px() { python3 "$W/px.py" "$W/$1-$2.ppm" "$3" "$4" "$5"; }

# --- 3 x 40 rows under a header row through two linked frames ---
run split
check "split: exit 0" test "$rc" = 0
# count NAME PAGE REGEX: the number of words of the page matching REGEX.
count() { words "$W/$1.pdf" list "$2" | awk -v re="$3" '$6 ~ re' | wc -l; }
for page in 1 2; do
	check "split: three header words on page $page" test "$(count split $page '^h[abc]$')" = 3
done
check "split: header at the top of frame 2" near "$(words "$W/split.pdf" list 2 | awk '$6 == "ha" { print $3 }')" 54
{
	echo before
	echo ha hb hc | tr ' ' '\n'
	last=$(words "$W/split.pdf" list 1 | awk '$6 ~ /^r/ { w = $6 } END { print substr(w, 2, 2) + 0 }')
	for r in $(seq 1 "$last"); do printf 'r%02da\nr%02db\nr%02dc\n' "$r" "$r" "$r"; done
	echo ha hb hc | tr ' ' '\n'
	for r in $(seq $((last + 1)) 40); do printf 'r%02da\nr%02db\nr%02dc\n' "$r" "$r" "$r"; done
	echo after
} >"$W/split.words"
check "split: every body row once, in order" words "$W/split.pdf" order "$W/split.words"
check "split: body rows on both pages" test "$(count split 1 '^r')" -gt 0 -a "$(count split 2 '^r')" -gt 0
check "split: no overset" hasnt "verset"

# --- the same table after a script fitted its first frame: the fit lays
# the story out on the scratch canvas and the export draws the table in
# its own PDF, from its header and first row on ---
printf '%s\n' 'int main () { ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); float w, h;
	itemlist::get (l, f, 0); printf ("fit %d\n", frame::fit (f, 0, &w, &h)); printf ("size %f %f\n", w, h); return 0; }' >"$W/fit.c"
vomra -i "$F/split.vezi" -e "$W/fit.c" -o "$W/fitted.pdf"
check "fitted: exit 0" test "$rc" = 0
check "fitted: the fit ran" has "fit 0"
check "fitted: no table of another PDF" hasnt "is not valid"
check "fitted: the text before the table" test "$(count fitted 1 '^before$')" = 1
check "fitted: the header and the first row" \
	test "$(words "$W/fitted.pdf" list 1 | awk '$6 ~ /^(h[abc]|r01[abc])$/' | wc -l)" = 6
# The fitted frame is as high as the text and the table rows placed in it:
# it keeps the rows it showed before the fit.
check "fitted: the same body rows in the first frame" test "$(count fitted 1 '^r')" = "$(count split 1 '^r')"
check "fitted: every body row once, in order" words "$W/fitted.pdf" order "$W/split.words"

# The second frame, fitted: the rows carried over from the first frame and
# the one line behind the table keep it as wide as the table's three
# columns of 60 pt.
sed 's/itemlist::get (l, f, 0)/itemlist::get (l, f, 1)/' "$W/fit.c" >"$W/fit2.c"
vomra -i "$F/split.vezi" -e "$W/fit2.c" -o "$W/fitted2.pdf"
check "fitted2: exit 0" test "$rc" = 0
size=$(sed -n 's/^size \([0-9.]*\) \([0-9.]*\)$/\1 \2/p' "$W/log")
check "fitted2: the frame as wide as the table" awk -v s="$size" 'BEGIN { split(s, a, " "); exit !(a[1] >= 180 && a[1] < 185) }'
check "fitted2: every body row once, in order" words "$W/fitted2.pdf" order "$W/split.words"

# --- a frame holding only a table, fitted: as high as its two rows of 30
# pt (with the distances around the table), at least as wide as its three
# columns of 80 pt, the table still whole in it ---
vomra -i "$F/merged.vezi" -e "$W/fit.c" -o "$W/mfitted.pdf"
check "mfitted: exit 0" test "$rc" = 0
size=$(sed -n 's/^size \([0-9.]*\) \([0-9.]*\)$/\1 \2/p' "$W/log")
check "mfitted: the frame as high as the table" awk -v s="$size" 'BEGIN { split(s, a, " "); exit !(a[2] >= 60 && a[2] < 70) }'
check "mfitted: the frame as wide as the table" awk -v s="$size" 'BEGIN { split(s, a, " "); exit !(a[1] >= 240 && a[1] < 245) }'
check "mfitted: the page holds the cell words" \
	test "$(pdftotext "$W/mfitted.pdf" - | tr -s ' \n\f' '\n' | sed -e '/^$/d' | sort | tr '\n' ' ')" = "ma mb mc merged "

# --- column widths 80/80/120: text at the column's left + 4; inset 2 with a stroke of 1 gives 3 ---
run widths
check "widths: exit 0" test "$rc" = 0
check "widths: column a at +4" near "$(x0 widths w0a)" 54
check "widths: column b at 80 + 4" near "$(x0 widths w1b)" 134
check "widths: column c at 160 + 4" near "$(x0 widths w0c)" 214
# The grid stands half the left stroke (0.5) inside the column.
check "widths: inset 2 + stroke 1 gives 3" near "$(x0 widths ia)" 53.5
check "widths: the same in column c" near "$(x0 widths ic)" 213.5

# --- fills and strokes ---
run fills
check "fills: exit 0" test "$rc" = 0
check "fills: RGB 1,0.9,0.9 reads 255,230,230" px fills 1 120 60 255,230,230
check "fills: the neighbour cell is not filled" px fills 1 180 70 255,255,255
check "fills: alternating row 1 blue" px fills 2 100 60 0,0,255
check "fills: alternating row 2 green" px fills 2 100 80 0,255,0
check "fills: alternating row 3 blue" px fills 2 100 100 0,0,255
check "fills: alternating row 4 green" px fills 2 100 120 0,255,0
check "fills: red stroke band top" px fills 3 100 82 255,0,0
check "fills: red stroke band bottom" px fills 3 100 83 255,0,0
check "fills: 2 pt band, not wider (above)" px fills 3 100 81 255,255,255
check "fills: 2 pt band, not wider (below)" px fills 3 100 84 255,255,255

# --- a cell merged over three columns ---
run merged
check "merged: exit 0" test "$rc" = 0
check "merged: no inner edge at 130" px merged 1 130 70 255,255,255
check "merged: no inner edge at 210" px merged 1 210 70 255,255,255
check "merged: edges in the row below" px merged 1 130 100 35,31,32
check "merged: text box three columns wide (left)" near "$(x0 merged merged)" 54.5
check "merged: one line in the merged cell" test "$(words "$W/merged.pdf" list | grep -c ' merged$')" = 1
# The flow keeps a mark behind every table, drawn but giving no text: the
# page's text ends with the last cell's, in content order and in reading
# order, and holds nothing but the cell words.
check "merged: nothing after the last cell text (content order)" \
	test "$(pdftotext -raw "$W/merged.pdf" - | tr -d '\f' | sed -e '/^$/d' | tail -n 1)" = "ma mb mc"
check "merged: the page holds only the cell words" \
	test "$(pdftotext "$W/merged.pdf" - | tr -s ' \n\f' '\n' | sed -e '/^$/d' | sort | tr '\n' ' ')" = "ma mb mc merged "

# --- a 200 pt table in a 300 pt column ---
run align
check "align: exit 0" test "$rc" = 0
check "align: centred at +50" near "$(x0 align ca)" $((50 + 50 + 4))
check "align: centred with a left indent of 10 at +55" near "$(x0 align da)" $((50 + 55 + 4))
check "align: left-aligned with a left indent of 10 at +10" near "$(x0 align la)" $((50 + 10 + 4))

# --- a table nested in a cell ---
run nested
check "nested: exit 0" test "$rc" = 0
# The outer cell (1, 1): x 200 to 350, from its text down to the text behind
# the table.
after=$(y0 nested behind)
inner() { words "$W/nested.pdf" list | awk -v top="$(y0 nested o1b)" -v bottom="$after" '
	$6 ~ /^n[01][ab]$/ { n++; if ($2 < 200 || $4 > 350 || $3 < top || $5 > bottom) { print "outside:", $0; bad = 1 } }
	END { exit bad || n != 4 }'; }
check "nested: inner words inside the outer cell" inner
check "nested: inner words below the cell text" awk -v a="$(y0 nested n0a)" -v b="$(y0 nested o1b)" 'BEGIN { exit !(a > b) }'

# --- a graphic cell: its picture (a red frame) fitted into the cell ---
run graphic
check "graphic: exit 0" test "$rc" = 0
check "graphic: the picture fills the cell" px graphic 1 200 113 255,0,0
check "graphic: nothing left of the cell" px graphic 1 152 113 255,255,255
check "graphic: nothing right of the cell" px graphic 1 248 113 255,255,255

# --- a frame too low for one body row: reported, the export goes on ---
run toosmall
check "toosmall: exit 0" test "$rc" = 0
check "toosmall: the frame is named" has "Please try to enlarge frame 201"
check "toosmall: reported as overset" has "Overset in table of frame 201"
check "toosmall: the table goes on in the next frame" test "$(count toosmall 2 '^t[123][ab]$')" = 6
check "toosmall: nothing in the low frame" test "$(count toosmall 1 '^[ht]')" = 0
check "toosmall: a low last frame is overset" has "Overset in table of frame 203"

# --- a row that starts in the next frame: the text behind the table waits ---
run rowbreak
check "rowbreak: exit 0" test "$rc" = 0
check "rowbreak: rows 0 to 2 in frame 1" test "$(count rowbreak 1 '^b[012][ab]$')" = 6
check "rowbreak: rows 3 to 5 in frame 2" test "$(count rowbreak 2 '^b[345][ab]$')" = 6
check "rowbreak: the text behind the table in frame 2" test "$(count rowbreak 2 '^tail$')" = 1
check "rowbreak: row 3 at the top of frame 2" near "$(words "$W/rowbreak.pdf" list 2 | awk '$6 == "b3a" { print $3 }')" 54

# --- cell text that does not fit its fixed row is reported ---
run celloverset
check "celloverset: exit 0" test "$rc" = 0
check "celloverset: reported" has "cell [0, 0]: the text does not fit its cell"

# --- a cell style gives the cell its paragraph style and an inset ---
run cellstyle
check "cellstyle: exit 0" test "$rc" = 0
check "cellstyle: its paragraph style's 20 pt" words "$W/cellstyle.pdf" size pa 20
check "cellstyle: the other cell keeps 10 pt" words "$W/cellstyle.pdf" size pb 10
check "cellstyle: inset 6 (+ 0.5)" near "$(x0 cellstyle pa)" 56.5

# --- two header rows and a footer row in every frame ---
run footer
check "footer: exit 0" test "$rc" = 0
for page in 1 2 3; do
	check "footer: headers and footer on page $page" test "$(count footer $page '^(h[01]|f)[ab]$')" = 6
	# The footer row stands right below the last body row placed (rows 19.17 apart).
	gap=$(words "$W/footer.pdf" list $page | awk '$6 ~ /^r..a$/ { y = $3 } $6 == "fa" { f = $3 } END { print f - y }')
	check "footer: right below the last body row on page $page ($gap)" near "$gap" 19.17
done
check "footer: the footer row has its left edge" px footer 1 50 "$(words "$W/footer.pdf" list 1 | awk '$6 == "fa" { print int($3 + 5) }')" 35,31,32
check "footer: every body row once" test "$(words "$W/footer.pdf" list | grep -c ' r[0-9][0-9]b$')" = 27

# --- ruled cells: sides of different colours, widths, tints and line types,
# shared sides drawn twice. rules_apart.pdf holds the same table with every
# side stroked in graphics states of its own: the page shows the same pixels
# and text, and paints every side on its own (as many strokes), in fewer
# saved states ---
run rules
check "rules: exit 0" test "$rc" = 0
check "rules: qpdf --check" qpdf --check "$W/rules.pdf"
pdftoppm -r 150 "$W/rules.pdf" "$W/rules150"
pdftoppm -r 150 "$F/rules_apart.pdf" "$W/apart150"
check "rules: the pixels of the sides drawn apart" cmp -s "$W/rules150-1.ppm" "$W/apart150-1.ppm"
check "rules: the text of the sides drawn apart" cmp -s <(pdftotext "$W/rules.pdf" -) <(pdftotext "$F/rules_apart.pdf" -)
# ops FILE OP: how many lines of the page's content are the operator OP.
ops() { qpdf --qdf --no-original-object-ids "$1" - | awk '/Contents for page 1/ { f = 1 } f && /^endstream/ { exit }
	f' | grep -ac "^$2\$"; }
check "rules: red, black, tinted, blue and dashed sides" \
	test "$(qpdf --qdf "$W/rules.pdf" - | grep -aEc '^(1 0 0 RG|0 0 0 1 K|0 0 0 0.4 K|/CSs0 CS|\[.*\] 0 d)$')" -ge 5
strokes=$(ops "$W/rules.pdf" S)
check "rules: every side stroked on its own ($strokes)" test "$strokes" = "$(ops "$F/rules_apart.pdf" S)"
check "rules: sides of one look share saved states" test "$(ops "$W/rules.pdf" q)" -lt "$(ops "$F/rules_apart.pdf" q)"


# --- the four outer corners of a ruled table of 2 x 2 cells with 1 pt
# sides are closed, the bottom-right one too: at 720 dpi (10 pixels a point)
# every pixel of the half-point square outside the line centres at each
# corner is painted, as is the bottom side under the middle vertical line
# (page 1 without a stroke order, page 2 with stroke order 2). The lines
# stand at x 50.5, 150.5 and 250.5 and y 53.5, 83.5 and 113.5 ---
run corners
check "corners: exit 0" test "$rc" = 0
for page in 1 2; do
	pdftoppm -r 720 -f $page -l $page -x 490 -y 520 -W 2040 -H 640 "$W/corners.pdf" "$W/corners720"
	check "corners: the four outer corners closed (page $page)" python3 "$W/px.py" "$W/corners720-$page.ppm" \
		painted 490 520 50,53,50.5,53.5 250.5,53,251,53.5 50,113.5,50.5,114 250.5,113.5,251,114
	check "corners: the bottom side through under the middle line (page $page)" python3 "$W/px.py" \
		"$W/corners720-$page.ppm" painted 490 520 150,113.5,151,114
done

# --- the parts of ruled tables of 2 columns split over two linked frames
# close their outer corners as a table in one frame does: at 720 dpi every
# pixel of the half-point square outside the line centres at each corner of
# each frame's part is painted, and so are the outer lines over and under
# the middle vertical line. Pages 1 and 2 without header rows, 3 and 4 with a
# header row, 5 and 6 with a header and a footer row; pages 7 to 12 the same
# with stroke order 2. The lines stand at x 50.5, 150.5 and 250.5; the top
# and bottom lines of each page's part are listed below. Pages 13 to 16
# hold the parts without header rows as tables of their own ---
run split_corners
check "split corners: exit 0" test "$rc" = 0
lines=(53.5:173.5 50.5:170.5 53.5:173.5 50.5:230.5 53.5:173.5 50.5:290.5)
for page in $(seq 1 12); do
	IFS=: read -r t b <<<"${lines[$(((page - 1) % 6))]}"
	above=$(awk -v v="$t" 'BEGIN { print v - 0.5 }')
	below=$(awk -v v="$b" 'BEGIN { print v + 0.5 }')
	pdftoppm -r 720 -f "$page" -l "$page" -x 490 -y 490 -W 2040 -H 2460 "$W/split_corners.pdf" "$W/splitc720"
	ppm=$W/splitc720-$(printf %02d "$page").ppm
	check "split corners: the four outer corners of the part closed (page $page)" python3 "$W/px.py" "$ppm" \
		painted 490 490 50,$above,50.5,$t 250.5,$above,251,$t 50,$b,50.5,$below 250.5,$b,251,$below
	check "split corners: the outer lines through over and under the middle line (page $page)" python3 "$W/px.py" \
		"$ppm" painted 490 490 150,$above,151,$t 150,$b,151,$below
done
# Each part without header rows (pages 1, 2, 7 and 8) shows the pixels of
# its rows as a table of their own in one frame (pages 13 to 16, whose table
# stands 3 points lower than a part that goes on from the frame before).
for pair in 1:13:0 2:14:30 7:15:0 8:16:30; do
	IFS=: read -r part own shift <<<"$pair"
	pdftoppm -r 720 -f "$part" -l "$part" -x 490 -y 490 -W 2040 -H 1250 "$W/split_corners.pdf" "$W/part"
	pdftoppm -r 720 -f "$own" -l "$own" -x 490 -y $((490 + shift)) -W 2040 -H 1250 "$W/split_corners.pdf" "$W/own"
	check "split corners: the part on page $part as its rows in one frame" \
		cmp -s "$W/part-$(printf %02d "$part").ppm" "$W/own-$own.ppm"
done

# --- story text that only reads like a table anchor ("TTT" and eight
# digits, no such table): no table, the text around it on its own lines ---
sed -e 's#a &lt;0x003C&gt; i &lt;0x003E&gt; b &lt;cColor:R&lt;0x003C&gt;1&lt;0x003E&gt;&gt;red&lt;cColor:&gt; c#Order code TTT12345678 please#' \
	"$src/tests/fixtures/vezi/text/angles.vezi" >"$W/anchortext.vezi"
vomra -i "$W/anchortext.vezi" -o "$W/anchortext.pdf"
check "anchor text: exit 0" test "$rc" = 0
check "anchor text: the text before it" test "$(words "$W/anchortext.pdf" list | awk '$6 == "Order" || $6 == "code"' | wc -l)" = 2
check "anchor text: the text behind it below the text before it" \
	awk -v a="$(y0 anchortext code)" -v b="$(y0 anchortext please)" 'BEGIN { exit !(b > a + 5) }'

finish
