#!/usr/bin/env bash
# pgraster against pdftoppm on the same 40 pages: pgraster writing BMP (its
# plainest format) against pdftoppm writing PPM, at 150 and 300 dpi; then the
# other formats of pgraster at 150 dpi for reference. Prints seconds and the
# ratio (the aim is at most 1.3).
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
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
for r in 150 300; do
	rm -rf "$W/out"; mkdir -p "$W/out"
	ours=$(seconds "$bin/pgraster" -i "$W/pages.pdf" -t bmp -x $r -y $r -o "$W/out" -f -a -l off)
	theirs=$(seconds pdftoppm -r $r "$W/pages.pdf" "$W/out/ref")
	printf "%d pages at %d dpi: pgraster BMP %.2f s, pdftoppm PPM %.2f s, ratio %.2f\n" \
		"$pages" $r "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l)"
done
for t in png jpg tif; do
	rm -rf "$W/out"; mkdir -p "$W/out"
	printf "pgraster %s at 150 dpi: %.2f s\n" $t "$(seconds "$bin/pgraster" -i "$W/pages.pdf" -t $t -o "$W/out" -f -a -l off)"
done
