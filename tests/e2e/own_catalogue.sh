#!/usr/bin/env bash
# A new user's catalogue of their own, written from docs/vezi.md and
# docs/datapool.md alone (nothing of examples/ is copied): a book list in an
# XML data folder of its own, its load actions scrambled by make_pool under
# the connection name "books", a page item with two text placeholders and a
# layout rule given with English point names, a page template with one grid
# element, a template document, an items list and a call file. Built with -p
# and with -j and saved with --save, it holds every title and price of the
# data file (read by xmllint), the saved document renders to the same text,
# qpdf --check is clean, the price stands below its title as the rule says,
# and a product missing from the data shows in the log as the guide says:
# its statement followed by "# no results found".
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
MP="$bin/../examples/make_pool"
S="$W/src"
mkdir -p "$S/pool/pageitems/data" "$S/actions"

# The data: six books with a title and a price.
cat >"$S/pool/books.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<books>
 <book><id>1</id><title>Paper Rivers</title><price>12.90</price></book>
 <book><id>2</id><title>The Salt Road</title><price>18.50</price></book>
 <book><id>3</id><title>Nine Lanterns</title><price>9.99</price></book>
 <book><id>4</id><title>Winter Orchard</title><price>21.00</price></book>
 <book><id>5</id><title>Copper Moths</title><price>14.25</price></book>
 <book><id>6</id><title>A Map of Tides</title><price>16.80</price></book>
</books>
EOF
cat >"$S/pool/panelstatements.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<panelstatements>
</panelstatements>
EOF
cat >"$S/pool/grids.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<grids>
</grids>
EOF
cat >"$S/pool/placeholder.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<metadata>
 <placeholder><id>11</id><name>Title</name><domain>Books</domain><load>301</load><store>0</store><lov>0</lov>
  <sync>0</sync><color><id>0</id></color><type>text</type><style></style><styleid>0</styleid><class>3</class>
  <syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>
 <placeholder><id>12</id><name>Price</name><domain>Books</domain><load>302</load><store>0</store><lov>0</lov>
  <sync>0</sync><color><id>0</id></color><type>text</type><style></style><styleid>0</styleid><class>3</class>
  <syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>
</metadata>
EOF
cat >"$S/pool/actions.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
 <action><id>301</id><name>Book title</name><sequencenr>1</sequencenr><inputdocumentation></inputdocumentation>
  <outputdocumentation></outputdocumentation><type>0</type></action>
 <action><id>302</id><name>Book price</name><sequencenr>2</sequencenr><inputdocumentation></inputdocumentation>
  <outputdocumentation></outputdocumentation><type>0</type></action>
</actions>
EOF
echo '"books.xml" xmlget title node books.book where id = <ID>' >"$S/actions/301.txt"
echo '"books.xml" xmlget price node books.book where id = <ID>' >"$S/actions/302.txt"
cat >"$S/pool/pageitems.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<pageitems>
 <pageitem><id>7</id><name>Book card</name><preview><src></src></preview><leftpos>0</leftpos>
  <toppos>0</toppos><rightpos>160</rightpos><bottompos>80</bottompos><spread><position></position>
  <leftitem>0</leftitem><middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread>
  <domain><id>0</id></domain><kind>frames</kind><memberships></memberships></pageitem>
</pageitems>
EOF
# vezi_doc WIDTH HEIGHT TEMPLATE STYLES: the opening of a document of one
# page (WIDTH x HEIGHT, on page template TEMPLATE): the root, its settings
# (complete, so that it can be saved), a layer, the root paragraph style and
# the style lines STYLES, up to the opened list of elements.
vezi_doc() {
	cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810">
 <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority=""
   default_pagewidth="$1" default_pageheight="$2" facing_pages="false" first_page_type="right"/>
 <layers>
  <layer name="Layer 1" uid="100" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/>
 </layers>
 <styles>
  <parastyles>
   <parastyle uid="120" name="[No paragraph style]" is_root="1" is_default="1"><properties font="Liberation Sans" style="Regular" size="11"/></parastyle>
$4
  </parastyles>
 </styles>
 <pages>
  <page uid="130" num="0" width="$1" height="$2" pagetemplate="$3" section_index="0"/>
 </pages>
 <elements>
EOF
}
# text_frame ID X Y W H CONTENT [TAG]: a text frame on the first page with
# one paragraph of tagged text CONTENT (XML-escaped) and the frame tag TAG
# (the placeholder attribute of brelk2, XML-escaped).
text_frame() {
	echo "  <element id=\"$1\" textmodel=\"$(($1 + 10))\" chainParentID=\"0\" seq=\"0\">"
	echo '   <parents idgroup="0" pageID="0" textmodel="0"/>'
	echo "   <properties><bbox x=\"$2\" y=\"$3\" w=\"$4\" h=\"$5\" type=\"TextFrame\" layer=\"100\" shape=\"Rectangle\"/>"
	[ -z "${7:-}" ] || echo "    <brelk2 placeholder=\"$7\"/>"
	echo '   </properties>'
	echo "   <textcontent><paragraph><content>$6</content></paragraph></textcontent>"
	echo '  </element>'
}
# The card: the title frame (labelled "Title") and the price frame, drawn at
# the card's top left and moved 4 mm below the title's bottom left corner by
# its layout rule.
{
	vezi_doc 160 80 0 ''
	text_frame 201 0 0 160 20 '%!TT&lt;qz: 11, 1&gt;Title&lt;qz:&gt;' "reserved6s='&quot;Title&quot; 0 0 0&quot;&quot; 0 0'"
	text_frame 202 0 0 160 20 '%!TT&lt;qz: 12, 1&gt;Price&lt;qz:&gt; EUR' \
		"LayoutRules='-13 16 ''Title''&#9;''bottom left''&#9;''top left''&#9;''0 4'''"
	echo ' </elements>'
	echo '</vkt:elementlist>'
} >"$S/pool/pageitems/data/7.vezi"
cat >"$S/pool/pagetemplates.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<pagetemplates>
 <pagetemplate>
  <ID><ID>3</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID>
  <Name>Book page</Name><DocName></DocName><PageType>0</PageType>
  <Successor><ID>3</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Successor>
  <Oposite><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite>
  <PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier><Masterpages></Masterpages>
  <templates>
   <template><Name>Cards</Name><Active>1</Active><Sequ>1</Sequ><Type>0</Type><HasMoreObjects>1</HasMoreObjects>
    <MinDistX>20</MinDistX><MinDistY>20</MinDistY><ColorIndex>3</ColorIndex>
    <BBox><Left>36</Left><Top>90</Top><Right>384</Right><Bottom>560</Bottom></BBox></template>
  </templates>
 </pagetemplate>
</pagetemplates>
EOF
# The template document: an A5 page on page template 3 with a heading.
{
	vezi_doc 420 595 3 '   <parastyle uid="121" name="Heading" is_root="0" is_default="0"><based_on name="[No paragraph style]" uid="120"/><properties style="Bold" size="20"/></parastyle>'
	text_frame 201 36 36 348 30 '&lt;ParaStyle:Heading&gt;Books of the season'
	echo ' </elements>'
	echo '</vkt:elementlist>'
} >"$S/books.vezi"
{
	echo '<items>'
	echo '<item><type>pagetemplate</type><ID>3</ID></item>'
	for id in 1 2 3 4 5 6; do echo "<item><ID>$id</ID><pageitemID>7</pageitemID></item>"; done
	echo '</items>'
} >"$S/items.xml"
cat >"$S/calls.xml" <<'EOF'
<calls>
<call method="build"><path></path><scope>PAGE</scope><parent>0</parent><itemsXML>@ITEMS@</itemsXML>
  <x>0</x><y>0</y><resultPath></resultPath><options></options></call>
</calls>
EOF

# make_pool: usage, then the folder under the connection name "books".
"$MP" -h >"$W/usage" 2>&1
check "make_pool -h: exit 0 and the usage" sh -c "test $? = 0 && grep -q '^usage: make_pool \[-n <connection name>\]' '$W/usage'"
check "make_pool without arguments: exit 1" sh -c "! '$MP' >/dev/null 2>&1"
"$MP" -n books "$S" "$W/out" >"$W/mp.log" 2>&1
check "make_pool: exit 0" test $? = 0
O="$W/out"
check "make_pool: the connection is named books" sh -c \
	"xmllint --xpath 'string(//connection/name)' '$O/connections.xml' | grep -qx books"
check "make_pool: the data folder is the copy" sh -c \
	"xmllint --xpath 'string(//connection/server)' '$O/connections.xml' | grep -qx '$O/pool'"
check "make_pool: a scrambled action each, no clear text" sh -c \
	"test -s '$O/pool/actions/301.crpt' && test -s '$O/pool/actions/302.crpt' && ! grep -q xmlget '$O/pool/actions/301.crpt'"
check "make_pool: the call file names the copied items list" grep -qF "<itemsXML>$O/items.xml</itemsXML>" "$O/calls.xml"

xmllint --xpath '//book/title' "$S/pool/books.xml" | sed 's#</title>#\n#g; s#<title>##g' | grep -v '^$' >"$W/titles"
xmllint --xpath '//book/price' "$S/pool/books.xml" | sed 's#</price>#\n#g; s#<price>##g' | grep -v '^$' >"$W/prices"
check "data: six books" test "$(wc -l <"$W/titles")" = 6
every_line() { local l; while read -r l; do grep -qF -- "$l" "$2" || { echo "missing: $l"; return 1; }; done <"$1"; }
BOOKS=(-c "$O/connections.xml" -l books -i "$S/books.vezi")

# -p, saved with --save.
vomra "${BOOKS[@]}" -p "$O/items.xml" -o "$W/books.pdf" --save "$W/books-saved.vezi" -v "$W/books.vlog"
checks "-p" "test $rc = 0;has 'Connection okay.';test -s $W/books-saved.vezi"
check "-p: qpdf --check" sh -c "qpdf --check '$W/books.pdf' >'$W/qpdf' 2>&1"
pdftotext "$W/books.pdf" "$W/books.txt"
check "-p: the heading of the template" grep -qx 'Books of the season' "$W/books.txt"
check "-p: every title" every_line "$W/titles" "$W/books.txt"
check "-p: every price" every_line <(sed 's/$/ EUR/' "$W/prices") "$W/books.txt"
check "-p: no placeholder text left" sh -c "! grep -qx 'Title' '$W/books.txt' && ! grep -q '^Price' '$W/books.txt'"
check "-p: the price 4 mm (11.3 pt) below its title, by the rule's English point names" python3 - "$W/books.pdf" <<'PY'
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
words = [(w, float(x), float(y)) for x, y, w in re.findall(r'xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)<', xml)]
title = [(x, y) for w, x, y in words if w == "Paper"][0]
price = [(x, y) for w, x, y in words if w == "12.90"][0]
# The title frame is 20 pt high: its bottom plus 4 mm is the price frame's top.
assert abs(price[0] - title[0]) < 0.5, (title, price)
assert abs((price[1] - title[1]) - (20 + 4 * 72 / 25.4)) < 1.0, (title, price)
PY

# The saved document renders without the pool to the same text.
vomra -i "$W/books-saved.vezi" -o "$W/saved.pdf"
check "saved: exit 0" test "$rc" = 0
check "saved: the same text" sh -c "pdftotext '$W/saved.pdf' - | cmp -s - '$W/books.txt'"

# -j: the call file builds the same.
vomra "${BOOKS[@]}" -j "$O/calls.xml" -o "$W/calls.pdf" --save "$W/calls-saved.vezi"
checks "-j" "test $rc = 0;grep -qE '^vomraapi::build, arguments: [0-9]+, result: 0\$' $W/log;test -s $W/calls-saved.vezi"
check "-j: the text of the -p build" sh -c "pdftotext '$W/calls.pdf' - | cmp -s - '$W/books.txt'"
check "-j: qpdf --check" sh -c "qpdf --check '$W/calls.pdf' >'$W/qpdf' 2>&1"

# A product the data does not hold: its statement and "# no results found"
# in the log, as the guide's grep finds it.
sed 's#<item><ID>6</ID>#<item><ID>99</ID>#' "$O/items.xml" >"$W/missing.xml"
vomra "${BOOKS[@]}" -p "$W/missing.xml" -o "$W/missing.pdf" -v "$W/missing.vlog"
check "missing: exit 0" test "$rc" = 0
check "missing: the guide's grep names the statements of id 99" sh -c \
	"grep -B3 '^# no results found' '$W/missing.vlog' | grep -c 'where id = 99' | grep -qx 2"
check "missing: the card of the missing book has its placeholders emptied (only ' EUR' stays)" sh -c \
	"pdftotext '$W/missing.pdf' - | grep -cx 'EUR' | grep -qx 1"
check "missing: no statement of a listed book finds nothing" sh -c \
	"! grep -B3 '^# no results found' '$W/missing.vlog' | grep -q 'where id = [1-5]\$'"

# The rule watching the build as well runs once more for each card when it
# is placed, where its price stands already below the title.
sed -i "s#LayoutRules='-13 16 #LayoutRules='-13 48 #" "$O/pool/pageitems/data/7.vezi"
vomra "${BOOKS[@]}" -p "$O/items.xml" -o "$W/onbuild.pdf" -v "$W/onbuild.vlog"
check "on build: exit 0" test "$rc" = 0
check "on build: the rule ran for each of the six cards" sh -c \
	"grep -cE \"^# Executing layout rule .* for frame -?[0-9]+ on 'OnBuild' done successfully[.]\$\" '$W/onbuild.vlog' | grep -qx 6"
check "on build: the text of the -p build" sh -c "pdftotext '$W/onbuild.pdf' - | cmp -s - '$W/books.txt'"

finish
