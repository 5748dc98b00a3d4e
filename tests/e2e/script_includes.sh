#!/usr/bin/env bash
# Script includes through the program: the built-in headers, a file include
# taken once per run, failed includes with their error text, line and log
# lines; and the generated header texts match their tables.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
fixtures="$src/tests/fixtures/script/includes"

# run NAME SCRIPT: runs the script with -e from the fixture folder (which holds
# inc.h), the main log in $W/NAME.log appended to the output.
run() {
	local name=$1
	printf '%s\n' "$2" >"$W/$name.c"
	rm -f "$W/o.pdf"
	(cd "$fixtures" && vomra -i "$src/examples/one-page.vezi" -e "$W/$name.c" -o "$W/o.pdf" -v "$W/$name.log")
	rc=$?
	cat "$W/$name.log" >>"$W/log" 2>/dev/null
}

run headers '#include "internal/types.h"
#include "internal/publications.h"
#include "inc.h"
#include "inc.h"
int main () { printf ("%d %x %d %d\n", kFitContentHeight, kMagnetsAll, kPreviewPath, twice (4)); return 0; }'
check "headers: exit 0" test "$rc" = 0
check "headers: values" has "20 ffffffff 6 8"
check "headers: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"

run none '#include "internal/none.h"
int main () { return 0; }'
check "none: exit 5" test "$rc" = 5
check "none: no PDF" test ! -e "$W/o.pdf"
check "none: error text" has "Error 19 - File not found : internal/none.h (#include : Internal include not found : 'none.h'.)"
check "none: line" has "Line 1"
check "none: log names the path" has $'#\tinclude failed : "internal/none.h"'
check "none: log gives the reason" has $'#\t\t#include : Internal include not found : \'none.h\'.'

run missing $'int a;\n\n#include "missing.h"\nint main () { return 0; }'
check "missing: exit 5" test "$rc" = 5
check "missing: error text" has "Error 19 - File not found : missing.h (#include : File not found"
check "missing: full path" has "\"$fixtures/missing.h\""
check "missing: line" has "Line 3"

# The header texts are generated from the tables; the committed file is current.
python3 "$src/src/script/runtime/headers/gen_headers.py" "$W/headers_text.cpp" >"$W/log" 2>&1
check "generated headers: up to date" cmp -s "$W/headers_text.cpp" "$src/src/script/runtime/headers_text.cpp"

finish
