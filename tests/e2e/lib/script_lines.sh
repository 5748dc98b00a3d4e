# A script run with -e whose output lines are checked whole, for the value
# type end-to-end tests. Needs common.sh's setup (W, P, src) before use.
#
# row NAME SCRIPT LINE...: runs SCRIPT on the one-page example (a body
# without "main" goes inside "int main () { ... return 0; }"), checks exit 0,
# no sanitizer report, and that every LINE is a whole line of the output.
row() {
	local name=$1 body=$2
	shift 2
	[[ $body == *"main ("* ]] || body="int main () { $body return 0; }"
	printf '%s\n' "$body" >"$W/$name.c"
	vomra -i "$src/examples/one-page.vezi" -e "$W/$name.c" -o "$W/o.pdf"
	check "$name: exit 0" test "$rc" = 0
	check "$name: no sanitizer report" hasnt "Sanitizer"
	local t
	for t in "$@"; do
		check "$name: has '$t'" grep -qxF -- "$t" "$W/log"
	done
}

