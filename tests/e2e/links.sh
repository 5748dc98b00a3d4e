#!/usr/bin/env bash
# Hyperlinks as PDF link annotations: hand-written documents exported and read
# back with qpdf --json (rectangles, actions, destinations) and pdftotext
# -bbox-layout (the words the links lie on).
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/links"
source "$src/tests/e2e/lib/common.sh"
setup
annots() { python3 "$src/tests/e2e/lib/pdfannots.py" "$@"; }

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	vomra -i "$input" -o "$W/$name.pdf" "$@"
}

run links "$F/links.vezi"
check "links: exit 0" test "$rc" = 0
L="$W/links.pdf"
check "links: qpdf --check" sh -c "qpdf --check '$L' >/dev/null"
# A URL over a line break: one link on each line's words; the braces and the
# blank of the address arrive (the blank percent-encoded).
check "url: two annotations on the two word groups" \
	annots "$L" covers 1 'https://example.com/shop?q={a%20b}' visit our shop online -- today
# Page 3 of another document: its PDF, page index 2, the view of "Fit Width".
check "remote page: GoToR to index 2 of the PDF" \
	annots "$L" covers 1 'file=Catalogue }2026.pdf index=2 /FitH null' the catalogue
# A page of this document, "Fit in Window".
check "own page: GoTo page 3" annots "$L" covers 1 'page=3 /Fit' page three
# A border colour out of range: that link is left out with a warning, the
# next link of the story is made, with its thick border drawn on the page.
check "bad colour: warned" has "Hyperlink 'bad' not made: the border colour is not a colour the PDF can take"
check "bad colour: no link" sh -c "! python3 '$src/tests/e2e/lib/pdfannots.py' '$L' list | grep -q example.com/bad"
check "bad colour: next link made" annots "$L" covers 1 'https://example.com/good' thick blue -- frame
qpdf --qdf --object-streams=disable "$L" "$W/links.qdf"
check "good border: blue, 1.5 wide" sh -c "grep -aqx '0 0 1 RG' '$W/links.qdf' && grep -aqx '1.5 w' '$W/links.qdf'"
# The border widened by 0.667 x 1.5 on the left and right of "thick blue".
check "good border: widened" grep -aqx '133.7319 106.4633 52.6963 12 re' "$W/links.qdf"
check "links: no border of their own" sh -c "python3 '$src/tests/e2e/lib/pdfannots.py' '$L' list | awk '\$7 != 0 { exit 1 }'"
# Frame hyperlinks: the outer box grown by the thin border (0.25) + 1; the
# frame turned by 90 degrees (counter-clockwise) about its top left corner
# gives the upright box around the turned one.
check "frame: its box grown by 1.25" annots "$L" box 1 https://example.com/frame 48.75 298.75 151.25 351.25
check "frame: turned" annots "$L" box 1 'page=2 /Fit' 298.75 168.75 331.25 221.25
check "links: eight in all" test "$(annots "$L" list | wc -l)" = 8

# A link running from the foot of the first column into the second: a link on
# each part. A link in overset text: none, the overset reported.
run columns "$F/columns.vezi"
check "columns: exit 0" test "$rc" = 0
check "columns: both parts linked" annots "$W/columns.pdf" covers 1 https://example.com/split omicron pi rho -- sigma tau
check "columns: overset reported" has "Overset in text of frame 201 at page 1"
check "columns: no link in overset" sh -c "! python3 '$src/tests/e2e/lib/pdfannots.py' '$W/columns.pdf' list | grep -q lost"

# A link written in a cell of a table read from tagged text: made by the cell
# story, on its words and inside the cell (second column, x 150 to 250, from
# the frame's top at 50 down to the paragraph behind the table); the link of
# the text behind the table stays its own.
run cells "$F/cells.vezi"
check "cells: exit 0" test "$rc" = 0
check "cells: qpdf --check" sh -c "qpdf --check '$W/cells.pdf' >/dev/null"
check "cells: the cell's link on its words" annots "$W/cells.pdf" covers 1 https://example.com/cell shop here
back=$(python3 "$src/tests/e2e/lib/pdfwords.py" "$W/cells.pdf" list 1 | awk '$6 == "back" { print $3; exit }')
cell=$(annots "$W/cells.pdf" list | awk '$9 == "https://example.com/cell" { print $3, $4, $5, $6 }')
check "cells: the link inside the cell ($cell; next paragraph at $back)" awk -v c="$cell" -v back="$back" \
	'BEGIN { n = split(c, v, " "); exit !(n == 4 && back > 50 && v[1] >= 150 && v[3] <= 250 && v[2] >= 50 && v[4] <= back) }'
check "cells: the link behind the table" annots "$W/cells.pdf" covers 1 https://example.com/home home
check "cells: two in all" test "$(annots "$W/cells.pdf" list | wc -l)" = 2

# A PDF preset that leaves hyperlinks out: no annotation, no warning.
run nolinks "$F/links.vezi" -z "$F/nolinks.joboptions"
check "preset without hyperlinks: exit 0" test "$rc" = 0
check "preset without hyperlinks: none" test "$(annots "$W/nolinks.pdf" list | wc -l)" = 0
check "preset without hyperlinks: no warning" hasnt "Hyperlink 'bad'"

finish
