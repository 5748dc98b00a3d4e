#!/usr/bin/env bash
# Colour definitions and swatches of scripts on a page with the swatches
# Black, Paper and Orange: defining by name, reading components back,
# redefining, and the answers for missing swatches and too few arguments.
# Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/script_colors/doc.vezi

# A name that exists stands for its swatch unchanged; a new name is added
# with its values once.
row define 0 "" 'int n = color::count_swatches (0); float a, b, c, d;
	printf ("%d %d\n", color::define ("Hot", 255, 0, 0), color::define ("Hot", 0, 255, 0));
	printf ("grew %d\n", color::count_swatches (0) - n);
	color::get_colors (0, "Hot", &a, &b, &c, &d); printf ("hot %f %f %f\n", a, b, c);
	color::get_colors (0, "Orange", &a, &b, &c, &d); printf ("%f %f %f %f\n", a, b, c, d);
	printf ("%d %d %d\n", color::define ("Orange", 0, 0, 255), color::define ("x", 1, 2), color::define_cmyk ("Cy", 1.0, 0.0, 0.0, 0.0));
	color::get_colors (0, "Orange", &a, &b, &c, &d); printf ("still %f %f %f\n", a, b, c);
	printf ("last %s %d %d\n", color::get_nth_swatch (0, color::count_swatches (0) - 1), color::get_space (0, "Cy"), color::get_space (0, "Orange"));' \
	"0 0" "grew 1" "hot 255.0000 0.0000 0.0000" "255.0000 127.5000 0.0000 0.0000" "0 1115 0" \
	"still 255.0000 127.5000 0.0000" "last Cy 6 5"

row redefine 0 "" 'float a, b, c, d;
	color::define ("Hot", 255, 0, 0);
	printf ("%d %d %d\n", color::redefine_swatch (0, "Hot", 8, 0.0, 0.0, 0.0, 0.0), color::redefine_swatch (0, "Nope", 5, 0.0, 0.0, 0.0, 0.0), color::redefine_swatch (0, "Hot", 5, 0.0));
	printf ("%f %f\n", color::get_tint (0, "Hot"), color::get_tint (0, "Nope")); printf ("%f\n", color::get_tint ());
	color::get_colors (0, "Hot", &a, &b, &c, &d); printf ("kept %f %f %f\n", a, b, c);
	printf ("%d ", color::redefine_swatch (0, "Hot", 6, 0.1, 0.2, 0.3, 0.4, 0));
	color::get_colors (0, "Hot", &a, &b, &c, &d); printf ("cmyk %d %f %f %f %f %d\n", color::get_space (0, "Hot"), a, b, c, d, color::is_spot (0, "Hot"));
	printf ("%d %d %d %d\n", color::get_colors (0, "Nope", &a), color::get_colors (0, ""), color::get_type (0, "Paper"), color::get_type (0, "Nope"));
	printf ("%d %d %d %d %d\n", color::is_spot (0, "Orange"), color::is_spot (0, "Black"), color::count_profiles (), color::get_nth_profile (1, 2), color::set_profile (1, 2));
	printf ("[%s]", color::get_nth_swatch (0, 0)); printf ("[%s]", color::get_nth_swatch (0, -1)); printf ("[%s]\n", color::get_nth_swatch (0, 99));' \
	"-1 100 1115" "1.0000 1.0000" "kept 255.0000 0.0000 0.0000" "0 cmyk 6 0.1000 0.2000 0.3000 0.4000 1" \
	"-1 1115 1 0" "0 0 0 1115 -1" "[Black][][]"

# The reference a definition hands back names the swatch.
row colref 0 "" 'ItemRef r = item::alloc ();
	printf ("%d %d\n", color::define_lab ("L1", 50.0, 10, 20, 1, r), item::getint (r) > 0);
	printf ("%d\n", color::get_space (0, "L1"));' \
	"0 1" "7"


# The XML structure: absolute paths, the root's limits, element creation.
xpre='XMLElement e = 0; XMLElement p = 0; XMLElement c = 0; char t[64]; String s = string::alloc (); int i; ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); ItemRef g = item::alloc (); String n = string::alloc (); char v[64]; int a; int b;
	itemlist::get (l, f, 0); itemlist::get (l, g, 1);'
row xml_paths 0 "" "$xpre"'
	printf ("%d %d\n", xml::get_xmlelement_by_path (0, &e, "Root"), e);
	printf ("%d %s\n", xml::get_xmlelement_by_path (0, &e, "/Product/Name"), xml::get_name (e));
	printf ("%d %d ", xml::get_parent (e, &p), xml::count_children (p)); printf ("%s\n", xml::get_name (p));
	printf ("%d %d %d\n", xml::get_xmlelement_by_path (0, &e, "/Nope"), xml::get_xmlelement_by_path (0, &e, "/Product"), xml::count_children (e));
	xml::get_xmlelement_by_path (0, &e, "/");
	printf ("%d %d %d %d %d\n", xml::delete_element (e), xml::get_parent (e, &p), xml::get_child (e, 0, &c), xml::get_child (e, 1, &c), xml::get_child (e));
	printf ("%d [%s] ", xml::path_elem (e, s, t, &i), s); printf ("%d %s ", i, t); printf ("%d\n", xml::path_elem (c, s, t, &i));
	printf ("[%s] %s %d\n", s, t, i);
	printf ("%d %s ", xml::get_xmlelement (f, &e), xml::get_name (e)); printf ("%d ", xml::get_xmlelement (f, &p, "..")); printf ("%s\n", xml::get_name (p));
	printf ("%d [%s] %d\n", xml::path (f, s, t, &i), s, i);
	printf ("%d %d %d\n", xml::get_xmlelement (f, &e, "nope"), xml::get_xmlelement (0, &e), xml::release (e));' \
	"1235 0" "0 Name" "0 1 Product" "1235 0 1" "-1 500 0 500 1115" "0 [] 0 Root 0" "[/Root] Product 2" \
	"0 Name 0 Product" "0 [/Root/Product] 1" "1235 500 0"

# Deleting an element clears the objects that point into it.
row xml_delete 0 "" "$xpre"'
	xml::get_xmlelement_by_path (0, &p, "/Product"); xml::get_xmlelement_by_path (0, &e, "/Product/Name");
	printf ("%d %d ", xml::delete_element (p), xml::count_children (e)); printf ("[%s] %d\n", xml::get_name (e), xml::get_parent (e, &c));
	xml::get_xmlelement_by_path (0, &e, "/"); printf ("%d\n", xml::count_children (e));' \
	"0 0 [] -1" "0"

ROW_DOC=$src/tests/fixtures/vezi/script_colors/bare.vezi row xml_create 0 "" "$xpre"'
	printf ("%d ", xml::create_element (&e, 0, "/Product/Name", 0)); printf ("%d\n", xml::create_element (&e, 0, "/Product/Name", 0));
	xml::get_xmlelement_by_path (0, &e, "/"); xml::get_xmlelement_by_path (0, &p, "/Product");
	printf ("%d %d\n", xml::count_children (e), xml::count_children (p));
	printf ("%d %d %d\n", xml::create_element (&c, 0, "/Product/Name"), xml::count_children (p), xml::create_element (&c, 0, ""));' \
	"0 0" "1 2" "0 2 1115"

# Attribute values read as numbers; names with blanks; removal by position.
row xml_attributes 0 "" "$xpre"'
	xml::get_xmlelement_by_path (0, &e, "/Product");
	xml::add_attribute_elem (e, "v", "0x1A"); printf ("%d ", xml::iattribute_elem (e, "v"));
	xml::add_attribute_elem (e, "v", "-3.9"); printf ("%d ", xml::iattribute_elem (e, "v"));
	xml::add_attribute_elem (e, "v", "2.5e1"); printf ("%f %d ", xml::fattribute_elem (e, "v"), xml::iattribute_elem (e, "nope"));
	printf ("%d %f\n", xml::iattribute_elem (0, "v"), xml::fattribute_elem (0, "v"));
	xml::add_attribute_elem (e, "a b", "1"); xml::add_attribute_elem (e, "w", "x"); xml::add_attribute_elem (e, "a b", "2");
	printf ("%d %d ", xml::count_attributes_elem (e), xml::iattribute_elem (e, 1, t)); printf ("%s\n", t);
	printf ("%d %d ", xml::remove_attributes_elem (e, "", 5), xml::count_attributes_elem (e));
	printf ("%d %d ", xml::remove_attributes_elem (e, "", 0), xml::iattribute_elem (e, 0, t)); printf ("%s ", t);
	printf ("%d %d %d\n", xml::remove_attributes_elem (e, "", -1), xml::count_attributes_elem (e), xml::remove_attributes_elem (e, "", -1));
	printf ("%d %d %d ", xml::iattribute_frame (f, "nope"), xml::count_attributes_frame (f), xml::attribute_exists_frame (f, "B"));
	printf ("%d %d %d\n", xml::iattribute ("/Product/Name", "nope"), xml::iattribute ("/Nope", "x"), xml::attribute_exists ("/", "cscripts"));
	printf ("%d %d ", xml::set_document_attribute (0, "publication", "P1"), xml::get_document_attribute (0, "publication", s)); printf ("%s ", s);
	printf ("%d %s %d\n", xml::get_document_attribute (0, "none", s), s, xml::set_document_attribute (0, "", "x"));' \
	"26 -3 25.0000 0 -1 -1.0000" "3 2 a_b" "-1 3 0 2 a_b 0 0 -1" "0 2 1 0 -1 1" "0 0 P1 1238 P1 -1"

# Nodes of the structure: children with the attribute children, the last
# child for a position out of range, contents found at any depth; a handle
# on a node that went (an attribute removed) reads as no node.
row xml_nodes 0 "" "$xpre"'
	xml::get_xmlelement_by_path (0, &e, "/Product/Name");
	printf ("%d %d %d ", xmlnode::children (e), xmlnode::type (e), xmlnode::type (0));
	a = xmlnode::child (e, -1); printf ("%s %d ", xmlnode::name (a), xmlnode::children (a)); printf ("%s\n", xmlnode::path (a));
	printf ("[%s] ", xmlnode::content_of_child (e, "name")); printf ("[%s] ", xmlnode::content_of_child (e, "nope")); printf ("[%s]\n", xmlnode::content_of_child (e, ""));
	b = xmlnode::child (a, 0); printf ("%s %d ", xmlnode::name (b), xmlnode::children (b)); printf ("%d ", xmlnode::child (a, 7) != 0);
	xml::remove_attributes_elem (e, "", -1);
	printf ("[%s] %d %d\n", xmlnode::name (b), xmlnode::children (b), xmlnode::child (b, 0));' \
	"5 0 -1 attributes 2 elem.elem.attributes" "[Name] [] []" "attribute 2 1 [] 0 0"

# Attribute texts into Strings and buffers, by name and by position.
row xml_sattributes 0 "" "$xpre"'
	printf ("[%s] ", xml::sattribute ("/Product/Name", "A", s)); printf ("[%s] [%s]\n", xml::sattribute ("/", 0, n, s), n);
	printf ("[%s] [%s] ", xml::attribute_frame (f, 1, t, v), t); printf ("[%s] ", xml::attribute ("/Nope", "A", s)); printf ("%d %d\n", xml::sattribute ("/", "x"), xml::sattribute_elem (0, "A", s));
	xml::get_xmlelement_by_path (0, &e, "/Product/Name");
	printf ("[%s] ", xml::attribute_elem (e, 5, n, v)); printf ("[%s]\n", n);' \
	"[int main () { printf (\"ran A\n\"); return 0; }] [B C] [cscripts]" "[int main () { printf (\"ran B\n\"); return 0; }] [B] [] 0 0" "[] []"

# Linking frames: a new element under a path, a rename refused by the move
# to the same parent, the flag words, attributes from the pairs.
row xml_link 0 "" "$xpre"'
	printf ("%d ", xml::link_frame (g, "/Product", "noRename Main Title", -1, "k", "v", "odd")); printf ("%d ", xml::path (g, s, t, &i)); printf ("%s %s %d\n", s, t, i);
	printf ("%d %d %d %d\n", xml::link_frame (g, "/Product", "Other", -1), xml::link_frame (g, "/", "Title noMove", -1), xml::link_frame (g, "/"), xml::link_frame (0, "/", "x", 0));
	printf ("%d %d ", xml::link_frame (g, "/", "noRename noMove Title2", -1), xml::count_attributes_frame (g)); printf ("%s ", xml::sattribute_frame (g, "k", t)); xml::path (g, s, t, &i); printf ("%s\n", t);
	printf ("%d ", xml::link_frame (f, "/Extra/Deeper", "noMove", 0)); xml::path (f, s, t, &i); printf ("%s %s\n", s, t);' \
	"0 0 /Root/Product Main_Title 2" "-4 -4 -50 1217" "0 1 v Other" "0 /Root/Extra/Deeper noMove"

# xml::exec runs the first of the frame's attributes that the root's
# cscripts list names; without the list nothing runs.
row xml_exec 0 "" "$xpre"'
	printf ("<%d>\n", xml::exec (f));
	printf ("<%d>\n", xml::exec (f, "A"));
	xml::get_xmlelement_by_path (0, &e, "/"); xml::remove_attributes_elem (e, "cscripts");
	printf ("<%d %d>\n", xml::exec (f), xml::exec (0));' \
	"ran B" "<0>" "ran A" "<0 1115>"
check "xml_exec: B ran once" test "$(grep -c "ran B" "$W/log")" = 1

# Hyperlinks on the story of the text frame: a link over 0 to 40 named
# after its first 32 characters (the paragraph break as a blank), an
# overlapping one refused, the look set and read back, the link found at a
# position inside it; the export makes the link annotations.
hpre='ItemList l = itemlist::pageframes (1); ItemRef f = item::alloc (); ItemRef h = item::alloc (); ItemRef k = item::alloc (); int st = 9, s = 10, e = 10;
	itemlist::get (l, f, 1);'
row hyperlinks 0 "" "$hpre"'
	printf ("%d [%s]\n", hyperlink::create_urldest (h, "", f, 0, 40, "https://example.org/"), hyperlink::name (h));
	printf ("%d %d\n", hyperlink::create_urldest (k, "", f, 30, 50, "https://example.org/x"), item::defined (k));
	printf ("%d %d %d %d %d\n", hyperlink::appearance (h, 2, 7), hyperlink::borderwidth (h, &st), st, hyperlink::hilight (h), hyperlink::visible (h));
	printf ("%d %d ", hyperlink::appearance (h, 5, -3, 0, 1, 1), hyperlink::borderwidth (h, &st)); printf ("%d %d %d\n", st, hyperlink::hilight (h), hyperlink::visible (h));
	printf ("%d ", hyperlink::get_source (f, k, &s, &e) != 0); printf ("%d %d %d\n", s, e, item::getint (k) == item::getint (h));
	printf ("%d %d %d\n", hyperlink::create_urldest (k, "x", f, 45, 45, "u"), hyperlink::create_urldest (k, "x", f, 60, -1, "u"), hyperlink::create_urldest (k, "x"));
	printf ("%d %d %d %d\n", hyperlink::hilight (0), hyperlink::borderwidth (k), hyperlink::appearance (k, 1, 1), hyperlink::destination (k, h) != 0);
	printf ("%d [%s]\n", hyperlink::create_urldest (k, "ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü", f, 50, 55, "https://example.org/u"), hyperlink::name (k));' \
	"0 [Visit our web page to read the n]" "-1 0" "0 2 0 3 0" "0 3 1 0 1" "1 0 40 1" "302 302 1115" "-1 -1 1115 1" \
	"0 [ÄÖÜäöüßÄÖÜäöüßÄÖ]"
check "hyperlinks: one link annotation with the URL" \
	sh -c "qpdf --json '$W/o.pdf' | grep -c '\"/URI\": \"u:https://example.org/\"' | grep -qx 1"
check "hyperlinks: the text unchanged" sh -c "pdftotext '$W/o.pdf' - | tr '\\n' ' ' | grep -q 'Visit our web page to read the news of the shop, day by day\\.'"
# The range runs over the paragraph break: a link rectangle on each line,
# both with that address; the named link makes the third.
check "hyperlinks: the link on both lines, one more" sh -c "python3 '$src/tests/e2e/lib/pdfannots.py' '$W/o.pdf' list |
	awk '\$2 == \"Link\" && \$9 == \"https://example.org/\" && \$3 == \"10.00\" { n++ } END { exit !(n == 2 && NR == 3) }'"

# Interactive objects: the script rows are not available (the missing-function
# alert, -1199); with --interactive 1 the text field and the check box become
# text fields, the multi-state object is drawn (no field, its red fill on the
# page).
ROW_DOC=$src/tests/fixtures/vezi/script_colors/interactive.vezi row interactive 0 "--interactive 1" \
	'printf ("%d %d\n", interactive::is_formfield (0), interactive::get_actions (0));' \
	"-1199 -1199" "Missing cScript function 'interactive::is_formfield' called, returning -1199."
check "interactive: two text fields, none for the multi-state object" \
	test "$(python3 "$src/tests/e2e/lib/pdffields.py" "$W/o.pdf" | awk '$1 == 1 { print $2, $3 }' | sort | tr '\n' ' ')" = "box /Tx email /Tx "
check "interactive: the multi-state object drawn" sh -c "pdftoppm -r 72 -f 1 -l 1 -x 150 -y 320 -W 1 -H 1 '$W/o.pdf' |
	tail -c 3 | od -An -tu1 | tr -s ' ' | grep -qx ' 255 0 0'"

# Messages: formats filled with the arguments (not with 0 first), error
# texts, log lines to a file, the dialog functions.
row messages 0 "" 'char s[32]; int c = 7; strcpy (s, "kept");
	showmessage ("n=%d", 5); showmessage (0, "m=%d"); showerror ("bad %s", "x");
	printf ("<%s> ", serror (1200)); printf ("<%s> ", serror (0, &c)); printf ("%d\n", c);
	printf ("%d %d ", wlog ("'"$W"'/w.txt", "a%d", 1), wtlog ("'"$W"'/w.txt", "b"));
	printf ("%d %d %s\n", wlog ("'"$W"'/w.txt"), askstring (s), s);
	printf ("[%s] ", translate ("t%d", 3)); printf ("[%s]\n", translate (0, "u%d"));
	wlog ("", "to the main log %d", 9);' \
	"n=5" "m=%d" "bad x" "<Error 1200> <> 0" "-1 0 kept" "[t3] [u%d]" "askstring not implemented for vomra_pdf" \
	"to the main log 9"
check "messages: w.txt is a1, a stamp, ' : ' and b" \
	grep -qxE 'a1[0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} : b' "$W/w.txt"

finish
