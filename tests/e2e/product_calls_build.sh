#!/usr/bin/env bash
# The batch calls that build and re-flow products, run through call files on
# the documents of pool B: build (counts, positions, scopes, inline items,
# failures and the once-only alert), placeTemplate (page and document
# scope, the re-flow of a page without page template, a page that is not
# there), documentReorganize and pageApplyGrid, and hostile arguments.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup
source "$src/tests/e2e/lib/pool_b.sh"
source "$src/tests/e2e/lib/product_calls.sh"
CHECK_LOG=$W/log

# build SCOPE PARENT ITEMS X Y RESULT: a build call (ignoreError).
build() {
	echo "<call method=\"build\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><itemsXML>$(esc "$3")</itemsXML><x>$4</x><y>$5</y><resultPath>$6</resultPath><options></options></call>"
}
# place SCOPE PARENT TEMPLATE RECORD X Y LEVEL RESULT: a placeTemplate call;
# LEVEL "-" leaves the reorganize element out.
place() {
	local level="<reorganize>$7</reorganize>"
	[ "$7" = - ] && level=
	echo "<call method=\"placeTemplate\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><templateID>$3</templateID><recordID>$(esc "$4")</recordID><x>$5</x><y>$6</y>$level<resultPath>$8</resultPath><options></options></call>"
}
# reorg INDEX LEVEL RESULT: a documentReorganize call.
reorg() {
	echo "<call method=\"documentReorganize\" ignoreError=\"1\"><path></path><pageIndex>$1</pageIndex><reorganize>$2</reorganize><options></options><resultPath>$3</resultPath></call>"
}
# grid PARENT GRID LEVEL RESULT: a pageApplyGrid call without scope.
grid() {
	echo "<call method=\"pageApplyGrid\" ignoreError=\"1\"><path></path><parent>$1</parent><gridId>$2</gridId><reorganize>$3</reorganize><options></options><resultPath>$4</resultPath></call>"
}
# moveP2: an eval call moving the frame of P2 to (400, 600).
moveP2() {
	local code='int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef f = item::alloc ();
	char t[256];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		if (strcmp (frame::gettext (f, t), "P2") == 0)
			frame::moveto (f, 400.0, 600.0);
	}
	return 0;
}'
	echo "<call method=\"eval\"><resultPath></resultPath><argument></argument><cscript>$(esc "$code")</cscript></call>"
}
# pos FILE: "text left top" of the probe's frames, sorted, joined by "|".
pos() { cut -d' ' -f1-3 "$1" | sort | paste -sd'|'; }
# group FILE TEXT: the group id of the frame with that text.
group() { awk -v t="$2" '$1 == t { print $4 }' "$1"; }
# alerts TEXT: how many lines of the run's output are TEXT.
alerts() { grep -cxF -- "$1" "$W/log"; }
# results: how many result lines the main log of the last run holds.
results() { grep -c " < Result: " "$1"; }
n=$W/n
F=$W/F
kBuildAlert="# Vomra API Call 'build' called without a page template."
kReorgAlert="# Vomra API Call 'reorganize' can't reorgnize pages without page template."

# 1. Builds on R: 14 products need a second page, 5 fit on the first.
runcalls b14 "$W/R.vezi" "$(build PAGE 0 "$W/I14" 60 60 "$n")"
all b14 'test "$rc" = 0;res build 0;test "$(cat $n)" = 1
test "$(pdfinfo $W/b14.pdf | awk "/^Pages:/ {print \$2}")" = 2
pdftotext -f 2 -l 2 $W/b14.pdf - | grep -qx P14'
runcalls b5 "$W/R.vezi" "$(build PAGE 0 "$W/I5" 60 60 "$n")" "$(probe "$F")"
all b5 'res build 0;test "$(cat $n)" = 0
test "$(pos $F)" = "P1 50 50|P2 160 50|P3 270 50|P4 50 110|P5 160 110"'
runcalls bspread "$W/R.vezi" "$(build SPREAD 0 "$W/I14" -1000 5000 "$n")"
all bspread 'res build 0;test "$(cat $n)" = 1'
runcalls binline "$W/R.vezi" "$(build PAGE 0 '<items><item><ID>1</ID><pageitemID>101</pageitemID></item></items>' 0 0 "$n")" \
	"$(probe "$F")"
all binline 'res build 0;test "$(cat $n)" = 0;test "$(pos $F)" = "P1 50 50"'

# 2. Build failures: no target page (the old result file stays), no page
# template (alerted once), items that cannot be read or hold nothing, no
# scope (nothing in the main log), a page that is not there.
echo 7 >"$n"
runcalls bdoc "$W/R.vezi" "$(build DOCUMENT 0 "$W/I5" 60 60 "$n")"
all bdoc 'res build 538645;test "$(cat $n)" = 7'
runcalls bnone "$W/N.vezi" "$(build PAGE 0 "$W/I5" 60 60 '')" "$(build PAGE 0 "$W/I5" 60 60 '')"
all bnone 'test "$(nres build -1199)" = 2;test "$(alerts "$kBuildAlert")" = 1
test "$(alerts "This is a call to the Vomra 2 products building machine.")" = 1
test "$(alerts "This MACHINE IS NOT SUPPORTED by vomra_pdf.")" = 1'
runcalls bitems "$W/R.vezi" "$(build PAGE 0 '<a/>' 60 60 '')" "$(build PAGE 0 '<items/>' 60 60 '')"
all bitems 'res build 538632;res build 538633'
runcalls bscope "$W/R.vezi" "<call method=\"build\" ignoreError=\"1\"><path></path><parent>0</parent><itemsXML>$W/I5</itemsXML><x>60</x><y>60</y><resultPath></resultPath><options></options></call>" \
	"$(build spread 0 "$W/I5" 60 60 '')"
all bscope 'test "$(nres build -1)" = 2;test "$(results $W/bscope.log)" = 0'
runcalls bparent "$W/R.vezi" "$(build PAGE 1 "$W/I5" 60 60 "$n")"
all bparent 'res build 538634'

# 3. placeTemplate on N: a placement answers its group id; without a level
# the page without page template cannot re-flow (alerted once) but the id
# is written; the document scope places nothing; a page that is not there.
g=$W/g
runcalls pnone "$W/N.vezi" "$(place PAGE 0 101 1 400 600 NONE "$g")" "$(probe "$F")"
all pnone 'res placeTemplate 0;test "$(pos $F)" = "P1 400 600";test "$(group $F P1)" -ne 0
test "$(cat $g)" = "$(group $F P1)"'
runcalls plevel "$W/N.vezi" "$(place PAGE 0 101 1 400 600 - "$g")" "$(place PAGE 0 102 2 50 50 - '')" "$(probe "$F")"
all plevel 'res placeTemplate 0;res placeTemplate -1;test "$(alerts "$kReorgAlert")" = 1
test "$(pos $F)" = "P1 400 600|P2 50 50";test "$(cat $g)" = "$(group $F P1)"'
runcalls pdoc "$W/N.vezi" "$(place DOCUMENT 5 101 1 400 600 NONE "$g")" "$(probe "$F")"
all pdoc 'res placeTemplate 0;test "$(cat $g)" = 5;test ! -s $F'
echo 7 >"$g"
runcalls ppage "$W/N.vezi" "$(place PAGE 1 101 1 400 600 NONE "$g")"
all ppage 'res placeTemplate 538634;test "$(cat $g)" = 7'
# A placement off the page fails but still answers (the parent's id).
runcalls poff "$W/N.vezi" "$(place PAGE 0 101 1 700 100 NONE '')" "$(place PAGE 0 101 1 700 100 NONE "$g")" \
	"$(probe "$F")"
all poff 'res placeTemplate 538645;res placeTemplate 0;test "$(cat $g)" = 0;test ! -s $F'

# 4. Re-flows of R built with 5 products after P2 went to (400, 600): NONE
# leaves it there, FULL puts it behind the others; N has no page template;
# a page that is not there. The page grid on G and N.
r=$W/r
runcalls rnone "$W/R.vezi" "$(build PAGE 0 "$W/I5" 60 60 '')" "$(moveP2)" "$(reorg 0 NONE "$r")" "$(probe "$F")"
all rnone 'res documentReorganize 0;test "$(cat $r)" = 1
test "$(pos $F)" = "P1 50 50|P2 400 600|P3 270 50|P4 50 110|P5 160 110"'
runcalls rfull "$W/R.vezi" "$(build PAGE 0 "$W/I5" 60 60 '')" "$(moveP2)" "$(reorg 0 FULL "$r")" "$(probe "$F")"
all rfull 'res documentReorganize 0;test "$(cat $r)" = 1
test "$(pos $F)" = "P1 50 50|P2 160 110|P3 160 50|P4 270 50|P5 50 110"
grep -q "^# Reorganize starting at frame " $W/rfull.log;grep -qx "# Reorganize done with result code 0" $W/rfull.log'
rm -f "$W/r2"
runcalls rN "$W/N.vezi" "$(reorg 0 FULL "$r")" "$(reorg 0 FULL "$W/r2")"
all rN 'test "$(nres documentReorganize 0)" = 2;test "$(cat $r)" = 0;test "$(cat $W/r2)" = 0
test "$(alerts "$kReorgAlert")" = 1'
rm -f "$r"
runcalls rpage "$W/N.vezi" "$(reorg 1 FULL "$r")"
all rpage 'res documentReorganize 538634;test ! -e $r'
q=$W/q
runcalls gG "$W/G.vezi" "$(grid 0 3 NONE "$q")"
all gG 'res pageApplyGrid 0;test "$(cat $q)" = 1'
runcalls gN "$W/N.vezi" "$(grid 0 3 NONE "$q")"
all gN 'res pageApplyGrid 0;test "$(cat $q)" = 0'

# 5. Hostile arguments: items of 10,000 bytes (inline and as one product's
# text), record ids with quotes and without numbers.
pre="<items><item><ID>1</ID><pageitemID>101</pageitemID><stringID>"
post="</stringID></item></items>"
big=$pre$(head -c $((10000 - ${#pre} - ${#post})) /dev/zero | tr '\0' x)$post
junk=$(head -c 10000 /dev/zero | tr '\0' y)
calls "$W/hostile.c.xml" "$(build PAGE 0 "$big" 60 60 "$n")" "$(build PAGE 0 "$junk" 60 60 '')" \
	"$(place PAGE 0 101 '1,2,3,"a""b"' 400 600 NONE "$g")" "$(place PAGE 0 101 abc 400 600 NONE "$g")" \
	"$(place SPREAD 0 101 '1,2,3,"a""b"' 100 100 NONE '')"
vomra -c "$W/conn.xml" -l b -i "$W/R.vezi" -j "$W/hostile.c.xml" -o "$W/hostile.pdf" -v "$W/hostile.log" --logx "$W/api.log"
h=$W/hostile.log
all hostile 'test "${#big}" = 10000;test "$rc" = 0;res build 0;test "$(cat $n)" = 0;res build 538632
test "$(nres placeTemplate 0)" = 3;test "$(grep -c "^      (string)         itemsXML  \[ String 10000 bytes\]$" $h)" = 2
grep -qxF "      (string)     items (path)  $big" $h;grep -qxF "    (recordid)         recordID  [ 1,2,3,a\"b ]" $h
grep -qxF "    (recordid)         recordID  [ 0,0,0, ]" $h;test "$(cat $g)" -ne 0
! grep -qi "AddressSanitizer\|runtime error" $W/log'

# 6. Stored snippets (build-snippet-matches "tolerant": product and page
# item): snippet 1 of product 1 and page item 101 is stored in pool B
# (snippets.xml, snippets/1.idms: frames S1 at (0, 0) and S2 at (0, 50)) and
# is placed instead of P1, its two frames one group; snippet 2 of product 2
# has no file, so message 96 is written and P2 comes from its page item.
snippet_row() { # id record template width height
	printf '<snippet><id>%s</id><vomraGroupId>0</vomraGroupId><label>S%s</label><description></description><component></component><templateId>%s</templateId><publicationPlannerDocumentId></publicationPlannerDocumentId><documentName></documentName><documentPath></documentPath><recordId>%s</recordId><recordId2>0</recordId2><recordId3>0</recordId3><recordStringId></recordStringId><objectEntityClass></objectEntityClass><objectEntityId></objectEntityId><objectGroupId></objectGroupId><objectId></objectId><parentObjectEntityClass></parentObjectEntityClass><parentObjectEntityId></parentObjectEntityId><parentObjectGroupId></parentObjectGroupId><parentObjectId></parentObjectId><x>0.0</x><y>0.0</y><width>%s</width><height>%s</height><createdOn></createdOn><updatedOn></updatedOn><createdBy></createdBy><updatedBy></updatedBy></snippet>\n' \
		"$1" "$1" "$3" "$2" "$4" "$5"
}
{
	echo '<?xml version="1.0" encoding="UTF-8"?>'
	echo '<snippets>'
	snippet_row 1 1 101 100 90
	snippet_row 2 2 102 100 40
	echo '</snippets>'
} >"$B/snippets.xml"
mkdir -p "$B/snippets"
product_doc S 0 " <elements>
$(text_el 201 S1 0 0)
$(text_el 202 S2 0 50)
 </elements>" >"$B/snippets/1.idms"
snip() {
	echo "<call method=\"build\" ignoreError=\"1\"><path></path><scope>PAGE</scope><parent>0</parent><itemsXML>$(esc "$1")</itemsXML><x>60</x><y>60</y><resultPath></resultPath><options>build-snippet-matches:$2</options></call>"
}
two='<items><item><ID>1</ID><pageitemID>101</pageitemID></item><item><ID>2</ID><pageitemID>102</pageitemID></item></items>'
runcalls snippets "$W/R.vezi" "$(snip "$two" tolerant)" "$(probe "$F")"
all snippets 'res build 0;test "$(pos $F)" = "P2 160 50|S1 50 50|S2 50 100"
test "$(group $F S1)" = "$(group $F S2)";test "$(group $F S1)" -ne 0;test "$(group $F S1)" != "$(group $F P2)"
grep -qF "Cannot insert snippet 2 (" $W/snippets.log'
runcalls nosnippets "$W/R.vezi" "$(snip "$two" never)" "$(probe "$F")"
all nosnippets 'res build 0;test "$(pos $F)" = "P1 50 50|P2 160 50"'

finish
