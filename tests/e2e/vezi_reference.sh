#!/usr/bin/env bash
# The examples of the vezi format reference (docs/vezi.md, the files of
# docs/examples/): each one renders with exit code 0 to a PDF that qpdf
# --check finds clean and that holds the example's text (pdftotext); and
# each shows what the reference says of it, read by independent tools: the
# spot colour is a Separation, the hidden layer is not drawn, the paragraph
# style tag styles the text while the paragraph's attribute does not, the
# story runs on into its linked frame and the page numbers start at the
# section's start, the table's rows have the heights the reference gives,
# and the images are found through their relative path and their embedded
# data. Every example is also saved with --save and renders again to the
# same text.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
D="$src/docs/examples"

# Every .vezi of the folder is an example of the reference, and every one
# the reference names is in the folder.
check "examples: the reference names each example file" sh -c \
	"for f in '$D'/*.vezi; do grep -qF \"docs/examples/\${f##*/}\" '$src/docs/vezi.md' || { echo \"not named: \$f\"; exit 1; }; done"
check "examples: each file the reference names exists" sh -c \
	"grep -o 'docs/examples/[a-z-]*\.vezi' '$src/docs/vezi.md' | sort -u | while read -r f; do test -f '$src/'\"\$f\" || { echo \"missing: \$f\"; exit 1; }; done"

# render NAME: docs/examples/NAME.vezi to $W/NAME.pdf, its text to
# $W/NAME.txt, its console output to $W/NAME.log and its log (-v) to
# $W/NAME.vlog.
render() {
	vomra -i "$D/$1.vezi" -o "$W/$1.pdf" -v "$W/$1.vlog"
	check "$1: exit 0" test "$rc" = 0
	cp "$W/log" "$W/$1.log"
	check "$1: qpdf --check" sh -c "qpdf --check '$W/$1.pdf' >'$W/$1.qpdf' 2>&1"
	pdftotext "$W/$1.pdf" "$W/$1.txt"
	# Saved and rendered again: the same text.
	vomra -i "$D/$1.vezi" -o "$W/$1-a.pdf" --save "$W/$1-saved.vezi"
	check "$1: --save exit 0" test "$rc" = 0
	vomra -i "$W/$1-saved.vezi" -o "$W/$1-b.pdf"
	check "$1: the saved document renders" test "$rc" = 0
	check "$1: the saved document has the same text" sh -c "pdftotext '$W/$1-b.pdf' - | cmp -s - '$W/$1.txt'"
}
# words NAME PAGE: "word yMin xMin" lines of page PAGE (pdftotext -bbox).
words() {
	pdftotext -f "$2" -l "$2" -bbox "$W/$1.pdf" - |
		sed -n 's#.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)"[^>]*>\([^<]*\)</word>#\3 \2 \1#p'
}
# top NAME PAGE WORD: the yMin of the first WORD on page PAGE, rounded.
top() { words "$1" "$2" | awk -v w="$3" '$1 == w { printf "%.0f\n", $2; exit }'; }

# The first page.
render first-page
check "first-page: the text" grep -qx 'Hello from a vezi document.' "$W/first-page.txt"
check "first-page: one page of 420 x 298 pt (the page's own size, not the default of the settings)" sh -c \
	"pdfinfo '$W/first-page.pdf' | grep -q '^Pages: *1\$' && pdfinfo '$W/first-page.pdf' | grep -q '^Page size: *420 x 298 pts'"
check "first-page: the text frame's top at its bbox y (100 pt from the page's top)" test "$(top first-page 1 Hello)" = 100
check "first-page: the rectangle drawn at x 36, y 36 (a dark pixel inside, a white one outside)" python3 - "$W/first-page.pdf" <<'PY'
import subprocess, sys
ppm = subprocess.run(["pdftoppm", "-r", "72", "-gray", sys.argv[1]], capture_output=True).stdout
# P5 header: magic, width, height, maxval
parts = ppm.split(b"\n", 3)
w, h = map(int, parts[1].split())
pix = parts[3]
at = lambda x, y: pix[y * w + x]
assert at(200, 56) < 250, at(200, 56)  # inside the rectangle (tint 20 %)
assert at(200, 20) == 255, at(200, 20)  # above it
assert at(20, 56) == 255, at(20, 56)  # left of it
PY

# Colours and layers.
render colours
check "colours: the text of the shown layer" grep -qx 'Process cyan, a spot green and an RGB orange.' "$W/colours.txt"
check "colours: the hidden layer's text is not drawn" sh -c "! grep -q 'hidden layer' '$W/colours.txt'"
qpdf --qdf --object-streams=disable "$W/colours.pdf" "$W/colours-qdf.pdf"
check "colours: is_process=\"1\" gives a spot colour (a Separation named Brand Green)" sh -c \
	"tr -s ' \n' ' ' <'$W/colours-qdf.pdf' | grep -aq '/Separation /Brand#20Green /DeviceCMYK'"
check "colours: is_process=\"0\" gives no Separation for Process Cyan" sh -c \
	"! grep -aq 'Process#20Cyan' '$W/colours-qdf.pdf'"
check "colours: one Separation" test "$(grep -ac '/Separation' "$W/colours-qdf.pdf")" = 1

# Styles, linked frames, sections and a master page.
render styles
check "styles: two pages" sh -c "pdfinfo '$W/styles.pdf' | grep -q '^Pages: *2\$'"
check "styles: the character code <0x00FC> is a u-umlaut" grep -q 'German ü written' "$W/styles.txt"
check "styles: the heading in the bold font" sh -c "pdffonts '$W/styles.pdf' | grep -q 'LiberationSans-Bold'"
check "styles: the heading's paragraph style sets its size (18 pt: the word is taller than body text)" python3 - "$W/styles.pdf" <<'PY'
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
h = {w: float(y2) - float(y1) for y1, y2, w in re.findall(r'yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)<', xml)}
assert h["Styled"] > 1.6 * h["paragraph"], h
PY
check "styles: the story goes on in the linked frame on page 2" sh -c \
	"pdftotext -f 2 -l 2 '$W/styles.pdf' - | grep -q 'Last paragraph of the story.'"
check "styles: the section starts the page numbers at 5" sh -c \
	"pdftotext -f 1 -l 1 '$W/styles.pdf' - | grep -qx 'Page 5' && pdftotext -f 2 -l 2 '$W/styles.pdf' - | grep -qx 'Page 6'"

# The paragraph style: the <ParaStyle:...> tag styles the text, the
# parastyle attribute of <content> does not.
sed -e 's#&lt;ParaStyle:Heading&gt;Styled text#Styled text#' -e 's#<content>Styled#<content parastyle="Heading">Styled#' \
	"$D/styles.vezi" >"$W/attribute.vezi"
check "parastyle: the fixture carries only the attribute" sh -c \
	"grep -q 'parastyle=\"Heading\">Styled text' '$W/attribute.vezi' && ! grep -q 'ParaStyle:Heading' '$W/attribute.vezi'"
vomra -i "$W/attribute.vezi" -o "$W/attribute.pdf"
check "parastyle: exit 0" test "$rc" = 0
check "parastyle: the attribute alone leaves the heading at body size" python3 - "$W/attribute.pdf" <<'PY'
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
h = {w: float(y2) - float(y1) for y1, y2, w in re.findall(r'yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)<', xml)}
assert abs(h["Styled"] - h["paragraph"]) < 0.5, h
PY

# The table: row heights.
render table
check "table: every cell's text" sh -c \
	"for t in Row 'Asked for' Content 'minimum 40' 'height 40' 'fixed 30' 'last row' 'After the table.'; do grep -qF \"\$t\" '$W/table.txt' || exit 1; done"
A=$(top table 1 A) B=$(top table 1 B) C=$(top table 1 C) Dr=$(top table 1 D) E=$(top table 1 E)
check "table: a growing row with a minimum of 40 is 40 high" test "$((B - A))" = 40
check "table: a growing row's tRowAttrHeight is not its height (one line of text: 14)" test "$((C - B))" = 14
check "table: a growing row with two lines of text is taller than its minimum of 16" test "$((Dr - C))" -ge 24
check "table: a row that does not grow is its tRowAttrHeight, 30" test "$((E - Dr))" = 30
check "table: the long cell text wraps inside its column (two lines)" test \
	"$(words table 1 | awk '$1 == "two" || $1 == "a" { print $2 }' | sort -u | wc -l)" = 2

# Images: the relative path, the position in the frame, the embedded PNG.
render images
check "images: the text" grep -q 'Two frames show one JPEG' "$W/images.txt"
check "images: found through relpath, reported once" test "$(grep -c "Using relative image path '../examples/images/photo.jpg'" "$W/images.log")" = 1
pdfimages -list "$W/images.pdf" | tail -n +3 >"$W/images.list"
check "images: the JPEG twice from one object, the PNG with its mask" sh -c \
	"test \$(grep -c ' jpeg ' '$W/images.list') = 2 && test \$(awk '/ jpeg /{print \$11}' '$W/images.list' | sort -u | wc -l) = 1 && grep -q ' smask ' '$W/images.list'"
check "images: the second frame shows the JPEG at half size (216 ppi for 240 px in 80 pt)" sh -c \
	"grep ' jpeg ' '$W/images.list' | awk '{print \$13}' | sort -n | tail -1 | grep -qx 216"
# A relative path is taken from the working folder: the same document
# with path="images/photo.jpg" (and no relpath) finds the JPEG when started
# in docs/examples, and misses it when started elsewhere.
sed 's#path="/nowhere/images/photo.jpg" relpath="../examples/images/photo.jpg"#path="images/photo.jpg"#' \
	"$D/images.vezi" >"$W/relative.vezi"
(cd "$D" && vomra -i "$W/relative.vezi" -o "$W/relative.pdf")
check "images: a relative path from the working folder, not the document's (in another folder here)" sh -c \
	"test \$(pdfimages -list '$W/relative.pdf' | grep -c ' jpeg ') = 2"
(cd "$W" && vomra -i "$W/relative.vezi" -o "$W/relative2.pdf")
check "images: missing when started elsewhere (\"Missing image\")" sh -c \
	"test \$(pdfimages -list '$W/relative2.pdf' | grep -c ' jpeg ') = 0 && grep -q 'Missing image' '$W/log'"
check "images: the embedded data written into the cache" grep -q 'Successfully created tmp file for embedded image of frame 203' "$W/images.vlog"

finish
