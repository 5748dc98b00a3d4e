#!/usr/bin/env bash
# Script string lists and key-value sets run with -e: collation sorts, the
# cursor and lookup texts, the XML forms, copies by add_all and the release of
# everything at the end of a run. Each row: name, the script (a body inside
# "int main () { ... return 0; }"), then lines the output must hold.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_lines.sh"

# show (l) prints the list on one line.
show='for (i = 0; i < stringlist::length (l); i++) printf ("%s ", stringlist::get (l, i)); printf ("|\n");'

row sorts "StringList l = stringlist::alloc (); int i;
	stringlist::append (l, \"b\"); stringlist::append (l, \"a\"); stringlist::append (l, \"C\");
	stringlist::sort (l, 0, 1, \"C\"); $show
	stringlist::sort (l); $show
	stringlist::clear (l); stringlist::append (l, \"Apple\"); stringlist::append (l, \"Banana\"); stringlist::append (l, \"apple\");
	stringlist::sort (l, 0, 1); $show
	stringlist::sort (l, 1, 1, \"xx_NONE\"); $show
	stringlist::clear (l); stringlist::append (l, \"\xc3\xa4\"); stringlist::append (l, \"b\"); stringlist::append (l, \"a\");
	stringlist::sort (l, 0, 0, \"de_DE.UTF-8\"); $show
	stringlist::sort (l); $show" \
	'a b C |' 'C a b |' 'apple Apple Banana |' 'Banana Apple apple |' 'a ä b |' 'a b ä |'

row lookups 'StringList l = stringlist::alloc (); char b[8]; StringList x = stringlist::alloc (1);
	stringlist::append (l, "2.5"); stringlist::append (l, "x"); stringlist::insert (l, "x", 0); stringlist::insert (l, "y", 99);
	printf ("%d %d %d %d\n", stringlist::length (l), stringlist::get_pos (l, "x"), stringlist::get_pos (l, "q", 1), x);
	printf ("%s %s %s|\n", stringlist::first (l), stringlist::next (l), stringlist::last (l));
	printf ("%d %f ", stringlist::getint (l, 1, ""), stringlist::getfloat (l, 1, 0));
	printf ("%s %s\n", stringlist::gettext (l, 3, "", b), b);
	printf ("%d %d %d ", stringlist::remove (l, "x"), stringlist::remove (l, "zz"), stringlist::remove_pos (l, -1));
	printf ("%s %s %d\n", stringlist::get (l, 0), stringlist::get (l, 1), stringlist::length (l));' \
	'4 0 -1 0' 'x 2.5 y|' '2 2.5000 y y' '1 0 0 2.5 x 3'

row xml 'StringList l = stringlist::alloc (); StringList r;
	stringlist::append (l, "a<b"); stringlist::append (l, ""); stringlist::append (l, "l\nf");
	printf ("%s\n", stringlist::to_xml (l));
	r = stringlist::from_xml (stringlist::to_xml (l));
	printf ("%d [%s] [%s] %d\n", stringlist::length (r), stringlist::get (r, 0), stringlist::get (r, 1), stringlist::get_pos (r, "l\nf"));
	printf ("%s\n", stringlist::to_xml (stringlist::alloc (), "s", "t"));' \
	'<strings xsi:type="cscript-strings" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><item>a&lt;b</item><item></item><item>l&#xA;f</item></strings>' \
	'3 [a<b] [] 2' \
	'<s xsi:type="t" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"/>'

row keyvalues 'KeyValues k = keyvalues::alloc ("a", "1", "a", "2", "b"); KeyValues r; StringList v;
	printf ("%d %s %d %d ", keyvalues::length (k), keyvalues::get (k, "a"), keyvalues::contains (k, "b"), keyvalues::contains (k));
	keyvalues::put (k, "a", "3"); keyvalues::put (k, "k", "");
	printf ("%s %s %d\n", keyvalues::get (k, "a"), keyvalues::remove (k, "a"), keyvalues::length (k));
	printf ("%s\n", keyvalues::to_xml (k));
	r = keyvalues::from_xml ("<k><keyvalue><value>v</value></keyvalue><other/><keyvalue><x><key>deep</key></x></keyvalue></k>");
	v = keyvalues::get_keys (r);
	printf ("%d [%s] [%s] [%s]\n", keyvalues::length (r), stringlist::get (v, 0), stringlist::get (v, 1), stringlist::get (keyvalues::get_values (r), 0));
	printf ("%d %d %d\n", keyvalues::put (k, "x"), keyvalues::clear (), keyvalues::add_all (k));' \
	'2 1 0 1115 3 3 2' \
	'<keyvalues xsi:type="cscript-keyvalues" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><keyvalue><key>a</key><value>2</value></keyvalue><keyvalue><key>k</key><value/></keyvalue></keyvalues>' \
	'2 [] [deep] [v]' '1115 1115 1115'

# Copies by add_all, a list added to itself, moving, and releasing everything
# (each string freed once: the sanitizer build runs this too).
row add_all 'StringList a = stringlist::alloc (); StringList b = stringlist::alloc ();
	KeyValues k = keyvalues::alloc ("x", "1"); KeyValues m = keyvalues::alloc ();
	stringlist::append (a, "one"); stringlist::append (a, "two");
	stringlist::add_all (b, a); stringlist::add_all (a, a); stringlist::add_all (b, a, 1);
	printf ("%d %d ", stringlist::length (a), stringlist::length (b));
	keyvalues::add_all (m, k); keyvalues::add_all (m, m); keyvalues::add_all (m, k, 1);
	printf ("%d %d\n", keyvalues::length (m), keyvalues::length (k));
	stringlist::release (a); stringlist::release (b); stringlist::release (b); keyvalues::release (m);' \
	'0 6 3 0'

# Elements: the record-id functions on elements, the defaults, the XML form
# (no master frame, frames or order number) and lists that own copies.
row elements 'Element e = element::alloc (1, 2, 3, "a#b"); Element m = 0; Element c; ElementList l = elementlist::alloc (); ElementList r;
	printf ("%d %d %s %s %d %d %d ", element::id (e), element::id3 (e), element::stringid (e), element::group_id ("a#b"), element::ordernumber (e), element::ordernumber (m), element::templateid (m));
	printf ("%d %d %d %d\n", element::set_classid (e), element::set_classid (m, 4), element::set_templateid (e, 7), element::alloc (1, 2, 3, "", 5));
	element::set_formatstring (e, "f<"); element::set_classid (e, 9);
	printf ("%s\n", element::to_xml (e));
	c = element::from_xml (element::to_xml (e));
	printf ("%d %d %d %s %d %d\n", element::id2 (c), element::templateid (c), element::classid (c), element::formatstring (c), element::ordernumber (c), element::frames (c) != 0);
	c = elementlist::append (l, e); elementlist::append (l, 5, 6, 7, "s"); elementlist::insert (l, 0, e); elementlist::insert (l, 99, 8, 0, 0, "");
	printf ("%d %d %d %d %d ", elementlist::length (l), element::templateid (c), element::id (elementlist::get (l, 2)), element::templateid (elementlist::get (l, 2)), elementlist::get (l, -1));
	elementlist::add_all (l, l); r = elementlist::from_xml (elementlist::to_xml (l));
	printf ("%d %d %d\n", elementlist::length (l), elementlist::length (r), element::classid (elementlist::get (r, 0)));
	c = elementlist::remove_pos (l, 0); elementlist::release (l); printf ("%d %d %d\n", element::id (c), elementlist::get_area_built_elements (0), elementlist::get_area_built_elements (0, r));' \
	'1 3 a#b b -1 -1 0 1115 406 0 0' \
	'<element xsi:type="cscript-element" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><id>1</id><id2>2</id2><id3>3</id3><stringId>a#b</stringId><templateId>7</templateId><classId>9</classId><formatString>f&lt;</formatString></element>' \
	'2 7 9 f< -1 1' '4 7 5 0 0 8 8 9' '1 1115 1116'

finish
