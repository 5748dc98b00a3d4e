#!/usr/bin/env bash
# Page templates placed from an XML data folder (left/right variants, the
# page-item script that moves the placement, the open template reused, the
# placement log lines, escaped preamble literals, an answer cell written past
# its end), the template data of frames (page item, smart-item data), the
# layout-rule and area-build rows, and the URL links of a document. The
# placed text is checked with pdftotext. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
mkdir -p "$W/job"
cp "$src/tests/fixtures/vezi/script_placement/doc.vezi" "$W/job/cat.vezi"
ROW_DOC=$W/job/cat.vezi
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>x</name><type>xml</type><server>%s</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$src/tests/fixtures/xmldata_placement" >"$W/conn.xml"
POOL="-c $W/conn.xml -l x"
text() { pdftotext -f "$1" -l "$1" "$W/o.pdf" - 2>/dev/null; }

# 1. Item 5 (made for right pages) on left page 2 becomes item 6, whose
# script moves it to (100, 200); the second placement reuses the open
# template (no further document); the copies name page item 6.
row place 0 "$POOL" 'ItemList l, m; ItemRef f = item::alloc (); float x, y, r, b; int n;
	l = document::insert_macro (0, "", "", 5, -1000.0, -1000.0, 2); n = document::count ();
	m = document::insert_macro (0, "", "", 5, -1000.0, -1000.0, 2);
	itemlist::get (l, f, 0); frame::bbox (f, &x, &y, &r, &b);
	printf ("len %d %d reuse %d box %.1f %.1f tmpl %d\n", itemlist::length (l), itemlist::length (m),
		document::count () == n, x, y, frame::get_template (f));' \
	"len 2 2 reuse 1 box 100.0 200.0 tmpl 6" "page 2 layer []" "# --> points to page item 6 by script 1" \
	"Pageitemscript 1 changed insert position from [-1000.000000, -1000.000000] to [100.000000, 200.000000]" \
	"# Inserting page item 6 successfully done."
check "place: template text on page 2" sh -c "pdftotext -f 2 -l 2 '$W/o.pdf' - | grep -q 'Template six'"
check "place: not on page 1" sh -c "! pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -q 'Template'"

# 2. No page: 0 and the log line; item 7 has no script and keeps its own
# place; quotes and backslashes of the record string id and the layer reach
# the script as they are; a script that writes past an answer cell fails
# (error 14) and its id change is not taken.
row fail 0 "$POOL" 'ItemList l; ItemRef f = item::alloc (); float x, y, r, b;
	printf ("none %d\n", document::insert_macro (0, "", "", 5));
	l = document::insert_macro (0, "", "", 7, -1000.0, -1000.0, 3); itemlist::get (l, f, 0);
	frame::bbox (f, &x, &y, &r, &b); printf ("plain %d %.1f %.1f\n", itemlist::length (l), x, y);
	document::insert_macro (0, "", "", 8, 10.0, 10.0, 3, "Fr\"ont", 1, 2, 3, "a\"b\\c\n");
	printf ("overrun %d\n", document::insert_macro (0, "", "", 9, 10.0, 10.0, 3));' \
	"none 0" "# Cannot insert page item 5, error 1219." "plain 2 300.0 500.0" \
	'sid [a"b\c' 'layer [Fr"ont]' "Error 14" "overrun 0" "# Cannot insert page item 9, error 1247."
check "fail: item 7 on page 3" sh -c "pdftotext -f 3 -l 3 '$W/o.pdf' - | grep -q 'Template seven'"
check "fail: nothing of item 9" sh -c "! pdftotext '$W/o.pdf' - | grep -q 'Template nine'"

# 6. Template data of a frame not placed from a page item; smart-item data.
row smart 0 "" 'ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); char lb[8]; int s, t, p;
	itemlist::get (l, f, 0);
	printf ("tmpl %d set %d ", frame::get_template (f), frame::set_smart_item_data (f, "abc", 1, 0, -1));
	frame::get_smart_item_data (f, lb, &s, &t, &p); printf ("[%s] %d %d %d ", lb, s, t, p);
	frame::set_smart_item_data (f, "", -1, -1, -4); frame::get_smart_item_data (f, lb, &s, &t, &p);
	printf ("keep %d %d %d\n", s, t, p);' \
	"tmpl 0 set 0 [a] 1 0 -1 keep 1 0 -1"

# 7. Magnets without layout rules; the volatile marker; area-build values.
row rules 0 "" 'ItemList l = itemlist::allframes (), c = itemlist::alloc (); ItemRef f = item::alloc (); int a, b, v;
	itemlist::get (l, f, 0); printf ("magnet %d ", frame::set_magnet (f, 0, f, 2, 3));
	frame::set_script_tag (f, "", "dovant_volatile"); a = frame::get_volatile (f);
	frame::set_script_tag (f, "11", "dovant_volatile"); b = frame::get_volatile (f);
	frame::set_script_tag (f, "1", "dovant_volatile"); v = frame::get_volatile (f); printf ("vol %d %d %d ", a, b, v);
	frame::set_area_build_parameter (f, 3, 0); printf ("rows %s ", frame::get_script_tag (f, "kAreaStripFirstInternalAlignment"));
	frame::set_area_build_parameter (f, 5, 2); printf ("%d ", frame::get_area_build_parameter (f, 5));
	frame::set_area_build_parameter (f, 0, 1); frame::set_area_build_parameter (f, 3, 0);
	printf ("cols %s ", frame::get_script_tag (f, "kAreaStripFirstInternalAlignment"));
	frame::set_area_build_parameter (f, 5, 2); printf ("%s %d ", frame::get_script_tag (f, "kAreaStripLastInternalAlignment"), frame::get_area_build_parameter (f, 5));
	itemlist::append (c, f); printf ("chain %d %d count %d\n", frame::get_area_build_chain_members (f, c), itemlist::length (c), frame::count_script_tags (f));' \
	"magnet -1 vol 0 0 1 rows kTop 2 cols kLeft kRight 2 chain 0 0 count 1"

# 8. URL links of a document without URL frames; the image folder.
row links 0 "" 'ItemList l = itemlist::allframes (), m = itemlist::allframes ();
	printf ("[%s] %d %d %d\n", document::get_image_url_folder (), document::check_url_links (0, l, m),
		itemlist::length (l), itemlist::length (m));' \
	"[$W/job/cat_Links] -1 1 1"

finish
