#!/usr/bin/env bash
# Text variables in the PDF: a hand-written document of three pages whose
# stories name variables (last page number, a fixed text, the file's
# modification date, file names, the aperture of a photo over the text
# frame), read back with pdftotext. The document is copied, its photo path
# set, and the copy's modification time set to 5 March 2026.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/textvars"
W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"
P="$bin/vomra_pdf"
mkdir -p "$W/home"

cp "$src/tests/fixtures/images/exif_camera.jpg" "$W/"
sed "s|IMGDIR|$W|g" "$F/textvars.vezi" >"$W/textvars.vezi"
touch -m -d 2026-03-05T12:00:00 "$W/textvars.vezi"
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$W/textvars.vezi" -o "$W/textvars.pdf" >"$W/log" 2>&1
rc=$?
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
check "no photo over the frame" line 2 "Alone f/<no image>"
check "two photos over the frame" line 3 "Crowded f/<multiple images>"
for i in 1 2 3; do
	check "master footer of page $i" line "$i" "Page $i of 3"
done

# The date follows the file: touched to another day, another text.
touch -m -d 2025-12-31T08:00:00 "$W/textvars.vezi"
HOME="$W/home" "$P" --no_bash_colors -x "$W/cache" -i "$W/textvars.vezi" -o "$W/later.pdf" >"$W/log" 2>&1
rc=$?
check "touched again: exit 0" test "$rc" = 0
check "touched again: 31.12.2025" sh -c "pdftotext -f 1 -l 1 '$W/later.pdf' - | grep -qxF 'Changed 31.12.2025'"

finish
