#!/usr/bin/env bash
# Script files run with -e: output, error texts, exit codes, -Q, --scriptin,
# --scriptout and the checked script space. Each row: name, expected exit
# code, extra options, the script, then texts the output must hold.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup


printf 'a\\b"c\nsecond line' >"$W/in.txt"
mkdir -p "$W/folder"

row order 0 "" 'printf ("%d %d %d %d\n", 20 - 5 - 5, 64 / 8 / 2, 2 < 3 < 4, 5 - 2 * 2);' "20 16 0 1"
row values 0 "" 'int show (char* s) { printf ("%s ", s); return 0; } int main () { int i = 7; float f = 2.5; char c[10]; i += 2.9; c = "ab" | "cd"; show ("ab" | "cd"); printf ("%d %d %f %d %s ", i, 7 + "3", f + 1, (int) f, c); printf ("%s\n", "ab" | "cd"); return 0; }' \
	"abcd 9 10 3.5000 2 abcd ab"
row control 0 "" 'int f (int n) { if (n <= 1) return 1; return n * f (n - 1); } int main () { int i; int s = 0; for (i = 0; i < 100; i++) { if (i == 5) break; s += i; } if (0) printf ("x"); else printf ("y"); else printf ("z"); printf (" %d %d\n", f (12), s); return 0; }' \
	"yz 479001600 10"
row undeclared 5 "" $'int main ()\n{\ny = 1;\nreturn 0;\n}' "Error while executing script :" "Action -2000" \
	"Error 6 - Undeclared identifier : y" "Line 3" "Error while executing script." "Error code 6" \
	"Scripterror 6 at line 3 : Undeclared identifier : y"
row duplicate 5 "" $'int display = 1;\nint main () { printf ("main ran"); return 0; }' \
	"Error 3 - Duplicate identifier : display" "Line 1" "Error code 3"
check "duplicate: main never ran" hasnt "main ran"
row format 0 "" 'printf ("%5d|%-5d|%05d|%#*6s|%x|%c%3c|%s\n", 42, 42, 42, "ab", 255, 65, 66, 0); printf ("%d and %d|50%%\n", 1);' \
	"   42|42   |00042|****ab|ff|A  B|NULL" "1 and %d|50%"
row params 0 "-Q '7 1.5 xyz' --scriptout '$W/o.txt'" 'printf ("%d %f %s %s %d %d\n", gParam1Int, gParam2Float, gParam3String, gArgument, gRun, gLen); sprintf (gOutput, "n=%d", gParam1Int);' \
	"7 1.5000 xyz 7 1 -1"
check "params: --scriptout holds gOutput" test "$(cat "$W/o.txt")" = "n=7"
row scriptin 0 "--scriptin '$W/in.txt'" 'int i; int n = 0; for (i = 0; gArgument[i]; i++) if (gArgument[i] == 10) n++; printf ("[%s] %d\n", gArgument, n);' \
	$'[a\\b"c\nsecond line] 1'
printf 'x' >"$W/locked.txt"
chmod 000 "$W/locked.txt"
if ! cat "$W/locked.txt" >/dev/null 2>&1; then
	row unreadable 0 "-Q 'p1' --scriptin '$W/locked.txt'" 'printf ("[%s]\n", gArgument);' "[p1]" \
		"Cannot read script input from '$W/locked.txt'"
fi
row outfolder 0 "--scriptout '$W/folder'" 'sprintf (gOutput, "x");' "because destination exists and isn't a regular file"
row pointer 5 "" 'char b[4]; char* p = 99; sprintf (b, "%s", "toolong"); printf ("%s\n", b); *p = 1;' \
	"too" "Error 14 - Pointer error : no script buffer at this address" "# sprintf: result cut to 3 of 7 bytes"
row recursion 5 "" 'int r (int n) { return r (n + 1); } int main () { r (0); return 0; }'
check "recursion: error 4 or 5" grep -qE "Error (4 - Symbol table full|5 - Out of heap memory)" "$W/log"
# The placing script places through document::place_items and builds the
# placeholders of what it placed: without a data pool nothing is placed and
# the document is written as it is.
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$src/examples/one-page.vezi" -e place -t "12 36.0 36.0" \
	-o "$W/o.pdf" >"$W/log" 2>&1
rc=$?
check "place: exit 0" test "$rc" = 0
check "place: PDF written" sh -c "qpdf --check '$W/o.pdf' >/dev/null"
check "place: no script error" sh -c "! grep -q 'Error while executing script' '$W/log'"

# The script dump: switched on by its file on the desktop.
mkdir -p "$W/home/Desktop"
: >"$W/home/Desktop/_cscripts_123.cpp"
row dump 0 "" 'printf ("dumped\n");' "dumped"
check "dump: the script in block 1" grep -q "^namespace script_1$" "$W/home/Desktop/_cscripts_123.cpp"
check "dump: the exit value" grep -q "Exit value of main.: 0" "$W/home/Desktop/_cscripts_123.cpp"
check "dump: the action id" grep -q "cscript ID -2000 : ''" "$W/home/Desktop/_cscripts_123.cpp"
rm -rf "$W/home/Desktop"

printf '' >"$W/empty.c"
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$src/examples/one-page.vezi" -e "$W/empty.c" -o "$W/o.pdf" >"$W/log" 2>&1
rc=$?
check "empty file: exit 5" test "$rc" = 5
check "empty file: warning" has "not found or empty"

finish
