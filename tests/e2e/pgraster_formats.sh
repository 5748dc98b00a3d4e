#!/usr/bin/env bash
# pgraster writes every one of its 52 formats: read back by identify, gs, file
# and small readers (SKA, MAT, the EMF header), with the depths, compressions
# and page sizes of each format; a page whose file cannot be written counts as
# failed; no file is left in the temporary folder or beside the program.
# identify's labels (format names %m, class %r, type, colour space, compression
# names %C) are asserted as ImageMagick 6.9.11.60+dfsg-1.6+deb12u17 prints them;
# the files' own fields are read in pgraster and pgraster_rows.
# Label "render" (CMakeLists.txt): the sanitizer run leaves it out. Its time
# is in its hundred runs of pgraster, each drawing the same page through
# poppler and most handing it to MagickWand (libraries built without the
# sanitizers, a run three times slower under them), and in identify, compare
# and gs; pgraster's own writers and encoders, on every road of a page that
# cannot be written, run under the sanitizers in whole.pgraster.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/pgraster_check.sh"

# The program runs from a folder of its own, with a temporary folder of its
# own: both must be as empty afterwards as before.
mkdir -p prog tmp
cp "$bin/pgraster" prog/
pgr() { TMPDIR=$work/tmp "$work/prog/pgraster" "$@"; }
touch stamp
sleep 1

# One page at 72 dpi (612 x 792 pixels): out/NAME/rgb0001.EXT.
page() { # name format options...
	pgr -i pdf/rgb.pdf -e 1 -x 72 -y 72 -o "out/$1" -t "$2" -a -l off "${@:3}"
}
file_of() { ls "out/$1"/rgb0001.* 2>/dev/null | head -1; }
pdftoppm -r 72 -f 1 -l 1 -png pdf/rgb.pdf ref
page b1 png -b 1
page g8 png -b 7

# A. The image-kit formats: depth, grey and colour table as identify reads them
# (its labels as ImageMagick 6.9.11.60+dfsg-1.6+deb12u17 prints them; PGX, which
# this ImageMagick does not read, is checked byte by byte in pgraster_rows).
while IFS='|' read -r name format options want; do
	# shellcheck disable=SC2086
	page "$name" "$format" $options
	# format, class (Pseudo: a colour table) and colour space; "2" when at most two colours
	got=$(identify -format '%m %r %k\n' "$(file_of "$name")" 2>&1 | head -1 |
		awk '{print $1, $2, $3, ($NF <= 2 ? 2 : "")}' | xargs)
	check "$format $options: $want" test "$got" = "$want"
done <<'TABLE'
gif|gif||GIF PseudoClass sRGB
gif1|gif|-b 1|GIF PseudoClass Gray 2
ico|ico||PNG DirectClass sRGB
ico4|ico|-b 4|PNG PseudoClass sRGB
tga|tga||TGA DirectClass sRGB
tga8|tga|-b 8|TGA PseudoClass sRGB
tga7|tga|-b 7|TGA DirectClass Gray
pcx|pcx||PCX DirectClass sRGB
wbmp|wbmp||WBMP PseudoClass Gray 2
jp2|jp2||JP2 DirectClass sRGB
jp2g|jp2|-b 7|JP2 DirectClass Gray
jpc|jpc||J2K DirectClass sRGB
pnm|pnm||PPM DirectClass sRGB
pnmg|pnm|-b 3|PGM DirectClass Gray
ras|ras||SUN DirectClass sRGB
jbg|jbg||JBG PseudoClass Gray 2
TABLE
check "GIF is PseudoClass with at most 256 colours" \
	test "$(identify -format '%r %k' out/gif/rgb0001.gif | awk '{print $1, ($NF <= 256)}')" = "PseudoClass 1"
check "4-bit ICO has at most 16 colours" test "$(identify -format '%k' out/ico4/rgb0001.ico)" -le 16
check "JPC is a bare code stream" test "$(head -c 4 out/jpc/rgb0001.jpc | od -An -tx1 | tr -d ' ')" = ff4fff51

# GIF codings: none, run-length and LZW decode to the same pixels, in that order of size.
for c in none rle lzw; do page "gif_$c" gif -c "$c"; done
size() { stat -c %s "$(file_of "$1")"; }
check "GIF -c none, rle, lzw: the same pixels" test "$(compare -metric AE out/gif_none/rgb0001.gif out/gif_lzw/rgb0001.gif null: 2>&1) $(compare -metric AE out/gif_rle/rgb0001.gif out/gif_lzw/rgb0001.gif null: 2>&1)" = "0 0"
check "GIF without compression takes a code per pixel" test "$(size gif_none)" -gt $((612 * 792))
check "GIF run-length lies between none and LZW" \
	test "$(size gif_none)" -gt "$(size gif_rle)" -a "$(size gif_rle)" -gt "$(size gif_lzw)"

# Lossless formats at 24 bits look like the page; 8-bit GIF and SKA too.
for name in ico tga pcx pnm ras gif; do
	check "$name looks like the page" same_image "$(file_of $name)" ref-1.png
done

# SKA: 8 bits by default, 4 bits for 1 and 4 (grey at 3), read back by our reader.
page ska ska
page ska1 ska -b 1
page ska3 ska -b 3
read -r w h top < <(read_fmt ska out/ska/rgb0001.ska ska.ppm)
check "SKA is 612 x 792 with 8-bit indices" test "$w $h $((top > 15))" = "612 792 1"
check "SKA looks like the page" same_image ska.ppm ref-1.png
read -r w h top < <(read_fmt ska out/ska1/rgb0001.ska ska1.ppm)
check "SKA asked at 1 bit uses 4-bit indices" test "$w $h $((top <= 15))" = "612 792 1"
read -r w h top < <(read_fmt ska out/ska3/rgb0001.ska ska3.ppm)
check "grey SKA at 4 bits looks like the grey page" test "$(identify -format '%[type]' ska3.ppm) $((top <= 15))" = "Grayscale 1"

# WMF: read at the page size; EMF: a header frame of the page size in 0.01 mm.
page wmf wmf
page emf emf -x 150 -y 150
check "WMF is read at the page size" test "$(identify -format '%m %wx%h' out/wmf/rgb0001.wmf)" = "WMF 612x792"
check "WMF at 150 dpi is 1275 x 1650 pixels" test "$(identify -density 150 -format '%wx%h' out/wmf/rgb0001.wmf)" = 1275x1650
convert -density 72 out/wmf/rgb0001.wmf wmf.png
# (the metafile renderer resamples the bitmap: 1 % of the pixels may differ)
check "the WMF shows the page" same_image wmf.png ref-1.png 10
check "file calls the EMF a Windows Enhanced Metafile" grep -q "Windows Enhanced Metafile" <(file out/emf/rgb0001.emf)
check "EMF header frame" test "$(read_fmt emf out/emf/rgb0001.emf)" = \
	"bounds 0 0 1274 1649 frame 0 0 21590 27940 signature 464d4520 version 10000 size ok records 12 device 1275x1650 mm 216x279 app www"

# B. The engine formats: every code writes a file that identify reads (PCL
# and the PostScript family aside), each at the requested depth.
engine="mng dcx psd fits xpm xbm viff pcl ps eps ps2 eps2 ps3 eps3 pdb art jng palm sgi vicar sun ptif ppm pgm pbm pam pict pcd epsf mat fax dpx dib avs"
for f in $engine; do
	page "e_$f" "$f"
	check "$f written" test -s "out/e_$f/rgb0001.$f"
	case $f in
	pcl) check "pcl is PCL" test "$(head -c 2 out/e_pcl/rgb0001.pcl | od -An -c | tr -d ' ')" = '033E' ;;
	ps | eps | ps2 | eps2 | ps3 | eps3 | epsf)
		# 24 bits default to DCT at levels 2 and 3: 1 % of the pixels may differ
		gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -o "$f.png" "out/e_$f/rgb0001.$f" 2>&1
		check "gs renders $f like the page" same_image "$f.png" ref-1.png 10 ;;
	# ImageMagick 6.9.11.60+dfsg-1.6+deb12u17 reads no FITS file at all (neither its own nor astropy's)
	fits) check "astropy reads fits" test "$(read_fmt fits out/e_fits/rgb0001.fits fits.ppm)" = \
		"3x792x612 uint8 blocks ok padding zeros" ;;
	# identify's quick header read of MAT fails in ImageMagick 6.9.11.60+dfsg-1.6+deb12u17; a full read works
	mat) check "ImageMagick reads mat" convert out/e_mat/rgb0001.mat -format '%m %wx%h' info: >/dev/null ;;
	*) check "identify reads $f" identify "out/e_$f/rgb0001.$f" >/dev/null ;;
	esac
done
check "PBM is one bit" test "$(identify -format '%[type]' out/e_pbm/rgb0001.pbm)" = Bilevel
page e_psd1 psd -b 1
check "PSD asked at 1 bit is black and white" test "$(identify -format '%k\n' out/e_psd1/rgb0001.psd | head -1)" -le 2
for f in ppm pam psd; do
	check "$f looks like the page" same_image "out/e_$f/rgb0001.$f" ref-1.png
done

# MAT: a uint8 array of height x width x 3, read by scipy.io.
check "MAT holds a uint8 array of 792 x 612 x 3" test "$(read_fmt mat out/e_mat/rgb0001.mat mat.ppm)" = "792x612x3 uint8"
check "MAT looks like the page" same_image mat.ppm ref-1.png
page e_mat7 mat -b 7
check "grey MAT is 792 x 612" test "$(read_fmt mat out/e_mat7/rgb0001.mat mat7.ppm)" = "792x612 uint8"
check "grey MAT looks like the grey page" same_image mat7.ppm out/g8/rgb0001.png

# Compression pairs: PTIF and MNG as identify names them, PALM and PICT too.
while IFS='|' read -r format c want; do
	extra=()
	[[ $c = g4 || $c = g3 ]] && extra=(-b 1)
	page "c_${format}_$c" "$format" -c "$c" "${extra[@]}"
	check "$format -c $c: $want" test "$(identify -format '%C\n' "$(file_of "c_${format}_$c")" | head -1)" = "$want"
done <<'TABLE'
ptif|none|None
ptif|lzw|LZW
ptif|jpeg|JPEG
ptif|packbits|RLE
ptif|g4|Group4
ptif|g3|Fax
ptif|rle|RLE
ptif|zip|Zip
mng|lzw|Zip
palm|rle|RLE
pict|jpeg|JPEG
TABLE
page c_mng_jpeg mng -c jpeg
check "MNG -c jpeg holds a JPEG image (JDAT)" grep -q JDAT out/c_mng_jpeg/rgb0001.mng

# PostScript: the filters in the header, and every coding renders the page
# (1-bit and grey pages against our own PNG of the same depth).
while IFS='|' read -r format options filters ref; do
	name="ps_${format}_$(echo "$options" | tr -c 'a-z0-9' _)"
	# shellcheck disable=SC2086
	page "$name" "$format" $options
	f=$(file_of "$name")
	got=$(head -20 "$f" | grep -oE '/[A-Za-z0-9]+Decode|readhexstring' | tr '\n' ' ')
	check "$format $options filters: $filters" test "$got" = "$filters "
	gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -o "$name.png" "$f" 2>&1
	# shellcheck disable=SC2086 # the reference may carry a per-mille bound
	check "$format $options renders like the page" same_image "$name.png" $ref
done <<'TABLE'
ps||readhexstring|ref-1.png
ps|-b 1|readhexstring|out/b1/rgb0001.png
ps2|-c none|/ASCII85Decode|ref-1.png
ps2|-c lzw|/ASCII85Decode /LZWDecode|ref-1.png
ps2|-c rle|/ASCII85Decode /RunLengthDecode|ref-1.png
ps2|-c jpeg -q 100|/ASCII85Decode /DCTDecode|ref-1.png 10
eps2|-c g3 -b 1|/ASCII85Decode /CCITTFaxDecode|out/b1/rgb0001.png
ps2|-c zip|/ASCII85Decode|ref-1.png
ps3|-c zip|/ASCII85Decode /FlateDecode|ref-1.png
eps3|-c lzw -b 4|/ASCII85Decode /LZWDecode|ref-1.png
ps3|-c zip -b 7|/ASCII85Decode /FlateDecode|out/g8/rgb0001.png
TABLE

# EPS at 150 dpi: the bounding box is the page, and gs -dEPSCrop matches pdftoppm.
pgr -i pdf/rgb.pdf -e 1 -x 150 -y 150 -o out/eps150 -t eps -a -l off
check "EPS bounding box is the page size" grep -qx "%%BoundingBox: 0 0 612 792" out/eps150/rgb0001.eps
check "EPS has the EPSF header" test "$(head -1 out/eps150/rgb0001.eps)" = "%!PS-Adobe-3.0 EPSF-3.0"
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r150 -sDEVICE=png16m -o eps150.png out/eps150/rgb0001.eps
pdftoppm -r 150 -f 1 -l 1 -png pdf/rgb.pdf ref150
same_within_2px() {
	local a b
	a=$(identify -format '%w %h' "$1")
	b=$(identify -format '%w %h' "$2")
	read -r w1 h1 <<<"$a"
	read -r w2 h2 <<<"$b"
	((w1 - w2 <= 2 && w2 - w1 <= 2 && h1 - h2 <= 2 && h2 - h1 <= 2)) && same_image "$1" "$2"
}
check "EPS at 150 dpi through gs -dEPSCrop matches pdftoppm" same_within_2px eps150.png ref150-1.png
pgr -i pdf/rgb.pdf -e 1 -o out/eps_sized -t eps -w 306 -h 396 -a -l off
check "EPS with a target size: 72 dpi" grep -qx "%%BoundingBox: 0 0 306 396" out/eps_sized/rgb0001.eps

# A page whose file cannot be written counts as failed, on every road.
for f in gif ska wmf emf mat ps3 psd tga; do
	mkdir -p "blocked_$f/rgb0001.$f"
	pgr -i pdf/rgb.pdf -e 1 -x 72 -y 72 -o "blocked_$f" -t "$f" -f -a -l off
	check "$f: an unwritable page gives exit 2" test $? = 2
	check "$f: no temporary file left" test "$(ls "blocked_$f")" = "rgb0001.$f"
done
# The conversion library refusing its format (a policy that forbids it) fails the page.
mkdir -p policy
cat >policy/policy.xml <<'XML'
<policymap><policy domain="coder" rights="none" pattern="PSD" /></policymap>
XML
MAGICK_CONFIGURE_PATH=$work/policy pgr -i pdf/rgb.pdf -e 1 -x 72 -y 72 -o refused -t psd -a -l "$work/refused.log"
check "a refused format gives exit 2" test $? = 2
check "a refused format is logged as failed" grep -qx "Status=One or more pages false." <(tr -d '\r' <refused.log)
check "a refused format leaves no file" test -z "$(ls refused 2>/dev/null)"

# Nothing new beside the program or in the temporary folder; nothing of ours in /tmp.
check "nothing left beside the program" test "$(find prog -mindepth 1 -newer stamp | wc -l)" = 0
check "nothing left in the temporary folder" test "$(find tmp -mindepth 1 -newer stamp | wc -l)" = 0
check "no TIFF or bitmap left in /tmp" test "$(find /tmp -maxdepth 1 -newer stamp -type f \( -name '*.tif' -o -name '*.bmp' \) | wc -l)" = 0

finish
