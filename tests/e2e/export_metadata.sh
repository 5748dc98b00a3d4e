#!/usr/bin/env bash
# Metadata and previews of a PDF export (--metadata): the PDF is written
# first and stays as the export made it; then page previews beside the
# document (16), or the metadata folder beside the PDF (1), zipped into its
# archive (4), with the previews of the product groups (2), or beside the
# saved document as "<name>.vezi.meta" (8). A failing metadata step keeps
# the PDF and the export's exit code.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

cp "$src/examples/one-page.vezi" "$W/d.vezi"
# info NAME: the PDF's pdfinfo without its dates.
info() { pdfinfo "$W/$1.pdf" 2>/dev/null | grep -v 'Date:'; }
vomra -i "$W/d.vezi" -o "$W/plain.pdf"
check "plain: exit 0" test "$rc" = 0
plain=$(info plain)
# width and height of an image
dims() { identify -format '%w %h' "$1" 2>/dev/null; }
# The page at 120 dpi, whole pixels rounded up.
pagedims=$(pdfinfo "$W/plain.pdf" | awk 'function up(x) { return x > int(x) ? int(x) + 1 : x }
	/^Page size:/ { printf "%d %d", up($3 * 120 / 72), up($5 * 120 / 72) }')

# 1: the folder beside the PDF, not zipped.
vomra -i "$W/d.vezi" -o "$W/m1.pdf" --metadata 1
checks "flag 1" 'test "$rc" = 0;test "$(info m1)" = "$plain";has "Writing metadata '"'$W/m1.pdf.metadata'"'."
has "Writing metadata '"'$W/m1.pdf.metadata'"' done successfully."'
for f in manifest.xml spreads.xml items.xml groups.xml placeholders.xml elements.xml previews/0.jpg; do
	check "flag 1: $f" test -s "$W/m1.pdf.metadata/$f"
done
check "flag 1: manifest well formed" xmllint --noout "$W/m1.pdf.metadata/manifest.xml"
check "flag 1: no archive" test ! -e "$W/m1.pdf.metadata.zip"
check "flag 1: no page previews" test ! -e "$W/d_pg_1.jpg"

# 5 (1 + 4): the archive; its working folder is gone.
vomra -i "$W/d.vezi" -o "$W/m5.pdf" --metadata 5
checks "flag 5" 'test "$rc" = 0;test "$(info m5)" = "$plain";test ! -e "$W/m5.pdf.metadata"'
unzip -l "$W/m5.pdf.metadata.zip" >"$W/list5" 2>&1
for f in manifest.xml spreads.xml previews/0.jpg; do
	check "flag 5: $f in the archive" grep -qE " m5.pdf.metadata/$f\$" "$W/list5"
done
# A second run replaces folder and archive.
mkdir -p "$W/m5.pdf.metadata/old"
vomra -i "$W/d.vezi" -o "$W/m5.pdf" --metadata 5
checks "flag 5 again" 'test "$rc" = 0;test ! -e "$W/m5.pdf.metadata"'
check "flag 5 again: archive" sh -c "unzip -l '$W/m5.pdf.metadata.zip' | grep -q '/manifest.xml\$'"

# 16: page previews beside the document, at 120 dpi, and the two icons of
# the first page; no metadata.
vomra -i "$W/d.vezi" -o "$W/m16.pdf" --metadata 16
checks "flag 16" 'test "$rc" = 0;test "$(info m16)" = "$plain";hasnt "Writing metadata";test ! -e "$W/m16.pdf.metadata"'
check "flag 16: page 1 at 120 dpi" test "$(dims "$W/d_pg_1.jpg")" = "$pagedims"
check "flag 16: a JPEG" sh -c "file '$W/d_pg_1.jpg' | grep -q JPEG"
check "flag 16: 360x360.jpg" test -s "$W/360x360.jpg"
check "flag 16: 36x36.jpg" test -s "$W/36x36.jpg"
check "flag 16: 360 dpi is three times 120" test "$(dims "$W/360x360.jpg" | awk '{ print int($1 / 3 + 0.5) }')" -ge "$((${pagedims%% *} - 1))"

# 9 (1 + 8) with --save: the folder beside the saved document.
vomra -i "$W/d.vezi" -o "$W/m9.pdf" --metadata 9 --save "$W/saved/s.vezi"
checks "flag 9" 'test "$rc" = 0;test "$(info m9)" = "$plain";test -s "$W/saved/s.vezi"
has "Writing metadata '"'$W/saved/s.vezi.meta'"' done successfully."'
check "flag 9: the folder beside the saved document" test -s "$W/saved/s.vezi.meta/manifest.xml"
check "flag 9: nothing beside the PDF" test ! -e "$W/m9.pdf.metadata"
# 13 (1 + 4 + 8) without --save: beside the input document.
vomra -i "$W/d.vezi" -o "$W/m13.pdf" --metadata 13
check "flag 13: exit 0" test "$rc" = 0
check "flag 13: archive beside the document" sh -c "unzip -l '$W/d.vezi.meta.zip' | grep -q '/manifest.xml\$'"

# 7 (1 + 2 + 4): the previews of a product group made by the script.
cp "$src/tests/fixtures/vezi/html/groups_53_54.c" "$W/group.c"
cp "$src/tests/fixtures/vezi/html/groups.vezi" "$W/g.vezi"
vomra -i "$W/g.vezi" -o "$W/g.pdf" -e "$W/group.c" --metadata 7
group=$(sed -n 's/^group \([0-9]*\)$/\1/p' "$W/log")
checks "flag 7" 'test "$rc" = 0;test -n "$group";has "done successfully."'
check "flag 7: the group preview in the archive" sh -c "unzip -l '$W/g.pdf.metadata.zip' | grep -qE '/vomragroups/${group}_1\$'"

# A failing archive (its name is a folder that cannot be replaced): the
# error names the folder, which is removed; PDF and exit code stay.
mkdir -p "$W/f.pdf.metadata.zip/busy"
vomra -i "$W/d.vezi" -o "$W/f.pdf" --metadata 5
checks "failure" 'test "$rc" = 0;test "$(info f)" = "$plain"
has "Error while creating metadata '"'$W/f.pdf.metadata'"', result code"
hasnt "done successfully";test ! -e "$W/f.pdf.metadata"'
check "failure: the PDF is whole" sh -c "qpdf --check '$W/f.pdf' >/dev/null"

finish
