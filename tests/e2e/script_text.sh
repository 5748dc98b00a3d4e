#!/usr/bin/env bash
# The text services through scripts run with -e: typographic and whitespace
# replacement, the text:: replacements with bounded writes, fortune
# databases, tag-stripping comparisons and the font database with a
# fontdb.xml beside the program; the translation of output text against a
# loopback translation service.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/servers.sh"
setup

# A program folder of our own, so that $VOMRA holds the test's files.
pf="$W/pf"
mkdir -p "$pf"
cp "$bin/vomra_pdf" "$pf/"
for part in "$bin"/*; do
	[ -d "$part" ] && [ "$(basename "$part")" != XCache ] && cp -r "$part" "$pf/"
	case $part in *.xml) cp "$part" "$pf/" ;; esac
done
P="$pf/vomra_pdf"

row typografics 0 "" 'char b[256]; strcpy (b, "„x“ <0x2033> <2057> <0x201a> <0x201A> ′ <2032>"); text::replace_typografics (b); printf ("[%s]\n", b); strcpy (b, "a<0x2003>b<0x200B>c| |<0x201C>"); text::replace_whitespaces (b); printf ("[%s]\n", b);' \
	"[\"x\" '' '''' <0x201a> ' ′ ']" "[a b c| |<0x201C>]"
row replacements 0 "" 'char b[256]; strcpy (b, "abc"); printf ("%d ", text::replace_all (b, "", "x")); printf ("%s ", b); strcpy (b, "a\r\nb"); text::unix_to_win (b); printf ("%d ", strlen (b)); strcpy (b, "n-n"); text::ireplace_all (b, "n", 42); printf ("%s %d %d\n", b, text::replace_all (b, "x"), text::unix_to_win ());' \
	"0 abc 5 42-42 -1 -1"
# A result longer than the caller's buffer is cut and logged.
row bounded 0 "" 'char b[4]; strcpy (b, "aaa"); text::ireplace_all (b, "a", 12345); printf ("[%s]\n", b);' \
	"[123]" "# text::ireplace_all: result cut to 3 of 15 bytes"

# Fortune databases: two cookies; a last cookie without "%" line is lost; a
# file ending inside its separator line.
printf 'one\n%%\ntwo\n%%\n' >"$pf/f"
printf 'one\n%%\nlost' >"$pf/g"
printf 'only\n%%' >"$pf/h"
row fortune 0 "" 'char b[256]; int i; for (i = 0; i < 6; i++) { text::fortune (b, "f", 7 + i); printf ("<%s>", b); } text::fortune (b, "g"); printf ("<%s>", b); text::fortune (b, "h"); printf ("<%s>", b); text::fortune (b, "none"); printf ("<%s>", b); text::fortune (b, "../pf/f"); printf ("<%s>\n", b);' \
	"<one>" "<two>" "<one><only><Fortune database / file not found.><Fortune database / file not found.>" \
	"# Initializing fortune db '$pf/f'" "# Done. 1 files, 2 cookies" "# Done. 1 files, 1 cookies"
check "fortune: the lost cookie stays lost" sh -c "! grep -qF '<lost>' '$W/log'"

# Placeholder keywords of two frames: the length, the escaped forms with the
# quote doubled and the range of a second frame with a key function.
ROW_DOC="$src/tests/fixtures/vezi/text/keyvalue_frames.vezi" row keyvalues 0 "" 'ItemRef f = item::alloc (); ItemRef g = item::alloc (); itemlist::get (itemlist::pageframes (1), f, 0); itemlist::get (itemlist::pageframes (1), g, 1); printf ("[%s]", system::key_value ("textlen", f)); printf ("[%s]", system::key_value ("unitext", f)); printf ("[%s]", system::key_value ("xunitext", f)); printf ("[%s]", system::key_value ("xmlunitext", f)); printf ("[%s]\n", system::key_value ("Content_xunitext", g)); printf ("%s|", system::key_value ("text upper", g, 4, 3)); printf ("[%s]\n", system::key_value ("nokey", g));' \
	"[10]['It''s Gr\\00FC\\00DFe']['It''s Gr<0x00FC><0x00DF>e']['It''s Gr&#xFC;&#xDF;e'][x<0x00E4>y ABC]" "'ABC'|[]"

# Comparing tagged text without its tags (both sides are tagged text: an
# unescaped "<x>" is a tag there too).
row textcmp 0 "" 'char t[] = "<ParaStyle:Head>Title\n<ParaStyle:Body>Text <cFont:Arial>bold<cFont:> \\<x\\>"; printf ("[%d %d %d]\n", textcmp (t, "Title\nText bold \\<x\\>", 1) == 0, textcmp (t, "Title\nText bold <x>", 1) != 0, textcmp ("<ParaStyle:Head>Title", "Title", 0) != 0);' \
	"[1 1 1]"

# XPress text templates as tagged text: the header goes, the font tag made of
# <f"..."> is removed with the other XPress tags, "$" names no style and the
# paragraphs are joined; a result longer than the buffer is cut and logged.
row xpress 0 "" 'char out[500]; char small[8]; printf ("[%s]\n", text::xpress_to_tagged ("<v2.05><e0>\n@Body:Hello <@Bold>big<@$> world<\\#8212>\n@$:Next <f\"Arial\">line", out)); printf ("[%s]", text::xpress_to_tagged ("", out)); printf ("[%d]", text::xpress_to_tagged ("x") == 0); printf ("[%s]\n", text::xpress_to_tagged ("@Body:Hello", small));' \
	"[%!TT<ParaStyle:Body>Hello <CharStyle:Bold>big<CharStyle:> world<0x2014><ParaStyle:>Next line]" \
	"[%!TT][1][%!TT<Pa]" "# text::xpress_to_tagged: result cut to 7 of 25 bytes"

# The font database: a test family mapped by a font-name file and described
# by $VOMRA/fontdb.xml.
cat >"$W/fontnames.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<fontnames>
	<fontname id="Fam Regular" linux="LiberationSans-Regular"/>
	<fontname id="Fam Italic" linux="LiberationSans-Italic"/>
	<fontname id="Fam Bold" linux="LiberationSans-Bold"/>
	<fontname id="Fam Bold Italic" linux="LiberationSans-BoldItalic"/>
	<fontname id="Fam Semi" linux="LiberationSans-Regular"/>
	<fontname id="Fam Heavy" linux="LiberationSans-Bold"/>
	<fontname id="Fam Narrow" linux="LiberationSans-Regular"/>
</fontnames>
XML
cat >"$pf/fontdb.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<fontdb>
	<variant><font>Fam</font><face>Regular</face><style></style><weight>400</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Italic</face><style>italic</style><weight>400</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Bold</face><style></style><weight>650</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Bold Italic</face><style>i</style><weight>700</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Missing</face><style></style><weight>900</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Semi</face><style></style><weight>649</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Heavy</face><style>Italic</style><weight>800</weight><stretch>0</stretch></variant>
	<variant><font>Fam</font><face>Narrow</face><style></style><weight>400</weight><stretch>-7</stretch></variant>
</fontdb>
XML
row fontdb 0 "-P '$W/fontnames.xml'" 'int found = 9; printf ("[%s] %d ", text::find_styled_font ("Fam", "", 1, 700, 0, &found), found); printf ("[%s] ", text::find_styled_font ("Fam", "", 1, 650, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 0, 50, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 1, 400, -7)); found = 9; printf ("[%s] %d ", text::find_styled_font ("Fam2", "", 0, 400, 0, &found), found); found = 9; printf ("[%s] %d\n", text::find_styled_font ("Fam", "", 0, 400, 0, &found), found);' \
	"[Bold Italic] 1 [Italic] [] [Italic] [] 0 [] 1" \
	"# WARNING : Font 'Fam2' not found in font db." "Font not found : 'Fam Missing'. Font not inserted into font database." \
	"# Initializing font database done."
# The rows of the file: "649" on 600, "Italic" (capital) upright, stretch -7
# on ultra-condensed.
row fontrows 0 "-P '$W/fontnames.xml'" 'printf ("[%s] ", text::find_styled_font ("Fam", "", 0, 600, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 0, 800, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 1, 800, 0)); printf ("[%s]\n", text::find_styled_font ("Fam", "", 0, 400, -4));' \
	"[Semi] [Heavy] [Bold Italic] [Narrow]"

# Translation of the output against a loopback service: the configured
# address of a private program folder, the key in a file.
sed -E 's|<paragraph>.*</paragraph>||; s|rot="15"|rot="0"|' "$src/tests/fixtures/vezi/text/story.vezi" |
	sed -E 's|<textcontent>|<textcontent><paragraph><content parastyle="Body">\&lt;ParaStyle:Body\&gt;Hallo Welt\&#xD;12.5\&#xD;Hallo Welt</content></paragraph>|' >"$W/tr.vezi"
printf 'sec+ret&key=1\n' >"$W/key.txt"
serve translation "$W/port" python3 "$src/tests/e2e/lib/translate_server.py" "$W/port" "$W/requests"
port=$(cat "$W/port")
printf '<settings><translation>http://127.0.0.1:%s/v2/translate</translation></settings>\n' "$port" >"$pf/translation.xml"
translate() { # the output PDF, then more options
	local out=$1
	shift
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$W/tr.vezi" -o "$out" --lang DE --deepl "$W/key.txt" "$@" >"$W/log" 2>&1
	rc=$?
}
translate "$W/tr.pdf"
check "translate: exit 0" test "$rc" = 0
check "translate: one request" test "$(grep -c . "$W/requests")" = 1
check "translate: the request" grep -qxF "application/x-www-form-urlencoded /v2/translate auth_key=sec%2Bret%26key%3D1&text=Hallo%20Welt&target_lang=DE&preserve_formatting=1" "$W/requests"
pdftotext "$W/tr.pdf" "$W/tr.txt"
check "translate: the answer twice" test "$(grep -o '\[DE\]Hallo Welt' "$W/tr.txt" | wc -l)" = 2
check "translate: numbers stay" grep -qxF "12.5" "$W/tr.txt"
check "translate: the key is not logged" hasnt "sec+ret"
# The service down: the text stays, one warning, the piece not sent again.
stop_server "$SERVER_PID"
translate "$W/down.pdf"
check "translate down: exit 0" test "$rc" = 0
check "translate down: the warning" has "Cannot translate 'Hallo Welt' into language 'DE', error 7"
pdftotext "$W/down.pdf" "$W/down.txt"
check "translate down: untranslated twice" test "$(grep -c '^Hallo Welt$' "$W/down.txt")" = 2
check "translate down: one warning" test "$(grep -c "Cannot translate 'Hallo Welt'" "$W/log")" = 1

finish
