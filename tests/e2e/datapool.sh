#!/usr/bin/env bash
# The data-pool example end to end (examples/datapool, assembled by make_pool
# into build/examples/datapool, rendered by scripts/demo): the shop catalogue
# built with -p from the items list holds every product name and every price
# of the data files, a price-table row per price record, the 24 pictures and
# the price tables moved below the pictures by their layout rule; qpdf
# --check is clean; the call file of -j gives the same text; the HTML export
# shows the same products in headless Chromium; pgraster writes the first
# page as PNG; the document saved with --save renders to the same pixels;
# and a price changed in the data file shows after the next run, with
# nothing else changed.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
E="$bin/../examples/datapool"
EX="$src/examples/datapool"

# A copy of the assembled data folder (the price row edits it) with its own
# connection "shop".
cp -r "$E/pool" "$W/pool"
sed "s#<server>[^<]*</server>#<server>$W/pool</server>#" "$E/connections.xml" >"$W/conn.xml"
SHOP=(-c "$W/conn.xml" -l shop -i "$EX/catalogue.vezi")

check "assembled: a scrambled action per clear-text action" test \
	"$(ls "$EX/actions" | sed 's/\.[a-z]*$//' | sort | paste -sd' ')" = "$(ls "$E/pool/actions" | sed 's/\.crpt$//' | sort | paste -sd' ')"
check "assembled: no clear text in the scrambled actions" sh -c "! grep -rlq 'xmlget\|int main' '$E/pool/actions'"

# The products' names and all prices, from the data files (xmllint reads them).
xmllint --xpath '//product/name' "$W/pool/products.xml" | sed 's#</name>#\n#g; s#<name>##g' | grep -v '^$' >"$W/names"
xmllint --xpath '//price/value' "$W/pool/prices.xml" | sed 's#</value>#\n#g; s#<value>##g' | grep -v '^$' >"$W/prices"
check "data: 24 products" test "$(wc -l <"$W/names")" = 24
check "data: 48 price records" test "$(wc -l <"$W/prices")" = 48

# every_line LIST TEXT: every line of LIST is in TEXT; count_eur TEXT: the
# price cells ("<value> EUR") in TEXT.
every_line() { local l; while read -r l; do grep -qF -- "$l" "$2" || { echo "missing: $l"; return 1; }; done <"$1"; }
count_eur() { grep -o '[0-9.]* EUR' "$1" | wc -l; }

# 1. -p onto the template, saved with --save.
vomra "${SHOP[@]}" -p "$E/items.xml" -o "$W/shop.pdf" --save "$W/shop.vezi"
checks "build" "test $rc = 0;hasnt verset;test -s $W/shop.vezi"
pdftotext "$W/shop.pdf" "$W/shop.txt"
check "build: every product name" every_line "$W/names" "$W/shop.txt"
check "build: every price" every_line <(sed 's/$/ EUR/' "$W/prices") "$W/shop.txt"
check "build: a table row per price record" test "$(count_eur "$W/shop.txt")" = 48
check "build: a header row per table" test "$(grep -c '^Quantity$' "$W/shop.txt")" = 24
check "build: 4 pages" sh -c "pdfinfo '$W/shop.pdf' | grep -qx 'Pages: *4'"
check "build: qpdf --check" sh -c "qpdf --check '$W/shop.pdf' >'$W/qpdf' 2>&1"
check "build: 24 pictures" test "$(pdfimages -list "$W/shop.pdf" | tail -n +3 | wc -l)" = 24
# The example names fonts that scripts/install-deps installs: nothing is
# substituted, and the text is set in Liberation Sans.
checks "build: no font substituted" "hasnt 'No post script name found';hasnt 'Font not found'"
check "build: the text in Liberation Sans" sh -c "pdffonts '$W/shop.pdf' | grep -q '+LiberationSans '"
# The layout rule: each table stands 3 mm below its card's picture (82 pt
# high), measured from the card's name at the card's top; the page item has
# the table at the card's top.
check "layout rule: the tables below the pictures" python3 - "$W/shop.pdf" <<'PY'
import re, subprocess, sys
xml = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", sys.argv[1], "-"], capture_output=True, text=True).stdout
words = [(w, float(x), float(y)) for x, y, w in re.findall(r'xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)<', xml)]
heads = sorted((round(y), x) for w, x, y in words if w == "Quantity")
# The card's name (the first word of each card's name frame, at the card's top).
tops = sorted(set(round(y) for w, x, y in words if w in ("Alder", "Birch", "Cedar", "Dune", "Elm", "Fern")))
rows = sorted(set(y for y, x in heads))
assert len(heads) == 6 and len(rows) == 3 and len(tops) == 3, (heads, tops)
for top, row in zip(tops, rows):
    # The table's frame at 82 pt (the picture) + 3 mm (8.5 pt) below the
    # card's top, its header a cell inset lower; without the rule it would
    # stand at the card's top, beside the name.
    assert 90.5 <= row - top <= 100, (top, row)
PY

# The saved document renders to the same pixels as the build.
vomra -i "$W/shop.vezi" -o "$W/saved.pdf"
check "saved: exit 0" test "$rc" = 0
same_pixels() {
	local a=$1 b=$2 p
	pdftoppm -r 50 "$a" "$W/pa" && pdftoppm -r 50 "$b" "$W/pb" || return 1
	for p in "$W"/pa-*.ppm; do
		test "$(compare -metric AE "$p" "$W/pb-${p##*/pa-}" null: 2>&1)" = 0 || return 1
	done
	test "$(ls "$W"/pa-*.ppm | wc -l)" = "$(ls "$W"/pb-*.ppm | wc -l)"
}
check "saved: 0 differing pixels" same_pixels "$W/shop.pdf" "$W/saved.pdf"

# The call file: the same text.
vomra "${SHOP[@]}" -j "$E/calls.xml" -o "$W/calls.pdf"
checks "calls" "test $rc = 0;grep -qE '^vomraapi::build, arguments: [0-9]+, result: 0\$' $W/log"
check "calls: the text of the -p build" sh -c "pdftotext '$W/calls.pdf' - | cmp -s - '$W/shop.txt'"

# The HTML export, read by headless Chromium: the DOM's text holds every
# name and every price.
vomra "${SHOP[@]}" -p "$E/items.xml" --desttype html -o "$W/shop.html"
check "html: exit 0" test "$rc" = 0
HOME="$W/home" timeout 120 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$W/shop.html" \
	>"$W/dom.html" 2>"$W/chromium.log"
/usr/bin/python3 - "$W/dom.html" >"$W/dom.txt" <<'PY'
import sys
import html5lib
root = html5lib.parse(open(sys.argv[1], "rb").read(), namespaceHTMLElements=False)
body = root.find(".//body")
print(" ".join(" ".join(body.itertext()).split()))
PY
check "html: every product name in the DOM" every_line "$W/names" "$W/dom.txt"
check "html: every price in the DOM" every_line <(sed 's/$/ EUR/' "$W/prices") "$W/dom.txt"

# pgraster: page 1 as PNG.
"$bin/pgraster" -i "$W/shop.pdf" -e first -t png -o "$W" -f -a -l off >"$W/pg.log" 2>&1
check "png: exit 0" test $? = 0
check "png: one PNG of page 1" sh -c "file '$W/shop0001.png' | grep -q 'PNG image data' && test ! -e '$W/shop0002.png'"

# 2. A price changed in the data file: the next run shows it, nothing else
# of the text changes.
old=$(sed -n 13p "$W/prices")
sed -i "s#<value>$old</value>#<value>99.99</value>#" "$W/pool/prices.xml"
check "price: one record changed" test "$(grep -c '<value>99.99</value>' "$W/pool/prices.xml")" = 1
vomra "${SHOP[@]}" -p "$E/items.xml" -o "$W/shop2.pdf"
check "price: exit 0" test "$rc" = 0
pdftotext "$W/shop2.pdf" "$W/shop2.txt"
check "price: the new price shows" grep -qx '99.99 EUR' "$W/shop2.txt"
check "price: the old one is gone" sh -c "! grep -qx '$old EUR' '$W/shop2.txt'"
check "price: nothing else changed" test "$(diff "$W/shop.txt" "$W/shop2.txt" | grep -c '^[<>]')" = 2

# 3. Load actions left in clear text in the folder (a statement and a
# script): each is named once as not scrambled, with the tool that
# scrambles it, and neither runs as garbage.
cp "$EX/actions/101.txt" "$W/pool/actions/101.crpt"
cp "$EX/actions/104.c" "$W/pool/actions/104.crpt"
vomra "${SHOP[@]}" -p "$E/items.xml" -o "$W/plain.pdf"
for id in 101 104; do
	check "plain action $id: named once, with how to scramble it" test "$(grep -cxF "The action file '$W/pool/actions/$id.crpt' is not scrambled: it holds plain text. Scramble it with make_pool (make_pool <folder> <output folder> writes <folder>/actions/<id>.txt or <id>.c scrambled as <output folder>/pool/actions/<id>.crpt; see examples/datapool)." "$W/log")" = 1
done
check "plain actions: not run as scrambled text" hasnt "unrecognized"

finish
