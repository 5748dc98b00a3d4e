#!/usr/bin/env bash
# Frame placeholders filled from an SQLite data pool: an image frame takes
# the picture its load statement names, a text frame its text, the members
# of a group load in the order of their sequence numbers, a failing
# statement is listed and the load goes on, a script that removes its frame
# ends the load, a build placeholder places one page item per record, and a
# page item placed with autoload arrives filled. Rows as in
# lib/script_row.sh, logged in to entry s.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup

img=$src/tests/fixtures/images/pixels.png
sqlite_odbc "create table panelstatements(id integer, statement text);
create table domain(ID integer, Name text); insert into domain values(1, 'D');
create table userxdomain(UserID integer, domainID integer); insert into userxdomain values(5, 1);
create table placeholder(ID integer, Name text, DomainID integer, ColorID integer, RelatedtoID integer,
  CharacterStyleID integer, classID integer, syncStateInvisible integer, loadConstraint integer, loadID integer,
  storeID integer, lovID integer, syncID integer, ObjectNameID integer, prefix text, postfix text,
  prefixifempty text, postfixifempty text);
insert into placeholder values(7, '', 1, 0, 1, 0, 3, 0, 0, 11, 21, 0, 0, 0, '', '', '', '');
insert into placeholder values(9, '', 1, 0, 3, 0, 0, 0, 0, 31, 0, 0, 0, 0, '', '', '', '');
create table products(id integer, name text); insert into products values(1, 'Apple'); insert into products values(2, 'Pear');
create table images(id integer, path text); insert into images values(1, '$img');
create table actions(ID integer, name text, statement text, inputdocumentation text, outputdocumentation text,
  ClassID integer, domainID integer, sequencenr integer);
insert into actions values(11, '', 'select name from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(14, '', 'select nosuch from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(31, '', 'select path from images where id = <ID>', '', '', 0, 1, 0);
insert into actions values(32, '', 'int main () { frame::remove (gFrame); return 1; }', '', '', 0, 1, 0);
insert into actions values(40, '', 'int main () { idtypelist::append (gProductIDs, 1, 0, 0, \"\"); idtypelist::append (gProductIDs, 2, 0, 0, \"\"); list::append (gPageItemIDs, 7); list::append (gPageItemIDs, 7); *gClassID = 3; string::set (gFormat, \"post=delete_parent\"); return 0; }', '', '', 0, 1, 0);
insert into actions values(42, '', 'select id, 0, 0, 3, 7, ''post=delete_parent'' from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(41, '', 'int main () { idtypelist::append (gProductIDs, 1, 0, 0, \"\"); idtypelist::append (gProductIDs, 2, 0, 0, \"\"); list::append (gPageItemIDs, 7); *gClassID = 3; string::set (gFormat, \"post=delete_parent\"); return 0; }', '', '', 0, 1, 0);
create table pageitems(ID integer, spreadID integer, leftid integer, middleid integer, rightid integer, data blob,
  dataVEZI text);
insert into pageitems values(7, 0, 0, 0, 0, readfile('$src/tests/fixtures/xmldata_placement/pageitems/data/7.vezi'),
  cast(readfile('$src/tests/fixtures/xmldata_placement/pageitems/data/7.vezi') as text));
insert into pageitems values(8, 0, 0, 0, 0, readfile('$src/tests/fixtures/vezi/placeholders/item8.vezi'), '');
insert into pageitems values(11, 0, 0, 0, 0, readfile('$src/tests/fixtures/xmldata_intext/pageitems/data/31.vezi'),
  cast(readfile('$src/tests/fixtures/xmldata_intext/pageitems/data/31.vezi') as text));"
{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
	echo '</connections>'
} >"$W/conn.xml"
O="-c $W/conn.xml -l s"
ROW_DOC=$src/tests/fixtures/vezi/placeholders/frames.vezi
pre='char c[512]; ItemList l = itemlist::allframes (), k, a; ItemRef g = item::alloc (), t = item::alloc (), m = item::alloc (), q = item::alloc (), s = item::alloc (); char p[512], b[512]; int i;
	itemlist::get (l, g, 0); itemlist::get (l, t, 1); itemlist::get (l, m, 2); itemlist::get (l, q, 3);'
frow() { local name=$1 body=$2; shift 2; row "$name" 0 "$O" "$pre $body" "$@"; }
images() { pdfimages -list "$W/o.pdf" 2>/dev/null | tail -n +3 | wc -l; }

# 1. The image frame and the text frame, each from its load statement.
frow one 'printf ("%d %d [%s] [%s]\n", placeholder::load (g, 0, -2), placeholder::load (t, 0, -2), placeholder::path (g, p), frame::gettext (t, b));' \
	"0 0 [$img] [Apple]" "# ===== Loading frame 201 with sequence nr 0" \
	"# ===== Loading frame 201 with sequence nr 0 done with result code 0"
check "one: one image" test "$(images)" = 1
check "one: Apple in the PDF" sh -c "pdftotext '$W/o.pdf' - | grep -qx Apple"

# placeholder::path: the empty text while the frame holds no image (none
# placed, a file that was not found, a text frame); the image's path once
# one is loaded, as text and as a String.
path_row() { # NAME FRAME SETUP WANT
	frow "path_$1" "$3 strcpy (p, \"old\"); printf (\"path=[%s]\\n\", placeholder::path ($2, p));" "path=[$4]"
}
path_row none g '' ''
path_row missing g 'frame::image (g, "/nonexistent/x.png");' ''
path_row found g "frame::image (g, \"$img\");" "$img"
path_row text t '' ''
frow path_string "frame::image (g, \"$img\"); { String s = string::alloc (); printf (\"path=[%s]\\n\", placeholder::path (g, s)); }" "path=[$img]"

# 2. The group's members in the order of their sequence numbers; the member
# without a row keeps its text.
frow two 'printf ("%d\n", placeholder::load (q, 0, -2)); k = itemlist::alloc (); frame::group_content (q, k);
	for (i = 0; i < itemlist::length (k); i++) { itemlist::get (k, s, i); printf ("<%d %s>", placeholder::get_value (s, "SequenceNr"), frame::gettext (s, b)); } printf ("\n");' \
	"<3 Apple><1 Pear><2 old>"
check "two: sequence order" sh -c "grep -o 'Loading frame [0-9]* with sequence nr [0-9]\$' '$W/two.log' | tr -d '\n' | grep -qF 'Loading frame 212 with sequence nr 1Loading frame 213 with sequence nr 2Loading frame 211 with sequence nr 3'"

# 3. A failing statement is listed and answers 0; a script that removes its
# frame ends the load with 403.
frow three 'placeholder::change_tags (t, 0, "select", 14, 1); printf ("%d [%s] ", placeholder::load (t, 0, -2), frame::gettext (t, b)); placeholder::change_tags (t, 0, "select", 32, 1); printf ("%d %d\n", placeholder::load (t, 0, -2), frame::is_valid (t));' \
	"0 [old] 403 0" "# Load frame action 32 returned with error code!"

# 4. The build: two page items for the two records, stamped with their
# records; the placeholder frame goes.
frow four 'printf ("%d %d\n", placeholder::build (m), frame::is_valid (m)); a = itemlist::allframes ();
	for (i = 0; i < itemlist::length (a); i++) { itemlist::get (a, s, i); if (strcmp (frame::gettext (s, b), "Template seven") == 0) printf ("<%d>", placeholder::get_value (s, "BUILTBYID")); } printf ("\n");' \
	"0 0" "<1><2>" "# Load repeating element data action 40 of placeholder 20 for object [1, 0, 0, '']" \
	"# Build : Inserting pageitem 7" "# Build : Inserting pageitem 7 successfully finished." "# Build done"
check "four: two insertions" test "$(grep -c '# Build : Inserting pageitem 7 successfully finished.' "$W/four.log")" = 2
check "four: two texts in the PDF" test "$(pdftotext -raw "$W/o.pdf" - | grep -o 'Template seven' | wc -l)" = 2

# A build script whose lists differ in length builds nothing.
frow four_b 'placeholder::change_tags (m, 0, "format", 41, 1); printf ("%d %d\n", placeholder::build (m), frame::is_valid (m));' \
	"0 1" "ERROR: length of productIDs and pageItem IDs mismatch - skipping automatic build."
check "four_b: nothing inserted" sh -c "! grep -q 'Build : Inserting' '$W/four_b.log'"

# An SQL build action: one row of six columns per record.
frow four_c 'placeholder::change_tags (m, 0, "format", 42, 1); printf ("%d %d\n", placeholder::build (m), frame::is_valid (m));' \
	"0 0" "# Build start." "# Build : Inserting pageitem 7 successfully finished."
check "four_c: one insertion" test "$(grep -c '# Build : Inserting pageitem 7 successfully finished.' "$W/four_c.log")" = 1

# 5. Page item 8 placed with autoload arrives filled; without autoload its
# texts stay. A connected pool reads its templates from the cache folder of
# the run (U and the process id): the row puts page item 8 there first.
cached="sprintf (c, \"mkdir -p $W/cache/U%d/Templates && cp $src/tests/fixtures/vezi/placeholders/item8.vezi $W/cache/U%d/Templates/8.vezi\", system::pid (), system::pid ()); system::cmd (c);"
frow five "$cached"'a = document::insert_macro (0, "", "", 8, 100.0, 100.0, 1, "", 1, 0, 0, "", 1); printf ("<%d>\n", itemlist::length (a));' \
	"<2>"
check "five: Apple" sh -c "pdftotext '$W/o.pdf' - | grep -qx Apple"
check "five: one image" test "$(images)" = 1
frow five_b "$cached"'a = document::insert_macro (0, "", "", 8, 100.0, 100.0, 1, "", 1, 0, 0, "", 0); printf ("<%d>\n", itemlist::length (a));' \
	"<2>"
check "five_b: x stays" sh -c "pdftotext '$W/o.pdf' - | grep -qx x"
check "five_b: no image" test "$(images)" = 0

# 5c. A template that the run's cache folder does not hold comes from the
# pool's dataVEZI column and is written there: page item 11 ("inside");
# page item 12 has no row and is not placed.
tmpl11="sprintf (c, \"cmp -s $W/cache/U%d/Templates/11.vezi $src/tests/fixtures/xmldata_intext/pageitems/data/31.vezi && echo fetched\", system::pid ()); system::cmd (c);"
frow five_c 'a = document::insert_macro (0, "data", "pageitems", 11, 20.0, 20.0, 1); printf ("<%d>\n", itemlist::length (a));'"$tmpl11" \
	"<1>" "fetched" "# Inserting page item 11 successfully done."
checks "five_c" 'hasnt "Cannot find file";hasnt "Cannot insert page item 11"'
check "five_c: inside in the PDF" sh -c "pdftotext '$W/o.pdf' - | grep -qx inside"
frow five_d 'printf ("<%d>\n", document::insert_macro (0, "data", "pageitems", 12, 20.0, 20.0, 1));' \
	"<0>" "# Cannot insert page item 12, error -1."

# 6. The frame of an in-text tag with a placeholder takes the pool's
# definition and loads its picture.
frow six 'printf ("[%d]\n", frame::insert (t, "%!TT<in: 20.0, 20.0, 9, 1, 0, 0, \x27\x27><in:>", 3));' "[0]" \
	"# Frame -9 : Importing image '$img' successfully done"
check "six: one image" test "$(images)" = 1

# 7. Bad input.
frow seven 'itemlist::get (l, s, 4); printf ("%d %d %d [%s]\n", placeholder::build (0), placeholder::build (), placeholder::load (s, 0, -2), frame::gettext (s, b));' "1116 1115 0 [bad]"

finish
