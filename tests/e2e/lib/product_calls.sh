# Documents and probes of the batch calls that build and re-flow products,
# sourced after pool_b.sh (pool B, $W/conn.xml, items):
#
# $W/R.vezi: one page 600 x 800, not facing, page template 1; $W/N.vezi:
# the same page without page template; $W/G.vezi: N with the text frames
# 201 "A1" (50,50) and 202 "A2" (50,100) of group 201, 203 "B1" (300,50) of
# group 203 (persistent id 901), 204 "C" (300,300) without group, 100 x 40
# each. $W/I5, $W/I14: items files of the products 1-5 and 1-14 (page item
# 100 + n).
#
# esc TEXT: TEXT as XML character data.
# probe FILE: an eval call writing "text left top group" of every frame of
# the document into FILE, one line each.
# frames FILE: the lines of a probe's file, sorted.
# runcalls NAME DOC CALL...: the calls on DOC (pool b); the main log in
# $W/NAME.log, the PDF $W/NAME.pdf, the output in $W/NAME.out; $rc set.
# res METHOD RESULT: the run's output reports the call with that result.
# nres METHOD RESULT: how many calls of METHOD the run reports with RESULT.
product_doc() { # name pagetemplate elements
	cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="$1.vezi">
 <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="600" default_pageheight="800" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <pages><page uid="160" num="0" width="600" height="800" pagetemplate="$2" section_index="0"/></pages>
$3
</vkt:elementlist>
EOF
}
# placeholder_tag [PLACEHOLDER]: the frame's tag element, empty for none.
placeholder_tag() { [ -n "${1:-}" ] && echo "<brelk2 placeholder=\"$1\"/>"; }
# frame_el ID X Y TYPE TEXTMODEL TAG [CONTENT]: a frame 100 x 40.
frame_el() {
	cat <<EOF
  <element id="$1" textmodel="$5" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="0" textmodel="0"/>
   <properties><bbox x="$2" y="$3" w="100" h="40" type="$4" layer="110" shape="Rectangle" origin="lt"/>$6</properties>${7:-}
  </element>
EOF
}
# text_el ID TEXT X Y [PLACEHOLDER]: a text frame 100 x 40.
text_el() {
	frame_el "$1" "$3" "$4" TextFrame "$(($1 + 300))" "$(placeholder_tag "${5:-}")" "
   <textcontent><paragraph><content parastyle=\"[No paragraph style]\">$2</content></paragraph></textcontent>"
}
# graphic_el ID X Y [PLACEHOLDER]: a graphic frame 100 x 40 (no story).
graphic_el() { frame_el "$1" "$2" "$3" "" 0 "$(placeholder_tag "${4:-}")"; }
product_doc R 1 ' <elements></elements>' >"$W/R.vezi"
product_doc N 0 ' <elements></elements>' >"$W/N.vezi"
product_doc G 0 " <uidtranstable><uidtrans vomragroup=\"901\" frame=\"203\"/></uidtranstable>
 <elements>
$(text_el 201 A1 50 50 "Placeholder=0 Group=201 MyGroupMembers='202 '")
$(text_el 202 A2 50 100 'Placeholder=0 Group=201')
$(text_el 203 B1 300 50 'Placeholder=0 Group=203')
$(text_el 204 C 300 300)
 </elements>" >"$W/G.vezi"
items "$W/I5" "" "" 1 2 3 4 5
items "$W/I14" "" "" $(seq 1 14)

esc() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' <<<"$1"; }
probe() {
	local code='int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef f = item::alloc ();
	float x, y, r, b;
	char t[256];
	char line[512];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		frame::bbox (f, &x, &y, &r, &b);
		sprintf (line, "%s %.0f %.0f %d\n", frame::gettext (f, t), x, y, frame::get_vomragroup (f));
		strcat (gOutput, line);
	}
	return 0;
}'
	echo "<call method=\"eval\"><resultPath>$1</resultPath><argument></argument><cscript>$(esc "$code")</cscript></call>"
}
frames() { sort "$1" | paste -sd'|'; }
runcalls() {
	local name=$1 doc=$2
	shift 2
	calls "$W/$name.c.xml" "$@"
	vomra -c "$W/conn.xml" -l b -i "$doc" -j "$W/$name.c.xml" -o "$W/$name.pdf" -v "$W/$name.log"
	cp "$W/log" "$W/$name.out"
}
res() { grep -qE "^vomraapi::$1, arguments: -?[0-9]+, result: $2\$" "$W/log"; }
nres() { grep -cE "^vomraapi::$1, arguments: -?[0-9]+, result: $2\$" "$W/log"; }
