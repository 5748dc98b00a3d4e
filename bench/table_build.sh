#!/usr/bin/env bash
# One row action over N SQLite records (2,000 and 10,000 by default): a
# 2 x 2 data-driven table in the one-page example whose template row repeats
# once per record, a word in every cell, built by
# table::expand and rendered by `vomra_pdf`. Prints per size the time of the
# whole run (build and PDF), the
# peak resident memory and the growth per record against the smallest size.
# The second line of a size ("parents") gives the template row's second cell
# a content action whose statement holds a parent macro, so every cell the
# build links runs a statement and searches its parent.
#
#   bench/table_build.sh <folder of vomra_pdf> [sizes, e.g. 2000,10000]
set -euo pipefail
bin=$1
sizes=${2:-2000,10000}
src=$(cd "$(dirname "$0")/.." && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
d=/usr/lib/x86_64-linux-gnu/odbc/
mkdir -p "$W/odbc" "$W/home"
printf '[VSQLITE3]\nDriver=%slibsqlite3odbc.so\nDontDLClose=1\n' "$d" >"$W/odbc/odbcinst.ini"
export ODBCSYSINI="$W/odbc" ODBCINI="$W/odbc/odbc.ini"
printf '[vomra_sqlite]\nDriver=VSQLITE3\nDatabase=%s/test.db\n' "$W" >"$ODBCINI"
cat >"$W/conn.xml" <<'EOF'
<?xml version="1.0"?><connections><connection><id>1</id><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>
EOF
cat >"$W/t.c" <<'EOF'
int main ()
{
	ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); Table t = table::alloc ();
	itemlist::get (l, f, 1);
	frame::rreplace (f, "%!TT<TableStart:2,2:0:0<qzTable:RootTableRecordID1=1>><ColStart:<tColAttrWidth:80>><ColStart:<tColAttrWidth:80>><RowStart:<tRowAttrHeight:20>><CellStart:1,1>N<CellEnd:><CellStart:1,1>I<CellEnd:><RowEnd:><RowStart:<tRowAttrHeight:20>><CellStart:1,1<qzCell:RowActionID=31 RowMany=1 ContentMap1=12 ContentMap4=15>>x<CellEnd:><CellStart:1,1>y<CellEnd:><RowEnd:><TableEnd:>", 0, -1, 0);
	table::get (t, f, 0);
	printf ("build %d rows %d\n", table::expand (t), table::rows (t));
	return 0;
}
EOF
declare -A first_rss first_n
IFS=, read -ra list <<<"$sizes"
for n in "${list[@]}"; do
	rm -f "$W/test.db"
	python3 - "$W/test.db" "$n" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
n = int(sys.argv[2])
db.executescript("""create table products(id integer primary key, name text);
create table actions(id integer, name text, statement text, inputdocumentation text,
	outputdocumentation text, classid integer, typeid integer, sequencenr integer);
insert into actions values(31, 'P', 'select id, 0, 0, name, '''' from products order by id', '', '', 0, 23, 1);
insert into actions values(32, 'Q', 'select id, 0, 0, name from products where id = <RowRecordID> + <RowParent.RowRecordID>', '', '', 0, 23, 2);
create table iuser(ID integer, LoginName text); insert into iuser values(5, 'U');
create table iclient(ID integer, name text); insert into iclient values(3, 'C');
create table iuserxiClient(ID integer, iUserID integer, iClientID integer); insert into iuserxiClient values(1, 5, 3);""")
db.executemany("insert into products values(?, ?)", ((i, f"Product {i}") for i in range(1, n + 1)))
db.commit()
PY
	for variant in plain parents; do
		cell=''
		[ "$variant" = parents ] && cell='<qzCell:ContentType=1 ContentTypeEntry=32>'
		sed "s/<CellStart:1,1>y/<CellStart:1,1$cell>y/" "$W/t.c" >"$W/run.c"
		start=$(date +%s.%N)
		HOME="$W/home" ${PERF:-} /usr/bin/time -f "%M" -o "$W/rss" "$bin/vomra_pdf" --no_bash_colors -x "$W/cache" \
			-i "$src/examples/one-page.vezi" -e "$W/run.c" -o "$W/o.pdf" -c "$W/conn.xml" -l s >"$W/log" 2>&1
		end=$(date +%s.%N)
		rss=$(cat "$W/rss")
		grep -q "build 0 rows $((n + 1))" "$W/log" || { echo "size $n ($variant): build failed"; tail -20 "$W/log"; exit 1; }
		line=$(printf '%-7s records %6d  run %6.2f s  peak RSS %7d KiB' "$variant" "$n" "$(echo "$end - $start" | bc)" "$rss")
		if [ "${first_n[$variant]:-0}" -gt 0 ]; then
			line+=$(printf '  growth %.2f KiB/record' "$(echo "($rss - ${first_rss[$variant]}) / ($n - ${first_n[$variant]})" | bc -l)")
		else
			first_rss[$variant]=$rss
			first_n[$variant]=$n
		fi
		echo "$line"
	done
done
