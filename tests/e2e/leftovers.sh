#!/usr/bin/env bash
# What a run killed with -9 leaves behind is removed by the next one: the PDF
# kit's temporary files (".pdfkit-<pid>-<n>.tmp") beside an output by the
# next export into that folder, the cache folders U<pid> by the next run
# start. Only those of processes that no longer exist go, and only regular
# files and real folders of exactly those names; a cache folder kept with
# -V X stays.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
E="$src/examples/one-page.vezi"

# Process ids that are certainly gone: children that have ended.
dead() { sh -c 'exit 0' & local p=$!; wait "$p"; echo "$p"; }
d1=$(dead) d2=$(dead) d3=$(dead) d4=$(dead)
live=$$

C=$W/cache
mkdir -p "$C/U$d1/sub" "$C/U$live" "$C/Uabc" "$C/U${d2}x" "$C/U$d3" "$W/elsewhere" "$W/out/.pdfkit-$d1-9.tmp"
printf 'x' >"$C/U$d1/sub/f"
printf 'x' >"$C/U$d3/.kept"
printf 'x' >"$W/elsewhere/f"
ln -s "$W/elsewhere" "$C/U$d4"
printf 'x' >"$C/U$d2"
for n in "$d1-1" "$d2-7" "$live-1" "$d1-z" "$d1-"; do
	printf 'half a PDF' >"$W/out/.pdfkit-$n.tmp"
done
printf 'x' >"$W/out/pdfkit-$d1-1.tmp"

vomra -i "$E" -o "$W/out/o.pdf"
check "exit 0" test "$rc" = 0
check "the PDF is written" sh -c "qpdf --check '$W/out/o.pdf' >/dev/null"
while IFS='|' read -r name path want; do
	if [ "$want" = gone ]; then
		check "$name: removed" test ! -e "$path" -a ! -L "$path"
	else
		check "$name: kept" test -e "$path" -o -L "$path"
	fi
done <<EOF2
kit temp of an ended process|$W/out/.pdfkit-$d1-1.tmp|gone
another kit temp of an ended process|$W/out/.pdfkit-$d2-7.tmp|gone
kit temp of a live process|$W/out/.pdfkit-$live-1.tmp|kept
kit temp with a name not a number|$W/out/.pdfkit-$d1-z.tmp|kept
kit temp without a number|$W/out/.pdfkit-$d1-.tmp|kept
a folder of a kit temp's name|$W/out/.pdfkit-$d1-9.tmp|kept
a file without the dot|$W/out/pdfkit-$d1-1.tmp|kept
cache folder of an ended process|$C/U$d1|gone
cache folder of a live process|$C/U$live|kept
cache folder kept with -V X|$C/U$d3|kept
a cache link of an ended process's name|$C/U$d4|kept
the link's target|$W/elsewhere/f|kept
a file of a cache folder's name|$C/U$d2|kept
cache folder Uabc|$C/Uabc|kept
cache folder U<pid>x|$C/U${d2}x|kept
EOF2
check "the run's own cache folder is gone" test -z "$(find "$C" -maxdepth 1 -name "U*" -newer "$W/out/o.pdf")"

# -V X keeps the run's folder, marked; the next run leaves it (a document
# with text: its measuring canvas makes the cache folder).
vomra -V X -i "$src/examples/brochure.vezi" -o "$W/out/o.pdf"
kept=$(grep -o "Xcache : '[^']*'" "$W/log" | sed "s/Xcache : '\(.*\)'/\1/")
check "-V X: the folder is kept" test -d "$kept"
check "-V X: marked" test -e "$kept/.kept"
vomra -i "$E" -o "$W/out/o.pdf"
check "-V X: a later run leaves it" test -d "$kept"

finish
