#!/usr/bin/env bash
# Oversets and continue frames of product builds with -p: a text too long for
# its frame goes on in the frame of the continue page item in the next
# element (and page), and a continuation that cannot take any of the text is
# given up within a few pages. Pool O is pool T with page items 150 to 154
# and template 8 "Flow" (two elements side by side), page item 155 a copy
# of 150 with a second frame "Stamp" (placeholder 7, an OnCreate rule that
# hides it); pool S holds page items
# 150 to 153 and template 8 on SQLite through ODBC. A continue page item
# (spread type continue) names itself as the variant for every page side.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/products_pool.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup

T=$src/tests/fixtures/pool_t
O=$W/pool_o
cp -r "$T" "$O"

# count PREFIX N: the words PREFIX01 ... PREFIXN.
count() { seq -f "$1%02g" 1 "$2" | tr '\n' ' ' | sed 's/ $//'; }
words=$(count w 60)
many=$(count v 320)
# The smart-item tag of a frame: label A and a link type.
smart() { printf "<brelk2 placeholder=\"reserved6s='&quot;A&quot; 0 0 %s&quot;&quot; 0 0'\"/>" "$1"; }
{
	sed '$d' "$T/pageitems.xml"
	pi_xml 150 Long 100 40 "" 151
	pi_xml 151 More 100 40 continue 0 151
	pi_xml 152 Stuck 100 40 "" 153
	pi_xml 153 Slot 100 5 continue 0 153
	pi_xml 154 Longer 100 40 "" 151
	pi_xml 155 Stamped 100 40 "" 151
	echo '</pageitems>'
} >"$O/pageitems.xml.new"
mv "$O/pageitems.xml.new" "$O/pageitems.xml"
pageitem_vezi "$words" 100 40 "$(smart 1)" >"$O/pageitems/data/150.vezi"
pageitem_vezi "" 100 40 "$(smart 1)" >"$O/pageitems/data/151.vezi"
pageitem_vezi "$words" 100 40 "$(smart 1)" >"$O/pageitems/data/152.vezi"
pageitem_vezi "" 100 5 "$(smart 3)" >"$O/pageitems/data/153.vezi"
pageitem_vezi "$many" 100 40 "$(smart 1)" >"$O/pageitems/data/154.vezi"
tab='&#9;'
stamp="  <element id=\"202\" textmodel=\"502\" chainParentID=\"0\" seq=\"0\">
   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>
   <properties><bbox x=\"0\" y=\"45\" w=\"100\" h=\"20\" type=\"TextFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/><brelk2 placeholder=\"Placeholder=7 RelatedTo=2 LayoutRules='-10 1 ''1''$tab''''$tab''''$tab'''''\"/></properties>
   <textcontent><paragraph><content parastyle=\"[No paragraph style]\">Stamp</content></paragraph></textcontent>
  </element>"
pageitem_vezi "$words" 100 40 "$(smart 1)" | python3 -c '
import sys
s = sys.stdin.read()
print(s.replace(" </elements>", sys.argv[1] + "\n </elements>"), end="")' "$stamp" >"$O/pageitems/data/155.vezi"
flow_els="$(el Left 1 '<HasMoreFrames>1</HasMoreFrames>' 50 50 250 200)$(el Right 2 '<HasMoreFrames>1</HasMoreFrames>' 300 50 500 200)"
{
	sed '$d' "$O/pagetemplates.xml"
	tpl 8 Flow 0 8 0 "$flow_els"
	echo '</pagetemplates>'
} >"$O/pagetemplates.xml.new"
mv "$O/pagetemplates.xml.new" "$O/pagetemplates.xml"
{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>o</name><type>xml</type><server>$O</server></connection>"
	echo "<connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
	echo '</connections>'
} >"$W/conn.xml"
# row ID NAME H SPREAD MIDDLE CONTINUE: a page item of pool S with the
# document of pool O.
row() {
	echo "insert into pageitems values($1, '$2', 0, 0, 100, $3, $4, 0, $5, 0, 0, 0, $6, '', readfile('$O/pageitems/data/$1.vezi'));"
}
sqlite_odbc "create table pageitems(ID integer, name text, leftpos real, toppos real, rightpos real, bottompos real,
  spreadID integer, leftid integer, middleid integer, rightid integer, domainid integer, kindID integer,
  continueid integer, memberships text, data blob);
$PAGEITEMS_VEZI
$(row 150 Long 40 0 0 151)
$(row 151 More 40 5 151 0)
$(row 152 Stuck 40 0 0 153)
$(row 153 Slot 5 5 153 0)
create table pagetemplates(ID integer, Name text, DocName text, PageType integer, SuccessorID integer,
  OpositeID integer, PageNum integer, OwnerID integer, Active integer, Barrier integer, Masterpages text, Templates text);
insert into pagetemplates values(8, 'Flow', '', 0, 8, 0, 0, 0, 1, 0, '', '<templates>$flow_els</templates>');"

# run NAME PAGEITEM [POOL]: template 8 and product 1 with the page item (pool
# O unless given); the number of pages of the PDF in $pages.
run() {
	mkdir -p "$W/$1"
	{
		echo '<?xml version="1.0" encoding="UTF-8"?><items>'
		echo '<item><type>pagetemplate</type><ID>8</ID></item>'
		echo "<item><ID>1</ID><pageitemID>$2</pageitemID></item></items>"
	} >"$W/$1/items.xml"
	vomra -c "$W/conn.xml" -l "${3:-o}" -v "$W/$1.log" -p "$W/$1/items.xml"
	pages=$(pdfinfo "$W/$1/items.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
}

# words NAME: the words of run NAME's PDF in reading order with their left
# edges, into $W/NAME.words; the words alone, blank-separated, on stdout.
words() {
	pdftotext -bbox "$W/$1/items.pdf" "$W/$1.html"
	python3 - "$W/$1.html" >"$W/$1.words" <<'EOF'
import re, sys
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="[\d.]+"[^>]*>([^<]*)</word>', open(sys.argv[1]).read()):
    print(m.group(2), m.group(1))
EOF
	cut -d' ' -f1 "$W/$1.words" | tr '\n' ' ' | sed 's/ $//'
}

# 1. The text goes on in the continue frame of element 2: one page, each
# word once and in order, the first in the left frame, the last in the right.
for pool in o s; do
	n=flow_$pool
	run $n 150 $pool
	check "$n: exit 0" test "$rc" = 0
	check "$n: one page ($pages)" test "$pages" = 1
	check "$n: every word once, in order" test "$(words $n)" = "$words"
	check "$n: w01 left of x 250" awk '$1 == "w01" && $2 < 250 { ok = 1 } END { exit !ok }' "$W/$n.words"
	check "$n: w60 right of x 300" awk '$1 == "w60" && $2 > 300 { ok = 1 } END { exit !ok }' "$W/$n.words"
done

# 2. A text of several pages goes on page after page: its overset shrinks
# from page to page, so it is never given up.
run longer 154
check "longer: exit 0" test "$rc" = 0
check "longer: more than 3 pages ($pages)" test "${pages:-0}" -gt 3
check "longer: every word once, in order" test "$(words longer)" = "$many"
check "longer: not given up" sh -c "! grep -qF 'Overset seems unsolvable!' '$W/longer.log'"

# 3. A continue frame too low for a line, of fixed size: the build gives the
# chain up after a few pages and ends well.
for pool in o s; do
	n=stuck_$pool
	run $n 152 $pool
	check "$n: exit 0" test "$rc" = 0
	check "$n: at most 3 pages ($pages)" test "${pages:-99}" -le 3
	check "$n: unsolvable" grep -qF "Overset seems unsolvable!" "$W/$n.log"
	check "$n: giving up" grep -qF "# Giving up solving oversets for this product" "$W/$n.log"
	check "$n: the first frame of the chain logged" grep -qF "Giving up solving overset at text chains beginning at:" "$W/$n.log"
done

# 4. The frames of a placed page item are linked with the product (the
# record id of placeholder 7 read back), run their OnCreate rules (Stamp is
# on the page and hidden, so the PDF lacks its text), and the continue
# frame, whose label A the first frame promised, loads nothing.
frame_list "$W/list.c" '"frame %.0f %.0f %.0f %.0f id %d %s\n", x, y, r, b, placeholder::get_value (f, "ID"), frame::gettext (f, t)'
mkdir -p "$W/stamped"
{
	echo '<?xml version="1.0" encoding="UTF-8"?><items>'
	echo '<item><type>pagetemplate</type><ID>8</ID></item>'
	echo "<item><ID>1</ID><pageitemID>155</pageitemID></item></items>"
} >"$W/stamped/items.xml"
vomra -c "$W/conn.xml" -l o -v "$W/stamped.log" -p "$W/stamped/items.xml" -e "$W/list.c"
check "stamped: exit 0" test "$rc" = 0
check "stamped: Stamp on the page, linked to product 1" grep -qxF "frame 50 95 150 115 id 1 Stamp" "$W/log"
check "stamped: Stamp hidden" sh -c "! pdftotext '$W/stamped/items.pdf' - | grep -qF Stamp"
check "stamped: every word once, in order" test "$(words stamped)" = "$words"
check "stamped: the OnCreate rule ran" grep -qE "^# Executing layout rule 'Hide/Show' for frame -?[0-9]+ on 'OnCreate' done successfully[.]$" "$W/stamped.log"
check "stamped: one promise kept" test "$(grep -cE "^# Suppress loading frame -?[0-9]+, got a promise by label 'A'[.]$" "$W/stamped.log")" = 1
# 5. Several products whose texts go on in continue frames, built with the
# PDF written while the build goes on (the chains of pages already written
# go as the build goes on) and exported whole after the build (an action
# script runs after the build, so the whole document waits for it): the
# same pages, the same text on each. Eight products of page item 150 fill
# a page each (a chain on one page), three of 154 several pages each.
printf 'int main ()\n{\n\treturn 0;\n}\n' >"$W/noop.c"
for case in "chains 150 8" "spans 154 3"; do
	read -r n item count <<<"$case"
	for way in stream whole; do
		mkdir -p "$W/$n$way"
		{
			echo '<?xml version="1.0" encoding="UTF-8"?><items>'
			echo '<item><type>pagetemplate</type><ID>8</ID></item>'
			for i in $(seq 1 "$count"); do echo "<item><ID>1</ID><pageitemID>$item</pageitemID></item>"; done
			echo '</items>'
		} >"$W/$n$way/items.xml"
		extra=()
		[ "$way" = whole ] && extra=(-e "$W/noop.c")
		vomra -c "$W/conn.xml" -l o -v "$W/$n$way.log" -p "$W/$n$way/items.xml" "${extra[@]}"
		check "$n $way: exit 0" test "$rc" = 0
	done
	check "$n: chains released while the build went on" \
		grep -qE '^# [0-9]+ pages written while the build went on, [1-9][0-9]* of their page items released$' "$W/${n}stream.log"
	check "$n: the whole export counts its pages" grep -q $'^\t# Exporting page 1 / ' "$W/${n}whole.log"
	pages=$(pdfinfo "$W/${n}whole/items.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
	check "$n: at least $count pages ($pages)" test "${pages:-0}" -ge "$count"
	check "$n: as many pages streamed" sh -c "pdfinfo '$W/${n}stream/items.pdf' | grep -qx 'Pages: *$pages'"
	check "$n: qpdf --check" qpdf --check "$W/${n}stream/items.pdf"
	for p in $(seq 1 "${pages:-0}"); do
		check "$n: page $p the same" cmp -s <(pdftotext -layout -f "$p" -l "$p" "$W/${n}stream/items.pdf" -) \
			<(pdftotext -layout -f "$p" -l "$p" "$W/${n}whole/items.pdf" -)
	done
done
finish
