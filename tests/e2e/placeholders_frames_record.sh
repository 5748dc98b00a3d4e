#!/usr/bin/env bash
# The record of a placed page item reaches the text placeholders of every new
# frame, the first one and the later ones alike: a page item of two text
# frames of their own stories (the first with the product's name, the last
# with its line of text and a table placeholder whose cells load from the
# product's prices) and a picture frame between them, placed for three
# products of the data-bound catalogue pool (bench/databound_pool.py).
# Checked through the product build (pdftotext): every block shows its own
# product's name, line and prices, none a sample text.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
P=$bin/vomra_pdf
python3 "$src/bench/databound_pool.py" "$src" "$W" 3

# Page item 101 again: name frame, picture frame, text frame.
python3 - "$W/pool/pageitems/data/101.vezi" <<'PY'
import re, sys
path = sys.argv[1]
xml = open(path).read()
first = re.search(r'  <element id="201".*?  </element>\n', xml, re.S).group(0)
picture = re.search(r'  <element id="202".*?  </element>\n', xml, re.S).group(0)
def frame(eid, story, y, h, content):
    return re.sub(r'<textcontent>.*</textcontent>', '<textcontent><paragraph><content parastyle="[No paragraph style]">'
                  + content + '</content></paragraph></textcontent>',
                  first.replace('id="201" textmodel="501"', 'id="%d" textmodel="%d"' % (eid, story))
                       .replace('y="0" w="150" h="110"', 'y="%d" w="150" h="%d"' % (y, h)), flags=re.S)
name = frame(201, 501, 0, 20, '%!TT&lt;qz: 7, 0&gt;name&lt;qz:&gt;')
text = frame(203, 503, 30, 80, '%!TT&lt;qz: 8, 0&gt;text&lt;qz:&gt;&lt;0x000D&gt;&lt;qz: 9, 0&gt;prices&lt;qz:&gt;')
start = xml.index(first)
xml = xml[:start] + name + picture + text + xml[start + len(first) + len(picture):]
open(path, 'w').write(xml)
PY
check "fixture: three frames" test "$(grep -c '<element id=' "$W/pool/pageitems/data/101.vezi")" = 3

HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -c "$W/conn.xml" -l b -p "$W/items.xml" -o "$W/items.pdf" \
	-v "$W/build.log" >"$W/log" 2>&1
rc=$?
CHECK_LOG=$W/log
check "build: exit 0" test "$rc" = 0
pdftotext -raw "$W/items.pdf" "$W/items.txt"
for row in "Product 1" "A line about item 1" "1 13.07" "Product 2" "A line about item 2" "Product 3" \
	"A line about item 3" "100 25.71"; do
	check "build: '$row'" grep -qx "$row" "$W/items.txt"
done
check "build: three names" test "$(grep -cx 'Product [123]' "$W/items.txt")" = 3
check "build: three lines" test "$(grep -cx 'A line about item [123]' "$W/items.txt")" = 3
check "build: nine price rows" test "$(grep -cE '^(1|10|100) [0-9]+\.[0-9]{2}$' "$W/items.txt")" = 9
check "build: no sample left" sh -c "! grep -qE '^(name|text|qty|price|prices)$' '$W/items.txt'"

finish
