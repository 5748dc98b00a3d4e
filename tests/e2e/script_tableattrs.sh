#!/usr/bin/env bash
# The data-driven attributes of a table and its cells as stored: their
# key=value texts in the tagged text of the frame, what a stored text reads
# back as, and group lists in the calculations. Tables are put into the
# second frame of the one-page example with tagged text; rows as in
# lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/tablerows.sh"

# --- the texts a bare table gets from two writes ---
D 3 2 '' '|a' '|b' '|c' '|d' '|e' '|f'
trow bare "$TABLE"'
	table::set_info1 (t, "C:\\new"); table::set_cellinfo (t, 1, 1, "rowRecordID", 12, 0, 0, "it'"'"'s");
	G;' \
	"<qzTable: RootTableRecordID1=0 RootTableRecordID2=0 RootTableRecordID3=0 RootTableRecordIDString='' OjectName='' Groups='' MoreGroups='' Preprocess='' Postprocess='' ParentTable1=0 ParentTable2=0 ParentTable3=0 ParentTableString='' ShowGroups=0 PlaceholderID=0 AutoRemove=0 OriginalText='' SudokuFirstCell1=0 SudokuFirstCell2=0 SudokuFirstCell3=0 SudokuFirstCellString='' ReservedLong=0 ReservedString3='' ReservedString4='C:\\\\new' Reserved11=0 Reserved12=0 Reserved13=0 Reserved1String='' Reserved21=0 Reserved22=0 Reserved23=0 Reserved2String=''>" \
	"<qzCell: ColActionID=0 ColMany=0 ColGroup='' ColGroupPrefix1='' ColGroupPrefixN='' ColID1=0 ColID2=0 ColID3=0 ColIDString='' RowActionID=0 RowMany=0 RowGroup='' RowGroupPrefix1='' RowGroupPrefixN='' RowID1=12 RowID2=0 RowID3=0 RowIDString='it''s' Groups=''" \
	" ColBlockSize=1 RowBlockSize=1 CellID1=0" " ReservedLong6=0>"
check "bare: one cell attribute" test "$(grep -o '<qzCell:' "$W/bare.out" | wc -l)" = 1
check "bare: it is cell (1, 1)" sh -c "grep -o '<CellStart:1,1<qzCell:[^>]*>>[a-z]' '$W/bare.out' | grep -q '>>d$'"

# --- a stored text of another maker: read as far as it goes ---
D 1 1 '' "ColActionID='12' ColGroup=12 RowActionID=0x1F RowMany=-1 colmany=5 XYZ=3 CellID1=5 CellID2=7 RowGroup 'a' RowBlockSize=9|w"
trow stored "$TABLE G;" \
	" ColActionID=0 ColMany=0 ColGroup='12'" " RowActionID=31 RowMany=-1 RowGroup=''" \
	" RowBlockSize=1 CellID1=5 CellID2=7 CellID3=0"
# A backslash of a stored value comes back as it was stored.
D 1 1 "ReservedString4='p\\\\q'" '|w'
trow backslash "$TABLE"'
	printf ("[%s]\n", table::get_info1 (t));' "[p\\q]"

# --- group lists in the calculations ---
D 3 2 '' "Groups='\"Net Sum\" Tax'|10" '|x' "Groups='Net'|20" '|y' "Groups='\"Tax\"'|30" '|z'
trow groups "$TABLE"'
	printf ("%.4f %.4f %.4f [%s]\n", table::sum (t, "Net", -1, 0), table::sum (t, "\"Net Sum\"", -1, 0), table::sum (t, "Tax", -1, 0), table::get_cellinfo (t, 0, 0));' \
	'20.0000 10.0000 40.0000 ["Net Sum" Tax]'

finish
