#!/usr/bin/env bash
# Style lists end to end: a document whose styles carry based-on cycles,
# missing parents and malformed or absurd numbers reads and exports like any
# other, and the brochure sample still reads and exports its three pages.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

# run NAME INPUT: exports INPUT to $W/NAME.pdf; output in $W/log, exit code in $rc.
run() {
	vomra -i "$2" -o "$W/$1.pdf"
}
qpdf_clean() { qpdf --check "$W/$1.pdf" >"$W/qpdf" 2>&1 && grep -qF 'No syntax or stream encoding errors found' "$W/qpdf"; }
pages() { pdfinfo "$W/$1.pdf" 2>/dev/null | grep -qP "^Pages:\\s+$2\$"; }

run styles "$src/tests/fixtures/vezi/styles/styles.vezi"
check "styles: exit 0" test "$rc" = 0
check "styles: one page" pages styles 1
check "styles: clean PDF" qpdf_clean styles
check "styles: no alert" hasnt "rror"

run brochure "$src/examples/brochure.vezi"
check "brochure: exit 0" test "$rc" = 0
check "brochure: three pages" pages brochure 3
check "brochure: clean PDF" qpdf_clean brochure

finish
