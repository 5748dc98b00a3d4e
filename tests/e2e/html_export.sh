#!/usr/bin/env bash
# Documents exported as HTML (--desttype html), read back with html5lib
# (lib/html_read.py) and rendered by headless chromium: the head with its
# metadata, the order of the style blocks, pages, product groups, frame
# boxes and stroke overlays, page lists, the head material of --htmlhead,
# and the refusals (an output path that is a folder). A failed export keeps
# the old file.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
F="$src/tests/fixtures/vezi/html"
R="$src/tests/e2e/lib/html_read.py"
# The page loads Debian's jQuery instead of the public address.
printf 'jquery=file:///usr/share/javascript/jquery/jquery.min.js\n' >"$W/opts"

# export NAME INPUT ARGS...: the document as $W/NAME/doc.html.
export_doc() {
	local name=$1 input=$2
	shift 2
	mkdir -p "$W/$name"
	vomra -i "$input" -o "$W/$name/doc.pdf" --desttype html --htmloptions "$W/opts" -v "$W/$name.log" "$@"
}
# The Debian interpreter, which holds python3-html5lib.
read_html() { /usr/bin/python3 "$R" "$@"; }
# squeezed TEXT: white space runs as one blank, none at the ends.
squeezed() { tr -s ' \t\n' '   ' <<<"$1" | sed 's/^ //; s/ $//'; }
style_is() { test "$(squeezed "$(read_html "$1" style "$2")")" = "$3"; }
style_has() { squeezed "$(read_html "$1" style "$2")" | grep -qF -- "$3"; }
in_file() { grep -qF -- "$2" "$1"; }
# line_of FILE TEXT: the first line holding TEXT.
line_of() { grep -nF -- "$2" "$1" | head -1 | cut -d: -f1; }
in_order() {
	local file=$1 last=0 n
	shift
	for t in "$@"; do
		n=$(line_of "$file" "$t")
		[ -n "$n" ] && [ "$n" -gt "$last" ] || return 1
		last=$n
	done
}

# laid_out HTML OUT: what headless chromium lays out for HTML (the lines of
# lib/html_boxes.js, run after the page's own scripts on a copy beside it).
laid_out() {
	local copy="${1%.html}_laid.html"
	cp "$1" "$copy" && cat "$src/tests/e2e/lib/html_boxes.js" >>"$copy" &&
		HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$copy" \
			>"$copy.dom" 2>/dev/null && read_html "$copy.dom" text boxes >"$2"
}
# box_of FILE ID: "LEFT TOP WIDTH HEIGHT CLIENTHEIGHT" of the element ID.
box_of() { awk -v id="$2" '$1 == "box" && $2 == id { print $3, $4, $5, $6, $7; exit }' "$1"; }
# pages_below BOXES N: the N pages laid out, each starting at or below the
# bottom of the one before; pages_tall BOXES H: each at least H pt tall.
pages_below() {
	awk -v n="$2" '$1 == "page" { if (c && $4 < bottom - 0.01) bad = 1; bottom = $5; c++ } END { exit bad || c != n }' "$1"
}
pages_tall() { awk -v h="$2" '$1 == "page" { c++; if ($5 - $4 < h - 0.01) bad = 1 } END { exit bad || !c }' "$1"; }
# near A B: the numbers differ by at most one pixel (offsets are whole).
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 1 && d >= -1) }'; }

# 1. The skeleton of one page.
H="$W/one/doc.html"
export_doc one "$src/examples/one-page.vezi"
check "one: exit 0" test "$rc" = 0
check "one: only the HTML file" test "$(ls "$W/one")" = doc.html
check "one: started" has "Exporting document '$W/one/doc.html' started"
check "one: finished" has "Exporting document '$W/one/doc.html' FINISHED"
check "one: begin logged" grep -qF "Begin exporting document '$W/one/doc.html'" "$W/one.log"
check "one: done logged" grep -qE "Export done in [0-9]+ seconds" "$W/one.log"
check "one: first line" test "$(head -1 "$H")" = "<html>"
hex() { od -An -tx1 | tr -d ' \n'; }
check "one: end" test "$(tail -c 16 "$H" | hex)" = "$(printf '\n</body>\n</html>' | hex)"
check "one: title" test "$(read_html "$H" title)" = "One page"
check "one: description" test "$(read_html "$H" meta description)" = "A rectangle and a text frame"
check "one: keywords" test "$(read_html "$H" meta keywords)" = "sample"
check "one: generator" test "$(read_html "$H" meta generator | head -1)" = "vomra_pdf v4.1.6 R25152"
check "one: revised" grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' <(read_html "$H" meta revised)
check "one: block order" in_order "$H" ".outer-border" "<!-- Styles of document -->" ":root" \
	"<!-- Default settings. Subject to change -->" "<!-- customer data -->" "<body>"
check "one: no capture block" sh -c "! grep -q html2canvas '$H'"
# The browser: red pixels of the rectangle, and every product element placed
# absolutely by the scripts.
HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --window-size=800,600 \
	--screenshot="$W/shot.png" "file://$H" >"$W/chromium.log" 2>&1
check "one: red rectangle on screen" sh -c "convert '$W/shot.png' -format %c histogram:info:- | grep -q '(255,0,0'"
HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$H" \
	>"$W/dom.html" 2>"$W/chromium.log"
check "one: groups placed absolutely" sh -c "test \"\$(/usr/bin/python3 '$R' '$W/dom.html' style group_201)\" != None &&
	/usr/bin/python3 '$R' '$W/dom.html' style group_201 | grep -q 'position: absolute'"

# 2. The head.
B="$W/boxes/doc.html"
export_doc boxes "$F/boxes.vezi" -a UP
check "head: exit 0" test "$rc" = 0
check "head: title read whole" test "$(read_html "$B" title)" = 'Q "1" & </title>'
# The placeholders are filled in one walk: one named inside a value stays as
# written, however it is named (the capture block is asked for with -a P).
check "head: a placeholder in the description stays as written" \
	test "$(read_html "$B" meta description)" = 'see $KEYS$'
while IFS='|' read -r name descr; do
	sed "s/description=\"see \$KEYS\$\"/description=\"$descr\"/" "$F/boxes.vezi" >"$W/$name.vezi"
	export_doc "$name" "$W/$name.vezi" -a UP
	check "$name: exit 0" test "$rc" = 0
	check "$name: the description as written" test "$(read_html "$W/$name/doc.html" meta description)" = "$descr"
	check "$name: one capture block" test "$(grep -c 'html2canvas.js' "$W/$name/doc.html")" = "$(grep -c 'html2canvas.js' "$B")"
done <<'TABLE'
descr_capture|$HTML2CANVAS
descr_all|$TITLE$ $DESCR$ $KEYS$ $AUTHOR$ $REVISED$ $DESIGNER$ $GENERATOR$ $COPYRIGHT$ $JQUERY$ $HTML2CANVAS
TABLE
check "head: capture block with the page width" in_file "$B" "width : 799.9800"
check "head: blue swatch" in_file "$B" "--swatch-132 : rgb(0, 0, 255); /* Blue */"
: >"$W/empty_head"
export_doc head_empty "$F/boxes.vezi" --htmlhead "$W/empty_head"
check "head: empty head file" sh -c "test $rc = 0 && ! grep -q 'HTML Header' '$W/log'"
export_doc head_missing "$F/boxes.vezi" --htmlhead "$W/no_such_head"
check "head: missing head file" sh -c "test $rc = 0 && grep -qF \"HTML Header file not exists : '$W/no_such_head'\" '$W/log'"
printf '<script>function fix_border () { }</script>\n' >"$W/own_head"
export_doc head_own "$F/boxes.vezi" --htmlhead "$W/own_head"
check "head: own material after the border hook" in_order "$W/head_own/doc.html" "function fix_border (" \
	"<!-- customer data -->" "function fix_border () { }"
mkdir -p "$W/dir/d.html"
vomra -i "$F/boxes.vezi" -o "$W/dir/d.pdf" --desttype html
check "head: folder refused" sh -c "test $rc = 6 && grep -qF \"Cannot override existing folder '$W/dir/d.html', use another output file (option -o)\" '$W/log'"

# 3. Frame boxes.
check "boxes: plain frame" style_is "$B" 201 "transform : matrix(1.0000, 0.0000, 0.0000, 1.0000, 0.0000, 0.0000); transform-origin : top left; box-sizing : border-box; width : 100.0000pt; height : 50.0000pt; padding : 0.0000pt 0.0000pt 0.0000pt 0.0000pt; border-radius : 0.0000pt 0.0000pt 0.0000pt 0.0000pt; mix-blend-mode : normal;"
check "boxes: placed in its group" in_file "$B" "place_frame ('201', 'group_201', 0.0, 0.0)"
check "boxes: thin stroke padding" style_has "$B" 203 "padding : 0.3750pt 0.3750pt 0.3750pt 0.3750pt;"
check "boxes: text frame without height" sh -c "! /usr/bin/python3 '$R' '$B' style 204 | grep -q height"
check "boxes: line" style_has "$B" 205 "height : 0.0000pt; border-left : 0; border-right : 0; border-bottom : 0;"
check "boxes: line without padding" sh -c "! /usr/bin/python3 '$R' '$B' style 205 | grep -q padding"
check "boxes: rounded corner" style_has "$B" 206 "border-radius : 6.0000pt 0.0000pt 0.0000pt 0.0000pt;"
check "boxes: uid label" in_file "$B" "<div id='UID-201' class='internal-uid'>"
check "boxes: uid text" sh -c "/usr/bin/python3 '$R' '$B' text UID-201 | tr -d ' \t' | grep -qx 201"
check "boxes: hidden frame" sh -c "! grep -q \"'207'\" '$B'"

# 4. Pages and product groups: 53 and 54 made a group by a script, 55
# without group; page lists of document::pdf_export.
cp "$F/groups_53_54.c" "$W/group.c"
G="$W/groups/doc.html"
export_doc groups "$F/groups.vezi" -e "$W/group.c" -a e
check "groups: exit 0" test "$rc" = 0
check "groups: no adornment warning" hasnt "Adornments"
# With -a e each group takes its entry of the element colour table: group 53
# entry 3 (chartreuse), the frames without group (group 55) entry 5 (coral).
check "groups: group element with its colour" in_file "$G" "<div id='group_53' class='product'style='background-color:rgba(127, 255, 0, 0.25);'>"
check "groups: members in order" test "$(read_html "$G" children group_53 | tr '\n' ' ')" = "53 54 "
check "groups: second frame beside the first" in_file "$G" "place_frame ('54', 'group_53', 150.0, 0.0)"
check "groups: fit parent" in_file "$G" "fit_parent ('54', 'group_53')"
check "groups: frames without group" in_file "$G" "<div id='group_55' class='product'style='background-color:rgba(255, 127, 80, 0.25);'>"
laid_out "$G" "$W/groups.boxes"
check "groups: colour on screen" grep -qxF "bg group_53 rgba(127,255,0,0.25)" "$W/groups.boxes"
# Pages 2 to 4 show no frame (56 is not drawn): in the browser they are as
# tall as their page box all the same, one below the other.
check "groups: an empty page given its height" in_file "$G" "<div id='161' style='height : 800.0000pt;'>"
check "groups: empty pages as tall as their page box" pages_tall "$W/groups.boxes" 800
check "groups: pages one below the other" pages_below "$W/groups.boxes" 4
export_doc groups_plain "$F/groups.vezi" -e "$W/group.c"
check "groups: no colour without -a e" in_file "$W/groups_plain/doc.html" "<div id='group_53' class='product'>"
check "groups: page end" in_file "$G" "enlarge_parent ('160', '55', 36.0000, 36.0000, 800.0000)"
check "groups: empty page" in_order "$G" "<!-- start page 2, UID 161 -->" "adjust_frame ('161', '160', 0, 36.0, 1);" \
	"<!-- start page 3, UID 162 -->"
check "groups: product comment, its string id unable to end it" in_file "$G" "<!-- Product [5, 6, 7, 'x-&#45;&gt;&lt;script&gt;'] -->"
check "groups: a box that is not a number" sh -c "grep -qF 'frame 56 not drawn: box left is not a finite number' '$W/log' && ! grep -q \"'56'\" '$G'"
check "groups: empty page without end" sh -c "! grep -q \"enlarge_parent ('161'\" '$G'"
cat >"$W/pages.c" <<CS
int main () { return document::pdf_export (0, "$W/p.pdf", "", 2, 0, 2, 3); }
CS
export_doc pages "$F/groups.vezi" -e "$W/pages.c"
check "pages: p.html written" test -f "$W/p.html"
check "pages: two pages" test "$(grep -c 'start page' "$W/p.html")" = 2
check "pages: numbered from 1" in_order "$W/p.html" "<!-- start page 1, UID 161 -->" "<!-- start page 2, UID 162 -->"

# 5. Strokes.
S="$W/strokes/doc.html"
export_doc strokes "$F/strokes.vezi"
check "strokes: dashed inside" test "$(read_html "$S" class border_301)" = "inner-border dashed"
check "strokes: dashed inside offsets" style_has "$S" border_301 "--lt : 0.0000pt; --sz : 2.0000pt;"
check "strokes: dashed outside" test "$(read_html "$S" class border_302)" = "outer-border dashed"
check "strokes: dashed outside offsets" style_has "$S" border_302 "--lt : 2.0000pt; --sz : 0.0000pt;"
check "strokes: solid inside" style_has "$S" border_303 "left : calc(var(--bw) - 0.4pt); top : calc(var(--bw) - 0.4pt); width : calc(100% - var(--bw) * 2.0 + 0.8pt); height : calc(100% - var(--bw) * 2.0 + 0.8pt);"
check "strokes: rounded radius" style_has "$S" border_304 "--radius : 8.0000pt 0 0 0;"
check "strokes: rounded hook" in_file "$S" "'rounded', 10.0000,"
check "strokes: triple" test "$(read_html "$S" class border_305)" = "centered-border thin-thin-thin"
check "strokes: dash3x2" test "$(read_html "$S" class border_306)" = "centered-border dash3x3"
check "strokes: colour None" sh -c "! grep -q \"border_307\" '$S'"
# The border hook gets the corner types as stored ("nothing" too), "none"
# only for a frame without corner data; a stored type cannot end the
# script's string.
check "strokes: hook with stored corner types" in_file "$S" "'normal', 'rounded', 10.0000, 'nothing', 0.0000, 'nothing', 0.0000, 'nothing', 0.0000);"
check "strokes: hook without corner data" in_file "$S" "fix_border ('border_303', 'solid', 1, 2.0000, 'transparent', 'var(--swatch-130)', 'transparent', 'normal', 'none', 0.0000, 'none', 0.0000, 'none', 0.0000, 'none', 0.0000);"
sed "s|<righttop type=\"nothing\"|<righttop type=\"x\&apos;);alert(1);//\"|" "$F/strokes.vezi" >"$W/corner.vezi"
export_doc corner "$W/corner.vezi"
check "strokes: a hostile corner type escaped" sh -c "grep -qF \"'rounded', 10.0000, 'x\\\\x27\\\\x29\\\\x3Balert\\\\x281\\\\x29\\\\x3B\\\\x2F\\\\x2F', 0.0000,\" '$W/corner/doc.html' && ! grep -qF \"');alert\" '$W/corner/doc.html'"

# An inline text frame: its page in the srcDoc attribute, escaped as a whole.
I="$W/inline/doc.html"
export_doc inline "$F/inline.vezi"
check "inline: height" in_file "$I" "height = '99.9975pt;'"
check "inline: zero padding on the frame" sh -c "sed -n \"/<iframe style='/,/class='fosks-iframe'/p\" '$I' | grep -qF 'padding : 0.0000pt 0.0000pt 0.0000pt 0.0000pt;'"
check "inline: insets inside" sh -c "/usr/bin/python3 '$R' '$I' srcdoc fosks-iframe | grep -qF 'padding : 2.0000pt 2.0000pt 2.0000pt 2.0000pt;'"
check "inline: quotes and ampersand kept" sh -c "/usr/bin/python3 '$R' '$I' srcdoc fosks-iframe | grep -qF 'say \"hi\" &amp; bye'"

# Text wrap room: an empty float keeps the story away from the wrapped
# frame (its box plus the wrap offsets); a frame without wrap makes none.
export_doc wrap "$src/tests/fixtures/vezi/wraps/box.vezi"
check "wrap: one float" test "$(grep -c 'float :' "$W/wrap/doc.html")" = 1
check "wrap: its size" in_file "$W/wrap/doc.html" "<div style = 'width : 206.0000pt; height : 186.0000pt; float : right;'></div>"

# 6. Styles and 7. story text.
T="$W/text/doc.html"
export_doc text "$F/text.vezi"
check "styles: exit 0" test "$rc" = 0
check "styles: root paragraph style" in_file "$T" "$(printf '\t\tp, li,\n\t\tp.dovant_NormalParagraphStyle, li.dovant_NormalParagraphStyle')"
check "styles: blank escaped" in_file "$T" "p.dovant_Heading0x00201, li.dovant_Heading0x00201"
check "styles: colon and dot" in_file "$T" "p.dovant_Group_Body0x002EText, li.dovant_Group_Body0x002EText"
check "styles: equal class names once" test "$(sed -n '/^\t\tp, li,$/,/{/p' "$T" | grep -c 'p.dovant_A_B, li.dovant_A_B')" = 1
check "styles: size" in_file "$T" "font-size : 12.0000pt;"
check "styles: automatic leading" in_file "$T" "line-height : 1.2;"
check "styles: face alone takes the family" sh -c "sed -n '/^\t\tp.dovant_Heading0x00201/,/}/p' '$T' | grep -q \"font-family : 'Arial';\" &&
	sed -n '/^\t\tp.dovant_Heading0x00201/,/}/p' '$T' | grep -q 'font-weight : 700;'"
check "styles: cell style aligned top" sh -c "sed -n '/td.dovant_Cell/,/}/p' '$T' | grep -q 'vertical-align : top;'"
check "styles: parents first" in_order "$T" "		p.dovant_A, li.dovant_A," "		p.dovant_A_B, li.dovant_A_B"
check "styles: a cycle ends" in_file "$T" "p.dovant_Loop1, li.dovant_Loop1"
HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$T" >"$W/text.dom" 2>/dev/null
check "text: shown as written" grep -qF 'Tom &amp; Jerry &lt;b&gt; &amp;lt;' "$W/text.dom"
check "text: link" in_file "$T" '<a href="https://x.org/a">https:x.org/a</a> b'
check "text: line break" in_order "$T" "one" "<br/>" "two"
check "text: class attribute" in_file "$T" "<p class='internal-hyphened  dovant_Body'>"
# A URL holding a double quote, angle brackets and an ampersand: the link
# has its target and nothing else, whatever the URL holds.
export_doc links "$F/links.vezi"
check "links: exit 0" test "$rc" = 0
check "links: one attribute, the URL as target and text" test "$(read_html "$W/links/doc.html" anchors)" = \
	"$(printf 'href\thttps://x.org/a"onmouseover="alert(1)"<i>&q=1\thttps:x.org/a"onmouseover="alert(1)"<i>&q=1')"
check "links: no handler attribute" test -z "$(read_html "$W/links/doc.html" handlers)"
HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$W/links/doc.html" >"$W/links.dom" 2>/dev/null
check "links: no handler in the browser" sh -c "test -s '$W/links.dom' && test -z \"\$(/usr/bin/python3 '$R' '$W/links.dom' handlers)\""
check "text: font span" in_file "$T" "<span style='font-family:&apos;Arial&apos;; font-weight:700; font-stretch:normal; font-style:normal;'>bold</span>"

# Each paragraph in its own alignment, as in the PDF: in the browser the
# body paragraphs after a centred heading and after a locally centred
# paragraph start at the left edge, the centred ones far from it.
export_doc alignment "$src/tests/fixtures/vezi/story/alignment.vezi"
check "alignment: exit 0" test "$rc" = 0
laid_out "$W/alignment/doc.html" "$W/alignment.boxes"
# offset WORD: how far (px) the paragraph starting with WORD starts from its left edge.
offset() { awk -v w="$1" '$1 == "para" && $2 == w { print $3; exit }' "$W/alignment.boxes"; }
at_left() { local o; o=$(offset "$1") && [ -n "$o" ] && near "$o" 0; }
off_left() { local o; o=$(offset "$1") && [ -n "$o" ] && awk -v o="$o" 'BEGIN { exit !(o > 100) }'; }
check "alignment: the heading centred" off_left Heading
check "alignment: the body after the centred heading at the left edge" at_left bodyone
check "alignment: the locally centred paragraph centred" off_left localcentre
check "alignment: the body after the local centre at the left edge" at_left bodytwo

# 8. Tables.
X="$W/table/doc.html"
export_doc table "$F/table.vezi" -a c
check "table: exit 0" test "$rc" = 0
check "table: 100 pt column" in_file "$X" "<col width='133.3300'>"
check "table: two columns" test "$(grep -c '<col width' "$X")" = 2
check "table: span" in_file "$X" "colspan='2'"
check "table: three cells" test "$(read_html "$X" count td)" = 3
check "table: rotated cell" in_order "$X" "height = '30.0000pt'" "align = 'right'" "valign = 'top'"
check "table: edge colour" in_file "$X" "<table bordercolor='rgba(255, 0, 0, 1.0000)' cellspacing='0'>"
check "table: edge style on every cell" test "$(grep -c "style='border:0.2pt solid rgba(255, 0, 0, 1.0000);'" "$X")" = 3
# The text of each cell turned as the cell says: in the browser the cells of
# 90 and 270 degrees run vertically (taller than wide), those of 180 and 270
# are turned over.
export_doc rotated "$F/rotated.vezi"
check "rotation: exit 0" test "$rc" = 0
laid_out "$W/rotated/doc.html" "$W/rotated.boxes"
# cells NAME: how the browser lays out the cell paragraphs of $W/NAME.boxes.
cells() { awk '$1 == "cell" { print $2, $3, ($5 > $4 ? "tall" : "wide") }' "$W/$1.boxes" | tr '\n' ';'; }
turned="horizontal-tb none wide;vertical-lr none tall;horizontal-tb turned wide;vertical-lr turned tall;"
check "rotation: cells in the browser" test "$(cells rotated)" = "$turned"
# The same cells without a paragraph style: each text a paragraph of the
# default style, turned all the same.
sed 's/&lt;ParaStyle:\[No paragraph style\]&gt;turned by/turned by/g' "$F/rotated.vezi" >"$W/unstyled.vezi"
check "rotation without paragraph styles: only the frame's paragraph has one" \
	test "$(grep -o '&lt;ParaStyle:' "$W/unstyled.vezi" | wc -l)" = 1
export_doc unstyled "$W/unstyled.vezi"
check "rotation without paragraph styles: exit 0" test "$rc" = 0
check "rotation without paragraph styles: four paragraphs of no style" \
	test "$(grep -c "<p class='internal-hyphened  dovant_' style='" "$W/unstyled/doc.html")" = 4
laid_out "$W/unstyled/doc.html" "$W/unstyled.boxes"
check "rotation without paragraph styles: cells in the browser" test "$(cells unstyled)" = "$turned"

# Cells with paragraph styles: the cell style's paragraph style is given to
# a cell text without one; a text with its own style keeps it.
C="$W/cellstyles/doc.html"
export_doc cellstyles "$F/cellstyles.vezi"
check "cell styles: exit 0" test "$rc" = 0
check "cell styles: the cell style's paragraph style" sh -c "grep -A1 -F \"<p class='internal-hyphened  dovant_Big' style=''>\" '$C' | tail -1 | grep -qx '[[:space:]]*big'"
check "cell styles: own style kept" sh -c "grep -A1 -F \"<p class='internal-hyphened  dovant_Centre' style=''>\" '$C' | tail -1 | grep -qx '[[:space:]]*own'"
check "cell styles: a cell without style, a paragraph of none" \
	sh -c "grep -A1 -F \"<p class='internal-hyphened  dovant_' style=''>\" '$C' | tail -1 | grep -qx '[[:space:]]*plain'"
laid_out "$C" "$W/cellstyles.boxes"
check "cell styles: 20 pt on screen" grep -qxF "p internal-hyphened,dovant_Big 26.6667px" "$W/cellstyles.boxes"

# 9. Images: referenced, copied by the naming policies, embedded.
M="$W/img"
mkdir -p "$M/pics"
convert -size 72x72 xc:red "$M/pics/logo.png"
convert -size 10x10 xc:blue "$M/pics/PHOTO.JPG"
convert -size 10x10 xc:green "$M/pics/turned.png"
sed "s|IMGDIR|$M|g; s|EMBEDDED|$(base64 -w0 "$M/pics/turned.png")|" "$F/images.vezi" >"$W/images.vezi"
image_run() { # name, options file lines...
	local name=$1
	shift
	printf '%s\n' "$@" 'jquery=file:///usr/share/javascript/jquery/jquery.min.js' >"$W/$name.opts"
	mkdir -p "$W/$name"
	vomra -i "$W/images.vezi" -o "$W/$name/doc.pdf" --desttype html --htmloptions "$W/$name.opts"
}
image_run img_default
check "images: referenced where they are" in_file "$W/img_default/doc.html" "<img src='$M/pics/logo.png' width='96.0000pt'"
check "images: rotated without clip" sh -c "sed -n '/turned.png/,/\/>/p' '$W/img_default/doc.html' | grep -vq clip"
check "images: unrotated with clip" sh -c "sed -n '/logo.png/,/\/>/p' '$W/img_default/doc.html' | grep -q clip"
image_run img_full "image-path=." "image-names=full"
check "images: full copy" cmp "$M/pics/logo.png" "$W/img_full/doc_images$M/pics/logo.png"
check "images: full source" in_file "$W/img_full/doc.html" "src='./doc_images$M/pics/logo.png'"
check "images: the document's own image embedded" in_file "$W/img_full/doc.html" "src='data:image/png;base64,"
check "images: nothing outside the image folder" test -z "$(find "$W/img_full" -path '*..*')"
image_run img_flat "image-path=." "image-names=flat"
check "images: flat copy" test -f "$W/img_flat/doc_images/logo.png"
image_run img_hash "image-path=." "image-names=hash"
hash=$(printf '%s' "$M/pics/logo" | md5sum | cut -c1-32 | tr a-f A-F)
check "images: hashed name" test -f "$W/img_hash/doc_images/$hash.png"
printf 'old' >"$W/img_flat/doc_images/logo.png"
image_run img_flat "image-path=." "image-names=flat" "image-override=no"
check "images: override no keeps" test "$(cat "$W/img_flat/doc_images/logo.png")" = old
image_run img_flat "image-path=." "image-names=flat" "image-override=yes"
check "images: override yes replaces" cmp "$M/pics/logo.png" "$W/img_flat/doc_images/logo.png"
# A source that cannot be read never replaces the copy with nothing.
chmod 000 "$M/pics/logo.png"
if [ "$(id -u)" = 0 ]; then noread=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --); else noread=(); fi
HOME="$W/home" "${noread[@]}" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" -i "$W/images.vezi" \
	-o "$W/img_flat/doc.pdf" --desttype html --htmloptions "$W/img_flat.opts" >"$W/log" 2>&1
chmod 644 "$M/pics/logo.png"
check "images: unreadable source keeps the copy" cmp "$M/pics/logo.png" "$W/img_flat/doc_images/logo.png"
check "images: unreadable source reported" has "Cannot duplicate image '$M/pics/logo.png' to '$W/img_flat/doc_images/logo.png', error -43"
image_run img_embed "image-names=embed"
check "images: embedded JPEG" in_file "$W/img_embed/doc.html" "src='data:image/jpg;base64,$(base64 -w0 "$M/pics/PHOTO.JPG")'"

# An Illustrator file (a PDF): its PDF copy below the embedded-images folder
# of the cache, embedded as the PNG rendered from it, or as the PDF where the
# converter refuses PDFs.
mkdir -p "$M/art"
gs -q -sDEVICE=pdfwrite -o "$M/art/logo.ai" -c "<</PageSize [40 40]>> setpagedevice 1 0 0 setrgbcolor 0 0 40 40 rectfill showpage"
sed "s|IMGDIR/pics/logo.png|$M/art/logo.ai|; s|IMGDIR|$M|g; s|EMBEDDED||" "$F/images.vezi" >"$W/ai.vezi"
mkdir -p "$W/ai"
HOME="$W/home" "$P" --no_bash_colors -x "$W/aicache" -V X -i "$W/ai.vezi" -o "$W/ai/doc.pdf" --desttype html >"$W/log" 2>&1
rc=$?
check "images: ai exit 0" test "$rc" = 0
check "images: ai PDF copy in the cache" test -n "$(find "$W/aicache" -path "*/embedded$M/art/logo.pdf")"
check "images: ai embedded" grep -qE "src='data:(image/png|application/pdf);base64," "$W/ai/doc.html"

# 10. Magnets: 62 hangs by its top on the bottom of 61 (side 7), 64 by its
# bottom on the bottom of 63 (side 5), as a script sets them; each is placed
# by its script from the frame it hangs on, as the browser shows.
cat >"$W/magnets.c" <<'CS'
int main ()
{
	ItemRef p = item::alloc ();
	ItemRef a = item::alloc ();
	ItemRef q = item::alloc ();
	ItemRef b = item::alloc ();
	item::define (p, 0, 61);
	item::define (a, 0, 62);
	item::define (q, 0, 63);
	item::define (b, 0, 64);
	printf ("magnets %d %d\n", frame::set_magnet (p, 3, a, 1, 3), frame::set_magnet (q, 3, b, 3, 3));
	return 0;
}
CS
N="$W/magnets/doc.html"
export_doc magnets "$F/magnets.vezi" -e "$W/magnets.c"
check "magnets: set" has "magnets 0 0"
check "magnets: side 7" in_file "$N" "<script>adjust_frame_left ('62', '61', 10.0, 20.0);</script>"
check "magnets: side 5" in_file "$N" "<script>adjust_frame_bottom ('64', '63', 10.0, -70.0);</script>"
check "magnets: a frame without magnet" in_file "$N" "<script>place_frame ('63', 'group_61', 250.0, 0.0);</script>"
laid_out "$N" "$W/magnets.boxes"
read -r pl pt pw ph pc <<<"$(box_of "$W/magnets.boxes" 61)"
read -r al at aw ah ac <<<"$(box_of "$W/magnets.boxes" 62)"
# adjust_frame_left: left at the other's left plus x*1.33, top at its
# bottom (client height) plus y.
side7() { [ -n "$al" ] && near "$al" $((pl + 13)) && near "$at" $((pt + pc + 20)); }
check "magnets: side 7 on screen" side7
read -r ql qt qw qh qc <<<"$(box_of "$W/magnets.boxes" 63)"
read -r bl bt bw bh bc <<<"$(box_of "$W/magnets.boxes" 64)"
# adjust_frame_bottom: left at the other's left plus x, the bottoms y apart.
side5() { [ -n "$bl" ] && near "$bl" $((ql + 10)) && near $((bt + bh)) $((qt + qh - 70)); }
check "magnets: side 5 on screen" side5

# 11. Pages one below the other: in the browser every page of the catalogue
# starts at or below the bottom of the one before and is at least as tall
# as its page box (595 pt); the PDF of the same document keeps its words.
export_doc catalogue "$src/examples/catalogue.vezi"
check "pages: catalogue exported" test "$rc" = 0
laid_out "$W/catalogue/doc.html" "$W/catalogue.boxes"
check "pages: 12 pages laid out" test "$(grep -c '^page ' "$W/catalogue.boxes")" = 12
check "pages: each below the one before" pages_below "$W/catalogue.boxes" 12
check "pages: each as tall as its page box" pages_tall "$W/catalogue.boxes" 595
source "$src/tests/e2e/lib/catalogue.sh"
"$bin/../examples/make_catalogue" 12 "$W/gen.vezi" --text "$W/catalogue.txt" >/dev/null 2>&1
vomra -i "$src/examples/catalogue.vezi" -o "$W/catalogue.pdf"
check "pages: the PDF renders" sh -c "test $rc = 0 && qpdf --check '$W/catalogue.pdf' >/dev/null 2>&1"
for page in $(seq 1 12); do
	check "pages: PDF page $page keeps its words" catalogue_page_words "$W/catalogue.pdf" "$W/catalogue.txt" "$page"
done

# A failed export keeps the old file: the folder cannot take the new file.
mkdir -p "$W/keep"
printf 'old' >"$W/keep/doc.html"
chmod a-w "$W/keep"
if [ "$(id -u)" = 0 ]; then pre=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --); else pre=(); fi
HOME="$W/home" "${pre[@]}" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" -i "$F/boxes.vezi" -o "$W/keep/doc.pdf" \
	--desttype html >"$W/log" 2>&1
rc=$?
chmod u+w "$W/keep"
check "keep: failure reported" test "$rc" != 0
check "keep: old file kept" test "$(cat "$W/keep/doc.html")" = old

finish
