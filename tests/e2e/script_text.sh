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

# Comparing tagged text without its tags.
row textcmp 0 "" 'printf ("%d %d\n", textcmp ("<ParaStyle:Head>Title\n<ParaStyle:Body>Text <cFont:Arial>bold<cFont:> \\<x\\>", "Title\nText bold <x>", 1), textcmp ("<ParaStyle:Head>Title", "Title", 0) != 0);' \
	"0 1"

# The font database: a test family mapped by a font-name file and described
# by $VOMRA/fontdb.xml.
cat >"$W/fontnames.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<fontnames>
	<fontname id="Fam Regular" linux="LiberationSans-Regular"/>
	<fontname id="Fam Italic" linux="LiberationSans-Italic"/>
	<fontname id="Fam Bold" linux="LiberationSans-Bold"/>
	<fontname id="Fam Bold Italic" linux="LiberationSans-BoldItalic"/>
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
</fontdb>
XML
row fontdb 0 "-P '$W/fontnames.xml'" 'int found = 9; printf ("[%s] %d ", text::find_styled_font ("Fam", "", 1, 700, 0, &found), found); printf ("[%s] ", text::find_styled_font ("Fam", "", 1, 650, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 0, 50, 0)); printf ("[%s] ", text::find_styled_font ("Fam", "", 1, 400, -7)); found = 9; printf ("[%s] %d ", text::find_styled_font ("Fam2", "", 0, 400, 0, &found), found); found = 9; printf ("[%s] %d\n", text::find_styled_font ("Fam", "", 0, 400, 0, &found), found);' \
	"[Bold Italic] 1 [Italic] [] [Italic] [] 0 [] 1" \
	"# WARNING : Font 'Fam2' not found in font db." "Font not found : 'Fam Missing'. Font not inserted into font database." \
	"# Initializing font database done."

finish
