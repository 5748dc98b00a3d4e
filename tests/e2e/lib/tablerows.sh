# Data-driven tables in script rows, for the table-module end-to-end tests.
# Needs common.sh's setup and lib/script_row.sh's row.
#
# D R C Q CELL...: sets TABLE to the script lines that put an R x C table
# into the frame f (columns 80 wide or as the widths in COLW, rows 20 high)
# and take it as t: Q the
# table attribute text (none when empty), each CELL "ATTR|WORD" in row
# order (no cell attribute when ATTR is empty).
# trow NAME BODY TEXT...: a row (exit 0) with the variables of the table
# rows; "G;" in BODY prints the frame's tagged text (also kept in $W/NAME.out).
source "$src/tests/e2e/lib/script_row.sh"

# pool_conn: a connections file $W/conn.xml for the SQLite source of
# sqlite_odbc and in POOL the options that log in to it (document id 77).
pool_conn() {
	{
		echo '<?xml version="1.0"?><connections>'
		echo "<connection><id>1</id><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection>"
		echo '</connections>'
	} >"$W/conn.xml"
	POOL="-c '$W/conn.xml' -l s --docid 77"
}

# The text as the inside of a C string literal.
c_literal() {
	local s=$1
	s=${s//\\/\\\\}
	s=${s//\"/\\\"}
	printf '%s' "$s"
}

D() {
	local rows=$1 cols=$2 q=$3
	shift 3
	local tt="%!TT<TableStart:$rows,$cols:0:0"
	[ -n "$q" ] && tt+="<qzTable:$q>"
	tt+=">"
	local c r cell attr
	local -a widths=(${COLW:-})
	for ((c = 0; c < cols; c++)); do tt+="<ColStart:<tColAttrWidth:${widths[c]:-80}>>"; done
	for ((r = 0; r < rows; r++)); do
		tt+="<RowStart:<tRowAttrHeight:20>>"
		for ((c = 0; c < cols; c++)); do
			cell=$1
			shift
			attr=${cell%%|*}
			tt+="<CellStart:1,1"
			[ -n "$attr" ] && tt+="<qzCell:$attr>"
			tt+=">${cell#*|}<CellEnd:>"
		done
		tt+="<RowEnd:>"
	done
	tt+="<TableEnd:>"
	TABLE="frame::rreplace (f, \"$(c_literal "$tt")\", 0, -1, 0); table::get (t, f, 0);"
}

trow() {
	local name=$1 body=$2
	shift 2
	local g='frame::gettext (f, s, 0, -1, 1); printf ("%s\n", string::get (s));'
	body=${body//G;/$g}
	row "$name" 0 "${TROW_OPTS:-}" "ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); Table t = table::alloc (); String s = string::alloc (); int a, b, c, d; itemlist::get (l, f, 1);
	$body" "$@"
	cp "$W/log" "$W/$name.out"
}
