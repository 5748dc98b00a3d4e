#!/usr/bin/env bash
# Hostile sizes and values end to end: inputs small on disk that would take
# minutes or gigabytes to draw or decode end within the page budgets and
# size limits with their message, and the rest of the document is exported;
# text attribute values out of range are drawn with the attribute's default,
# said once for the frame. The timeouts only guard against hangs. Peak memory
# of the large rows is measured by bench/memory.sh. Each limit is shown by an
# input only a few times beyond it (under the sanitizers the program draws and
# lays out several times slower): 3000 dotted lines go beyond both budgets of
# the page, a 1.5 MB paragraph and a 309 MB image the limits of 1 MB and 256 MB,
# a page decoding to 256 MB the limit of 128 MB.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/pixels.sh"
setup
mkdir -p "$W/cache"
gen() { python3 "$src/tests/e2e/lib/hostile_sizes.py" "$@"; }

# run NAME: exports $W/NAME.vezi to $W/NAME.pdf (guarded against hangs);
# output in $W/log, exit code in $rc.
run() {
	HOME="$W/home" timeout 300 "$P" --no_bash_colors -x "$W/cache" -i "$W/$1.vezi" -o "$W/$1.pdf" >"$W/log" 2>&1
	rc=$?
}
count() { test "$(grep -cF -- "$1" "$W/log")" = "$2"; }
qpdf_clean() { qpdf --check "$W/$1.pdf" >"$W/qpdf" 2>&1 && grep -qF 'No syntax or stream encoding errors found' "$W/qpdf"; }
# The document's file stays below this many bytes.
small() { test "$(stat -c %s "$W/$1.pdf")" -lt "$2"; }
words() { pdftotext "$W/$1.pdf" - 2>/dev/null | tr -s ' \n' '  ' | grep -qF -- "$2"; }
red() { test "$(rgb "$W/$1.pdf" 250 70)" = "255 0 0"; }

# --- dots and dashes: the page's budgets hold over all its items ---
gen dots "$W/dots3000.vezi" 3000 1
gen dots "$W/twopages.vezi" 120 2
gen dots "$W/fewdots.vezi" 20 1
shapes='dotted strokes beyond 20000 dot shapes on the page drawn as dash patterns'
docShapes='dotted strokes beyond 20000 dot shapes in the document drawn as dash patterns'
solid='dotted and dashed strokes beyond 2e+06 pattern repeats on the page drawn solid'
# The document's budgets hold over its pages: the first page takes all the
# dot shapes, the second draws its dots as dash patterns.
rows=(
	"3000 dotted lines|dots3000|count '$shapes' 1;count '$solid' 1;small dots3000 3000000"
	"dotted lines on two pages|twopages|count '$shapes' 1;count '$docShapes' 1;count '$solid' 0"
	"20 dotted lines|fewdots|count 'dotted stroke' 0;small fewdots 1000000"
)
# table NAME|NAME|CHECKS...: runs each row's document; it ends with exit 0,
# a sound PDF and the row's checks.
table() {
	local row what name cs
	for row in "$@"; do
		IFS='|' read -r what name cs <<<"$row"
		run "$name"
		check "$what: exit 0" test "$rc" = 0
		check "$what: qpdf check" qpdf_clean "$name"
		checks "$what" "$cs"
	done
}
table "${rows[@]}"
# Below the budget every dot is a shape of its own: 20 lines of 833 dots.
qpdf --qdf --object-streams=disable "$W/fewdots.pdf" "$W/fewdots.qdf" 2>/dev/null
check "20 dotted lines: dots drawn as shapes" test "$(grep -ac '^f$' "$W/fewdots.qdf")" -ge 16000

# --- images and placed pages beyond the decoding limits: a failed image
# with the reason, the red square beside it drawn ---
gen png "$W/bomb.png" 9000
gen pdfpage "$W/bomb.pdf" 256
gen alphapng "$W/alpha.png"
gen image "$W/pngbomb.vezi" "$W/bomb.png"
gen image "$W/pdfbomb.vezi" "$W/bomb.pdf"
gen image "$W/alpha.vezi" "$W/alpha.png"
rows=(
	"PNG bomb|pngbomb|red pngbomb;has \"Cannot load image '$W/bomb.png'\";has 'image of 9000 x 9000 pixels needs 309 MB decoded, more than the limit of 256 MB'"
	"content-stream bomb|pdfbomb|red pdfbomb;has \"Cannot open pdf '$W/bomb.pdf', pg. 1\";has 'its content is larger than 128 MB when decoded'"
	"PNG with alpha|alpha|red alpha;hasnt 'Cannot load';test \"\$(rgb $W/alpha.pdf 40 70)\" = '255 0 0';test \"\$(rgb $W/alpha.pdf 100 70)\" = '255 255 255'"
)
table "${rows[@]}"

# --- a paragraph beyond the limit: its story is not laid out, the frame is
# named, the other frame's text is printed ---
gen paragraph "$W/paragraph.vezi" 1.5
run paragraph
check "1.5 MB paragraph: exit 0" test "$rc" = 0
check "1.5 MB paragraph: reported once" count "frame 202 'Hostile': text not drawn: a paragraph of 1500002 characters is longer than the limit of 1000000" 1
check "1.5 MB paragraph: the other frame printed" words paragraph "Other words stay"
gen paragraph "$W/shortpara.vezi" 0.01
run shortpara
check "10 kB paragraph: exit 0" test "$rc" = 0
check "10 kB paragraph: nothing reported" count "text not drawn" 0
check "10 kB paragraph: printed" words shortpara "gamma beta epsilon"
# A story longer than the limit in paragraphs of 100 words is laid out.
gen paragraph "$W/paragraphs.vezi" 1.2 100
run paragraphs
check "1.2 MB in paragraphs: exit 0" test "$rc" = 0
check "1.2 MB in paragraphs: nothing reported" count "text not drawn" 0
check "1.2 MB in paragraphs: printed" words paragraphs "gamma beta epsilon"

# --- text attribute values out of range: tag | what is said ---
rows=(
	"cSize:0|font size 0 is out of range (0.1 to 1296)"
	"cSize:-5|font size -5 is out of range (0.1 to 1296)"
	"cSize:1e12|font size 1e+12 is out of range (0.1 to 1296)"
	"cSize:nan|font size is not a finite number"
	"cTracking:nan|tracking is not a finite number"
	"cTracking:1e9|tracking 1e+09 is out of range (-1000 to 10000)"
	"pFirstLineIndent:nan|first-line indent is not a finite number"
	"pLeftIndent:inf|left indent is not a finite number"
	"pSpaceBefore:nan|space before is not a finite number"
	"cLeading:1e30|leading 1e+30 is out of range (-14400 to 14400)"
	"cBaselineShift:nan|baseline shift is not a finite number"
	"cKerning:-inf|kerning is not a finite number"
	"cHorizontalScale:nan|horizontal scale is not a finite number"
	"cColorTint:nan|font tint is not a finite number"
)
for i in "${!rows[@]}"; do
	IFS='|' read -r tag message <<<"${rows[$i]}"
	gen text "$W/attr$i.vezi" "<$tag>"
	run "attr$i"
	check "$tag: exit 0" test "$rc" = 0
	check "$tag: reported once" count "frame 202 'Hostile': $message, drawn with the default" 1
	check "$tag: the frame's text printed" words "attr$i" "Hostile words"
	check "$tag: the rest printed" words "attr$i" "Other words stay"
done
gen text "$W/inrange.vezi" "<cSize:14><cTracking:50><pFirstLineIndent:10><cColorTint:50><cHorizontalScale:0.9>"
run inrange
check "values in range: exit 0" test "$rc" = 0
check "values in range: nothing reported" count "drawn with the default" 0
check "values in range: printed" words inrange "Hostile words"
finish
