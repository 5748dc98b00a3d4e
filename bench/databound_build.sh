#!/usr/bin/env bash
# A data-bound product build: `vomra_pdf -p` builds 100, 1,000 and 10,000
# products (by default) of page item 101 of bench/databound_pool.py, whose
# placeholders (the name, a line of text, the price table, the picture) are
# filled from the data file of an XML data folder by xmlget statements
# filtered by the product's id (the table's three rows by a row action over
# the product's prices). Prints per size the time of the whole run (build and
# PDF), the time per product and the peak resident memory, checks the first
# and the last product's name and price table in the PDF and the number of
# pictures, then the time per product of the largest
# size over that of the middle one; exits 1 when a run fails or that ratio is
# above 1.3.
#
#   bench/databound_build.sh <folder of vomra_pdf> [sizes, e.g. 100,1000,10000] [work folder]
#
# With a work folder the data and the PDFs stay there (bench/peers_databound.sh
# uses them); PERF="perf record -g -o file" profiles the runs.
set -euo pipefail
bin=$(cd "$1" && pwd)
sizes=${2:-100,1000,10000}
source "$(dirname "$0")/databound_lib.sh"
databound_work "${3:-}"
IFS=, read -ra list <<<"$sizes"
per=()
for n in "${list[@]}"; do
	d=$W/db_$n
	databound_data "$n" "$d"
	start=$(date +%s.%N)
	PERF="/usr/bin/time -f %M -o $d/rss ${PERF:-}" databound_run "$bin" "$d" ||
		{ echo "$n products: the build failed"; tail -20 "$d/log"; exit 1; }
	end=$(date +%s.%N)
	secs=$(echo "$end - $start" | bc)
	pdftotext -raw "$d/items.pdf" "$d/items.txt"
	for p in 1 "$n"; do
		grep -qx "Product $p" "$d/items.txt" || { echo "$n products: no product $p in the PDF"; exit 1; }
		# The price table: quantity and amount of its three prices (as
		# databound_pool.py writes them).
		for k in 0 1 2; do
			q=$((10 ** k))
			a=$(printf '%d.%02d' $(((p * (k + 3)) % 90 + 10)) $(((p * 7 + k * 25) % 100)))
			grep -qx "$q $a" "$d/items.txt" ||
				{ echo "$n products: no price row '$q $a' of product $p in the PDF"; exit 1; }
		done
	done
	images=$(pdfimages -list "$d/items.pdf" | tail -n +3 | wc -l)
	[ "$images" -eq "$n" ] || { echo "$n products: $images pictures in the PDF"; exit 1; }
	per+=("$(echo "$secs / $n" | bc -l)")
	printf '%6d products in %7.2f s: %.3f ms per product; peak RSS %.1f MB\n' "$n" "$secs" \
		"$(echo "1000 * $secs / $n" | bc -l)" "$(echo "$(cat "$d/rss") / 1024" | bc -l)"
done
if [ "${#list[@]}" -ge 2 ]; then
	a=${per[$((${#per[@]} - 2))]}
	b=${per[$((${#per[@]} - 1))]}
	ratio=$(echo "$b / $a" | bc -l)
	printf 'time per product at %d / at %d products: %.2f (at most 1.30)\n' "${list[-1]}" "${list[-2]}" "$ratio"
	[ "$(echo "$ratio <= 1.3" | bc)" -eq 1 ] || exit 1
fi
