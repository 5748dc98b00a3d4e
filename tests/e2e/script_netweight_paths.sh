#!/usr/bin/env bash
# Net-weight texts, XML element paths and data files through scripts run with
# -e: get_netweight_str with and without typographic replacement (paragraph
# tags unified to one return, the empty text as U+200C), string::compare by
# net weight, reference paths with sibling, tag and position steps, element
# creation by path, and data files re-pointed in datafiles.xml (read back with
# xmllint) with the one alert of the data-file enabling.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup

# show: the text with returns and line feeds made visible.
show='int show (char* tag, char* b) { int i; printf ("%s[", tag); for (i = 0; i < strlen (b); i++) { if (b[i] == 13) printf ("<CR>"); else if (b[i] == 10) printf ("<LF>"); else printf ("%c", b[i]); } printf ("]\n"); return 0; }'

nbsp=$'\xc2\xa0'
row netweight 0 "" "$show"'
int main () { char b[256]; char t[64];
	get_netweight_str (b, "", 0, 1); show ("e1", b); get_netweight_str (b, "", 0, 0); show ("e0", b);
	get_netweight_str (b, "%!TT<ParaStyle:Body>Price", 0, 0); show ("p", b);
	get_netweight_str (b, "%!TT<ParaStyle:A>x<ParaStyle:A>y", 0, 0); show ("xy", b);
	strcpy (t, "%!TT<ParaStyle:A>x"); strcat (t, "\r\n"); strcat (t, "<ParaStyle:A>y"); get_netweight_str (b, t, 0, 0); show ("crlf", b);
	strcpy (t, "%!TT<ParaStyle:A>x"); strcat (t, "\r"); strcat (t, "<ParaStyle:A>y"); get_netweight_str (b, t, 0, 0); show ("cr", b);
	get_netweight_str (b, "<ParaStyle:A>z", 0, 0); show ("z", b);
	get_netweight_str (b, "it’s “ok” – 5′ ‖", 0, 1); show ("t1", b);
	get_netweight_str (b, "it’s “ok” – 5′ ‖", 0, 0); show ("t0", b);
	get_netweight_str (b, "a'"$nbsp"'b«", 0, 1); show ("nb1", b); get_netweight_str (b, "a'"$nbsp"'b«", 0, 0); show ("nb0", b);
	get_netweight_str (b, "<0x201c>", 0, 1); show ("lc", b); get_netweight_str (b, "%!TT<0x201c>", 0, 1); show ("tt", b);
	return 0; }' \
	"e1[ ]" "e0[<0x200C>]" "p[Price]" "xy[x<CR>y]" "crlf[x<CR>y]" "cr[x<CR>y]" "z[<CR>z]" \
	"t1[it's \"ok\" - 5' -]" "t0[it<0x2019>s <0x201C>ok<0x201D> <0x2013> 5<0x2032> <0x2016>]" \
	"nb1[a<0x00A0>b<0x00AB>]" "nb0[a<0x00A0>b<0x00AB>]" "lc[<0x201c>]" 'tt["]'

row compare 0 "" 'String s = string::alloc (); String e = string::alloc (); String n = string::alloc ();
	string::set (s, "abcX");
	printf ("%d %d %d %d ", string::compare (s, "abcY", 3, 1), string::compare (s, "abcY", 0, 1) != 0, string::compare (s, "abcY", -1, 1) != 0, string::compare (e, " ", 0, 1));
	string::set (n, string::get_netweight ("%!TT<ParaStyle:A>a<ParaStyle:A>“b”", 0, 0, 1)); printf ("[%d]\n", string::length (n));' \
	"0 1 1 0 [5]"

# The element paths of a structure built by the script.
paths='int show (char* path) { XMLElement e = 0; char s[64]; int r = xml::get_element_by_path (0, &e, path); strcpy (s, "");
	if (r == 0) xml::attribute_elem (e, "n", s); printf ("%s -> %d %s", path, r, s); if (r == 0) printf (" %s", xml::get_name (e)); printf ("\n"); return 0; }
int main () { XMLElement e = 0; XMLElement a = 0; int i; char t[32];
	for (i = 1; i <= 3; i++) { xml::create_element (&e, 0, "/items/item", 0); sprintf (t, "%d", i); xml::add_attribute_elem (e, "n", t); }
	xml::create_element (&e, 0, "/items/price", 0); xml::add_attribute_elem (e, "n", "P");'
row paths 0 "" "$paths"'
	show ("/items/item"); show ("/items/item[0]"); show ("/items/item[3]"); show ("/items/item/next+1");
	show ("/items/price/prev<item>"); show ("/items/item/next<price>"); show ("/items/item/last-1"); show ("/items/item/last+5");
	show ("/items/item/next"); show ("/items/item[3]/next+1"); show ("/items/price/next+1"); show ("/items//x");
	return 0; }' \
	"/items/item -> 0 1 item" "/items/item[0] -> 0 1 item" "/items/item[3] -> 0 3 item" "/items/item/next+1 -> 0 2 item" \
	"/items/price/prev<item> -> 0 3 item" "/items/item/next<price> -> 0 P price" "/items/item/last-1 -> 0 3 item" \
	"/items/item/last+5 -> 0 P price" "/items/item/next -> 0 1 item" "/items/item[3]/next+1 -> 0 P price" \
	"/items/price/next+1 -> 1235" "/items//x -> 0  items"

row create 0 "" "$paths"'
	printf ("c %d ", xml::create_element (&a, 0, "/a/b[3]", 0)); xml::get_element_by_path (0, &e, "/a"); printf ("%d ", xml::count_children (e));
	printf ("%d ", xml::create_element (&a, 0, "/a/b[3]", 0)); printf ("%d\n", xml::count_children (e));
	printf ("m %d ", xml::create_element (&a, 0, "/items/my-tag", 0)); xml::get_element_by_path (0, &e, "/items"); printf ("%d\n", xml::count_children (e));
	show ("/items/my-tag");
	printf ("big %d %d\n", xml::create_element (&a, 0, "/z/item[100000000]", 0), xml::create_element (&a, 0, "/z/item[x]", 0));
	xml::get_element_by_path (0, &e, "/z"); printf ("z %d\n", xml::count_children (e));
	show ("/items/item/next+99999999999999999999"); show ("/items/item[-5]");
	return 0; }' \
	"c 0 3 0 3" "m 500 4" "/items/my-tag -> 1235" "big 500 500" "z 0" \
	"/items/item/next+99999999999999999999 -> 1235" "/items/item[-5] -> 0 1 item"

# Data files of the XML folder X.
X="$W/X"
mkdir -p "$X"
printf '<panelstatements/>\n' >"$X/panelstatements.xml"
cat >"$X/datafiles.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<datafiles>
<datafile><id>1</id><enabled>1</enabled><alias>items</alias><path>items.xml</path></datafile>
<datafile><id>3</id><enabled>1</enabled><alias>catalog</alias><path>catalog.xml</path></datafile>
</datafiles>
XML
cp "$X/datafiles.xml" "$W/datafiles.orig"
row datafiles 0 "--l_type xml --l_service $X" 'printf ("%d ", file::setdatafile ("cat2.xml", 3)); printf ("%s ", file::getdatafile (3, "", 1, 0));
	printf ("%d %d ", file::setdatafile ("i2.xml", 0, "items"), file::setdatafile ("x.xml", 0, ""));
	printf ("%d %d\n", file::enable_datafile (1, 1), file::enable_datafile (1, 1));' \
	"0 cat2.xml 0 406 " "406 406"
check "datafiles: node 3 holds cat2.xml" test "$(xmllint --xpath 'string(/datafiles/datafile[id=3]/path)' "$X/datafiles.xml")" = cat2.xml
check "datafiles: node 1 holds i2.xml" test "$(xmllint --xpath 'string(/datafiles/datafile[id=1]/path)' "$X/datafiles.xml")" = i2.xml
check "datafiles: nothing named x.xml" bash -c "! grep -q x.xml '$X/datafiles.xml'"
check "datafiles: one alert" test "$(grep -c 'IDataFilesServiceUtils::enable_datafile not implemented now in vomra_pdf' "$W/datafiles.log")" = 1

finish
