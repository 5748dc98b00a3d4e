#!/usr/bin/env bash
# Table placeholders over an XML data folder: the load script of a table
# placeholder names a stored page item (gTableID); its text (a data-driven
# table) replaces the placeholder, the new table gets the placeholder's
# record, id, replaced text and page item, and is built: row action 31 of
# actions.xml repeats the template row for every price of the product and
# the cells load their placeholders from the row's record. The pool is the
# data-bound catalogue of bench/databound_pool.py (three products, three
# prices each). Checked through a product build (pdftotext) and through
# placeholder::link in a script (the table's attributes, no build when the
# script turns it off, nothing inserted without a page item).
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/script_row.sh"
P=$bin/vomra_pdf
python3 "$src/bench/databound_pool.py" "$src" "$W" 3

# Two more table placeholders: 10 (action 17) names page item 102 but turns
# the build off, 11 (action 18) names no page item.
python3 - "$src/src/base/textcipher.cpp" "$W/pool" <<'PY'
import re, sys
t = open(sys.argv[1]).read()
m = [int(x, 16) for x in re.findall(r'0x([0-9A-F]{2})', t[t.index('chmap[255] = {'):t.index('};', t.index('chmap[255] = {'))])]
def scramble(text):
    org, base = text.encode(), 1
    return bytes(m[(c + base) % 255] for c in org[:6]) + bytes([base]) + bytes(m[(c + base) % 255] for c in org[6:])
for aid, text in ((17, 'int main () { *gTableID = 102; *gBuildTable = 0; return 0; }'), (18, 'int main () { return 0; }')):
    open('%s/actions/%d.crpt' % (sys.argv[2], aid), 'wb').write(scramble(text))
defs = open(sys.argv[2] + '/placeholder.xml').read()
more = ''.join('<placeholder><id>%d</id><name>P%d</name><domain>D</domain><load>%d</load><store>0</store><lov>0</lov>'
               '<sync>0</sync><color><id>0</id></color><type>table</type><style></style><styleid>0</styleid>'
               '<class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint>'
               '</placeholder>' % (pid, pid, load) for pid, load in ((10, 17), (11, 18)))
open(sys.argv[2] + '/placeholder.xml', 'w').write(defs.replace('</metadata>', more + '</metadata>'))
PY

# The product build: every block with its three price rows.
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -c "$W/conn.xml" -l b -p "$W/items.xml" -o "$W/items.pdf" \
	-v "$W/build.log" >"$W/log" 2>&1
rc=$?
check "build: exit 0" test "$rc" = 0
pdftotext -raw "$W/items.pdf" "$W/items.txt"
for row in "Product 1" "1 13.07" "10 14.32" "100 15.57" "Product 3" "1 19.21" "10 22.46" "100 25.71"; do
	check "build: '$row'" grep -qx "$row" "$W/items.txt"
done
check "build: nine price rows" test "$(grep -cE '^(1|10|100) [0-9]+\.[0-9]{2}$' "$W/items.txt")" = 9
check "build: no sample left" sh -c "! grep -qE 'qty|price|prices' '$W/items.txt'"
CHECK_LOG=$W/build.log
check "build: row action over the product's prices" has \
	"xmlget id, z, z, g, g node products.product.prices.price where productid = 2"
check "build: two rows made per table" test "$(grep -c '# Creating 2 new rows under cell \[0, 0\]' "$W/build.log")" = 3
check "build: cells linked to their prices" has "# Linking table cell (2, 1) with id [9, 0, 0, '']"

# The script route: the table's attributes; build turned off; no page item.
link='frame::rreplace (f, "%!TT<qz: PH, 2>x<qz:>", 0, -1, 0); r = placeholder::link (f, 0, 2, 0, 0, -1, -1, "", 1);'
show='g = table::get (t, f, 0); printf ("link %d table %d rows %d template %d placeholder %d\n", r, g, table::rows (t), table::get_templateid (t), table::get_placeholderid (t)); frame::gettext (f, s, 0, -1, 1); printf ("%s\n", string::get (s));'
decl='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); Table t = table::alloc (); String s = string::alloc (); int r = 0; int g = 0; itemlist::get (l, f, 1);'
CHECK_LOG=$W/log
POOL="-c '$W/conn.xml' -l b"
row built 0 "$POOL" "$decl ${link/PH/9} $show" \
	"link 0 table 0 rows 3 template 102 placeholder 9" "RootTableRecordID1=2 " \
	"OriginalText='<ParaStyle:Body><qz: 9, 2, 0, 0," ">x<qz:>'" ">10<qz:>" ">18.39<qz:>" "# TABLE : Building table with UID"
row unbuilt 0 "$POOL" "$decl ${link/PH/10} $show" \
	"link 0 table 0 rows 1 template 102 placeholder 10" ">qty<qz:>" ">price<qz:>"
CHECK_LOG=$W/unbuilt.log
check "unbuilt: no build" hasnt "# TABLE : Building table"
CHECK_LOG=$W/log
row none 0 "$POOL" "$decl ${link/PH/11} $show" "link 0 table " ">x<qz:>"
CHECK_LOG=$W/none.log
check "none: no page item opened" hasnt "# Opening pageitems.data"

finish
