#!/usr/bin/env bash
# User converter scripts in the folder imgconv beside the program, on a copy
# of the program folder: a ps2pdf script converts one EPS file and leaves the
# other to ps2pdfwr; the metadata of a read_exif script are shown by text
# variables in place of the built-in reader's (unless the script declines or
# fails); embedded images of the document and of a script are numbered by
# one counter, so neither overwrites the other's file.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/script_row.sh"

# The program folder, copied (hard links where the file system allows).
if ! cp -rl "$bin/." "$W/prog/" 2>/dev/null; then
	rm -rf "$W/prog"
	cp -r "$bin/." "$W/prog/"
fi
mkdir -p "$W/prog/imgconv"
P="$W/prog/vomra_pdf"
I="$W/img"
mkdir -p "$I"

# "r g b" of the pixel at (x, y) points of page 1 of a PDF (72 dpi).
pixel() {
	pdftoppm -r 72 -f 1 -l 1 -x "$2" -y "$3" -W 1 -H 1 -singlefile "$1" |
		python3 -c 'import sys; p = sys.stdin.buffer.read().split(b"\n", 3)[3]; print(p[0], p[1], p[2])'
}
is_red() { pixel "$@" | awk '{ exit !($1 > 200 && $2 < 80 && $3 < 80) }'; }
is_blue() { pixel "$@" | awk '{ exit !($3 > 200 && $1 < 80 && $2 < 80) }'; }

# --- ps2pdf: the script converts pic.eps, ps2pdfwr other.eps ---
eps() {
	printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n/Helvetica findfont 20 scalefont setfont 10 40 moveto (%s) show\nshowpage\n' \
		"$2" >"$I/$1"
}
eps pic.eps Epsword
eps other.eps Otherword
printf '%%!PS\n<< /PageSize [100 100] >> setpagedevice\n/Helvetica findfont 20 scalefont setfont 10 40 moveto (Scriptword) show showpage\n' \
	>"$W/scripted.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o "$I/scripted.pdf" "$W/scripted.ps" >/dev/null
cat >"$W/prog/imgconv/ps2pdf.cpp" <<EOF
int main ()
{
	char	folder[4096];
	char	name[1024];

	file::name (name, gInfile);
	if (strcmp (name, "pic.eps") != 0)
		return 0;
	file::path (folder, gOutfile);
	file::name (name, gOutfile);
	if (file::duplicate ("$I/scripted.pdf", folder, name) == 0)
		*gResult = 0;
	return 0;
}
EOF
sed "s|IMGDIR|$I|g" "$src/tests/fixtures/vezi/imgconv/eps.vezi" >"$W/eps.vezi"
vomra -i "$W/eps.vezi" -o "$W/eps.pdf"
check "ps2pdf: exit 0" test "$rc" = 0
pdftotext "$W/eps.pdf" "$W/eps.txt"
check "ps2pdf: the script's PDF stands for pic.eps" grep -q Scriptword "$W/eps.txt"
check "ps2pdf: pic.eps not converted by ps2pdfwr" sh -c "! grep -q Epsword '$W/eps.txt'"
check "ps2pdf: a file the script leaves goes to ps2pdfwr" grep -q Otherword "$W/eps.txt"

# --- read_exif: the script's metadata before the built-in reader's ---
cp "$src/tests/fixtures/images/exif_camera.jpg" "$W/"
sed "s|IMGDIR|$W|g" "$src/tests/fixtures/vezi/textvars/textvars.vezi" >"$W/textvars.vezi"
exif_script() {
	cat >"$W/prog/imgconv/read_exif.cpp" <<EOF
int main ()
{
	stringlist::append (gKeys, "Aperture");
	stringlist::append (gValues, "9.9");
	stringlist::append (gKeys, "Camera Model Name");
	if (strcmp (gImagePath, "$W/exif_camera.jpg") == 0)
		stringlist::append (gValues, "Path Cam");
	else
		stringlist::append (gValues, "Wrong Cam");
	$1
	return 0;
}
EOF
}
# name, the script's last statement, the aperture and camera shown.
exif_row() {
	exif_script "$2"
	vomra -i "$W/textvars.vezi" -o "$W/$1.pdf"
	check "read_exif $1: exit 0" test "$rc" = 0
	check "read_exif $1: aperture $3" sh -c "pdftotext -f 1 -l 1 '$W/$1.pdf' - | grep -qxF 'Aperture f/$3'"
	check "read_exif $1: camera $4" \
		sh -c "pdftotext -f 1 -l 1 '$W/$1.pdf' - | grep -qxF 'Photo $4 | exif_camera.jpg | 628 Bytes | 8 x 8 | OK | 1000%'"
}
exif_row delivers '*gResult = 0;' 9.9 "Path Cam"
exif_row declines '*gResult = -1;' 2.8 "EOS 5D"
exif_row untouched '' 2.8 "EOS 5D"
exif_row broken 'this is no statement' 2.8 "EOS 5D"
rm "$W/prog/imgconv/read_exif.cpp"
exif_row missing '' 2.8 "EOS 5D"

# --- embedded images: the document's file 1, the script's file 2 ---
convert -size 30x30 xc:red "$I/red.jpg"
convert -size 30x30 xc:blue "$I/blue.jpg"
sed -e "s|IMGDIR|$I|g" -e "s|EMBEDDED|$(base64 -w0 "$I/red.jpg")|" "$src/tests/fixtures/vezi/imgconv/embedded.vezi" \
	>"$W/embedded.vezi"
ROW_DOC=$W/embedded.vezi
row embedded 0 "" 'ItemList l = itemlist::allframes (); ItemRef e = item::alloc (); String s = string::alloc ();
	itemlist::get (l, e, 1); printf ("<%d ", frame::embed_file (e, "'"$I"'/blue.jpg")); printf ("[%s]>\n", frame::image_getpath (e, s));' \
	"embedded image of frame 301 : '\$CACHE/embedded/1.jpg'" "<0 [" "/embedded/2.jpg]>"
check "embedded: the document's image stays red" is_red "$W/o.pdf" 100 100
check "embedded: the script's image is blue" is_blue "$W/o.pdf" 300 100

finish
