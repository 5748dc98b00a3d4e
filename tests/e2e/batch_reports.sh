#!/usr/bin/env bash
# Batch calls that report and rearrange: the product-group report with its
# scopes and options, the spread, notes and placeholder reports, the group
# moves, the page-template ids and the spread and page moves. Each numbered
# part starts from fresh copies of the fixtures.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup

fix="$src/tests/fixtures/vezi/batch"
# res METHOD RESULT: the runner reported the call with that result.
res() { grep -qE "^vomraapi::$1, arguments: -?[0-9]+, result: $2\$" "$CHECK_LOG"; }
# run DOC CALLS...: a fresh copy of the fixture DOC as $W/in.vezi, the calls
# in $W/c.xml, the PDF in $W/o.pdf, the main log in $W/main.txt.
run() {
	local doc=$1
	shift
	cp "$doc" "$W/in.vezi"
	rm -f "$W/o.pdf" "$W/main.txt"
	calls "$W/c.xml" "$@"
	vomra -i "$W/in.vezi" -j "$W/c.xml" -o "$W/o.pdf" -v "$W/main.txt"
}
# x FILE XPATH: the answer on one line (attributes blank-separated).
x() { xmllint --xpath "$2" "$1" 2>/dev/null | tr -s '\n' ' ' | sed 's/^ *//; s/ *$//'; }
# at TEXT: "page x y" (rounded) of each word TEXT of the PDF, joined by ",".
at() {
	python3 "$E2E_LIB/pdfwords.py" "$W/o.pdf" list | awk -v w="$1" '$6 == w {printf "%d %d %d\n", $1, $2 + 0.5, $3 + 0.5}' | paste -sd,
}
# The words of each page of the PDF, pages joined by "|".
texts() { pdftotext -layout "$W/o.pdf" - 2>/dev/null | tr -s ' \n' ' ' | sed 's/\f/|/g; s/ *| */|/g; s/^ //; s/[ |]*$//'; }
ascii() { ! LC_ALL=C grep -q '[^[:print:][:space:]]' "$1"; }
groups() { # scope, parent, options, file
	echo "<call method=\"getVomraGroups\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><options>$3</options><tmpFile>!$4</tmpFile></call>"
}
G="$fix/groups.vezi"
F="$fix/five_spreads.vezi"

# 1. The product-group report of the document.
run "$G" "$(groups DOCUMENT 0 '' "$W/g.xml")"
g="$W/g.xml"
grp='/*/groups/group[@id="900"]'
all "groups" 'test "$rc" = 0;res getVomraGroups 0;test "$(x $g "name(/*)")" = vkt:grouplist
x $g "string(/*/@*[local-name()=\"schemaLocation\"])" | grep -q "vkt_groups.xsd$"
test "$(x $g "/*/groups/group/@id")" = "id=\"900\" id=\"302\" id=\"320\""
test "$(x $g "$grp/record/@*")" = "id=\"5\" id2=\"6\" id3=\"7\" sid=\"s\""
test "$(x $g "$grp/parents/@*")" = "groupID=\"900\" pageID=\"0\" spreadID=\"0\""
test "$(x $g "$grp/spreads/spread/@id")" = "id=\"0\" id=\"1\""
test "$(x $g "$grp//page[@id=0]/frames/bbox/rect/@*[position()<5]")" = "x=\"50.0000\" y=\"50.0000\" width=\"200.0000\" height=\"100.0000\""
test "$(x $g "$grp//page[@id=0]/frames/frame/@id")" = "id=\"300\" id=\"301\""
test "$(x $g "concat($grp//frame[@id=300]/@origin,$grp//frame[@id=300]/@primary)")" = pagetrue
test "$(x $g "string($grp//frame[@id=300]/@visible)")" = true;test "$(x $g "string($grp//frame[@id=301]/@primary)")" = false
test "$(x $g "$grp//page[@id=1]/frames/frame/@id")" = "id=\"310\""
test "$(x $g "string(/*/groups/group[@id=302]/@pageitemID)")" = 77;test "$(x $g "count(//frame[@id=311])")" = 0;ascii $g'

# 2. Scopes and options.
run "$G" "$(groups PAGE 1 '' "$W/p.xml")" "$(groups VOMRAGROUP 302 '' "$W/v.xml")" \
	"$(groups DOCUMENT 0 'svg-frame:bbox' "$W/b.xml")" "$(groups DOCUMENT 0 'svg-group:off' "$W/n.xml")" \
	'<call method="getVomraGroups" ignoreError="1"><path></path><parent>0</parent><options></options><tmpFile></tmpFile></call>' \
	"$(groups PAGE 3 '' "$W/none.xml")"
all "scopes" 'test "$rc" = 0;test "$(x $W/p.xml "/*/groups/group/@id")" = "id=\"900\""
test "$(x $W/p.xml "//spread/@id") $(x $W/p.xml "//page/@id") $(x $W/p.xml "//frame/@id")" = "id=\"1\" id=\"1\" id=\"310\""
test "$(x $W/v.xml "/*/groups/group/@id")" = "id=\"302\""
test "$(x $W/b.xml "count(//frame)")" = "$(x $W/b.xml "count(//frame/bbox)")";test "$(x $W/b.xml "count(//frame)")" = 5
test "$(x $W/b.xml "count(//area)")" = 0;test "$(x $W/n.xml "count(//rect)")" = 0;test "$(x $W/n.xml "count(//frame)")" = 5
res getVomraGroups -1;test "$(grep -c "^ < Result: " $W/main.txt)" = 5;res getVomraGroups 538634;test ! -e $W/none.xml'

# 3. The other reports.
run "$G" \
	"<call method=\"getSpreads\"><path></path><scope>spread</scope><parent>0</parent><options></options><tmpFile>!$W/s.xml</tmpFile></call>" \
	"<call method=\"getNotes\"><path></path><scope>DOCUMENT</scope><parent>0</parent><options></options><tmpFile>!$W/notes.xml</tmpFile></call>" \
	'<call method="setNotes" ignoreError="1"><path></path><scope>DOCUMENT</scope><parent>0</parent><notes>n</notes><options></options></call>' \
	'<call method="setNotes" ignoreError="1"><path></path><scope>DOCUMENT</scope><parent>0</parent><notes>n</notes><options></options></call>' \
	"<call method=\"getPlaceholders\"><path></path><scope>DOCUMENT</scope><parent>0</parent><evalSyncStatus>true</evalSyncStatus><markChanges>true</markChanges><options></options><tmpFile>!$W/ph.xml</tmpFile></call>"
all "reports" 'test "$rc" = 0;res getSpreads 0;test "$(x $W/s.xml "name(/*)")" = vkt:spreadlist
test "$(x $W/s.xml "count(/*/spreads/spread)")" = 3
res getNotes 0;test "$(x $W/notes.xml "name(/*)")" = notes;test "$(x $W/notes.xml "count(/*/*)")" = 0
test "$(count "# Vomra API Call '"'setNotes'"' not implemented for now.")" = 1
test "$(grep -c "^vomraapi::setNotes, arguments: -\?[0-9]*, result: -1199$" $CHECK_LOG)" = 2
res getPlaceholders 0;test "$(x $W/ph.xml "name(/*)")" = vkt:placeholderlist'

# The element report of a document whose name holds a "ü": the character
# as a hexadecimal entity and no byte above 127; with "xmlschema" off the
# root is "elementlist" without namespace attributes; an unknown content
# word gives 538659 and no file.
elements() { # options, file
	echo "<call method=\"getElements\" ignoreError=\"1\"><path></path><scope>DOCUMENT</scope><parent>0</parent><options>$1</options><tmpFile>!$2</tmpFile></call>"
}
entity() { grep -qF 'documentName="Gr&#xFC;&#xDF;e.vezi"' "$1"; }
u="$W/Gr"$'\xc3\xbc\xc3\x9f'"e.vezi"
cp "$src/examples/one-page.vezi" "$u"
calls "$W/c.xml" "$(elements '' "$W/e.xml")" "$(elements 'xmlschema:off' "$W/plain.xml")" \
	"$(elements 'content:foo' "$W/foo.xml")"
rm -f "$W/main.txt"
vomra -i "$u" -j "$W/c.xml" -o "$W/o.pdf" -v "$W/main.txt"
all "element report" 'test "$rc" = 0;res getElements 0;entity $W/e.xml;ascii $W/e.xml
test "$(x $W/e.xml "name(/*)")" = vkt:elementlist
test "$(x $W/plain.xml "name(/*)") $(x $W/plain.xml "count(/*/elements)")" = "elementlist 1";! grep -q "xmlns" $W/plain.xml
res getElements 538659;test ! -e $W/foo.xml'

# 4. Group moves, one run each.
run "$G" '<call method="vomraGroupMoveBy"><path></path><groupUID>900</groupUID><offsetX>100</offsetX><offsetY>10</offsetY><options></options></call>'
all "move by" 'test "$rc" = 0;res vomraGroupMoveBy 0;test "$(at Gone)" = "1 150 60,2 160 70";test "$(at Gtwo)" = "1 50 200";test "$(at Gthree)" = "3 50 50"'
run "$G" '<call method="vomraGroupMoveTo"><path></path><scope>PAGE</scope><parent>2</parent><groupUID>302</groupUID><left>10</left><top>20</top><options></options></call>'
all "move to" 'test "$rc" = 0;res vomraGroupMoveTo 0;test "$(at Gtwo)" = "3 10 20";test "$(at Gone)" = "1 50 50,2 60 60"'
run "$G" '<call method="vomraGroupMoveBy"><path></path><groupUID>900</groupUID><offsetX>100</offsetX><options></options></call>'
all "move by, no offsetY" 'test "$rc" = 0;res vomraGroupMoveBy 538674;grep -qxF "    * Failed * parsing p_OffsetY" $W/main.txt
test "$(at Gone)" = "1 50 50,2 60 60"'
run "$G" '<call method="vomraGroupMoveBy"><path></path><groupUID>999</groupUID><offsetX>1</offsetX><offsetY>1</offsetY><options></options></call>'
check "move by, no group" res vomraGroupMoveBy 538637
imp='<call method="importGroup" ignoreError="1"><path></path><source>elsewhere</source><scope>PAGE</scope><parent>0</parent><groupUID>900</groupUID><left>0</left><top>0</top><options></options></call>'
run "$G" "$imp" "$imp"
all "import" 'test "$rc" = 0;test "$(count "# Vomra API Call '"'importGroup'"' not implemented for now.")" = 1
test "$(grep -c "^vomraapi::importGroup, arguments: -\?[0-9]*, result: -1199$" $CHECK_LOG)" = 2
test "$(at Gone)" = "1 50 50,2 60 60"'

# 5. Page templates.
printf 'old content' >"$W/u.txt"
run "$G" \
	"<call method=\"getTemplateID\"><path></path><scope>PAGE</scope><parent>0</parent><resultPath>$W/t.txt</resultPath><options></options></call>" \
	"<call method=\"setTemplateID\"><path></path><scope>PAGE</scope><parent>0</parent><templateID>0</templateID><options></options><resultPath>$W/u.txt</resultPath></call>" \
	"<call method=\"getTemplate\"><scope>PAGE</scope><parent>0</parent><options></options><tmpFile>!$W/t.xml</tmpFile></call>" \
	"<call method=\"getTemplateID\" ignoreError=\"1\"><path></path><scope>PAGE</scope><parent>0</parent><resultPath>$W</resultPath><options></options></call>" \
	'<call method="setTemplateID" ignoreError="1"><path></path><scope>PAGE</scope><parent>0</parent><options></options><resultPath></resultPath></call>'
all "templates" 'test "$rc" = 0;res getTemplateID 0;test "$(cat $W/t.txt)" = 0;test "$(stat -c %s $W/t.txt)" = 1
res setTemplateID 0;test "$(cat $W/u.txt)" = 1;res getTemplate 0;test ! -e $W/t.xml
res getTemplateID -1;res setTemplateID 538674;grep -qxF "    * Failed * parsing p_TemplateID" $W/main.txt'

# 6. Spread and page moves, one run each.
move_call() { # scope, parent, start, count
	echo "<call method=\"moveSpreadsOrPages\"><path></path><scope>$1</scope><parent>$2</parent><start>$3</start><count>$4</count><options></options></call>"
}
for c in "SPREAD 3 0 2|0|Spread C|Spread D|Spread A|Spread B|Spread E" "SPREAD 4 1 2|0|Spread A|Spread D|Spread E|Spread B|Spread C" \
	"SPREAD -1 3 2|0|Spread D|Spread E|Spread A|Spread B|Spread C"; do
	read -r s p st n <<<"${c%%|*}"
	want=${c#*|}
	run "$F" "$(move_call "$s" "$p" "$st" "$n")"
	all "move $s $p $st $n" "test \"\$rc\" = 0;res moveSpreadsOrPages ${want%%|*};test \"\$(texts)\" = \"${want#*|}\""
done
run "$F" "$(move_call SPREAD 1 1 2)"
all "move into the run" 'res moveSpreadsOrPages 538636;grep -qxF "Error in spreadMoveSpreads: target spread 1 is within the spreads to be moved  (1 .. 3)" $W/main.txt
test "$(texts)" = "Spread A|Spread B|Spread C|Spread D|Spread E"'
run "$F" "$(move_call PAGE 1 1 0)"
all "move no pages" 'res moveSpreadsOrPages 538634;grep -qxF "Error in pageMovePages: Cannot move ZERO pages" $W/main.txt'
run "$F" "$(move_call DOCUMENT 1 1 1)"
check "move in document scope" res moveSpreadsOrPages -1
run "$F" '<call method="moveSpreadsOrPages"><path></path><parent>1</parent><start>1</start><count>1</count><options></options></call>'
all "move without scope" 'res moveSpreadsOrPages -1;test "$(grep -c "^ < Result: " $W/main.txt)" = 0'

finish
