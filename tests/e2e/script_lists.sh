#!/usr/bin/env bash
# Script value types run with -e: integer lists and their XML form, the panel
# answers, float lists, record ids, rectangles and the ownership of list
# entries. Each row: name, the script (a body without "main" goes inside
# "int main () { ... return 0; }"), then lines the output must hold.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_lines.sh"

row booleans 'List l = list::alloc (); List r; list::append (l, 1); list::append (l, 0);
	printf ("%s\n", list::to_xml (l, 0, 0, 1));
	r = list::from_xml ("<r><item>True</item><item>yes</item></r>", 1);
	printf ("%d %d %d\n", list::length (r), list::first (r), list::next (r));' \
	'<booleans xsi:type="cscript-booleans" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><item>true</item><item>false</item></booleans>' \
	'2 1 0'
row integers 'List l = list::from_xml ("<x a=\"1\"><item>0x1F</item><item>12.7</item><item> 3</item><b><item>9</item></b><item>-2</item></x>");
	printf ("%d:", list::length (l)); printf ("%d,%d,%d,%d\n", list::get (l, 0), list::get (l, 1), list::get (l, 2), list::get (l, 3));
	printf ("%s\n", list::to_xml (l)); printf ("%s\n", list::to_xml (list::from_xml ("not xml")));' \
	'4:31,12,0,-2' \
	'<integers xsi:type="cscript-integers" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><item>31</item><item>12</item><item>0</item><item>-2</item></integers>' \
	'<integers xsi:type="cscript-integers" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"/>'
row autoload 'printf ("%d %d %d\n", list::set_autoload (3, 0), list::set_autoload (3, 0), list::get_autoload ());
	printf ("%d %d %d\n", list::open_tree (3), list::open_tree (3, 0), list::open_tree (5, 0));' \
	'1 0 0' '1115 0 311'
row floats 'FloatList e = floatlist::alloc (); FloatList li = floatlist::alloc ();
	printf ("%d\n", floatlist::first (e) > 1000000.0);
	floatlist::append (li, 1.5); floatlist::append (li, 2.0); floatlist::append (li, 1.5);
	printf ("%d ", floatlist::get_pos (li, 1.5)); printf ("%d ", floatlist::next (li) > 1000000.0); printf ("%f\n", floatlist::prev (li));
	printf ("%f %d\n", floatlist::remove (li, 1.5), floatlist::length (li));
	printf ("%s\n", floatlist::to_xml (li));' \
	'1' '2 1 1.5000' '1.5000 2' \
	'<floats xsi:type="cscript-floats" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><item>2.000000</item><item>1.500000</item></floats>'
row rects 'Rect r = rect::alloc (10.0); Rect a = rect::alloc (0.0, 0.0, -1.0, -1.0); Rect b = rect::alloc (10.0, 10.0, 20.0, 20.0);
	printf ("%f %f %d %d\n", rect::right (r), rect::bottom (r), rect::contains_point (r, 10.0, 5.0), rect::contains (r, r));
	rect::union_ (r, a, b); printf ("%f %f %f %f\n", rect::left (r), rect::top (r), rect::right (r), rect::bottom (r));' \
	'10.0000 10.0000 1 1' '10.0000 10.0000 20.0000 20.0000'
# Rectangles taken out of a list belong to the run; one the list frees reads
# as missing afterwards.
row rect_owners 'RectList l = rectlist::alloc (); Rect r = rect::alloc (1.0); Rect e; Rect k;
	rectlist::append (l, r); rectlist::append (l, r); rectlist::append_by_value (l, 0.0, 0.0, 5.0, 5.0);
	e = rectlist::remove (l, r); k = rectlist::get (l, 0); printf ("%d %f ", rectlist::length (l), rect::right (e));
	rectlist::release (l); printf ("%f %f\n", rect::right (e), rect::right (k));' \
	'2 1.0000 1.0000 0.0000'
row ids 'IDType a = idtype::from_xml ("<recordid><id>1</id><id2>2</id2><id3>0</id3><stringId>s</stringId></recordid>");
	IDType b = idtype::from_xml ("<x><y><id>1</id><stringId>s</stringId></y><id2>3</id2></x>"); IDType c = idtype::alloc (1, 0, 0, "s");
	printf ("%d %d %d %d\n", idtype::is_equal (a, b), idtype::is_equal (c, a), idtype::is_equal (c, b), idtype::id2 (b));
	printf ("%s\n", idtype::to_xml (c));' \
	'1 0 0 3' \
	'<recordid xsi:type="cscript-idtype" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xs="http://www.w3.org/2001/XMLSchema"><id>1</id><id2>0</id2><id3>0</id3><stringId>s</stringId><groupName/></recordid>'
# add_all copies; ids the script holds when their list gives them up belong
# to the run; releasing every list frees each id once.
row id_owners 'IDTypeList a = idtypelist::alloc (); IDTypeList b = idtypelist::alloc (); IDType k; IDType m;
	idtypelist::append (a, 1, 0, 0, "x"); idtypelist::append (b, 2, 0, 0, "y"); idtypelist::add_all (b, a); idtypelist::add_all (a, b);
	idtypelist::add_all (b, b); k = idtypelist::get (a, 0); m = idtypelist::last (b);
	printf ("%d %d\n", idtypelist::length (a), idtypelist::length (b));
	idtypelist::delete (a, 0); idtypelist::release (b); printf ("%d %d\n", idtype::id (k), idtype::id (m));' \
	'3 4' '1 0'

finish
