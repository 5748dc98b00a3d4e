#!/usr/bin/env bash
# The textmodel:: rows through scripts run with -e: without a story the text
# rows answer "no story"; with a frame named by the script, overset text is
# measured and solved with new frames on new pages, and the PDF shows the
# whole text.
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

finish
