#!/usr/bin/env bash
# Tables made and changed by scripts in the text frame f (450 x 500 at 50,
# 50) of a one-page document: creation and cell texts, rows, merging, fills
# and insets, strokes, sizes and column fitting, images and attributes of
# cells, and calculations. Checked with pdftotext -bbox, pdftoppm pixels and
# pdfimages. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/script_tables/doc.vezi

# tab NAME EXIT BODY TEXT...: a row whose script has the table constants,
# the Tables t and u, the frame f and a few variables.
tab() {
	local name=$1 want=$2 body=$3
	shift 3
	row "$name" "$want" "" '#include "internal/types.h"
#include "internal/table.h"
int main () {
	Table t = table::alloc (); ItemList l = itemlist::pageframes (1); ItemRef f = item::alloc ();
	Table u = table::alloc (); char s[256]; String str = string::alloc (); float a, b, c, d; int i, r, g, bl, o, x, y, c2;
	itemlist::get (l, f, 0);
	'"$body"'
	return 0;
}' "$@"
}
# word TEXT: "x y" of the first word TEXT in $W/o.pdf.
word() {
	pdftotext -bbox "$W/o.pdf" - | sed -n "s/.*xMin=\"\([0-9.]*\)\" yMin=\"\([0-9.]*\)\".*>$1<\/word>/\1 \2/p" | head -1
}
# near A B: the numbers A and B differ by less than 0.01.
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }'; }
# rgb RES X Y...: the colours at the points (X,Y) (y down) of page 1 at RES dpi.
rgb() {
	local res=$1
	shift
	pdftoppm -r "$res" -f 1 -l 1 "$W/o.pdf" "$W/px"
	python3 - "$W/px-1.ppm" "$res" "$@" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
p = d.split(maxsplit=4)
w, h = int(p[1]), int(p[2])
px = p[4][-(w * h * 3):]
res = float(sys.argv[2])
for pt in sys.argv[3:]:
    x, y = (float(v) for v in pt.split(","))
    i = (int(y * res / 72) * w + int(x * res / 72)) * 3
    print(px[i], px[i + 1], px[i + 2])
PY
}

# --- 1: creation, cell texts, count ---
tab create 0 'printf ("%d %d\n", table::create (t, f, 0, 3), table::defined (t));
	printf ("%d %d\n", table::create (t, f, 2, 3), table::defined (t));
	table::set_text (t, 0, 0, "aa"); table::set_text (t, 1, 0, "bb"); table::set_text (t, 2, 0, "cc"); table::set_text (t, 0, 1, "dd");
	printf ("[%s] ", table::get_text (t, 0, 0, s)); printf ("[%s] ", table::get_text (t, 0, 0, str)); printf ("[%s] %d\n", table::get_text (t, -1, -1, s), table::count (f));
	printf ("%d %d %d\n", table::rows (t), table::columns (t), table::get_anchorpos (t, &i)); printf ("%d\n", i);' \
	"16 0" "0 1" "[aa] [aa] [] 1" "2 3 0" "11"
read -r ax ay <<<"$(word aa)"
read -r bx by <<<"$(word bb)"
read -r cx cy <<<"$(word cc)"
read -r dx dy <<<"$(word dd)"
read -r lx ly <<<"$(word Lead)"
check "create: columns 30 pt apart" sh -c "$(declare -f near); near $(echo "$bx - $ax" | bc) 30 && near $(echo "$cx - $bx" | bc) 30"
check "create: rows 20 pt apart" near "$(echo "$dy - $ay" | bc)" 20
check "create: the table opens the text" sh -c "[ \"\${1%.*}\" -lt \"\${2%.*}\" ]" _ "$ay" "$ly"

# --- 2: rows ---
tab rows 0 'table::create (t, f, 5, 3, 0, 0, 20.0, 30.0, 2);
	for (i = 0; i < 5; i++) { sprintf (s, "row%d", i); table::set_text (t, 0, i, s); }
	printf ("%d %d %d %d\n", table::remove_rows (t, 0, -1), table::rows (t), table::insert_rows (t, -1, 1), table::resize_rows (t, 0, -1, 0.0));
	printf ("%d %d %d %d\n", table::remove_rows (t, 0, 4), table::rows (t), table::rows (t, 1), table::rows (t, 2));
	table::create (t, f, 4, 2, -1);
	printf ("%d %d %d\n", table::convert_to_headerrows (t, 10), table::rows (t, 1), table::rows (t, 2));
	printf ("%d %d\n", table::insert_rows (t, 0, 100000000), table::rows (t));' \
	"12 5 -1 -1" "0 1 0 1" "0 3 1" "-108 4"
check "rows: only the last body row's words" sh -c "pdftotext '$W/o.pdf' - | grep -c '^row' | grep -qx 1 && pdftotext '$W/o.pdf' - | grep -qx row4"

# --- 3: merging ---
tab merge 0 'table::create (t, f, 4, 4);
	printf ("%d %d ", table::merge (t, 0, 0, 2, 2), table::merge (t, 1, 0, 3, 2));
	printf ("%d ", table::merge (t, 1, 0, 3, 2, 0, "", 1)); printf ("%d\n", table::unmerge (t, 1, 1)); i = table::split (t); printf ("split %d\n", i);' \
	"0 1303 0 -1" "split -1199" "# Merging area extented : [C1 R0 - C3 R2] -> [C0 R0 - C3 R2]" \
	"Missing cScript function 'table::split' called, returning -1199."

# --- 4: fills and insets (the table: x 50..140, rows from y 50 on, 20 pt) ---
tab fills 0 'table::create (t, f, 3, 3);
	printf ("%d %d %d\n", table::colorize_rows (t, 1, 2, 255, 0, 0), table::colorize_rows (t, 1, 2), table::rotate (t, 0, 0, -1, -1, 45.0));
	table::get_cellinsets (t, -1, -1, &a, &b, &c, &d); printf ("%.4f %.4f %.4f %.4f\n", a, b, c, d);
	printf ("%d ", table::inset (t, 0, 0, -1, -1, eLeftSide + eRightSide, 3.0));
	table::get_cellinsets (t, -1, -1, &a, &b, &c, &d); printf ("%.4f %.4f %.4f %.4f\n", a, b, c, d);
	printf ("%d %d\n", table::space_after (t, 4.5), table::get_cellinsets (t, 0, 0, &a));' \
	"0 -50 -1" "0.0000 0.0000 0.0000 0.0000" "0 3.0000 0.0000 3.0000 0.0000" "0 1115"
check "fills: rows 1 and 2 red, row 0 and the outside unfilled" \
	test "$(rgb 72 60,60 60,80 60,100 135,100 60,115 145,80 | tr '\n' '|')" = "255 255 255|255 0 0|255 0 0|255 0 0|255 255 255|255 255 255|"

# --- 5: strokes ---
tab strokes 0 'table::create (t, f, 3, 3);
	printf ("%d %d ", table::stroke (t, 0, 0, -1, -1, eAllSides, eWeight, 1.0), table::stroke_rows (t, 2, 0, eAllSides, eWeight, 1.0));
	printf ("%d ", table::stroke (t, 2, 2, 3, 3, eTopSide, eLineType, eTriple));
	printf ("%d ", table::cell::get_stroke (t, 2, 2, eTopSide, &i, &a)); printf ("%d %.4f ", i, a);
	printf ("%d ", table::cell::get_strokecolor_rgb (t, 0, 0, -eTopSide, s)); printf ("%s\n", s);' \
	"0 -1 0 0 16 1.0000 0 Paper"
# The horizontal lines: the first dark pixel row at x 60 and the rows 20 pt
# below it; the vertical lines at x 50, 80, 110, 140.
top=$(rgb 144 $(for y in $(seq 45 0.5 60); do echo 60,$y; done) | awk '{ if ($1 < 128) { print NR; exit } }')
check "strokes: a top line" test -n "$top"
ytop=$(echo "45 + ($top - 1) * 0.5" | bc)
lines=()
for k in 0 1 2 3; do lines+=("60,$(echo "$ytop + 20 * $k + 0.25" | bc)"); done
for x in 50 80 110 140; do lines+=("$x,$(echo "$ytop + 10" | bc)"); done
edges=$(rgb 144 "${lines[@]}")
check "strokes: every cell edge drawn" sh -c "echo '$edges' | awk '\$1 > 100 { bad = 1 } END { exit bad }'"
check "strokes: 1 pt lines (two pixel rows at 144 dpi)" \
	test "$(rgb 144 60,"$(echo "$ytop - 0.5" | bc)" 60,"$(echo "$ytop + 1" | bc)" | tr '\n' '|')" = "255 255 255|255 255 255|"

# --- 6: sizes and fitting ---
tab sizes 0 'table::create (t, f, 1, 3);
	printf ("%.5f %d %d\n", table::get_col_width (t, 0, 5), table::cell_is_overset (t, 5, 0), table::equal_cols (t, 1));
	table::create (t, f, 1, 3, 0, 0, 20.0, 100.0); table::set_text (t, 2, 0, "last");
	printf ("%d %.4f\n", table::broaden_to_frame (t, -1), table::get_col_width (t, 2));
	table::create (t, f, 2, 3, -1); table::resize_rows (t, 0, -1, 20.0, 20.0, 20.0); table::set_text (t, 1, 0, "WWWWWWWW");
	printf ("%d %d ", table::cell_is_overset (t, 1, 0), table::fit_col (t, 1, 0, 0, 0.1, 50.0));
	printf ("%d %d\n", table::fit_col (t, 1, 0, 0, 0.1, 200.0), table::cell_is_overset (t, 1, 0));
	table::create (t, f, 1, 2, -1); table::resize_cols (t, 0, -1, 0.0);
	printf ("%d %.4f\n", table::broaden_to_frame (t, -1), table::get_col_width (t, -1));' \
	"90.00002 0 -1" "0 150.0000" "1 1278 0 0" "-1 0.0000" \
	"# table::fit_col : Cannot remove overset of column 1, given limit for maximum width too small." \
	"#    Try to call table::fit_col with a bigger maximum width, current maximum width was 50.000000."
read -r lx _ <<<"$(word last)"
check "sizes: the last column 1.5 times as wide" near "$lx" 354
# Freezing the layout for a film exchange: every row of every table keeps its
# height as height, minimum and maximum.
tab freeze 0 'table::create (t, f, 2, 3, -1); table::resize_rows (t, 0, 1, 30.0, 10.0, 100.0); table::resize_rows (t, 1, 1, 25.0, 5.0, 200.0);
	printf ("<%.1f %.1f %.1f|", table::get_row_height (t, 0), table::get_row_min_height (t, 0), table::get_row_max_height (t, 0));
	printf ("%d|", document::schwarzfilmtausch (0));
	printf ("%.1f %.1f %.1f|", table::get_row_height (t, 0), table::get_row_min_height (t, 0), table::get_row_max_height (t, 0));
	printf ("%.1f %.1f %.1f>\n", table::get_row_height (t, 1), table::get_row_min_height (t, 1), table::get_row_max_height (t, 1));' \
	"<30.0 10.0 100.0|0|30.0 30.0 30.0|25.0 25.0 25.0>"

# --- 7: images and attributes ---
cp "$src/tests/fixtures/images/exif_camera.jpg" "$W/x.jpg"
mkdir -p "$W/folder"
tab content 0 'table::create (t, f, 2, 2, 0, 0, 48.0, 128.0);
	table::inset (t, 0, 0, -1, -1, eAllSides, 4.0);
	printf ("%d %d\n", table::insertimage (t, 0, 0, "'"$W"'/x.jpg"), table::insertimage (t, 1, 0, "'"$W"'/folder"));
	printf ("%d ", table::set_cellinfo (t, 0, 1, "groups", "A B")); printf ("[%s] ", table::get_cellinfo (t, 0, 1)); printf ("[%s]\n", table::get_cellinfo (t, 0, 1, 2));
	printf ("%d %d %d\n", table::setid (t), table::set_cellinfo (t, 0, 1, "nope"), table::expand (t));' \
	"0 -43" "0 [A B] []" "11 1115 0" "# TABLE : Executing design pre-actions of table with UID"
check "content: the image once" test "$(pdfimages -list "$W/o.pdf" | tail -n +3 | wc -l)" = 1
printf '%s\n' '#include "internal/table.h"
int main () { Table t = table::alloc (); ItemList l = itemlist::pageframes (1); ItemRef f = item::alloc (); itemlist::get (l, f, 0);
	table::create (t, f, 2, 2, 0, 0, 48.0, 128.0); table::inset (t, 0, 0, -1, -1, eAllSides, 4.0);
	table::insertimage (t, 0, 0, "'"$W"'/x.jpg"); return 0; }' >"$W/tag.c"
vomra -i "$ROW_DOC" -e "$W/tag.c" -o "$W/tag.pdf" -V c
check "content: the image tag" has "%!TT<in: 120.000000, 40.000000, '$W/x.jpg', 5, 0.000000></in>"
# A path that an image tag cannot carry is refused.
cp "$W/x.jpg" "$W/it's \"q\".jpg"
tab badpath 0 'sprintf (s, "%s/it%cs %cq%c.jpg", "'"$W"'", 39, 34, 34);
	printf ("%d %d\n", table::create (t, f, 1, 1), table::insertimage (t, 0, 0, s));' \
	"0 -43" "cannot stand in an image tag"

# --- 8: calculations ---
tab calc 0 'table::create (t, f, 3, 2);
	table::set_text (t, 0, 0, "10"); table::set_text (t, 0, 1, "20"); table::set_text (t, 0, 2, "30"); table::set_text (t, 1, 0, "1,5");
	printf ("%.4f %.4f %.4f %.4f\n", table::sum (t, "", -1, 0), table::average (t, "", -1, 0), table::std_deviation (t, "", -1, 0), table::std_avg_deviation (t, "", -1, 0));
	table::set_cellinfo (t, 0, 0, "groups", "A B"); table::set_cellinfo (t, 0, 2, "groups", "C");
	printf ("%.4f %.4f %.4f %.4f\n", table::sum (t, "", -1, 1), table::sum (t, "", -1, -1, 0, 0), table::sum (t, "B C"), table::sum (t, "Z"));' \
	"60.0000 20.0000 8.1650 4.6188" "1.5000 51.5000 40.0000 0.0000"

# --- finding, removing, break settings, styles ---
tab find 0 'table::create (t, f, 1, 1); table::create (t, f, 1, 2, -1);
	printf ("%d ", table::count (f)); printf ("%d ", table::get (u, f, -1)); printf ("%d ", table::columns (u));
	printf ("%d ", table::get (u, f, 1)); printf ("%d ", table::columns (u)); printf ("%d ", table::get (u, f, 5)); printf ("%d %d\n", table::defined (u), table::assign (u));
	printf ("%d ", table::remove (f, -1)); printf ("%d ", table::count (f)); printf ("%d ", table::remove (t)); printf ("%d\n", table::defined (t));' \
	"2 0 1 0 2 12 0 0" "0 1 15 0"
tab breaks 0 'table::create (t, f, 10, 2);
	printf ("%d ", table::get_row_start (t, 99)); printf ("%d ", table::set_row_start (t, 99, 4)); printf ("%d ", table::set_row_start (t, 0, 1)); printf ("%d ", table::get_row_start (t, 0));
	printf ("%d ", table::set_keep_with_next_row (t, 0, 5)); printf ("%d ", table::get_keep_with_next_row (t, 0)); printf ("%d ", table::set_skip_last_footer (t)); printf ("%d ", table::set_headers_start (t, 2)); printf ("%d\n", table::get_headers_start (t));' \
	"0 12 0 1 0 1 1115 0 2"
tab styles 0 'table::create (t, f, 2, 2); table::merge (t, 0, 0, 1, 2);
	printf ("%d ", table::apply_cellstyle (t, "Nope", 0, 0, -1, 1)); printf ("%d ", table::apply_cellstyle (t, "Wide", 0, 1, -1, -1));
	printf ("[%s] ", table::cell::get_style (t, 0, 1)); printf ("[%s] ", table::cell::get_style (t, 1, 1));
	printf ("%d ", table::apply_cellstyle (t, "Wide", 0, 0, -1, -1)); printf ("[%s] ", table::cell::get_style (t, 0, 1)); printf ("%d\n", table::apply_cellstyle (t, "Wide", 0, 0, -1));
	printf ("[%s] ", table::get_style (t)); printf ("%d %d ", table::apply_style (t, "Nope"), table::apply_style (t, "Banded")); printf ("[%s] ", table::get_style (t)); printf ("[%s]\n", table::cell::get_style (t, 1, 1));' \
	"310 0 [] [Wide] 0 [Wide] 1115" "[] 310 0 [Banded] []"

# --- cell content, anchors, colour readers, resets ---
tab cells 0 'table::create (t, f, 3, 4); table::set_text (t, 0, 0, "one"); table::set_text (t, 1, 0, "two");
	printf ("%d ", table::cell::copy_content (t, 0, 0, 0, 0)); printf ("%d ", table::cell::copy_content (t, 0, 0, 3, 2)); printf ("[%s] ", table::get_text (t, 3, 2, s));
	printf ("%d ", table::set_text (t, 0, 0, "XY", 1, 0)); printf ("[%s] ", table::get_text (t, 0, 0, s));
	printf ("%d ", table::clear (t, 2, 0, 2, -1)); printf ("%d ", table::clear (t, 0, 0, 1, 1)); printf ("[%s]\n", table::get_text (t, 0, 0, s));
	table::merge (t, 2, 1, 4, 3);
	printf ("%d ", table::cell::get_span (t, 3, 2, &x, &y, &r, &c2)); printf ("%d %d %d %d ", x, y, r, c2);
	printf ("%d ", table::cell::is_anchor (t, 3, 2, &x, &y)); printf ("%d %d ", x, y);
	printf ("%d ", table::get_textpos (t, 3, 2, &x, &y)); printf ("%d %d ", x, y);
	printf ("%d ", table::cell::get_parent (t, 3, 0, 1, &r, &c2)); printf ("%d %d ", r, c2); printf ("%d\n", table::cell::get_parent (t, 3, 0, 3, &r, &c2));
	printf ("[%s] ", table::get_info1 (t)); printf ("%d ", table::set_info1 (t, "note")); printf ("[%s] ", table::get_info1 (t));
	printf ("%d ", table::set_templateid (t, 42)); printf ("%d ", table::get_templateid (t)); printf ("%d %d\n", table::has_parent (t), table::defined (table::get_parent (t)));' \
	"12 0 [one] 0 [oXYne] 12 0 []" "0 2 1 4 3 0 2 1 17 -1 0 -1 -1 -1 -50" "[] 0 [note] 0 42 0 0"
tab readers 0 'table::create (t, f, 2, 2);
	table::colorize (t, 0, 0, 1, 1, 255, 0, 0, 50.0);
	printf ("%d ", table::cell::get_fillcolor_rgb (t, 0, 0, s, &r, &g, &bl, &a, &o)); printf ("%d %d %d %.1f %d\n", r, g, bl, a, o);
	table::stroke (t, 0, 0, -1, -1, eAllSides, eWeight, 2.0, eColor, "Black");
	printf ("%d ", table::cell::get_strokecolor_cmyk (t, 1, 1, eLeftSide, s, &a, &b, &c, &d)); printf ("%s %.1f %.1f ", s, c, d);
	printf ("%d ", table::reset_stroke (t, 0, 0, 1, 1, eAllSides, 0)); printf ("%d ", table::cell::get_stroke (t, 0, 0, eRightSide, &i, &a)); printf ("%d %.4f ", i, a);
	printf ("%d ", table::cell::get_stroke (t, 1, 0, eLeftSide, &i, &a)); printf ("%.4f\n", a);' \
	"0 255 0 0 50.0 0" "0 Black 0.0 100.0 0 0 0 0.0000 0 2.0000"

tab fitting 0 'table::create (t, f, 1, 4, 0, 0, 20.0, 40.0);
	printf ("%d ", table::get_firstouter_column (t)); table::resize_cols (t, 1, 1, 500.0); printf ("%d ", table::get_firstouter_column (t));
	table::resize_cols (t, 0, 1, 10.0); table::resize_cols (t, 1, 1, 30.0);
	printf ("%d ", table::equal_cols (t)); printf ("%.4f %.4f ", table::get_col_width (t, 0), table::get_col_width (t, -1));
	table::resize_cols (t, 3, 1, 20.0); printf ("%d ", table::equal_cols (t, 2, -1)); printf ("%.4f ", table::get_col_width (t, 2));
	table::resize_cols (t, 0, -1, 3.0); printf ("%d\n", table::equal_cols (t));
	table::create (t, f, 1, 2, -1); table::resize_rows (t, 0, -1, 20.0, 20.0, 20.0); table::set_text (t, 0, 0, "WWWWWWWW");
	printf ("%d ", table::fit_col (t, 0, 0, 0, 0.1, 200.0, 1)); printf ("%d %d ", table::fit_col (t, 5), table::fit_col (t));
	printf ("%d ", table::rotate_rows (t, 0, 1, 90.7)); printf ("%.1f ", table::cell::get_rotate (t, 0, 0));
	printf ("%d ", table::colorize_cmyk (t, 0, 0, -1, -1, 0.0, 1.0, 0.0, 0.0)); printf ("%d\n", table::colorize_lab (t, 0, 0, -1, -1, 50.0, 10, 20));' \
	"-1 1 0 30.0000 120.0000 0 25.0000 1113" "1279 12 1115 0 90.0 0 0" \
	"# table::fit_col : Cannot remove overset of column 0, emergency exit reached after 1 loops."

finish
