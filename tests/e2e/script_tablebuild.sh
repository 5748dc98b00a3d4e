#!/usr/bin/env bash
# Data-driven tables built from a SQLite data pool by table::expand: one
# template row repeated per record with ids, parents and first/last marks
# written into the new cells, nested row actions, the next build cleaning
# what the last one made, table::reduce, and the error paths (no pool, a bad
# statement, a design table, automatic removal, missing arguments). Checked
# with the table functions, the tagged text, the main log and pdftotext.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/tablerows.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"

# words WORD: how often WORD stands in the PDF's text.
words() { pdftotext "$W/o.pdf" - | tr -s ' \n' '\n\n' | grep -cx -- "$1"; }
# cells NAME R C: the tagged text of cell (R, C) of the G output of row NAME.
cellattr() { sed -n 's/.*<qzCell:\([^>]*\)>.*/\1/p' "$W/$1.out"; }

sqlite_odbc "create table products(id integer, name text, cat integer);
insert into products values(1, 'Apple', 1); insert into products values(2, 'Pear', 1);
insert into products values(3, 'Carrot', 2);
create table categories(id integer, name text);
insert into categories values(1, 'Fruit'); insert into categories values(2, 'Veg');
create table actions(id integer, name text, statement text, inputdocumentation text,
	outputdocumentation text, classid integer, typeid integer, sequencenr integer);
insert into actions values(31, 'P', 'select id, 0, 0, name, '''' from products order by id', '', '', 0, 23, 1);
insert into actions values(32, 'C', 'select id, 0, 0, name, '''' from categories order by id', '', '', 0, 23, 2);
insert into actions values(33, 'PC', 'select id, 0, 0, name, '''' from products where cat = <RowRecordID> order by id', '', '', 0, 23, 3);
insert into actions values(34, 'Bad', 'select nosuch from products', '', '', 0, 23, 4);
insert into actions values(36, 'Content', 'select id, 0, 0, name from categories where id = 1', '', '', 0, 23, 6);
insert into actions values(37, 'Inner', 'select id, 0, 0, name, '''' from products where cat = <RootTableRecordID> order by id', '', '', 0, 23, 7);
insert into actions values(38, 'None', 'select id, 0, 0, name, '''' from products where id < 0', '', '', 0, 23, 8);"
pool_conn
# The G line split into one tagged cell per line.
split_cells() { tr '<' '\n' <"$W/$1.out" | grep '^qzCell:'; }

# --- one template row repeated per record ---
D 2 2 'RootTableRecordID1=1' '|N' '|I' 'RowActionID=31 RowMany=1 ContentMap1=12 ContentMap4=15|x' '|y'
TROW_OPTS=$POOL trow rows "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t)); G;' \
	"0 4" "# Creating 2 new rows under cell [1, 0] ... done." "# Copy content of [1, 0-1] to rows 2 - 3 ... done." \
	"# Linking table cell (1, 0) with id [1, 0, 0, 'Apple']" \
	"# TABLE : Building table with UID" "successfully finished."
check "rows: x three times" test "$(words x)" = 3
check "rows: y three times" test "$(words y)" = 3
check "rows: banner" grep -q "# TABLE : Building table with UID [0-9]*\.\.\.$" "$W/rows.log"
# before LOG A B: line A stands in LOG before line B.
before() {
	local a b
	a=$(grep -nF -- "$2" "$1" | head -1 | cut -d: -f1)
	b=$(grep -nF -- "$3" "$1" | head -1 | cut -d: -f1)
	[ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
check "rows: Carrot linked before Apple" before "$W/rows.log" "# Linking table cell (3, 0) with id [3, 0, 0, 'Carrot']" \
	"# Linking table cell (1, 0) with id [1, 0, 0, 'Apple']"
split_cells rows >"$W/rows.cells"
n=0
for r in 1 2 3; do
	name=(x Apple Pear Carrot)
	line=$(sed -n "$((2 * r + 1))p" "$W/rows.cells")
	check "rows: cell ($r, 0) record" sh -c "echo \"\$1\" | grep -q \"RowID1=$r \" && echo \"\$1\" | grep -q \"RowIDString='${name[r]}'\" && echo \"\$1\" | grep -q 'RowFirstLast=$r'" _ "$line"
done
anchor_id=$(sed -n 3p "$W/rows.cells" | sed -n 's/.* CellID1=\([0-9]*\).*/\1/p')
check "rows: anchor has a cell id" test "${anchor_id:-0}" -gt 0
for r in 2 3; do
	check "rows: row $r parent" grep -q "RowParentID1=$anchor_id " <(sed -n "$((2 * r + 1))p" "$W/rows.cells")
done

# --- nested row actions; a second build cleans the first; reduce ---
NEST=$(cat <<'S'
	printf ("%d %d\n", table::expand (t), table::rows (t));
	table::cell::get_span (t, 0, 2, &a, &b, &c, &d); printf ("span %d %d %d %d\n", a, b, c, d);
	printf ("%d %d\n", table::expand (t), table::rows (t));
	printf ("%d %d\n", table::reduce (t), table::rows (t)); G;
S
)
D 2 2 'RootTableRecordID1=1' '|C' '|P' 'RowActionID=32 RowMany=1 ContentMap1=12 ContentMap4=15|c' \
	'RowActionID=33 RowMany=1 ContentMap1=12 ContentMap4=15|p'
TROW_OPTS=$POOL trow nest "$TABLE$NEST" "0 4" "span 0 1 1 3" "0 2"
check "nest: both builds give 4 rows" test "$(grep -c '^0 4$' "$W/nest.out")" = 2
# The anchors of rows 1-3 in reading order, from the two build logs.
check "nest: records in reading order" sh -c "grep -o \"# Linking table cell ([1-3], [01]) with id \[[0-9], 0, 0, '[A-Za-z]*'\]\" '$W/nest.log' | head -5 | sed \"s/.*'\\(.*\\)'.*/\\1/\" | tac | grep -v '^$' | tr '\n' ' ' | grep -qx 'Fruit Apple Pear Veg Carrot '"
split_cells nest >"$W/nest.cells"
check "nest: reduced anchor" sh -c "sed -n 3p '$W/nest.cells' | grep -q 'RowID1=0 ' && sed -n 3p '$W/nest.cells' | grep -q 'RowParentID1=0 ' && sed -n 3p '$W/nest.cells' | grep -q 'ReservedID31=-1 ReservedID32=-1'"

# --- a block of two columns per record, with group names ---
D 2 3 'RootTableRecordID1=1' '|A' "ColActionID=31 ColMany=1 ColBlockSize=2 ColGroup='P' ColGroupPrefix1='F' ColGroupPrefixN='L'|B" \
	'|C' '|a' '|b' '|c'
TROW_OPTS=$POOL trow block "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::columns (t)); G;' "0 7" \
	"# Apply column action 31 for cell [0, 1] with id [2, 0, 0, 'Pear'] (data set 2/3)" "### Step 1 : Inserting 2 columns "
split_cells block | head -7 >"$W/block.cells"
field() { sed -n "s/.* $1=\('[^']*'\|[^ ]*\).*/\1/p" "$W/block.cells" | tr '\n' '|'; }
check "block: marks" test "$(field ColFirstLast)" = "0|1|1|2|2|3|3|"
check "block: ids" test "$(field ColIDString)" = "''|'Apple'|'Apple'|'Pear'|'Pear'|'Carrot'|'Carrot'|"
check "block: groups" test "$(field Groups)" = \
	"''|'\"P\" \"PF\"'|'\"P\" \"PF\"'|'\"P\"'|'\"P\"'|'\"P\" \"PL\"'|'\"P\" \"PL\"'|"
check "block: table groups" grep -q "<qzTable: [^>]*Groups='\"P\" \"PF\" \"PL\"'" "$W/block.out"

# --- a cell content record and a table inside the cell built for it ---
INNER='<TableStart:1,1:0:0><ColStart:<tColAttrWidth:60>><RowStart:<tRowAttrHeight:20>><CellStart:1,1<qzCell:RowActionID=37 RowMany=1>>p<CellEnd:><RowEnd:><TableEnd:>'
D 1 1 'RootTableRecordID1=1' "ContentType=1 ContentTypeEntry=36|in $INNER"
TROW_OPTS=$POOL trow inner "$TABLE"'
	printf ("%d\n", table::expand (t)); G;' "0" \
	"# Linking table cell (0, 0) with id [1, 0, 0, 'Fruit']" \
	"# Set RootTableRecordID of 1. inner table of cell (0, 0) to [1, 0, 0, 'Fruit']." \
	"# Building 1. inner table of cell (0, 0)" "# Building 1. inner table of cell (0, 0) done."
outer=$(grep -o "# TABLE : Building table with UID [0-9]*\.\.\." "$W/inner.log" | head -1 | tr -dc 0-9)
check "inner: root record and parent" sh -c "tr '<' '\n' <'$W/inner.out' | grep '^qzTable:' | sed -n 2p | grep -q \"RootTableRecordID1=1 .*RootTableRecordIDString='Fruit'.*ParentTable1=$outer \""
check "inner: p twice" test "$(words p)" = 2

# --- a script action fills the records and their groups ---
cat >"$W/a35.sql" <<'EOF'
insert into actions values(35, 'Script', 'int main () { idtypelist::append (gProducts, 5, 0, 0, "e\"1"); stringlist::append (gMoreGroups, "\"Hot\" Sale"); idtypelist::append (gProducts, 6, 0, 0, gPSRootTableGroupId); stringlist::append (gMoreGroups, ""); printf ("rows %d %d [%s] [%s] [%s] [%s]\n", gRow, gColumn, gRootTableRecordStringID, gPSRootTableRecordId, gPSRootTableGroupId, gDocumentID); return 0; }', '', '', 0, 23, 5);
EOF
sqlite3 "$W/test.db" <"$W/a35.sql"
D 2 2 "RootTableRecordID1=1 RootTableRecordIDString='a\"b#g'" '|N' '|I' 'RowActionID=35 RowMany=1|x' '|y'
TROW_OPTS=$POOL trow script "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t)); G;' "0 3" 'rows 1 0 [a"b#g] [a"b] [g] [77]' \
	"MoreGroups='\"Hot\" \"Sale\"'"
split_cells script >"$W/script.cells"
check "script: row 1" sh -c "sed -n 3p '$W/script.cells' | grep -q \"RowID1=5 .*RowIDString='e\\\"1'.* Groups='\\\"Hot\\\" \\\"Sale\\\"'\""
check "script: row 2" sh -c "sed -n 5p '$W/script.cells' | grep -q \"RowID1=6 .*RowIDString='g'.* Groups=''\""
check "script: table groups" grep -q "<qzTable: [^>]* Groups='\"Hot\" \"Sale\"' MoreGroups='\"Hot\" \"Sale\"'" "$W/script.out"

# --- a declared function variable with the value the cell stores ---
sqlite3 "$W/test.db" "insert into actions values(41, 'Vars', '#pragma var \"Cat//Category\" \"1//Fruit\" \"2//Veg\"' || char(10) || 'select id, 0, 0, <RootTableRecordStringID>, '''' from products where cat = <Unquoted_Cat> order by id', '', '', 0, 23, 9);"
D 2 2 "RootTableRecordID1=1 RootTableRecordIDString='x''y'" '|N' '|I' \
	"RowActionID=41 RowMany=1 CellFunctionVariables='\"Cat\" \"2\" \"1\"'|x" '|y'
TROW_OPTS=$POOL trow funcvars "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t)); G;' "0 2"
split_cells funcvars >"$W/funcvars.cells"
check "funcvars: row 1" sh -c "sed -n 3p '$W/funcvars.cells' | grep -q \"RowID1=3 .*RowIDString='x''y'\""

# --- errors ---
D 2 2 'RootTableRecordID1=1' '|N' '|I' 'RowActionID=31 RowMany=1 ContentMap1=12 ContentMap4=15|x' '|y'
trow nopool "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t));' "405 2" \
	"# Error 405 : Cannot load IDs, no connection to data pool." "# Error 405 : Executing row-action of cell [1, 0]" \
	"failed with error 405."
D 2 2 'RootTableRecordID1=1' '|N' '|I' 'RowActionID=34 RowMany=1|x' '|y'
TROW_OPTS=$POOL trow badsql "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t));' "401 2" \
	"# Error 401 : Cannot load IDs, syntax error in sql statement."
D 2 2 'RootTableRecordID1=0' '|N' '|I' 'RowActionID=31 RowMany=1|x' '|y'
TROW_OPTS=$POOL trow design "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t));' "0 2" \
	"# TABLE : Executing design pre-actions of table with UID"
check "design: no banner" sh -c "! grep -q 'Building table' '$W/design.log'"
D 2 2 'RootTableRecordID1=1 AutoRemove=14011702' '|N' '|I' 'RowActionID=38 RowMany=1|x' '|y'
TROW_OPTS=$POOL trow autoremove "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::count (f));' "0 0"
# Bad input: an action the catalogue lacks (nothing loaded), a block wider
# than the table (its code and the steps that failed), a stored variable list
# cut short (the declared default, Fruit's two products).
D 2 2 'RootTableRecordID1=1' '|N' '|I' 'RowActionID=99 RowMany=1|x' '|y'
TROW_OPTS=$POOL trow missing "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t));' "0 2"
D 2 3 'RootTableRecordID1=1' '|A' 'ColActionID=31 ColMany=1 ColBlockSize=5|B' '|C' '|a' '|b' '|c'
TROW_OPTS=$POOL trow wideblock "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::columns (t));' "-1 3" \
	"# Error -1 : Cannot set ids for cell [0, 1]" "# Error -1 : Executing column-action of cell [0, 1]"
D 2 2 'RootTableRecordID1=1' '|N' '|I' "RowActionID=41 RowMany=1 CellFunctionVariables='\"Cat'|x" '|y'
TROW_OPTS=$POOL trow cutvars "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t));' "0 3"
trow args 'printf ("%d %d %d %d\n", table::expand (), table::expand (t), table::reduce (), table::reduce (t));' \
	"1115 11 1115 11"

finish
