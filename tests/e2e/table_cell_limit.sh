#!/usr/bin/env bash
# Tables read from story text through the program: a table declaring more
# cells than a table holds is refused with a warning and the export goes on
# with the text around it.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/table_cell_limit"
source "$src/tests/e2e/lib/common.sh"
setup

vomra -i "$F/oversized.vezi" -o "$W/bad.pdf"
check "bad table: exit 0" test "$rc" = 0
check "bad table: refused with a warning" has "Table of 100000000 rows and 100000 columns refused: a table holds at most 1000000 cells"
check "bad table: one warning" test "$(grep -c 'refused' "$W/log")" = 1
pdftotext "$W/bad.pdf" "$W/bad.txt"
check "bad table: text around it printed" grep -q "before" "$W/bad.txt"
check "bad table: text behind it printed" grep -q "after" "$W/bad.txt"
check "bad table: its cell text is not" sh -c "! grep -q lost '$W/bad.txt'"
finish
