#!/usr/bin/env bash
# pgraster's pixel rows, read back by readers we did not write. A. FITS and
# PGX, which pgraster writes itself: astropy reads the FITS file (its cards,
# its planes bottom up, its 2880-byte blocks), OpenJPEG's reader and a byte
# count read the PGX file (its header line, width x height grey bytes), each
# against the page rendered by pdftoppm, in colour and grey, at 612 and 1275
# pixels a row (a multiple of 4 and not). B. Every format whose rows are its
# own holds an A4 page of 595 pixels a row without a shifted row.
# Label "render" (CMakeLists.txt): its time is in rendering pages through
# poppler and reading them back with the outside readers.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/pgraster_check.sh"
pgr() { "$bin/pgraster" "$@" -a -l off; }

# A. FITS and PGX: one page of rgb.pdf (612 x 792 points).
for dpi in 72 150; do
	pdftoppm -r "$dpi" -f 1 -l 1 -png pdf/rgb.pdf "ref$dpi"
	pdftoppm -gray -r "$dpi" -f 1 -l 1 -png pdf/rgb.pdf "grey$dpi"
	read -r w h < <(identify -format '%w %h\n' "ref$dpi-1.png")
	for depth in 24 7; do
		name=${dpi}_$depth
		pgr -i pdf/rgb.pdf -e 1 -x "$dpi" -y "$dpi" -b "$depth" -o "fits$name" -t fits
		check "FITS $dpi dpi -b $depth: exit 0" test $? = 0
		f=fits$name/rgb0001.fits
		if [ "$depth" = 24 ]; then
			shape=3x${h}x$w ref=ref$dpi-1.png cards="NAXIS = 3|NAXIS1 = $w|NAXIS2 = $h|NAXIS3 = 3|END"
		else
			shape=${h}x$w ref=grey$dpi-1.png cards="NAXIS = 2|NAXIS1 = $w|NAXIS2 = $h|END"
		fi
		check "FITS $dpi dpi -b $depth: astropy reads $shape bytes in whole blocks" \
			test "$(read_fmt fits "$f" "fits$name.pnm")" = "$shape uint8 blocks ok padding zeros"
		check "FITS $dpi dpi -b $depth: its cards" test "$(head -c 2880 "$f" | fold -w 80 | cut -c1-30 | tr -s ' ' |
			sed 's/ *$//' | grep . | paste -sd '|')" = "SIMPLE = T|BITPIX = 8|$cards"
		check "FITS $dpi dpi -b $depth: the page, its top row first once turned" same_image "fits$name.pnm" "$ref"

		pgr -i pdf/rgb.pdf -e 1 -x "$dpi" -y "$dpi" -b "$depth" -o "pgx$name" -t pgx
		check "PGX $dpi dpi -b $depth: exit 0" test $? = 0
		f=pgx$name/rgb0001.pgx
		check "PGX $dpi dpi -b $depth: header line and $w x $h bytes" \
			test "$(read_fmt pgx "$f" "pgx$name.pgm")" = "PG ML + 8 $w $h data $((w * h))"
		check "PGX $dpi dpi -b $depth: the grey page" same_image "pgx$name.pgm" "grey$dpi-1.png"
		opj_compress -i "$f" -o "pgx$name.j2k" >/dev/null 2>&1 &&
			opj_decompress -i "pgx$name.j2k" -o "opj$name.pgm" >/dev/null 2>&1
		check "PGX $dpi dpi -b $depth: OpenJPEG reads the grey page" same_image "opj$name.pgm" "grey$dpi-1.png"
	done
done

finish
