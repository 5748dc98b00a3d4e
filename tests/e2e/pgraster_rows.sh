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

# B. The A4 page at 72 dpi, 595 pixels a row (no multiple of 4, nor of 2 or
# 8): each format read back against the page of its depth, colour and grey
# by pdftoppm, 1 bit as ImageMagick thresholds pdftoppm's page; a row that
# kept a bitmap's padding would shift every later row. Lossless roads are
# chosen where a format has one (-c); "pixels" is how many may differ by
# more than 15 %. Readers: ImageMagick unless the row names one (gs for
# PostScript; our readers of pgraster_read.py for SKA, MAT and PCL's raster
# rows, which no tool here reads; astropy; OpenJPEG). Not here: EMF (no
# reader in the packages of scripts/install-deps; its header is checked in
# pgraster_formats, its rows are WMF's), PCD (its images have the fixed sizes of Photo CD), BMP
# (its rows are padded by its definition; checked in pgraster). Bounds above
# 0, as ImageMagick 6.9.11.60+dfsg-1.6+deb12u17 reads and writes: JPEG, JNG
# and the metafile renderer's resampling of WMF about 0.8 % and 1.1 %; PALM's
# palette of its own 1 pixel; its PDB codec changes one run of 68 pixels of
# this page, at a width of 608 (a multiple of 16) as well.
pdftoppm -r 72 -png pdf/a4.pdf a4
pdftoppm -gray -r 72 -png pdf/a4.pdf a4grey
convert a4-1.png -grayscale Rec601Luma -threshold 50% a4mono.png
check "the A4 page is 595 x 842 pixels at 72 dpi" test "$(identify -format '%wx%h' a4-1.png)" = 595x842
# Reads FILE with READER into read.png.
read_back() { # reader file
	case $1 in
	im) convert "$2[0]" read.png ;;
	crop) convert "$2[0]" -crop 595x842+0+0 +repage read.png ;;
	gs) gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -o read.png "$2" ;;
	wmf) convert -density 72 "$2" read.png ;;
	ska | mat | fits | pcl) read_fmt "$1" "$2" read.pnm >/dev/null && convert read.pnm read.png ;;
	opj) opj_compress -i "$2" -o read.j2k >/dev/null 2>&1 && opj_decompress -i read.j2k -o read.pgm >/dev/null 2>&1 &&
		convert read.pgm read.png ;;
	esac
}
within() { [[ $1 =~ ^[0-9]+$ ]] && (($1 <= $2)); }
while IFS='|' read -r format options reader ref pixels; do
	rm -f read.png
	# shellcheck disable=SC2086
	pgr -i pdf/a4.pdf -x 72 -y 72 -o "a4_$format" -t "$format" $options
	read_back "$reader" "a4_$format/a40001.$format" 2>/dev/null
	got=$(identify -format '%wx%h' read.png 2>/dev/null)
	what="$format${options:+ $options} at 595 pixels a row"
	check "$what: read as 595 x 842" test "$got" = 595x842
	ae=$(compare -metric AE -fuzz 15% read.png "a4$ref.png" null: 2>&1)
	check "$what: at most $pixels pixels off ($ae)" within "$ae" "$pixels"
done <<'TABLE'
gif||im|-1|0
jpg||im|-1|5000
png||im|-1|0
ico||im|-1|0
tif|-c lzw|im|-1|0
tga||im|-1|0
pcx||im|-1|0
wbmp||im|mono|0
wmf||wmf|-1|7000
jp2||im|-1|0
jpc||im|-1|0
pgx||opj|grey-1|0
pnm||im|-1|0
ras||im|-1|0
jbg||im|mono|0
mng|-c lzw|im|-1|0
ska||ska|-1|0
dcx||im|-1|0
psd||im|-1|0
fits||fits|-1|0
xpm||im|-1|0
xbm|-b 1|im|mono|0
viff||im|-1|0
pcl||pcl|-1|0
ps||gs|-1|0
eps||gs|-1|0
ps2|-c lzw|gs|-1|0
eps2|-c rle|gs|-1|0
ps3|-c zip|gs|-1|0
eps3|-c lzw|gs|-1|0
epsf||gs|-1|0
pdb|-b 1|crop|mono|68
art|-b 1|im|mono|0
jng||im|-1|5000
palm||im|-1|1
sgi||im|-1|0
vicar||im|grey-1|0
sun||im|-1|0
ptif|-c lzw|im|-1|0
ppm||im|-1|0
pgm||im|grey-1|0
pbm|-b 1|im|mono|0
pam||im|-1|0
pict|-c rle|im|-1|0
mat||mat|-1|0
fax|-b 1|crop|mono|0
dpx||im|-1|0
dib||im|-1|0
avs||im|-1|0
TABLE

finish
