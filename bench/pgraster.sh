#!/usr/bin/env bash
# pgraster against pdftoppm on the same 40 pages: pgraster writing BMP (its
# plainest format) against pdftoppm writing PPM, at 150 and 300 dpi; then the
# other formats of pgraster at 150 dpi for reference. Prints CPU seconds and
# the ratios (the aim is at most 1.3).
#
#   bench/pgraster.sh <build>/bin
set -euo pipefail
bin=$1
src=$(cd "$(dirname "$0")/.." && pwd)
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
python3 "$src/tests/e2e/lib/pgraster_pdfs.py" "$W/pdf"
qpdf --empty --pages $(for i in $(seq 10); do echo "$W/pdf/rgb.pdf $W/pdf/cmyk.pdf $W/pdf/overprint.pdf"; done) \
	-- "$W/pages.pdf"
pages=$(pdfinfo "$W/pages.pdf" | awk '/^Pages:/ {print $2}')
# CPU seconds (user + system) of one run: steadier than the wall clock on a shared machine.
seconds() { /usr/bin/time -f "%U %S" -o "$W/time" "$@" >/dev/null 2>&1; awk '{print $1 + $2}' "$W/time"; }
for r in 150 300; do
	rm -rf "$W/out"; mkdir -p "$W/out"
	ours=$(seconds "$bin/pgraster" -i "$W/pages.pdf" -t bmp -x $r -y $r -o "$W/out" -f -a -l off)
	plain=$(seconds pdftoppm -r $r "$W/pages.pdf" "$W/out/ref")
	crop=$(seconds pdftoppm -cropbox -r $r "$W/pages.pdf" "$W/out/ref")
	printf "%d pages at %d dpi, CPU s: pgraster BMP %.2f, pdftoppm PPM %.2f (ratio %.2f), -cropbox %.2f (ratio %.2f)\n" \
		"$pages" $r "$ours" "$plain" "$(echo "$ours / $plain" | bc -l)" "$crop" "$(echo "$ours / $crop" | bc -l)"
done
for t in png jpg tif; do
	rm -rf "$W/out"; mkdir -p "$W/out"
	printf "pgraster %s at 150 dpi: %.2f CPU s\n" $t "$(seconds "$bin/pgraster" -i "$W/pages.pdf" -t $t -o "$W/out" -f -a -l off)"
done
