#!/usr/bin/env bash
# Peak memory of the programs on inputs that would make a careless reader or
# renderer allocate without bound, each against its budget:
#   - pgraster on a 200 x 200 inch page at 600 dpi (the page is rendered in
#     bands): below 400 MB;
#   - vomra_pdf on a page of every damaged image of the image corpus (cut
#     files, headers that lie about their size or strips): below 300 MB;
#   - vomra_pdf on hostile sizes, each below 500 MB: 5,000 dotted lines on
#     one page, a PNG of 16384 x 16384 pixels (1 GB decoded), a placed PDF
#     page whose content stream inflates to 1 GB, a paragraph of 15 million
#     characters;
#   - vomra_pdf on a million unfilled 5 x 5 rectangles on one page, each
#     below 2 GB: on a bare page, and added to examples/brochure.vezi (whose
#     styles, swatches, layers, masters, story and comments must not make an
#     item cost more).
#   - vomra_pdf -p building the data-bound products of
#     bench/databound_pool.py (a block of name, text, price table and picture
#     a product, filled by xmlget statements), 10,000 and 100,000 of them:
#     at most 8 KiB a product above a start of 100 MB (178 MB and 881 MB);
#   - vomra_pdf -p building the shop catalogue of examples/datapool with its
#     product list scaled to 100,000 products (bench/shop_pool.py): the same
#     budget (881 MB).
# Prints each peak and exits 1 when one is over its budget. Meant for the
# default build: under the sanitizers the shadow memory counts as well.
#
#   bench/memory.sh <build>/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
rc=0

# peak_kb LOG COMMAND...: runs the command, output to LOG; prints its peak
# resident memory in kB.
peak_kb() {
	local log=$1
	shift
	/usr/bin/time -f '%M' -o "$W/time" "$@" >"$log" 2>&1
	tail -1 "$W/time"
}
budget() { # name, peak kB, budget MB
	printf '%s: peak RSS %d MB (budget %d MB)\n' "$1" $(($2 / 1024)) "$3"
	if [ "$2" -ge $(($3 * 1024)) ]; then
		echo "  over budget"
		rc=1
	fi
}

python3 "$src/tests/e2e/lib/pgraster_pdfs.py" "$W/pdf"
big=$(peak_kb "$W/big.log" "$bin/pgraster" -i "$W/pdf/big.pdf" -o "$W/big" -t tif -x 600 -y 600 -a -l off)
budget "pgraster, a 200 x 200 inch page at 600 dpi" "$big" 400

# One 100 x 100 frame a damaged image, five a row.
mapfile -t bad < <(ls "$src/tests/fuzz/corpus/image_load"/bad-*)
{
	echo '<?xml version="1.0" encoding="UTF-8"?>'
	echo '<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="damaged.vezi">'
	echo ' <settings last_used_uid="900" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority="" default_pagewidth="600" default_pageheight="400" facing_pages="false" first_page_type="right"/>'
	echo ' <layers><layer name="Layer 1" uid="110" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="1"/></layers>'
	echo ' <pages><page uid="160" num="0" width="600" height="400" pagetemplate="0" section_index="0"/></pages>'
	echo ' <elements>'
	for n in "${!bad[@]}"; do
		x=$((20 + (n % 5) * 115)) y=$((20 + (n / 5) * 115))
		echo "  <element id=\"$((300 + n))\" textmodel=\"0\" chainParentID=\"0\" seq=\"0\"><parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>"
		echo "   <properties><bbox x=\"$x\" y=\"$y\" w=\"100\" h=\"100\" type=\"GraphicFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/></properties>"
		echo "   <imagecontent><path>${bad[n]}</path><pos blue_x=\"0\" blue_y=\"0\" blue_w=\"100\" blue_h=\"100\"/></imagecontent></element>"
	done
	echo ' </elements>'
	echo '</vkt:elementlist>'
} >"$W/damaged.vezi"
mkdir -p "$W/home"
damaged=$(HOME="$W/home" peak_kb "$W/damaged.log" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" \
	-i "$W/damaged.vezi" -o "$W/damaged.pdf")
grep -q "Successfully finished." "$W/damaged.log" || { echo "the damaged images document failed:"; cat "$W/damaged.log"; rc=1; }
budget "vomra_pdf, ${#bad[@]} damaged images" "$damaged" 300

gen() { python3 "$src/tests/e2e/lib/hostile_sizes.py" "$@"; }
gen dots "$W/dots.vezi" 5000 1
gen png "$W/bomb.png" 16384
gen image "$W/pngbomb.vezi" "$W/bomb.png"
gen pdfpage "$W/bomb.pdf" 1024
gen image "$W/pdfbomb.vezi" "$W/bomb.pdf"
gen paragraph "$W/paragraph.vezi" 15
for row in "dots|5,000 dotted lines" "pngbomb|a PNG of 1 GB decoded" "pdfbomb|a PDF page of 1 GB content" \
	"paragraph|a paragraph of 15 million characters"; do
	name=${row%%|*}
	peak=$(HOME="$W/home" peak_kb "$W/$name.log" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" \
		-i "$W/$name.vezi" -o "$W/$name.pdf")
	grep -q "Successfully finished." "$W/$name.log" || { echo "$name failed:"; cat "$W/$name.log"; rc=1; }
	budget "vomra_pdf, ${row#*|}" "$peak" 500
done

for doc in bare brochure; do
	python3 "$src/tests/e2e/lib/many_rects.py" "$doc" "$W/rects-$doc.vezi" 1000000
	peak=$(HOME="$W/home" peak_kb "$W/rects-$doc.log" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" \
		-i "$W/rects-$doc.vezi" -o "$W/rects-$doc.pdf")
	grep -q "Successfully finished." "$W/rects-$doc.log" || { echo "rects-$doc failed:"; cat "$W/rects-$doc.log"; rc=1; }
	rm -f "$W/rects-$doc.vezi" "$W/rects-$doc.pdf"
	budget "vomra_pdf, 1,000,000 rectangles in the $doc document" "$peak" 2048
done

# The product builds; PRODUCTS=10000 runs only the smaller one.
source "$src/bench/databound_lib.sh"
for n in ${PRODUCTS:-10000 100000}; do
	d=$W/products_$n
	databound_data "$n" "$d"
	peak=$(peak_kb "$d/time.log" env HOME="$d/home" "$bin/vomra_pdf" --no_bash_colors -x "$d/cache" \
		-c "$d/conn.xml" -l b -p "$d/items.xml")
	grep -q "Successfully finished." "$d/time.log" || { echo "the build of $n products failed:"; tail -20 "$d/time.log"; rc=1; }
	budget "vomra_pdf -p, $n data-bound products" "$peak" $((100 + n * 8 / 1024))
	rm -rf "$d"
done

# The shop catalogue scaled; SHOP_PRODUCTS sets the size.
n=${SHOP_PRODUCTS:-100000}
d=$W/shop_$n
python3 "$src/bench/shop_pool.py" "$bin/.." "$d" "$n"
mkdir -p "$d/home"
peak=$(peak_kb "$d/time.log" env HOME="$d/home" "$bin/vomra_pdf" --no_bash_colors -x "$d/cache" \
	-c "$d/connections.xml" -l shop -i "$src/examples/datapool/catalogue.vezi" -p "$d/items.xml" -o "$d/shop.pdf")
grep -q "Successfully finished." "$d/time.log" || { echo "the shop build of $n products failed:"; tail -20 "$d/time.log"; rc=1; }
budget "vomra_pdf -p, the shop catalogue of $n products" "$peak" $((100 + n * 8 / 1024))
rm -rf "$d"
exit $rc
