#!/usr/bin/env bash
# Tables read from story text through the program: a table declaring more
# cells than a table holds (300,000) is refused with a warning and the export
# goes on with the text around it.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/table_cell_limit"
source "$src/tests/e2e/lib/common.sh"
setup

vomra -i "$F/oversized.vezi" -o "$W/bad.pdf"
check "bad table: exit 0" test "$rc" = 0
check "bad table: refused with a warning" has "Table of 100000000 rows and 100000 columns refused: a table holds at most 300000 cells"
check "bad table: one warning" test "$(grep -c 'refused' "$W/log")" = 1
pdftotext "$W/bad.pdf" "$W/bad.txt"
check "bad table: text around it printed" grep -q "before" "$W/bad.txt"
check "bad table: text behind it printed" grep -q "after" "$W/bad.txt"
check "bad table: its cell text is not" sh -c "! grep -q lost '$W/bad.txt'"

# A table of 1,000 x 1,000 cells would take several GB while drawn: beyond
# the limit too.
sed 's/TableStart:100000000,100000/TableStart:1000,1000/' "$F/oversized.vezi" >"$W/square.vezi"
vomra -i "$W/square.vezi" -o "$W/square.pdf"
check "square table: exit 0" test "$rc" = 0
check "square table: refused with a warning" has "Table of 1000 rows and 1000 columns refused: a table holds at most 300000 cells"
pdftotext "$W/square.pdf" "$W/square.txt"
check "square table: text around it printed" grep -q "after" "$W/square.txt"
check "square table: its cell text is not" sh -c "! grep -q lost '$W/square.txt'"
finish
