#!/usr/bin/env bash
# Text variables in the PDF: a hand-written document of three pages whose
# stories name variables (last page number, a fixed text, the file's
# modification date, file names, the aperture of a photo over the text
# frame), read back with pdftotext. The document is copied, its photo path
# set, and the copy's modification time set to 5 March 2026.
# Running headers and section page numbers: a second document of two
# sections; the page-number character in every numbering style: a third.
# Icons: names of a user icon file print as their icons, and the icon
# catalogue (--awesometest) lists the icons with their codes.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/textvars"
source "$src/tests/e2e/lib/common.sh"
setup

cp "$src/tests/fixtures/images/exif_camera.jpg" "$W/"
sed "s|IMGDIR|$W|g" "$F/textvars.vezi" >"$W/textvars.vezi"
touch -m -d 2026-03-05T12:00:00 "$W/textvars.vezi"
vomra -i "$W/textvars.vezi" -o "$W/textvars.pdf"
check "exit 0" test "$rc" = 0
page() { pdftotext -f "$1" -l "$1" "$W/textvars.pdf" - 2>/dev/null; }
line() { page "$1" | grep -qxF -- "$2"; }
check "three pages" sh -c "pdfinfo '$W/textvars.pdf' | grep -qE '^Pages: +3$'"
check "last page number" line 1 "Last 3 pages"
check "fixed text with the texts around it" line 1 "Brand (Vomra Press)"
check "modification date dd.MM.yyyy" line 1 "Changed 05.03.2026"
check "file name: extension flag adds the extension, path flag the folder" line 1 "File textvars.vezi bare textvars"
check "file name with its folder" line 1 "Full $W/textvars"
check "aperture of the photo over the text frame" line 1 "Aperture f/2.8"
# camera, file name, size, pixels, status, scale (8 points shown at 80)
check "more values of the photo" line 1 "Photo EOS 5D | exif_camera.jpg | 628 Bytes | 8 x 8 | OK | 1000%"
check "no photo over the frame" line 2 "Alone f/<no image>"
check "two photos over the frame" line 3 "Crowded f/<multiple images>"
for i in 1 2 3; do
	check "master footer of page $i" line "$i" "Page $i of 3"
done

# The date follows the file: touched to another day, another text.
touch -m -d 2025-12-31T08:00:00 "$W/textvars.vezi"
vomra -i "$W/textvars.vezi" -o "$W/later.pdf"
check "touched again: exit 0" test "$rc" = 0
check "touched again: 31.12.2025" sh -c "pdftotext -f 1 -l 1 '$W/later.pdf' - | grep -qxF 'Changed 31.12.2025'"

# --- running headers and section page numbers in a master footer ---
vomra -i "$F/running.vezi" -o "$W/running.pdf"
check "running: exit 0" test "$rc" = 0
check "running: nothing reported" hasnt "Overset"
# first heading of the page (upper case, end punctuation gone), last heading,
# last page of the section, last page of the document (numbered 2 in its
# section) in three digits, the first word in a character style (its comma
# gone); a page without headings takes the nearest page before it, searched
# from its last frame.
want=("" "[ALPHA] [Beta!] IV 002 Zeta" "[ALPHA] [Beta!] IV 002 Zeta" "[GAMMA] [Delta] IV 002 Zeta"
	"[DELTA] [Delta] IV 002 Zeta" "[EPSILON] [Epsilon] II 002 Zeta" "[EPSILON] [Epsilon] II 002 Zeta")
for i in 1 2 3 4 5 6; do
	check "running: footer of page $i" sh -c "pdftotext -f $i -l $i '$W/running.pdf' - | grep -qxF '${want[$i]}'"
done

# --- the page-number character in each numbering style ---
# Each page shows "Page" and its number as its section writes it: the style,
# the section's start, the name in front only where the section shows it.
vomra -i "$src/tests/fixtures/vezi/textvars/pagenumbers.vezi" -o "$W/pagenumbers.pdf"
check "page numbers: exit 0" test "$rc" = 0
numbers=("" "3 arabic, section start 3" "4 arabic, the start's next page" "I upper-case roman, a second section"
	"II upper-case roman, a page inside the second section" "iv lower-case roman, start 4"
	"AA upper-case letters, start 27" "b lower-case letters, start 2" "A-007 two zeros, the name shown"
	"9 arabic, the name not shown")
for i in 1 2 3 4 5 6 7 8 9; do
	check "page numbers: page $i: ${numbers[$i]#* }" \
		sh -c "pdftotext -f $i -l $i '$W/pagenumbers.pdf' - | grep -qxF 'Page ${numbers[$i]%% *}'"
done

# --- icon names of a user file; the icon catalogue ---
if [ -f /usr/share/fonts/opentype/font-awesome/FontAwesome.otf ]; then
	bell=$(printf '\357\203\263') flag=$(printf '\357\200\244')
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$F/usericons.vezi" -o "$W/usericons.pdf" \
		--awesome "$F/icons.xml" >"$W/log" 2>&1
	rc=$?
	check "user icons: exit 0" test "$rc" = 0
	check "user icons: the names and the upper-case name print their icons" \
		sh -c "pdftotext '$W/usericons.pdf' - | grep -qxF 'Ring $bell $flag now'"
	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$F/usericons.vezi" -o "$W/missing.pdf" \
		--awesome "$W/none.xml" >"$W/log" 2>&1
	rc=$?
	check "user icons: a missing file is reported" has "Cannot read the icon names of '$W/none.xml'"
	check "user icons: without the file no bell" sh -c "! pdftotext '$W/missing.pdf' - | grep -qF '$bell'"

	HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" --awesometest FontAwesome -o "$W/%s.pdf" \
		--awesome "$F/icons.xml" >"$W/log" 2>&1
	rc=$?
	check "catalogue: exit 0" test "$rc" = 0
	check "catalogue: named after the font" test -f "$W/FontAwesome.pdf"
	pdftotext "$W/FontAwesome.pdf" "$W/catalogue.txt"
	check "catalogue: every icon with its code" test "$(grep -cE '0xF[0-9A-F]{3} [a-z0-9-]+$' "$W/catalogue.txt")" -ge 786
	check "catalogue: glass first, then music" sh -c "grep -m2 -oE '0xF[0-9A-F]{3} [a-z-]+' '$W/catalogue.txt' | tr '\n' '|' | grep -qxF '0xF000 glass|0xF001 music|'"
	check "catalogue: the user's names listed" sh -c "grep -qF '0xF0F3 vomra-ring' '$W/catalogue.txt' && grep -qF '0xF024 vomra-flag' '$W/catalogue.txt'"
	check "catalogue: the story's own text is not printed" sh -c "! grep -qx icons '$W/catalogue.txt'"
	check "catalogue: no overset" hasnt "Overset"
	qpdf --qdf --object-streams=disable "$W/FontAwesome.pdf" "$W/catalogue.qdf"
	check "catalogue: the user's icons in pink" grep -qa '^1 0.2667 0.5333 rg' "$W/catalogue.qdf"
	check "catalogue: the icon font embedded" sh -c "pdffonts '$W/FontAwesome.pdf' | grep -q 'FontAwesome.*yes yes yes'"
	vomra --awesometest NoSuchIcons -o "$W/%s.pdf"
	check "catalogue in a font that cannot be loaded: exit 0" test "$rc" = 0
	check "catalogue in a font that cannot be loaded: told once" test "$(grep -c "Cannot load font 'NoSuchIcons'" "$W/log")" = 1
	check "catalogue in a font that cannot be loaded: the codes listed" grep -qF '0xF000 glass' <(pdftotext "$W/NoSuchIcons.pdf" -)
else
	echo "SKIPPED: icons (fonts-font-awesome missing)"
fi

finish
