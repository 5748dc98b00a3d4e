#!/usr/bin/env bash
# Notes in the PDF (-A): one Text annotation per comment, replies linked to
# the note's own annotation, the note's values in custom entries, frame notes
# stacked right of their frame; texts with braces and local zones with
# minutes reach the PDF whole. Read with qpdf --json=2 (lib/pdfnotes.py) on
# copies of the script documents' Doc.vezi (pages 500 pt high).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

fix=$src/tests/fixtures/vezi/script_documents/Doc.vezi
notes() { python3 "$src/tests/e2e/lib/pdfnotes.py" "$1"; }
# entry PDF PAGE N KEY: the value of one entry ("" when it is missing).
entry() { notes "$1" | awk -v p="$2" -v n="$3" -v k="$4" '$1 == p && $2 == n && $3 == k { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print; exit }'; }
# count PDF PAGE: the page's Text annotations.
count() { notes "$1" | awk -v p="$2" '$1 == p { n[$2] = 1 } END { print length(n) }'; }
# edit OUT PYTHON: a copy of the fixture changed by python statements on s.
edit() {
	python3 - "$fix" "$1" "$2" <<'PY'
import sys
s = open(sys.argv[1]).read()
exec(sys.argv[3])
open(sys.argv[2], "w").write(s)
PY
}
export_pdf() { TZ=${ZONE:-UTC0} vomra -i "$1" -o "$2" "${@:3}"; }

# 1. Page notes of the fixture as they are.
export_pdf "$fix" "$W/a.pdf" -A
check "page notes: exit 0" test "$rc" = 0
check "page notes: one note on page 1, none on page 2, one on page 3" \
	test "$(count "$W/a.pdf" 1) $(count "$W/a.pdf" 2) $(count "$W/a.pdf" 3)" = "1 0 1"
while IFS='|' read -r key want; do
	check "page notes: /$key" test "$(entry "$W/a.pdf" 1 1 "$key")" = "$want"
done <<'ROWS'
NM|qznote_2_1\n
T|Note 1
Name|/Help
C|1 1 0
Rect|20 470 20 470
Subtype|/Text
Contents|Remark 1
CreationDate|D:20240305101112+00'00'
M|D:20240305101112+00'00'
QZ_TYPE|1
QZ_ROLE|1
QZ_DESTTYPE|0
QZ_DEST|160
QZ_PAGEINDEX|1
QZ_BBOX|20.000000 30.000000 100.000000 50.000000
QZ_CREATED|20240305101112+00'00'
QZ_CREATEDBY|anna
QZ_LAYER|Layer 1
QZ_LAYERUID|110
QZ_SHOWSTATE|0
QZ_COL|255.000000 255.000000 0.000000 0.000000
QZ_COL_SPACE|RGB
QZ_STROKE_MITER|4.000000
QZ_EDGES_TYPE|
QZ_PATHPOINTS|
QZ_CUSTOMERSID|
IRT|
ROWS
# The note's options name no border: no border entry on any note.
check "page notes: no /BS or /Border" sh -c "! python3 '$src/tests/e2e/lib/pdfnotes.py' '$W/a.pdf' | awk '\$3 == \"BS\" || \$3 == \"Border\"' | grep -q ."
check "page notes: page 3's note is the run's second" test "$(entry "$W/a.pdf" 3 1 NM)" = 'qznote_3_1\n'
check "page notes: not printed by default (/F 0), open" test "$(entry "$W/a.pdf" 1 1 F) $(entry "$W/a.pdf" 1 1 Open)" = "0 true"
export_pdf "$fix" "$W/none.pdf"
check "page notes: without -A no annotation" test "$(notes "$W/none.pdf" | wc -l)" = 0

# 2. Replies: note 1 gets comments of ben and cleo.
edit "$W/replies.vezi" '
img = s[s.index("<image>"):s.index("</image>") + 8]
more = "".join("<comment num=\"%d\" user=\"%s\" role=\"proof_reader\" on=\"20240306120000\"><plain>%s</plain><tagged></tagged>%s</comment>" % (n, u, t, img)
	for n, u, t in ((2, "ben", "Answer of ben"), (3, "cleo", "Answer of cleo")))
at = s.index("</comments>")
s = s[:at] + more + s[at:]'
export_pdf "$W/replies.vezi" "$W/r.pdf" -A
check "replies: three annotations on page 1" test "$(count "$W/r.pdf" 1)" = 3
for n in 2 3; do
	check "replies: $n answers the first" test "$(entry "$W/r.pdf" 1 $n IRT) $(entry "$W/r.pdf" 1 $n RT)" = 'qznote_2_1\n /R'
	check "replies: $n is named _$n" test "$(entry "$W/r.pdf" 1 $n NM)" = "qznote_2_$n\\n"
	check "replies: $n carries the note's entries" \
		test "$(notes "$W/r.pdf" | awk -v n=$n '$1 == 1 && $2 == n && $3 ~ /^QZ_/' | cut -d' ' -f3-)" = \
		"$(notes "$W/r.pdf" | awk '$1 == 1 && $2 == 1 && $3 ~ /^QZ_/' | cut -d' ' -f3-)"
done
check "replies: titles of the users" test "$(entry "$W/r.pdf" 1 2 T)|$(entry "$W/r.pdf" 1 3 T)" = "ben|cleo"
check "replies: the reply's own date and text" \
	test "$(entry "$W/r.pdf" 1 2 CreationDate)|$(entry "$W/r.pdf" 1 2 Contents)" = "D:20240306120000+00'00'|Answer of ben"
check "replies: the first has no reply entries" test -z "$(entry "$W/r.pdf" 1 1 IRT)$(entry "$W/r.pdf" 1 1 RT)"

# 3. Frame notes: both notes on frame 201 (50, 50, 100 x 80 on page 1), the
# first in state request, the second todo: a column right of the frame.
edit "$W/frame.vezi" '
s = s.replace("<reference type=\"page\" uid=\"160\"", "<reference type=\"frame\" uid=\"201\"")
s = s.replace("<reference type=\"page\" uid=\"162\"", "<reference type=\"frame\" uid=\"201\"")
s = s.replace("<parentUIDs frame=\"\"", "<parentUIDs frame=\"201\"")
i = s.index("<note id=\"2\"")
s = s[:i] + s[i:].replace("state=\"request\"", "state=\"todo\"", 1)'
export_pdf "$W/frame.vezi" "$W/f.pdf" -A
check "frame notes: two on page 1" test "$(count "$W/f.pdf" 1) $(count "$W/f.pdf" 3)" = "2 0"
check "frame notes: the first right of the frame's top" test "$(entry "$W/f.pdf" 1 1 Rect)" = "151 450 151 450"
check "frame notes: the second 24 pt lower and 1.5 pt further" test "$(entry "$W/f.pdf" 1 2 Rect)" = "152.5 426 152.5 426"
check "frame notes: icons help and comment" test "$(entry "$W/f.pdf" 1 1 Name) $(entry "$W/f.pdf" 1 2 Name)" = "/Help /Comment"

# Texts with braces reach the PDF whole; an okay note has the custom Name
# Check instead of an icon.
edit "$W/braces.vezi" '
s = s.replace("<title>Note 1</title>", "<title>a} b={x</title>")
s = s.replace("customerData1=\"\"", "customerData1=\"{x\"", 1)
i = s.index("<note id=\"2\"")
s = s[:i] + s[i:].replace("state=\"request\"", "state=\"okay\"", 1)'
export_pdf "$W/braces.vezi" "$W/b.pdf" -A
check "braces: the title" test "$(entry "$W/b.pdf" 1 1 T)" = "a} b={x"
check "braces: the customer data" test "$(entry "$W/b.pdf" 1 1 QZ_CUSTOMERDATA1)" = "{x"
check "okay: Name (Check), no icon name" test "$(entry "$W/b.pdf" 3 1 Name)" = "Check"

# Local zones: hours and minutes, the sign of zones west of UTC.
ZONE=IST-5:30 export_pdf "$fix" "$W/ist.pdf" -A
check "zone: +05'30'" test "$(entry "$W/ist.pdf" 1 1 QZ_CREATED) $(entry "$W/ist.pdf" 1 1 CreationDate)" = \
	"20240305101112+05'30' D:20240305101112+05'30'"
ZONE=EST5 export_pdf "$fix" "$W/est.pdf" -A
check "zone: -05'00'" test "$(entry "$W/est.pdf" 1 1 QZ_MODIFIED)" = "20240305101112-05'00'"

# 4. Rich text: a tagged comment of two paragraphs becomes two paragraphs
# of the rich text; the annotation draws nothing on the page.
edit "$W/rich.vezi" '
s = s.replace("<plain>Remark 1</plain>\n      <tagged></tagged>", "<plain>a&#13;b</plain>\n      <tagged>%!TT&lt;ParaStyle:x&gt;a&#13;b</tagged>", 1)'
export_pdf "$W/rich.vezi" "$W/rich.pdf" -A
check "rich text: two paragraphs" sh -c "python3 '$src/tests/e2e/lib/pdfnotes.py' '$W/rich.pdf' | grep -qF '1 1 RC <?xml version=\"1.0\"?>' && python3 '$src/tests/e2e/lib/pdfnotes.py' '$W/rich.pdf' | grep -F '1 1 RC' | grep -qF '<p dir=\"ltr\"><p>a</p><p>b</p></p></body>'"
check "rich text: the contents" test "$(entry "$W/rich.pdf" 1 1 Contents)" = "$(printf 'a\rb')"
export_pdf "$W/rich.vezi" "$W/plain.pdf"
check "rich text: the page's text is the same without notes" test "$(pdftotext "$W/rich.pdf" -)" = "$(pdftotext "$W/plain.pdf" -)"

# 5. Round trip: the notes XML before, the PDF with -A, the notes read back
# from it, the notes XML again. The differences the notes' formats give:
# the comment's text comes back as tagged text of the HTML import (the
# normal paragraph style, Arial), and the box's stroke and stroke width are
# not written into the PDF (the repair of the notes read back gives them its
# defaults 0.0 and 0). Everything else is equal, the gap colour's tint and
# space included.
printf '%s\n' 'int main () { String s = string::alloc (); document::export_notes (0, "", s); printf ("%s", string::get (s)); return 0; }' >"$W/before.c"
printf '%s\n' 'int main () { String s = string::alloc (); int r; r = document::import_notes (0, "'"$W/rt.pdf"'", "", 6);' \
	'document::export_notes (0, "", s); printf ("R %d\n%s", r, string::get (s)); return 0; }' >"$W/after.c"
cp "$fix" "$W/rt.vezi"
export_pdf "$W/rt.vezi" "$W/rt.pdf" -A -e "$W/before.c"
notes_xml() { awk '/^<\?xml/ { on = 1 } on { print } on && /<\/notes>/ { exit }' "$W/log"; }
notes_xml >"$W/before.xml"
export_pdf "$W/rt.vezi" "$W/rt2.pdf" -e "$W/after.c"
check "round trip: import answers 0" has "R 0"
notes_xml >"$W/after.xml"
check "round trip: two notes before" test "$(grep -c '<note ' "$W/before.xml")" = 2
# The named differences, put back: what is left must be equal.
sed -e 's|<tagged>%!TT&lt;ParaStyle:NormalParagraphStyle&gt;&lt;cFont:Arial&gt;Remark \([12]\)</tagged>|<tagged/>|' \
	-e 's|stroke="0.0" stroke_width="0.000000"|stroke="solid" stroke_width="0.500000"|' "$W/after.xml" >"$W/after.named.xml"
check "round trip: equal but for the named differences" diff "$W/before.xml" "$W/after.named.xml"
check "round trip: the differences are there" test "$(diff "$W/before.xml" "$W/after.xml" | grep -c '^>')" = 4
check "round trip: gap tint and space survive" grep -q 'gap_space="RGB"' "$W/after.xml"
ZONE=EST5 export_pdf "$W/rt.vezi" "$W/west.pdf" -A
sed -i "s|$W/rt.pdf|$W/west.pdf|" "$W/after.c"
ZONE=EST5 export_pdf "$W/rt.vezi" "$W/west2.pdf" -e "$W/after.c"
check "round trip: a date west of UTC reads back as stored" sh -c "grep -c 'on=\"20240305101112\"' '$W/log' | grep -qx 8"

# 6. Notes XML from outside, repaired before the import: a note with only
# its comment text, duplicate ids, a note without comments.
cat >"$W/repair.c" <<'C'
int main () { String s = string::alloc (); int r;
	r = document::import_notes (0, "", "<notes><note><comments><comment><plain>Hi</plain></comment></comments></note></notes>", 6);
	document::export_notes (0, "", s); printf ("A %d\n%s\n", r, string::get (s));
	r = document::import_notes (0, "", "<notes><note id=\"5\"><comments><comment><plain>a</plain></comment></comments></note><note id=\"5\"><comments><comment><plain>b</plain></comment></comments></note><note id=\"9\"><comments><comment><plain>c</plain></comment></comments></note></notes>", 6);
	printf ("B %d %d\n", r, document::export_notes (0, "", s));
	r = document::import_notes (0, "", "<notes><note id=\"1\"><title>No comments</title></note></notes>", 6);
	document::export_notes (0, "", s); printf ("C %d\n%s\n", r, string::get (s));
	return 0; }
C
cp "$fix" "$W/repair.vezi"
vomra -i "$W/repair.vezi" -o "$W/repair.pdf" -e "$W/repair.c" -v "$W/repair.log"
cat "$W/repair.log" >>"$W/log"
awk '/^A / { on = 1; next } on { print } on && /<\/notes>/ { exit }' "$W/log" >"$W/repaired.xml"
check "repair: imported" has "A 0"
while IFS='|' read -r what xpath want; do
	check "repair: $what" test "$(xmllint --xpath "$xpath" "$W/repaired.xml")" = "$want"
done <<'ROWS'
one note|count(/notes/note)|1
title|string(/notes/note/title)|Untitled
plain|string(/notes/note/comments/comment/plain)|Hi
reference x|string(/notes/note/reference/@x)|40.000000
reference y|string(/notes/note/reference/@y)|40.000000
bbox width|string(/notes/note/reference/bbox/@width)|200.000000
bbox height|string(/notes/note/reference/bbox/@height)|130.000000
opacity|string(/notes/note/reference/bbox/@opacity)|50.000000
fill space|string(/notes/note/reference/bbox/fill/@space)|RGB
fill colour|concat(/notes/note/reference/bbox/fill/@c1, " ", /notes/note/reference/bbox/fill/@c2, " ", /notes/note/reference/bbox/fill/@c3)|204.000000 255.000000 204.000000
ROWS
check "repair: duplicate ids imported" has "B 0 0"
check "repair: the duplicate is logged" has "# Warning! Duplicate ID detected in notes: 5 (at index 2)"
check "repair: and fixed" has "# Fixed duplicate ID 5 (at index 2), new ID=10"
check "repair: a note without comments is refused" has "C -1"
check "repair: the document's notes stay" sh -c "awk '/^C -1/ { on = 1; next } on' '$W/log' | grep -c '<note ' | grep -qx 3"

# 7. The typeface tag of the HTML import (the notes import's rich text goes
# through it): an upright face of a family known to the font database is
# named, the regular face is not, an unknown family is logged.
cat >"$W/faces.c" <<'C'
int main () {
	printf ("A [%s]\n", html::to_tagged ("<p style=\"font-family:'DejaVu Sans'\">x</p>"));
	printf ("B [%s]\n", html::to_tagged ("<p style=\"font-family:Arial\">x</p>"));
	printf ("C [%s]\n", html::to_tagged ("<p style=\"font-family:Nofont\">x</p>"));
	printf ("D [%s]\n", html::to_tagged ("<p style=\"font-family:'DejaVu Sans'\"><b>x</b></p>"));
	return 0; }
C
vomra -i "$fix" -o "$W/faces.pdf" -e "$W/faces.c" -v "$W/faces.log"
cat "$W/faces.log" >>"$W/log"
check "typeface: DejaVu Sans names its upright face" has "A [%!TT<ParaStyle:NormalParagraphStyle><cTypeface:Book><cFont:DejaVu Sans>x]"
check "typeface: Arial's regular face gives no tag" has "B [%!TT<ParaStyle:NormalParagraphStyle><cFont:Arial>x]"
check "typeface: an unknown family gives no tag" has "C [%!TT<ParaStyle:NormalParagraphStyle><cFont:Nofont>x]"
check "typeface: and is logged" has "# WARNING : Font 'Nofont' not found in font db. Please edit your \$PREFS/davivod/fontdb.xml file."
check "typeface: bold stays synthetic" has "D [%!TT<ParaStyle:NormalParagraphStyle><cTypeface:@Weight700><cFont:DejaVu Sans>x<cTypeface:>]"

finish
