#!/usr/bin/env bash
# The shop catalogue of bench/shop_pool.py at 1,000 and 10,000 products (by
# default) with its products.xml replaced by 1 MB of zero bytes: the file is
# parsed once and every statement on it fails at the cost of a look at the
# file. Prints per size the time of the whole run, the peak resident memory,
# the exit code (12: the build failed) and the number of output lines naming
# products.xml, then the time per product of the largest size over that of
# the smallest; exits 1 when a run does not end with 12 or that ratio is
# above 1.5.
#
#   bench/broken_pool.sh <folder of vomra_pdf> [sizes, e.g. 1000,10000]
set -euo pipefail
bin=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$bin/..}
sizes=${2:-1000,10000}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
IFS=, read -ra list <<<"$sizes"
per=()
for n in "${list[@]}"; do
	d=$W/shop_$n
	python3 "$src/bench/shop_pool.py" "$build" "$d" "$n"
	head -c 1048576 /dev/zero >"$d/pool/products.xml"
	mkdir -p "$d/home"
	start=$(date +%s.%N)
	rc=0
	/usr/bin/time -f %M -o "$d/rss" env HOME="$d/home" "$bin/vomra_pdf" --no_bash_colors -x "$d/cache" \
		-c "$d/connections.xml" -l shop -i "$src/examples/datapool/catalogue.vezi" -p "$d/items.xml" \
		-o "$d/shop.pdf" >"$d/log" 2>&1 || rc=$?
	end=$(date +%s.%N)
	secs=$(echo "$end - $start" | bc)
	per+=("$(echo "$secs / $n" | bc -l)")
	printf '%6d products in %7.2f s, peak RSS %.1f MB, exit %d, %d lines naming products.xml\n' "$n" "$secs" \
		"$(echo "$(tail -1 "$d/rss") / 1024" | bc -l)" "$rc" "$(grep -c products.xml "$d/log")"
	[ "$rc" = 12 ] || { echo "$n products: the build did not fail with 12"; exit 1; }
	rm -rf "$d"
done
if [ "${#list[@]}" -ge 2 ]; then
	ratio=$(echo "${per[-1]} / ${per[0]}" | bc -l)
	printf 'time per product at %d / at %d products: %.2f (at most 1.50)\n' "${list[-1]}" "${list[0]}" "$ratio"
	[ "$(echo "$ratio <= 1.5" | bc)" -eq 1 ] || exit 1
fi
