#!/usr/bin/env bash
# Story text in the PDF: hand-written documents exported and read back with
# pdftotext -bbox-layout (words inside their frames and columns, in story
# order), pdffonts, and the export report. Words are "w001", "w002", ... so
# their order is the story's.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/story"
source "$src/tests/e2e/lib/common.sh"
setup
words() { python3 "$src/tests/e2e/lib/pdfwords.py" "$@"; }

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	vomra -i "$input" -o "$W/$name.pdf" "$@"
}
# numbered N: the words w001 .. wN, one a line.
numbered() { for i in $(seq 1 "$1"); do printf 'w%03d\n' "$i"; done; }

# --- a chain of three frames on three pages, insets 4 ---
run chain "$F/chain.vezi"
check "chain: exit 0" test "$rc" = 0
check "chain: no warning" hasnt "arn"
check "chain: words inside the inner boxes" words "$W/chain.pdf" inside 1:54,64,246,176 2:84,104,276,216 3:34,154,226,266
numbered 180 >"$W/chain.words"
check "chain: words in story order" words "$W/chain.pdf" order "$W/chain.words"
last1=$(words "$W/chain.pdf" list 1 | tail -1 | cut -d' ' -f6)
first2=$(words "$W/chain.pdf" list 2 | head -1 | cut -d' ' -f6)
check "chain: frame 2 goes on behind frame 1 ($last1, $first2)" test "$(printf 'w%03d' $((10#${last1#w} + 1)))" = "$first2"
check "chain: one embedded font" sh -c "pdffonts '$W/chain.pdf' | grep -c 'LiberationSans.*yes yes yes' | grep -qx 1"

# --- three columns of 88.667 pt at +5, +105.667, +206.333; a column break ---
run columns "$F/columns.vezi"
check "columns: exit 0" test "$rc" = 0
cols() { echo "1:55,$1,143.667,$2 1:155.667,$1,244.333,$2 1:256.333,$1,345,$2"; }
check "columns: words inside their columns" words "$W/columns.pdf" inside $(cols 55 145) $(cols 205 295)
starts() { words "$W/columns.pdf" list | awk -v x="$1" '$2 > x - 0.5 && $2 < x + 0.5 && $3 < 150' | grep -q .; }
check "columns: lines start at +5" starts 55
check "columns: lines start at +105.667" starts 155.667
check "columns: lines start at +206.333" starts 256.333
check "columns: c003 in column 1" words "$W/columns.pdf" at c003 103.93 205 1
check "columns: break moves c004 to column 2" words "$W/columns.pdf" at c004 155.667 205 0.5
check "columns: c005 behind it" words "$W/columns.pdf" at c005 180.13 205 1

# --- styles: 12 pt body on a 10 pt base, a local 14, back to 12 ---
run styles "$F/styles.vezi" -V x
check "styles: exit 0" test "$rc" = 0
check "styles: body at 12" words "$W/styles.pdf" size twelve 12
check "styles: local size 14" words "$W/styles.pdf" size fourteen 14
check "styles: 12 again behind the end tag" words "$W/styles.pdf" size again 12
check "styles: OPT lines" has "OPT [7, 15] '"
run defaults "$F/defaults.vezi" -V x
opt='^OPT \[0, 5\] .encoding=unicode embedding textformat=utf8 textrise=0\.0 shrinklimit=85% normalize=nfc'
opt+=' fontname=\{[^}]+\} fontsize=11\.000000 fillcolor=\{gray 0\.000000\} textrendering=0 leading=120%'
opt+=' horizscaling=100\.000000% alignment=left lastalignment=left underline=false strikeout=false'
opt+=' charspacing=0\.0%.$'
check "defaults: the defaults' option list in order" grep -qE "$opt" "$W/log"
check "defaults: text line" has "TXT 'plain'"

# --- every paragraph is set in its own alignment: a body paragraph of none
# after a centred heading, and one after a paragraph centred by a local
# alignment, start at the frame's left edge (50); the centred ones stand in
# the frame's middle (200) ---
run alignment "$F/alignment.vezi"
check "alignment: exit 0" test "$rc" = 0
# left_mid WORD: the left edge and the middle of the word's box, rounded.
left_mid() { words "$W/alignment.pdf" list | awk -v w="$1" '$6 == w { printf "%.0f %.0f\n", $2, ($2 + $4) / 2; exit }'; }
check "alignment: the heading centred" test "$(left_mid Heading | cut -d' ' -f2)" = 200
check "alignment: the body after the centred heading at the left edge" test "$(left_mid bodyone | cut -d' ' -f1)" = 50
check "alignment: the locally centred paragraph centred" test "$(left_mid localcentre | cut -d' ' -f2)" = 200
check "alignment: the body after the local centre at the left edge" test "$(left_mid bodytwo | cut -d' ' -f1)" = 50

# --- colours: process CMYK, a 50 % tint, RGB, no colour, a spot colour ---
run colours "$F/colours.vezi"
check "colours: exit 0" test "$rc" = 0
gs -q -o "$W/ink" -sDEVICE=ink_cov "$W/colours.pdf" 2>/dev/null
ink() { sed -n "${1}p" "$W/ink" | awk -v c="$2" '{print $c}'; }
check "colours: red swatch only M and Y" awk -v c="$(ink 1 1)" -v m="$(ink 1 2)" -v y="$(ink 1 3)" -v k="$(ink 1 4)" \
	'BEGIN { exit !(c == 0 && k == 0 && m > 0.1 && m == y) }'
check "colours: 50 % tint halves it" awk -v a="$(ink 1 2)" -v b="$(ink 2 2)" 'BEGIN { r = b / a; exit !(r > 0.45 && r < 0.55) }'
qpdf --qdf --object-streams=disable "$W/colours.pdf" "$W/colours.qdf"
check "colours: RGB fill" grep -qa '^1 0 0 rg' "$W/colours.qdf"
check "colours: no colour prints no ink" test "$(sed -n 4p "$W/ink" | awk '{print $1 + $2 + $3 + $4}')" = 0
check "colours: no colour still extractable" sh -c "pdftotext -f 4 -l 4 '$W/colours.pdf' - | grep -qx invisible"
gs -q -o "$W/sep%d.tif" -sDEVICE=tiffsep -dFirstPage=5 -dLastPage=5 "$W/colours.pdf" 2>/dev/null
plate() { identify -format '%[fx:minima]' "$W/sep1($1).tif" 2>/dev/null; }
check "colours: spot on its own plate" test "$(plate 'Brand Orange')" = 0
check "colours: not on the process plates" test "$(plate Magenta)$(plate Black)" = 11

# --- vertical justification: bottom (through the story's offset) and center ---
run vjust "$F/vjust.vezi"
check "vjust: exit 0" test "$rc" = 0
near() { words "$W/vjust.pdf" list | awk -v w="$1" -v e="$2" -v want="$3" \
	'$6 == w { v = e == "bottom" ? $5 : ($3 + $5) / 2; found = 1 } END { exit !(found && v > want - 1 && v < want + 1) }'; }
check "vjust: bottom line ends on the frame's bottom" near bottomline bottom 150
check "vjust: centred line in the frame's middle" near centerline middle 250

# --- indent to here: the lines after the first start 2 pt right of the mark ---
run indent "$F/indent.vezi"
check "indent: exit 0" test "$rc" = 0
mark=$(words "$W/indent.pdf" list | awk '$6 == "Note:" { print $4 }')
check "indent: lines 2.. start at the mark + 2 ($mark)" words "$W/indent.pdf" firstx 1 "$(awk -v m="$mark" 'BEGIN { print m + 2 }')" 1
check "indent: first line at the left edge" words "$W/indent.pdf" at Note: 50 50 0.5

# --- hyphenation in a 60 pt German column, on and off; page numbers of a master footer ---
run hyphens "$F/hyphens.vezi"
check "hyphens: exit 0" test "$rc" = 0
check "hyphens: no overset" hasnt "Overset"
# hyph NAME X0 X1 DIC: hyphencheck.py of the words of page 1 of $W/NAME.pdf.
hyph() { words "$W/$1.pdf" list 1 | /usr/bin/python3 "$src/tests/e2e/lib/hyphencheck.py" "${@:2}"; }
if /usr/bin/python3 -c 'import pyphen' 2>/dev/null && [ -f /usr/share/hyphen/hyph_de.dic ]; then
	check "hyphens: every line-end hyphen is a break of the dictionary" hyph hyphens 0 150 /usr/share/hyphen/hyph_de.dic
else
	echo "SKIPPED: hyphenation breaks against pyphen (python3-pyphen or hyphen-de missing)"
fi
check "hyphens: none with hyphenation off" hyph hyphens 150 400 none
# The hyphenated column laid out by a script, then set in the style without
# hyphenation: it is set as the column of that style, without hyphens.
printf '%s\n' 'int main () { ItemRef f = item::alloc (); itemlist::get (itemlist::pageframes (1), f, 0);' \
	'textmodel::overset (f); textmodel::set_parastyle (f, 0, -1, "NoHyphens"); return 0; }' >"$W/restyle.c"
run restyled "$F/hyphens.vezi" -e "$W/restyle.c"
check "hyphens: restyled after a layout: exit 0" test "$rc" = 0
check "hyphens: restyled after a layout: none" hyph restyled 0 150 none
# The first column names a style the document does not define, laid out by
# a script; then a frame of another document brings that style (the German
# one under another name) along onto page 3. The column is set as the
# German column, hyphenated.
sed 's|parastyle="German">&lt;ParaStyle:German&gt;|parastyle="Late">\&lt;ParaStyle:Late\&gt;|' "$F/hyphens.vezi" >"$W/late.vezi"
sed 's|name="German"|name="Late"|; s|ParaStyle:German|ParaStyle:Late|; s|parastyle="German"|parastyle="Late"|' \
	"$F/hyphens.vezi" >"$W/bringer.vezi"
printf '%s\n' 'int main () { ItemRef f = item::alloc (); ItemRef c = item::alloc (); ItemRef s = item::alloc ();' \
	'ItemRef d = 0; ItemRef me = document::get_front (); itemlist::get (itemlist::pageframes (1), f, 0);' \
	"textmodel::overset (f); d = document::open (\"$W/bringer.vezi\", 0, 0, 0, 0, 0, 0);" \
	'itemlist::get (itemlist::pageframes_of_doc (d, 1), s, 0);' \
	'printf ("duplicate %d\n", frame::duplicate (c, s, -1000.0, -1000.0, me, 3)); return 0; }' >"$W/late.c"
run late "$W/late.vezi" -e "$W/late.c"
check "hyphens: style brought after a layout: exit 0" test "$rc" = 0
check "hyphens: style brought after a layout: copied" has "duplicate 0"
check "hyphens: style brought after a layout: set as the German column" \
	test "$(words "$W/late.pdf" list 1 | awk '$2 < 150')" = "$(words "$W/hyphens.pdf" list 1 | awk '$2 < 150')"
for i in 1 2 3; do
	check "hyphens: footer of page $i" sh -c "pdftotext -f $i -l $i '$W/hyphens.pdf' - | grep -qx 'Seite $i'"
done

# --- hidden characters (-a i): raised dot for a space, guillemet before a tab, pilcrow at the paragraph end ---
run hidden "$F/hidden.vezi" -a i
check "hidden: exit 0" test "$rc" = 0
check "hidden: nothing reported as not drawn" hasnt "not drawn"
check "hidden: marks in the text" sh -c "pdftotext -raw '$W/hidden.pdf' - | tr '\n' '|' | grep -qF 'one.two» three¶|four'"
check "hidden: the space mark is raised 30 %" words "$W/hidden.pdf" at one.two» 50 47 0.2
qpdf --qdf --object-streams=disable "$W/hidden.pdf" "$W/hidden.qdf"
check "hidden: marks in sky blue" test "$(grep -ac '^0.5294 0.8078 0.9216 rg' "$W/hidden.qdf")" = 3
run plain "$F/hidden.vezi"
check "hidden: no marks without -a i" sh -c "pdftotext -raw '$W/plain.pdf' - | tr '\n' '|' | grep -qF 'one two three|four'"

# --- icon glyphs: a name set in the icon font prints its icon ---
if [ -f /usr/share/fonts/opentype/font-awesome/FontAwesome.otf ]; then
	run icons "$F/icons.vezi"
	check "icons: exit 0" test "$rc" = 0
	check "icons: the icon's code point" sh -c "pdftotext '$W/icons.pdf' - | grep -qF 'Call $(printf '\357\212\271') now'"
	check "icons: the icon font embedded" sh -c "pdffonts '$W/icons.pdf' | grep -q 'FontAwesome.*yes yes yes'"
else
	echo "SKIPPED: icon glyphs (fonts-font-awesome missing)"
fi

# --- character references of the data print as their characters; the
# translation service (a closed loopback port in a program folder of our
# own) cannot be reached: one warning, the text untranslated ---
echo key >"$W/key"
mkdir -p "$W/pf"
cp -r "$bin"/* "$W/pf/"
printf '<settings><translation>http://127.0.0.1:1/v2/translate</translation></settings>\n' >"$W/pf/translation.xml"
P="$W/pf/vomra_pdf" run charref "$F/charref.vezi" --lang de --deepl "$W/key"
check "charref: exit 0" test "$rc" = 0
check "charref: characters" sh -c "pdftotext '$W/charref.pdf' - | grep -qxF 'R&D ® ™ sold'"
check "charref: one translation warning" test "$(grep -c '^Cannot translate .* error 7$' "$W/log")" = 1
check "charref: the key is not shown" hasnt "key"

# --- content opacity: the frame's text in a graphics state at 50 % ---
run opacity "$F/opacity.vezi"
check "opacity: exit 0" test "$rc" = 0
qpdf --qdf --object-streams=disable "$W/opacity.pdf" "$W/opacity.qdf"
check "opacity: text state at 50 %" sh -c "grep -aq '/ca 0.5' '$W/opacity.qdf' && grep -aq '/CA 0.5' '$W/opacity.qdf'"
check "opacity: text printed" sh -c "pdftotext '$W/opacity.pdf' - | grep -qx 'half opaque'"

# --- overset: an export warning, the PDF is written, exit 0 ---
run overset "$F/overset.vezi"
check "overset: exit 0" test "$rc" = 0
check "overset: reported" has "Overset in text of frame 201 at page 1"
check "overset: PDF written" test -s "$W/overset.pdf"
check "overset: the frame is full" words "$W/overset.pdf" inside 1:54,64,246,176

# --- tab stops: left at 60, right at 200 with a dot leader, decimal at 250 on the comma ---
run tabs "$F/tabs.vezi"
check "tabs: exit 0" test "$rc" = 0
# tabword WORD EDGE X: the word's left (x0) or right (x1) edge at X (±1 pt).
tabword() { words "$W/tabs.pdf" list | awk -v w="$1" -v e="$2" -v want="$3" \
	'$6 == w { v = e == "x0" ? $2 : $4; found = 1 } END { exit !(found && v > want - 1 && v < want + 1) }'; }
for w in left1 left22; do check "tabs: $w at the left stop" tabword $w x0 110; done
for w in right1 rr2; do check "tabs: $w ends at the right stop" tabword $w x1 250; done
# Liberation Sans digits are 0.556 em: the comma sits on the decimal stop.
check "tabs: 12,5 on its comma" tabword 12,5 x0 "$(awk 'BEGIN { print 300 - 2 * 5.56 }')"
check "tabs: 1234,75 on its comma" tabword 1234,75 x0 "$(awk 'BEGIN { print 300 - 4 * 5.56 }')"
check "tabs: leaders only in front of the right stop, on both lines" sh -c \
	"python3 '$src/tests/e2e/lib/pdfwords.py' '$W/tabs.pdf' list | awk '\$6 ~ /^[.]+\$/ { n++; if (\$4 < 224 || \$4 > 238.5) bad = 1 } END { exit !(n == 2 && !bad) }'"

# --- shaped frames: text inside rounded corners and an oval; a shaped first frame too low for a line ---
run shapes "$F/shapes.vezi"
check "shapes: exit 0" test "$rc" = 0
check "shapes: words inside the rounded corners (radius 60)" words "$W/shapes.pdf" rounded 1 50 50 350 250 60
check "shapes: the corners take room" sh -c "python3 '$src/tests/e2e/lib/pdfwords.py' '$W/shapes.pdf' list 1 | awk '\$3 < 51' | awk '\$2 < 109 { exit 1 }'"
check "shapes: the chain reports no overset" sh -c "! grep -q 'frame 21[12]' '$W/log'"
# The inset outline of an ellipse lies a little outside the ellipse of the inset box: 1.5 pt.
check "shapes: words inside the oval less its insets" words "$W/shapes.pdf" oval 3 60 60 340 240 1.5
check "shapes: the oval's middle lines span its width" sh -c "python3 '$src/tests/e2e/lib/pdfwords.py' '$W/shapes.pdf' list 3 | awk '\$2 < 62 { l = 1 } \$4 > 320 { r = 1 } END { exit !(l && r) }'"
check "shapes: the chain goes on in its second frame" words "$W/shapes.pdf" at c001 50 100 0.5
printf 'c%03d\n' 1 2 3 4 5 6 >"$W/shapes.words"
check "shapes: all of the chain's text there" sh -c "python3 '$src/tests/e2e/lib/pdfwords.py' '$W/shapes.pdf' list 2 | awk '{ print \$6 }' | diff -q - '$W/shapes.words'"

# --- two columns on each of two pages: justified words, a ruled table running on into the
# next frame under its repeated header, words behind it; the text reads back in story order ---
run columns_table "$F/columns_table.vezi"
check "columns_table: exit 0" test "$rc" = 0
check "columns_table: no overset" hasnt "Overset"
{ numbered 60; seq -f '%02g' 1 70; seq -f 'w%03g' 61 120; } >"$W/columns_table.words"
pdftotext -raw "$W/columns_table.pdf" - | tr -s ' \f' '\n\n' | grep -v '^$' >"$W/columns_table.txt"
check "columns_table: every word once and in order (the header rows aside)" sh -c \
	"grep -vx 'h[1-5]' '$W/columns_table.txt' | cmp -s - '$W/columns_table.words'"
check "columns_table: the header row in both frames of the table" test "$(grep -cx h1 "$W/columns_table.txt")" = 2
check "columns_table: qpdf --check clean" qpdf --check "$W/columns_table.pdf"

# --- the brochure prints its text ---
run brochure "$src/examples/brochure.vezi"
check "brochure: exit 0" test "$rc" = 0
check "brochure: heading printed" sh -c "pdftotext -f 1 -l 1 '$W/brochure.pdf' - | grep -qx 'Welcome'"
check "brochure: no overset" hasnt "Overset"

finish
