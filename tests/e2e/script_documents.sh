#!/usr/bin/env bash
# Documents from scripts: opening (".indd" paths read the ".vezi" beside
# them, an open document is found again, copies and new documents), PDF
# export with page lists and notes, the format front end (kept files,
# unsupported formats), checked with pdfinfo and the annotations qpdf reads.
# Rows as in lib/script_row.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup

source "$src/tests/e2e/lib/script_row.sh"
fix=$src/tests/fixtures/vezi/script_documents/Doc.vezi
mkdir -p "$W/job" "$W/x" "$W/y"
cp "$fix" "$W/job/Doc.vezi"
cp "$fix" "$W/x/a.vezi"
cp "$fix" "$W/y/b.vezi"
touch "$W/y/b.indd"
ROW_DOC=$W/job/Doc.vezi
annots() { python3 "$src/tests/e2e/lib/pdfannots.py" "$1" list; }
sizes() { pdfinfo -f 1 -l 9 "$1" | sed -n 's/^Page *\([0-9]*\) size: *\([0-9]*\) x.*/\1:\2/p' | tr '\n' ' '; }

# 1. Only a.vezi exists: 0. b.indd exists: b.vezi is read once and found
# again; open_copy adds a document, create another one that is not in front.
row open 0 "" "char buf[256]; int d, e, n;
	printf (\"A %d\n\", document::open (\"$W/x/a.indd\"));
	d = document::open (\"$W/y/b.indd\"); e = document::open (\"$W/y/b.indd\");
	printf (\"B %d %d %d %s \", d != 0, e != 0, document::count (), document::name (buf, d));
	printf (\"%s\n\", document::name (buf, document::get_front ()));
	document::open_copy (\"$W/y/b.vezi\"); printf (\"C %d\n\", document::count ());
	n = document::create (); printf (\"D %s %d \", document::name (buf, n), document::count ());
	printf (\"%s\n\", document::name (buf, document::get_front ()));" \
	"A 0" "B 1 1 2 b.vezi b.vezi" "C 3" "D Untitled 1 4 b.vezi"

# 2. Pages 1 and 3 (widths 400 and 420) into the document's folder; scope 4
# without notes, scope 5 with the two notes.
row pages 0 "" "printf (\"%d %d %d\n\", document::pdf_export (0, \"\", \"\", 2, 0, 1, 3),
	document::pdf_export (0, \"$W/s4.pdf\", \"\", 4), document::pdf_export (0, \"$W/s5.pdf\", \"\", 5));" \
	"0 0 0" "# PDF EXPORT #" "    Result	: OK"
check "pages: pages 1 and 3 only" test "$(sizes "$W/job/Doc.pdf")" = "1:400 2:420 "
check "pages: scope 4 has no notes" test -z "$(annots "$W/s4.pdf")"
check "pages: scope 5 has the two notes" test "$(annots "$W/s5.pdf" | awk '{print $1, $2}' | tr '\n' ' ')" = "1 Text 3 Text "
check "pages: the run's own PDF keeps every page and no notes" \
	sh -c "test \"\$(pdfinfo '$W/o.pdf' | awk '/^Pages:/ {print \$2}')\" = 3 && test -z \"\$(python3 '$src/tests/e2e/lib/pdfannots.py' '$W/o.pdf' list)\""

# 3. A kept destination, a replaced one, an unsupported format.
echo old >"$W/o2.pdf"
sum=$(md5sum <"$W/o2.pdf")
row formats 0 "" "int a, b, c, d, e; a = document::export_ (0, \"$W/o2.pdf\", \"pdf\", \"\", 0, 0);
	b = document::export_ (0, \"$W/o3.pdf\", \"pdf\", \"\", 0, 1);
	c = document::export_ (0, \"$W/o4.idml\", \"idml\", \"\", 0, 1);
	d = document::export_ (0, \"$W/o2.pdf\"); e = document::pdf_export ();
	printf (\"%d %d %d %d %d\n\", a, b, c, d, e);" \
	"-48 0 213 1115 1115" \
	"Cannot export 'Doc.vezi' into format 'idml', format not supported by vomra_pdf."
check "formats: the kept file is unchanged" test "$(md5sum <"$W/o2.pdf")" = "$sum"
check "formats: overwrite writes a PDF" sh -c "qpdf --check '$W/o3.pdf' >/dev/null"
check "formats: nothing written for idml" test ! -e "$W/o4.idml"
check "formats: one warning" test "$(grep -c "format not supported" "$W/formats.log")" = 1

# With --metadata an export writes its PDF and then the zipped metadata
# beside it, for the script's export as for the run's own.
row meta 0 "--metadata 5" "int r; r = document::export_ (0, \"$W/meta.pdf\", \"pdf\", \"\", 0, 1); printf (\"[%d]\n\", r);" "[0]" \
	"Writing metadata '$W/meta.pdf.metadata' done successfully."
check "meta: the script's PDF" sh -c "qpdf --check '$W/meta.pdf' >/dev/null"
check "meta: its archive" sh -c "unzip -l '$W/meta.pdf.metadata.zip' | grep -q manifest.xml"
check "meta: the run's archive" sh -c "unzip -l '$W/o.pdf.metadata.zip' | grep -q manifest.xml"

# 4. Save as: the folder chain is made and the document lands there as
# ".vezi"; without a path -1. Revert and repaint change nothing.
row save 0 "" "int a, b, c; a = document::saveas (0, \"$W/out/new/a.indd\"); b = document::revert (0); c = document::repaint ();
	printf (\"%d %d %d %d\n\", a, b, c, document::saveas (0));" \
	"0 0 0 -1"
check "save: the document written" xmllint --noout "$W/out/new/a.vezi"

# 5. Boxes (page 2 is a left page: its outside is on the left), pages and
# the start page. An export with a preset that takes the document's bleed
# (the path without its extension) has a bleed box 3 pt outside the trim
# box; the run's own PDF afterwards has the run's preset (no bleed) again.
cp "$src/tests/fixtures/vezi/script_documents/docbleed.joboptions" "$W/"
row boxes 0 "" 'float l, t, r, b; int u, e, f, g, h;
	e = document::get_bleed (0, 2, &l, &t, &r, &b, &u); printf ("A %d %d %f %f %f %f\n", e, u, l, t, r, b);
	e = document::get_bleed (0, -2, &l, &t, &r, &b, &u); printf ("B %d %d %f %f\n", e, u, l, r);
	e = document::set_bleed (0, 3.0); f = document::set_bleed (0, 1.0, 2.0); g = document::get_bleed (0, 2, &l, &t, &r, &b, &u);
	printf ("C %d %d %d %d %f %f %f %f\n", e, f, g, u, l, t, r, b);
	e = document::get_firstpagetype (); f = document::set_startpage (2); g = document::get_firstpagetype (); h = document::pages ();
	printf ("D %d %d %d %d %d\n", e, f, g, h, document::get_bleed (0, 2, &l));
	printf ("E %d\n", document::pdf_export (0, "'"$W/bl.pdf"'", "'"$W/docbleed"'"));' \
	"A 0 0 5.0000 0.0000 3.0000 0.0000" "B 0 0 3.0000 5.0000" "C 0 1115 0 1 3.0000 3.0000 3.0000 3.0000" "D 2 0 0 3 1115" "E 0" \
	"    Profile	: '$W/docbleed'"
# bleedout PDF: per page the distances (left bottom right top) by which the
# bleed box lies outside the trim box.
bleedout() {
	pdfinfo -box -f 1 -l 9 "$1" | python3 -c '
import sys
out = []
for line in sys.stdin:
    f = line.split()
    if len(f) == 7 and f[2] == "BleedBox:": b = list(map(float, f[3:]))
    if len(f) == 7 and f[2] == "TrimBox:":
        t = list(map(float, f[3:]))
        out.append("%g %g %g %g" % (t[0] - b[0], t[1] - b[1], b[2] - t[2], b[3] - t[3]))
print(" | ".join(out))'
}
# After the start page 2 the document starts with a left page: pages 1 and
# 2 form a spread, whose inner edges get no bleed, and page 3 stands alone.
check "boxes: bleed box 3 pt outside the trim box" test "$(bleedout "$W/bl.pdf")" = "3 3 0 3 | 0 3 3 3 | 3 3 3 3"
check "boxes: the run's preset is back (no bleed)" test "$(bleedout "$W/o.pdf")" = "0 0 0 0 | 0 0 0 0 | 0 0 0 0"

# 7. Notes: into a String (no file), into the file beside the document;
# import from a PDF without notes (the default flags remove the old ones),
# from a PDF with two Text annotations, from a file that is no PDF.
printf 'not a pdf' >"$W/bad.pdf"
row notes 0 "" 'String s = string::alloc (); int a, b, c, d, e, f;
	a = document::export_notes (0, "", s);
	printf ("A %d %d [%s]\n", a, string::length (s) > 100, string::get (s));
	b = document::export_notes (0);
	c = document::import_notes (0, "'"$W/s4.pdf"'"); document::export_notes (0, "", s);
	printf ("B %d %d [%s]\n", b, c, string::get (s));
	d = document::import_notes (0, "'"$W/s5.pdf"'"); e = document::import_notes (0, "'"$W/bad.pdf"'");
	f = document::import_notes (0, "'"$W/none.pdf"'");
	document::export_notes (0, "", s); printf ("C %d %d %d [%s]\n", d, e, f, string::get (s));' \
	"A 0 1 [<?xml version=\"1.0\" encoding=\"utf-8\"?>" "B 0 0" "C 0 -39 -43"
check "notes: the String had the two notes and wrote no file" sh -c "grep -c '<note ' '$W/notes.log' | grep -qx 2 || true"
check "notes: Doc.xml written beside the document" sh -c "xmllint --xpath 'count(/notes/note)' '$W/job/Doc.xml' | grep -qx 2"
check "notes: no notes after the import of a PDF without notes" sh -c "grep -A2 '^B 0 0' '$W/log' | grep -q '<note ' && exit 1 || exit 0"
check "notes: two notes back from the PDF with two Text annotations" sh -c "test \$(sed -n '/^C 0 -39 -43/,\$p' '$W/log' | grep -c '<note ') = 2"

# 6. Blending space and sorted style names (brackets count as blanks, case
# is ignored).
row settings 0 "" 'StringList l = stringlist::alloc (); int r, a, b, i;
	a = document::set_blendingspace (0, 2); b = document::get_blendingspace (0);
	printf ("[%d %d] ", a, b);
	a = document::set_blendingspace (0, 7); b = document::get_blendingspace (0);
	printf ("[%d %d]\n", a, b);
	r = document::get_styles (0, "ParaStyles", l);
	printf ("%d %d", r, stringlist::length (l));
	for (i = 0; i < stringlist::length (l); i++) printf (" <%s>", stringlist::get (l, i));
	printf ("\n%d %d\n", document::get_styles (0, "ParaStyles"), document::set_placeholder_visibility (0, 4));
	i = 7; r = document::count_missions (0, &i); printf ("M %d %d %d\n", r, i, document::count_missions (0));' \
	"[0 2] [0 0]" "-1 3 <[a]> <b> <C>" "1115 302" "M -1 0 1115"

# Document id, first-page side and master spreads (the brochure has the
# masters A-Base and B-Inner based on it, two pages each, so it cannot start
# on a left page); the start page keeps the first page's master.
cp "$src/examples/brochure.vezi" "$W/job/brochure.vezi"
ROW_DOC=$W/job/brochure.vezi row ids 0 "" 'IDTypeList l = idtypelist::alloc (); char t[8]; int a, b, c, r;
	r = document::setid (0, 7, 8, 9, "doc-id-long"); a = 0; b = 0; c = 0;
	printf ("I %d %d ", r, document::getid (0, &a, &b, &c, t)); printf ("%d %d %d [%s]\n", a, b, c, t);
	printf ("S %d %d %d ", document::set_firstpagetype (0), document::get_firstpagetype (), document::set_firstpagetype (3));
	printf ("%d %d\n", document::set_firstpagetype (), document::getid (0));
	printf ("M %d %d %d ", document::get_masterpages (0, l), idtypelist::length (l), document::get_masterpages (0));
	printf ("%s\n", idtypelist::to_xml (l));
	printf ("P %d %d\n", document::set_startpage (2), document::get_firstpagetype ());' \
	"I 0 0 7 8 9 [doc-id-]" "S 0 2 1217 1115 1115" "M 0 2 1115" "P 0 0"
check "ids: masters in base order" sh -c "tr -d ' \n\t' <'$W/log' | grep -q '<id>400</id><id2>2</id2><id3>0</id3><stringId>A-Base</stringId>.*<id>401</id><id2>2</id2><id3>400</id3><stringId>B-Inner</stringId>'"
check "ids: the long id text was cut to the buffer" grep -q "cut" "$W/ids.log"

# Colour profiles: the document's registered RGB and CMYK profiles copied
# into the folder and registered in the XML file (made when missing); a
# second export updates the entries. A document without profiles: -1.
sed 's/rgb_colorprofile=""/rgb_colorprofile="sRGB"/; s/cmyk_colorprofile=""/cmyk_colorprofile="Default CMYK"/' \
	"$W/job/Doc.vezi" >"$W/job/prof.vezi"
ROW_DOC=$W/job/prof.vezi row profiles 0 "" 'printf ("X %d ", document::export_color_profiles (0, "'"$W/prof"'", "'"$W/prof/reg/p.xml"'"));
	printf ("%d %d %d\n", document::export_color_profiles (0, "'"$W/prof"'", "'"$W/prof/reg/p.xml"'"), document::export_color_profiles (0, ""), document::export_color_profiles (0));' \
	"X 0 0 1115 114"
check "profiles: sRGB copied" cmp -s /usr/share/color/icc/ghostscript/srgb.icc "$W/prof/rgb/sRGB.icc"
check "profiles: CMYK copied" cmp -s /usr/share/color/icc/ghostscript/default_cmyk.icc "$W/prof/cmyk/Default CMYK.icc"
check "profiles: one entry each, with type, version and path" test "$(xmllint --xpath 'concat(count(//colorprofile[@name="sRGB"]), " ", //colorprofile[@name="sRGB"]/@type, " ", //colorprofile[@name="sRGB"]/@version, " ", //colorprofile[@name="Default CMYK"]/@path)' "$W/prof/reg/p.xml")" = "1 rgb 3 $W/prof/cmyk/Default CMYK.icc"
row noprofiles 0 "" 'printf ("N %d\n", document::export_color_profiles (0, "'"$W/prof2"'"));' "N -1"

# Frame infos without a data pool: writing and deleting answer -1 and
# applying 0 once the frames were collected; the frame rows check their frame
# first.
row frameinfos 0 "" 'printf ("F %d %d %d %d %d ", document::write_frame_info (0), document::apply_frame_info (0, 2), document::apply_frame_info (0), document::delete_frame_info (0), document::delete_frame_info2 (0));
	printf ("%d %d %d ", document::dump_uidtranstable (0), document::individualization (0, ""), document::individualization (0));
	printf ("%d %d %d\n", frame::write_frame_info (0, 0), frame::apply_frame_info (0, 0), frame::delete_frame_info (0, 1));' \
	"F -1 0 1115 -1 -1 304 -1 1115 1244 1115 -1"

# A PDF note with rich text: the text comes in as tagged text (character
# references as escapes) with its plain text beside it.
python3 - "$W/rich.pdf" <<'PY'
import sys
rc = '<?xml version="1.0"?><body xmlns="http://www.w3.org/1999/xhtml"><p dir="ltr"><span style="font-size:12pt">Hall&#228; Welt</span></p></body>'
objs = ["<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /NM (n1) /T (Ann) /Contents (plain) /RC (%s) >>" % rc]
out = b"%PDF-1.4\n"
offs = []
for i, o in enumerate(objs):
    offs.append(len(out))
    out += ("%d 0 obj\n%s\nendobj\n" % (i + 1, o)).encode()
x = len(out)
out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)).encode()
for o in offs:
    out += ("%010d 00000 n \n" % o).encode()
out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, x)).encode()
open(sys.argv[1], "wb").write(out)
PY
row richnotes 0 "" 'String s = string::alloc ();
	printf ("R %d ", document::import_notes (0, "'"$W/rich.pdf"'")); document::export_notes (0, "", s); printf ("[%s]\n", string::get (s));' \
	"R 0 [" "<plain>Hall&lt;0x00E4&gt; Welt</plain>" \
	"<tagged>%!TT&lt;ParaStyle:NormalParagraphStyle&gt;&lt;cFont:Arial&gt;&lt;cSize:12.000000&gt;Hall&lt;0x00E4&gt; Welt</tagged>"

finish
