#!/usr/bin/env bash
# Page items and page templates of a data pool after the login: the check of
# the page templates (log lines and the successor warning), the fixed
# entries of the page-template list, the smart groups and names of page
# items, the element display of a document and the element a frame stands
# in. The same rows on an XML data folder (entry t) and on SQLite through
# ODBC (entry s); rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup

T=$src/tests/fixtures/pool_t
el() { # name sequ box... : one element of a Templates text
	printf '<template><Name>%s</Name><Active>1</Active><Sequ>%s</Sequ><Type>0</Type>%s<BBox><Left>%s</Left><Top>%s</Top><Right>%s</Right><Bottom>%s</Bottom></BBox></template>' "$@"
}
elements="<pagetemplates><pagetemplate><templates>$(el Grid 1 '<HasMoreObjects>1</HasMoreObjects><MinDistX>10</MinDistX><MinDistY>20</MinDistY><ColorIndex>3</ColorIndex>' 50 50 370 300)$(el Single 2 '<HasMoreFrames>1</HasMoreFrames>' 50 400 250 600)</templates></pagetemplate></pagetemplates>"
pageitems="create table pageitems(ID integer, name text, leftpos real, toppos real, rightpos real, bottompos real,
  spreadID integer, leftid integer, middleid integer, rightid integer, domainid integer, kindID integer,
  continueid integer, memberships text, data blob);
insert into pageitems values(11, 'Apple', 0, 0, 100, 40, 0, 0, 0, 0, 0, 0, 0, '''Sale''', readfile('$T/pageitems/data/11.vezi'));
insert into pageitems values(12, 'Pear R', 0, 0, 0, 0, 3, 13, 0, 0, 0, 0, 14, '', readfile('$T/pageitems/data/12.vezi'));
insert into pageitems values(13, 'Pear L', 0, 0, 0, 0, 1, 0, 0, 12, 0, 0, 0, '', readfile('$T/pageitems/data/13.vezi'));
insert into pageitems values(14, '', 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, '', readfile('$T/pageitems/data/14.vezi'));
insert into pageitems values(15, 'Snip', 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, '', readfile('$T/pageitems/data/15.vezi'));
$PAGEITEMS_VEZI"
templates="create table pagetemplates(ID integer, Name text, DocName text, PageType integer, SuccessorID integer,
  OpositeID integer, PageNum integer, OwnerID integer, Active integer, Barrier integer, Masterpages text, Templates text);
insert into pagetemplates values(1, 'Catalogue', '', 0, 1, 0, 0, 0, 1, 0, '', '$elements');
insert into pagetemplates values(2, 'Bad left', '', 1, 0, 3, 0, 0, 1, 0, '', '');
insert into pagetemplates values(3, 'Lost successor', '', 1, 77, 0, 0, 0, 1, 0, '', '');
insert into pagetemplates values(4, 'Right', '', 2, 0, 5, 0, 0, 1, 0, '', '');
insert into pagetemplates values(5, 'Left', '', 1, 0, 4, 0, 0, 1, 0, '', '');"
sqlite_odbc "$pageitems
$templates"
cp "$W/test.db" "$W/full.db"
{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>t</name><type>xml</type><server>$T</server></connection>"
	echo "<connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
	echo '</connections>'
} >"$W/conn.xml"

check_log='printf ("ok\n");'
smart='int a, b, c, d, e, g; printf ("%d %d %d %d %d %d %d %d\n", datapool::get_main_template (12, &a, &b, &c, &d, &e, &g), a, b, c, d, e, g, datapool::get_main_template (14));
	printf ("<%s>\n", datapool::get_template_name (14)); printf ("<%s>\n", datapool::get_template_name (11));
	printf ("<%s>\n", datapool::get_template_name (15)); printf ("<%s>\n", datapool::get_template_name (99));'
fixed='char s[256]; int n; printf ("%d %d ", page::templates::get_info (-2, "pagetype", &n), n); printf ("%d [%s] ", page::templates::get_info (-2, "label", s), s); printf ("%d %d\n", page::templates::get_info (0, "pagetype", &n), n);'

for pool in t s; do
	O="-c $W/conn.xml -l $pool"
	# 1. and 4. The check after the login: the header once, the wrong page
	# type of template 2's oposite, the warning of template 3's successor.
	row "$pool-check" 0 "$O" "$check_log" "ok" \
		"	Page template 2 : oposite 3 of wrong page type ('right' expected, but got 'left')" \
		"# Inconsistant page template(s) found : Page template 3 : successor 77 missing"
	check "$pool-check: header once" test "$(grep -c '^# Inconsistant page template(s) found!$' "$W/$pool-check.log")" = 1
	check "$pool-check: no other template reported" test "$(grep -c '^	Page template' "$W/$pool-check.log")" = 1
	# 3. and 4. Smart groups and names of the page items.
	row "$pool-smart" 0 "$O" "$smart" "13 13 0 12 0 14 0 13" "<Untitled 14>" "<Apple>"
	check "$pool-smart: no name for the snippet and 99" test "$(grep -c '^<>$' "$W/log")" = 2
	# 2. The fixed entries of the list.
	row "$pool-fixed" 0 "$O" "$fixed" "0 1 0 [Untitled, ID -2] 0 -1"
done

# 2. An SQLite pool without a pagetemplates table: the fixed entries, no
# elements and no check line.
rm -f "$W/test.db"
sqlite_odbc "$pageitems"
row nolist 0 "-c $W/conn.xml -l s" "$fixed printf (\"%d\n\", page::templates::count_elements (1));" \
	"0 1 0 [Untitled, ID -2] 0 -1" "0"
check "nolist: no check line" sh -c "! grep -q 'Inconsistant' '$W/nolist.log'"

# 9. A Templates text cut in the middle: no elements, no crash.
cp "$W/full.db" "$W/test.db"
sqlite3 "$W/test.db" "update pagetemplates set Templates = substr(Templates, 1, 90) where ID = 1;"
row cut 0 "-c $W/conn.xml -l s" 'printf ("<%d>\n", page::templates::count_elements (1));' "<0>"

# 5. and 6. Document R: the page infos, the element display and the element
# each frame stands in.
ROW_DOC=$T/doc_r.vezi
row info 0 "-c $W/conn.xml -l t" 'char s[256]; int n, m; page::get_info (0, 1, "id", &n); page::get_info (0, 1, "ids", &m); document::show_page_elements (0, -1); document::show_page_elements (0, -1); printf ("%d %d %d ", n, m, document::page_elements_shown ()); document::show_page_elements (0, 5); printf ("%d\n", document::page_elements_shown ());' \
	"1 1 0 1"
row element 0 "-c $W/conn.xml -l t" 'char s[256]; ItemList l = itemlist::allframes (); ItemRef f1 = item::alloc (), f2 = item::alloc (), f3 = item::alloc ();
	itemlist::get (l, f1, 0); itemlist::get (l, f2, 1); itemlist::get (l, f3, 2);
	printf ("%d [%s] %d %d %d\n", frame::get_page_element (f1, 0, 0, s), s, frame::get_page_element (f2), frame::get_page_element (f2, 0, 1), frame::get_page_element (f3));' \
	"1 [Grid] -1 1 -1"

finish
