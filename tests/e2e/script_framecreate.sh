#!/usr/bin/env bash
# Frames made, copied, grouped, restacked, hidden and moved between layers by
# scripts, on two facing pages with margins 36 and three layers (L1, L2, L3).
# Page 1 holds A, B, C (overlapping, drawn in that order), f and g; page 2 h.
# Checked through the script's answers, pdftotext and pdftoppm pixels.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/script_framecreate/doc.vezi

pre='ItemList l = itemlist::pageframes (1); ItemList c = itemlist::alloc (); ItemList e = itemlist::alloc ();
	ItemRef A = item::alloc (); ItemRef B = item::alloc (); ItemRef C = item::alloc (); ItemRef f = item::alloc ();
	ItemRef g = item::alloc (); ItemRef G = item::alloc (); ItemRef T = item::alloc (); ItemRef n = item::alloc ();
	ItemRef n2 = item::alloc (); char b[64]; float x1, y1, x2, y2, gut; int k;
	itemlist::get (l, A, 0); itemlist::get (l, B, 1); itemlist::get (l, C, 2); itemlist::get (l, f, 3); itemlist::get (l, g, 4);'
frow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
# The same with the frame type names of internal/types.h.
trow() { local name=$1 want=$2 body=$3; shift 3
	row "$name" "$want" "" "#include \"internal/types.h\"
int main () { $pre $body return 0; }" "$@"; }
source "$src/tests/e2e/lib/pixels.sh"

# Groups: an empty list groups nothing (the result stays null); a frame that
# is no group ungroups to nothing; regrouped with one argument does nothing;
# the top group of a member is the group, of a frame in no group the frame.
frow groups 0 'printf ("<%d %d ", frame::group (e, G), item::defined (G));
	printf ("%d %d %d>\n", frame::ungroup (f, c), itemlist::length (c), frame::regrouped (f));
	itemlist::append (e, f); itemlist::append (e, g);
	printf ("<%d ", frame::group (e, G)); frame::get_top_group (f, T);
	printf ("%d ", item::getint (T) == item::getint (G)); frame::get_top_group (A, T);
	printf ("%d %d>\n", item::getint (T) == item::getint (A), itemlist::length (itemlist::pageframes (1)));
	frame::group_content (G, c); printf ("<%d ", itemlist::length (c));
	printf ("%d %d %d>\n", frame::add_to_group (f, A), frame::add_to_group (f, A), itemlist::length (itemlist::pageframes (1)));
	printf ("<%d %d>\n", frame::ungroup (A, c), itemlist::length (c));' \
	"<-1 0 0 0 0>" "<0 1 1 4>" "<2 0 0 3>" "<0 0>"
check "groups: grouped frames are drawn" sh -c "test \$(pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -cE 'Alpha|Foxtrot|Golf') = 3"

# Group members by smart-item label: B from A's group, the frame's own label
# the frame itself, no member with the label -1 and a null result, an empty
# label 303, one argument 1115.
frow member 0 'itemlist::append (e, B); printf ("<%d ", itemlist::add_to_vomragroup (e, item::getint (A)));
	frame::set_smart_item_data (A, "A"); frame::set_smart_item_data (B, "B");
	printf ("%d %d ", frame::get_vomragroup_member (A, "B", T), item::getint (T) == item::getint (B));
	printf ("%d %d ", frame::get_vomragroup_member (B, "B", T), item::getint (T) == item::getint (B));
	printf ("%d %d ", frame::get_vomragroup_member (B, "Z", T), item::defined (T));
	printf ("%d %d>\n", frame::get_vomragroup_member (A, "", T), frame::get_vomragroup_member (A));' \
	"<0 0 1 0 1 -1 0 303 1115>"

# Layers: an unknown layer moves nothing; an index past the last layer is
# the last layer; a group member moves only with the group flag.
frow layers 0 'printf ("<%d ", frame::move_to_layer (f, "Unknown layer")); frame::get_layer (f, b); printf ("%s ", b);
	printf ("%d ", frame::move_to_ilayer (f, 99)); frame::get_layer (f, b); printf ("%s ", b);
	printf ("%d ", frame::move_to_layer (g, "")); frame::get_layer (0, b); printf ("%s>\n", b);
	itemlist::append (e, A); itemlist::append (e, B); frame::group (e, G);
	printf ("<%d %d ", frame::move_to_layer (A, "L2"), frame::move_to_layer (A, "L2", 1)); frame::get_layer (G, b); printf ("%s>\n", b);' \
	"<-1 L1 0 L3 1200 No layer found>" "<1274 0 L2>"

# Stacking order among the overlapping frames (1 the frontmost).
frow zorder 0 'printf ("<%d %d %d ", frame::get_z_order (C, 1), frame::get_z_order (B, 1), frame::get_z_order (A, 1));
	printf ("%d %d %d ", frame::is_in_front (g), frame::is_in_front (C), frame::is_at_back (A));
	printf ("%d %d %d>\n", frame::bring_to_front (A), frame::get_z_order (A, 1), frame::get_z_order (C, 1));
	printf ("<%d %d %d %d>\n", frame::send_to_back (A), frame::get_z_order (A, 1), frame::bring_forward (A), frame::get_z_order (A, 1));' \
	"<1 2 3 1 0 1 0 1 2>" "<0 3 0 2>"

# Visibility, printing and names.
frow visibility 0 'printf ("<%d %d ", frame::is_hidden (f), frame::show (f, 0)); printf ("%d ", frame::is_hidden (f));
	printf ("%d %d %d ", frame::get_printable (g), frame::set_printable (g, 2), frame::get_printable (g));
	printf ("%d %d>\n", frame::set_printable (0, 1), frame::hide (0));
	printf ("<%s|", frame::get_name (A)); printf ("%s|", frame::get_name (A, 1)); frame::set_name (A, "");
	printf ("%s|", frame::get_name (A, 2)); printf ("%s>\n", frame::get_name (A));' \
	"<0 0 1 1 0 0 -1 1116>" "<A|Alpha|" "|Alpha>"
check "visibility: the hidden frame is not drawn" sh -c "! pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -q Foxtrot"
check "visibility: the others are" sh -c "pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -q Golf"

# Creation: page 0 makes nothing; frame::create measures from the margins
# (36), create2 from the page corner; gutter -1 is 12; an oval asked with
# columns becomes a one-column text frame with one alert per run; an odd
# spline point list makes nothing; duplicate needs four arguments.
trow create 0 'k = itemlist::length (itemlist::pageframes (1));
	printf ("<%d %d %d>\n", frame::create (n, kRectangle, 0.0, 0.0, 100.0, 50.0, 0), item::defined (n), itemlist::length (itemlist::pageframes (1)) - k);
	printf ("<%d ", frame::create (n, kRectangle, 10.0, 400.0, 110.0, 450.0, 1, "", 0)); frame::bbox (n, &x1, &y1, &x2, &y2); printf ("%.0f %.0f ", x1, y1);
	printf ("%d ", frame::create2 (n2, kRectangle, 10.0, 400.0, 110.0, 450.0, 1, "L2", 0)); frame::bbox (n2, &x1, &y1, &x2, &y2);
	frame::get_layer (n2, b); printf ("%.0f %.0f %s>\n", x1, y1, b);
	frame::color_rgb (n, 255, 0, 0); frame::color_rgb (n2, 0, 0, 255);
	printf ("<%d ", frame::create2 (T, kRectangle, 300.0, 400.0, 500.0, 500.0, 1, "", 2)); printf ("%d %.0f ", frame::count_columns (T, &gut), gut);
	printf ("%d %d ", frame::create2 (T, kOval, 300.0, 500.0, 400.0, 550.0, 1), frame::create2 (T, kOval, 300.0, 500.0, 400.0, 550.0, 1));
	printf ("%d %d>\n", frame::is_textframe (T), frame::count_columns (T, &gut));
	k = itemlist::length (itemlist::pageframes (1));
	printf ("<%d %d ", frame::create2 (T, kSpline, 0.0, 0.0, 10.0, 10.0, 1, "", 0, 0, -1.0, 1.0, 2.0, 3.0), itemlist::length (itemlist::pageframes (1)) - k);
	printf ("%d %d ", frame::duplicate (n, f, 10.0), frame::duplicate (n, 0, 10.0, 10.0));
	printf ("%d ", frame::duplicate (n, f, 300.0, 500.0)); frame::bbox (n, &x1, &y1, &x2, &y2); printf ("%.0f %.0f>\n", x1, y1);
	printf ("<%d %d %d %d>\n", frame::create_textframe (T, 0, 0, 10, 10), frame::polygon (f, 5), frame::star (f, 5, 10), frame::rectangle (f));' \
	"<-1 0 0>" "<0 46 436 0 10 400 L2>" "<0 2 12 " "0 0 1 1>" "<1115 0 -1 1244 0 300 500>" "<-1 0 0 0>" \
	"frame::oval not available in vomra_pdf." "frame::polygon not available in vomra_pdf."
check "create: the oval alert once" sh -c "test \$(grep -c 'frame::oval not available' '$W/create.log') = 1"
check "create: the polygon alert once" sh -c "test \$(grep -c 'frame::polygon not available' '$W/create.log') = 1"
check "create: the copy is drawn" sh -c "test \$(pdftotext -f 1 -l 1 '$W/o.pdf' - | grep -c Foxtrot) = 2"
check "create: the margin frame is red" test "$(rgb "$W/o.pdf" 96 461)" = "255 0 0"
check "create: the corner frame is blue" test "$(rgb "$W/o.pdf" 60 425)" = "0 0 255"

# Master items: overridden on a page once (the same local item the second
# time), found from both sides, and the override removed again.
ROW_DOC=$src/tests/fixtures/vezi/inlines/master.vezi row masters 0 "" 'ItemList l = itemlist::masteritems (0, "A-Base", 1);
	ItemRef r = item::alloc (); ItemRef s = item::alloc (); ItemRef t = item::alloc (); ItemRef u = item::alloc ();
	itemlist::get (l, r, 0);
	printf ("<%d %d ", frame::is_masteritem_overriden (r, 1, s), frame::override_masteritem (r, 0, s));
	printf ("%d %d ", frame::override_masteritem (r, 1, s), frame::override_masteritem (r, 1, t));
	printf ("%d %d ", item::getint (s) == item::getint (t), frame::is_masteritem_overriden (r, 1, u));
	printf ("%d %d ", item::getint (u) == item::getint (s), frame::is_overriden_masteritem (s, u));
	printf ("%d %d ", item::getint (u) == item::getint (r), frame::remove_masteritem_override (r));
	printf ("%d %d>\n", frame::remove_masteritem_override (s), frame::is_masteritem_overriden (r, 1));' \
	"<0 1219 0 0 1 1 1 1 1 0 0 0>"

finish
