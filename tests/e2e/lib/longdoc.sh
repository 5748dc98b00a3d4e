# long_vezi PAGES FILE [SHAPES]: writes a vezi document of PAGES pages of
# 400 by 500 points, SHAPES filled rectangles a page (3 unless given), no text.
long_vezi() {
	local n=$1 out=$2 per=${3:-3}
	{
		cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="long.vezi">
 <settings last_used_uid="9000000" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="400" default_pageheight="500" facing_pages="false" first_page_type="right"/>
 <metadata title="Long" author="vomra" description="" description_author="" keys="" copyright=""/>
 <layers>
  <layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/>
 </layers>
 <swatches>
  <swatch name="Blue" uid="120" space="rgb" c1="0" c2="0" c3="1" c4="0" is_process="0" is_visible="1"/>
 </swatches>
HEAD
		awk -v n="$n" -v per="$per" 'BEGIN {
			print " <pages>"
			for (i = 0; i < n; i++)
				printf "  <page uid=\"%d\" num=\"%d\" width=\"400\" height=\"500\" pagetemplate=\"0\" section_index=\"%d\"/>\n", 1000 + i, i, i ? -1 : 0
			print " </pages>\n <elements>"
			for (i = 0; i < n; i++)
				for (k = 0; k < per; k++) {
					printf "  <element id=\"%d\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\">\n", 100000 + per * i + k
					printf "   <parents idgroup=\"0\" pageID=\"%d\" textmodel=\"0\"/>\n   <properties>\n", i
					printf "    <bbox x=\"%d\" y=\"%d\" w=\"100\" h=\"80\" type=\"\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/>\n", 20 + (k % 3) * 100, 30 + (k + i) % 300
					print "    <fillcolor name=\"Blue\" type=\"rgb\" c1=\"0\" c2=\"0\" c3=\"255\" c4=\"0\" tint=\"-1\"/>\n   </properties>\n  </element>"
				}
			print " </elements>\n</vkt:elementlist>"
		}'
	} >"$out"
}
