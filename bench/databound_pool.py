#!/usr/bin/env python3
"""The data of the data-bound catalogue benchmarks, written into a folder:

  databound_pool.py <source folder> <work folder> <products>

<work>/pool      an XML data folder: the test pool T with page item 101 (a
                 150 x 110 pt block: a text frame with the product's name and
                 a line of text, a picture frame), the placeholders 7 (name),
                 8 (text) and 12 (picture) with their load actions, and the
                 data file products.xml of <products> products (id, name, text,
                 three prices, picture) that the actions read with xmlget
                 statements filtered by the product's id;
<work>/items.xml the product list of the build (page template 1, then every
                 product with page item 101);
<work>/conn.xml  the connection entry "b" to the data folder.

The same products.xml is the input of the peer comparison
(bench/peers_databound.sh).
"""
import os
import re
import shutil
import sys

src, work, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
pool = os.path.join(work, "pool")
shutil.rmtree(pool, ignore_errors=True)
shutil.copytree(os.path.join(src, "tests/fixtures/pool_t"), pool)
os.makedirs(os.path.join(pool, "actions"), exist_ok=True)
images = os.path.join(src, "examples/catalogue/images")

# The data file: one record a product.
with open(os.path.join(pool, "products.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<products>\n')
    for i in range(1, count + 1):
        f.write(
            "<product><id>%d</id><name>Product %d</name><text>Item %d, a line of text about it</text>"
            "<price1>%d.50</price1><price2>%d.00</price2><price3>%d.25</price3><image>%s</image></product>\n"
            % (i, i, i, i % 90 + 10, i % 70 + 5, i % 50 + 2, os.path.join(images, "product%d.jpg" % (i % 6 + 1))))
    f.write("</products>\n")

# Placeholders and their load actions (stored scrambled, as the program
# stores scripts: the table of the program's sources, base value 1 after the
# sixth byte).
cipher = open(os.path.join(src, "src/base/textcipher.cpp")).read()
start = cipher.index("chmap[255] = {")
table = [int(x, 16) for x in re.findall(r"0x([0-9A-F]{2})", cipher[start:cipher.index("};", start)])]


def scramble(text):
    org = text.encode()
    base = 1
    return bytes(table[(c + base) % 255] for c in org[:6]) + bytes([base]) + bytes(
        table[(c + base) % 255] for c in org[6:])


actions = {
    11: '"products.xml" xmlget name node products.product where id = <ID>',
    12: '"products.xml" xmlget text node products.product where id = <ID>',
    13: '"products.xml" xmlget image node products.product where id = <ID>',
}
for aid, text in actions.items():
    with open(os.path.join(pool, "actions", "%d.crpt" % aid), "wb") as f:
        f.write(scramble(text))


def definition(pid, kind, load):
    return ("<placeholder><id>%d</id><name>P%d</name><domain>D</domain><load>%d</load><store>0</store><lov>0</lov>"
            "<sync>0</sync><color><id>0</id></color><type>%s</type><style></style><styleid>0</styleid>"
            "<class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint>"
            "</placeholder>" % (pid, pid, load, kind))


with open(os.path.join(pool, "placeholder.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?><metadata>%s%s%s</metadata>\n'
            % (definition(7, "text", 11), definition(8, "text", 12), definition(12, "imageframe", 13)))

# Page item 101.
items_xml = os.path.join(pool, "pageitems.xml")
xml = open(items_xml).read()
end = xml.rindex("</pageitems>")
xml = xml[:end] + (
    "\t<pageitem><id>101</id><name>P1</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
    "<rightpos>150</rightpos><bottompos>110</bottompos><spread><position></position><leftitem>0</leftitem>"
    "<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id>"
    "</domain><kind>frames</kind><memberships></memberships></pageitem>\n") + xml[end:]
open(items_xml, "w").write(xml)
with open(os.path.join(pool, "pageitems/data/101.vezi"), "w") as f:
    f.write(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
        'pluginRevision="24810" documentPath="" documentName="101.vezi">\n'
        ' <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="600" default_pageheight="800" '
        'facing_pages="false" first_page_type="right"/>\n'
        ' <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" '
        'colorindex="0"/></layers>\n'
        ' <pages><page uid="160" num="0" width="600" height="800" pagetemplate="0" section_index="0"/></pages>\n'
        ' <elements>\n'
        '  <element id="201" textmodel="501" chainParentID="0" seq="0">\n'
        '   <parents idgroup="0" pageID="0" textmodel="0"/>\n'
        '   <properties><bbox x="0" y="0" w="150" h="40" type="TextFrame" layer="110" shape="Rectangle" '
        'origin="lt"/></properties>\n'
        '   <textcontent><paragraph><content parastyle="[No paragraph style]">'
        '%!TT&lt;qz: 7, 0&gt;name&lt;qz:&gt;&lt;0x000D&gt;&lt;qz: 8, 0&gt;text&lt;qz:&gt;</content></paragraph>'
        '</textcontent>\n'
        '  </element>\n'
        '  <element id="202" textmodel="0" chainParentID="0" seq="0">\n'
        '   <parents idgroup="0" pageID="0" textmodel="0"/>\n'
        '   <properties><bbox x="0" y="45" w="90" h="65" type="GraphicFrame" layer="110" shape="Rectangle" '
        'origin="lt"/><brelk2 placeholder="Placeholder=12 ID=0 Select=13 RelatedTo=3"/></properties>\n'
        '  </element>\n'
        ' </elements>\n'
        '</vkt:elementlist>\n')

with open(os.path.join(work, "items.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<items>\n<item><type>pagetemplate</type><ID>1</ID></item>\n')
    for i in range(1, count + 1):
        f.write("<item><ID>%d</ID><pageitemID>101</pageitemID></item>\n" % i)
    f.write("</items>\n")

with open(os.path.join(work, "conn.xml"), "w") as f:
    f.write('<?xml version="1.0"?><connections><connection><name>b</name><type>xml</type><server>%s</server>'
            "</connection></connections>\n" % pool)
