#!/usr/bin/env bash
# The script host through -e: gStart and gLen read the host's text range (none
# for a script file: -1, whatever the script stores), the host's own error
# text, the document and output frame objects of a script file, --scriptout
# into new folders, and action ids without a data pool. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"

row range 0 "" 'gLen = 5; gStart = 3; printf ("[%d %d]\n", gLen, gStart);' "[-1 -1]"
row range_local 0 "" 'int gLen = 7; printf ("[%d]\n", gLen);' "[-1]"
row range_loop 0 "" 'int i; int n = 0; for (i = 0; i < gLen + 4; i++) n++; printf ("[%d]\n", n);' "[3]"
row error_text 5 "" $'int main ()\n{\n\treturn gLen + nothere;\n}' "Error while executing script :" "Action -2000" \
	"Error 6 - Undeclared identifier : nothere" "Line 3" "Error code 6"
check "error_text: the log line" has "Scripterror 6 at line 3 : Undeclared identifier : nothere"
# The document and the output frame are objects of the run; a script file has
# no frame.
row context 0 "" 'printf ("[%d %d %d %d %d %d]\n", gDocument != 0, gFrame, gItem, gOutFrame != 0, gOutFrame != gDocument, gRun);' \
	"[1 0 0 1 1 1]"
row outfolders 0 "--scriptout '$W/new/sub/o.txt'" 'sprintf (gOutput, "made");'
check "outfolders: the folders are made" test "$(cat "$W/new/sub/o.txt")" = "made"

# An action id needs a data pool: without a login nothing runs.
rm -f "$W/o.pdf"
vomra -i "$src/examples/one-page.vezi" -e 12 -o "$W/o.pdf"
check "action without pool: exit 0" test "$rc" = 0
check "action without pool: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"
check "action without pool: no message" hasnt "not found or empty"

finish
