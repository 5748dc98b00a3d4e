# Fixture writers of the product-building scripts (pool B and its kin).
#
# pageitem_vezi TEXT W H [PROPS]: a page-item document holding one text frame
# W x H at (0, 0) with TEXT; PROPS is XML added to the frame's properties
# (a placeholder tag, say).
# pi_xml ID NAME W H [POSITION [CONTINUE [MIDDLE]]]: one row of pageitems.xml
# (MIDDLE the variant for all page sides).
# el NAME SEQU EXTRA LEFT TOP RIGHT BOTTOM: one page-template element.
# tpl ID NAME PAGETYPE SUCCESSOR OPOSITE ELEMENTS: one row of
# pagetemplates.xml.
pageitem_vezi() { # text w h [props]
	cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="pi.vezi">
 <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="600" default_pageheight="800" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <pages><page uid="160" num="0" width="600" height="800" pagetemplate="0" section_index="0"/></pages>
 <elements>
  <element id="201" textmodel="501" chainParentID="0" seq="0">
   <parents idgroup="0" pageID="0" textmodel="0"/>
   <properties><bbox x="0" y="0" w="$2" h="$3" type="TextFrame" layer="110" shape="Rectangle" origin="lt"/>${4:-}</properties>
   <textcontent><paragraph><content parastyle="[No paragraph style]">$1</content></paragraph></textcontent>
  </element>
 </elements>
</vkt:elementlist>
EOF
}
pi_xml() { # id name w h [position [continue [middle]]]
	printf '\t<pageitem><id>%s</id><name>%s</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos><rightpos>%s</rightpos><bottompos>%s</bottompos><spread><position>%s</position><leftitem>0</leftitem><middleitem>%s</middleitem><rightitem>0</rightitem><continue>%s</continue></spread><domain><id>0</id></domain><kind>frames</kind><memberships></memberships></pageitem>\n' "$1" "$2" "$3" "$4" "${5:-}" "${7:-0}" "${6:-0}"
}
el() { # name sequ extra left top right bottom
	printf '<template><Name>%s</Name><Active>1</Active><Sequ>%s</Sequ><Type>0</Type>%s<BBox><Left>%s</Left><Top>%s</Top><Right>%s</Right><Bottom>%s</Bottom></BBox></template>' "$@"
}
tpl() { # id name pagetype successor oposite elements
	printf ' <pagetemplate>\n  <ID><ID>%s</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID>\n  <Name>%s</Name><DocName></DocName><PageType>%s</PageType>\n  <Successor><ID>%s</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Successor>\n  <Oposite><ID>%s</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite>\n  <PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier><Masterpages></Masterpages>\n  <templates>%s</templates>\n </pagetemplate>\n' "$@"
}
# frame_list FILE PRINTF_ARGS: a script that prints one line per frame of
# the document with printf (PRINTF_ARGS), given the frame f, its bounds x, y,
# r, b and a text buffer t.
frame_list() {
	cat >"$1" <<EOF
int main ()
{
	ItemList l = itemlist::allframes ();
	ItemRef f = item::alloc ();
	float x, y, r, b;
	char t[256];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		frame::bbox (f, &x, &y, &r, &b);
		printf ($2);
	}
	return 0;
}
EOF
}
