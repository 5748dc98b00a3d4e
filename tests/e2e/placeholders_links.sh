#!/usr/bin/env bash
# Placeholders, links and link lists from scripts, on one page with the
# graphic frames 300 (placeholder 12, record 1) at (50, 50), 301 (12, record
# 2) at (300, 50), 302 (7, record 3) at (50, 300), 303 without tag and the
# text frame 304 holding two text placeholders (7 and 8): collecting a page
# by rows and against the walker's order, links inserted by hand, sorting by
# a script function, the placeholder rows on a frame, the list actions over
# a scope and a widened text range, and the table of contents written to a
# file. The definitions come from an XML data folder (-l x); the list
# actions load from an SQLite pool whose statements the log shows. Rows as
# in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup

ROW_DOC=$src/tests/fixtures/vezi/placeholders/links.vezi
cp -r "$src/tests/fixtures/xmldata" "$W/x"
def() { # id, type
	echo "<placeholder><id>$1</id><name>P$1</name><domain>D</domain><load>0</load><store>0</store><lov>0</lov><sync>0</sync><color><id>0</id></color><type>$2</type><style></style><styleid>0</styleid><class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>"
}
{
	echo '<?xml version="1.0" encoding="UTF-8"?><metadata>'
	def 7 text
	def 8 text
	def 12 imageframe
	echo '</metadata>'
} >"$W/x/placeholder.xml"
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>x</name><type>xml</type><server>%s</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$W/x" >"$W/conn.xml"
X="-c $W/conn.xml -l x"
frames='ItemRef f300 = item::alloc (), f301 = item::alloc (), f302 = item::alloc (), f303 = item::alloc (), f304 = item::alloc (), g = item::alloc ();
	LinkList l = linklist::alloc (1), r = linklist::alloc (2), s = linklist::alloc (1), t = linklist::alloc (1), l0 = linklist::alloc (0);
	Link k; int i; char n[20], v[20], b[200];
	item::define (f300, 0, 300); item::define (f301, 0, 301); item::define (f302, 0, 302); item::define (f303, 0, 303); item::define (f304, 0, 304);
	frame::rreplace (f304, "%!TT<qz: 7, 5>a<qz:> <qz: 8, 6>b<qz:>", 0, -1);'
main() { printf 'int main () { %s %s return 0; }' "$frames" "$1"; }

# 1. Page 1, placeholder 12 only, by rows: records 1 and 2 in frames 300 and
# 301; sort type 0 reverses the walker's order; no page -1 leaves the list
# empty. A link of a cleared list reads as missing.
row collect 0 "$X" "$(main 'printf ("collect %d len %d\n", linklist::collect (l, 1, "", 8, 2, 12, 0, 0), linklist::length (l));
	for (i = 0; i < linklist::length (l); i++) { k = linklist::get (l, i); g = link::frame (k);
		printf ("<%d %d %d %d %d %d>", link::placeholderid (k), link::id (k), link::isframe (k), link::pos (k), link::pagenum (k), item::getint (g)); }
	linklist::collect (l, 1, "", 8, 0, 12, 0, 0);
	printf ("\nreversed"); for (i = 0; i < linklist::length (l); i++) printf (" %d", link::id (linklist::get (l, i)));
	k = linklist::first (l);
	printf ("\nempty %d %d stale %d %d\n", linklist::collect (l), linklist::length (l), link::id (k), link::pos (k));')" \
	"collect 0 len 2" "<12 1 1 -1 1 300><12 2 1 -1 1 301>" "reversed 2 1" "empty 0 0 stale 0 -1"

# 1b. The layer filters: the active layer and the visible layers keep the
# frames on "Layer 1", an unknown layer name filters nothing.
row layers 0 "$X" "$(main 'linklist::collect (l, 1, "--active--", 8, 2, 12, 0, 0); printf ("active %d", linklist::length (l));
	linklist::collect (l, 1, "--visible--", 8, 2, 12, 0, 0); printf (" visible %d", linklist::length (l));
	linklist::collect (l, 1, "nolayer", 8, 2, 12, 0, 0); printf (" unknown %d\n", linklist::length (l));')" \
	"active 2 visible 2 unknown 2"

# 2. Links by hand on a record list: a placeholder link is refused, a record
# link found only with the whole record id; an out-of-range get gives the
# last link, an unfilled link reads sync -6 and has no function variables.
row insert 0 "$X" "$(main 'strcpy (n, "x"); strcpy (v, "y");
	printf ("ins %d %d find %d %d\n", linklist::insert (r, 5), linklist::insert (r, 3, 1, 0, 0), linklist::find (r, 3, 1), linklist::find (r, 3, 1, 0, 0));
	k = linklist::get (r, 99);
	printf ("sync %d nth %d [%s] [%s]\n", link::sync (k), link::get_nth_funcvar (k, 5, 0, n, v), n, v);')" \
	"ins 1231 0 find -1 0" "sync -6 nth -1 [] []" "# Function variables of type 5 not found"

# 3. Sorting by a script function: the greater id first; a function that
# always answers 1 keeps the order; a one-link list needs no function.
printf '%s\n' 'int c (Link a, Link b) { if (link::id (a) > link::id (b)) return 0; return 1; }' \
	'int one (Link a, Link b) { return 1; }' \
	'int nested (Link a, Link b) { LinkList n = linklist::alloc (1); linklist::collect (n, 1, "", 8, 2, 12, 0, 0); linklist::sort (n, one); linklist::release (n); if (link::id (a) > link::id (b)) return 0; return 1; }' "$(main 'linklist::collect (l, 1, "", 8, 2, 12, 0, 0);
	printf ("sort %d:", linklist::sort (l, c)); for (i = 0; i < linklist::length (l); i++) printf (" %d", link::id (linklist::get (l, i)));
	printf (" one %d:", linklist::sort (l, one)); for (i = 0; i < linklist::length (l); i++) printf (" %d", link::id (linklist::get (l, i)));
	linklist::insert (s, 12); printf (" single %d", linklist::sort (s, 5));
	linklist::collect (l, 1, "", 8, 2, 12, 0, 0);
	printf (" nested %d:", linklist::sort (l, nested)); for (i = 0; i < linklist::length (l); i++) printf (" %d", link::id (linklist::get (l, i)));
	printf ("\n");')" >"$W/sort.body"
# A sort inside a comparison keeps its own script text and function: the
# outer sort still orders by its function.
row sort 0 "$X" "$(cat "$W/sort.body")" "sort 0: 2 1 one 0: 2 1 single 0 nested 0: 2 1"

# 4. The placeholder rows on frame 300.
row rows 0 "$X" "$(main 'printf ("gv %d %d [%s]\n", placeholder::get_value (f300, "ID"), placeholder::get_value (f300, "NAME"), placeholder::sget_value (f300, "ID"));
	printf ("pb %d [%s]\n", placeholder::change_tags (f300, 0, "PageBreakLayers", "L1"), placeholder::sget_value (f300, "PAGEBREAKLAYERS"));
	printf ("link %d %d\n", placeholder::link (f300, 0, 17), placeholder::get_value (f300, "ID"));
	printf ("fv %d [%s]\n", placeholder::set_funcvar_val (f300, -1, "size", 1, "10//ten"), placeholder::get_funcvar_val (f300, -1, "size"));
	printf ("def %d\n", placeholder::defined (f303));
	printf ("reload %d %d\n", placeholder::reload_panel (), list::reload ());')" \
	"gv 1 -1 [NULL]" "pb 0 [L1]" "link 0 17" "fv 0 [10]" "def 0" "reload -1199 0" \
	"Missing cScript function 'placeholder::reload_panel' called, returning -1199."

# 6. The table of contents of placeholder 12 written to a file (no server);
# a kAny list and designation 4 are refused.
row toc 0 "$X" "$(main 'linklist::insert (t, 12);
	printf ("toc %d %d %d\n", linklist::insert_toc_entry (t, 3, "P1", "D1", "'"$W"'/toc.xml"), linklist::insert_toc_entry (l0), linklist::insert_toc_entry (t, 4));')" \
	"toc 0 1231 302"
toc() { python3 - "$W/toc.xml" "$@" <<'EOF'
import sys
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
head = [r.tag, r.findtext("designate"), r.findtext("publication"), r.findtext("publicationPlannerDocumentId")]
rows = [[e.findtext(k) or "" for k in ("placeholderId", "recordId", "pagenum", "pageNumPlusStartPage", "language")]
        for e in r.find("entries").findall("tocEntry")]
print(" ".join(head), rows)
EOF
}
# A path that names a folder: the write fails and says so.
mkdir -p "$W/tocdir"
row tocfail 0 "$X" "$(main 'linklist::insert (t, 12); printf ("tocdir %d\n", linklist::insert_toc_entry (t, 3, "P1", "D1", "'"$W"'/tocdir"));')" \
	"tocdir 21" "# Cannot write table of contents '$W/tocdir', error 21."
check "tocfail: the folder stays" test -d "$W/tocdir"
check "toc: the file" test "$(toc)" = "tocUpdate DOCUMENT P1 D1 [['12', '1', '0', '1', ''], ['12', '2', '0', '1', '']]"
# Frame 301 moved beside its page onto the pasteboard: its placeholder
# makes an entry with flag 4 only.
for flags in 0 4; do
	row "tocpasteboard$flags" 0 "$X" "$(main 'linklist::insert (t, 12); frame::moveto (f301, -1000.0, 50.0);
	printf ("toc %d\n", linklist::insert_toc_entry (t, 3, "P1", "D1", "'"$W"'/toc.xml", '"$flags"'));')" "toc 0"
	want="[['12', '1', '0', '1', '']]"
	[ "$flags" = 4 ] && want="[['12', '1', '0', '1', ''], ['12', '2', '0', '1', '']]"
	check "tocpasteboard$flags: the entries" test "$(toc)" = "tocUpdate DOCUMENT P1 D1 $want"
done

# 5. The list actions against an SQLite pool whose load statements name the
# records (the inserted text loads as it comes, then both text tags are
# relinked to record 15): an empty kPlaceholders list loads nothing, the text
# form with the range 0, 0 of frame 304 the first text placeholder only (the
# range widened to it), an empty kAny list every placeholder.
sqlite_placeholders "insert into placeholder values(7, '', 1, 0, 1, 0, 0, 0, 0, 11, 0, 0, 0, 0, '', '', '', '');
insert into placeholder values(8, '', 1, 0, 1, 0, 0, 0, 0, 11, 0, 0, 0, 0, '', '', '', '');
create table products(id integer, name text); insert into products values(5, 'Apple'); insert into products values(6, 'Pear'); insert into products values(15, 'Plum');
insert into actions values(11, '', 'select name from products where id = <ID>', '', '', 0, 1, 0);"
S="-c $W/sconn.xml -l s"
row load 0 "$S" "$(main 'printf ("relink %d [%s]\n", placeholder::link (f304, 0, 15, 0, 0, 0, 20), frame::gettext (f304, b));
	printf ("none %d [%s]\n", linklist::load (t), frame::gettext (f304, b));
	printf ("first %d [%s]\n", linklist::load (l0, 0, 0, f304), frame::gettext (f304, b));
	printf ("all %d [%s]\n", linklist::load (l0), frame::gettext (f304, b));')" \
	"relink 0 [Apple Pear]" "none 0 [Apple Pear]" "first 0 [Plum Pear]" "all 0 [Plum Plum]"

# 4b. A new placeholder id with autoChange brings the new placeholder's
# action ids into the same tags (placeholder 7: load action 11).
row autochange 0 "$S" "$(main 'printf ("auto %d %d %d", placeholder::get_value (f302, "SELECT"), placeholder::change_tags (f302, 0, "placeholder", 7, 1, -1, -1, 1), placeholder::get_value (f302, "SELECT"));
	printf (" plain %d %d\n", placeholder::change_tags (f300, 0, "placeholder", 7, 1), placeholder::get_value (f300, "SELECT"));')" \
	"auto 0 0 11 plain 0 0"

finish
