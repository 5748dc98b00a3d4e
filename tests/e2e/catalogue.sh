#!/usr/bin/env bash
# The catalogue example end to end: examples/catalogue.vezi is what the
# generator writes for 12 pages; its render passes qpdf --check, shows on
# sampled pages exactly the words the generator says they hold (pdftotext),
# embeds each of its eight pictures once (pdfimages -list: one object ID per
# picture on every page that draws it) and draws the spot colour as a
# Separation.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/catalogue.sh"
G="$bin/../examples/make_catalogue"

check "generator: exit 0" "$G" 12 "$W/catalogue.vezi" --text "$W/catalogue.txt"
check "examples/catalogue.vezi is the generator's 12 pages" cmp -s "$W/catalogue.vezi" "$src/examples/catalogue.vezi"
check "generator: refuses 0 pages" sh -c "! '$G' 0 '$W/none.vezi' 2>/dev/null && test ! -e '$W/none.vezi'"

HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$src/examples/catalogue.vezi" -o "$W/cat.pdf" >"$W/log" 2>&1
rc=$?
check "render: exit 0" test "$rc" = 0
check "render: no overset" hasnt "verset"
check "render: qpdf --check" sh -c "qpdf --check '$W/cat.pdf' >'$W/qpdf' 2>&1"
check "render: 12 pages" sh -c "pdfinfo '$W/cat.pdf' | grep -qx 'Pages: *12'"

for page in 1 2 6 7 12; do
	check "page $page: the generated words" catalogue_page_words "$W/cat.pdf" "$W/catalogue.txt" $page
done

# Pictures: product1..6.jpg on every sixth page, logo.png on every page,
# badge.png on every third page; PNGs carry a soft mask.
catalogue_images "$W/cat.pdf"
check "pictures: 28 placements" test "$(wc -l <"$W/images")" = "$(catalogue_placements 12)"
check "pictures: 8 objects" test "$(cut -d' ' -f2 "$W/images" | sort -u | wc -l)" = 8
# On each page the logo comes first, then the product picture, then the badge.
check "pictures: logo once for all pages" test "$(catalogue_image_id 1 1)" = "$(catalogue_image_id 12 1)"
check "pictures: product picture of page 1 again on page 7" test "$(catalogue_image_id 1 2)" = "$(catalogue_image_id 7 2)"
check "pictures: badge of page 1 again on page 10" test "$(catalogue_image_id 1 3)" = "$(catalogue_image_id 10 3)"
check "pictures: pages 1 and 2 differ" test "$(catalogue_image_id 1 2)" != "$(catalogue_image_id 2 2)"
check "spot colour: a Separation" sh -c "qpdf --qdf --object-streams=disable '$W/cat.pdf' - | tr -s ' \\n' '  ' | grep -aq '/Separation /Catalogue#20Green'"

finish
