#!/usr/bin/env bash
# Script files run with -e over the script space: String objects made,
# changed and freed by the run, own results, stale pointers into freed
# Strings, and recursion in the default work area.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

# run NAME BODY: runs BODY inside "int main () { ... return 0; }" with -e.
run() {
	printf 'int main () { %s return 0; }\n' "$2" >"$W/$1.c"
	rm -f "$W/o.pdf"
	vomra -i "$src/examples/one-page.vezi" -e "$W/$1.c" -o "$W/o.pdf"
}

run strings 'String s = string::alloc ("%d-%s", 7, "ab"); char* p = string::get (s);
	string::append (s, "|x"); string::replace (s, "regexp:([a-z]+)", "\\u1");
	printf ("[%s] [%s] [%s] %d\n", s, p, string::substring (s, 2, 2), string::find (s, "regexp:X"));'
check "strings: exit 0" test "$rc" = 0
check "strings: output" has "[7-AB|X] [7-AB|X] [AB] 5"
check "strings: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"

run stale 'String s = string::alloc ("abc"); char* p = string::get (s); string::release (s); printf ("%c", *p);'
check "stale: exit 5" test "$rc" = 5
check "stale: pointer error" has "Error 14 - Pointer error : no script buffer at this address"

printf 'int r (int n) { return r (n + 1); } int main () { r (0); return 0; }\n' >"$W/rec.c"
vomra -i "$src/examples/one-page.vezi" -e "$W/rec.c" -o "$W/o.pdf"
check "recursion: exit 5" test "$rc" = 5
check "recursion: the work area ends it" has "Error 5 - Out of heap memory"
check "recursion: before the nesting limit" hasnt "nesting too deep"

finish
