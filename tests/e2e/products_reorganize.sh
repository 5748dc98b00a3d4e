#!/usr/bin/env bash
# Reorganizing built documents from scripts: the products read back from a
# document, a removed product, a group moved by hand, page mode with its
# carry-over page, a failed run that keeps every frame, the start at a
# frame, the height a linked frame gets back, and the bad-input answers.
# Each run builds template 1 with pool B's products and then runs a script
# on the built document that reorganizes it and lists every frame (page,
# left, top, text) with its layer.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/pool_b.sh"

# reorg NAME COUNT BODY: builds products 1..COUNT (onto REORG_DOC when set,
# else onto the program's new document, whose page has no master), then runs
# BODY inside a script that knows d (the established list), p(i), frame_of
# (text, f) and ends by listing the frames.
reorg() {
	local name=$1 count=$2 body=$3
	mkdir -p "$W/$name"
	items "$W/$name/items.xml" 1 "" $(seq 1 "$count")
	cat >"$W/$name/t.c" <<EOF
int p (ProductList d, int i) { return productlist::get (d, i); }
int frame_of (char* want, ItemRef f)
{
	ItemList l = itemlist::allframes ();
	char t[256];
	int i;
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		frame::gettext (f, t);
		if (strcmp (t, want) == 0)
			return 1;
	}
	return 0;
}
int main ()
{
	ProductList d = productlist::get_established ();
	ItemRef f1 = item::alloc (), f2 = item::alloc (), f3 = item::alloc ();
	ItemList l;
	ItemRef f = item::alloc ();
	float x, y, r, b;
	char t[256], m[8192], ly[256];
	int i, e = -2, n = 0;
	frame_of ("P1", f1);
	frame_of ("P2", f2);
	frame_of ("P3", f3);
	$body
	l = itemlist::allframes ();
	for (i = 0; i < itemlist::length (l); i++) {
		itemlist::get (l, f, i);
		frame::bbox (f, &x, &y, &r, &b);
		printf ("frame %d %.0f %.0f %s %s\n", page::get (f), x, y, frame::gettext (f, t), frame::get_layer (f, ly));
	}
	return 0;
}
EOF
	local -a doc=()
	[ -n "${REORG_DOC:-}" ] && doc=(-i "$REORG_DOC")
	vomra -c "$W/conn.xml" -l b -v "$W/$name.log" "${doc[@]}" -p "$W/$name/items.xml" -e "$W/$name/t.c"
	cp "$W/log" "$W/$name.out"
}
frames() { grep '^frame ' "$W/$1.out"; }
has_frame() { frames "$1" | grep -qxF -- "frame $2"; }
check_frames() { # NAME COUNT FRAME...
	local name=$1 count=$2
	shift 2
	check "$name: $count frames" test "$(frames "$name" | wc -l)" = "$count"
	local f
	for f in "$@"; do
		check "$name: frame $f" has_frame "$name" "$f"
	done
}

# 1. The products of the built document: the template entry, then products
# 1 to 5 in element order with their page items.
reorg list 5 'for (i = 0; i < productlist::length (d); i++) printf ("%d:%d:%d ", product::get (p (d, i), 28), product::get (p (d, i), 1), product::get (p (d, i), 4)); printf ("\n");'
check "list: exit 0" test "$rc" = 0
check "list: entries" grep -qxF "4:1:0 0:1:101 0:2:102 0:3:103 0:4:104 0:5:105 " "$W/list.out"

# 2. A removed product loses its frame; the others move up.
reorg removed 5 'product::set (p (d, 2), 28, 3); printf ("result %d\n", productlist::reorganize (0, d));'
check "removed: result 0" grep -qxF "result 0" "$W/removed.out"
check_frames removed 4 "1 50 50 P1 Layer 1" "1 160 50 P3 Layer 1" "1 270 50 P4 Layer 1" "1 50 110 P5 Layer 1"
for line in "# Reorganize" "	Products	: 6" "# Reorganizing all"; do
	check "removed: log $line" grep -qxF -- "$line" "$W/removed.log"
done

# 3. A group moved by hand lies in no element: it is collected last and
# placed behind the others.
reorg moved 5 'frame::moveto (f2, 400.0, 600.0); printf ("result %d\n", productlist::reorganize (0));'
check "moved: result 0" grep -qxF "result 0" "$W/moved.out"
check_frames moved 5 "1 50 50 P1 Layer 1" "1 160 50 P3 Layer 1" "1 270 50 P4 Layer 1" "1 50 110 P5 Layer 1" \
	"1 160 110 P2 Layer 1"

# 4. Page mode on a page with a master: a widened P1 takes a row of its
# own; what no longer fits on page 1 goes to a new page 2 with that master at
# (0, 0), (1, 1), back on its layer. Without a master no such page can be
# made: the run fails and every frame stays where it was.
cat >"$W/master.vezi" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<vkt:elementlist xmlns:vkt="http://www.vomra.org/vkt/elements/1.0" version="4.1.6" pluginRevision="24810" documentPath="" documentName="master.vezi">
 <settings last_used_uid="500" pageelements_shown="0" default_pagewidth="600" default_pageheight="800" facing_pages="false" first_page_type="right"/>
 <layers><layer name="Layer 1" uid="120" visible="1" printable="1" locked="0" selected="1" uilayer="1" colorindex="0"/></layers>
 <pages><page uid="160" num="0" width="600" height="800" pagetemplate="0" section_index="0"/></pages>
 <masters><master id="170" prefix="A" name="Master" width="600" height="800" pagenum="1" parentid="0"><used_in><page id="0"/></used_in></master></masters>
</vkt:elementlist>
EOF
page_body='frame::resize (f1, 310.0, 40.0); printf ("result %d\n", productlist::reorganize (0, 0, 0, 1)); page::get_info (0, 2, "id", &n); printf ("page2 %d\n", n); printf ("master1 [%s] master2 [%s]\n", page::get_masterpage (1), page::get_masterpage (2));'
REORG_DOC=$W/master.vezi reorg page 13 "$page_body"
check "page: page 2 takes the master of page 1" grep -qxF "master1 [A-Master] master2 [A-Master]" "$W/page.out"
check "page: result 0" grep -qxF "result 0" "$W/page.out"
check "page: page 2 takes template 1" grep -qxF "page2 1" "$W/page.out"
check_frames page 13 "1 50 50 P1 Layer 1" "1 50 110 P2 Layer 1" "1 160 110 P3 Layer 1" "1 270 110 P4 Layer 1" \
	"1 50 170 P5 Layer 1" "1 160 170 P6 Layer 1" "1 270 170 P7 Layer 1" "1 50 230 P8 Layer 1" "1 160 230 P9 Layer 1" \
	"1 270 230 P10 Layer 1" "1 50 400 P11 Layer 1" "2 0 0 P12 Layer 1" "2 1 1 P13 Layer 1"
check "page: log" grep -qxF "# Reorganizing page 1" "$W/page.log"
reorg nomaster 13 "$page_body"
check "nomaster: result -1" grep -qxF "result -1" "$W/nomaster.out"
check "nomaster: no page 2" test "$(frames nomaster | grep -c '^frame 2 ')" = 0
check_frames nomaster 13 "1 50 50 P1 Layer 1" "1 50 400 P11 Layer 1"

# 5. A failing product ends the run; every frame stays where it was, on its
# own layer.
reorg failed 5 'product::set (p (d, 3), 4, 99); printf ("result %d %d\n", productlist::reorganize (0, d, 0, 0, 0, m, &e), e);'
check "failed: result -1 3" grep -qxF "result -1 3" "$W/failed.out"
check_frames failed 5 "1 50 50 P1 Layer 1" "1 160 50 P2 Layer 1" "1 270 50 P3 Layer 1" "1 50 110 P4 Layer 1" \
	"1 160 110 P5 Layer 1"

# 6. From a frame: the products before it stay, the rest is placed again.
reorg fromframe 5 'product::set (p (d, 4), 28, 3); printf ("result %d\n", productlist::reorganize (0, d, f3));'
check "fromframe: result 0" grep -qxF "result 0" "$W/fromframe.out"
check_frames fromframe 4 "1 50 50 P1 Layer 1" "1 160 50 P2 Layer 1" "1 270 50 P3 Layer 1" "1 50 110 P5 Layer 1"
check "fromframe: log" grep -qxF "# Start reorganisation at product 3 at page 1" "$W/fromframe.log"

# 7. The working layer is always a new one: with layers "Layer 1" and
# "Layer 3" the count-based name "Layer 3" is taken, and two
# reorganizations in one run keep P1 on it.
reorg layers 5 'layer::add ("Layer 3", 0); frame::move_to_layer (f1, "Layer 3"); printf ("before %s\n", frame::get_layer (f1, ly)); printf ("result %d ", productlist::reorganize (0)); printf ("%d layers %d\n", productlist::reorganize (0), layer::count ());'
check "layers: results 0 0, two layers" grep -qxF "result 0 0 layers 2" "$W/layers.out"
check_frames layers 5 "1 50 50 P1 Layer 3" "1 160 50 P2 Layer 1" "1 270 50 P3 Layer 1" "1 50 110 P4 Layer 1" \
	"1 160 110 P5 Layer 1"

# 8. Heights. P1's page item makes it a linked frame (link type 1): the
# product's frame, stretched to 150 points since the build, gets back the
# 40 points of its page item when the product is reorganized, while P2, not
# linked, keeps the height it was given.
linked="<brelk2 placeholder=\"reserved6s='&quot;P1&quot; 0 0 1&quot;&quot; 0 0'\"/>"
pageitem_vezi P1 100 40 "$linked" >"$B/pageitems/data/101.vezi"
reorg heights 5 'frame::resize (f1, 100.0, 150.0); frame::resize (f2, 100.0, 150.0);
	printf ("result %d\n", productlist::reorganize (0));
	frame::bbox (f1, &x, &y, &r, &b); printf ("P1 %.0f x %.0f\n", r - x, b - y);
	frame::bbox (f2, &x, &y, &r, &b); printf ("P2 %.0f x %.0f\n", r - x, b - y);'
check "heights: result 0" grep -qxF "result 0" "$W/heights.out"
check "heights: P1 back to 100 x 40" grep -qxF "P1 100 x 40" "$W/heights.out"
check "heights: P2 kept at 100 x 150" grep -qxF "P2 100 x 150" "$W/heights.out"
check_frames heights 5 "1 50 50 P1 Layer 1"
pageitem_vezi P1 100 40 >"$B/pageitems/data/101.vezi"

# 9. Bad input: a document without products stays as it is (one page, one
# layer, no frame); without any document the answer is 201.
source "$src/tests/e2e/lib/script_row.sh"
pageitem_vezi x 1 1 | sed '/<elements>/,/<\/elements>/d' >"$W/empty.vezi"
ROW_DOC=$W/empty.vezi row noproducts 0 "" 'printf ("r=%d frames %d layers %d pages %d\n", productlist::reorganize (0, 0), itemlist::length (itemlist::allframes ()), layer::count (), document::pages ());' \
	"r=0 frames 0 layers 1 pages 1"
finish
