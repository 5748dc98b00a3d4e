#!/usr/bin/env bash
# Merge schedules (-m): the run's PDF and pages of other PDFs composed into
# one output PDF, checked with pdfinfo, qpdf and pixel comparisons
# (pdftoppm). sub.pdf (five pages of 100 ... 500 by 100 points, page 4 with
# bleed and trim boxes) is made from tests/fixtures/merge/sub.ps with gs;
# turned, damaged and encrypted copies of it with qpdf.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/merge"
VEZI="$src/tests/fixtures/vezi/export/two_pages.vezi"
source "$src/tests/e2e/lib/common.sh"
setup
mkdir -p "$W/fakebin" "$W/run"

# The launcher stand-in: records each argument it gets on a line of its own.
cat >"$W/fakebin/xdg-open" <<EOF
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a" >>"$W/launched"; done
EOF
chmod +x "$W/fakebin/xdg-open"

gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dAutoRotatePages=/None -sOutputFile="$W/sub.pdf" "$F/sub.ps"
qpdf "$W/sub.pdf" --rotate=+90:4 "$W/rot.pdf"
qpdf --encrypt user owner 256 -- "$W/sub.pdf" "$W/locked.pdf"
qpdf --encrypt "" owner 256 --extract=n --modify=none -- "$W/sub.pdf" "$W/nocopy.pdf"
head -c 400 "$W/sub.pdf" >"$W/truncated.pdf"
cp "$F/sub.ps" "$W/sub.ps"
# Every stream's data overwritten: the objects are there, their content is not.
python3 -c '
import re, sys
data = open(sys.argv[1], "rb").read()
data = re.sub(rb"stream\r?\n(.*?)endstream", lambda m: b"stream\n" + b"\xff" * len(m.group(1)) + b"endstream", data, flags=re.S)
open(sys.argv[2], "wb").write(data)' "$W/sub.pdf" "$W/garbled.pdf"

# run [ARGS...]: runs the program in $W/run; output in $W/log, exit code in $rc.
run() {
	(cd "$W/run" && HOME="$W/home" PATH="$W/fakebin:$PATH" "$P" --no_bash_colors -x "$W/cache" "$@") >"$W/log" 2>&1
	rc=$?
}
# schedule NAME PATH:PAGES...: writes $W/NAME.xml, parts as attributes.
schedule() {
	local name=$1
	shift
	{
		echo '<?xml version="1.0" encoding="UTF-8"?>'
		echo '<parts>'
		for part in "$@"; do echo "  <part path=\"${part%:*}\" pages=\"${part##*:}\"/>"; done
		echo '</parts>'
	} >"$W/$name.xml"
}
sizes() { pdfinfo -f 1 -l 99 "$1" 2>/dev/null | awk '/^Page .* size:/ { printf "%s%sx%s", sep, $4, $6; sep = " " }'; }
box() { pdfinfo -box -f "$2" -l "$2" "$1" | awk -v b="$3" '$3 == b":" { printf "%s %s %s %s", $4, $5, $6, $7 }'; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }
title() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Title: *//p'; }
# render PDF PAGE OUT: the page at 72 dpi without anti-aliasing, as PPM.
render() { pdftoppm -r 72 -aa no -aaVector no -f "$2" -l "$2" -singlefile "$1" "$3"; }
same_page() { render "$1" "$2" "$W/a" && render "$3" "$4" "$W/b" && cmp -s "$W/a.ppm" "$W/b.ppm"; }
# pixel PDF PAGE X Y: "r g b" of the pixel at (X, Y) points from the top left.
pixel() {
	pdftoppm -r 72 -aa no -aaVector no -f "$2" -l "$2" -singlefile -x "$3" -y "$4" -W 1 -H 1 "$1" "$W/px" &&
		python3 -c 'import sys; p = open(sys.argv[1], "rb").read().split(b"\n", 3)[3]; print(p[0], p[1], p[2])' "$W/px.ppm"
}
no_temp_files() { [ -z "$(find "$1" -maxdepth 1 -name '.*tmp*' -print -quit)" ]; }

# The run's PDF alone, to compare with.
run -i "$VEZI" -o "$W/ref.pdf"
check "reference run" test "$rc" = 0

# --- 1 and 2: the run's pages, sub.pdf 2- and 4-2 ---
schedule s "SELF:1-" "$W/sub.pdf:2-" "$W/sub.pdf:4-2"
run -i "$VEZI" -o "$W/out.pdf" -m "$W/s.xml"
check "merge: exit 0" test "$rc" = 0
check "merge: success message" has "'out.pdf' with 7 pages successfully created."
check "merge: page sizes in schedule order" test "$(sizes "$W/out.pdf")" = "400x500 400x500 200x100 300x100 400x100 500x100 400x100"
check "merge: the run's Title survives" test "$(title "$W/out.pdf")" = "Two pages"
check "merge: qpdf --check clean" qpdf --check "$W/out.pdf"
check "merge: no temporary file left" no_temp_files "$W"
check "merge: rectangle of page 1 at its pixel" test "$(pixel "$W/out.pdf" 1 100 90)" = "0 0 255"
check "merge: white beside the rectangle" test "$(pixel "$W/out.pdf" 1 40 40)" = "255 255 255"
check "merge: page 1 renders as the run's page 1" same_page "$W/out.pdf" 1 "$W/ref.pdf" 1
check "merge: page 2 renders as the run's page 2" same_page "$W/out.pdf" 2 "$W/ref.pdf" 2
check "merge: page 3 renders as sub.pdf page 2" same_page "$W/out.pdf" 3 "$W/sub.pdf" 2
check "merge: trim box carried" test "$(box "$W/out.pdf" 5 TrimBox)" = "10.00 10.00 390.00 90.00"
check "merge: bleed box carried" test "$(box "$W/out.pdf" 7 BleedBox)" = "5.00 5.00 395.00 95.00"
check "merge: a page without boxes gets none" test "$(box "$W/out.pdf" 3 TrimBox)" = "0.00 0.00 200.00 100.00"

# A page turned by /Rotate 90: upright as a viewer shows it, its boxes turned with it.
schedule r "$W/rot.pdf:4" "$W/rot.pdf:1"
run -o "$W/rot_out.pdf" -m "$W/r.xml"
check "rotate: exit 0" test "$rc" = 0
check "rotate: sizes" test "$(sizes "$W/rot_out.pdf")" = "100x400 100x100"
check "rotate: same pixels as the source" same_page "$W/rot_out.pdf" 1 "$W/rot.pdf" 4
check "rotate: trim box turned" test "$(box "$W/rot_out.pdf" 1 TrimBox)" = "10.00 10.00 90.00 390.00"
check "rotate: bleed box turned" test "$(box "$W/rot_out.pdf" 1 BleedBox)" = "5.00 5.00 95.00 395.00"

# Parts as child elements; a part without pages is not part of the schedule.
cat >"$W/children.xml" <<EOF
<parts>
  <part><path>$W/sub.pdf</path><pages>3</pages></part>
  <part><path>$W/sub.pdf</path></part>
  <part><path>$W/sub.pdf</path><pages>2-0</pages></part>
</parts>
EOF
run -o "$W/children.pdf" -m "$W/children.xml"
check "child elements: exit 0" test "$rc" = 0
check "child elements: pages" test "$(sizes "$W/children.pdf")" = "300x100 200x100 300x100 400x100 500x100"

# SELF without a run PDF: one warning, the other parts merged.
schedule noself "SELF:1" "$W/sub.pdf:1" "SELF:2"
run -o "$W/noself.pdf" -m "$W/noself.xml"
check "SELF without a run PDF: exit 0" test "$rc" = 0
check "SELF without a run PDF: warned once" test "$(grep -c "Empty input file 'SELF' ignored." "$W/log")" = 1
check "SELF without a run PDF: one page" test "$(pages "$W/noself.pdf")" = 1

# A schedule naming the output file itself reads it before replacing it.
cp "$W/sub.pdf" "$W/itself.pdf"
schedule itself "$W/itself.pdf:5" "$W/itself.pdf:1-2"
run -o "$W/itself.pdf" -m "$W/itself.xml"
check "output as its own source: exit 0" test "$rc" = 0
check "output as its own source: pages" test "$(sizes "$W/itself.pdf")" = "500x100 100x100 200x100"
check "output as its own source: clean" qpdf --check "$W/itself.pdf"

# --- 4 and 8: failures keep the run's PDF and end with exit code 15 ---
# name|schedule parts (space-separated; "-" for a file that is not XML)|message
while IFS='|' read -r name parts message; do
	[ -n "$name" ] || continue
	parts=$(eval echo "\"$parts\"")
	message=$(eval echo "\"$message\"")
	if [ "$parts" = "-" ]; then
		printf '<parts><part path="x" pages="1"></parts' >"$W/$name.xml"
	else
		# shellcheck disable=SC2086
		schedule "$name" $parts
	fi
	run -i "$VEZI" -o "$W/fail_$name.pdf" -m "$W/$name.xml" -L
	check "$name: exit 15" test "$rc" = 15
	check "$name: header" has "Cannot apply merge schedule '$W/$name.xml' :"
	check "$name: message" has "$message"
	check "$name: final message" has "Cannot merge PDFs."
	check "$name: the run's PDF is still there" test "$(sizes "$W/fail_$name.pdf")" = "400x500 400x500"
	check "$name: the run's PDF is clean" qpdf --check "$W/fail_$name.pdf"
	check "$name: no temporary file left" no_temp_files "$W"
	check "$name: nothing launched" test ! -e "$W/launched"
done <<'EOF'
missing|SELF:1- $W/nosuch.pdf:1|Sub file not found '$W/nosuch.pdf'.
badxml|-|Invalid xml.
nopage|SELF:1- $W/sub.pdf:7|Page 7 not found in subfile '$W/sub.pdf'.
range_past_end|$W/sub.pdf:4-9|Page 6 not found in subfile '$W/sub.pdf'.
letters|$W/sub.pdf:x|Page 0 not found in subfile '$W/sub.pdf'.
negative|$W/sub.pdf:-1|Page -1 not found in subfile '$W/sub.pdf'.
folder|$W/run:1|Sub file not found '$W/run'.
truncated|SELF:1 $W/truncated.pdf:1|Cannot open sub file '$W/truncated.pdf'.
garbled|SELF:1 $W/garbled.pdf:1|Page 1 not found in subfile '$W/garbled.pdf'.
encrypted|SELF:1 $W/locked.pdf:1|Cannot open sub file '$W/locked.pdf'.
nocopy|SELF:1 $W/nocopy.pdf:1|Cannot open sub file '$W/nocopy.pdf'.
notpdf|SELF:1 $W/sub.ps:1|Cannot open sub file '$W/sub.ps'.
EOF

# A schedule file that does not exist: the same message as one not valid.
run -i "$VEZI" -o "$W/noschedule.pdf" -m "$W/nosuch.xml"
check "missing schedule: exit 15" test "$rc" = 15
check "missing schedule: message" has "Invalid xml."
check "missing schedule: the run's PDF is still there" test "$(pages "$W/noschedule.pdf")" = 2

# A failed merge over an older file leaves that file byte for byte.
cp "$W/sub.pdf" "$W/older.pdf"
run -o "$W/older.pdf" -m "$W/nopage.xml"
check "older file: exit 15" test "$rc" = 15
check "older file: unchanged" cmp -s "$W/sub.pdf" "$W/older.pdf"

# An output that cannot be made: a file where its folder should be (the
# export fails first; the merge's failure replaces its exit code), a folder
# at the output path.
touch "$W/afile"
run -i "$VEZI" -o "$W/afile/out.pdf" -m "$W/s.xml"
check "output folder: exit 15" test "$rc" = 15
check "output folder: message" has "Cannot create output path '$W/afile'."
mkdir -p "$W/adir"
run -o "$W/adir" -m "$W/s.xml"
check "output is a folder: exit 15" test "$rc" = 15
check "output is a folder: message" has "Cannot create output file '$W/adir'."
check "output is a folder: no temporary file left" no_temp_files "$W"

# --- 5: -m without -o and without -i ---
run -m "$W/s.xml"
check "no output: exit 15" test "$rc" = 15
check "no output: message" has "Cannot apply merge schedule '$W/s.xml', no outpath given."
check "no output: hint" has "Use option -o to define output path."
check "no output: no file written" test -z "$(ls -A "$W/run")"

# --- 6: -L opens the merged file, with one argument and no shell ---
odd="$W/out dir/merged; \$(touch $W/pwned) 'q'.pdf"
run -i "$VEZI" -o "$odd" -m "$W/s.xml" -L
check "launch: exit 0" test "$rc" = 0
check "launch: the merged file, as one argument" test "$(cat "$W/launched")" = "$odd"
check "launch: it is the merged file" test "$(pages "$odd")" = 7
check "launch: no shell ran the name" test ! -e "$W/pwned"

finish
