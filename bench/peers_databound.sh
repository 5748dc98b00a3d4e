#!/usr/bin/env bash
# The data-bound catalogue of bench/databound_build.sh against xsltproc + FOP
# on the same blocks from the same data file (products.xml, through
# bench/databound.xsl): 100, 1,000 and 10,000 products by default, three
# paired runs a size (the program, then the peer), the median wall time of
# each. Prints a table of the medians and their ratio, then the time a
# product takes in the steady state (the difference of the last two sizes
# over the products between them, so that both start-ups drop out); exits 1
# when the program is less than 10 times faster at 1,000 or at 10,000
# products or in the steady state. Installs xsltproc and fop from Debian when
# they are missing.
# Not run by CI.
#
#   bench/peers_databound.sh <folder of vomra_pdf> [sizes] [work folder]
#
# CORES=0-3 runs both on those cores (taskset); RUNS=n pairs n runs.
set -euo pipefail
bin=$(cd "$1" && pwd)
sizes=${2:-100,1000,10000}
src=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
source "$src/bench/databound_lib.sh"
databound_work "${3:-}"
missing=()
command -v xsltproc >/dev/null || missing+=(xsltproc)
command -v fop >/dev/null || missing+=(fop)
if [ "${#missing[@]}" -gt 0 ]; then
	apt-get install -y "${missing[@]}" >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y "${missing[@]}" >/dev/null; }
fi
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

wall() { # command...: seconds of the run, its output to $d/out.log
	local start end
	start=$(date +%s.%N)
	"$@" >>"$d/out.log" 2>&1 || { echo "failed: $*" >&2; tail -20 "$d/out.log" >&2; exit 1; }
	end=$(date +%s.%N)
	echo "$end - $start" | bc
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%8s  %12s  %12s  %8s\n' products vomra_pdf/s xsltproc+fop/s ratio
status=0
IFS=, read -ra list <<<"$sizes"
done_n=() done_a=() done_b=()
for n in "${list[@]}"; do
	d=$W/peer_$n
	databound_data "$n" "$d"
	ours=() theirs=()
	for ((r = 0; r < runs; r++)); do
		rm -f "$d/items.pdf" "$d/peer.pdf"
		ours+=("$(PERF="${pin[*]}" wall databound_run "$bin" "$d")")
		theirs+=("$(wall "${pin[@]}" sh -c "xsltproc '$src/bench/databound.xsl' '$d/pool/products.xml' >'$d/blocks.fo' && fop -q -fo '$d/blocks.fo' -pdf '$d/peer.pdf'")")
	done
	for f in items.pdf peer.pdf; do
		pdftotext -raw "$d/$f" - | grep -qx "Product $n" || { echo "$n products: no product $n in $f"; exit 1; }
	done
	a=$(median "${ours[@]}")
	b=$(median "${theirs[@]}")
	ratio=$(echo "$b / $a" | bc -l)
	printf '%8d  %12.2f  %12.2f  %7.1fx\n' "$n" "$a" "$b" "$ratio"
	if { [ "$n" -eq 1000 ] || [ "$n" -eq 10000 ]; } && [ "$(echo "$ratio < 10" | bc)" -eq 1 ]; then
		status=1
	fi
	done_n+=("$n") done_a+=("$a") done_b+=("$b")
done
# The steady state: between the last two sizes given.
k=${#done_n[@]}
if ((k >= 2)); then
	lo=$((k - 2)) hi=$((k - 1))
	span=$((done_n[hi] - done_n[lo]))
	if ((span > 0)); then
		a=$(echo "(${done_a[hi]} - ${done_a[lo]}) * 1000000 / $span" | bc -l)
		b=$(echo "(${done_b[hi]} - ${done_b[lo]}) * 1000000 / $span" | bc -l)
		if [ "$(echo "$a > 0" | bc)" -eq 1 ]; then
			ratio=$(echo "$b / $a" | bc -l)
			printf '%8s  %12.1f  %12.1f  %7.1fx  (us a product, %d to %d)\n' "steady" "$a" "$b" "$ratio" "${done_n[lo]}" "${done_n[hi]}"
			[ "$(echo "$ratio < 10" | bc)" -eq 1 ] && status=1
		fi
	fi
fi
exit "$status"
