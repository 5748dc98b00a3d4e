#!/usr/bin/env bash
# A product build whose PDF is written page by page while the build goes on,
# against the same build exported as a whole after it: the shop catalogue of
# examples/datapool with 75 products (bench/shop_pool.py, six a page, 13
# pages). Plain, the pages are written while the build runs (the main log
# names each page without the page count, which is not known yet); with
# --save, an action script, or a document that holds a last-page text
# variable the whole document is exported after the build (the log counts
# the pages). Every PDF passes qpdf --check, and each page's text
# (pdftotext) and pictures (pdfimages -list) are those of the whole export;
# missing pictures are reported as the whole export reports them.
# A run whose output folder cannot be made fails as the whole export does:
# exit 6 and no file. A build that a load action starts onto another
# document leaves the streamed pages as the whole export has them, and so
# does one that opens another document and leaves it in front; a load action
# that moves a page written already fails the streamed run.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

python3 "$src/bench/shop_pool.py" "$bin/.." "$W/shop" 75 || { echo "FAILED: the pool"; exit 1; }
cd "$W/shop" || exit 1
# build NAME [ARGS...]: the products into $W/NAME.pdf, main log $W/NAME.log.
build() {
	local name=$1
	shift
	vomra -c "$W/shop/connections.xml" -l shop -i "${DOC:-$src/examples/datapool/catalogue.vezi}" \
		-p "$W/shop/items.xml" -o "$W/$name.pdf" -v "$W/$name.log" "$@"
}
# same NAME [WHOLE]: NAME.pdf has the pages, text and pictures of WHOLE.pdf
# (whole.pdf).
same() {
	local n p w=${2:-whole}
	n=$(pdfinfo "$W/$w.pdf" | sed -n 's/^Pages: *//p')
	[ "$n" = 13 ] && [ "$(pdfinfo "$W/$1.pdf" | sed -n 's/^Pages: *//p')" = "$n" ] || return 1
	for p in $(seq 1 "$n"); do
		cmp -s <(pdftotext -layout -f "$p" -l "$p" "$W/$1.pdf" -) <(pdftotext -layout -f "$p" -l "$p" "$W/$w.pdf" -) ||
			{ echo "page $p differs"; return 1; }
	done
	cmp -s <(pdfimages -list "$W/$1.pdf") <(pdfimages -list "$W/$w.pdf")
}
streamed() { grep -qx $'\t# Exporting page 1' "$W/$1.log" && ! grep -q 'Exporting page 1 / ' "$W/$1.log"; }
counted() { grep -qx $'\t# Exporting page 1 / 13' "$W/$1.log" && grep -qx $'\t# Exporting page 13 / 13' "$W/$1.log"; }
clean() { qpdf --check "$W/$1.pdf" >/dev/null 2>&1; }

# The whole export: --save keeps the document for the save after the export.
build whole --save "$W/saved.vezi"
checks "save" 'test "$rc" = 0;has "Successfully finished.";counted whole;clean whole;test -s "$W/saved.vezi"'
check "save: the last product on the last page" sh -c "pdftotext -f 13 -l 13 '$W/whole.pdf' - | grep -q ' 75\$'"

build stream
checks "streamed" 'test "$rc" = 0;has "Successfully finished.";streamed stream;clean stream;same stream'
# line TEXT NAME: the first line of NAME.log that is TEXT.
line() { grep -nxF -- "$1" "$W/$2.log" | head -1 | cut -d: -f1; }
early() { [ -n "$(line $'\t# Exporting page 1' stream)" ] && [ "$(line $'\t# Exporting page 1' stream)" -lt "$(line "$1" stream)" ]; }
check "streamed: page 1 goes out before page 4 is made" early \
	"########### Page 4 created, using page template 1 to establish next products ############"

printf 'int main ()\n{\n\treturn 0;\n}\n' >"$W/noop.c"
build script -e "$W/noop.c"
checks "action script" 'test "$rc" = 0;has "Successfully finished.";counted script;clean script;same script'

# The catalogue with a last-page text variable (which no text uses).
sed 's|^ </styles>|  <textvariables><textvariable uid="590" name="Last" type="Last Page Number" styleuid="0" content="" text_before="" text_after="" scope="document" use="" delete_end_punct="0" incl_extension="0" incl_path="0" emperor_date="0" basetype="last_page" formatter="arabic" defaultvalue=""/></textvariables>\n </styles>|' \
	"$src/examples/datapool/catalogue.vezi" >"$W/lastpage.vezi"
check "last page: the variable is in the copy" grep -q 'basetype="last_page"' "$W/lastpage.vezi"
DOC="$W/lastpage.vezi" build lastpage
checks "last page" 'test "$rc" = 0;has "Successfully finished.";counted lastpage;clean lastpage;same lastpage'

# Pictures missing: the streamed run reports each as often as the whole
# export does (the build's own looks for them are not the export's).
rm "$W/shop/pool/images"/p0*.png
misses() { sed -n '/missing images$/,/^$/p' "$W/log" | grep -v '^Exporting document'; }
build gone_whole -e "$W/noop.c"
misses >"$W/gone_whole.misses"
build gone
misses >"$W/gone.misses"
checks "missing pictures" 'test "$rc" = 0;streamed gone;grep -qx "9 missing images" "$W/gone.misses";cmp -s "$W/gone.misses" "$W/gone_whole.misses"'

# An output folder that cannot be made (a file stands in its way): the
# streamed run fails as the whole export does, without a file.
touch "$W/blocked"
vomra -c "$W/shop/connections.xml" -l shop -i "$src/examples/datapool/catalogue.vezi" -p "$W/shop/items.xml" \
	-o "$W/blocked/out.pdf"
checks "blocked output" 'test "$rc" = 6;has "Cannot create the output folder";test ! -e "$W/blocked/out.pdf"'

# load_action NAME: the load action of the price table with the lines of
# stdin before its end, compiled in a copy of the example pool ($W/NAME)
# and put into the shop's pool.
load_action() {
	cp -r "$src/examples/datapool" "$W/$1"
	{
		head -n -2 "$src/examples/datapool/actions/104.c"
		cat
		printf '\treturn 0;\n}\n'
	} >"$W/$1/actions/104.c"
	"$bin/../examples/make_pool" "$W/$1" "$W/$1_pool" >/dev/null &&
		cp "$W/$1_pool/pool/actions/104.crpt" "$W/shop/pool/actions/104.crpt"
}

# A load action that opens a copy of the catalogue while product 8 is loaded
# and leaves it in front: the build goes on onto the job's document, whose
# pages hold the text of the plain build (the pictures are missing now),
# written as a whole and streamed.
load_action opening <<EOF
	if (gRecordID == 8)
		document::open_copy ("$src/examples/datapool/catalogue.vezi");
EOF
build opened_whole --save "$W/opened.vezi"
checks "opened copy: whole" 'test "$rc" = 0;has "Successfully finished.";counted opened_whole'
check "opened copy: the text of the plain build" cmp -s <(pdftotext -layout "$W/opened_whole.pdf" -) \
	<(pdftotext -layout "$W/whole.pdf" -)
build opened
checks "opened copy: streamed" 'test "$rc" = 0;streamed opened;clean opened'
check "opened copy: the pages of the whole export" cmp -s <(pdftotext -layout "$W/opened.pdf" -) \
	<(pdftotext -layout "$W/opened_whole.pdf" -)

# A load action that builds 40 products onto a copy of the catalogue (made
# while product 8 is loaded on page 2, the job's document brought to front
# again): the build inside knows nothing of the pages the job's build still
# changes, so the streamed run writes its pages as the whole export does.
load_action nesting <<EOF
	if (gRecordID == 8) {
		int d = document::open_copy ("$src/examples/datapool/catalogue.vezi");
		ProductList l = productlist::alloc ();
		int i;
		document::open ("$src/examples/datapool/catalogue.vezi");
		for (i = 1; i <= 40; i++) {
			Product p = product::alloc ();
			product::set (p, 1, 9000 + i);
			product::set (p, 4, 1);
			productlist::append (l, p);
		}
		printf ("nested %d\n", productlist::establish (l, d, 1, "", 1, 1, 0, 0));
	}
EOF
build nested_whole --save "$W/nested.vezi"
checks "nested build: whole" 'test "$rc" = 0;has "nested 0";counted nested_whole'
build nested
checks "nested build: streamed" 'test "$rc" = 0;has "nested 0";streamed nested;clean nested'
check "nested build: the pages of the whole export" cmp -s <(pdftotext -layout "$W/nested.pdf" -) \
	<(pdftotext -layout "$W/nested_whole.pdf" -)

# A load action that moves a page written already: page 2 goes before page 1
# while product 34 is loaded on page 6, when pages 1 to 4 are written. The
# whole export has the pages in their new order; the streamed run cannot
# write that order any more and fails as for a page removed, without a file.
cp -r "$src/examples/datapool" "$W/moving"
sed -i 's|^\treturn 0;$|\tif (gRecordID == 34)\n\t\tpage::move (0, 2, 0);\n\treturn 0;|' "$W/moving/actions/104.c"
"$bin/../examples/make_pool" "$W/moving" "$W/moving_pool" >/dev/null &&
	cp "$W/moving_pool/pool/actions/104.crpt" "$W/shop/pool/actions/104.crpt"
build moved_whole --save "$W/moved.vezi"
check "moved page: the whole export has page 2 first" sh -c \
	"test \"\$(pdftotext -f 1 -l 1 '$W/moved_whole.pdf' - | head -1)\" = 'Garnet Mug'"
build moved
checks "moved page: streamed" 'test "$rc" = 6;has "The pages written while building products were changed afterwards: no PDF is written.";test ! -e "$W/moved.pdf"'

# Load actions that change what stands on page 1 once it is written (after
# product 13, the first of page 3, is placed; page 2 is written after product
# 19): the streamed run writes the pages of the whole export or fails as for
# a page moved, without a file. While product 13 is loaded (page 3) every
# case chains a text frame on page 1 to one on page 2 and fills them (taken
# out of the product's group, whose size would count them); then
#   chained   nothing more (the pages of the whole export: the others' page 1
#             differs from this one's),
#   frame     a text frame made on page 1 (product 20),
#   onto      the first frame of page 3 (a picture) moved onto page 1
#             (product 20),
#   resize    the chain's frame on page 1 made narrower (product 14),
#   move      the chain's frame on page 1 moved (product 14),
#   text      the chain's text replaced (product 14),
#   hidden    the layer of all frames hidden (product 20),
#   note      a note on page 1 (product 20; the runs export notes).
chain='ItemRef A = item::alloc (); ItemRef B = item::alloc ();
		frame::create_textframe (A, 560, 100, 592, 800, 1);
		frame::create_textframe (B, 560, 100, 592, 800, 2);
		frame::remove_from_vomragroup (A); frame::remove_from_vomragroup (B); frame::link (A, B);
		frame::replace (A, "Alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november oscar papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty");'
first='ItemRef f = item::alloc (); itemlist::get (itemlist::pageframes (1), f, 0);'
later=(
	"chained	0	"
	"frame	20	ItemRef T = item::alloc (); frame::create_textframe (T, 2, 100, 34, 800, 1); frame::remove_from_vomragroup (T); frame::replace (T, \"Made late on page one\");"
	"onto	20	ItemRef f = item::alloc (); itemlist::get (itemlist::pageframes (3), f, 0); frame::moveto (f, 300.0, 600.0, 1);"
	"resize	14	$first frame::resize (f, 32.0, 200.0);"
	"move	14	$first frame::moveto (f, 2.0, 60.0);"
	"text	14	$first frame::replace (f, \"Changed after page one was written, and long enough to run on into the frame of page two\");"
	"hidden	20	layer::set_visible (\"Layer 1\", 0);"
	"note	20	document::import_notes (0, \"\", \"<notes><note id=\\\"1\\\"><reference type=\\\"pageindex\\\" uid=\\\"0\\\" x=\\\"40\\\" y=\\\"40\\\"/><comments><comment><plain>Late</plain></comment></comments></note></notes>\", 6);"
)
# differs1 A B: page 1 of A.pdf has other text, pictures or notes than that
# of B.pdf.
notes() { python3 "$src/tests/e2e/lib/pdfnotes.py" "$W/$1.pdf"; }
page1() { pdftotext -layout -f 1 -l 1 "$W/$1.pdf" -; pdfimages -list -f 1 -l 1 "$W/$1.pdf"; notes "$1" | awk '$1 == 1'; }
differs1() { ! cmp -s <(page1 "$1") <(page1 "$2"); }
for row in "${later[@]}"; do
	IFS=$'\t' read -r kind at code <<<"$row"
	cp -r "$src/examples/datapool" "$W/$kind"
	{
		head -n -2 "$src/examples/datapool/actions/104.c"
		printf '\tif (gRecordID == 13) {\n\t\t%s\n\t}\n\tif (gRecordID == %s) {\n\t\t%s\n\t}\n\treturn 0;\n}\n' "$chain" "$at" "$code"
	} >"$W/$kind/actions/104.c"
	"$bin/../examples/make_pool" "$W/$kind" "$W/${kind}_pool" >/dev/null &&
		cp "$W/${kind}_pool/pool/actions/104.crpt" "$W/shop/pool/actions/104.crpt"
	build "${kind}_whole" -A --save "$W/$kind.vezi"
	checks "changed page 1, $kind: whole" 'test "$rc" = 0;counted "${kind}_whole"'
	[ "$kind" = chained ] || check "changed page 1, $kind: the whole export's page 1 differs from the chain's alone" \
		differs1 "${kind}_whole" chained_whole
	build "$kind" -A
	if [ -e "$W/$kind.pdf" ]; then
		checks "changed page 1, $kind: streamed as the whole export" 'test "$rc" = 0;same "$kind" "${kind}_whole";cmp -s <(notes "$kind") <(notes "${kind}_whole")'
	else
		checks "changed page 1, $kind: streamed fails" 'test "$rc" = 6;has "The pages written while building products were changed afterwards: no PDF is written."'
	fi
done

finish
