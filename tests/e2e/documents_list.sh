#!/usr/bin/env bash
# The documents list in a run: nothing loads its statements, so the check-in
# and revert of a checked-out document find nothing (-1), a call short of its
# two arguments answers 1115, and no status file is made in the user's
# preferences folder.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

line() { grep -qxF -- "$1" "$CHECK_LOG"; }

cat >"$W/rows.c" <<'C'
int main ()
{
	printf ("%d %d %d\n", publication::checkin ("D7", "/abs/doc.vezi"), publication::revert ("D7", "/abs/doc.vezi"),
		publication::checkin ("D7"));
	printf ("%d %d %d\n", dovant::call_checkin ("D7", "/abs/doc.vezi"), dovant::call_revert ("D7", "/abs/doc.vezi"),
		dovant::call_revert ("D7"));
	return 0;
}
C
vomra -i "$src/examples/one-page.vezi" -e "$W/rows.c" -o "$W/o.pdf" -v "$W/rows.log"
check "rows: exit 0" test "$rc" = 0
check "rows: publication rows" line "-1 -1 1115"
check "rows: dovant rows" line "-1 -1 1115"
check "rows: no status folder" test ! -e "$W/home/.config/davivod"

finish
