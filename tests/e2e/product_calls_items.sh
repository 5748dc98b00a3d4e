#!/usr/bin/env bash
# The item list calls through call files on documents of pool B: the items
# report of a built document by scope (compact or indented, its copy file
# and the copy file's folders), the re-flow of a built document with a new
# item list, and their failures (unreadable or empty lists, a missing
# parent, long texts, copy files that cannot be written).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/calls.sh"
setup
source "$src/tests/e2e/lib/pool_b.sh"
source "$src/tests/e2e/lib/product_calls.sh"

# gi SCOPE PARENT OPTIONS TMPFILE: a getItems call.
gi() {
	echo "<call method=\"getItems\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><options>$3</options><tmpFile>$4</tmpFile></call>"
}
# si SCOPE PARENT ITEMS RESULTPATH: a setItems call (ITEMS as text).
si() {
	echo "<call method=\"setItems\" ignoreError=\"1\"><path></path><scope>$1</scope><parent>$2</parent><items>$(esc "$3")</items><options></options><resultPath>$4</resultPath></call>"
}
# built NAME ITEMSFILE CALL...: R built with the products of ITEMSFILE by
# the run, then the calls (as runcalls, with the call log in NAME.api).
# T5, T14: I5 and I14 behind the page template 1 of R.
items "$W/T5" 1 "" 1 2 3 4 5
items "$W/T14" 1 "" $(seq 1 14)
built() {
	local name=$1 list=$2
	shift 2
	calls "$W/$name.c.xml" "$@"
	vomra -c "$W/conn.xml" -l b -i "$W/R.vezi" -p "$list" -j "$W/$name.c.xml" -o "$W/$name.pdf" \
		-v "$W/$name.log" --logx "$W/$name.api"
	cp "$W/log" "$W/$name.out"
}
# products FILE: how many items of type product the report FILE holds.
products() { xmllint --xpath 'count(//*[local-name()="item"][type="product"])' "$1" 2>/dev/null; }
# ids FILE: the IDs of those items, blank-separated.
ids() {
	xmllint --xpath '//*[local-name()="item"][type="product"]/ID/text()' "$1" 2>/dev/null | tr -s '\n' ' ' |
		sed 's/ *$//'
}

# 1. Reports of R built with 1 to 14: page 2 on, the document, indented,
# "!" alone, the copy file in folders that are not there yet.
rm -rf "$W/new"
echo '<old>this text is longer than the report and goes</old>' >"$W/it.xml"
built rep "$W/T14" "$(gi PAGE 1 '' "!$W/it.xml")" "$(gi DOCUMENT 0 '' "!$W/doc.xml")" \
	"$(gi DOCUMENT 0 'xmlindent:true' "!$W/ind.xml")" "$(gi PAGE 0 '' '!')" "$(gi PAGE 0 '' "$W/plain.xml")" \
	"$(gi SPREAD 0 '' "!$W/new/sub/sp.xml")" "$(probe "$W/rep.f")"
all rep 'test "$rc" = 0;test "$(nres getItems 0)" = 6;test "$(products $W/it.xml)" = 1;test "$(ids $W/it.xml)" = 14
test "$(wc -l <$W/it.xml)" -le 1;! grep -q "<old>" $W/it.xml;test "$(xmllint --xpath "name(/*)" $W/it.xml)" = vkt:items
test "$(products $W/doc.xml)" = 14;test "$(ids $W/doc.xml)" = "$(seq 1 14 | paste -sd" ")"
test "$(wc -l <$W/doc.xml)" -le 1;test "$(wc -l <$W/ind.xml)" -gt 14;test "$(products $W/ind.xml)" = 14
test ! -e "$W/plain.xml";test ! -e "$W/!";test "$(products $W/new/sub/sp.xml)" = 14
grep -q "Page.getItems" $W/rep.log;grep -q "Document.getItems" $W/rep.log;grep -q "Spread.getItems" $W/rep.log
grep -q "tmppath  !$W/it.xml" $W/rep.log'

# 1b. The same report after the build call placed 1 to 14 on R.
runcalls bcall "$W/R.vezi" "<call method=\"build\" ignoreError=\"1\"><path></path><scope>PAGE</scope><parent>0</parent><itemsXML>$W/I14</itemsXML><x>60</x><y>60</y><resultPath></resultPath><options></options></call>" \
	"$(gi PAGE 1 '' "!$W/bc.xml")" "$(gi DOCUMENT 0 '' "!$W/bcd.xml")"
all bcall 'test "$rc" = 0;res build 0;test "$(nres getItems 0)" = 2;test "$(ids $W/bc.xml)" = 14
test "$(ids $W/bcd.xml)" = "$(seq 1 14 | paste -sd" ")"'

# 2. N holds no products: the report root alone.
runcalls none "$W/N.vezi" "$(gi DOCUMENT 0 '' "!$W/none.xml")"
all none 'test "$rc" = 0;res getItems 0;test "$(products $W/none.xml)" = 0
test "$(xmllint --xpath "count(//*[local-name()=\"item\"])" $W/none.xml)" = 0
test "$(xmllint --xpath "name(/*)" $W/none.xml)" = vkt:items'

# Gg: G with graphic frames (no stories) in place of its text frames.
product_doc Gg 0 " <uidtranstable><uidtrans vomragroup=\"901\" frame=\"203\"/></uidtranstable>
 <elements>
$(graphic_el 201 50 50 "Placeholder=0 Group=201 MyGroupMembers='202 '")
$(graphic_el 202 50 100 'Placeholder=0 Group=201')
$(graphic_el 203 300 50 'Placeholder=0 Group=203')
$(graphic_el 204 300 300)
 </elements>" >"$W/Gg.vezi"

# Gg's frames carry groups but no products: by element and by group (its
# persistent id) the report starts on the first page as the document's
# does, with Gg's groups as entries without product id; an element that is
# not there.
runcalls groups "$W/Gg.vezi" "$(gi ELEMENT 204 '' "!$W/el.xml")" "$(gi VOMRAGROUP 901 '' "!$W/gr.xml")" \
	"$(gi DOCUMENT 0 '' "!$W/gd.xml")" "$(gi ELEMENT 999 '' "!$W/no.xml")"
groupids() { xmllint --xpath '//*[local-name()="item"]/groupID/text()' "$1" 2>/dev/null | sort -n | paste -sd" "; }
all groups 'test "$rc" = 0;test "$(nres getItems 0)" = 3;res getItems 538638;test ! -e $W/no.xml
test "$(groupids $W/gd.xml)" = "0 201 901";test "$(groupids $W/el.xml)" = "0 201 901"
test "$(groupids $W/gr.xml)" = "0 201 901";test "$(ids $W/gd.xml)" = "0 0 0"
test "$(xmllint --xpath "string(/*/@ref)" $W/el.xml)" = element;test "$(xmllint --xpath "string(/*/@elementID)" $W/el.xml)" = 204'

# A frame with a story starts no item of its own: G (text frames in groups,
# no products) and a document of one text frame report none; of the two
# frames of examples/one-page.vezi only the one without a story is an item.
items_of() { xmllint --xpath 'count(//*[local-name()="item"])' "$1" 2>/dev/null; }
product_doc T1 0 " <elements>
$(text_el 204 C 300 300)
 </elements>" >"$W/T1.vezi"
for story_row in "G $W/G.vezi 0" "T1 $W/T1.vezi 0" "onepage $src/examples/one-page.vezi 1"; do
	read -r story_doc story_path story_items <<<"$story_row"
	runcalls "stories_$story_doc" "$story_path" "$(gi DOCUMENT 0 '' "!$W/st_$story_doc.xml")"
	all "stories $story_doc" 'test "$rc" = 0;res getItems 0;test "$(items_of $W/st_$story_doc.xml)" = "$story_items"'
done

# 3. R built with 1 to 5 re-flowed with 2 and 1: P2 takes the first place,
# P3 to P5 are gone; the items text is logged, then its path form.
two='<items><item><ID>2</ID><pageitemID>102</pageitemID></item><item><ID>1</ID><pageitemID>101</pageitemID></item></items>'
rm -f "$W/s"
built set "$W/T5" "$(si DOCUMENT 0 "$two" "$W/s")" "$(probe "$W/set.f")" "$(gi DOCUMENT 0 '' "!$W/set.xml")"
all set 'test "$rc" = 0;res setItems 0;test "$(cat $W/s)" = 1
test "$(cut -d" " -f1-3 $W/set.f | sort | paste -sd"|")" = "P1 160 50|P2 50 50"
test "$(pdftotext -f 1 -l 1 $W/set.pdf - | grep -c "^P[12]$")" = 2
! grep -q "^P[345] " $W/set.f;test "$(ids $W/set.xml)" = "2 1"
grep -q "Document.setItems" $W/set.log;grep -q "(string)            items  <items>" $W/set.log
grep -q "(string)     items (path)  <items>" $W/set.log'

# An items file as the list: the products 1 to 14 follow 1 to 5; a folder
# is no items file.
mkdir -p "$W/dir"
rm -f "$W/s2"
built file "$W/T5" "$(si DOCUMENT 0 "$W/I14" "$W/s2")" "$(gi DOCUMENT 0 '' "!$W/file.xml")" "$(si DOCUMENT 0 "$W/dir" '')"
all file 'test "$rc" = 0;test "$(cat $W/s2)" = 1;test "$(ids $W/file.xml)" = "$(seq 1 14 | paste -sd" ")"
res setItems 538632;test "$(pdfinfo $W/file.pdf | grep -c "^Pages: *2$")" = 1'

# 4. Failures: an empty items element, a text too short for XML (a file
# name then), no parent, no scope, a lower-case scope, an items file that is
# not there, a spread that is not there.
rm -f "$W/f1" "$W/f2"
built fail "$W/T5" "$(si DOCUMENT 0 '<items/>' '')" "$(si DOCUMENT 0 '<a/>' '')" \
	"<call method=\"setItems\" ignoreError=\"1\"><path></path><scope>DOCUMENT</scope><items>x</items><options></options><resultPath></resultPath></call>" \
	"<call method=\"setItems\" ignoreError=\"1\"><path></path><parent>0</parent><items>x</items><options></options><resultPath></resultPath></call>" \
	"$(si page 0 "$two" '')" "$(si DOCUMENT 0 "$W/missing.xml" "$W/f1")" "$(gi SPREAD 7 '' "!$W/f2")" \
	"<call method=\"getItems\" ignoreError=\"1\"><path></path><scope>PAGE</scope><parent>0</parent><options></options></call>" \
	"$(probe "$W/fail.f")"
all fail 'test "$rc" = 0;res setItems 538633;res setItems 538632;res setItems 538674;test "$(nres setItems -1)" = 2
grep -q "^    \* Failed \* parsing p_ParentID$" $W/fail.log;test "$(cat $W/f1)" = 0;res getItems 538636;test ! -e $W/f2
grep -q "^    \* Failed \* parsing p_TmpFilePath$" $W/fail.log;test "$(grep -c "^P[1-5] " $W/fail.f)" = 5
test "$(grep -c "items (path)  $W/missing.xml" $W/fail.log)" = 1;test "$(nres setItems 0)" = 1
test "$(grep -c "^Document.setItems$" $W/fail.log)" = 4;! grep -qi "^page.setItems" $W/fail.log'

# 5. Long and odd input: a 10,000-byte list that is XML with a long
# string id, one that does not parse, one that is no XML (a file name
# then); a list with no item and one of 2,000; a copy file under a file, in
# a folder, with a 10,000-byte name.
pad=$(head -c 20000 /dev/zero | tr '\0' 'x')
head='<items><item><ID>1</ID><stringID>Gr&#xFC;'
tail='</stringID><pageitemID>101</pageitemID></item></items>'
long=$head${pad:0:$((10000 - ${#head} - ${#tail}))}$tail
many="<items>$(for n in $(seq 1 2000); do printf '<item><ID>%d</ID><pageitemID>%d</pageitemID></item>' $n $((101 + n % 14)); done)</items>"
echo x >"$W/file"
mkdir -p "$W/dir"
rm -f "$W/l1" "$W/l2" "$W/l3" "$W/l4" "$W/l5"
built bad "$W/T5" "$(si DOCUMENT 0 "$long" "$W/l1")" "$(gi DOCUMENT 0 '' "!$W/long.xml")" \
	"$(si DOCUMENT 0 "<${pad:0:9999}" "$W/l2")" "$(si DOCUMENT 0 "${pad:0:10000}" "$W/l3")" \
	"$(gi DOCUMENT 0 '' "!$W/file/sub/x.xml")" "$(gi DOCUMENT 0 '' "!$W/dir")" "$(gi DOCUMENT 0 '' "!$W/${pad:0:10000}")" \
	"$(si DOCUMENT 0 '<items><x/></items>' "$W/l4")" "$(probe "$W/bad0.f")" \
	"$(si DOCUMENT 0 "$many" "$W/l5")" "$(gi DOCUMENT 0 '' "!$W/many.xml")"
all bad 'test "$rc" = 0;test "${#long}" = 10000;test "$(cat $W/l1)" = 1;grep -q "<stringID><!\[CDATA\[Gr&#xFC.xxx" $W/long.xml;! grep -q "ü" $W/long.xml
test "$(ids $W/long.xml)" = 1;test "$(cat $W/l2)" = 0;test "$(cat $W/l3)" = 0;test "$(nres setItems 0)" = 5
test ! -e $W/file/sub;test -d $W/dir;test "$(nres getItems -1)" = 3;test "$(nres getItems 0)" = 2
test "$(grep -c "items  \[ String 10000 bytes\]" $W/bad.log)" = 3;test "$(cat $W/l4)" = 1
! grep -q "^P[0-9]* " $W/bad0.f;test "$(cat $W/l5)" = 1;test "$(products $W/many.xml)" = 2000'

finish
