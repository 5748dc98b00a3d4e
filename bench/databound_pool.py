#!/usr/bin/env python3
"""The data of the data-bound catalogue benchmarks, written into a folder:

  databound_pool.py <source folder> <work folder> <products>

<work>/pool      an XML data folder: the test pool T with page item 101 (a
                 150 x 110 pt block: a text frame with the product's name, a
                 line of text and the table placeholder of its price table, a
                 picture frame), page item 102 (the price table: one template
                 row of quantity and price that row action 31 of actions.xml
                 repeats for every price of the product), the placeholders 7
                 (name), 8 (text), 9 (the table), 12 (picture), 15 and 16 (the
                 cells) with their load actions, and the data file
                 products.xml of <products> products (id, name, text,
                 picture, three prices of quantity and amount) that the
                 actions read with xmlget statements filtered by the
                 product's or the price's id;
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

# The data file: one record a product, with its three prices (the rows of
# the price table).
QUANTITIES = (1, 10, 100)
with open(os.path.join(pool, "products.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<products>\n')
    for i in range(1, count + 1):
        f.write(
            "<product><id>%d</id><name>Product %d</name><text>A line about item %d</text>"
            "<image>%s</image><prices>%s</prices></product>\n"
            % (i, i, i, os.path.join(images, "product%d.jpg" % (i % 6 + 1)),
               "".join("<price><id>%d</id><productid>%d</productid><z>0</z><g></g><qty>%d</qty><amount>%d.%02d</amount></price>"
                       % (3 * (i - 1) + k + 1, i, QUANTITIES[k], (i * (k + 3)) % 90 + 10, (i * 7 + k * 25) % 100)
                       for k in range(3))))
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


PRICES = "products.product.prices.price"
actions = {
    11: '"products.xml" xmlget name node products.product where id = <ID>',
    12: '"products.xml" xmlget text node products.product where id = <ID>',
    13: '"products.xml" xmlget image node products.product where id = <ID>',
    # The table placeholder: the price table is the text of page item 102.
    14: 'int main ()\n{\n\t*gTableID = 102;\n\treturn 0;\n}\n',
    15: '"products.xml" xmlget qty node %s where id = <ID>' % PRICES,
    16: '"products.xml" xmlget amount node %s where id = <ID>' % PRICES,
    # The row action of the price table: the product's prices.
    # Its five columns: the price's id, two zeros, an empty string id and
    # an empty group.
    31: '"products.xml" xmlget id, z, z, g, g node %s where productid = <RootTableRecordID>' % PRICES,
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
    f.write('<?xml version="1.0" encoding="UTF-8"?><metadata>%s</metadata>\n'
            % "".join((definition(7, "text", 11), definition(8, "text", 12), definition(9, "table", 14),
                       definition(12, "imageframe", 13), definition(15, "text", 15), definition(16, "text", 16))))
# The action catalogue of the table module: the row action.
with open(os.path.join(pool, "actions.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?><actions><action><id>31</id><name>Prices</name>'
            "<sequencenr>1</sequencenr><inputdocumentation></inputdocumentation>"
            "<outputdocumentation></outputdocumentation><type>23</type><classid>0</classid></action></actions>\n")

# Page item 101: a text frame with the name, the line of text and the table
# placeholder, a picture frame right of the table. Page item 102: the price table (one
# template row of quantity and price, repeated by row action 31).
ITEM = ("\t<pageitem><id>%d</id><name>P%d</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
        "<rightpos>%d</rightpos><bottompos>%d</bottompos><spread><position></position><leftitem>0</leftitem>"
        "<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id>"
        "</domain><kind>frames</kind><memberships></memberships></pageitem>\n")
items_xml = os.path.join(pool, "pageitems.xml")
xml = open(items_xml).read()
end = xml.rindex("</pageitems>")
xml = xml[:end] + ITEM % (101, 1, 150, 110) + ITEM % (102, 2, 150, 40) + xml[end:]
open(items_xml, "w").write(xml)


def vezi(name, elements):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" '
        'pluginRevision="24810" documentPath="" documentName="%s">\n'
        ' <settings last_used_uid="600" pageelements_shown="0" default_pagewidth="600" default_pageheight="800" '
        'facing_pages="false" first_page_type="right"/>\n'
        ' <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" '
        'colorindex="0"/></layers>\n'
        ' <pages><page uid="160" num="0" width="600" height="800" pagetemplate="0" section_index="0"/></pages>\n'
        ' <elements>\n%s </elements>\n'
        '</vkt:elementlist>\n' % (name, elements))


def text_frame(eid, h, content):
    return (
        '  <element id="%d" textmodel="501" chainParentID="0" seq="0">\n'
        '   <parents idgroup="0" pageID="0" textmodel="0"/>\n'
        '   <properties><bbox x="0" y="0" w="150" h="%d" type="TextFrame" layer="110" shape="Rectangle" '
        'origin="lt"/></properties>\n'
        '   <textcontent><paragraph><content parastyle="[No paragraph style]">%s</content></paragraph>'
        '</textcontent>\n'
        '  </element>\n' % (eid, h, content))


with open(os.path.join(pool, "pageitems/data/101.vezi"), "w") as f:
    f.write(vezi("101.vezi", text_frame(
        201, 110, '%!TT&lt;qz: 7, 0&gt;name&lt;qz:&gt;&lt;0x000D&gt;&lt;qz: 8, 0&gt;text&lt;qz:&gt;&lt;0x000D&gt;'
        '&lt;qz: 9, 0&gt;prices&lt;qz:&gt;') +
        '  <element id="202" textmodel="0" chainParentID="0" seq="0">\n'
        '   <parents idgroup="0" pageID="0" textmodel="0"/>\n'
        '   <properties><bbox x="100" y="40" w="50" h="37" type="GraphicFrame" layer="110" shape="Rectangle" '
        'origin="lt"/><brelk2 placeholder="Placeholder=12 ID=0 Select=13 RelatedTo=3"/></properties>\n'
        '  </element>\n'))
# The first cell expands the row; both take their content from the row's
# record.
CELL = ("&lt;CellStart:1,1&lt;qzCell:%sContentMap1=12 ContentMap4=15&gt;&gt;&lt;tCellAttrTopInset:1&gt;"
        "&lt;tCellAttrBottomInset:1&gt;")
with open(os.path.join(pool, "pageitems/data/102.vezi"), "w") as f:
    f.write(vezi("102.vezi", text_frame(
        201, 40, "&lt;TableStart:1,2:0:0&lt;qzTable:&gt;&gt;&lt;ColStart:&lt;tColAttrWidth:45&gt;&gt;"
        "&lt;ColStart:&lt;tColAttrWidth:45&gt;&gt;&lt;RowStart:&lt;tRowAttrHeight:12&gt;&gt;"
        + CELL % "RowActionID=31 RowMany=1 " + "&lt;qz: 15, 0&gt;qty&lt;qz:&gt;&lt;CellEnd:&gt;"
        + CELL % "" + "&lt;qz: 16, 0&gt;price&lt;qz:&gt;&lt;CellEnd:&gt;&lt;RowEnd:&gt;&lt;TableEnd:&gt;")))

with open(os.path.join(work, "items.xml"), "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<items>\n<item><type>pagetemplate</type><ID>1</ID></item>\n')
    for i in range(1, count + 1):
        f.write("<item><ID>%d</ID><pageitemID>101</pageitemID></item>\n" % i)
    f.write("</items>\n")

with open(os.path.join(work, "conn.xml"), "w") as f:
    f.write('<?xml version="1.0"?><connections><connection><name>b</name><type>xml</type><server>%s</server>'
            "</connection></connections>\n" % pool)
