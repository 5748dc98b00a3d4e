# Checks of a rendered catalogue (examples/catalogue/catalogue.h), shared by
# tests/e2e/catalogue.sh and bench/catalogue_check.sh. Sourced after
# common.sh; W names a work folder.
#
# catalogue_page_words PDF TEXT PAGE: the words pdftotext finds on PAGE are
# the words the generator wrote for it into TEXT (pages separated by form
# feeds), as sorted lists; the table's end mark (a lone dot of 0.01 pt) is
# left out.
catalogue_words() { tr -s ' \n\f' '\n\n\n' <"$1" | grep -v '^\.\?$' | LC_ALL=C sort; }
catalogue_page_words() {
	local pdf=$1 text=$2 page=$3
	pdftotext -f "$page" -l "$page" "$pdf" "$W/got$page.txt" || return 1
	awk -v n="$page" 'BEGIN { RS = "\f" } NR == n { print }' "$text" >"$W/want$page.txt"
	catalogue_words "$W/got$page.txt" >"$W/got$page.words"
	catalogue_words "$W/want$page.txt" >"$W/want$page.words"
	diff "$W/want$page.words" "$W/got$page.words"
}
# catalogue_images PDF: "page object" for every picture drawn (soft masks
# left out) into $W/images.
catalogue_images() { pdfimages -list "$1" | awk 'NR > 2 && $3 == "image" { print $1, $11 }' >"$W/images"; }
# catalogue_image_id PAGE N: the object of the Nth picture drawn on PAGE
# (logo, product picture, badge).
catalogue_image_id() { awk -v p="$1" -v w="$2" '$1 == p { n++; if (n == w) print $2 }' "$W/images"; }
# catalogue_placements PAGES: the pictures a catalogue of PAGES pages draws.
catalogue_placements() { echo $(($1 * 2 + ($1 + 2) / 3)); }
