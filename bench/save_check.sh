#!/usr/bin/env bash
# Saving long documents: generated catalogues of the given page counts, each
# rendered with and without --save; prints the wall time and the peak RSS of
# both runs, the save's time per page, then the wall time and peak RSS of
# rendering the saved document against the original's, and checks that it
# renders to the same text.
#
#   bench/save_check.sh <build> [pages ...]     (pages: 1000 4000 10000)
set -uo pipefail
build=$1
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 4000 10000)
src=$(cd "$(dirname "$0")/.." && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
source "$src/tests/e2e/lib/common.sh"
P="$build/bin/vomra_pdf"
mkdir -p "$W/home"
timed() { # OUT ARGS...: runs the program, "seconds KB" into OUT
	local out=$1
	shift
	HOME="$W/home" /usr/bin/time -f "%e %M" -o "$out" "$P" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
}
for n in "${sizes[@]}"; do
	"$build/examples/make_catalogue" "$n" "$W/c.vezi" >/dev/null
	# The generated settings get the companions of the last used UID, which
	# a document needs to be saved.
	sed -i 's|<settings last_used_uid="\([0-9]*\)"|<settings last_used_uid="\1" pageelements_shown="0" rgb_colorprofile="" cmyk_colorprofile="" color_priority=""|' "$W/c.vezi"
	timed "$W/plain" -i "$W/c.vezi" -o "$W/a.pdf"
	check "$n pages: renders" test $? = 0
	timed "$W/saved" -i "$W/c.vezi" -o "$W/b.pdf" --save "$W/s.vezi"
	check "$n pages: renders and saves" test $? = 0
	read -r t0 m0 <"$W/plain"
	read -r t1 m1 <"$W/saved"
	awk -v n="$n" -v t0="$t0" -v t1="$t1" -v m0="$m0" -v m1="$m1" 'BEGIN {
		printf "%d pages: %.2f s / %d KB without, %.2f s / %d KB with --save; save %.3f ms a page, RSS x %.3f\n",
			n, t0, m0, t1, m1, (t1 - t0) * 1000 / n, m1 / m0 }'
	timed "$W/again" -i "$W/s.vezi" -o "$W/c.pdf"
	check "$n pages: the saved document renders" test $? = 0
	read -r t2 m2 <"$W/again"
	awk -v n="$n" -v t0="$t0" -v t2="$t2" -v m0="$m0" -v m2="$m2" 'BEGIN {
		printf "%d pages: the saved document renders in %.2f s / %d KB; RSS x %.3f of the original render\n",
			n, t2, m2, m2 / m0 }'
	check "$n pages: the same text" cmp -s <(pdftotext -layout "$W/a.pdf" -) <(pdftotext -layout "$W/c.pdf" -)
	rm -f "$W"/*.pdf "$W/s.vezi"
done
finish
