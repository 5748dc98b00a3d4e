#!/usr/bin/env bash
# Checks a large catalogue render that bench_catalogue left behind (run it
# with "keep"): qpdf --check, the page count, the words of sampled pages
# against the generator's text, and one object per distinct picture.
#
#   bench/catalogue_check.sh <build> <work folder> [pages]     (pages: 10000)
set -uo pipefail
build=$1
folder=$2
pages=${3:-10000}
src=$(cd "$(dirname "$0")/.." && pwd)
pdf="$folder/catalogue$pages.pdf"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/catalogue.sh"

"$build/examples/make_catalogue" "$pages" "$W/catalogue.vezi" --text "$W/catalogue.txt"
check "qpdf --check" sh -c "qpdf --check '$pdf' >'$W/qpdf' 2>&1"
cat "$W/qpdf"
check "$pages pages" sh -c "pdfinfo '$pdf' | grep -qx 'Pages: *$pages'"
for page in 1 2 $((pages / 2)) $((pages / 2 + 1)) $((pages - 1)) "$pages"; do
	check "page $page: the generated words" catalogue_page_words "$pdf" "$W/catalogue.txt" "$page"
done
catalogue_images "$pdf"
placed=$(wc -l <"$W/images")
objects=$(cut -d' ' -f2 "$W/images" | sort -u | wc -l)
echo "pdfimages -list: $placed pictures drawn, $objects distinct object IDs"
check "every picture drawn" test "$placed" = "$(catalogue_placements "$pages")"
check "8 objects" test "$objects" = 8
check "one logo object, first and last page" test "$(catalogue_image_id 1 1)" = "$(catalogue_image_id "$pages" 1)"
check "the product picture of page 1 on page 6n+1" \
	test "$(catalogue_image_id 1 2)" = "$(catalogue_image_id $(((pages - 1) / 6 * 6 + 1)) 2)"
finish
