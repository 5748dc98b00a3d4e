#!/usr/bin/env python3
"""The shop pool of examples/datapool scaled to a number of products:

  shop_pool.py <build folder> <work folder> <products>

Runs the build's make_pool on examples/datapool into the work folder (the
data folder <work>/pool with its scrambled load actions, <work>/connections.xml
naming it "shop"), then makes the pool's product list <products> long:
product i is the shop's product (i - 1) % 24 + 1 under its own id, with its
name followed by the number i past the first round, its line of text, its
picture and a copy of that product's price records (quantity and value).
<work>/items.xml lists page template 1 and then every product on page
item 1, as the example's list does; the build reads it with

  vomra_pdf -c <work>/connections.xml -l shop -i examples/datapool/catalogue.vezi -p <work>/items.xml
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

build, work, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
subprocess.run([os.path.join(build, "examples", "make_pool"), os.path.join(src, "examples", "datapool"), work],
               check=True, stdout=subprocess.DEVNULL)
pool = os.path.join(work, "pool")


def text(node, tag):
    return node.findtext(tag) or ""


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


shop = ET.parse(os.path.join(pool, "products.xml")).getroot().findall("product")
prices = {}
for price in ET.parse(os.path.join(pool, "prices.xml")).getroot().findall("price"):
    prices.setdefault(text(price, "product"), []).append((text(price, "quantity"), text(price, "value")))

with open(os.path.join(pool, "products.xml"), "w") as products, \
        open(os.path.join(pool, "prices.xml"), "w") as price_file, \
        open(os.path.join(work, "items.xml"), "w") as items:
    products.write('<?xml version="1.0" encoding="UTF-8"?>\n<products>\n')
    price_file.write('<?xml version="1.0" encoding="UTF-8"?>\n<prices>\n')
    items.write('<?xml version="1.0" encoding="UTF-8"?>\n<items>\n<item><type>pagetemplate</type><ID>1</ID></item>\n')
    for i in range(1, count + 1):
        org = shop[(i - 1) % len(shop)]
        name = text(org, "name") if i <= len(shop) else "%s %d" % (text(org, "name"), i)
        products.write("\t<product><id>%d</id><name>%s</name><text>%s</text><picture>%s</picture></product>\n"
                       % (i, esc(name), esc(text(org, "text")), esc(text(org, "picture"))))
        for qty, value in prices.get(text(org, "id"), []):
            price_file.write("\t<price><product>%d</product><quantity>%s</quantity><value>%s</value></price>\n"
                             % (i, esc(qty), esc(value)))
        items.write("<item><ID>%d</ID><pageitemID>1</pageitemID></item>\n" % i)
    products.write("</products>\n")
    price_file.write("</prices>\n")
    items.write("</items>\n")
