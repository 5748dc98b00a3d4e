#!/usr/bin/env bash
# Page items, item lists, lists of item lists, groups and layers of scripts
# on a ten-page document with four layers (C, B, A, D; B in front): layer
# order and names, the page and overlap queries with their filters, list
# editing and sorting, groups and block moves (word positions read with
# pdftotext -bbox). Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/script_items/doc.vezi

pre='ItemList l; ItemList m; ItemListList ll; ItemRef r = item::alloc (); ItemRef s = item::alloc (); char b[64]; int i; float x1, y1, x2, y2;'
irow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
# The xMin and yMin of a word on a page of $W/o.pdf.
word_at() { pdftotext -bbox -f "$2" -l "$2" "$W/o.pdf" - | python3 -c '
import re, sys
for m in re.finditer(r"<word xMin=\"(-?[\d.]+)\" yMin=\"(-?[\d.]+)\"[^>]*>" + sys.argv[1] + "<", sys.stdin.read()):
    print("%.0f %.0f" % (float(m.group(1)), float(m.group(2))))' "$1"; }

# The word positions of the untouched document.
irow untouched 0 'printf ("<untouched>\n");' "<untouched>"
base=$(for w in Hotel India Juliett; do word_at $w 6; done | tr '\n' ' ')
base2=$(word_at Alpha 2; word_at Delta 3)
kilo=$(word_at Kilo 4)

irow layers 0 'layer::sort ();
	for (i = 0; i < 4; i++) { layer::name (i, b); printf ("%s ", b); } layer::name (99, b); printf ("%s\n", b);
	printf ("<%d %d %d>\n", layer::index ("--active--"), layer::rename ("A", "A"), layer::rename ("none", "x"));
	printf ("<%d ", layer::rename_all ("")); for (i = 0; i < 4; i++) { layer::name (i, b); printf ("[%s]", b); } printf (">\n");' \
	"C A B D D" "<-1 1211 114>" "<0 [Layer 1][Layer 2][Layer 3][Layer 4]>"

irow layer_states 0 'printf ("<%d %d %d %d %d %d %d %d>\n", layer::set_visible ("A", 0), layer::get_visible ("A"), layer::lock ("C"), layer::get_lock ("C"), layer::set_printable ("D", 0), layer::get_printable ("D"), layer::select ("A"), layer::set_visible ("none", 1));
	printf ("<%d %d %d %d %d>\n", layer::remove (""), layer::remove_i (99), layer::count (), layer::index ("A"), layer::select ("none"));' \
	"<0 0 0 1 0 0 0 1200>" "<0 0 2 -1 1201>"
check "layer_states: the items on B are still drawn" sh -c "pdftotext -f 2 -l 2 '$W/o.pdf' - | grep -q Alpha"

# Removing a layer removes the items on it: every frame of the document lies
# on B, so no word is left on any page (the group of page 5 goes with its
# members), and the frame references die.
irow layer_remove 0 'itemlist::get (itemlist::pageframes (2), r, 0); i = layer::count ();
	printf ("<%d %d %d %d>\n", i, layer::remove ("B"), layer::count (), item::exists (r));' \
	"<4 0 3 0>"
check "layer_remove: no words left" sh -c "test -z \"\$(pdftotext '$W/o.pdf' - | tr -d '[:space:]')\""

# Adding (directly behind a layer, at a position, prefixed; an existing
# name adds nothing), prefixed renames; names printed in list order.
names='for (i = 0; i < layer::count (); i++) { layer::name (i, b); printf ("[%s]", b); } printf ("\n");'
irow layer_add 0 "printf (\"<%d %d %d %d>\\n\", layer::add (\"E\", \"B\"), layer::add (\"\", \"nolayer\"), layer::add (\"A\", \"\", 1), layer::add_i (\"F\", 0, 1)); $names
	layer::front_name (b); printf (\"<%s %d %d %d %d>\\n\", b, layer::add_i (\"\", 99), layer::add_prefixed (\"Bg\", \"C\"), layer::add_prefixed_i (\"Bg\", 0), layer::add (\"x\"));
	printf (\"<%d %d %d>\\n\", layer::rename_prefixed (\"E\", \"Top\"), layer::rename_prefixed_i (0), layer::rename_prefixed (\"none\", \"Top\")); $names" \
	"<0 0 0 0>" "[F][Layer 1][C][B][E][A][D]" "<F 0 0 0 -50>" "<0 0 114>" "[Layer 2][Bg 2][Layer 1][C][Bg 1][B][Top 1][A][D][Layer 8]"

# Merging puts B's items on A and drops B; copying doubles D's items onto C
# (the sources labelled with their UIDs; the copies moved down to be seen).
# Page 2's frames are on B.
irow layer_merge 0 'itemlist::get (itemlist::pageframes (2), r, 0);
	printf ("<%d %d %d %d ", layer::merge ("B", "B"), layer::merge ("none", "A"), layer::merge ("B", "A"), layer::count ());
	layer::get_name (r); printf ("%s %d>\n", layer::get_name (r), itemlist::length (itemlist::pageframes (2, 0, 0, "A")));
	printf ("<%d %d %d ", layer::copy ("A", "A"), layer::copy_ii (0, 99), layer::copy ("A", "C", 0, 1));
	printf ("%d %d ", itemlist::length (itemlist::pageframes (2, 0, 0, "A")), itemlist::length (itemlist::pageframes (2, 0, 0, "C")));
	itemlist::get (itemlist::pageframes (2, 0, 0, "C"), s, 0); printf ("%s|", frame::get_script_tag (r, "VOMRA_LayerCopy_Old_UID")); printf ("%s>\n", frame::get_script_tag (s, "VOMRA_LayerCopy_Old_UID"));
	itemlist::move_by (itemlist::pageframes (2, 0, 0, "C"), 0.0, 400.0);' \
	"<-1 1200 0 3 A 3>" "<-1 0 0 3 3 201|201>"
check "layer_merge: page 2 drawn twice" sh -c "test \$(pdftotext -f 2 -l 2 '$W/o.pdf' - | grep -c Alpha) = 2"

irow queries 0 'printf ("<%d %d %d>\n", itemlist::length (itemlist::pageframes (2, 0, 0, "", 0, "price%")), itemlist::length (itemlist::pageframes (2, 0, 0, "", 0, "%")), itemlist::length (itemlist::pageframes (2, 0, 0, "", 0, "x%")));
	itemlist::get (itemlist::pageframes (3), r, 0); l = itemlist::intersections (r); itemlist::get (l, s, 0);
	printf ("<%d %d>\n", itemlist::length (l), item::getint (s) == item::getint (r));
	itemlist::get (itemlist::pageframes (5), r, 0); itemlist::get (itemlist::pageframes (3), s, 0);
	printf ("<%d %d %d>\n", itemlist::length (itemlist::subframes (r)), itemlist::length (itemlist::subframes (s)), itemlist::length (itemlist::allframes ()));
	printf ("<%d %d>\n", itemlist::length (itemlist::pageframes (2, 0, 0, "--active--")), itemlist::length (itemlist::pageframes (2, 0, 0, "nolayer")));' \
	"<2 3 0>" "<1 1>" "<3 0 10>" "<3 3>"
ROW_DOC=$src/tests/fixtures/vezi/script_items/empty.vezi irow no_items 0 'printf ("<%d>\n", itemlist::allframes ());' "<0>"

# Chains, inline frames (the chain's story holds one), master items with
# their filters, and the lists of URL frames and notes (none kept: empty).
ROW_DOC=$src/tests/fixtures/vezi/inlines/chain.vezi irow chains 0 'itemlist::get (itemlist::pageframes (1), r, 1); l = itemlist::chained (r); itemlist::get (l, s, 1);
	printf ("<%d %d %d %d ", itemlist::length (l), item::getint (s), itemlist::length (itemlist::chained (r, 0, 1)), itemlist::length (itemlist::chained (r, 0, 0, "", 7)));
	itemlist::get (itemlist::inlines (r), s, 0); printf ("%d %d %d ", item::getint (s), itemlist::inlines (r, 0, 10), itemlist::chained ());
	m = itemlist::embedded_urls (l); printf ("%d %d %d %d>\n", m != 0, itemlist::length (m), itemlist::length (itemlist::frame_notes (l)), itemlist::linked_urls (0));' \
	"<2 202 0 0 301 0 0 1 0 0 0>"
ROW_DOC=$src/tests/fixtures/vezi/inlines/master.vezi irow masteritems 0 'l = itemlist::masteritems (0, "A-Base", 1); itemlist::get (l, r, 0);
	printf ("<%d %d %d ", itemlist::length (l), item::getint (r), itemlist::length (itemlist::masteritems (0, "", 2)));
	printf ("%d %d %d ", itemlist::masteritems (0, "A-Base", 2), itemlist::masteritems (0, "none", 1), itemlist::masteritems (0, "", 3));
	l = itemlist::masteritems (0, "A-Base", 1, 0, 5); m = itemlist::masteritems (0, "", 1, 0, 0, 3);
	printf ("%d %d %d %d %d>\n", l != 0, itemlist::length (l), itemlist::length (m), itemlist::masteritems (0, "", 1, 1), itemlist::masteritems (0, ""));' \
	"<1 201 1 0 0 0 1 0 0 0 0>"

# Master items that carry a placeholder come onto a page once (the
# override is drawn in their place); page::create loads those of exactly the
# new pages.
ROW_DOC=$src/tests/fixtures/vezi/placeholders/master.vezi irow masters_load 0 'printf ("<%d %d %d ", page::masteritems_load (1), page::masteritems_load (1), itemlist::length (itemlist::pageframes (1)));
	printf ("%d %d %d ", page::masteritems_load (0), page::masteritems_load (9), itemlist::length (itemlist::pageframes (2)));
	printf ("%d %d %d>\n", page::create (1, -1, "", 0.0, 0.0, 0.0, 0.0, 1), itemlist::length (itemlist::pageframes (3)), itemlist::length (itemlist::pageframes (2)));' \
	"<0 0 1 -50 0 0 0 1 0>" "# Page 1 : Overriden master page 'A-Master' item 1 with UID 201" "# Page 3 : Overriden master page 'A-Master' item 1 with UID 201"
check "masters_load: one text per page" sh -c "test \$(pdftotext -raw '$W/o.pdf' - | tr -d '\f' | grep -cx x) = 3"
check "masters_load: page 2 keeps its master items" sh -c "! grep -q 'Page 2 : Overriden' '$W/masters_load.log'"

# Page 2: price_1 (UID 201, at 50/100), price_2 (202, 50/200), logo (203, 300/100).
irow lists 0 'l = itemlist::pageframes (6); itemlist::get (l, r, 0);
	printf ("<%d %d ", itemlist::insert (l, r, -5), itemlist::length (l)); itemlist::get (l, s, 3); printf ("%d>\n", item::getint (s));
	printf ("<%d", itemlist::sort (l, 7)); for (i = 0; i < 4; i++) { itemlist::get (l, s, i); printf (" %d", item::getint (s)); } printf (" %d>\n", itemlist::sort (l, 0));
	printf ("<%d %d>\n", itemlist::get (l, r, 99) == r, item::defined (r));
	m = itemlist::pageframes (2); itemlist::sort (m, 2); for (i = 0; i < 3; i++) { itemlist::get (m, s, i); printf ("%d ", item::getint (s)); }
	itemlist::sort (m, 1); for (i = 0; i < 3; i++) { itemlist::get (m, s, i); printf ("%d ", item::getint (s)); }
	itemlist::sort (m, 4); for (i = 0; i < 3; i++) { itemlist::get (m, s, i); printf ("%d ", item::getint (s)); } printf ("\n");
	ll = itemlistlist::alloc (); itemlistlist::append (ll, l); itemlistlist::append (ll, m);
	printf ("<%d %d %d %d ", itemlistlist::get (ll, -1), itemlistlist::get_pos (ll), itemlistlist::get_pos (ll, m), itemlistlist::get (ll, 1) == m);
	itemlistlist::release (ll); printf ("%d %d %d>\n", itemlistlist::length (ll), itemlist::length (l), itemlist::length (m));' \
	"<0 4 205>" "<-1 205 206 207 205 0>" "<1 0>" "201 203 202 201 202 203 201 202 203" "<0 0 1 1 0 4 3>"

irow creationdate 0 'printf ("<%d %d %d>\n", itemlist::set_creationdate (itemlist::pageframes (2)), itemlist::set_creationdate (0), itemlist::set_creationdate ());' "<0 1217 1115>"

# apply: the entry goes into func's argument at index; an index below 1
# calls func unchanged; func must be a built-in. apply1 frees its list once,
# also when func released it already.
row apply 0 "" 'int f (int x) { return 0; }
int main () { ItemList l = itemlist::pageframes (6); ItemList m = itemlist::pageframes (2);
	printf ("<%d %d %d %d %d>\n", itemlist::apply (item::getint, l, 1, 0), itemlist::apply (item::getint, l, 0, 0), itemlist::apply (item::getint, l, -3, 0), itemlist::apply (5, l, 1, 0), itemlist::apply (f, l, 1, 0));
	printf ("<%d %d %d>\n", itemlist::apply1 (itemlist::release, m, 0, m), itemlist::length (m), itemlist::apply (item::getint, l));
	return 0; }' "<205 0 0 1217 1217>" "<0 0 1115>"

# Membership: page 2's frames join the group of page 6 and leave it; the
# owner leaving re-forms the group from the rest (owned by 206); resolving
# dissolves it; removing a group deletes its frames.
irow group_members 0 'l = itemlist::pageframes (6); m = itemlist::pageframes (2);
	printf ("<%d %d %d %d ", itemlist::create_vomragroup (l), itemlist::are_members_of (l, 205), itemlist::are_members_of (m, 205), itemlist::are_members_of (l));
	printf ("%d %d ", itemlist::add_to_vomragroup (m, 205), itemlist::length (itemlist::get_vomragroup_members (0, 205)));
	printf ("%d %d>\n", itemlist::remove_from_vomragroup (m, 205), itemlist::length (itemlist::get_vomragroup_members (0, 205)));
	itemlist::get (l, r, 0); l = itemlist::alloc (); itemlist::append (l, r);
	printf ("<%d %d ", itemlist::remove_from_vomragroup (l, 205), itemlist::get_vomragroup_members (0, 205));
	l = itemlist::pageframes (6); itemlist::remove_pos (l, 0); printf ("%d %d ", itemlist::get_vomragroup (l), itemlist::length (itemlist::get_vomragroup_members (0, 206)));
	printf ("%d %d %d>\n", itemlist::resolve_vomragroup (0, 206), itemlist::get_vomragroup (l), itemlist::resolve_vomragroup (0, 206));
	printf ("<%d %d %d %d>\n", itemlist::create_vomragroup (m), itemlist::remove_vomragroup (0, 201), itemlist::length (itemlist::pageframes (2)), itemlist::remove_vomragroup (0, 999));' \
	"<205 1 0 -1 0 6 0 3>" "<0 0 206 2 0 0 -1>" "<201 0 0 -1>"
check "group_members: page 2 emptied" sh -c "! pdftotext -f 2 -l 2 '$W/o.pdf' - | grep -q Alpha"

irow groups 0 'l = itemlist::pageframes (6); m = itemlist::pageframes (2);
	printf ("<%d %d %d ", itemlist::create_vomragroup (l), itemlist::get_vomragroup (l), itemlist::create_vomragroup (m));
	itemlist::get (l, r, 0); itemlist::get (m, s, 0); l = itemlist::alloc (); itemlist::append (l, r); itemlist::append (l, s);
	printf ("%d %d>\n", itemlist::get_vomragroup (l), itemlist::move_vomragroup_to (0, 205, 20.0, 30.0));' \
	"<205 205 201 0 0>"
moved=$(for w in Hotel India Juliett; do word_at $w 6; done | tr '\n' ' ')
check "groups: every word moved by (-80, -270)" python3 -c '
import sys
m = list(map(float, sys.argv[1].split())); b = list(map(float, sys.argv[2].split()))
assert len(m) == 6 and len(b) == 6
for i in range(0, 6, 2):
    assert abs(m[i] - b[i] + 80) < 0.5 and abs(m[i + 1] - b[i + 1] + 270) < 0.5, (m, b)' "$moved" "$base"

irow geometry 0 'l = itemlist::pageframes (2); itemlist::get (itemlist::pageframes (3), r, 0); itemlist::append (l, r);
	printf ("<%d ", itemlist::bbox (l, &x1, &y1, &x2, &y2)); printf ("%.0f %.0f %.0f %.0f>\n", x1, y1, x2, y2);
	printf ("<%d ", itemlist::bbox (l, &x1, &y1, &x2, &y2, 0, 1)); printf ("%.0f %.0f %.0f %.0f>\n", x1, y1, x2, y2);
	printf ("<%d ", itemlist::bbox (itemlist::alloc (), &x1, &y1, &x2, &y2)); printf ("%.0f %.0f %.0f %.0f>\n", x1, y1, x2, y2);
	printf ("<%d>\n", itemlist::move_to (l, 10.0, 10.0, 99));' \
	"<0 50 100 450 240>" "<0 100 100 250 140>" "<0 0 0 0 0>" "<1219>"
check "geometry: nothing moved" test "$(word_at Alpha 2; word_at Delta 3)" = "$base2"

irow references 0 'itemlist::get (itemlist::pageframes (3), r, 0); l = itemlist::alloc (); itemlist::append (l, r);
	printf ("<%d %d ", item::assign (r), item::exists (r)); printf ("%d %d %d>\n", itemlist::remove_items (l), item::defined (r), item::exists (r));' \
	"<0 1 0 1 0>"
check "references: the removed frame is gone" sh -c "! pdftotext -f 3 -l 3 '$W/o.pdf' - | grep -q Delta"

# Page 4 starts a section "R" numbered in upper Roman from 4.
irow pages 0 'float l1, t1, r1, b1; itemlist::get (itemlist::pageframes (4), r, 0); itemlist::get (itemlist::pageframes (2), s, 0);
	printf ("<%s|", page::get_str (b, r, 0, 0)); printf ("%s|", page::get_str (b, r, 1, 0)); printf ("%s|", page::get_str (b, r, 0, 1)); printf ("%s>\n", page::get_str (b, s, 0, 0));
	printf ("<%d ", page::get_size (1, &l1, &t1, &r1, &b1, 1)); printf ("%.0f %.0f %.0f %.0f ", l1, t1, r1, b1);
	page::get_size (1, &l1, &t1, &r1, &b1); printf ("%.0f %.0f %.0f %.0f>\n", l1, t1, r1, b1);
	itemlist::get (itemlist::pageframes (8), r, 0); printf ("<%d>\n", page::get (r));
	itemlist::get (itemlist::pageframes (4), r, 0);
	printf ("<%d %d %d %d %d %d>\n", page::create (3, 2), page::create (0), page::remove (0), page::remove (14), page::get (r), page::get (s));' \
	"<IV|RIV|4|2>" "<0 10 20 570 760 0 0 600 800>" "<1>" "<0 -1 1219 1219 7 5>"
check "pages: 13 pages" sh -c "pdfinfo '$W/o.pdf' | grep -q '^Pages: *13\$'"
check "pages: the words of old page 2 on page 5" sh -c "pdftotext -f 5 -l 5 '$W/o.pdf' - | grep -q Alpha"
check "pages: the new pages are empty" sh -c "! pdftotext -f 2 -l 4 '$W/o.pdf' - | grep -q '[A-Za-z]'"

# page::duplicate appends a copy of the page with its items in place; the
# group page keeps its members; with recreateGroups the copies of a group
# form their own group, the sources carry "qz_old_uid".
irow page_duplicate 0 'l = itemlist::pageframes (6); itemlist::create_vomragroup (l);
	printf ("<%d %d %d %d ", page::duplicate (0, 2), page::duplicate (0, 5), page::duplicate (0, 6, 1), page::duplicate (0, 99));
	m = itemlist::pageframes (13); itemlist::get (m, r, 0); i = itemlist::get_vomragroup (m);
	printf ("%d %d %d %d ", itemlist::length (m), i != 0 && i != 205, i == item::getint (r), itemlist::length (itemlist::subframes (itemlist::get (itemlist::pageframes (12), r, 0))));
	itemlist::get (l, r, 0); printf ("%s>\n", frame::get_script_tag (r, "qz_old_uid"));' \
	"<0 0 0 1219 3 1 1 3 205>"
check "page_duplicate: 13 pages" sh -c "pdfinfo '$W/o.pdf' | grep -q '^Pages: *13\$'"
check "page_duplicate: page 2 copied in place" test "$(word_at Alpha 11)" = "$(word_at Alpha 2)"
check "page_duplicate: the group copied" sh -c "pdftotext -f 12 -l 12 '$W/o.pdf' - | tr '\n' ' ' | grep -q 'Echo.*Foxtrot.*Golf'"
check "page_duplicate: page 6 copied" test "$(word_at Juliett 13)" = "$(word_at Juliett 6)"

# Facing pages: page 2 is a left page, its stored left margin (10) the
# inside one, so it lies on the right; facingRule exchanges them.
ROW_DOC=$src/tests/fixtures/vezi/script_items/facing.vezi irow facing 0 'float l1, t1, r1, b1; int k = -1;
	page::get_size (2, &l1, &t1, &r1, &b1, 1); printf ("<%.0f %.0f %.0f %.0f|", l1, t1, r1, b1);
	page::get_size (1, &l1, &t1, &r1, &b1, 1); printf ("%.0f %.0f %.0f %.0f|", l1, t1, r1, b1);
	page::get_margins (2, &l1, &t1, &r1, &b1, 1); printf ("%.0f %.0f %.0f %.0f|", l1, t1, r1, b1);
	page::set_margins (2, 1.0, 2.0, 3.0, 4.0, 1); page::get_margins (2, &l1, &t1, &r1, &b1); printf ("%.0f %.0f %.0f %.0f>\n", l1, t1, r1, b1);
	printf ("<%d %d %d %d ", page::get_type (1), page::get_type (2), page::get_type (0), page::get_type (9));
	printf ("%d ", page::get_spread (0, 3, &k)); printf ("%d %d %d>\n", k, page::get_spread (0, 9), page::get_spread (0));
	printf ("<%s|", page::get_masterpage (2)); printf ("%d %d %d %d|", page::set_masterpage (2, "A-Master", "none"), page::set_masterpage (2, ""), page::set_masterpage (9, "B-Other"), page::set_masterpage (2, "B-Other", "", "", 0));
	printf ("%s|", page::get_masterpage (2)); printf ("%s>\n", page::get_masterpage (99));
	printf ("<%d %d>\n", page::count_columns (1, &l1, &k), k);
	printf ("<%s|", page::get_str_by_index (b, 0, 3)); printf ("%s>\n", page::get_str_by_index (b, 0, 7));
	printf ("<%d %d %d %d>\n", page::templates::get_info (1, "name", b), page::templates::get_info (1, "", b), page::templates::count_elements (1), page::templates::get_element_info_by_index (1, 0, "Name", b));' \
	"<30 20 590 760|10 20 570 760|30 20 10 40|3 2 1 4>" "<2 0 2 1 1 1 -1 -1>" "<A-Master|1220 1115 1219 0|B-Other|>" "<1 1>" "<3|>" "<-1 1115 0 -1>"
check "facing: page 2 takes its master's size with resizeChoice 0" sh -c "pdfinfo -f 2 -l 2 '$W/o.pdf' | grep -q 'size: *500 x 700 pts'"

# page::move: the words of page 2 (Papa) go first, then back behind page 3.
ROW_DOC=$src/tests/fixtures/vezi/script_items/facing.vezi irow page_move 0 'printf ("<%d %d %d>\n", page::move (0, 2, 0), page::move (0, 3, 3), page::move (0, 0, 2));' "<0 0 0>"
check "page_move: Papa on page 1" sh -c "pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -q Papa"
ROW_DOC=$src/tests/fixtures/vezi/script_items/facing.vezi irow page_move_last 0 'printf ("<%d>\n", page::move (0, 2, 3));' "<0>"
check "page_move_last: Papa on page 3" sh -c "pdftotext -f 3 -l 3 '$W/o.pdf' - | grep -q Papa"

# Numbering sections: page 2 starts section X (letters from 10), the
# section start of page 4 goes, page 6 starts an unnamed Roman section from
# 20; a page starting none gives 0 for a removal, the first section stays.
irow page_number 0 'printf ("<%d %d %d %d ", page::set_number (0, 2, 10, "X", "--ignore--", 3, 0), page::set_number (0, 5, -2), page::set_number (0, 1, -2), page::set_number (0, 4, -2));
	printf ("%d %d %d %d>\n", page::set_number (0, 6, -1), page::set_number (0, 6, 20, "", "--ignore--", 1, 0), page::set_number (0), page::set_number (0, 99));
	for (i = 1; i <= 7; i++) { printf ("%s ", page::get_str_by_index (b, 0, i, 1, 0)); } printf ("\n");' \
	"<0 0 -1 0 0 0 1115 1219>" "1 XJ XK XL XM XX XXI"

# Page information slots: "ids" writes the template id that "id" reads;
# keys are exact; texts go into string arguments.
irow page_info 0 'int k = -5; String t = string::alloc ();
	printf ("<%d %d ", page::set_info (0, 2, "name", "Tpl"), page::get_info (0, 2, "name", t)); printf ("%s ", t);
	printf ("%d %d ", page::set_info (0, 2, "ids", 77), page::get_info (0, 2, "id", &k)); printf ("%d ", k);
	k = 0; page::get_info (0, 2, "ids", &k); printf ("%d %d %d %d ", k, page::get_info (0, 2, "Name", t), page::get_info (0, 99, "id", &k), page::get_info (0, 2, "id"));
	page::set_info (0, 2, "name", ""); page::get_info (0, 2, "name", b); printf ("[%s] ", b);
	page::get_info (0, 3, "active", &k); printf ("%d>\n", k);' \
	"<0 0 Tpl 0 0 77 77 -1 -1 1115 [] 0>"

# The word moves with its frame: by the offset the crop gives the frame.
moved_by() { python3 -c '
import sys
a = list(map(float, sys.argv[1].split())); b = list(map(float, sys.argv[2].split()))
assert abs(b[0] - a[0] - float(sys.argv[3])) < 0.5 and abs(b[1] - a[1] - float(sys.argv[4])) < 0.5, (a, b)' "$@"; }
irow crop 0 'page::set_margins (4, 10.0, 10.0, 10.0, 10.0); printf ("<%d>\n", page::crop (0, 4, 1));' "<0>"
check "crop: page 4 is 120 x 70" sh -c "pdfinfo -f 4 -l 4 '$W/o.pdf' | grep -q 'size: *120 x 70 pts'"
check "crop: the frame starts 10 pt in" moved_by "$kilo" "$(word_at Kilo 4)" -190 -290
check "crop: page 3 untouched" sh -c "pdfinfo -f 3 -l 3 '$W/o.pdf' | grep -q 'size: *600 x 800 pts'"
irow crop_tight 0 'page::set_margins (4, 10.0, 10.0, 10.0, 10.0); printf ("<%d %d>\n", page::crop (0, 4, 0), page::crop (0, 2000, 0));' "<0 -1>"
check "crop_tight: page 4 is 100 x 50" sh -c "pdfinfo -f 4 -l 4 '$W/o.pdf' | grep -q 'size: *100 x 50 pts'"
check "crop_tight: the frame starts at 0" moved_by "$kilo" "$(word_at Kilo 4)" -200 -300

finish
