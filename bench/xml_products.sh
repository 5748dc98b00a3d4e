#!/usr/bin/env bash
# The instructions a byte of the parse of the data-bound build's products
# file (through the tree cache, the conversion to the node tree included)
# and a product of its xmlget statements, from two runs of
# bench_xml_products under callgrind: (cost at the large size - cost at the
# small size) over the difference of their bytes (or products). Needs
# valgrind and a build with -DVOMRA_BENCH=ON.
#
#   bench/xml_products.sh <build> [small] [large]
set -euo pipefail
build=$(cd "$1" && pwd)
small=${2:-1000}
large=${3:-10000}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
# The inclusive cost of a function in a callgrind output.
cost() {
	callgrind_annotate --inclusive=yes "$1" 2>/dev/null | grep -F "$2" | grep -v '=>' | head -1 |
		awk '{gsub(",", "", $1); print $1}'
}
declare -A parse stmts bytes
for n in "$small" "$large"; do
	out=$(valgrind --tool=callgrind --callgrind-out-file="$W/cg$n" "$build/bench/bench_xml_products" "$n" "$W/d$n" \
		2>/dev/null)
	bytes[$n]=$(echo "$out" | head -1 | awk '{print $3}')
	parse[$n]=$(cost "$W/cg$n" "cxml::parse(cstring const&")
	stmts[$n]=$(cost "$W/cg$n" "(anonymous namespace)::run(")
done
awk -v p1="${parse[$small]}" -v p2="${parse[$large]}" -v b1="${bytes[$small]}" -v b2="${bytes[$large]}" \
	-v s1="${stmts[$small]}" -v s2="${stmts[$large]}" -v n1="$small" -v n2="$large" 'BEGIN {
	printf "parse: %.1f instructions a byte, %.0f a product\n", (p2 - p1) / (b2 - b1), (p2 - p1) / (n2 - n1)
	printf "statements: %.0f instructions a product (10 statements)\n", (s2 - s1) / (n2 - n1)
}'
