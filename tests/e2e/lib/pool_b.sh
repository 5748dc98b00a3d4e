# Pool B of the product-building tests: pool T with page items 101 to 114
# ("P1" ... "P14", text frames 100 x 40), 120 ("Big", 400 x 400) and
# templates 6 ("Center") and 7 ("Centred grid"); templates 4 and 5 get
# successors and one element. Sourced after common.sh's setup: defines $B,
# $W/conn.xml (connections b and s), $W/list.c (page, left, top and text of
# every frame), items and build; the pool helpers of products_pool.sh.
source "$src/tests/e2e/lib/products_pool.sh"
T=$src/tests/fixtures/pool_t
B=$W/pool_b
cp -r "$T" "$B"

{
	sed '$d' "$T/pageitems.xml"
	for n in $(seq 1 14); do
		pi_xml $((100 + n)) "P$n" 100 40
		pageitem_vezi "P$n" 100 40 >"$B/pageitems/data/$((100 + n)).vezi"
	done
	pi_xml 120 Big 400 400
	pageitem_vezi Big 400 400 >"$B/pageitems/data/120.vezi"
	echo '</pageitems>'
} >"$B/pageitems.xml.new"
mv "$B/pageitems.xml.new" "$B/pageitems.xml"

# Templates 4 and 5 get successors 5 and 4 and one grid element; 6 and 7.
side_el=$(el Side 1 '<HasMoreFrames>1</HasMoreFrames>' 50 50 250 250)
center_el=$(el Center 1 '<HasMoreFrames>1</HasMoreFrames><JustificationX>1</JustificationX><JustificationY>1</JustificationY>' 50 50 350 150)
cgrid_el=$(el Grid 1 '<HasMoreObjects>1</HasMoreObjects><MinDistX>10</MinDistX><MinDistY>20</MinDistY><ColorIndex>3</ColorIndex><JustificationEnabled>1</JustificationEnabled><JustificationX>1</JustificationX>' 50 50 370 300)
python3 - "$B/pagetemplates.xml" "$side_el" <<'EOF'
import re, sys
path, side = sys.argv[1], sys.argv[2]
s = open(path).read()
def patch(s, tid, succ):
    pat = re.compile(r'(<pagetemplate>\s*<ID><ID>%d</ID>.*?<Successor><ID>)0(</ID>.*?)<templates/>' % tid, re.S)
    return pat.sub(lambda m: m.group(1) + str(succ) + m.group(2) + '<templates>' + side + '</templates>', s, 1)
s = patch(s, 4, 5)
s = patch(s, 5, 4)
open(path, 'w').write(s)
EOF
{
	sed '$d' "$B/pagetemplates.xml"
	tpl 6 Center 0 6 0 "$center_el"
	tpl 7 'Centred grid' 0 7 0 "$cgrid_el"
	echo '</pagetemplates>'
} >"$B/pagetemplates.xml.new"
mv "$B/pagetemplates.xml.new" "$B/pagetemplates.xml"

{
	echo '<?xml version="1.0"?><connections>'
	echo "<connection><name>b</name><type>xml</type><server>$B</server></connection>"
	echo "<connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
	echo '</connections>'
} >"$W/conn.xml"

# list.c: page, left, top and text of every frame.
frame_list "$W/list.c" '"frame %d %.0f %.0f %s\n", page::get (f), x, y, frame::gettext (f, t)'

# items FILE [template [flags]] PRODUCT...: an items file; a product is an
# id n (page item 100 + n), or id:pageitem (0 for none).
items() {
	local file=$1 tpl=$2 flags=$3
	shift 3
	{
		echo '<?xml version="1.0" encoding="UTF-8"?>'
		echo '<items>'
		[ -n "$flags" ] && echo "<importFlags>$flags</importFlags>"
		[ -n "$tpl" ] && echo "<item><type>pagetemplate</type><ID>$tpl</ID></item>"
		local p
		for p in "$@"; do
			case $p in
			*:0) echo "<item><ID>${p%%:*}</ID></item>" ;;
			*:*) echo "<item><ID>${p%%:*}</ID><pageitemID>${p##*:}</pageitemID></item>" ;;
			*) echo "<item><ID>$p</ID><pageitemID>$((100 + p))</pageitemID></item>" ;;
			esac
		done
		echo '</items>'
	} >"$file"
}

# build NAME POOL LISTFILE [ARGS...]: a -p run with the log in $W/NAME.log.
build() {
	local name=$1 pool=$2 list=$3
	shift 3
	vomra -c "$W/conn.xml" -l "$pool" -v "$W/$name.log" -p "$list" "$@"
	cp "$W/log" "$W/$name.out"
}
