#!/usr/bin/env bash
# The continue example of docs/datapool.md ("Text that continues"), built
# from the guide's own blocks: a copy of examples/datapool with the two page
# item rows, the linked description frame of page item 3 (page item 1 without
# its price table), the continue page item 2 and product 1 on page item 3
# with a description of 300 words. The -p build, the -p build with --save
# (and the saved document rendered again) and the build call of the call file
# each show every word once and in order, the first in the card's column and
# the rest in the continue frame to its right, and no overset warning; with
# fixed links the cards whose text fits take no continue frame; without the
# continue id the text is cut and the export warns of the overset.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
MP="$bin/../examples/make_pool"

# block NAME: the code block that follows the marker "<!-- continue example:
# NAME -->" in the guide.
block() {
	python3 - "$src/docs/datapool.md" "$1" <<'PY'
import re, sys
doc = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r"<!-- continue example: " + re.escape(sys.argv[2]) + r" -->\n```\n(.*?)```\n", doc, re.S)
sys.stdout.write(m.group(1) if m else "")
PY
}
for name in pageitems.xml "the description frame of 3.vezi" 2.vezi items.xml; do
	check "guide: the block '$name'" test -n "$(block "$name")"
done

S="$W/src"
cp -r "$src/examples/datapool" "$S"
words=$(seq -f 'Word%03g' 1 300 | paste -sd' ')
python3 - "$S" "$(block pageitems.xml)" "$(block "the description frame of 3.vezi")" "$(block items.xml)" "$words" <<'PY'
import re, sys
S, rows, frame, item, words = sys.argv[1:]
# edit(path, f, to): the file of S at path changed by f, written to the
# path to (the file itself when not given).
def edit(path, f, to=None):
    p = S + "/" + path
    t = open(p, encoding="utf-8").read()
    n = f(t)
    assert n != t, path
    open(to or p, "w", encoding="utf-8").write(n)
edit("pool/pageitems.xml", lambda t: t.replace("</pageitems>", rows + "</pageitems>"))
card = open(S + "/pool/pageitems/data/1.vezi", encoding="utf-8").read()
card = re.sub(r'  <element id="204".*?</element>\n', "", card, flags=re.S)
card = re.sub(r'  <element id="203".*?</element>\n', lambda m: frame, card, flags=re.S)
open(S + "/pool/pageitems/data/3.vezi", "w", encoding="utf-8").write(card)
edit("items.xml", lambda t: re.sub(r"<item><ID>1</ID><pageitemID>1</pageitemID></item>\n?", item, t))
edit("pool/products.xml", lambda t: re.sub(r"(<id>1</id><name>[^<]*</name><text>)[^<]*", lambda m: m.group(1) + words, t))
# The fixed-link variants of both cards and of the rows, for the fixed case
# below, in $W/fixed: the link type 3 on the description frame of 3.vezi and
# on the text frame of 1.vezi, and the continue id 2 on page item 1's row.
import os
os.mkdir(S + "/../fixed")
def variant(path, f):
    edit("pool/" + path, f, S + "/../fixed/" + os.path.basename(path))
fixed = """<brelk2 placeholder="reserved6s='&quot;Text&quot; 0 0 3&quot;&quot; 0 0'"/>"""
variant("pageitems/data/3.vezi", lambda t: t.replace(fixed.replace(" 0 0 3", " 0 0 1"), fixed))
variant("pageitems/data/1.vezi", lambda t: re.sub(r'(<element id="203".*?<bbox [^>]*/>\n)',
    lambda m: m.group(1) + "    " + fixed + "\n", t, count=1, flags=re.S))
variant("pageitems.xml", lambda t: re.sub(r"(<pageitem><id>1</id>.*?<continue>)0(</continue>)", r"\g<1>2\2", t,
    count=1, flags=re.S))
PY
check "example: assembled from the guide" test $? = 0
block 2.vezi >"$S/pool/pageitems/data/2.vezi"

# words NAME: the words of $W/NAME.pdf in reading order with their left
# edges in $W/NAME.words.
words() {
	pdftotext -bbox "$W/$1.pdf" "$W/$1.html"
	python3 - "$W/$1.html" >"$W/$1.words" <<'PY'
import re, sys
for m in re.finditer(r'<word xMin="([\d.]+)" yMin="[\d.]+"[^>]*>(Word\d+)</word>', open(sys.argv[1]).read()):
    print(m.group(2), m.group(1))
PY
}
# build NAME [ARGS...]: make_pool of $S into $W/NAME, then the -p build of
# its items list to $W/NAME.pdf (ARGS added) and its words.
build() {
	local name=$1
	shift
	"$MP" "$S" "$W/$name" >"$W/log" 2>&1 || { rc=$?; return; }
	vomra -c "$W/$name/connections.xml" -l shop -i "$S/catalogue.vezi" -p "$W/$name/items.xml" -o "$W/$name.pdf" "$@"
	words "$name"
}
# continued NAME [any]: the checks of a run whose description is continued:
# its log without overset warning, every word of $W/NAME.pdf once and in
# order, the first in the card's column and the last in the continue frame
# to its right (with "any": in some continue frame, not checked), and the
# other products' prices.
continued() {
	checks "$1" "test $rc = 0;has 'Successfully finished.';hasnt 'Overset in text of frame'"
	check "$1: every word once, in order" test "$(cut -d' ' -f1 "$W/$1.words" | paste -sd' ')" = "$words"
	check "$1: Word001 in the card's column" awk '$1 == "Word001" && $2 > 120 && $2 < 285 { ok = 1 } END { exit !ok }' \
		"$W/$1.words"
	[ "${2:-}" = any ] ||
		check "$1: Word300 in the continue frame to its right" awk '$1 == "Word300" && $2 > 300 { ok = 1 } END { exit !ok }' \
			"$W/$1.words"
	check "$1: the other products' prices" test "$(pdftotext "$W/$1.pdf" - | grep -c ' EUR$')" = 46
}

# The builds that continue the text, each checked alike: the plain -p build
# (its pages written while the build goes on), the -p build that saves the
# document (the run's PDF, and the saved document rendered again without the
# pool, which shows the same only when its frames were saved chained) and
# the build call of the call file.
build continued
continued continued
build saved --save "$W/saved.vezi"
continued saved
check "saved: a frame chained to the next" grep -qE '<element id="[0-9]+"[^>]* chainParentID="[1-9]' "$W/saved.vezi"
vomra -i "$W/saved.vezi" -o "$W/reread.pdf"
words reread
continued reread
check "reread: the pages of the run" test "$(pdftotext "$W/reread.pdf" -)" = "$(pdftotext "$W/saved.pdf" -)"
vomra -c "$W/continued/connections.xml" -l shop -i "$S/catalogue.vezi" -j "$W/continued/calls.xml" -o "$W/calls.pdf"
words calls
continued calls
check "calls: the build call's answer" has 'vomraapi::build, arguments: 6, result: 0'

# A fixed link (type 3) is not stretched down the page: the description
# frame keeps its height, the text that does not fit goes on in the continue
# page item (and, the continue frame full, in the next one on page 2), and a
# card whose text fits takes none. Here the other products' card (page item
# 1) takes the same continue page item, with a fixed link on its text frame:
# the catalogue has as many pages as with the linked frame.
mkdir -p "$W/kept" && cp "$S/pool/pageitems.xml" "$S/pool/pageitems/data/1.vezi" "$S/pool/pageitems/data/3.vezi" "$W/kept/"
cp "$W/fixed/pageitems.xml" "$S/pool/" && cp "$W/fixed/1.vezi" "$W/fixed/3.vezi" "$S/pool/pageitems/data/"
build fixed
continued fixed any
pages() { pdfinfo "$W/$1.pdf" | awk '/^Pages:/ { print $2 }'; }
check "fixed: the cards whose text fits take no continue frame" test "$(pages fixed)" = "$(pages continued)"
cp "$W/kept/pageitems.xml" "$S/pool/" && cp "$W/kept/1.vezi" "$W/kept/3.vezi" "$S/pool/pageitems/data/"

sed -i 's#<continue>2</continue>#<continue>0</continue>#' "$S/pool/pageitems.xml"
build cut
checks "without the continue id" "test $rc = 0;has 'Overset in text of frame'"
check "without the continue id: the text is cut" test "$(wc -l <"$W/cut.words")" -lt 300
finish
