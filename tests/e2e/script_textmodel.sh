#!/usr/bin/env bash
# The textmodel:: rows through scripts run with -e: without a story the text
# rows answer "no story"; with a frame named by the script, overset text is
# measured and solved with new frames on new pages, and the PDF shows the
# whole text; an in-text tag inserted by a script becomes an inline frame of
# its size at its anchor with its fill, stroke and wrap, and frames anchored
# by a script are found again; the tagged text of a range holds that range
# only, with the runs in effect in it.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
F="$src/tests/fixtures/vezi/textmodel"

# No story in -e runs.
row nostory 0 "" 'String s = string::alloc (); int p = 7; float x = 1.0; printf ("[%d %d %d %d %d %d %d %d]\n", textmodel::insert ("x"), textmodel::insert (), textmodel::append ("x"), textmodel::replace ("x"), textmodel::gettext (0), textmodel::get_placeholder (0, 0, &p), textmodel::coordinates (0, 0, &x), textmodel::solve_overset (0)); printf ("[%d %d %d]\n", textmodel::inline_ (0), textmodel::get_anchor (0, 0), p);' \
	"[200 200 200 200 0 1244 200 200]" "[200 200 7]"

# Overset: a frame on page 3 of 5 whose text needs about three frames; the
# copy method adds pages 4 and 5 behind it with linked copies.
ROW_DOC="$F/overset.vezi" row overset 0 "" 'ItemRef f = item::alloc (); ItemRef l = item::alloc (); itemlist::get (itemlist::pageframes (3), f, 0); printf ("[%d %d", textmodel::overset (f, 0), textmodel::overset (f, -1, l)); printf (" %d %d]\n", textmodel::solve_overset (f, 1), textmodel::overset (f));' \
	"[1 1 0 0]"
check "overset: seven pages" sh -c "pdfinfo '$W/o.pdf' | grep -q '^Pages: *7'"
for pg in 3 4 5; do
	check "overset: text on page $pg" sh -c "pdftotext -f $pg -l $pg '$W/o.pdf' - | grep -q w"
done
check "overset: the last word is printed" sh -c "pdftotext '$W/o.pdf' - | grep -q w180"
check "overset: pages 6 and 7 keep no text" sh -c "! pdftotext -f 6 -l 7 '$W/o.pdf' - | grep -q w"
# A story that fits: nothing is made.
ROW_DOC="$F/overset.vezi" row fits 0 "" 'ItemRef f = item::alloc (); itemlist::get (itemlist::pageframes (3), f, 0); textmodel::solve_overset (f, 1); printf ("[%d %d]\n", textmodel::solve_overset (f, 1), textmodel::overset (f));' \
	"[0 0]"

# An "in" tag inserted into the story "ab cd" at 3: one inline frame of
# 50 x 30 pt, filled red at half opacity, showing "x", between "ab " and "cd" and standing on
# the baseline (pdftotext -bbox and pixels at 72 dpi).
px() { pdftoppm -r 72 -x "$1" -y "$2" -W 1 -H 1 "$W/o.pdf" | tail -c 3 | od -An -tu1 | tr -s ' ' | sed 's/^ //'; }
halfred() { [[ $(px "$1" "$2") =~ ^255\ 12[78]\ 12[78]$ ]]; }
words="$src/tests/e2e/lib/pdfwords.py"
ROW_DOC="$F/inline.vezi" row intag 0 "" 'ItemRef f = item::alloc (); ItemRef g = item::alloc (); ItemRef p = item::alloc (); float l = 0.0, t = 0.0, r = 0.0, b = 0.0; itemlist::get (itemlist::pageframes (1), f, 0); printf ("[%d", frame::insert (f, "%!TT<in:50.0, 30.0, content \x27x\x27, color 255 0 0, opacity 50.0 0><in:>", 3)); itemlist::get (itemlist::inlines (f), g, 0); frame::bbox (g, &l, &t, &r, &b); printf (" %d %.1f %.1f %d %d %d]\n", itemlist::length (itemlist::inlines (f)), r - l, b - t, frame::inlinepos (g), frame::parent (g, p), item::getint (p) - item::getint (f));' \
	"[0 1 50.0 30.0 3 0 0]"
check "intag: x inside the inline frame" python3 "$words" "$W/o.pdf" at x 63.9 65.9 0.5
check "intag: cd 50 pt further" python3 "$words" "$W/o.pdf" at cd 113.9 86.86 0.5
for p in "65 67" "112 94"; do
	check "intag: half red at $p" halfred $p
done
for p in "62 80" "116 80" "88 64" "88 99"; do
	check "intag: white at $p" test "$(px $p)" = "255 255 255"
done
# An "in" tag with a 4 pt blue stroke and a text wrap: the frame's edges
# are blue, its inside stays white, the script reads the stroke and wrap back.
ROW_DOC="$F/inline.vezi" row instroke 0 "" 'ItemRef f = item::alloc (); ItemRef g = item::alloc (); int st = -1, op = -1, gop = -1, al = -1; float w = 0.0, w2 = 0.0, mi = 0.0, l = 0.0, t = 0.0, r = 0.0, b = 0.0; itemlist::get (itemlist::pageframes (1), f, 0); printf ("[%d", frame::insert (f, "%!TT<in:50.0, 30.0, stroke 0 0 255 4.0, wrap 1 1.0 2.0 3.0 4.0><in:>", 3)); itemlist::get (itemlist::inlines (f), g, 0); printf (" %d %d %.1f", frame::get_stroke (g, &st, &w, &w2, &op, &gop, &al, &mi), st, w); printf (" %d %.1f %.1f]\n", frame::getwrap (g, &l, &t, &r, &b), l, b);' \
	"[0 0 0 4.0 1 1.0 4.0]"
for p in "65 80" "116 80" "90 67" "90 98"; do
	check "instroke: blue at $p" test "$(px $p)" = "0 0 255"
done
for p in "90 80" "62 80" "90 64"; do
	check "instroke: white at $p" test "$(px $p)" = "255 255 255"
done
# Vignettes are not drawn: two "in" tags asking for one still place their
# frames, and the run says so once.
ROW_DOC="$F/inline.vezi" row invignette 0 "" 'ItemRef f = item::alloc (); itemlist::get (itemlist::pageframes (1), f, 0); printf ("[%d", frame::insert (f, "%!TT<in:50.0, 30.0, vignette 0 5.0 1 100.0 0.0><in:><in:20.0, 10.0, vignette 1 2.0 0 50.0 10.0><in:>", 3)); printf (" %d]\n", itemlist::length (itemlist::inlines (f)));' \
	"[0 2]"
# (The message stands in the output and in the run log: twice for one call.)
check "invignette: one vignette message" test "$(grep -cF -- "frame::vignette not available in vomra_pdf." "$W/log")" = 2
# A page frame anchored at 2 by a script is found again: get_anchor gives
# it back, inlinepos its position, parent the text frame.
ROW_DOC="$F/inline.vezi" row anchored 0 "" 'ItemRef f = item::alloc (); ItemRef g = item::alloc (); ItemRef p = item::alloc (); ItemRef q = item::alloc (); int tp = -5, i = -5; itemlist::get (itemlist::pageframes (1), f, 0); itemlist::get (itemlist::pageframes (1), g, 1); printf ("[%d", frame::anchor (f, 2, g, 1)); printf (" %d %d %d", frame::get_anchor (f, 0, -1, &i, &tp, q), tp, item::getint (q) - item::getint (g)); printf (" %d %d %d]\n", frame::inlinepos (g), frame::parent (g, p), item::getint (p) - item::getint (f));' \
	"[0 0 1 0 2 0 0]"

# Tagged text of ranges of "one two three" with "two" red (formats 1
# tagged, 2 without placeholder tags, 0 plain): the red run open at a
# range's start is written there and closed at its end; (0, -1) is the
# whole story.
ROW_DOC="$F/ranges.vezi" row ttrange 0 "" 'ItemRef f = item::alloc (); String s = string::alloc (); itemlist::get (itemlist::pageframes (1), f, 0); frame::gettext (f, s, 5, 5, 1); printf ("1[%s]\n", s); frame::gettext (f, s, 0, -1, 1); printf ("2[%s]\n", s); frame::gettext (f, s, 5, 5, 0); printf ("3[%s]\n", s); frame::gettext (f, s, 8, -1, 2); printf ("4[%s]\n", s); frame::gettext (f, s, 4, 3, 1); printf ("5[%s]\n", s); frame::gettext (f, s, 6, 100, 1); printf ("6[%s]\n", s);' \
	"1[<cColor:Red>wo<cColor:> th]" "2[one <cColor:Red>two<cColor:> three]" "3[wo th]" "4[three]" "5[<cColor:Red>two<cColor:>]" \
	"6[<cColor:Red>o<cColor:> three]"

finish
