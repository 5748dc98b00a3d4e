#!/usr/bin/python3
"""Fills tests/fixtures/vezi/html/names.vezi with one name:

  html_names.py TEMPLATE OUT NAME

NAME goes into every name field, escaped for where it stands: XML attribute
text for NAME, and in the placeholder string (PHNAME, quotes and backslashes
doubled), in the tags of the tagged text (TAGNAME: ":" after a backslash,
"<", ">" and "\\" as <0x..> tags) and in the text itself (TEXT, "<", ">"
and "\\" as <0x..> tags). A quote opens a quoted part of a tag's value in
tagged text, in any form: the names in tags, and the style names they refer
to (STYLENAME), go without quotes.
"""
import html
import sys


def unquoted(name):
    return "".join(c for c in name if c not in "\"'")


def tagged_name(name):
    return "".join("\\:" if c == ":" else "<0x%04X>" % ord(c) if c in "<>\\" else c for c in unquoted(name))


def tagged_text(name):
    return "".join("<0x%04X>" % ord(c) if c in "<>\\" else c for c in name)


def main():
    template, out, name = sys.argv[1:4]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    xml = lambda s: html.escape(s, quote=True)
    text = text.replace("PHNAME", xml(name.replace("\\", "\\\\").replace("'", "''")))
    text = text.replace("TAGNAME", xml(tagged_name(name)))
    text = text.replace("STYLENAME", xml(unquoted(name)))
    text = text.replace("TEXT", xml(tagged_text(name)))
    text = text.replace("NAME", xml(name))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


main()
