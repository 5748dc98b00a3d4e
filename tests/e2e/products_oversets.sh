#!/usr/bin/env bash
# Oversets and continue frames of product builds with -p: a text too long for
# its frame goes on in the frame of the continue page item in the next
# element (and page), and a continuation that cannot take any of the text is
# given up within a few pages. Pool O is pool T with page items 150 to 154
# and template 8 "Flow" (two elements side by side). A continue page item
# (spread type continue) names itself as the variant for every page side.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/products_pool.sh"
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
	echo '</pageitems>'
} >"$O/pageitems.xml.new"
mv "$O/pageitems.xml.new" "$O/pageitems.xml"
pageitem_vezi "$words" 100 40 "$(smart 1)" >"$O/pageitems/data/150.vezi"
pageitem_vezi "" 100 40 "$(smart 1)" >"$O/pageitems/data/151.vezi"
pageitem_vezi "$words" 100 40 "$(smart 1)" >"$O/pageitems/data/152.vezi"
pageitem_vezi "" 100 5 "$(smart 3)" >"$O/pageitems/data/153.vezi"
pageitem_vezi "$many" 100 40 "$(smart 1)" >"$O/pageitems/data/154.vezi"
{
	sed '$d' "$O/pagetemplates.xml"
	tpl 8 Flow 0 8 0 "$(el Left 1 '<HasMoreFrames>1</HasMoreFrames>' 50 50 250 200)$(el Right 2 '<HasMoreFrames>1</HasMoreFrames>' 300 50 500 200)"
	echo '</pagetemplates>'
} >"$O/pagetemplates.xml.new"
mv "$O/pagetemplates.xml.new" "$O/pagetemplates.xml"
{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>o</name><type>xml</type><server>$O</server></connection>"
	echo '</connections>'
} >"$W/conn.xml"

# run NAME PAGEITEM: template 8 and product 1 with the page item; the number
# of pages of the PDF in $pages.
run() {
	mkdir -p "$W/$1"
	{
		echo '<?xml version="1.0" encoding="UTF-8"?><items>'
		echo '<item><type>pagetemplate</type><ID>8</ID></item>'
		echo "<item><ID>1</ID><pageitemID>$2</pageitemID></item></items>"
	} >"$W/$1/items.xml"
	vomra -c "$W/conn.xml" -l o -v "$W/$1.log" -p "$W/$1/items.xml"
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
run flow 150
check "flow: exit 0" test "$rc" = 0
check "flow: one page ($pages)" test "$pages" = 1
check "flow: every word once, in order" test "$(words flow)" = "$words"
check "flow: w01 left of x 250" awk '$1 == "w01" && $2 < 250 { ok = 1 } END { exit !ok }' "$W/flow.words"
check "flow: w60 right of x 300" awk '$1 == "w60" && $2 > 300 { ok = 1 } END { exit !ok }' "$W/flow.words"

# 2. A text of several pages goes on page after page: its overset shrinks
# from page to page, so it is never given up.
run longer 154
check "longer: exit 0" test "$rc" = 0
check "longer: more than 3 pages ($pages)" test "${pages:-0}" -gt 3
check "longer: every word once, in order" test "$(words longer)" = "$many"
check "longer: not given up" sh -c "! grep -qF 'Overset seems unsolvable!' '$W/longer.log'"

# 3. A continue frame too low for a line, of fixed size: the build gives the
# chain up after a few pages and ends well.
run stuck 152
check "stuck: exit 0" test "$rc" = 0
check "stuck: at most 3 pages ($pages)" test "${pages:-99}" -le 3
check "stuck: unsolvable" grep -qF "Overset seems unsolvable!" "$W/stuck.log"
check "stuck: giving up" grep -qF "# Giving up solving oversets for this product" "$W/stuck.log"
check "stuck: the first frame of the chain logged" grep -qF "Giving up solving overset at text chains beginning at:" "$W/stuck.log"
finish
