#!/usr/bin/env bash
# Barcodes, image clip settings, Image objects and HTML tools of scripts on
# one page with the empty graphic frame bc (200 x 120) and the graphic frame
# f holding a TIFF with two clipping paths and an alpha channel. Barcodes are
# read back with zbarimg from pdftoppm pages, images listed with pdfimages,
# pixels probed in pdftoppm output, XHTML checked with xmllint. Rows as in
# lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
mkdir -p "$W/img"
python3 "$src/tests/e2e/lib/cliptiff.py" "$W/img/clip2.tif" two
sed "s|IMGDIR|$W/img|g" "$src/tests/fixtures/vezi/script_images/doc.vezi" >"$W/doc.vezi"
# The same page without the TIFF (its folder does not exist): no raster image.
sed "s|IMGDIR|$W/none|g" "$src/tests/fixtures/vezi/script_images/doc.vezi" >"$W/bare.vezi"
ROW_DOC=$W/bare.vezi

decl='ItemRef bc = item::alloc (); ItemRef f = item::alloc (); ItemList l = itemlist::pageframes (1); char b[400]; char s[40]; char big[2400]; int i; int fh; int r1; int r2; int r3; int r4; int r5; int r6;'
pre="$decl itemlist::get (l, bc, 0); itemlist::get (l, f, 1);"
irow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
# zbarimg's reading of page 1 of $W/o.pdf at 300 dpi.
codes() { rm -f "$W/z"-*.png; pdftoppm -r 300 -png -f 1 -l 1 "$W/o.pdf" "$W/z" && zbarimg -q "$W"/z-*.png; }
reads() { codes | grep -qxF -- "$1"; }
# Whether page 1 of $W/o.pdf holds a pure red pixel.
has_red() { pdftoppm -r 72 -f 1 -l 1 "$W/o.pdf" "$W/r" && python3 -c '
import sys
d = open(sys.argv[1], "rb").read()
w, h = map(int, d.split(maxsplit=4)[1:3])
p = d[-(w * h * 3):]
sys.exit(0 if any(p[i] > 200 and p[i + 1] < 60 and p[i + 2] < 60 for i in range(0, len(p), 3)) else 1)' "$W"/r-*1.ppm; }

# --- barcodes ---
irow bc_ean13 0 'printf ("<%d ", image::barcode (bc, "4006381333931", "ean13"));
	printf ("%d>\n", file::exists ("$CACHE/my_temp_files/barcode_1.ps"));
	fh = file::open ("$CACHE/my_temp_files/barcode_1.ps", "r"); i = file::read (fh, b, 300); file::close (fh); b[299] = 0; printf ("%s\n", b);' \
	"<0 1>" "%%BoundingBox: 0 0 144 92" "10 10 moveto (4006381333931) (includetext ) /ean13 /uk.co.terryburton.bwipp findresource exec"
check "bc_ean13: zbarimg reads the code" reads "EAN-13:4006381333931"
check "bc_ean13: no raster image" test "$(pdfimages -list "$W/o.pdf" | tail -n +3 | wc -l)" = 0

irow bc_checks 0 'r1 = image::barcode (bc, "4006381333931", "ean13");
	r2 = image::barcode (bc, "4006381333932", "ean13"); r3 = image::barcode (bc, "400638133393", "ean13");
	r4 = image::barcode (bc, "4006381333931", "ean13");
	printf ("<%d %d %d %d %d %d>\n", r1, r2, r3, r4, file::exists ("$CACHE/my_temp_files/barcode_2.ps"), file::exists ("$CACHE/my_temp_files/barcode_3.ps"));' \
	"<0 302 303 0 1 0>" "# image::barcode error : ean13 code (4006381333932) wrong, checknum must be 1, but is 2." \
	"# image::barcode error : ean13 code (400638133393) of wrong length 12."

qr='strcpy (s, "ABCDEFGHIJKLMNO"); for (i = 0; i < 2332; i++) big[i] = 97 + i % 26; big[2332] = 0;'
irow bc_qr 0 "$qr"'r1 = image::barcode (bc, big, "qrcode");
	r2 = image::barcode (bc, big, "qrcode", 144, 144, 10, 10, "eclevel", "L");
	r3 = image::barcode (bc, s, "qrcode", 144, 144, 10, 10, "version", 1);
	r4 = image::barcode (bc, s, "qrcode", 144, 144, 10, 10);
	r5 = image::barcode (bc, s, "qrcode", 144, 120, 10, 10); printf ("<%d %d %d %d %d>\n", r1, r2, r3, r4, r5);' \
	"<-1 0 -1 0 0>" \
	"# QRCode error : Cannot create QRCode, string too long. (String length is 2332 bytes, but max length for error correction 'M' is 2331 bytes.)" \
	"# QRCode error : Cannot create QRCode, string too long for the given version 1. (String length is 15 bytes, but max length for error correction 'M' and version 1 is 14 bytes.)"
# (A page 144 high placed at the top of the 120 high frame loses its lower
# 24 points and the code's lower rows with them: the last code is read.)
check "bc_qr: zbarimg reads the code" reads "QR-Code:ABCDEFGHIJKLMNO"

irow bc_code128 0 'printf ("<%d>\n", image::barcode (bc, "A(B)\\x", "code128"));' "<0>" '10 10 moveto (A\(B\)\\x) (includetext ) /code128 '
check "bc_code128: zbarimg reads the code" reads 'CODE-128:A(B)\x'
irow bc_color 0 'printf ("<%d>\n", image::barcode (bc, "4006381333931", "ean13", 144, 92, 10, 10, "barcolor", "FF0000", "textsize", 8, "guardwhitespace"));' \
	"<0>" "(includetext  barcolor=FF0000 color=FF0000 textsize=8.000000)"
check "bc_color: a red bar" has_red
check "bc_color: zbarimg reads the code" reads "EAN-13:4006381333931"

# Unsafe types and option values run nothing; a double quote is an ordinary
# character; options read only in pairs; an encoder error shows as a
# missing image, never as a drawn page.
irow bc_safe 0 'r1 = image::barcode (bc, "1", "ean13 /x");
	r2 = image::barcode (bc, "4006381333931", "ean13", 144, 92, 10, 10, "barcolor", "FF0000) pop (x");
	r3 = image::barcode (bc, "4006381333931", "ean13", 144, 92, 10, 10, "options", "x%y");
	r4 = image::barcode (bc, "a\"b", "code128", 144, 92, 10, 10, "guardwhitespace", 1, "includecheck", 1, "options", "suppresstext");
	printf ("<%d %d %d %d %d %d>\n", r1, r2, r3, r4, image::barcode (0, "1", "ean13"), image::barcode (bc, "", "ean13"));' \
	"<1116 1116 1116 0 1244 1116>" "moveto (a\"b) (  guardwhitespace includecheck ) /code128 " \
	"# image::barcode error : the value of option 'barcolor' may not hold"
check "bc_safe: zbarimg reads the code" reads 'CODE-128:a"b'
irow bc_encoder_error 0 'r1 = image::barcode (bc, "ABCDEFGH", "ean8"); printf ("<%d>\n", r1);' "<-1>" "Cannot convert" \
	"# image::barcode error : the ean8 page of (ABCDEFGH) cannot be drawn" "my_temp_files/barcode_1.ps"
check "bc_encoder_error: reported missing" sh -c "grep -A3 'missing images' '$W/bc_encoder_error.log' | grep -q barcode_1.ps"

# --- clipping paths, alpha channels, Image objects ---
ROW_DOC=$W/doc.vezi
# A pixel of page 1 of $W/o.pdf at 72 dpi: kind (dark, light) x y.
px() { pdftoppm -r 72 -f 1 -l 1 "$W/o.pdf" "$W/p" && python3 -c '
import sys
d = open(sys.argv[1], "rb").read()
w, h = map(int, d.split(maxsplit=4)[1:3])
p = d[-(w * h * 3):]
i = (int(sys.argv[4]) * w + int(sys.argv[3])) * 3
sys.exit(0 if (max(p[i:i + 3]) < 100 if sys.argv[2] == "dark" else min(p[i:i + 3]) > 235) else 1)' "$W"/p-*1.ppm "$@"; }
irow clip_none 0 'printf ("<%d>\n", image::setclip (f, -2));' "<0>"
check "clip_none: the whole picture" px dark 315 100
irow clip 0 'r1 = image::setclip (f, -5); r2 = image::setclip (bc, -2); r3 = image::setclip (bc, 0);
	r4 = image::setclip2 (f, -3, "Path 2"); printf ("<%d %d %d %d %d>\n", r1, r2, r3, r4, image::setclip (0));' "<1226 0 -1 0 1115>"
check "clip: inside path 2 drawn" px dark 350 100
check "clip: outside path 2, inside path 1 not drawn" px light 315 100
irow alpha 0 'r1 = image::set_alpha_channel (f, 0); r2 = image::setalpha2 (f, 0, "Alpha 1"); r3 = image::set_alpha_channel (f, -4);
	r4 = image::set_alpha_channel (f, -3); printf ("<%d %d %d %d %d>\n", r1, r2, r3, r4, image::setalpha2 (bc, 1, "x"));' "<1286 0 1226 0 -1>"
check "alpha: the picture is drawn" px dark 350 100
convert -size 20x10 xc:blue "$W/img/x.jpg"
size=$(stat -c %s "$W/img/x.jpg")
row image_objects 0 "" "Image i = image::new (\"$W/img/x.jpg\"); Image e = image::new ();
	printf (\"<%d %d %d %d %d \", image::new (\"a\", \"b\"), image::bytes (), image::bytes (i), image::bytes (e), image::release (e));
	printf (\"%d %d>\\n\", image::bytes (image::new (\"$W/none.jpg\")), image::delete (i));" "<0 101 $size 0 0 0 0>"

# --- HTML tools ---
ROW_DOC=$W/bare.vezi
row html 0 "" 'String s = string::alloc (); String t = string::alloc (); int fh;
	string::set (s, html::tidy ("<p>a<b>b</p>")); fh = file::open ("'"$W"'/tidy.html", "w"); file::write (fh, string::get (s)); file::close (fh);
	string::set (t, html::to_tagged ("<b>x</b>", "kPrefix", "")); printf ("<%s>\n", string::get (t));
	string::set (t, html::to_tagged ("<b>x</b>")); printf ("<%s>\n", string::get (t));
	string::set (t, html::to_tagged ("<b>x</b>", 5)); printf ("[%s]\n", string::get (t));
	string::set (t, html_tools::to_tagged ("<b>x</b>", "kPrefix", "", "kCSSUnescapeMode")); printf ("(%s)\n", string::get (t));
	string::set (t, html::export_frame (0)); printf ("{%s}\n", string::get (t));' \
	"<<cTypeface:@Weight700>x<cTypeface:>>" "<%!TT<cTypeface:@Weight700>x<cTypeface:>>" "[]" \
	"(<cTypeface:@Weight700>x<cTypeface:>)" "{}" "Tidying:	<p>a<b>b</p>"
check "html: xmllint accepts the tidied text" xmllint --noout "$W/tidy.html"
check "html: one Tidying line" test "$(grep -c '^Tidying:' "$W/html.log")" = 1

# --- item lists handed to URL links, frame infos and layout rules ---
ROW_DOC=$W/doc.vezi
row itemlists 0 "" "$decl"' ItemList three = itemlist::alloc (); ItemList two = itemlist::alloc (); ItemList o1 = itemlist::alloc (); ItemList o2 = itemlist::alloc ();
	StringList urls = stringlist::alloc (); itemlist::get (l, bc, 0); itemlist::get (l, f, 1);
	itemlist::append (three, bc); itemlist::append (three, f); itemlist::append (three, bc); itemlist::append (two, bc); itemlist::append (two, f);
	itemlist::append (o1, f); itemlist::append (o2, f);
	stringlist::append (urls, "'"$W"'/img/x.jpg"); stringlist::append (urls, "'"$W"'/img/x.jpg");
	r1 = itemlist::link_urls (three, urls); r2 = frame::has_image (bc);
	r3 = itemlist::check_url_links (two, o1, o2); r4 = itemlist::length (o1) + itemlist::length (o2);
	printf ("<%d %d %d %d ", r1, r2, r3, r4);
	printf ("%d %d %d %d ", itemlist::apply_layout_rules (l, 0), itemlist::convert_to_trailer (0, l), itemlist::convert_to_trailer (0), itemlist::get_area_built_frames (bc, o1));
	printf ("%d %d %d>\n", itemlist::write_frame_info (0, 1), itemlist::write_frame_info2 (0), itemlist::check_url_links (0));
	r1 = itemlist::link_urls (two, urls); printf ("<%d %d>\n", r1, frame::has_image (bc));' \
	"<-1 0 0 2 0 -1 1115 0 -1 1115 312>" "<0 1>"

finish
