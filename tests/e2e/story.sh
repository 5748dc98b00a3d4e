#!/usr/bin/env bash
# Story text in the PDF: hand-written documents exported and read back with
# pdftotext -bbox-layout (words inside their frames and columns, in story
# order), pdffonts, and the export report. Words are "w001", "w002", ... so
# their order is the story's.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/story"
W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"
P="$bin/vomra_pdf"
words() { python3 "$src/tests/e2e/lib/pdfwords.py" "$@"; }
mkdir -p "$W/home"

# run NAME INPUT [ARGS...]: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	local name=$1 input=$2
	shift 2
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$input" -o "$W/$name.pdf" "$@" >"$W/log" 2>&1
	rc=$?
}
# numbered N: the words w001 .. wN, one a line.
numbered() { for i in $(seq 1 "$1"); do printf 'w%03d\n' "$i"; done; }

# --- a chain of three frames on three pages, insets 4 ---
run chain "$F/chain.vezi"
check "chain: exit 0" test "$rc" = 0
check "chain: no warning" hasnt "arn"
check "chain: words inside the inner boxes" words "$W/chain.pdf" inside 1:54,64,246,176 2:84,104,276,216 3:34,154,226,266
numbered 180 >"$W/chain.words"
check "chain: words in story order" words "$W/chain.pdf" order "$W/chain.words"
last1=$(pdftotext -f 1 -l 1 "$W/chain.pdf" - | tr -s ' \n' '\n\n' | grep . | tail -1)
first2=$(pdftotext -f 2 -l 2 "$W/chain.pdf" - | tr -s ' \n' '\n\n' | grep . | head -1)
check "chain: frame 2 goes on behind frame 1 ($last1, $first2)" test "$(printf 'w%03d' $((10#${last1#w} + 1)))" = "$first2"
check "chain: one embedded font" sh -c "pdffonts '$W/chain.pdf' | grep -c 'LiberationSans.*yes yes yes' | grep -qx 1"

# --- overset: an export warning, the PDF is written, exit 0 ---
run overset "$F/overset.vezi"
check "overset: exit 0" test "$rc" = 0
check "overset: reported" has "Overset in text of frame 201 at page 1"
check "overset: PDF written" test -s "$W/overset.pdf"
check "overset: the frame is full" words "$W/overset.pdf" inside 1:54,64,246,176

# --- the brochure prints its text ---
run brochure "$src/examples/brochure.vezi"
check "brochure: exit 0" test "$rc" = 0
check "brochure: heading printed" sh -c "pdftotext -f 1 -l 1 '$W/brochure.pdf' - | grep -qx 'Welcome'"
check "brochure: no overset" hasnt "Overset"

finish
