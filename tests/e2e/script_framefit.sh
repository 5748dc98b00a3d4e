#!/usr/bin/env bash
# Text-frame fitting, frame text, chains, columns, parents and deletion,
# image geometry, images in frames, image fitting and URL-linked images of
# scripts, on one page with the text frames t1 (three lines), t2 (one
# line; the reader gives frames 0 columns, which lay out as one), t3 (a lone zero-width non-joiner), the graphic frame g (a 200 x 100
# pt JPEG at 100 %), the empty graphic frame e and the text frames a -> b.
# Word boxes are read with pdftotext -bbox, images with pdfimages -list,
# the image matrix with qpdf --qdf. Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
mkdir -p "$W/img"
convert -size 200x100 xc:red -units PixelsPerInch -density 72 "$W/img/a.jpg"
printf 'not an image' >"$W/img/b.txt"
sed "s|IMGDIR|$W/img|g" "$src/tests/fixtures/vezi/script_framefit/doc.vezi" >"$W/doc.vezi"
ROW_DOC=$W/doc.vezi

pre='ItemList l = itemlist::allframes (); ItemRef t1 = item::alloc (); ItemRef t2 = item::alloc (); ItemRef t3 = item::alloc (); ItemRef g = item::alloc (); ItemRef e = item::alloc (); ItemRef a = item::alloc (); ItemRef b = item::alloc (); ItemRef p = item::alloc (); float w, h, x, y, l1, tp, r, bt, gw; char c[12]; String s = string::alloc ();
	itemlist::get (l, t1, 0); itemlist::get (l, t2, 1); itemlist::get (l, t3, 2); itemlist::get (l, g, 3); itemlist::get (l, e, 4); itemlist::get (l, a, 5); itemlist::get (l, b, 6);'
frow() { local name=$1 want=$2 body=$3; shift 3; row "$name" "$want" "" "$pre $body" "$@"; }
# word_box WORD: xMin yMin xMax yMax of the first such word on the page.
word_box() { pdftotext -bbox "$W/o.pdf" - | python3 -c '
import re, sys
m = re.search(r"<word xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\">" + sys.argv[1] + "<", sys.stdin.read())
print(" ".join(m.groups()) if m else "none")' "$1"; }
near() { python3 -c 'import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) <= float(sys.argv[3]) else 1)' "$@"; }

# 1. Fitting: t1 ends at its last line plus the bottom inset; a one-line
# text sets the width; a lone U+200C stays alone; an empty frame stays.
frow fit 0 'printf ("<%d ", frame::fit (t1, 0, &w, &h)); frame::bbox (t1, &l1, &tp, &r, &bt); printf ("%f %f %f>\n", w, h, bt);
	frame::fit (t2); frame::bbox (t2, &l1, &tp, &r, &bt); printf ("[t2 %f]\n", r - l1);
	printf ("<%d %d %d>\n", frame::fit (t3), frame::textlength (t3), frame::textlength (t3, 1));
	printf ("<%d ", frame::fit (e)); frame::bbox (e, &l1, &tp, &r, &bt); printf ("%f %f %f %f>\n", l1, tp, r, bt);
	printf ("<%d %d>\n", frame::fit (0), frame::fit (p));' \
	"<0 200.0000" "<0 1 1>" "<0 300.0000 400.0000 450.0000 500.0000>" "<1115 1115>" "# Fit frame 305 failed with error -1"
bottom=$(sed -n 's/^<0 200.0000 [0-9.]* \([0-9.]*\)>$/\1/p' "$W/log")
charlie=$(word_box Charlie)
check "fit: t1's bottom is the last line's bottom plus the inset" near "$bottom" "$(echo "$charlie" | awk '{print $4 + 4}')" 1
t2w=$(sed -n 's/^\[t2 \([0-9.]*\)\]$/\1/p' "$W/log")
delta=$(word_box Delta)
check "fit: t2 is as wide as its line plus the insets and 0.2" near "$t2w" "$(echo "$delta" | awk '{print $3 - $1 + 8.2}')" 0.3
check "fit: the measuring drew nothing on the page" test "$(pdftotext "$W/o.pdf" - | grep -c Alpha)" = 1

# For HTML output a fit only marks the frame; the HTML file is written.
row fit_html 0 "--desttype html" "$pre"' printf ("<%d ", frame::fit (t1)); frame::bbox (t1, &l1, &tp, &r, &bt); printf ("%f %f>\n", r - l1, bt - tp);' \
	"<0 200.0000 300.0000>"

# 2. Frame text.
frow text 0 'printf ("<%d %d %d ", frame::insert (e, "x"), frame::is_textframe (e), frame::insert (e, ""));
	printf ("%d %d %d>\n", frame::insert (t2, "x", 5, -1199), frame::textlength (t2), frame::insert (t2));
	printf ("<%d %d %d>\n", frame::replace (t3, "abc"), frame::textlength (t3), frame::textlength (t3, 1));
	printf ("<%d %d [%s]>\n", frame::append (t3, "de"), frame::textlength (t3), frame::gettext (t3, s));
	printf ("<%d %d>\n", frame::rreplace (g, "y"), frame::is_graphicframe (g));' \
	"<0 1 0 0 6 1115>" "<0 3 3>" "<0 5 [abcde]>" "<300 1>"
check "text: x drawn in the converted frame" sh -c "pdftotext '$W/o.pdf' - | grep -qx x"
check "text: no x beside Delta" sh -c "! pdftotext '$W/o.pdf' - | grep -q Deltax"

# Straight into the story (the script context stays) and frames in text.
frow rtext 0 'printf ("<%d %d %d %d>\n", frame::rinsert (t2, "Zulu ", 0), frame::rappend (t2, " Yankee"), frame::textlength (t2), frame::rinsert (t2, ""));
	printf ("<%d %d %d %d>\n", frame::inline_ (t1, 3, g), frame::is_inline (g), frame::inline_ (e, 0, g), frame::inline_ (0, 0, g));
	printf ("<%d %d %d>\n", frame::release_inline (g, 10.0, 20.0), frame::is_inline (g), frame::release_inline (g));' \
	"<0 0 17 0>" "<0 1 200 1217>" "<0 0 1217>"
check "rtext: the text went into t2" sh -c "pdftotext '$W/o.pdf' - | grep -qx 'Zulu Delta Yankee'"

# 3. Chains and kinds.
frow thread 0 'printf ("<%d %d %d ", frame::link (a, b), frame::link (a, b), frame::get_link (a, p)); printf ("%d>\n", item::getint (p));
	printf ("<%d %d %d>\n", frame::link (t1, t2), frame::shows_textend (t2), frame::shows_textend (t1));
	printf ("<%d %d %d %d>\n", frame::is_empty_graphicframe (t1), frame::is_graphicframe (t1), frame::is_empty_graphicframe (g), frame::is_inline (t1));' \
	"<0 1 1 307>" "<0 2 1>" "<1 0 0 0>"
mike=$(word_box Mike)
check "thread: a's overflow goes on in b" test "$(echo "$mike" | cut -d' ' -f1 | cut -d. -f1)" = 454
check "thread: b's former text is gone" sh -c "! pdftotext '$W/o.pdf' - | grep -q Oldtext"

# 4. Columns, parent, deletion.
frow columns 0 'frame::resize (t1, 200.0, 24.0); frame::create_columns (t1, 3); printf ("%d %f\n", frame::count_columns (t1, &gw), gw);
	printf ("<%d %d ", frame::create_columns (t2, 0, 5.0), frame::count_columns (t2, &gw)); printf ("%f %d %d>\n", gw, frame::create_columns (t3, -2), frame::count_columns (t3));
	printf ("<%d %d %d %d>\n", frame::parent (t1, p), item::defined (p), frame::parent (t1), frame::parent (0, p));
	printf ("<%d %d %d>\n", frame::delete_textframe (e), frame::delete_textframe (e), frame::is_valid (e));' \
	"3 12.0000" "<0 0 5.0000 1217 0>" "<1121 0 1115 1116>" "<0 -1 0>"
check "columns: three columns side by side" sh -c "test \"\$(for w in Alpha Bravo Charlie; do pdftotext -bbox '$W/o.pdf' - | grep -o \"xMin=\\\"[0-9]*[^>]*>\$w<\" | cut -d'\"' -f2 | cut -d. -f1; done | tr '\n' ' ')\" = '54 122 190 '"
check "columns: Delta still drawn with 0 columns" sh -c "pdftotext '$W/o.pdf' - | grep -q Delta"

# frame::remove deletes any page item as frame::delete_textframe does.
frow remove 0 'printf ("<%d %d %d ", frame::remove (), frame::remove (p), frame::remove (t2)); printf ("%d %d>\n", frame::remove (t2), frame::is_valid (t2));' \
	"<1115 1244 0 -1 0>"
check "remove: t2's text is no longer drawn" sh -c "! pdftotext '$W/o.pdf' - | grep -q Delta"

# 5. Image geometry.
frow imagegeometry 0 'printf ("<%d ", frame::image_getscale (g, &x, &y)); printf ("%f %f>\n", x, y);
	frame::image_scale (g, 0.5, 0.5); frame::image_getsize (g, &w, &h); frame::image_getpos (g, &x, &y); printf ("<%f %f %f %f>\n", w, h, x, y);
	frame::image_scale (g, 1.0, 1.0); frame::image_scale (g, 0.5, 0.5, 4); frame::image_getpos (g, &x, &y); printf ("<%f %f>\n", x, y);
	printf ("<%d %d ", frame::image_size (g, 0.0, 100.0), frame::image_pos (e, 1.0, 1.0)); x = 7.0; y = 7.0; printf ("%d ", frame::image_getpos (e, &x, &y)); printf ("%f %f %d>\n", x, y, frame::image_getpos (0, &x, &y));' \
	"<0 1.0000 1.0000>" "<100.0000 50.0000 0.0000 0.0000>" "<50.0000 25.0000>" "<-1 101 -1 0.0000 0.0000 -2>"
check "imagegeometry: the image matrix is scaled by 0.5 at (50, 25)" sh -c "qpdf --qdf --object-streams=disable '$W/o.pdf' - | grep -aqx '0.5 0 0 -0.5 50 75 cm'"

# 6. Images in frames.
frow images 0 'printf ("<%d %d %d>\n", frame::remove_image (g), frame::has_image (g), frame::is_empty_graphicframe (g));
	printf ("<%d %d %d ", frame::embed_file (e, "'"$W"'/img/a.jpg"), frame::has_embedded_image (e), frame::has_image (e)); printf ("[%s]>\n", frame::image_getpath (e, s));
	printf ("<%d %d %d %d>\n", frame::place_pdf (e, "'"$W"'/img"), frame::embed_file (g, "'"$W"'/img/none.jpg"), frame::embed_file (g), frame::has_embedded_image (g));
	printf ("<%d %d [%s]>\n", frame::embed_url (g, "'"$W"'/img/a.jpg", 5, 0.0, "../../x"), frame::has_embedded_image (g), frame::image_getpath (g, s));
	printf ("<%d [%s]>\n", frame::export_embedded_image (e, "'"$W"'/out/picture.png", c), c);' \
	"<0 0 1>" "<0 1 1 [" "/embedded/1.jpg]>" "<118 -43 1115 0>" "<0 1 [" "/embedded/2]>" "<0 ["
check "images: only the embedded copies are drawn" test "$(pdfimages -list "$W/o.pdf" | tail -n +3 | wc -l)" = 2
check "images: the export went to the embedded file's extension" test -s "$W/out/picture.jpg"
check "images: the cut destination was logged" grep -q "frame::export_embedded_image: result cut to 11 of" "$W/images.log"

# The size of a placed image is the length of its longer side in points, as
# the file import reads it; the image is not enlarged above 100 %.
frow imagesize 0 'printf ("<%d ", frame::image (e, "'"$W"'/img/a.jpg", 1, 100.0)); frame::image_getsize (e, &w, &h); printf ("%f %f ", w, h);
	printf ("%d ", frame::embed_file (g, "'"$W"'/img/a.jpg", 1, 400.0)); frame::image_getsize (g, &w, &h); printf ("%f %f>\n", w, h);' \
	"<0 100.0000 50.0000 0 200.0000 100.0000>"

# A PDF page with two layers: named layers are checked against the file's
# layers (not switched); the re-import family only builds its frame list.
printf '%s\n' '%PDF-1.5' '1 0 obj << /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R] /D << /ON [4 0 R 5 0 R] >> >> >> endobj' \
	'2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >> endobj' \
	'4 0 obj << /Type /OCG /Name (Top) >> endobj' '5 0 obj << /Type /OCG /Name (Bottom) >> endobj' \
	'6 0 obj << /Length 15 >> stream' '0 0 50 50 re f' 'endstream endobj' 'trailer << /Size 7 /Root 1 0 R >>' '%%EOF' >"$W/img/raw.pdf"
qpdf "$W/img/raw.pdf" "$W/img/layers.pdf" 2>/dev/null
frow pdflayers 0 'printf ("<%d %d ", frame::place_pdf (e, "'"$W"'/img/layers.pdf", 1, 5, 0.0, 0, "Top", "Missing", ""), frame::has_image (e));
	printf ("%d %d %d>\n", frame::place_pdf_with_crop (g, "'"$W"'/img/layers.pdf", 1, 5, 0.0, 0, 3, "Bottom"), frame::reimport_all (1, 1, 1), frame::reimport_selected ());' \
	"<0 1 0 0 -108>" "PDF layer 'Missing' not found in '$W/img/layers.pdf'"
check "pdflayers: only the missing layer is logged" test "$(grep -c "PDF layer" "$W/pdflayers.log")" = 1

frow noimage 0 'frame::remove_image (g); printf ("<%d>\n", frame::has_image (g));' "<0>"
check "noimage: pdfimages lists no image" test "$(pdfimages -list "$W/o.pdf" | tail -n +3 | wc -l)" = 0

# 7. Fitting images. Method 5 places the image again through the file
# import: code 17 fills the frame (1.5 times the image) under the given
# maximum scale 2, then by the stored value with the maximum scale 1.
frow fitimage 0 'frame::resize (g, 300.0, 100.0); frame::image_scale (g, 0.3, 0.3);
	printf ("<%d ", frame::fit_image (g, 1)); frame::image_getsize (g, &w, &h); frame::image_getpos (g, &x, &y); printf ("%f %f %f %f>\n", w, h, x, y);
	printf ("<%d %d %d %d>\n", frame::fit_image (g, 5), frame::fit_image (g, 6), frame::fit_image (e, 1), frame::fit_image (0));
	printf ("<%f %f>\n", frame::get_visible_area (g), frame::get_visible_area (g));
	printf ("<%d ", frame::fit_image (g, 5, 17, 0.0, 2.0)); frame::image_getsize (g, &w, &h); printf ("%f %f ", w, h);
	printf ("%d ", frame::fit_image (g, 5)); frame::image_getsize (g, &w, &h); printf ("%f %f>\n", w, h);' \
	"<0 200.0000 100.0000 50.0000 0.0000>" "<1115 -1199 0 1244>" "<-11.9900 -11.9900>" \
	"<0 300.0000 150.0000 0 200.0000 100.0000>"
check "fitimage: the stub alert on every call" test "$(grep -c "Missing cScript function 'frame::get_visible_area' called" "$W/fitimage.log")" = 2

# 8. URL-linked images with a local path; a URL goes to the link service,
# which writes the tags and cannot reach a closed loopback port: g keeps its
# image, its link is in error.
frow urls 0 'printf ("<%d %d [%s] %d>\n", frame::link_url (e, "'"$W"'/img/a.jpg"), frame::has_linked_url (e), frame::get_url (e), frame::has_image (e));
	printf ("<%d [%s] %d %d %d>\n", frame::link_url (g, "http://127.0.0.1:1/a.jpg"), frame::get_script_tag (g, "dovant_Link"), frame::check_url_link (g), frame::update_url_link (g), frame::remove_url_link (g));
	printf ("<%d %d %f>\n", frame::get_url_state (g), frame::get_url_alignment (g), frame::get_url_sizeinfo (g));' \
	"<0 0 [] 1>" "<1295 [URL:http://127.0.0.1:1/a.jpg" "Import:Error" "Type:Link] 0 1295 0>" "<-1 0 0.0000>"

finish
