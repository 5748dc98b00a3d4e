#!/usr/bin/env bash
# Numeric built-ins, the answers of unsupported functions and the script
# globals of -g, through -e scripts. Each row: name, extra options, the
# script, then lines the output must hold whole; log lines are checked after.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

# line TEXT: the output holds TEXT as a whole line.
line() { grep -qxF -- "$1" "$CHECK_LOG"; }

# row NAME "OPTIONS" SCRIPT LINE...: runs SCRIPT (a body without "main" goes
# inside "int main () { ... return 0; }") with the main log in $W/NAME.log,
# checks exit 0, the PDF and every LINE of the output.
row() {
	local name=$1 opts=$2 body=$3
	shift 3
	[[ $body == *"main ("* ]] || body="int main () { $body return 0; }"
	printf '%s\n' "$body" >"$W/$name.c"
	rm -f "$W/o.pdf"
	local -a o
	eval "o=($opts)"
	vomra -i "$src/examples/one-page.vezi" -e "$W/$name.c" -o "$W/o.pdf" -v "$W/$name.log" "${o[@]}"
	check "$name: exit 0" test "$rc" = 0
	check "$name: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"
	local t
	for t in "$@"; do
		check "$name: line '$t'" line "$t"
	done
}
inlog() { grep -qF -- "$2" "$W/$1.log"; }

row round "" 'printf ("%f %f %f %f %d %d\n", round (2.6), round (-2.6), round (1.5, 6), pow (2.0, 10.0), val ("-12.9"), abs (-5));' \
	"3.0000 -3.0000 1.5000 1024.0000 -12 5"
check "round: precision error logged" inlog round "#round error : Precision 6 must be in the range of [0-5]."

row stubs "" 'printf ("%d %f %d\n", textmodel::get_linenr (), frame::get_fill_level (), prefs::more_logs ());' \
	"Missing cScript function 'textmodel::get_linenr' called, returning -1199." \
	"Missing cScript function 'frame::get_fill_level' called, returning -11.99." \
	"-1199 -11.9900 0"
check "stubs: no-effect line logged" inlog stubs "# Function 'prefs::more_logs' has no effect in RED Ivazuvor, returning 0."
check "stubs: no alert for the no-effect stub" hasnt "Missing cScript function 'prefs::more_logs'"

row globals "-g 'int n=2' -g 'float f=1.5'" 'printf ("%d %f\n", n, f);' \
	"(Re)defining globals" $'  float\tf = 1.500000;' $'  int\tn = 2;' "2 1.5000"
check "globals: in name order" sh -c "grep -n 'f = 1.5' '$W/log' | cut -d: -f1 | xargs -I{} sh -c 'test {} -lt \$(grep -n \"n = 2\" \"$W/log\" | cut -d: -f1)'"

# 64-bit integers, untyped and string globals, quotes in values; a script's
# own global of the same name hides one of the command line.
row globaltypes "-g 'int big=9223372036854775807' -g 'word=a \"b\" c' -g 'char* s=x' -g 'int n = 3'" \
	'int n = 7; int main () { printf ("%d %s %s %d\n", big, word, s, n); return 0; }' \
	$'  int\tbig = 9223372036854775807;' $'  char*\tword = "a \\"b\\" c";' $'  char*\ts = "x";' \
	$'  int\tn = 3;' '9223372036854775807 a "b" c x 7'

# Without -g nothing is announced.
row noglobals "" 'printf ("%d\n", bit_and (12, 10));' "8"
check "noglobals: no announcement" hasnt "(Re)defining globals"

finish
