#!/usr/bin/env bash
# Design-grid boxes from scripts run with -e: the stored statements 81-83 of
# an XML data folder and of an SQLite data pool (through a private ODBC
# setup), boxes by ids and by names, the answers for unknown grids and
# missing arguments, the side switch on a left page and the statements read
# once per login, and again at the next login to the folder.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
setup
S=$W/s
mkdir -p "$S"
cd "$S" || exit 1
# Three pages: page 2 is a left page, pages 1 and 3 right pages.
export ROW_DOC=$src/examples/brochure.vezi

# The XML data folder: grid 1 (GRID1) is drawn for right pages and names
# grid 2 for left pages; placeholder P1 at 10, 20, 110, 70 in grid 1 and at
# 300, 25, 340, 55 in grid 2.
cp -r "$src/tests/fixtures/xmldata" "$S/pool"
cp "$src/tests/fixtures/xmldata_grids/"* "$S/pool/"
L="datapool::login (2, \"$S/pool\");"
row xmlgrid 0 "" "$L printf (\"a=%.4f w=%.4f \", grid::left (\"grid1\", \"p1\"), grid::width (\"GRID1\", \"P1\")); printf (\"one=%.4f \", grid::left (1)); printf (\"unk=%.4f %.4f\\n\", grid::left (9, 1), grid::width (9, 1));" \
	"a=10.0000 w=100.0000 one=-1000001.0000 unk=-1000001.0000 1000001.0000"
row xmlbox 0 "" "$L printf (\"box=%.4f %.4f %.4f %.4f \", grid::left (1, 1), grid::top (1, 1), grid::right (1, 1), grid::bottom (1, 1)); printf (\"h=%.4f \", grid::height (\"grid1\", \"p1\", -1, 3)); printf (\"m1=%.4f \", grid::left (1, \"p1\", -1, 1)); printf (\"m2=%.4f nopl=%.4f\\n\", grid::left (\"nogrid\", 1, -1, 2), grid::left (\"grid1\", \"nopl\"));" \
	"box=10.0000 20.0000 110.0000 70.0000 h=50.0000 m1=10.0000 m2=0.0000 nopl=0.0000"
row xmlside 0 "" "$L printf (\"p1=%.4f p2=%.4f p3=%.4f none=%.4f \", grid::left (1, 1, 1), grid::left (1, 1, 2), grid::left (1, 1, 3), grid::left (1, 1, -1)); printf (\"back=%.4f\\n\", grid::left (2, 1, 1));" \
	"p1=10.0000 p2=300.0000 p3=10.0000 none=10.0000 back=10.0000"
check "xmlside: statements read once per login" test "$(grep -c 'panelstatement where id > 80' "$W/xmlside.log")" = 1
# The folder's statements changed and the folder logged in to again (within
# the same second): the new statements are read, as at any login.
cp -r "$S/pool" "$S/again"
sed 's/"grids.xml" xmlget x/"moved.xml" xmlget x/' "$S/pool/panelstatements.xml" >"$S/moved-statements.xml"
sed 's/<x>10<\/x>/<x>1010<\/x>/' "$S/pool/grids.xml" >"$S/again/moved.xml"
row xmlagain 0 "" "datapool::login (2, \"$S/again\"); printf (\"before=%.4f \", grid::left (1, 1)); system::cmd (\"cp $S/moved-statements.xml $S/again/panelstatements.xml\"); datapool::login (2, \"$S/again\", \"\", \"\", \"\", \"\", 0); printf (\"after=%.4f\\n\", grid::left (1, 1));" \
	"before=10.0000 after=1010.0000"
# A value with a quote stays one bound value.
row xmlquote 0 "" "$L printf (\"q=%.4f\\n\", grid::left (\"grid1\\\" or name = \\\"GRID1\", 1));" "q=0.0000"
# A folder without the statements finds nothing.
cp -r "$src/tests/fixtures/xmldata" "$S/bare"
row xmlbare 0 "" "datapool::login (2, \"$S/bare\"); printf (\"bare=%.4f %.4f\\n\", grid::left (1, 1), grid::left (\"grid1\", \"p1\"));" \
	"bare=-1000001.0000 0.0000"

# SQLite through a private driver-manager setup: the side is a number.
sqlite_odbc "create table panelstatements(id integer, statement text);
insert into panelstatements values(81, 'select x, y, w, h, side, l, m, r from boxes where gridid = ? and plid = ?');
insert into panelstatements values(82, 'select id from grids where name = ?');
insert into panelstatements values(83, 'select plid from boxes where gridid = ? and name = ?');
create table grids(id integer, name text); insert into grids values(1, 'GRID1'); insert into grids values(2, 'GRID1L');
create table boxes(gridid integer, plid integer, name text, x real, y real, w real, h real, side real, l integer, m integer, r integer);
insert into boxes values(1, 1, 'P1', 10, 20, 100, 50, 2, 0, 2, 0);
insert into boxes values(2, 1, 'P1', 300, 25, 40, 30, 1, 0, 0, 0);"
Q='datapool::login (1, "vomra_sqlite", "u", "p", "db", "c");'
row sqlgrid 0 "" "$Q printf (\"a=%.4f w=%.4f \", grid::left (\"grid1\", \"p1\"), grid::width (\"grid1\", \"p1\")); printf (\"unk=%.4f %.4f \", grid::left (9, 1), grid::width (9, 1)); printf (\"p2=%.4f p3=%.4f \", grid::left (1, 1, 2), grid::left (1, 1, 3)); printf (\"q=%.4f\\n\", grid::left (\"grid1' or name = 'GRID1\", 1));" \
	"a=10.0000 w=100.0000 unk=-1000001.0000 1000001.0000 p2=300.0000 p3=10.0000 q=0.0000"
check "sqlgrid: no table left changed" test "$(sqlite3 "$W/test.db" 'select count(*) from grids')" = 2

finish
