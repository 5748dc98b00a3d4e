#!/usr/bin/env bash
# The shape actions of data-driven tables run by table::expand (modes 0, 1,
# 8 and 9): merging equal cells with and without alignment, column widths,
# scripts of the shape-action catalogue of a SQLite data pool with their
# globals, a failing script, and input that runs nothing. Tables are put into
# the second frame of the one-page example with tagged text; checked with
# the spans the table functions report, the main log and pdftotext.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/tablerows.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"

SPAN='printf ("%d %d %d %d\n", a, b, c, d);'
span() { echo "table::cell::get_span (t, $2, $1, &a, &b, &c, &d); $SPAN"; }
# words WORD: how often WORD stands in the PDF's text.
words() { pdftotext "$W/o.pdf" - | tr -s ' \n' '\n\n' | grep -cx -- "$1"; }

# --- merging equal cells over the whole table ---
MERGE='-105 0 7 0 0 0 0 0 0 0 0 0 0 "" "" '
D 3 2 '' "Postprocess='$MERGE'|A" '|A' '|B' '|C' '|B' '|C'
trow merge "$TABLE"'
	printf ("%d\n", table::expand (t, 0, 0, 1));
	'"$(span 0 1) $(span 2 0) $(span 2 1)" \
	"0" "0 0 2 1" "0 1 1 3" "1 1 2 3" \
	"# Executing standard shape action 'Merge equal cells' with internal id -105" \
	"# >> working on area [0, 0] - [2, 3]" \
	"# Executing done : standard shape action 'Merge equal cells' with internal id -105"
for w in A B C; do
	check "merge: $w once" test "$(words $w)" = 1
done

# --- pre actions of a cell (mode 0) and of the table (mode 8): merging the
# row from the cell, then unmerging it from the table ---
D 1 4 "Preprocess='-106 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\" '" \
	"Preprocess='-105 0 4 0 0 0 0 0 0 0 0 0 0 \"\" \"\" '|A" '|A' '|B' '|C'
trow pre "$TABLE"'
	printf ("[%d] ", table::expand (t, 0, 0, 0)); '"$(span 0 0)"'
	printf ("[%d] ", table::expand (t, 0, 0, 8)); '"$(span 0 0)" \
	"[0] 0 0 2 1" "[0] 0 0 1 1" "# Executing done : standard shape action 'Unmerge cell' with internal id -106"

# --- with an alignment and no vertical pass: every run of the row merges ---
D 1 5 '' "Postprocess='-105 0 7 0 0 0 0 0 0 0 0 0 0 \"--PNC-- 0 -1 -1 -1 1 0 0 0\" \"\" '|A" '|A' '|A' '|B' '|B'
trow justified "$TABLE"'
	printf ("%d\n", table::expand (t, 0, 0, 1));
	'"$(span 0 0) $(span 0 3)" "0" "0 0 3 1" "3 0 5 1"

# --- scripts of the catalogue of a SQLite pool ---
sqlite_odbc "create table actions(id integer, name text, statement text, inputdocumentation text,
	outputdocumentation text, classid integer, typeid integer, sequencenr integer);
insert into actions values(7, 'Stripe', 'int main () { printf (\"shape %d %d %d %d %d [%s] %d %d [%s]\\n\", gAreaLeft, gAreaTop, gAreaRight, gAreaBottom, table::rows (gTable), gGroups, gAlternatingRowsStart, gAlternatingRowsStep, gDocumentID); return 0; }', '', '', 0, 24, 1);
insert into actions values(8, 'Bad', 'int main () { int z = 0; return 1 / z; }', '', '', 0, 24, 2);"
pool_conn
AB="Groups='\"A\" \"B\"'"
D 3 2 '' "$AB Postprocess='7 0 8 0 0 0 0 0 0 1 0 2 1 \"\"\"A\"\" \"\"B\"\"\" \"\" '|x" "$AB|x" "$AB|x" "$AB|x" "$AB|x" "Groups='\"A\"'|x"
TROW_OPTS=$POOL trow stripe "$TABLE"'
	printf ("%d\n", table::expand (t, 0, 0, 1));' \
	"shape 0 0 1 1 3 [\"A\" \"B\"] 1 2 [77]" "shape 1 0 2 1 3 [\"A\" \"B\"] 1 2 [77]" "shape 0 2 1 3 3 [\"A\" \"B\"] 1 2 [77]"
check "stripe: three runs" test "$(grep -c "# Executing shape action 'Stripe' with id 7" "$W/stripe.log")" = 3
check "stripe: not on (2, 1)" sh -c "! grep -q 'shape 1 2 2 3' '$W/stripe.out'"

D 3 2 '' "Postprocess='8 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\" -106 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\" '|x" '|x' '|x' '|x' '|x' '|x'
TROW_OPTS=$POOL trow bad "$TABLE"'
	printf ("[%d]\n", table::expand (t, 0, 0, 1));' \
	"[-1]" "# Executing FAILED :  shape action 'Bad' with id 8" "# Error -1 : " \
	"Cannot execute shape action 'Bad' at cell [0, 0] for cell [0, 0]."
check "bad: the next action does not run" sh -c "! grep -q 'Unmerge cell' '$W/bad.log'"

# --- table post actions: equal column widths ---
COLW="80 160" D 1 2 "Postprocess='-103 0 7 0 0 0 0 0 0 0 0 0 0 \"\" \"\" '" '|x' '|y'
trow equal "$TABLE"'
	printf ("%d %.4f %.4f\n", table::expand (t, -1, -1, 9), table::get_col_width (t, 0, 1), table::get_col_width (t, 1, 1));' \
	"0 120.0000 120.0000"

# --- input that runs nothing: 0 and the table as it was ---
for c in "malformed|-105 0 x" "destination|-105 0 42 0 0 0 0 0 0 0 0 0 0 \"\" \"\" " \
	"catalogue|99 0 2 0 0 0 0 0 0 0 0 0 0 \"\" \"\" "; do
	D 3 2 '' "Postprocess='${c#*|}'|A" '|A' '|B' '|C' '|B' '|C'
	TROW_OPTS=$POOL trow "none_${c%%|*}" "$TABLE"'
		printf ("[%d] ", table::expand (t, 0, 0, 1)); '"$(span 0 1)" "[0] 1 0 2 1"
done
D 3 2 '' '|A' '|A' '|B' '|C' '|B' '|C'
trow none_bare "$TABLE"'
	printf ("[%d %d %d] ", table::expand (t, 0, 0, 1), table::expand (t, -1, -1, 9), table::expand (t, 9, 9, 1)); '"$(span 0 1)" \
	"[0 0 0] 1 0 2 1"
check "none: no cell merged" sh -c "! grep -q 'Executing' '$W/none_bare.log'"

finish
