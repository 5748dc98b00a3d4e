#!/usr/bin/env bash
# Form-field items as PDF text fields (--interactive): hand-written documents
# exported and read back with qpdf --json (fields, widgets, /Annots order) and
# pdftoppm pixel probes (the field's background).
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/fields"
M="$src/tests/fixtures/vezi/marks"
source "$src/tests/e2e/lib/common.sh"
setup

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf, its widgets listed in
# $W/NAME.fields (lib/pdffields.py); output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	vomra -i "$input" -o "$W/$name.pdf" "$@"
	python3 "$src/tests/e2e/lib/pdffields.py" "$W/$name.pdf" >"$W/$name.fields" 2>&1
}
# line NAME FIELD: the widget line of FIELD in $W/NAME.fields without page and name.
line() { awk -v n="$2" '$2 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$W/$1.fields"; }
# order NAME: the field names of page 1 in /Annots order.
order() { awk '$1 == 1 { printf "%s ", $2 }' "$W/$1.fields"; }
source "$src/tests/e2e/lib/pixels.sh"

# --- 1, 2, 3, 5, 8: the fields of an A4 page, flag 1 alone ---
run on "$F/fields.vezi" --interactive 1
check "on: exit 0" test "$rc" = 0
check "on: qpdf --check" sh -c "qpdf --check '$W/on.pdf' >/dev/null"
check "on: no note of unmade fields" hasnt "Form fields"
# The outer box of "email" (its 1.5 stroke adds 0.75 a side) in PDF space:
# x 100..300, y 841.89 - 120 .. 841.89 - 100.
check "email: text field over the item" test "$(line on email | cut -d' ' -f1-5)" = "/Tx 99.25 721.14 300.75 742.64"
# required (2), multiline (4096), not scrollable (DoNotScroll 8388608).
# required (2), multiline (4096), not scrollable (DoNotScroll 8388608); the
# font size, the background, the border of 1.5 rounded, the tooltip.
check "email: flags, font size, colours, border, tooltip" test "$(line on email | cut -d' ' -f6-)" = \
	"Ff=8392706 DA=/Helv_9_Tf_0_g BG=1,1,0 BC=0,0,0 W=2 AP=yes TU=Your e-mail"
check "email: yellow inside its rectangle" test "$(rgb "$W/on.pdf" 200 110)" = "255 255 0"
# A check box becomes a text field; no options: no flags, no tooltip, no
# background or border, the default font size.
check "box: check box as text field" test "$(line on box)" = \
	"/Tx 100.00 621.89 200.00 641.89 Ff=- DA=/Helv_12_Tf_0_g BG=- BC=- W=- AP=yes TU=-"
# Read-only stored as 0 sets no bit; a tooltip holding braces and an option
# arrives as it is.
check "notes: tooltip unchanged, not read-only" test "$(line on notes)" = \
	"/Tx 100.00 481.89 300.00 541.89 Ff=- DA=/Helv_12_Tf_0_g BG=- BC=- W=- AP=yes TU=a} readonly=true {b"
# A stroke that rounds to weight 0: no border colour, no border width.
check "thin: no border" test "$(line on thin | cut -d' ' -f8-10)" = "BG=- BC=- W=-"
check "fillable: every widget has /AP" sh -c "! grep -q 'AP=no' '$W/on.fields' && grep -q '^form fields=5 ' '$W/on.fields'"
check "fonts: /DR holds simple-encoded Helvetica" sh -c \
	"qpdf --qdf --object-streams=disable '$W/on.pdf' - | grep -aA4 '/BaseFont /Helvetica\$' | grep -aq '/Encoding /WinAnsiEncoding'"
check "flag 1: /Annots as made" test "$(order on)" = "email box notes thin "

# --- 4: tab order (flag 2) and article order (flag 4) ---
run tab "$F/fields.vezi" --interactive 3
check "tab: exit 0" test "$rc" = 0
check "tab: /Annots by tab order 1 2 3, then the field without" test "$(order tab)" = "box notes email thin "
run article "$F/fields.vezi" --interactive 5
check "article: /Annots by article order 1 2 3" test "$(order article)" = "notes email box thin "

# --- 6: without --interactive ---
run off "$F/fields.vezi"
check "off: exit 0" test "$rc" = 0
check "off: no form" grep -q '^form fields=0 ' "$W/off.fields"
check "off: item left out" test "$(rgb "$W/off.pdf" 200 110)" = "255 255 255"
run drawn "$F/fields.vezi" -z "$F/interactive.joboptions"
check "drawn: exit 0" test "$rc" = 0
check "drawn: no form" grep -q '^form fields=0 ' "$W/drawn.fields"
check "drawn: drawn as an ordinary item" test "$(rgb "$W/drawn.pdf" 200 110)" = "255 255 0"

# --- 7: the page's origin: bleed of 9 (trim box from 26.5) and spread-wide pages ---
run bleed "$F/fields.vezi" --interactive 1 -z "$M/bleed9.joboptions"
check "bleed: exit 0" test "$rc" = 0
check "bleed: left page moved by the trim offset" test "$(line bleed box | cut -d' ' -f2-5)" = "126.50 648.39 226.50 668.39"
check "bleed: right page" test "$(line bleed field_204 | cut -d' ' -f2-5)" = "50.00 798.39 150.00 818.39"
run spread "$F/fields.vezi" --interactive 1 --spreadwise
check "spread: exit 0" test "$rc" = 0
check "spread: second page beside the first" test "$(line spread field_204 | cut -d' ' -f2-5)" = "645.28 771.89 745.28 791.89"

# --- names: a repeated name gives widgets of one field (periods as "_"), an
# empty name a UID-based one; a field inside a group's transparency group
# cannot be made: one warning; the ordinary frame is drawn ---
run names "$F/names.vezi" --interactive 1
check "names: exit 0" test "$rc" = 0
check "names: two fields, two widgets under one" grep -q '^form fields=2 needappearances=false kids=2$' "$W/names.fields"
check "names: a_b twice" test "$(order names)" = "a_b a_b field_203 "
check "names: no field in the group, one warning" test "$(grep -c 'Form field of frame 301: no field made' "$W/log")" = 1
check "names: ordinary frame drawn" test "$(rgb "$W/names.pdf" 225 225)" = "128 128 128"

finish
