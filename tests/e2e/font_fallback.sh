#!/usr/bin/env bash
# A document font that names no installed font and has no mapping falls
# back to a face that covers the text's script: a Latin text to the
# missing-font face of fontnames_default.xml (Liberation Sans), never to the
# Thai default face; a Thai text to the default face (Garuda), which covers
# it. The substitution is warned about once, naming the face used. The
# documents are the shop template with its paragraph style's font renamed.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
sed 's/font="Liberation Sans"/font="Nonesuch Grotesk"/' "$src/examples/datapool/catalogue.vezi" >"$W/latin.vezi"
sed 's/Spring catalogue of the shop/สวัสดีครับ/' "$W/latin.vezi" >"$W/thai.vezi"
# fonts NAME: the base names of the fonts embedded in NAME.pdf, one a line.
fonts() { pdffonts "$W/$1.pdf" | tail -n +3 | awk '{ sub(/^[A-Z]+\+/, "", $1); print $1 }' | sort -u | paste -sd' '; }

# NAME|the face that sets its text|the substitute the warning names
while IFS='|' read -r name face named; do
	vomra -i "$W/$name.vezi" -o "$W/$name.pdf"
	check "$name: exit 0" test "$rc" = 0
	check "$name: set in $face only" test "$(fonts "$name")" = "$face"
	check "$name: the substitute named once" \
		test "$(grep -c "^No post script name found for font 'Nonesuch Grotesk Regular', using '$named'\.$" "$W/log")" = 1
	check "$name: the text" sh -c "pdftotext '$W/$name.pdf' - | grep -q '$(sed -n 's/.*parastyle="\[No paragraph style\]">\([^<]*\)<.*/\1/p' "$W/$name.vezi")'"
done <<'ROWS'
latin|LiberationSans|[^']*/LiberationSans-Regular
thai|Garuda|Garuda
ROWS

# Two frames of one look, the first Latin, the second Thai: each text is set
# in the face that covers it, the second not in the one chosen for the first.
awk '/<element id="201"/ { f = 1 } f { b = b $0 "\n" } { print }
	/<\/element>/ && f { f = 0; sub(/id="201" textmodel="501"/, "id=\"202\" textmodel=\"502\"", b)
		sub(/y="40"/, "y=\"140\"", b); sub(/Spring catalogue of the shop/, "สวัสดีครับ", b); printf "%s", b }' \
	"$W/latin.vezi" >"$W/both.vezi"
vomra -i "$W/both.vezi" -o "$W/both.pdf"
check "both: exit 0" test "$rc" = 0
check "both: each text in its face" test "$(fonts both)" = "Garuda LiberationSans"
check "both: the texts" sh -c "pdftotext '$W/both.pdf' - | tr -d '\n' | grep -q 'Spring catalogue of the shopสวัสดีครับ'"

finish
