#!/usr/bin/env bash
# Renders every document fixture (tests/fixtures/vezi/**, examples/*.vezi)
# with two program folders and compares what the outputs show: the exit code,
# the text (pdftotext -layout) and the pixels of every page (pdftoppm -r 50,
# the MD5 of each page image). The PDF files themselves differ (dates, ids)
# and are not compared.
#
#   tests/render_compare.sh OLD_BIN_DIR NEW_BIN_DIR [SOURCE_DIR]
#
# Prints one row per fixture and a count; fails on any difference. The
# fixtures are rendered from a copy, so a document that writes beside itself
# leaves the source tree alone. JOBS (default 2) runs fixtures side by side.
set -uo pipefail
if [ $# -lt 2 ]; then
	echo "usage: $0 OLD_BIN_DIR NEW_BIN_DIR [SOURCE_DIR]" >&2
	exit 2
fi
old=$(cd "$1" && pwd) || exit 2
new=$(cd "$2" && pwd) || exit 2
src=$(cd "${3:-$(dirname "$0")/..}" && pwd) || exit 2
for b in "$old" "$new"; do
	[ -x "$b/vomra_pdf" ] || { echo "no program $b/vomra_pdf" >&2; exit 2; }
done
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/src/tests/fixtures" "$W/rows"
cp -r "$src/tests/fixtures/vezi" "$W/src/tests/fixtures/"
cp -r "$src/examples" "$W/src/"

# One fixture (its path below the copy): both renders, then the comparison;
# the row goes to rows/<key>.
render_both() {
	local rel=$1 key side bin dir
	key=${rel//\//__}
	dir=$(dirname "$W/src/$rel")
	for side in old new; do
		bin=$old
		[ "$side" = new ] && bin=$new
		local out="$W/$side/$key"
		mkdir -p "$out/home"
		(cd "$dir" && HOME="$out/home" timeout 600 "$bin/vomra_pdf" --no_bash_colors -x "$out/cache" \
			-i "$W/src/$rel" -o "$out/out.pdf" >"$out/log" 2>&1)
		echo $? >"$out/rc"
		if [ -s "$out/out.pdf" ]; then
			pdftotext -layout "$out/out.pdf" "$out/text" 2>/dev/null || echo "(pdftotext failed)" >"$out/text"
			pdftoppm -r 50 "$out/out.pdf" "$out/page" 2>/dev/null
			(cd "$out" && md5sum page*.p?m 2>/dev/null) >"$out/pixels"
		else
			: >"$out/text"
			: >"$out/pixels"
		fi
	done
	local o="$W/old/$key" n="$W/new/$key" verdict=same pages
	pages=$(grep -c . "$n/pixels")
	if [ "$(cat "$o/rc")" != "$(cat "$n/rc")" ]; then
		verdict="EXIT differs ($(cat "$o/rc") / $(cat "$n/rc"))"
	elif ! cmp -s "$o/text" "$n/text"; then
		verdict="TEXT differs"
	elif ! cmp -s "$o/pixels" "$n/pixels"; then
		verdict="PIXELS differ ($(diff "$o/pixels" "$n/pixels" | grep -c '^>') pages)"
	fi
	printf '%-70s %5s %5s  %s\n' "$rel" "$(cat "$n/rc")" "$pages" "$verdict" >"$W/rows/$key"
}
export -f render_both
export W old new

(cd "$W/src" && find tests/fixtures/vezi examples -name '*.vezi' | sort) >"$W/list"
tr '\n' '\0' <"$W/list" | xargs -0 -P "${JOBS:-2}" -I{} bash -c 'render_both "$1"' _ {}

printf '%-70s %5s %5s  %s\n' fixture exit pages result
cat "$W"/rows/* | sort
total=$(grep -c . "$W/list")
rows=$(cat "$W"/rows/* | wc -l)
differ=$(cat "$W"/rows/* | grep -vc ' same$')
echo "$total fixtures, $rows compared, $differ differ"
test "$rows" = "$total" && test "$differ" = 0
