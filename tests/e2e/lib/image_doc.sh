# Documents of image frames for the end-to-end scripts.
#
# image_doc OUT PATH...: writes the document OUT (.vezi) with one page of
# 300 x 200 points per PATH, each holding an image frame of 100 x 100 points
# at (50, 50) that shows that PATH.
image_doc() {
	local out=$1 i=0 path pages="" elements=""
	shift
	for path in "$@"; do
		pages+="<page uid=\"$((160 + i))\" num=\"$i\" width=\"300\" height=\"200\" pagetemplate=\"0\" section_index=\"0\"/>"
		elements+="<element id=\"$((201 + i))\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\">
   <parents idgroup=\"0\" pageID=\"$i\" textmodel=\"0\"/>
   <properties><bbox x=\"50\" y=\"50\" w=\"100\" h=\"100\" type=\"GraphicFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/></properties>
   <imagecontent><path>$path</path><pos blue_x=\"0\" blue_y=\"0\" blue_w=\"100\" blue_h=\"100\"/></imagecontent>
  </element>"
		i=$((i + 1))
	done
	cat >"$out" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="$(basename "$out")">
 <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="300" default_pageheight="200" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <pages>$pages</pages>
 <elements>
$elements
 </elements>
</vkt:elementlist>
EOF
}
