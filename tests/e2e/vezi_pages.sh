#!/usr/bin/env bash
# Pages of hand-written vezi documents and what the run says of them: the
# overset warning names a page by its place in the document (1, 2, 3 ...),
# not by the number its section prints; a page that names a section the
# document does not have is reported once, naming the page and the section
# (its page-number characters print nothing); and a node that lacks an
# attribute of its group (a page without section_index, an element without
# textmodel) is passed over with a line in the main log naming the missing
# attribute.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

# doc NAME SECTIONS PAGES ELEMENTS: writes $W/NAME.vezi (three lists of
# nodes; an empty SECTIONS leaves the sections out).
doc() {
	local sections=
	[ -z "$2" ] || sections=" <sections>
$2
 </sections>"
	cat >"$W/$1.vezi" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="$1.vezi">
 <settings last_used_uid="900" default_pagewidth="300" default_pageheight="300" facing_pages="false" first_page_type="right" startpage="1"/>
 <layers><layer name="Layer 1" uid="120" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <styles><parastyles><parastyle uid="140" name="[No paragraph style]" is_root="1" is_default="0"><properties font="Arial" style="Regular" size="10"/></parastyle></parastyles></styles>
$sections
 <pages>
$3
 </pages>
 <elements>
$4
 </elements>
</vkt:elementlist>
EOF
}
# section INDEX UID START: a section in arabic numbers starting at START.
section() {
	echo "  <section index=\"$1\" uid=\"$2\" name=\"\" marker=\"\" type=\"arabic\" continue_num=\"0\" start_num=\"$3\" offset_num=\"0\" include_prefix=\"0\"/>"
}
# page NUM SECTION-INDEX: a page of uid 160 + NUM.
page() {
	echo "  <page uid=\"$((160 + $1))\" num=\"$1\" width=\"300\" height=\"300\" pagetemplate=\"0\" section_index=\"$2\"/>"
}
# frame ID PAGE-INDEX HEIGHT TEXT: a text frame 200 wide whose story (id
# ID + 300) is TEXT.
frame() {
	cat <<EOF
  <element id="$1" textmodel="$(($1 + 300))" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="$2" textmodel="0"/>
   <properties><bbox x="50" y="50" w="200" h="$3" type="TextFrame" layer="120" shape="Rectangle" origin="lt"/></properties>
   <textcontent><paragraph><content parastyle="[No paragraph style]">$4</content></paragraph></textcontent>
  </element>
EOF
}
long=$(for i in $(seq 1 200); do printf 'w%03d ' "$i"; done)
number='&lt;0x0018&gt;'
# run NAME [ARGS...]: $W/NAME.vezi to $W/NAME.pdf, its text in $W/NAME.txt
# (without the form feeds between pages).
run() {
	local name=$1
	shift
	vomra -i "$W/$name.vezi" -o "$W/$name.pdf" "$@"
	pdftotext "$W/$name.pdf" - 2>/dev/null | tr -d '\f' >"$W/$name.txt"
}

# --- the overset warning names the page by its place in the document ---
# Three pages, a second section from page 2 numbered from 10: the frame on
# page 3 prints 11 as its page number and is overset "at page 3".
doc overset "$(section 0 150 1; section 1 151 10)" "$(page 0 0; page 1 1; page 2 -1)" \
	"$(frame 201 0 40 "$number first")$(frame 202 2 40 "$number $long")"
run overset
check "overset: exit 0" test "$rc" = 0
check "overset: the page by its place in the document" has "Overset in text of frame 202 at page 3"
check "overset: not by its section's number" hasnt "at page 11"
check "overset: the page prints its section's number" grep -q "^11 w001 w002 " "$W/overset.txt"
check "overset: the first page prints 1" grep -qx "1 first" "$W/overset.txt"

# --- nodes that lack an attribute of their group: passed over, logged ---
# The second page has no section_index, the second frame no textmodel: the
# document has one page and the first frame; the main log names each
# missing attribute once. With both attributes there, neither line.
doc dropped "$(section 0 150 1)" "$(page 0 0; page 1 -1 | sed 's/ section_index="-1"//')" \
	"$(frame 201 0 40 kept)$(frame 202 0 40 dropped | sed 's/ textmodel="502"//')"
doc intact "$(section 0 150 1)" "$(page 0 0; page 1 -1)" "$(frame 201 0 40 kept)$(frame 202 1 40 drawn)"
for d in dropped intact; do
	run $d -v "$W/$d.vlog"
	check "$d: exit 0" test "$rc" = 0
done
lines() { test "$(grep -cxF "Node '$2' used in columns not found." "$W/$1.vlog")" = "$3"; }
checks "dropped" "lines dropped section_index 1;lines dropped textmodel 1;grep -qx kept '$W/dropped.txt'"
checks "dropped" "! grep -q dropped '$W/dropped.txt';pdfinfo '$W/dropped.pdf' | grep -qx 'Pages: *1'"
checks "intact" "lines intact section_index 0;lines intact textmodel 0;grep -qx drawn '$W/intact.txt'"
checks "intact" "pdfinfo '$W/intact.pdf' | grep -qx 'Pages: *2'"

# --- a page that names a section the document does not have ---
# Its page-number characters print nothing (a document without sections
# numbers no page), and the export warns once for each such section start,
# naming the page and the section.
# NAME:SECTIONS:SECTION INDEXES OF THE PAGES:WARNINGS (PAGE/SECTION ...).
for c in "nosections::0 -1:1/0" "twobad::0 1:1/0 2/1" "beyond:0:0 1:2/1" "fine:0:0 -1:"; do
	IFS=: read -r name secs idx warned <<<"$c"
	pages= frames= i=0
	for x in $idx; do
		pages+=$(page $i "$x")$'\n'
		frames+=$(frame $((201 + i)) $i 40 "$number p$i")$'\n'
		i=$((i + 1))
	done
	doc "$name" "$([ -z "$secs" ] || section 0 150 1)" "$pages" "$frames"
	run "$name"
	n=$([ -z "$secs" ] && echo 0 || echo 1)
	check "$name: exit 0" test "$rc" = 0
	set -- $warned
	check "$name: $# warning(s)" test "$(grep -c "which the document does not have" "$W/log")" = $#
	for w in "$@"; do
		pg=${w%/*} sec=${w#*/}
		check "$name: page $pg and section $sec named" has "Page $pg of '$W/$name.vezi' starts section $sec, which \
the document does not have (it has $n sections): no page number prints on the pages of that section."
		check "$name: no page number on page $pg" grep -qx " *p$((pg - 1))" "$W/$name.txt"
	done
	[ -n "$warned" ] || check "$name: page numbers 1 and 2" \
		sh -c "grep -qx '1 p0' '$W/$name.txt' && grep -qx '2 p1' '$W/$name.txt'"
done

finish
