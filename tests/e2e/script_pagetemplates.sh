#!/usr/bin/env bash
# Page templates of a data pool and the template information of pages, for
# scripts: the template list of an XML data folder (fixture
# tests/fixtures/pagetemplates/pagetemplates.xml: template 5 "Two columns"
# with the elements Left (Sequ 3), Right (Sequ 1), Head (Sequ 2) in this
# order, template 6 "Right page") and of a SQLite pool whose elements come
# with the row; a page read with pagetemplate="5" takes the list's values;
# area-build settings of a frame. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"

mkdir -p "$W/data"
cp "$src/tests/fixtures/pagetemplates/"*.xml "$W/data/"
sed 's/pagetemplate="0"/pagetemplate="5"/' "$src/examples/one-page.vezi" >"$W/doc.vezi"
ROW_DOC=$W/doc.vezi
conn() { printf '<connection><id>%s</id><name>%s</name><type>%s</type><server>%s</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>' "$@"; }
printf '<?xml version="1.0"?>\n<connections>%s%s</connections>\n' "$(conn 1 x xml "$W/data")" "$(conn 2 s odbc vomra_sqlite)" >"$W/conn.xml"
X="-c $W/conn.xml -l x"
sum_before=$(md5sum <"$W/data/pagetemplates.xml")

# 1. Template properties: the label with the id, the own id as owner, an
# unknown template and a property in capitals fail.
row info 0 "$X" 'String s = string::alloc (); int i = 0, j = 0, k = 0;
	printf ("<%d %s> ", page::templates::get_info (5, "label", s), s);
	page::templates::get_info (5, "owner", &i); page::templates::get_info (5, "pagetype", &j); printf ("<%d %d> ", i, j);
	printf ("<%d %d>\n", page::templates::get_info (7, "name", s), page::templates::get_info (5, "Name", s));' \
	"<0 Two columns, ID 5> <5 1> <-1 -1>"

# 2. Elements: counts, the first in document order, by sequence number,
# a real field, an unknown sequence number and a field that is no path.
row elements 0 "$X" 'String s = string::alloc (); float x = 0.0;
	printf ("<%d %d %d> ", page::templates::count_elements (5), page::templates::count_elements (6), page::templates::count_elements (7));
	page::templates::get_element_info_by_index (5, 0, "Name", s); printf ("<%s ", s);
	page::templates::get_element_info_by_sequ (5, 1, "Name", s); printf ("%s ", s);
	page::templates::get_element_info_by_sequ (5, 2, "MinDistX", &x); printf ("%.4f> ", x);
	printf ("<%d %d>\n", page::templates::get_element_info_by_sequ (5, 9, "Name", s), page::templates::get_element_info_by_sequ (5, 1, "Name or 1", s));' \
	"<3 0 0> <Left Right 2.5000> <-1 -1>" "get_templates_element_info_by_sequ : 'Right'"
check "elements: the data file is unchanged" test "$(md5sum <"$W/data/pagetemplates.xml")" = "$sum_before"

# 3. Page infos: the page read with template 5 has the list's values; a
# template id the list does not hold stays on the page with empty values.
row pageinfo 0 "$X" 'String s = string::alloc (); int o = 0, id = 0;
	page::get_info (0, 1, "name", s); printf ("<%s ", s); page::get_info (0, 1, "oposite", &o); printf ("%d ", o);
	page::get_info (0, 1, "masterpages", s); printf ("%s> ", s);
	page::set_info (0, 1, "id", 6); page::get_info (0, 1, "name", s); printf ("<%s> ", s);
	page::set_info (0, 1, "id", 99); page::get_info (0, 1, "id", &id); page::get_info (0, 1, "name", s); printf ("<%d [%s]> ", id, s);
	printf ("<%d>\n", page::get_info (0, 2, "name", s));' \
	"<Two columns 6 A-Master> <Right page> <99 []> <-1>"
# Without a data pool the page keeps its template id and no name.
row nopool 0 "" 'String s = string::alloc (); int id = 0;
	page::get_info (0, 1, "id", &id); page::get_info (0, 1, "name", s); printf ("<%d [%s] %d>\n", id, s, page::templates::count_elements (5));' \
	"<5 [] 0>"
# A saved document keeps its page's template: the id and the list's name.
vomra -i "$W/doc.vezi" $X -o "$W/saved.pdf" --save "$W/saved.vezi"
check "saved: exit 0" test "$rc" = 0
check "saved: the page's template" test "$(xmllint --xpath 'string(/*/pages/page[1]/@pagetemplate)' "$W/saved.vezi") [$(xmllint --xpath 'string(/*/pages/page[1]/@pagetemplate_name)' "$W/saved.vezi")]" = "5 [Two columns]"

# 4. A SQLite pool: the elements come with the row and load in sequence
# order, while the position counts document order.
sqlite_odbc "create table pagetemplates(ID integer, Name text, DocName text, PageType integer, SuccessorID integer,
	OpositeID integer, PageNum integer, OwnerID integer, Active integer, Barrier integer, Masterpages text, Templates text);
insert into pagetemplates values(5, 'Pool', '', 1, 0, 0, 1, 0, 1, 0, '',
	'<templates><template><Name>B</Name><Sequ>2</Sequ></template><template><Name>A</Name><Sequ>1</Sequ></template></templates>');"
row sqlite 0 "-c $W/conn.xml -l s" 'String s = string::alloc (), t = string::alloc ();
	page::templates::get_element_info_by_sequ (5, 1, "Name", s); page::templates::get_element_info_by_index (5, 0, "Name", t);
	printf ("<%d %s %s>\n", page::templates::count_elements (5), s, t);' \
	"<2 A B>"

# 5. Area-build settings of a frame without area tags.
row area 0 "" 'ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); itemlist::get (l, f, 0);
	printf ("<%d [%s]> ", frame::set_area_build_parameter (f, 0, 0), frame::get_script_tag (f, "kAreaFrameMode"));
	frame::set_area_build_parameter (f, 3, 2); printf ("<%s> ", frame::get_script_tag (f, "kAreaStripFirstInternalAlignment"));
	frame::set_area_build_parameter (f, 0, 1);
	printf ("<%s ", frame::get_script_tag (f, "kAreaFrameMode")); printf ("%s ", frame::get_script_tag (f, "kAreaStripFirstInternalAlignment"));
	printf ("%s> ", frame::get_script_tag (f, "kAreaStripDistribution"));
	printf ("<%d> ", frame::get_area_build_parameter (f, 3));
	frame::set_area_build_parameter (f, 10, 1.005); frame::set_area_build_parameter (f, 11, 12.5);
	printf ("<%s ", frame::get_script_tag (f, "kAreaXOffset")); printf ("%s> ", frame::get_script_tag (f, "kAreaYOffset"));
	frame::set_script_tag (f, "KCOLUMN", "kAreaFrameMode"); printf ("<%d ", frame::get_area_build_parameter (f, 0));
	frame::set_script_tag (f, "kColumn", "kAreaFrameMode"); printf ("%d>\n", frame::get_area_build_parameter (f, 0));' \
	"<0 []> <kBottom> <kColumn kLeft kLeft> <0> <1.00 12.50> <0 1>"

# 6. Area-build chains in the product group of the master M (fixture
# tests/fixtures/vezi/areabuild/chain.vezi: M, A, B, X, E6, E7, E8 in list
# order); X is in no group.
ROW_DOC=$src/tests/fixtures/vezi/areabuild/chain.vezi
frames='ItemList l = itemlist::allframes (), c = itemlist::alloc (); ItemRef m = item::alloc (), a = item::alloc (), b = item::alloc (), x = item::alloc ();
	ItemRef e = item::alloc (); ElementList el = elementlist::alloc (); int i;
	itemlist::get (l, m, 0); itemlist::get (l, a, 1); itemlist::get (l, b, 2); itemlist::get (l, x, 3);'
row chains 0 "" "$frames"'
	printf ("<%d %d> ", frame::is_area_build_masterframe (m), frame::is_area_build_masterframe (a));
	printf ("<%d %d> ", frame::add_to_area_build_chain (m, a), frame::add_to_area_build_chain (m, b));
	printf ("<%d %d %d ", frame::get_area_build_order (m), frame::get_area_build_order (a), frame::get_area_build_order (b));
	printf ("%s> ", frame::get_script_tag (m, "kAreaBuildChainID"));
	frame::get_area_build_chain_members (m, c); printf ("<%d> ", itemlist::length (c));
	printf ("<%d ", frame::move_in_area_build_order (b, 1)); printf ("%d %d ", frame::get_area_build_order (a), frame::get_area_build_order (b));
	printf ("%d> ", frame::move_in_area_build_order (b, 1));
	printf ("<%d %d %d ", frame::remove_from_area_build_chain (a), frame::get_area_build_order (a), frame::get_area_build_order (b));
	printf ("%d> ", frame::remove_from_area_build_chain (m));
	printf ("<%d>\n", frame::add_to_area_build_chain (m, x));' \
	"<1 0> <0 0> <0 10 20 0> <3> <0 20 10 -1> <0 -1 10 -1> <-1>" \
	"# Could not add frames to area build chain. All frames need to be on the same Vomra Group."

# 7. Built elements: 506 and 507 for record 7, 508 for record 8, in the
# order of their element order numbers (20, 20, 10).
row built 0 "" "$frames"'
	for (i = 4; i < 6; i = i + 1) { itemlist::get (l, e, i); frame::set_script_tag (e, "20", "kAreaBuildElementOrder"); }
	itemlist::get (l, e, 6); frame::set_script_tag (e, "10", "kAreaBuildElementOrder");
	printf ("<%d ", itemlist::get_area_built_frames (m, c));
	for (i = 0; i < itemlist::length (c); i = i + 1) { itemlist::get (c, e, i); printf ("%d ", item::getint (e)); }
	printf ("> <%d %d>\n", elementlist::get_area_built_elements (m, el), elementlist::length (el));' \
	"<0 508 506 507 > <0 2>"

finish
