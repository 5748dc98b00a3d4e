#!/usr/bin/env bash
# pgraster renders PDF pages like pdftoppm -cropbox, names and logs its files,
# writes TIFF with the compression of its depth and ends with exit codes 0-4.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/pgraster_check.sh"
pg="$bin/pgraster"

# 1. Every page of an RGB, a CMYK, an overprinting and a turned and cropped PDF
# at 100 and 300 dpi against pdftoppm (no overprint simulation on either side).
for f in rgb cmyk overprint rotcrop; do
	for r in 100 300; do
		out=render/$f$r
		"$pg" -i pdf/$f.pdf -t bmp -x $r -y $r -o $out -l off -a
		pdftoppm -cropbox -r $r pdf/$f.pdf $out/ref
		n=$(pdfinfo pdf/$f.pdf | awk '/^Pages:/ {print $2}')
		for ((p = 1; p <= n; p++)); do
			check "$f page $p at $r dpi" same_image $out/${f}000$p.bmp $(ls $out/ref-*$p.ppm)
		done
	done
done

# 2. Names and log: B0001..., _001 for a name taken, B.tif for a multi-page TIFF.
run() { "$pg" "$@" -a -l "$work/names.log"; }
run -i pdf/three.pdf -o names -t png
run -i pdf/three.pdf -o names -t png
run -i pdf/three.pdf -o names -t tif -m
run -i pdf/three.pdf -o names -t tif -m
check "page files numbered" test -f names/three0001.png -a -f names/three0003.png
check "taken names get _001" test -f names/three0001_001.png -a -f names/three0003_001.png
check "multi-page TIFF named after the PDF" test -f names/three.tif -a -f names/three_001.tif
check "no temporary files left" test "$(ls names | wc -l)" = 8
tr -d '\r' < names.log > names.txt
check "every log line ends with CR LF" test "$(grep -c $'\r$' names.log)" = "$(wc -l < names.log)"
for line in "[pgraster]" "Count=1" "[0000]" "Input=$work/pdf/three.pdf" \
	"Output=$work/names/three0001 - three0003.png" "Output=$work/names/three.tif" \
	"Output=$work/names/three_001.tif" "Status=Completed."; do
	check "log line $line" grep -qxF -- "$line" names.txt
done
check "two runs append two blocks each" test "$(grep -cx '\[pgraster\]' names.txt)" = 4
"$pg" -i pdf/three.pdf -o names -t png -e last -f -a -l "$work/last.log"
check "last page alone is B0001, logged as one page" grep -qx "Output=$work/names/three0001.png" <(tr -d '\r' < last.log)
check "-f overwrites" test ! -f names/three0001_002.png

# 3. TIFF compressions and multi-page.
tif() { "$pg" -i pdf/three.pdf -o tif/$1 -t tif -a -l off "${@:2}"; }
tif c24
tif b1 -b 1
tif pack8 -b 8 -c packbits
tif lzw4 -b 4 -c jpeg
tif g3 -b 1 -c g3
tif j1 -b 1 -c jpeg
tif multi -m -e 1,3
# The file's own tags, as numbers (exiftool -n): Compression 7 JPEG, 4 Group 4,
# 3 Group 3, 5 LZW, 32773 PackBits; BitsPerSample.
tag() { exiftool -n -s3 "-$1" "$2"; }
compression() { tag Compression "$1"; }
check "24-bit TIFF is JPEG-compressed" test "$(compression tif/c24/three0001.tif)" = 7
check "1-bit TIFF is Group 4" test "$(compression tif/b1/three0001.tif)" = 4
check "1-bit TIFF has one bit" test "$(tag BitsPerSample tif/b1/three0001.tif)" = 1
check "-c packbits at 8 bits is PackBits" test "$(compression tif/pack8/three0001.tif)" = 32773
check "-c packbits at 8 bits is one sample of 8 bits" test "$(tag BitsPerSample tif/pack8/three0001.tif)" = 8
check "JPEG asked at 4 bits gives LZW" test "$(compression tif/lzw4/three0001.tif)" = 5
check "-c g3 at 1 bit is Group 3" test "$(compression tif/g3/three0001.tif)" = 3
check "JPEG asked at 1 bit gives Group 4 at 1 bit" test "$(compression tif/j1/three0001.tif) $(tag BitsPerSample tif/j1/three0001.tif)" = "4 1"
check "-m gives one page per selected page" test "$(identify tif/multi/three.tif | wc -l)" = 2
check "TIFF states its resolution" test "$(identify -format '%x' tif/c24/three0001.tif)" = 150
# the multi-page pages are pages 1 and 3, in order
convert "tif/multi/three.tif[1]" tif/multi_p2.png
pdftoppm -r 150 -f 3 -l 3 -png pdf/three.pdf tif/ref3
check "second page of the TIFF is page 3" same_image tif/multi_p2.png tif/ref3-3.png

# JPEG, BMP and the depths of PNG and BMP.
"$pg" -i pdf/rgb.pdf -o fmt -e 1 -a -l off
"$pg" -i pdf/rgb.pdf -o fmt -e 1 -t bmp -b 8 -a -l off
"$pg" -i pdf/rgb.pdf -o fmt -e 1 -t png -b 7 -a -l off
"$pg" -i pdf/rgb.pdf -o fmt/g -e 1 -t jpg -b 7 -q 90 -a -l off
check "JPEG by default at 150 dpi" test "$(identify -format '%m %w %x' fmt/rgb0001.jpg)" = "JPEG 1275 150"
# The headers' own fields: BMP's bits a pixel (byte 28) and colours used
# (byte 46), PNG's bit depth and colour type (0 grey), JPEG's components.
bytes() { od -An "-t$1" -j"$2" -N"$3" "$4" | xargs; }
check "8-bit BMP has a palette" test "$(head -c 2 fmt/rgb0001.bmp) $(bytes u2 28 2 fmt/rgb0001.bmp) $(bytes u4 46 4 fmt/rgb0001.bmp)" = "BM 8 256"
check "grey 8-bit PNG" test "$(bytes u1 24 2 fmt/rgb0001.png)" = "8 0"
check "grey JPEG" test "$(tag ColorComponents fmt/g/rgb0001.jpg)" = 1
pdftoppm -r 150 -f 1 -l 1 -png pdf/rgb.pdf fmt/ref
check "8-bit BMP looks like the page" same_image fmt/rgb0001.bmp fmt/ref-1.png

# Size and turns: -g 90 keeps the turned size; -w with -h resizes.
"$pg" -i pdf/rgb.pdf -o turn -e 1 -t png -g 90 -x 72 -y 72 -a -l off
"$pg" -i pdf/rgb.pdf -o size -e 1 -t png -w 300 -h 200 -a -l off
check "a quarter turn keeps the turned size" test "$(identify -format '%wx%h' turn/rgb0001.png)" = 792x612
check "-w and -h resize" test "$(identify -format '%wx%h' size/rgb0001.png)" = 300x200

# 4. Exit codes, and passwords under either option.
qpdf --encrypt secret ownerpw 256 -- pdf/three.pdf pdf/locked.pdf
cp pdf/three.pdf pdf/mixed.pdf 2>/dev/null
mkdir -p empty notpdf
echo "not a pdf" > notpdf/broken.pdf
touch blocked
while IFS='|' read -r want args; do
	# shellcheck disable=SC2086
	"$pg" $args -a -l off -o "codes/$want" 2>/dev/null
	rc=$?
	check "exit $want for: $args" test "$rc" = "$want"
done <<'TABLE'
0|-i pdf/three.pdf -e first
0|-i pdf/locked.pdf -u secret -e first
0|-i pdf/locked.pdf -n secret -e first
0|-i pdf/locked.pdf -n ownerpw -e first
1|-i pdf/three.pdf -i pdf/locked.pdf -e first
1|-i pdf/nopages.pdf -i pdf/three.pdf -e first
2|-i pdf/locked.pdf -u wrong
2|-i notpdf
0|-i pdf/three.pdf -t gif -e first
0|-i pdf/three.pdf -e first --foo -x
4|-i empty
4|-i nosuchfile.pdf
TABLE
"$pg" -i pdf/three.pdf -o blocked/out -a -l off 2>err.txt
check "exit 3 for an output folder that cannot be made" test $? = 3
check "invalid output path is said" grep -qx "Invalid output path." err.txt
# A folder that is there but takes no files (as root too: without the
# capabilities that pass over file modes) is as invalid.
mkdir -p readonly && chmod 555 readonly
if [ "$(id -u)" = 0 ]; then pre=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --); else pre=(); fi
"${pre[@]}" "$pg" -i pdf/three.pdf -e first -o readonly -a -l off 2>err.txt
check "exit 3 for an output folder that takes no files" test $? = 3
check "an output folder that takes no files is said invalid" grep -qx "Invalid output path." err.txt
check "nothing is written into the folder that takes no files" test -z "$(ls -A readonly)"
"$pg" -i pdf/three.pdf -i pdf/locked.pdf -e first -o msg -l msg.log 2>err.txt
check "closing message on stderr" grep -qx "One or more files false." err.txt
check "damaged or restricted logged" grep -qx "Status=False, damaged or restricted." <(tr -d '\r' < msg.log)
check "passwords are never logged" bash -c "! grep -q secret msg.log"
"$pg" -i pdf/three.pdf -e first -o msg -l "$work/blocked/x.log" -a 2>err.txt
check "an unwritable log is warned about" grep -q "cannot write the log file" err.txt
"$pg" > usage.txt
check "no arguments: usage on stdout, exit 0" bash -c "[ $? = 0 ] && grep -q '^usage: pgraster' usage.txt"
# --help and --version wherever they stand: the usage or the version line on
# stdout, exit 0, nothing converted.
version="pgraster $("$bin/vomra_pdf" --version | cut -d' ' -f2)"
while IFS='|' read -r args want; do
	# shellcheck disable=SC2086
	"$pg" $args -o asked >out.txt 2>err.txt
	rc=$?
	check "$args: exit 0" test "$rc" = 0
	check "$args: $want on stdout, nothing on stderr" bash -c "grep -q '$want' out.txt && ! test -s err.txt"
	check "$args: nothing converted" test ! -e asked
done <<TABLE
--help|^usage: pgraster
-i pdf/three.pdf -e first --help|^  --help
--version|^$version\$
-x 72 --version -i pdf/three.pdf|^$version\$
TABLE
check "--version is one line" test "$("$pg" --version | wc -l)" = 1

# A page whose file cannot be written counts as failed.
mkdir -p wf/three0001.jpg
"$pg" -i pdf/three.pdf -e first -o wf -f -a -l wf.log
check "failed write: exit 2" test $? = 2
check "failed write: status logged" grep -qx "Status=One or more pages false." <(tr -d '\r' < wf.log)
check "failed write leaves no temporary file" test "$(ls wf)" = three0001.jpg

# Folders: sorted by name, files before sub-folders; -# mirrors them below -o.
mkdir -p in/b/c in/a
cp pdf/three.pdf in/z.pdf
cp pdf/three.pdf in/b/c/x.PDF
cp pdf/three.pdf in/a/y.pdf
echo > in/a/notes.txt
"$pg" -i in -d -# -o mirror -e first -a -l tree.log
tr -d '\r' < tree.log | grep '^Input=' > inputs.txt
printf 'Input=%s\n' "$work/in/z.pdf" "$work/in/a/y.pdf" "$work/in/b/c/x.PDF" > inputs_want.txt
check "folder tree listed by name, files first" cmp -s inputs.txt inputs_want.txt
check "-# mirrors the sub-folders" test -f mirror/b/c/x0001.jpg -a -f mirror/a/y0001.jpg -a -f mirror/z0001.jpg
"$pg" -i in -o flat -e first -a -l off
check "without -d only the folder's own files" test "$(ls flat)" = z0001.jpg

# 5. Page selections on a ten-page document: files by position, pages by content.
while IFS='|' read -r sel pages; do
	out="sel/$(echo "$sel" | tr -c 'a-z0-9\n' _)"
	"$pg" -i pdf/ten.pdf -o "$out" -t png -x 72 -y 72 -e "$sel" -a -l off
	i=0
	for p in $pages; do
		i=$((i + 1))
		pdftoppm -r 72 -f $p -l $p -png pdf/ten.pdf "$out/ref$i"
		check "selection $sel: file $i is page $p" same_image "$out/ten$(printf %04d $i).png" "$(ls "$out"/ref$i-*.png)"
	done
	check "selection $sel: $i files" test "$(ls "$out" 2>/dev/null | grep -c '^ten')" = "$i"
done <<'TABLE'
1,3-5,8-|1 3 4 5 8 9 10
8-|8 9 10
12|10
0-0|1
3,1,3|3 1 3
9-15|9 10
5-3|
2,x|
even|2 4 6 8 10
TABLE

# 6. A 200 x 200 inch page at 600 dpi states 600 dpi (its memory budget:
# bench/memory.sh).
"$pg" -i pdf/big.pdf -o big -t tif -x 600 -y 600 -a -l off
check "big page states 600 dpi" test "$(identify -format '%x %y' big/big0001.tif)" = "600 600"

# 7. A page whose forms draw each other 10 deep, 10 times each (10^10 fills):
# given up at its drawing time (lowered to 2 s), named on the console and in
# the log with the limit; the next page is written; the run ends non-zero.
python3 "$src/tests/e2e/lib/nested_forms.py" nested.pdf
check "nested forms: a sound PDF" sh -c "qpdf --check nested.pdf >/dev/null"
PGRASTER_LIMIT_PAGE_SECONDS=2 timeout -k 5 120 "$pg" -i nested.pdf -o nested -t png -x 72 -y 72 -a -l "$work/nested.log" \
	2>nested.err
rc=$?
message="Page 1 of '$work/nested.pdf' skipped: not drawn within 2 s (PGRASTER_LIMIT_PAGE_SECONDS)."
check "nested forms: ends within the guard" test "$rc" != 124
check "nested forms: exit non-zero" test "$rc" != 0
check "nested forms: the console names the page and the limit" grep -qxF "$message" nested.err
check "nested forms: the log too" sh -c "tr -d '\r' <nested.log | grep -qxF \"$message\""
check "nested forms: no file of page 1" test ! -e nested/nested0001.png
pdftoppm -r 72 -f 2 -l 2 -png nested.pdf nested_ref
check "nested forms: page 2 written" same_image nested/nested0002.png "$(ls nested_ref-*2.png)"

finish
