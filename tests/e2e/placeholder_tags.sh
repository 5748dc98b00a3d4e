#!/usr/bin/env bash
# Placeholder tags read from a document: the key=value line of each frame
# (hexadecimal numbers, comments, unknown keys skipped, reading stopped at a
# key without "="), the page-break id of the reorganization data and the
# Vomra groups stored in the tags. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/placeholder_tags/tags.vezi

# f: frame 100 (heads group 100), g: frame 110 (member), h: frame 120 (its
# line breaks off after the first pair).
pre='ItemRef f = item::alloc (); ItemRef g = item::alloc (); ItemRef h = item::alloc (); item::define (f, 0, 100); item::define (g, 0, 110); item::define (h, 0, 120);'
trow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }

trow read 0 'printf ("<%d %d %d %d %d>\n", frame::get_chapter_id (f), frame::get_vomragroup (g), frame::get_vomragroup (f), frame::get_vomragroup (h), frame::get_chapter_id (h));' \
	"<33 100 100 0 0>"
trow template 0 'printf ("%d %d %d %d|%d\n", frame::get_template (f), frame::get_chapter_id (f), frame::get_template (g), frame::get_vomragroup (g), frame::get_template (h));' \
	"77 33 0 100|5"
trow groups 0 'printf ("<%d %d %d %d>\n", frame::is_member_of (g, 100), frame::is_member_of (h, 100), itemlist::length (itemlist::get_vomragroup_members (0, 100)), frame::get_vomragroup_member (f, "x"));' \
	"<1 0 2 -1>"

# A line of a megabyte in one value and ten thousand pairs.
python3 - "$ROW_DOC" "$W/big.vezi" <<'PY'
import sys
doc = open(sys.argv[1]).read()
line = "Infos1='" + "x''" * 350000 + "' " + "Grid=1 /* c */ " * 10000 + "Group=100"
doc = doc.replace('placeholder="Group=100"', 'placeholder="%s"' % line)
open(sys.argv[2], 'w').write(doc)
PY
ROW_DOC=$W/big.vezi trow big 0 'printf ("<%d %d>\n", frame::get_vomragroup (g), frame::get_chapter_id (f));' "<100 33>"

finish
