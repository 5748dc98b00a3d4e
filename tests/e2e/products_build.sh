#!/usr/bin/env bash
# Building pages from product lists with -p: the log and summary of a build,
# the placement of the products (read back by a script listing every
# frame), page sides, ignored layers, justified grids, the element overlay,
# the rectangle each placed frame holds, the failures of a build with their
# exit codes and messages, and a list fetched from a loopback server with
# "aem@". Pool B is pool T with page items 101 to 114 ("P1" ... "P14"), 120
# ("Big") and templates 6 and 7; pool S is the same on SQLite through ODBC.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup

source "$src/tests/e2e/lib/pool_b.sh"

# 6. Failures, one table: name, exit code, the list, the texts of the
# output (| separated), the texts of the log.
mkdir -p "$W/F" "$W/E" "$W/N"
echo '<?xml version="1.0"?><items/>' >"$W/E/items.xml"
items "$W/N/items.xml" 1 "" 1:0
fails=(
	"folder|11|$W/F|Products XML missing or not found : '$W/F'.|"
	"empty|14|$W/E/items.xml|Error 500 while reading products xml '$W/E/items.xml'^See manual 'vomra_pdf.html#Produktlisten' for more informations about product lists.|"
	"noproducts|12|$W/N/items.xml|Error while building products : No products to import.^There is no default template given.|# ERROR while building products : No products to import."
)
for f in "${fails[@]}"; do
	IFS='|' read -r name code list outs logs <<<"$f"
	build "$name" b "$list"
	check "$name: exit $code" test "$rc" = "$code"
	IFS='^' read -ra texts <<<"$outs"
	for t in "${texts[@]}"; do
		check "$name: output $t" grep -qF -- "$t" "$W/$name.out"
	done
	IFS='^' read -ra texts <<<"$logs"
	for t in "${texts[@]}"; do
		check "$name: log $t" grep -qF -- "$t" "$W/$name.log"
	done
done
# The hint comes at once, before the end-of-run report.
check "empty: no PDF" test ! -e "$W/E/items.pdf"


# list.c output of a run: the lines "frame PAGE LEFT TOP TEXT".
frames() { grep '^frame ' "$W/$1.out"; }
has_frame() { frames "$1" | grep -qxF -- "frame $2"; }

# 1. Template 1, products 1 to 14: two pages, twelve in the grid, P13 in the
# single element, P14 on the second page.
mkdir -p "$W/F1"
items "$W/F1/items.xml" 1 "" $(seq 1 14)
build run1 b "$W/F1/items.xml" -e "$W/list.c"
check "run1: exit 0" test "$rc" = 0
check "run1: two pages" sh -c "pdfinfo '$W/F1/items.pdf' | grep -q '^Pages: *2$'"
expected1=("1 50 50 P1" "1 160 50 P2" "1 270 50 P3" "1 50 110 P4" "1 160 110 P5" "1 270 110 P6" "1 50 170 P7"
	"1 160 170 P8" "1 270 170 P9" "1 50 230 P10" "1 160 230 P11" "1 270 230 P12" "1 50 400 P13" "2 50 50 P14")
for f in "${expected1[@]}"; do
	check "run1: frame $f" has_frame run1 "$f"
done
for line in "# Establish/Reorganize products" \
	"	14 product(s), 0 page template(s), 0 product(s) to delete, 0 product(s) without template" \
	'    1)	[1, 0, 0, ""]	/-- P1 --/ ' "#	Importing 14. product, ID 14, 0, 0, ''" \
	"########### Page 2 created, using page template 1 to establish next products ############" \
	"Establishing 14 products done with no errors ["; do
	check "run1: log $line" grep -qF -- "$line" "$W/run1.log"
done
# Every product's page item is placed by the template placement, which logs
# it and tags the copy: the page item, the one placed, the product, its
# place in the group and the height it had in the template.
for n in $(seq 1 14); do
	check "run1: log placing $((100 + n))" grep -qxF "# Inserting page item $((100 + n)) with autoload = 0" "$W/run1.log"
	check "run1: log placed $((100 + n))" grep -qxF "# Inserting page item $((100 + n)) successfully done." "$W/run1.log"
done
frame_list "$W/tags.c" '"tags %s %d %d %d %d ", frame::gettext (f, t), placeholder::get_value (f, "PageitemID"), placeholder::get_value (f, "PageitemDirectID"), placeholder::get_value (f, "BuiltByID"), placeholder::get_value (f, "AdaptSequ")); printf ("%s\n", placeholder::sget_value (f, "HeightFromTemplate")'
build tags b "$W/F1/items.xml" -e "$W/tags.c"
for n in $(seq 1 14); do
	check "tags: P$n" grep -qxF "tags P$n $((100 + n)) $((100 + n)) $n 1 40.000000" "$W/tags.out"
done
# The placement holds each copy's rectangle as placed (the page item's 100
# x 40) in its tag, where the document saved with --save keeps it: width
# and height of the held rectangle, fields 13 to 16 of the reorganization
# data, of each frame (built onto a document of the program's page, which
# can be saved).
pageitem_vezi x 1 1 | sed '/<elements>/,/<\/elements>/d' |
	sed 's/pageelements_shown="0"/& rgb_colorprofile="" cmyk_colorprofile="" color_priority=""/' >"$W/blank.vezi"
build held b "$W/F1/items.xml" -i "$W/blank.vezi" --save "$W/held.vezi"
check "held: exit 0" test "$rc" = 0
held() {
	python3 - "$1" <<'PY'
import re, shlex, sys, xml.etree.ElementTree as ET
for p in ET.parse(sys.argv[1]).getroot().iter('placeholder'):
    keys = {k: q.replace("''", "'") for k, q, _ in re.findall(r"(\w+)=(?:'((?:[^']|'')*)'|(\S+))", p.text or '')}
    f = shlex.split(keys.get('reserved3s1', ''))
    if len(f) >= 16:
        l, t, r, b = (float(v) for v in f[12:16])
        print('held %g x %g' % (r - l, b - t))
PY
}
held "$W/held.vezi" >"$W/held.out"
check "held: 14 rectangles of 100 x 40" test "$(grep -cxF 'held 100 x 40' "$W/held.out")" = 14

# 2. The same list against the SQLite pool.
pageitems="create table pageitems(ID integer, name text, leftpos real, toppos real, rightpos real, bottompos real,
  spreadID integer, leftid integer, middleid integer, rightid integer, domainid integer, kindID integer,
  continueid integer, memberships text, data blob);"
for n in $(seq 1 14); do
	pageitems+="
insert into pageitems values($((100 + n)), 'P$n', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '', readfile('$B/pageitems/data/$((100 + n)).vezi'));"
done
grid_el=$(el Grid 1 '<HasMoreObjects>1</HasMoreObjects><MinDistX>10</MinDistX><MinDistY>20</MinDistY><ColorIndex>3</ColorIndex>' 50 50 370 300)
single_el=$(el Single 2 '<HasMoreFrames>1</HasMoreFrames>' 50 400 250 600)
templates="create table pagetemplates(ID integer, Name text, DocName text, PageType integer, SuccessorID integer,
  OpositeID integer, PageNum integer, OwnerID integer, Active integer, Barrier integer, Masterpages text, Templates text);
insert into pagetemplates values(1, 'Catalogue', '', 0, 1, 0, 0, 0, 1, 0, '', '<templates>$grid_el$single_el</templates>');"
sqlite_odbc "$pageitems
$PAGEITEMS_VEZI
$templates"
mkdir -p "$W/F2"
items "$W/F2/items.xml" 1 "" $(seq 1 14)
build run2 s "$W/F2/items.xml" -e "$W/list.c"
check "run2: exit 0" test "$rc" = 0
check "run2: the frames of run 1" test "$(frames run2)" = "$(frames run1)"

# 3. Sides: left template 5 first, then right template 4 by an entry.
mkdir -p "$W/F3"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items>'
	echo '<item><type>pagetemplate</type><ID>5</ID></item>'
	echo '<item><ID>1</ID><pageitemID>101</pageitemID></item><item><ID>2</ID><pageitemID>102</pageitemID></item>'
	echo '<item><type>pagetemplate</type><ID>4</ID><pageType>2</pageType></item>'
	echo '<item><ID>3</ID><pageitemID>103</pageitemID></item></items>'
} >"$W/F3/items.xml"
echo 'int main () { int i, n; for (i = 1; i <= 3; i++) { page::get_info (0, i, "id", &n); printf ("side %d %d\n", i, n); } return 0; }' >"$W/sides.c"
build sides b "$W/F3/items.xml" -e "$W/sides.c"
check "sides: exit 0" test "$rc" = 0
for l in "side 1 4" "side 2 5" "side 3 4"; do
	check "sides: $l" grep -qxF "$l" "$W/sides.out"
done
build sides_frames b "$W/F3/items.xml" -e "$W/list.c"
for f in "1 50 50 P1" "2 50 50 P2" "3 50 50 P3"; do
	check "sides: frame $f" has_frame sides_frames "$f"
done

# 4. A document with a frame on its background layer: without ignored
# layers the frame covers element 1; with them P1 goes there.
mkdir -p "$W/D"
{
	echo '<?xml version="1.0" encoding="UTF-8"?>'
	echo '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="D.vezi">'
	echo ' <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="595" default_pageheight="842" facing_pages="false" first_page_type="right"/>'
	echo ' <layers>'
	echo '  <layer name="Background" uid="110" visible="1" printable="1" locked="0" selected="0" uilayer="1" colorindex="0"/>'
	echo '  <layer name="Layer 1" uid="111" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="1"/>'
	echo ' </layers>'
	echo ' <pages><page uid="160" num="0" width="595" height="842" pagetemplate="0" section_index="0"/></pages>'
	echo ' <elements><element id="201" textmodel="0" chainParentID="0" seq="0"><parents idgroup="0" pageID="0" textmodel="0"/>'
	echo '  <properties><bbox x="60" y="60" w="300" h="200" type="" layer="110" shape="Rectangle" origin="lt"/></properties></element></elements>'
	echo '</vkt:elementlist>'
} >"$W/D/D.vezi"
items "$W/F4a.xml" 1 "" 1
build layers b "$W/F4a.xml" -i "$W/D/D.vezi" -o "$W/F4a.pdf" -e "$W/list.c"
check "layers: exit 0" test "$rc" = 0
check "layers: P1 below the background frame" has_frame layers "1 50 400 P1"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items>'
	echo '<item><type>pagetemplate</type><ID>1</ID><layout_layers>Background</layout_layers></item>'
	echo '<item><ID>1</ID><pageitemID>101</pageitemID></item></items>'
} >"$W/F4b.xml"
build ignored b "$W/F4b.xml" -i "$W/D/D.vezi" -o "$W/F4b.pdf" -e "$W/list.c"
check "ignored: exit 0" test "$rc" = 0
check "ignored: P1 in element 1" has_frame ignored "1 50 50 P1"
check "ignored: log" grep -qF "# Import ignores this layer : 	'Background' with UID 110" "$W/ignored.log"

# A frame beside element 1 (left of its first place) with a stroke of 0 and
# of 10 points: frames are measured by their inner stroke bounds, so P1
# lands in the first place both times; the outer edge of the wide stroke
# would reach into it.
for weight in 0 10; do
	mkdir -p "$W/K$weight"
	sed -e 's|documentName="D.vezi"|documentName="K.vezi"|' \
		-e 's|<bbox x="60" y="60" w="300" h="200" type="" layer="110" shape="Rectangle" origin="lt"/>|<bbox x="2" y="50" w="46" h="40" type="" layer="111" shape="Rectangle" origin="lt"/><stroke width="'"$weight"'" type="solid" align="0" miter="4" cap="" join=""><color name="" type="rgb" c1="0" c2="0" c3="0" c4="0" tint="-1"/></stroke>|' \
		"$W/D/D.vezi" >"$W/K$weight/K.vezi"
	build "stroke$weight" b "$W/F4a.xml" -i "$W/K$weight/K.vezi" -o "$W/K$weight/K.pdf" -e "$W/list.c"
	check "stroke $weight: exit 0" test "$rc" = 0
	check "stroke $weight: P1 in the first place" has_frame "stroke$weight" "1 50 50 P1"
done

# 5. Justified elements.
mkdir -p "$W/F5"
items "$W/F5/a.xml" 6 "" 1
build center b "$W/F5/a.xml" -e "$W/list.c"
check "center: P1 centred" has_frame center "1 150 80 P1"
items "$W/F5/b.xml" 7 "" 1 2 3 4
build cgrid b "$W/F5/b.xml" -e "$W/list.c"
check "cgrid: P4 centred in its row" has_frame cgrid "1 160 110 P4"

# 6. Failures of the build itself.
mkdir -p "$W/F6"
items "$W/F6/t99.xml" 99 "" 1
build t99 b "$W/F6/t99.xml"
check "t99: exit 12" test "$rc" = 12
check "t99: message" grep -qF "Page template '' (ID = 99) not found, not valid for page 1 (right-handed page)" "$W/t99.out"
check "t99: log" grep -qF " --> Pagetemplate not found" "$W/t99.log"
items "$W/F6/p99.xml" 1 "" 1:99
build p99 b "$W/F6/p99.xml"
check "p99: exit 12" test "$rc" = 12
for line in "/-- Missing pageitem 99 --/" \
	"# ============== ERROR -1 (Error -1) while building/reorganizing products ==============" "#	MessageNr 	: 29"; do
	check "p99: log $line" grep -qF -- "$line" "$W/p99.log"
done
items "$W/F6/big.xml" 1 "" 1:120
build big b "$W/F6/big.xml"
check "big: exit 12" test "$rc" = 12
check "big: page 2 created" grep -qF "########### Page 2 created" "$W/big.log"
check "big: summary" grep -qF "Establishing product 1 of 1 failed with error -1 (Error -1)" "$W/big.log"
check "big: output" grep -qF "Page item is too big for the current page element, but now I cannot find a next page element" "$W/big.out"
items "$W/F6/skip.xml" 1 8388608 1 2:0
build skip b "$W/F6/skip.xml"
check "skip: exit 0" test "$rc" = 0
check "skip: skipped" grep -qF "# [2, 0, 0, ''] skipped, no template defined" "$W/skip.log"
check "skip: counted" grep -qF " 1 product(s) without template" "$W/skip.log"

# 7. The element overlay and the frame's build information.
echo 'int main () { ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); char s[256]; itemlist::get (l, f, 0); printf ("info %d %s %d\n", frame::get_template (f, s), s, frame::get_page_element (f)); return 0; }' >"$W/info.c"
source "$src/tests/e2e/lib/pixels.sh"
mkdir -p "$W/F7"
items "$W/F7/items.xml" 1 "" $(seq 1 14)
build overlay b "$W/F7/items.xml" -a e -e "$W/info.c"
check "overlay: exit 0" test "$rc" = 0
read -r r g b <<<"$(rgb "$W/F7/items.pdf" 365 290)"
check "overlay: element colour ($r $g $b)" test "$r" -le 245 -a "$g" -ge 250 -a "$b" -le 235
check "overlay: build information" grep -qxF "info 101 P1 1" "$W/overlay.out"
check "overlay: not reported as left out" sh -c "! grep -qF 'not drawn' '$W/overlay.out' '$W/overlay.log'"
read -r r g b <<<"$(rgb "$W/F1/items.pdf" 365 290)"
check "plain: white ($r $g $b)" test "$r" = 255 -a "$g" = 255 -a "$b" = 255

# itemlist::sort type 6: page 1's frames, reversed, back in element order.
echo 'int main () { ItemList l = itemlist::pageframes (1); ItemRef f = item::alloc (); char t[256]; int i; itemlist::revert (l); printf ("sort %d:", itemlist::sort (l, 6)); for (i = 0; i < itemlist::length (l); i++) { itemlist::get (l, f, i); printf (" %s", frame::gettext (f, t)); } printf ("\n"); return 0; }' >"$W/sort.c"
mkdir -p "$W/F9"
items "$W/F9/items.xml" 1 "" $(seq 1 14)
build sort b "$W/F9/items.xml" -e "$W/sort.c"
check "sort: element order" grep -qxF "sort 0: P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13" "$W/sort.out"

# 8. A list fetched from a loopback server into the cache; the PDF beside
# the document.
mkdir -p "$W/root" "$W/A"
cp "$W/F1/items.xml" "$W/root/items.xml"
cp "$W/D/D.vezi" "$W/A/D.vezi"
serve url "$W/port" python3 "$src/tests/e2e/lib/url_server.py" "$W/root" "$W/port" "$W/requests" || { finish; exit; }
build aem b "aem@http://127.0.0.1:$(cat "$W/port")/items.xml" -i "$W/A/D.vezi"
check "aem: exit 0" test "$rc" = 0
check "aem: the PDF beside the document" test -s "$W/A/D.pdf"
check "aem: one request to the given URL" test "$(grep -c '^GET /items.xml ' "$W/requests")" = 1
# A redirect is not followed: nothing is fetched, the list is not valid.
build aem_redirect b "aem@http://127.0.0.1:$(cat "$W/port")/redirect/items.xml" -i "$W/A/D.vezi"
check "aem_redirect: exit 14" test "$rc" = 14
check "aem_redirect: no second request" test "$(grep -c '^GET /items.xml ' "$W/requests")" = 1

# 9. Page-item and sequence scripts (SQLite pool): page item 133 ("Q",
# script 41) gives product 2 page item 102 and prints the string ids; a
# product placed in element -42 gets its element from sequence script 42;
# a sequence script answering 0 keeps the element; page item 134's script
# writes past its page-item cell and fails.
pageitem_vezi Q 100 40 >"$W/133.vezi"
sqlite3 "$W/test.db" "alter table pageitems add column scriptid integer;
insert into pageitems values(133, 'Q', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '', readfile('$W/133.vezi'), 41);
insert into pageitems values(134, 'Q', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '', readfile('$W/133.vezi'), 46);
create table actions(ID integer, name text, statement text, inputdocumentation text, outputdocumentation text,
  ClassID integer, domainID integer, sequencenr integer);
insert into actions values(41, 'pi', 'int main () { if (gRecordID == 2) *gPageitemID = 102; printf (\"[%s] [%s]\\n\", gRecordStringID, gRecordStringID1); return 0; }', '', '', 0, 0, 0);
insert into actions values(42, 'seq', 'int main () { *gSeq = 2; return 0; }', '', '', 0, 0, 0);
insert into actions values(47, 'keep', 'int main () { printf (\"seq %d %d %d %d [%s] [%s] [%s]\\n\", gRecordID, gPageNum, gTemplateID, gElement, gTemplateName, gPageTemplateName, gElementName); *gSeq = 0; return 0; }', '', '', 0, 0, 0);
insert into actions values(46, 'bad', 'int main () { *(gPageitemID + 1) = 5; *gPageitemID = 102; return 0; }', '', '', 0, 0, 0);"
mkdir -p "$W/S1" "$W/S2" "$W/S3"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items><item><type>pagetemplate</type><ID>1</ID></item>'
	echo '<item><ID>1</ID><pageitemID>133</pageitemID></item><item><ID>2</ID><pageitemID>133</pageitemID></item>'
	echo '<item><ID>3</ID><stringID>a"b\c</stringID><pageitemID>133</pageitemID></item></items>'
} >"$W/S1/items.xml"
build pis s "$W/S1/items.xml" -e "$W/list.c"
check "pis: exit 0" test "$rc" = 0
check "pis: product 1 keeps Q" has_frame pis "1 50 50 Q"
check "pis: product 2 gets P2" has_frame pis "1 160 50 P2"
check "pis: product 3 keeps Q" has_frame pis "1 270 50 Q"
check "pis: string ids read back" grep -qxF '[a"b\c] [a"b\c]' "$W/pis.out"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items><item><type>pagetemplate</type><ID>1</ID></item>'
	echo '<item><ID>1</ID><pageitemID>101</pageitemID><elementID>-42</elementID></item>'
	echo '<item><ID>2</ID><pageitemID>102</pageitemID></item></items>'
} >"$W/S2/items.xml"
build seq s "$W/S2/items.xml" -e "$W/list.c"
check "seq: exit 0" test "$rc" = 0
check "seq: P1 in element 2" has_frame seq "1 50 400 P1"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items><item><type>pagetemplate</type><ID>1</ID></item>'
	echo '<item><ID>1</ID><pageitemID>134</pageitemID></item></items>'
} >"$W/S3/items.xml"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items><item><type>pagetemplate</type><ID>1</ID></item>'
	echo '<item><ID>1</ID><pageitemID>101</pageitemID><elementID>-47</elementID></item></items>'
} >"$W/S3/keep.xml"
build seqkeep s "$W/S3/keep.xml" -e "$W/list.c"
check "seqkeep: the build read by the script" grep -qF "seq 1 1 101 1 [P1] [Catalogue] [" "$W/seqkeep.out"
check "seqkeep: 0 keeps the element" has_frame seqkeep "1 50 50 P1"
build badpi s "$W/S3/items.xml" -e "$W/list.c"
check "badpi: exit 0" test "$rc" = 0
check "badpi: error 14" sh -c "grep -qF 'Error 14' '$W/badpi.out' '$W/badpi.log'"
check "badpi: the product keeps its page item" has_frame badpi "1 50 50 Q"

# 10. Check-size, pre- and page-template-applied scripts (SQLite pool):
# page item 130's check-size script 40 prints every situation and refuses
# product 9 in element 1; pre-scripts 43 (start page 2), 44 (a message),
# 48 (writes past its message buffer) and the missing 99 through
# productlist::establish; template 1 with barrier 45.
pageitem_vezi C 100 40 >"$W/130.vezi"
sqlite3 "$W/test.db" "alter table pageitems add column buildSupportScript integer;
insert into pageitems values(130, 'C', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '', readfile('$W/130.vezi'), 0, 40);
create table userxdomain(UserID integer, domainID integer); insert into userxdomain values(5, 0);
insert into actions values(40, 'size', 'int main () { printf (\"S %d r%d e%d x%.0f l%.0f i%d n%d\\n\", gSituation, gRecordID, gElement, gGridPosX, gElementLeft, gImporter != 0, itemlist::length (gFrames)); if (gSituation == 2 && gRecordID == 9 && gElement == 1) return 1; return 0; }', '', '', 48, 0, 0);
insert into actions values(43, 'page', 'int main () { *gPage = 2; return 0; }', '', '', 14, 0, 0);
insert into actions values(44, 'stop', 'int main () { strcpy (gErrMess, \"No space left\"); return 1; }', '', '', 14, 0, 0);
insert into actions values(48, 'long', 'int main () { int i; for (i = 0; i < 2000; i++) gErrMess[i] = ''x''; return 0; }', '', '', 14, 0, 0);
insert into actions values(45, 'applied', 'int main () { printf (\"A %d %d %d\\n\", gPage, gScriptType, gRecordID); return 0; }', '', '', 54, 0, 0);"
mkdir -p "$W/C1" "$W/C2"
items "$W/C1/items.xml" 1 "" 1:130 2:130
build checksize s "$W/C1/items.xml" -e "$W/list.c"
check "checksize: exit 0" test "$rc" = 0
expected='S 1 r1 e1 x0 l50 i1 n0
S 5 r1 e1 x0 l50 i0 n1
S 2 r1 e1 x0 l50 i0 n1
S 20 r1 e1 x0 l50 i0 n1
S 21 r1 e1 x110 l50 i0 n1
S 1 r2 e1 x110 l50 i1 n0
S 5 r2 e1 x110 l50 i0 n1
S 2 r2 e1 x110 l50 i0 n1
S 20 r2 e1 x110 l50 i0 n1
S 21 r2 e1 x220 l50 i0 n1'
check "checksize: the situations in order" test "$(grep '^S ' "$W/checksize.out")" = "$expected"
items "$W/C2/items.xml" 1 "" 9:130
build refused s "$W/C2/items.xml" -e "$W/list.c"
check "refused: exit 0" test "$rc" = 0
check "refused: refused in element 1" grep -qxF "S 2 r9 e1 x0 l50 i0 n1" "$W/refused.out"
check "refused: placed in element 2" has_frame refused "1 50 400 C"

# Frames a check-size script makes join the product (its list and group),
# frames it deletes leave it: page item 131's script 49 makes a frame for
# product 1 and deletes product 2's frame, both in situation 20; in
# situation 1 the engine handle gImporter reaches itemlist::convert_to_trailer,
# a plain number does not.
sqlite3 "$W/test.db" "insert into pageitems values(131, 'C', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '', readfile('$W/130.vezi'), 0, 49);
insert into actions values(49, 'frames', 'int main () { ItemRef f = item::alloc (); int i; printf (\"T %d r%d n%d\\n\", gSituation, gRecordID, itemlist::length (gFrames)); if (gSituation == 1) printf (\"C %d %d\\n\", itemlist::convert_to_trailer (gImporter, gFrames), itemlist::convert_to_trailer (12345, gFrames)); if (gSituation == 20 && gRecordID == 1) printf (\"M %d\\n\", frame::create2 (f, 0, 400.0, 700.0, 450.0, 750.0, 1, \"\", 0)); if (gSituation == 20 && gRecordID == 2) { itemlist::get (gFrames, f, 0); frame::remove (f); } if (gSituation == 21) for (i = 0; i < itemlist::length (gFrames); i++) { itemlist::get (gFrames, f, i); printf (\"G r%d %d\\n\", gRecordID, frame::get_vomragroup (f)); } return 0; }', '', '', 48, 0, 0);"
mkdir -p "$W/C3"
items "$W/C3/items.xml" 1 "" 1:131 2:131
build madedeleted s "$W/C3/items.xml" -e "$W/list.c"
check "madedeleted: exit 0" test "$rc" = 0
check "madedeleted: the lists" test "$(grep -E '^T 2[01] |^M ' "$W/madedeleted.out")" = "T 20 r1 n1
M 0
T 21 r1 n2
T 20 r2 n1
T 21 r2 n0"
check "madedeleted: gImporter names the engine" test "$(grep '^C ' "$W/madedeleted.out")" = "C 0 -1
C 0 -1"
check "madedeleted: one group for product 1" sh -c "test \$(grep '^G r1 ' '$W/madedeleted.out' | sort -u | wc -l) = 1 && test \$(grep -c '^G r1 ' '$W/madedeleted.out') = 2 && ! grep -q '^G r1 0$' '$W/madedeleted.out'"
check "madedeleted: the new frame" has_frame madedeleted "1 400 700 "
check "madedeleted: product 2's frame gone" test "$(frames madedeleted | wc -l)" = 2

# The page-template-applied script of template 1 on run 1's list.
sqlite3 "$W/test.db" "update pagetemplates set Barrier = 45 where ID = 1;"
build applied s "$W/F2/items.xml" -e "$W/list.c"
sqlite3 "$W/test.db" "update pagetemplates set Barrier = 0 where ID = 1;"
check "applied: exit 0" test "$rc" = 0
check "applied: pages 1 and 2" test "$(grep '^A ' "$W/applied.out")" = "A 1 2 1
A 2 2 14"
check "applied: the frames of run 1" test "$(frames applied)" = "$(frames run1)"

# Pre-scripts through productlist::establish on a document of two pages.
mkdir -p "$W/R"
{
	echo '<?xml version="1.0" encoding="UTF-8"?>'
	echo '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="R.vezi">'
	echo ' <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="595" default_pageheight="842" facing_pages="false" first_page_type="right"/>'
	echo ' <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>'
	echo ' <pages><page uid="160" num="0" width="595" height="842" pagetemplate="0" section_index="0"/><page uid="161" num="1" width="595" height="842" pagetemplate="0" section_index="-1"/></pages>'
	echo ' <elements></elements>'
	echo '</vkt:elementlist>'
} >"$W/R/R.vezi"
# pre.c ID: one product (P1) established from page 1 with pre-script ID;
# the answer, the message and the frames of the document (list.c).
pre_c() {
	printf 'int main ()\n{\n\tProductList l = productlist::alloc ();\n\tProduct p = product::alloc ();\n\tchar m[4000];\n'
	printf '\tint e;\n\tproduct::set (p, 1, 1);\n\tproduct::set (p, 4, 101);\n\tproductlist::append (l, p);\n'
	printf '\te = productlist::establish (l, 0, 1, "", 1, 0, 0, %s, 0, "", m);\n' "$1"
	printf '\tprintf ("est %%d\\n[%%s]\\n", e, m);\n\treturn list_frames ();\n}\n'
}
for id in 43 44 48 99; do
	{
		sed 's/^int main ()$/int list_frames ()/' "$W/list.c"
		pre_c $id
	} >"$W/R/pre$id.c"
	vomra -c "$W/conn.xml" -l s -v "$W/pre$id.log" -i "$W/R/R.vezi" -e "$W/R/pre$id.c" -o "$W/R/R$id.pdf"
	cp "$W/log" "$W/pre$id.out"
done
check "pre 43: 0" grep -qxF "est 0" "$W/pre43.out"
check "pre 43: P1 on page 2 at (50,50)" has_frame pre43 "2 50 50 P1"
check "pre 43: P1 in the PDF's page 2" sh -c "pdftotext -f 2 -l 2 '$W/R/R43.pdf' - | grep -qx P1"
check "pre 43: page 1 empty" sh -c "! pdftotext -f 1 -l 1 '$W/R/R43.pdf' - | grep -q P1"
check "pre 43: the log" grep -qF "# Executing product placement script 43 of type 1" "$W/pre43.log"
check "pre 44: -126" grep -qxF "est -126" "$W/pre44.out"
check "pre 44: the engine's text" grep -qF "Error while executing import pre script." "$W/pre44.out"
check "pre 44: the script's message first" grep -qxF "[No space left" "$W/pre44.out"
check "pre 44: logged" grep -qF "# Error -126, script message : No space left" "$W/pre44.log"
check "pre 99: -122" grep -qxF "est -122" "$W/pre99.out"
check "pre 99: missing" grep -qF "Could not find the import/cleaning pre script 99 or the script is empty." "$W/pre99.out"
check "pre 48: -126" grep -qxF "est -126" "$W/pre48.out"
check "pre 48: error 14" sh -c "grep -qF 'Error 14' '$W/pre48.out' '$W/pre48.log'"
check "pre 48: the message stops at 1024 bytes" grep -qE '^\[x{1024}([^x]|$)' "$W/pre48.out"
# The batch binding of a page to template 1 runs the template's after-apply
# script 45 with the script type of batch calls, 6.
sqlite3 "$W/test.db" "update pagetemplates set Barrier = 45 where ID = 1;"
printf '<calls>\n<call method="setTemplateID"><path></path><scope>PAGE</scope><parent>0</parent><templateID>1</templateID><options></options><resultPath>%s</resultPath></call>\n</calls>\n' "$W/R/u.txt" >"$W/R/calls.xml"
vomra -c "$W/conn.xml" -l s -v "$W/bind.log" -i "$W/R/R.vezi" -j "$W/R/calls.xml" -o "$W/R/bind.pdf"
cp "$W/log" "$W/bind.out"
sqlite3 "$W/test.db" "update pagetemplates set Barrier = 0 where ID = 1;"
check "bind: exit 0" test "$rc" = 0
check "bind: the after-apply script with type 6" grep -qxF "A 1 6 0" "$W/bind.out"
finish
