#!/usr/bin/env bash
# The system, file, preference and progress built-ins through scripts run with
# -e in a scratch folder: file handles and digests, archives beside their
# source and their listing, PDF page counts of real files, the shell command
# and the polling wait, persistent globals of the command line, preference
# limits and their log lines.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
S=$W/s
mkdir -p "$S"
cd "$S" || exit 1

row files 0 "" 'int fh = file::open ("d/x.txt", "w"); file::write (fh, "abc"); file::close (fh); printf ("%s %d %d\n", file::md5hash ("d/x.txt"), file::count ("d"), file::exists ("d/x.txt"));' \
	"900150983cd24fb0d6963f7d28e17f72 1 1"
check "files: written" test "$(cat "$S/d/x.txt")" = abc

# The archive of S/d goes beside it; its listing names both entries.
row zip 0 "" 'char S[512]; char a[600]; char z[600]; int l = stringlist::alloc (); system::getenv (S, "PWD"); sprintf (a, "%s/d", S); sprintf (z, "%s/d.zip", S); printf ("zip=%d ", file::zip (a)); printf ("unzip=%d n=%d [%s]", file::unzip (z, "", 1, l, 1), stringlist::length (l), stringlist::get (l, 0)); printf ("[%s]\n", stringlist::get (l, 1));' \
	"zip=0 unzip=0 n=2 [d/][d/x.txt]"
check "zip: archive beside the source" sh -c "unzip -l '$S/d.zip' | grep -q 'd/x.txt'"
# A relative source: the archive is beside it too, not at the root.
row ziprel 0 "" 'file::remove ("d.zip"); printf ("zip=%d ", file::zip ("d")); printf ("%d ", file::exists ("d.zip")); printf ("zip=%d ", file::zip ("d", "e/")); printf ("%d\n", file::exists ("e/d.zip"));' "zip=0 1 zip=0 1"
check "ziprel: nothing at the root" test ! -e /d.zip
row unzip 0 "" 'printf ("unzip=%d %d %d\n", file::unzip ("d.zip", "u"), file::unzip ("d.zip", "u", 1, 0, 1), file::unzip ("d.zip", "u", 1, 0, 0));' "unzip=0 -50 -50"
check "unzip: unpacked" test "$(cat "$S/u/d/x.txt")" = abc

vomra -i "$src/examples/one-page.vezi" -o "$S/a.pdf"
qpdf --object-streams=disable --empty --pages "$S/a.pdf" "$S/a.pdf" -- "$S/two.pdf"
: >"$S/x.pdf"
row pages 0 "" 'printf ("%d %d %d %d\n", file::pdf_count_pages ("two.pdf"), file::pdf_count_pages ("d/x.txt"), file::pdf_count_pages ("no.pdf"), file::pdf_count_pages ("x.pdf"));' \
	"2 -37 -43 -1"

row cmd 0 "" 'char b[16] = "kept"; system::getenv (b, "UNSET_X"); printf ("%d %d %s\n", system::cmd ("exit 3"), file::wait ("never", 25, 10), b);' \
	"768 0 kept"
row globals 0 '-g "int count=5"' 'printf ("set=%d\n", system::set_global ("count", "7"));' \
	"set=1" "# Cannot change value of 'count' to 7, its not a string."
# The globals of the command line are the script's variables: what the
# built-ins set the script reads, what the script assigns the built-ins read.
row globalsshared 0 '-g "char* greeting=hello" -g "int count=5"' 'printf ("%d [%s] ", system::set_global ("greeting", "bye"), greeting); count = count + 1; printf ("[%s]\n", system::get_global ("count"));' \
	"0 [bye] [6]"
row buffer 0 "" 'printf ("%d %d %d %d %d\n", prefs::set_script_buffer (100), prefs::set_script_buffer (10000), prefs::get_script_buffer (), prefs::set_convert_quotas (1, 1), prefs::set_convert_quotas (1, 1));' \
	"128 8192 128 -1 0" "# Global script buffer size : 128 kB"
row panel 0 "" 'char u[256]; int i; for (i = 0; i < 255; i++) u[i] = 117; u[255] = 0; printf ("%d ", prefs::enable_panel (1, 1, u)); u[254] = 0; printf ("%d\n", prefs::enable_panel (1, 1, u));' \
	"303 -1" $'\n\nEnable panel 1=1\n'
check "panel: one log line" test "$(grep -c 'Enable panel 1=1' "$W/panel.log")" = 1
# Font metrics at 10 points through the scratch canvas; a font that cannot be
# loaded answers -1.
row font 0 "" 'char f[64] = ""; float a = 0.0; float d = 0.0; printf ("font=%d [%s] %d %d ", system::font_info (f, 0, "Helvetica", &a, &d), f, a > 5.0, d < 0.0); printf ("%d\n", system::font_info ("", 0, "NoSuchFontAnywhere"));' \
	"font=0 [Helvetica] 1 1 -1"

finish
