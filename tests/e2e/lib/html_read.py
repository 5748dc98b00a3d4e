#!/usr/bin/python3
"""Reads an exported HTML file with html5lib (a reader we did not write) and
prints what a check asks for:

  html_read.py FILE title              the title's text
  html_read.py FILE meta NAME          the content of each meta NAME, a line each
  html_read.py FILE style ID           the style attribute of the element ID
  html_read.py FILE attr ID NAME       attribute NAME of the element ID
  html_read.py FILE text ID            the text of the element ID
  html_read.py FILE children ID        the ids of the element's child elements
  html_read.py FILE class ID           the class attribute of the element ID
  html_read.py FILE count TAG          the number of TAG elements
  html_read.py FILE values TAG NAME    attribute NAME of each TAG element, a
                                       line each
  html_read.py FILE srcdoc CLASS       the srcdoc of the first iframe of that class
  html_read.py FILE anchors            each link: its attribute names (comma-
                                       separated), a tab, its href, a tab, its text
  html_read.py FILE handlers           the elements with an attribute "on...":
                                       tag and attribute name, a line each
  html_read.py FILE shape              every element in document order, a line
                                       each: its depth, tag and attribute names;
                                       the page of an iframe's srcdoc follows it
                                       one level deeper

An element that is missing prints nothing and exits 1.
"""
import sys

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def find(root, ident):
    for el in root.iter():
        if el.get("id") == ident:
            return el
    return None


def shape(root, depth=0):
    lines = []
    for el in root.iter():
        if not isinstance(el.tag, str):
            continue
        lines.append("%d %s %s" % (depth, el.tag.replace(NS, ""), ",".join(sorted(el.attrib))))
        if el.get("srcdoc") is not None:
            lines += shape(html5lib.parse(el.get("srcdoc"), namespaceHTMLElements=True), depth + 1)
    return lines


def main():
    path, what, *args = sys.argv[1:]
    with open(path, "rb") as f:
        root = html5lib.parse(f.read(), namespaceHTMLElements=True)
    if what == "title":
        t = root.find(".//%stitle" % NS)
        print(t.text if t is not None and t.text else "")
        return 0
    if what == "meta":
        for m in root.iter(NS + "meta"):
            if m.get("name") == args[0]:
                print(m.get("content"))
        return 0
    if what == "count":
        print(sum(1 for _ in root.iter(NS + args[0])))
        return 0
    if what == "anchors":
        for a in root.iter(NS + "a"):
            print("%s\t%s\t%s" % (",".join(sorted(a.attrib)), a.get("href"), "".join(a.itertext())))
        return 0
    if what == "values":
        for el in root.iter(NS + args[0]):
            if el.get(args[1]) is not None:
                print(el.get(args[1]))
        return 0
    if what == "shape":
        print("\n".join(shape(root)))
        return 0
    if what == "handlers":
        for el in root.iter():
            for name in el.attrib:
                if name.lower().startswith("on"):
                    print("%s %s" % (el.tag.replace(NS, ""), name))
        return 0
    if what == "srcdoc":
        for el in root.iter(NS + "iframe"):
            if args[0] in (el.get("class") or "").split():
                print(el.get("srcdoc"))
                return 0
        return 1
    el = find(root, args[0])
    if el is None:
        return 1
    if what == "style":
        print(el.get("style"))
    elif what == "attr":
        value = el.get(args[1])
        if value is None:
            return 1
        print(value)
    elif what == "class":
        print(el.get("class"))
    elif what == "text":
        print("".join(el.itertext()))
    elif what == "children":
        for c in el:
            if c.get("id"):
                print(c.get("id"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
