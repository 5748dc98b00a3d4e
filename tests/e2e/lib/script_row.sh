# A script run with -e as one table row, for the script end-to-end tests.
# Needs common.sh's setup (W, P, src) before use.
#
# row NAME EXIT "OPTIONS" SCRIPT TEXT... (OPTIONS split as shell words): runs
# SCRIPT (a body without "main" goes inside "int main () { ... return 0; }")
# on ROW_DOC (examples/one-page.vezi unless set) with the main log $W/NAME.log,
# checks the exit code, the PDF (written exactly when the exit is 0; the HTML
# file instead with --desttype html) and every
# TEXT in the output and the log.
row() {
	local name=$1 want=$2 opts=$3 body=$4
	shift 4
	[[ $body == *"main ("* ]] || body="int main () { $body return 0; }"
	printf '%s\n' "$body" >"$W/$name.c"
	rm -f "$W/o.pdf" "$W/o.html"
	local -a o
	eval "o=($opts)"
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "${ROW_DOC:-$src/examples/one-page.vezi}" -e "$W/$name.c" \
		-o "$W/o.pdf" -v "$W/$name.log" "${o[@]}" >"$W/log" 2>&1
	rc=$?
	cat "$W/$name.log" >>"$W/log" 2>/dev/null
	check "$name: exit $want" test "$rc" = "$want"
	if [ "$want" = 0 ] && [[ $opts == *"--desttype html"* ]]; then
		check "$name: HTML written" sh -c "test ! -e '$W/o.pdf' && grep -q '^</html>' '$W/o.html'"
	elif [ "$want" = 0 ]; then
		check "$name: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"
	else
		check "$name: no PDF" test ! -e "$W/o.pdf"
	fi
	local t
	for t in "$@"; do
		check "$name: has '$t'" has "$t"
	done
}
