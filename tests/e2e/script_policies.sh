#!/usr/bin/env bash
# Frame policies of scripts on one page of 500 x 500 pt (fixture
# tests/fixtures/vezi/policies/policy.vezi): nails read and set, magnets set,
# listed and applied, the repair of a magnet that only its child holds, rule
# actions with their parameters, the mask of active magnets, removing the
# magnets of a closure, copies of magnets with a duplicated page, and the
# before boxes of frames. Frames: a (A 301), b (B 302), e (E 304), f (F 305)
# and g (G 306). Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
cp "$src/tests/fixtures/vezi/policies/policy.vezi" "$W/policy.vezi"
ROW_DOC=$W/policy.vezi

pre='ItemList l = itemlist::allframes (); ItemRef a = item::alloc (); ItemRef b = item::alloc (); ItemRef e = item::alloc (); ItemRef f = item::alloc (); ItemRef g = item::alloc (); ItemRef r = item::alloc ();
	List h = list::alloc (); List hi = list::alloc (); int p = -7; int q, n0, m0, m6; float l1, t1, r1, b1; ItemList l2; ItemRef a2 = item::alloc ();
	itemlist::get (l, a, 0); itemlist::get (l, b, 1); itemlist::get (l, e, 2); itemlist::get (l, f, 3); itemlist::get (l, g, 4);'
prow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
link='frame::set_magnet (a, 2, b, 0, 3);'
bbox_b='frame::bbox (b, &l1, &t1, &r1, &b1);'

# 1. Nails: the top-left percent nail with prefer-max, the top nail; a
# corner nail switches the other corners off; the centre has none.
prow nails 0 'n0 = frame::get_nail (a, 0, &p); q = p;
	printf ("<%d %d %d %d %d>\n", n0, q, frame::get_nail (a, 1), frame::get_nail (a, 2), frame::get_nail (a, 4));
	frame::set_nail (a, 6, 1); m0 = frame::get_nail (a, 0); m6 = frame::get_nail (a, 6, &p); q = p;
	printf ("<%d %d %d %d %d>\n", m0, m6, q, frame::get_nail (a, 1), frame::set_nail (a, 4, 1));' \
	"<2 1 1 0 0>" "<0 1 0 1 -1>"

# 2. Magnets: A's right side to B's left side, listed from both ends; a
# frame to itself and a horizontal to a vertical side are refused. The
# stored 50 pt come back when A moves.
prow magnets 0 'printf ("<%d ", frame::set_magnet (a, 2, b, 0, 3));
	printf ("%d %d ", frame::outgoing_magnets (h, a, 2), list::length (h)); printf ("%d ", frame::get_magnet_type (a, list::get (h, 0)));
	printf ("%d %d ", frame::incoming_magnets (hi, b, 0), list::length (hi)); printf ("%d ", frame::get_magnet_reference (r, b, list::get (hi, 0))); printf ("%d ", item::getint (r));
	printf ("%d %d %d>\n", frame::set_magnet (a, 2, a, 0, 3), frame::set_magnet (a, 2, b, 1, 3), frame::get_magnet_type (a, 987654));
	frame::moveto (a, 80.0, 50.0); printf ("<%d ", frame::apply_magnets (a)); '"$bbox_b"' printf ("%f %f>\n", l1, r1);' \
	"<0 0 1 3 0 1 0 301 -1 -1 0>" "<0 230.0000 330.0000>"

# 3. Repair: F hangs on E, E has no child chain back; applying F's magnets
# adds it with the negated distance and F moves to 50 pt from E.
prow repair 0 'printf ("<%d ", frame::apply_magnets (f)); frame::bbox (f, &l1, &t1, &r1, &b1); printf ("%f ", l1);
	printf ("%d %d>\n", frame::outgoing_magnets (h, e, 2), list::length (h));' \
	"<0 200.0000 0 1>" "# [Autorepair magnets] Autoadding missing parent chain from 304  -> 305 in 304"

# 4. Rule actions: the before action prints its globals and parameters,
# the after action fails (403), an index past the actions runs nothing.
prow actions 0 'printf ("%d %d %d\n", frame::apply_magnet_rules (g, 1, -1), frame::apply_magnet_rules (g, 4, -1), frame::apply_magnet_rules (g, 2, 5));' \
	"[1 a b 7]0 403 0" "# Executing action 'after' failed for frame 306."

# 5. The mask: with kind 2 off a moved A leaves B in place; on again, B
# follows.
prow mask 0 "$link"' printf ("<%d ", prefs::enable_magnets (2, 0)); frame::moveto (a, 80.0, 50.0); printf ("%d ", frame::apply_magnets (a)); '"$bbox_b"' printf ("%f ", l1);
	prefs::enable_magnets (2, 1); printf ("%d ", frame::apply_magnets (a)); '"$bbox_b"' printf ("%f>\n", l1);' \
	"<4294967295 0 200.0000 0 230.0000>"

# 6. Removing the magnets of B's closure (with parents) empties A's list.
prow rmv 0 "$link"' printf ("<%d ", frame::rmv_magnets (b, 1, 1)); printf ("%d %d ", frame::outgoing_magnets (h, a, 2), list::length (h));
	printf ("%d %d>\n", frame::incoming_magnets (hi, b, 0), list::length (hi));' \
	"<0 0 0 0 0>"

# 7. A duplicated page: the copy of A's magnet leads to the copy of B.
prow duplicate 0 "$link"' printf ("<%d ", page::duplicate (0, 1)); l2 = itemlist::pageframes (2); itemlist::get (l2, a2, 0);
	printf ("%d %d ", frame::outgoing_magnets (h, a2, 2), list::length (h)); printf ("%d ", frame::get_magnet_reference (r, a2, list::get (h, 0)));
	printf ("%d %d>\n", page::get (r), item::getint (r) != 302);' \
	"<0 0 1 0 2 1>"

# 8. Before boxes: nothing was adapted, the boxes are empty.
prow before 0 'printf ("<%d ", frame::getbbox_before_adapt (a, &l1, &t1, &r1, &b1)); printf ("%f %f %f %f>\n", l1, t1, r1, b1);' \
	"<0 0.0000 0.0000 0.0000 0.0000>"

finish
