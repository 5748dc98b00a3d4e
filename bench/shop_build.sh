#!/usr/bin/env bash
# The shop catalogue of examples/datapool scaled by bench/shop_pool.py to
# 1,000, 2,000 and 4,000 products (by default): `vomra_pdf -p` builds each
# (the price table of a product is its records of prices.xml, asked for by
# the table's load action). Prints per size the time of the whole run (build
# and PDF), the time per product and the peak resident memory, checks that the
# PDF names the last product, then the time per product of the largest size
# over that of the smallest; exits 1 when a run fails or that ratio is above
# 1.3.
#
#   bench/shop_build.sh <folder of vomra_pdf> [sizes, e.g. 1000,2000,4000]
set -euo pipefail
bin=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
sizes=${2:-1000,2000,4000}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
IFS=, read -ra list <<<"$sizes"
per=()
for n in "${list[@]}"; do
	d=$W/shop_$n
	python3 "$src/bench/shop_pool.py" "$bin/.." "$d" "$n"
	mkdir -p "$d/home"
	start=$(date +%s.%N)
	(cd "$d" && /usr/bin/time -f %M -o "$d/rss" env HOME="$d/home" "$bin/vomra_pdf" --no_bash_colors -x "$d/cache" \
		-c "$d/connections.xml" -l shop -i "$src/examples/datapool/catalogue.vezi" -p "$d/items.xml" \
		-o "$d/shop.pdf" >"$d/log" 2>&1) || { echo "$n products: the build failed"; tail -20 "$d/log"; exit 1; }
	end=$(date +%s.%N)
	grep -q "Successfully finished." "$d/log" || { echo "$n products: the build failed"; tail -20 "$d/log"; exit 1; }
	secs=$(echo "$end - $start" | bc)
	pdftotext -raw "$d/shop.pdf" "$d/shop.txt"
	grep -q " $n\$" "$d/shop.txt" || { echo "$n products: no product $n in the PDF"; exit 1; }
	per+=("$(echo "$secs / $n" | bc -l)")
	printf '%6d products in %7.2f s: %.3f ms per product; peak RSS %.1f MB\n' "$n" "$secs" \
		"$(echo "1000 * $secs / $n" | bc -l)" "$(echo "$(cat "$d/rss") / 1024" | bc -l)"
	rm -rf "$d"
done
if [ "${#list[@]}" -ge 2 ]; then
	ratio=$(echo "${per[-1]} / ${per[0]}" | bc -l)
	printf 'time per product at %d / at %d products: %.2f (at most 1.30)\n' "${list[-1]}" "${list[0]}" "$ratio"
	[ "$(echo "$ratio <= 1.3" | bc)" -eq 1 ] || exit 1
fi
