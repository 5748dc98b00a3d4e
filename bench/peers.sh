#!/bin/bash
# The peer benchmark: the same job rendered by vomra_pdf, by the kit alone,
# by Apache FOP (XSL-FO) and by WeasyPrint (HTML), at 10, 100 and 500 pages.
# Run on demand, never by CI (its times depend on the machine).
#
#   bench/peers.sh <build dir> [work folder] [sizes] [runs]
#
#   sizes   comma-separated page counts (default 10,100,500)
#   runs    paired runs per size, at least 3 (default 3)
#   PEERS_CORES   the two cores every engine is pinned to (default 2,3)
#
# The job (bench/bench_peers.cpp): A4, two columns of justified 10/12 pt
# Liberation Serif (spaces that stretch, never shrink; no hyphenation, no
# widow or orphan control), one story through all pages whose columns fill,
# about 830 words a page, and after about every nine and a half pages of text
# a 5-column table of 40 rows with ruled cells that splits where the flow
# splits it, its header row repeated in each part. The story is as long as
# the kit lays out on the pages asked, its last page about half full.
# vomra_pdf renders it with its export's options (optimized, compression 9);
# the kit alone lays out the same story at the kit's own defaults (no
# optimization, its default compression).
#
# Before timing, the outputs of each size must agree on pages, and on words
# (pdfinfo, pdftotext; a word is a token with a letter or digit) within 5 a
# table: FOP breaks its lines a paragraph at a time and so now and then a few
# lines away from the others, and a table one engine starts at a column's
# foot another starts in the next column, a header row (5 words) more or
# less. Each run measures wall time, processor time (user + system, children
# included) and peak resident memory (GNU time). In every round each engine
# runs once, in an order that turns from round to round; the table shows per
# engine the median of the rounds and the ratios the median of the rounds'
# ratios.
#
# fop and weasyprint are installed from Debian when missing (as root, or
# through sudo). Exit: 0 done, 1 an engine failed or the outputs disagree,
# 2 bad arguments.
#
# Adding an engine: a function engine_<name> <pages> <out.pdf> that fills
# the array CMD with the command to time (its input made by prepare_<name>
# <pages> when it needs one), and its name in ENGINES.
set -euo pipefail

BUILD=${1:-}
WORK=${2:-/tmp/vomra_peers}
SIZES=${3:-10,100,500}
RUNS=${4:-3}
CORES=${PEERS_CORES:-2,3}
if [[ -z "$BUILD" || ! -x "$BUILD/bin/vomra_pdf" || ! -x "$BUILD/bench/bench_peers" ]]; then
	echo "usage: bench/peers.sh <build dir with bin/vomra_pdf and bench/bench_peers> [work folder] [sizes] [runs]" >&2
	echo "(configure the build with -DVOMRA_BENCH=ON)" >&2
	exit 2
fi
if ! [[ "$RUNS" =~ ^[0-9]+$ ]] || ((RUNS < 3)); then
	echo "peers.sh: runs must be a number of at least 3" >&2
	exit 2
fi
BUILD=$(cd "$BUILD" && pwd)
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

# --- tools ----------------------------------------------------------------------

install_missing() {
	local missing=()
	command -v fop >/dev/null || missing+=(fop)
	command -v weasyprint >/dev/null || missing+=(weasyprint)
	for tool in taskset pdfinfo pdftotext; do
		command -v "$tool" >/dev/null || { echo "peers.sh: $tool is missing (util-linux, poppler-utils)" >&2; exit 1; }
	done
	[[ -x /usr/bin/time ]] || missing+=(time)
	((${#missing[@]} == 0)) && return 0
	echo "installing from Debian: ${missing[*]}"
	local sudo=()
	((EUID == 0)) || sudo=(sudo)
	# Package lists that are out of date are refreshed once.
	"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
		{ "${sudo[@]}" apt-get update && "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
}

# --- engines --------------------------------------------------------------------

ENGINES=(vomra kit fop weasyprint)
declare -A LABEL=([vomra]="vomra_pdf" [kit]="kit alone" [fop]="FOP" [weasyprint]="WeasyPrint")

engine_vomra() {
	CMD=("$BUILD/bin/vomra_pdf" --no_bash_colors -x "$WORK/cache" -i "$WORK/job$1.vezi" -o "$2")
}

engine_kit() {
	CMD=("$BUILD/bench/bench_peers" kit "$(<"$WORK/job$1.paragraphs")" "$2")
}

prepare_fop() {
	# FOP finds Liberation Serif through its font auto-detection.
	[[ -f "$WORK/fop.xconf" ]] || cat >"$WORK/fop.xconf" <<'EOF'
<?xml version="1.0"?>
<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts><auto-detect/></fonts></renderer></renderers></fop>
EOF
}

engine_fop() {
	CMD=(fop -q -c "$WORK/fop.xconf" -fo "$WORK/job$1.fo" -pdf "$2")
}

engine_weasyprint() {
	CMD=(weasyprint -q "$WORK/job$1.html" "$2")
}

# Runs engine $1 on $2 pages into $3; prints "wall cpu peakMB" or fails.
run_timed() {
	local engine=$1 pages=$2 out=$3 stats="$WORK/time.$1"
	"engine_$engine" "$pages" "$out"
	rm -f "$out"
	if ! taskset -c "$CORES" /usr/bin/time -f "%e %U %S %M" -o "$stats" "${CMD[@]}" >"$WORK/$engine.log" 2>&1; then
		echo "peers.sh: ${LABEL[$engine]} failed on $pages pages (see $WORK/$engine.log)" >&2
		exit 1
	fi
	awk '{ printf "%.3f %.3f %.1f\n", $1, $2 + $3, $4 / 1024 }' "$stats"
}

# --- checks and figures ---------------------------------------------------------

pages_of() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
words_of() { pdftotext "$1" - | tr -s '[:space:]' '\n' | grep -c '[[:alnum:]]'; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Pages must agree; words within 5 a table (bench_peers puts one on about
# every tenth page), the header rows a split repeats.
check_agreement() {
	local pages=$1 slack=$((5 * (pages / 10 + 1))) first_p="" first_w="" e out p w
	for e in "${ENGINES[@]}"; do
		out="$WORK/$e$pages.pdf"
		p=$(pages_of "$out")
		w=$(words_of "$out")
		printf '  %-11s %5s pages %8s words\n' "${LABEL[$e]}" "$p" "$w"
		if [[ -z "$first_p" ]]; then
			first_p=$p first_w=$w
		elif [[ "$p" != "$first_p" ]] || ((w - first_w > slack || first_w - w > slack)); then
			echo "peers.sh: the outputs of $pages pages disagree (${LABEL[$e]}: $p pages, $w words;" \
				"${LABEL[${ENGINES[0]}]}: $first_p pages, $first_w words; words may differ by $slack)" >&2
			exit 1
		fi
	done
}

install_missing
for e in "${ENGINES[@]}"; do
	if declare -F "prepare_$e" >/dev/null; then "prepare_$e"; fi
done
mkdir -p "$WORK/cache"
echo "engines pinned to cores $CORES; $RUNS paired runs per size; work folder $WORK"

declare -A RESULT
IFS=, read -r -a SIZE_LIST <<<"$SIZES"
for pages in "${SIZE_LIST[@]}"; do
	"$BUILD/bench/bench_peers" job "$pages" "$WORK"
	for ((round = 0; round < RUNS; ++round)); do
		n=${#ENGINES[@]}
		for ((k = 0; k < n; ++k)); do
			e=${ENGINES[$(((k + round) % n))]}
			RESULT[$pages,$e,$round]=$(run_timed "$e" "$pages" "$WORK/$e$pages.pdf")
		done
		if ((round == 0)); then
			echo "$pages pages:"
			check_agreement "$pages"
		fi
	done
done

# Per size: the engines' medians, then the ratios (median of the rounds' ratios).
field() { echo "${RESULT[$1,$2,$3]}" | cut -d' ' -f"$4"; }
ratio_median() {  # pages numerator denominator field
	for ((round = 0; round < RUNS; ++round)); do
		awk -v a="$(field "$1" "$2" $round "$4")" -v b="$(field "$1" "$3" $round "$4")" 'BEGIN { printf "%.4f\n", (b > 0) ? a / b : 0 }'
	done | median
}
echo
printf '%6s  %-11s %9s %9s %9s\n' pages engine "wall s" "CPU s" "peak MB"
for pages in "${SIZE_LIST[@]}"; do
	for e in "${ENGINES[@]}"; do
		values=()
		for f in 1 2 3; do
			values+=("$(for ((round = 0; round < RUNS; ++round)); do field "$pages" "$e" $round $f; done | median)")
		done
		printf '%6s  %-11s %9.3f %9.3f %9.1f\n' "$pages" "${LABEL[$e]}" "${values[@]}"
	done
done
echo
printf '%6s  %16s %16s %16s %16s %16s\n' pages "FOP/vomra wall" "FOP/vomra CPU" "Weasy/vomra wall" "Weasy/vomra CPU" "vomra/kit wall"
for pages in "${SIZE_LIST[@]}"; do
	printf '%6s  %16.2f %16.2f %16.2f %16.2f %16.2f\n' "$pages" \
		"$(ratio_median "$pages" fop vomra 1)" "$(ratio_median "$pages" fop vomra 2)" \
		"$(ratio_median "$pages" weasyprint vomra 1)" "$(ratio_median "$pages" weasyprint vomra 2)" \
		"$(ratio_median "$pages" vomra kit 1)"
done
