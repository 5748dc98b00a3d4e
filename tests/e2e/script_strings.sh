#!/usr/bin/env bash
# The string, encoding, digest, Base64, host-text and timer built-ins through
# scripts run with -e: results, bounded writes into script buffers (a cut
# result logged), strch outside its text, replace-all over empty matches, and
# the timers' report in the main log.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup

row strings 0 "" 'char b[32]; printf ("%s|%s|%s|%d|%d\n", strsubstring ("abcdef", -3, 2), strword ("ab 12.5,x", 3), strtoken (",a", '"','"', 0), strtokencount ("a,,b", '"','"'), strlen ("äb", 1)); strcpy (b, "a-b-c"); strreplace (b, "-", "+"); printf ("%s %d\n", b, strhash ("abc"));' \
	"ab|x||3|3" "a+b+c 26499"
row encodings 0 "" 'char b[32]; int n; char* d = decode_base64 ("YWJj", 1, &n); tagged_to_utf8 (b, "<0x00E4>"); printf ("%d %s %s [%s]\n", n, b, encode_base64 ("ab"), strmd5hash (""));' \
	"3 ä YWI= []"
row timers 0 "" 'int i; for (i = 0; i < 3; i++) { timer::start ("t"); timer::stop ("t"); } printf ("%d %d %d\n", timer::get_counter ("t", 1), timer::start ("a", "b"), timer::get_counter ("none", 1)); timer::dump ("t"); timer::dump ("none");' \
	"3 1 -10" $'t:\nCalls:  \t3' "* profiler: \"none\" not found."
check "timers: the report of t" grep -qxF "Calls:  	3" "$W/log"
# Every write into a script buffer is bounded by the buffer; the cut is logged
# and the memory behind the buffer keeps its value.
row bounded 0 "" 'char b[4]; char c[4] = "xyz"; strcpy (b, "toolong"); printf ("[%s|%s]", b, c); strcpy (b, "ab"); strcat (b, "cdef"); strinsert (b, 0, "XYZ"); tagged_to_utf8 (b, "<0x00E4><0x00E4>"); system::email (b); printf ("[%s|%s]\n", b, c);' \
	"[too|xyz][Mis|xyz]" "# strcpy: result cut to 3 of 7 bytes" "# strcat: result cut to 3 of 6 bytes" \
	"# strinsert: result cut to 3 of" "# tagged_to_utf8: result cut to 2 of 4 bytes" "# system::email: result cut to 3 of 13 bytes"
row strch 0 "" 'char b[8] = "äb"; printf ("%d %d %d ", strch (b, 2, 88), strch (b, 9, 88, 1), strch (b, -1, 88)); printf ("%d %s\n", strch (b, 1, 88), b);' \
	"303 303 303 0 äX"
row strchr 0 "" 'printf ("[%s] %d\n", strchr ("abc", 98), strchrpos ("äbc", 99));' "[bc] 2" "Character to look for: 98"
row emptymatch 0 "" 'char b[16] = "abcb"; strreplace (b, "regexp:b*", "-"); printf ("[%s]\n", b);' "[a-c-]"
# Characters outside the Base64 alphabet give wrong bytes, within the result.
row badbase64 0 "" 'int n = 0; char* d = decode_base64 ("Y!Jj\nYWJj", 1, &n); printf ("n=%d\n", n);' "n=7"

finish
