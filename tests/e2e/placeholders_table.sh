#!/usr/bin/env bash
# Text placeholders in the cells of a data-driven table: the table build
# gives every new cell its record id and loads the cell's placeholders from
# the data pool, so a template row with a placeholder shows one record per
# row. Checked with the main log, the tagged text and pdftotext.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/tablerows.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"

# words WORD: how often WORD stands in the PDF's text (the frame is rotated:
# -raw keeps the text in its order).
words() { pdftotext -raw "$W/o.pdf" - | tr -s ' \n' '\n\n' | grep -cx -- "$1"; }

# Placeholder 7 loads a product name (action 11); row action 31 names the
# products.
sqlite_odbc "create table panelstatements(id integer, statement text);
create table domain(ID integer, Name text); insert into domain values(1, 'D');
create table userxdomain(UserID integer, domainID integer); insert into userxdomain values(5, 1);
create table placeholder(ID integer, Name text, DomainID integer, ColorID integer, RelatedtoID integer,
  CharacterStyleID integer, classID integer, syncStateInvisible integer, loadConstraint integer, loadID integer,
  storeID integer, lovID integer, syncID integer, ObjectNameID integer, prefix text, postfix text,
  prefixifempty text, postfixifempty text);
insert into placeholder values(7, '', 1, 0, 1, 0, 3, 0, 0, 11, 21, 0, 0, 0, '', '', '', '');
create table products(id integer, name text, cat integer);
insert into products values(1, 'Apple', 1); insert into products values(2, 'Pear', 1);
insert into products values(3, 'Carrot', 2);
create table actions(ID integer, name text, statement text, inputdocumentation text, outputdocumentation text,
  ClassID integer, domainID integer, typeid integer, sequencenr integer);
insert into actions values(11, '', 'select name from products where id = <ID>', '', '', 0, 1, 0, 0);
insert into actions values(31, 'P', 'select id, 0, 0, name, '''' from products order by id', '', '', 0, 1, 23, 1);"
pool_conn

# One template row with a placeholder, repeated per product.
COLW="200 200" D 2 2 'RootTableRecordID1=1' '|N' '|I' 'RowActionID=31 RowMany=1 ContentMap1=12 ContentMap4=15|<qz: 7, 0>x<qz:>' '|y'
TROW_OPTS=$POOL trow rows "$TABLE"'
	printf ("%d %d\n", table::expand (t), table::rows (t)); G;' \
	"0 4" "# Linking table cell (3, 0) with id [3, 0, 0, 'Carrot']" \
	"# Loading placeholder 7 at textpos"
for w in Apple Pear Carrot; do
	check "rows: $w once" test "$(words "$w")" = 1
done
check "rows: no sample left" test "$(words x)" = 0
check "rows: y three times" test "$(words y)" = 3
# The loaded cells keep their tags with the record ids of their rows.
name=(x Apple Pear Carrot)
for r in 1 2 3; do
	check "rows: tag of row $r" grep -qF "<qz: 7, $r, 0, 0, '${name[r]}'" "$W/rows.out"
done

finish
