#!/usr/bin/env bash
# Hostile files, processes and names end to end, as a table: a FIFO named as
# an image is refused before it is opened and drawn as a failed image; an
# EPS that tries to read files of the system's temporary folder (or of
# $TMPDIR) gets nothing, because Ghostscript works in a private, empty
# temporary folder; an EPS that never ends costs one timed-out
# conversion in a run however many frames show it; pgraster takes "%" in
# output names literally for every format it writes through MagickWand; the
# fuzzers' step budget ends loops whose body is empty. Each row ends (a
# generous timeout guards against a hang), with its exit code and message.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/image_doc.sh"
# The work folder (cache and output) lies outside the system's temporary
# folder, so that nothing there is reachable as a folder of the document.
TMPDIR=$bin setup
I="$W/img"
mkdir -p "$I" "$W/cache" "$W/systmp" "$W/wrap"
# ps2pdfwr is found through a wrapper that notes each run (the EPS file, the
# temporary folder and its mode) in $W/runs. The conversion of the looping
# EPS never ends either way: the wrapper lets it wait rather than spin, so
# that the converter's time limit ends it without taking a CPU from the
# tests that run beside this one.
gsReal=$(command -v ps2pdfwr)
cat >"$W/wrap/ps2pdfwr" <<WRAP
#!/bin/sh
for a in "\$@"; do last=\$prev; prev=\$a; done
echo "\$last \$TMPDIR \$(stat -c %a "\$TMPDIR")" >>"$W/runs"
case "\$last" in */loop.eps) exec sleep 600 ;; esac
exec "$gsReal" "\$@"
WRAP
chmod +x "$W/wrap/ps2pdfwr"
export PATH="$W/wrap:$PATH"
runs_of() { grep -c "^$1 " "$W/runs" 2>/dev/null; }
# guard SECONDS COMMAND...: the command, ended after SECONDS (status 124).
guard() { timeout -k 5 "$1" "${@:2}"; }
# render NAME [ENV...]: exports $W/NAME.vezi to $W/NAME.pdf under a guard of
# 120 s; output in $W/NAME.log (and $W/log), exit code in $rc.
render() {
	local name=$1
	shift
	env "$@" HOME="$W/home" timeout -k 5 120 "$P" --no_bash_colors -x "$W/cache" -i "$W/$name.vezi" -o "$W/$name.pdf" \
		>"$W/$name.log" 2>&1
	rc=$?
	cp "$W/$name.log" "$W/log"
}
# doc NAME PATH [FRAMES]: $W/NAME.vezi with FRAMES (1) image frames of 100 x
# 100 points showing PATH, one a page, and the word Pageword on every page.
doc() {
	local n=${3:-1} i paths=()
	for ((i = 0; i < n; i++)); do
		paths+=("$2")
	done
	image_doc "$W/$1.vezi" "${paths[@]}"
}
# eps NAME BODY: an EPS file of 100 x 100 points in $I.
eps() {
	printf '%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 100 100\n/Helvetica findfont 12 scalefont setfont 5 40 moveto\n%s\nshowpage\n' \
		"$2" >"$I/$1"
}
text_of() { pdftotext "$W/$1.pdf" - 2>/dev/null; }

# The exit code of a document whose image cannot be loaded: the rows below
# end as this one does.
printf 'not an image' >"$I/broken.png"
doc failed "$I/broken.png"
render failed
failedRc=$rc
check "a broken image ends (exit $failedRc)" test "$failedRc" != 124
check "a broken image still gives the PDF" test -s "$W/failed.pdf"

# --- a looping EPS in four frames, started first (one conversion runs for
# the converter's whole time limit, set to 10 s here) ---
eps loop.eps '{ } loop'
doc loop "$I/loop.eps" 4
(
	HOME="$W/home" VOMRA_LIMIT_CONVERSION_SECONDS=10 guard 300 "$P" --no_bash_colors -x "$W/cache" -i "$W/loop.vezi" -o "$W/loop.pdf" >"$W/loop.log" 2>&1
	echo $? >"$W/loop.rc"
) &
loopJob=$!

# --- files that are no regular files: name | path | message ---
mkfifo "$I/pipe.png" "$I/pipe.pdf" "$I/pipe.eps" "$I/pipe"
while IFS='|' read -r name path message; do
	doc "$name" "$path"
	render "$name"
	check "$name: ends" test "$rc" != 124
	check "$name: exit as a failed image ($failedRc)" test "$rc" = "$failedRc"
	check "$name: message names the path" has "$message"
	check "$name: the rest of the page is exported" test -s "$W/$name.pdf"
done <<TABLE
fifo_png|$I/pipe.png|Cannot load image '$I/pipe.png': it is not a regular file
fifo_pdf|$I/pipe.pdf|Cannot load image '$I/pipe.pdf': it is not a regular file
fifo_eps|$I/pipe.eps|Cannot load image '$I/pipe.eps': it is not a regular file
fifo_bare|$I/pipe|Cannot load image '$I/pipe': it is not a regular file
TABLE

# --- files read whole that are no regular files (a FIFO, a link to
# /dev/zero) or larger than VOMRA_LIMIT_XML_BYTES: each ends at once, as the
# same file missing does (same exit code) or, for a file the build's
# statements ask for, as a failed build (12: a file that is there but cannot
# be read fails the build, a missing one may be optional), and the output or
# the log (-v) says why, naming the file. name | file of the data pool (the
# build's datapool example) | kind | message (@ is the file) | exit (- as
# the file missing) ---
D="$bin/../examples/datapool"
# pool_run NAME [ENV...]: the catalogue of the items list built from
# $W/NAME/pool under a guard of 60 s; output in $W/log, the log in
# $W/NAME/v.log, exit code in $rc.
pool_run() {
	sed "s#<server>[^<]*</server>#<server>$W/$1/pool</server>#" "$D/connections.xml" >"$W/$1/conn.xml"
	env "${@:2}" HOME="$W/home" timeout -k 5 60 "$P" --no_bash_colors -x "$W/cache" -v "$W/$1/v.log" \
		-c "$W/$1/conn.xml" -l shop -i "$src/examples/datapool/catalogue.vezi" -p "$D/items.xml" \
		-o "$W/$1/out.pdf" >"$W/log" 2>&1
	rc=$?
}
# pool_copy NAME FILE: a fresh copy of the pool in $W/NAME without FILE.
pool_copy() { rm -rf "$W/$1" && mkdir -p "$W/$1" && cp -r "$D/pool" "$W/$1/pool" && rm -f "$W/$1/pool/$2"; }
while IFS='|' read -r name file kind message exit; do
	pool_copy "$name.missing" "$file"
	pool_run "$name.missing"
	missingRc=$rc
	pool_copy "$name" "$file"
	limit=()
	case $kind in
	fifo) mkfifo "$W/$name/pool/$file" ;;
	zero) ln -s /dev/zero "$W/$name/pool/$file" ;;
	big)
		# the file and 2000 blanks after it, with a limit 1000 bytes above its size
		{ cat "$D/pool/$file"; printf '%2000s' ''; } >"$W/$name/pool/$file"
		limit=(VOMRA_LIMIT_XML_BYTES=$(($(stat -c %s "$D/pool/$file") + 1000)))
		;;
	esac
	pool_run "$name" "${limit[@]}"
	message=${message//@/$W/$name/pool/$file}
	check "$name: ends" test "$rc" != 124
	if [ "$exit" = - ]; then
		check "$name: exit as the file missing ($missingRc)" test "$rc" = "$missingRc"
	else
		check "$name: exit $exit" test "$rc" = "$exit"
		check "$name: not successfully finished" hasnt "Successfully finished."
	fi
	check "$name: says why, naming the file" sh -c "cat '$W/log' '$W/$name/v.log' 2>/dev/null | grep -qF -- \"$message\""
done <<TABLE
statements_fifo|panelstatements.xml|fifo|is not a valid XML folder: '@': it is not a regular file|-
statements_zero|panelstatements.xml|zero|is not a valid XML folder: '@': it is not a regular file|-
placeholder_fifo|placeholder.xml|fifo|Cannot open file '@': it is not a regular file|12
products_fifo|products.xml|fifo|Cannot open file '@': it is not a regular file|12
products_zero|products.xml|zero|Cannot open file '@': it is not a regular file|12
products_big|products.xml|big|Cannot open file '@': it is larger than|12
pageitems_fifo|pageitems.xml|fifo|Cannot open file '@': it is not a regular file|-
pagetemplates_fifo|pagetemplates.xml|fifo|Cannot open file '@': it is not a regular file|-
actions_fifo|actions.xml|fifo|Cannot open file '@': it is not a regular file|12
item_fifo|pageitems/data/1.vezi|fifo|Cannot load file '@'|-
item_zero|pageitems/data/1.vezi|zero|Cannot load file '@'|-
action_fifo|actions/101.crpt|fifo|Cannot read script file '@': it is not a regular file|-
TABLE
# --- a pool file that is a regular file but no XML (4 KB of zero bytes): it
# is parsed once, its failure shown once and counted at the end of the build
# (three statements a product ask for it), and the build fails with
# kBuildProductsError (12) instead of "Successfully finished." ---
pool_copy products_nul products.xml
head -c 4096 /dev/zero >"$W/products_nul/pool/products.xml"
pool_run products_nul
nul=$W/products_nul/pool/products.xml
products=$(grep -c '<pageitemID>' "$D/items.xml")
check "products_nul: exit 12" test "$rc" = 12
check "products_nul: not successfully finished" hasnt "Successfully finished."
check "products_nul: the build's failure" has "Error while building products : 1 file(s) of the data pool could not be read."
check "products_nul: the failure shown once" test "$(grep -cF "XML file '$nul' not found or not valid." "$W/log")" = 1
check "products_nul: parsed once" test "$(grep -c "NUL byte in the XML data" "$W/log")" = 1
check "products_nul: the count of its statements" \
	has "XML file '$nul' could not be read, $((3 * products)) statement(s) failed on it."
# --- damaged documents, each named with its damage on the console: an
# <xi:include> inside a paragraph's content (not followed: the text around
# it is kept, with a warning), a document one byte over
# VOMRA_LIMIT_XML_BYTES (the limit named, not only in the log) and a PNG
# whose header claims 100000 x 100000 pixels (the pixel limit named) ---
sed 's#&lt;ParaStyle:Body&gt;Hello, world!#\&lt;ParaStyle:Body\&gt;Hello, <xi:include href="/etc/passwd" parse="text"/>world!#' \
	"$src/examples/one-page.vezi" >"$W/xinclude.vezi"
render xinclude
check "xinclude: exit 0" test "$rc" = 0
check "xinclude: the warning" has "Frame 202, paragraph 1: the element <xi:include> in its content is left out, its text is kept."
check "xinclude: the paragraph's text" sh -c "pdftotext -raw '$W/xinclude.pdf' - | grep -q 'Hello, world!'"
check "xinclude: nothing of the file it names" sh -c "! pdftotext -raw '$W/xinclude.pdf' - | grep -q 'root:'"
check "xinclude: the next paragraph" sh -c "pdftotext -raw '$W/xinclude.pdf' - | grep -q 'Second paragraph'"
{ cat "$src/examples/one-page.vezi"; printf '%2000s' ''; } >"$W/overlimit.vezi"
render overlimit VOMRA_LIMIT_XML_BYTES=$(($(stat -c %s "$src/examples/one-page.vezi") + 1000))
check "overlimit: exit 4" test "$rc" = 4
check "overlimit: the limit on the console" \
	has "Cannot open file '$W/overlimit.vezi': it is larger than $(($(stat -c %s "$src/examples/one-page.vezi") + 1000)) bytes (VOMRA_LIMIT_XML_BYTES)."
python3 - "$I/bomb.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
header = struct.pack(">IIBBBBB", 100000, 100000, 8, 0, 0, 0, 0)
rows = zlib.compress(b"\0" * 100001 * 4, 9)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
PY
doc bomb "$I/bomb.png"
render bomb
check "bomb: exit as a failed image ($failedRc)" test "$rc" = "$failedRc"
check "bomb: the reason with the limit" \
	has "Cannot load image file '$I/bomb.png': image of 100000 x 100000 pixels is larger than the limit of 268435456 pixels"
check "bomb: the rest of the page is exported" test -s "$W/bomb.pdf"

# --- options naming a file read whole or a log written: a FIFO there is
# refused at once, naming it, and the export goes on. name | options |
# message ---
mkfifo "$W/opt.fifo"
while IFS='|' read -r name options message; do
	# shellcheck disable=SC2086
	HOME="$W/home" timeout -k 5 60 "$P" --no_bash_colors -x "$W/cache" -i "$src/examples/one-page.vezi" \
		-o "$W/$name.pdf" $options >"$W/log" 2>&1
	rc=$?
	check "$name: ends" test "$rc" != 124
	check "$name: exit 0" test "$rc" = 0
	check "$name: says why, naming the file" has "$message"
done <<TABLE
htmlhead_fifo|--desttype html --htmlhead $W/opt.fifo|Cannot open HTML header file, error 22 : '$W/opt.fifo' (it is not a regular file)
htmloptions_fifo|--desttype html --htmloptions $W/opt.fifo|Cannot read file, file does not exist : '$W/opt.fifo'
pdflog_fifo|-u $W/opt.fifo|Cannot write the PDF log '$W/opt.fifo': it is not a regular file
TABLE
# --- the PDF preset (-z), read whole as an options file: a FIFO and a file
# one byte over VOMRA_LIMIT_PRESET_BYTES are refused at once, naming the file
# and why, a file of exactly the limit is read, a file of zero bytes (one
# byte under the limit: nothing before its first zero) is empty; the export
# goes on either way (exit 0, a sound PDF). The limit: 1000 bytes above the
# document's size. name | size of the preset (fifo, zeros) | message, or -
# for none ---
limitBytes=$(($(stat -c %s "$src/examples/one-page.vezi") + 1000))
while IFS='|' read -r name size message; do
	preset="$W/$name.joboptions"
	rm -f "$preset" "$W/$name.pdf"
	case $size in
	fifo) mkfifo "$preset" ;;
	zeros) head -c $((limitBytes - 1)) /dev/zero >"$preset" ;;
	*) printf '/AddCropMarks true\n%*s' $((size - 19)) '' >"$preset" ;;
	esac
	VOMRA_LIMIT_PRESET_BYTES=$limitBytes HOME="$W/home" timeout -k 5 60 "$P" --no_bash_colors -x "$W/cache" \
		-i "$src/examples/one-page.vezi" -o "$W/$name.pdf" -z "$preset" >"$W/log" 2>&1
	rc=$?
	check "$name: ends" test "$rc" != 124
	[ "$size" = fifo ] || [ "$size" = zeros ] || check "$name: a preset of $size bytes" test "$(stat -c %s "$preset")" = "$size"
	check "$name: exit 0" test "$rc" = 0
	check "$name: a sound PDF" sh -c "qpdf --check '$W/$name.pdf' >/dev/null"
	if [ "$message" = - ]; then
		check "$name: read without a complaint" hasnt "PDF profile"
	else
		# the work folder lies in the program's folder: named relative to it
		check "$name: says why, naming the file" has "${message//@/${preset#"$bin"/}}"
	fi
done <<TABLE
preset_fifo|fifo|Error -1 while reading PDF profile: '@' (it is not a regular file)
preset_big|$((limitBytes + 1))|Error -1 while reading PDF profile: '@' (it is larger than $limitBytes bytes (VOMRA_LIMIT_PRESET_BYTES))
preset_zeros|zeros|PDF profile empty : '@'
preset_at_limit|$limitBytes|-
TABLE
# --- files a script run reads whole (the user's folder settings behind
# system::download, the --scriptin file, a file to hash) that are a FIFO, a
# link to /dev/zero or larger than VOMRA_LIMIT_XML_BYTES: each is taken as
# missing at once, naming the file and why (a hash: the empty one of a
# missing file), and the run goes on (exit 0).
# name | file | kind | options | script | message (@ is the file) ---
# (a big file: 2000 blanks more than the document, with a limit 1000 bytes
# above the document's size)
docBytes=$(stat -c %s "$src/examples/one-page.vezi")
printf 'XDG_DOWNLOAD_DIR="$HOME/Dl"\n%*s' $((docBytes + 2000)) '' >"$W/dirs.big"
while IFS='|' read -r name file kind options script message; do
	rm -f "$file" && mkdir -p "${file%/*}"
	limit=()
	case $kind in
	fifo) mkfifo "$file" ;;
	zero) ln -s /dev/zero "$file" ;;
	big) cp "$W/dirs.big" "$file" && limit=(VOMRA_LIMIT_XML_BYTES=$((docBytes + 1000))) ;;
	esac
	printf '%s\n' "int main () { $script return 0; }" >"$W/$name.c"
	# shellcheck disable=SC2086
	env "${limit[@]}" HOME="$W/home" timeout -k 5 60 "$P" --no_bash_colors -x "$W/cache" -i "$src/examples/one-page.vezi" \
		-e "$W/$name.c" -o "$W/$name.pdf" -v "$W/$name.log" $options >"$W/log" 2>&1
	rc=$?
	rm -f "$file"
	message=${message//@/$file}
	check "$name: ends" test "$rc" != 124
	check "$name: exit 0" test "$rc" = 0
	check "$name: says why, naming the file" sh -c "cat '$W/log' '$W/$name.log' 2>/dev/null | grep -qF -- \"$message\""
done <<TABLE
downloads_fifo|$W/home/.config/user-dirs.dirs|fifo||char f[4096]; system::download (f); printf ("[%s]", f);|Cannot read the user's folders from '@': it is not a regular file
downloads_zero|$W/home/.config/user-dirs.dirs|zero||char f[4096]; system::download (f); printf ("[%s]", f);|Cannot read the user's folders from '@': it is not a regular file
downloads_big|$W/home/.config/user-dirs.dirs|big||char f[4096]; system::download (f); printf ("[%s]", f);|Cannot read the user's folders from '@': it is larger than
scriptin_big|$W/in.big|big|-Q p1 --scriptin $W/in.big|printf ("[%s]", gArgument);|Cannot read script input from '@': it is larger than
md5_fifo|$W/md5.fifo|fifo||printf ("md5=[%s]", file::md5hash ("$W/md5.fifo"));|md5=[]
TABLE

# --- options naming a side file or folder that is a FIFO, a device or a
# read-only folder: a warning names the option and the path, and the run
# goes on (exit 0, the PDF made; for -x with a cache folder of the user's
# own). Root runs the rows without the rights to pass file modes.
# option | path | message ---
mkdir -p "$W/ro" && chmod 555 "$W/ro"
mkfifo "$W/side.fifo" "$W/side.xml"
if [ "$(id -u)" = 0 ]; then plain=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --); else plain=(); fi
while IFS='|' read -r option path message; do
	cache=(-x "$W/cache")
	[ "$option" = -x ] && cache=()
	rm -f "$W/side.pdf"
	HOME="$W/home" timeout -k 5 60 "${plain[@]}" "$P" --no_bash_colors "${cache[@]}" -i "$src/examples/one-page.vezi" \
		-o "$W/side.pdf" "$option" "$path" >"$W/log" 2>&1
	rc=$?
	check "$option $path: exit 0" test "$rc" = 0
	check "$option $path: the PDF is made" test -s "$W/side.pdf"
	if [ "$option" = -x ]; then
		# No cache folder can be made there: the run takes one in the home.
		check "$option $path: says so" grep -q "^Option -x: the cache folder '$path/U[0-9]*' cannot be made or written \
($message): the run uses '$W/home/.cache/vomra_pdf/U[0-9]*'\.$" "$W/log"
	else
		check "$option $path: says so" has "Option $option: '$path' $message"
	fi
done <<TABLE
-v|$W/side.fifo|is not a regular file
-v|/dev/full|is not a regular file
-v|$W/ro/main.log|cannot be made: its folder '$W/ro' is not writable
--logx|$W/side.fifo|is not a regular file
-x|$W/side.fifo|Not a directory
-x|$W/ro|Permission denied
-E|$W/side.fifo|is not a regular file
-f|$W/side.fifo|is not a folder
-f|$W/side.xml|is not a regular file
--awesome|$W/side.fifo|is not a regular file
--scriptin|$W/side.fifo|is not a regular file
--pidstart|$W/side.fifo|is not a regular file
--piddone|/dev/full|is not a regular file
--playback_path|$W/side.fifo|is not a folder
--update_path|/dev/null|is not a folder
TABLE
chmod 755 "$W/ro"

# --- an EPS reading a planted file: name | planted file | environment ---
systemTemp=$(mktemp /tmp/hostile_planted.XXXXXX)
trap 'rm -f "$systemTemp"; [ -n "${KEEP:-}" ] || rm -rf "$W"' EXIT
echo "Plantedsystemword" >"$systemTemp"
echo "Plantedtmpdirword" >"$W/systmp/planted.txt"
while IFS='|' read -r name planted word environment; do
	eps "$name.eps" "($planted) (r) file 100 string readline pop show"
	doc "$name" "$I/$name.eps"
	# shellcheck disable=SC2086
	render "$name" $environment
	check "$name: ends" test "$rc" != 124
	check "$name: exit as a failed image ($failedRc)" test "$rc" = "$failedRc"
	check "$name: the file's text is not in the PDF" sh -c "! pdftotext '$W/$name.pdf' - 2>/dev/null | grep -qF '$word'"
	check "$name: converted once" test "$(runs_of "$I/$name.eps")" = 1
	check "$name: in a private folder of mode 700 below the cache" \
		sh -c "grep '^$I/$name.eps ' '$W/runs' | grep -q ' $W/cache/.*/\.tooltmp_[^ /]* 700\$'"
	check "$name: the private folder is removed" \
		sh -c "! test -e \"\$(grep '^$I/$name.eps ' '$W/runs' | cut -d' ' -f2)\""
done <<TABLE
planted_system|$systemTemp|Plantedsystemword|TMPDIR=/tmp
planted_tmpdir|$W/systmp/planted.txt|Plantedtmpdirword|TMPDIR=$W/systmp
TABLE
# The same EPS without the read is converted.
eps plain.eps '(Epsword) show'
doc plain "$I/plain.eps"
render plain TMPDIR="$W/systmp"
check "plain EPS: exit 0" test "$rc" = 0
check "plain EPS: its text is in the PDF" sh -c "pdftotext '$W/plain.pdf' - | grep -qF Epsword"

# --- pgraster: a PDF named with "%d", for every format written through
# MagickWand (and PGX, FITS and Sun raster, which pgraster writes itself):
# exit 0, the one file named literally, not empty ---
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o "$W/page.pdf" \
	-c '<< /PageSize [72 72] >> setpagedevice 1 0 0 setrgbcolor 0 0 36 36 rectfill showpage' >/dev/null 2>&1
mkdir -p "$W/pg"
cp "$W/page.pdf" "$W/pg/a%d%s.pdf"
for format in tga pcx wbmp jp2 jpc pgx pnm ras jbg mng dcx psd fits xpm xbm viff pcl pdb art jng palm sgi vicar sun \
	ptif ppm pgm pbm pam pict fax dpx dib avs; do
	out="$W/pg/out_$format"
	guard 120 "$bin/pgraster" -i "$W/pg/a%d%s.pdf" -e 1 -x 36 -y 36 -o "$out" -t "$format" -a -l off >"$W/log" 2>&1
	rc=$?
	check "pgraster $format %d: exit 0" test "$rc" = 0
	files=$(ls -A "$out" 2>/dev/null)
	check "pgraster $format %d: one file, named as it stands ($files)" test "$files" = "a%d%s0001.$format"
	check "pgraster $format %d: not empty" test -s "$out/a%d%s0001.$format"
done

# --- the fuzzers' step budget: loops with an empty body end ---
for shape in empty-while bare-while empty-for bare-for nested-empty-block recursion-in-declarations \
	call-in-condition; do
	for target in script_run script_load; do
		# the plain corpus runner, or in a libFuzzer build the fuzzer itself
		runner="$bin/../tests/${target}_corpus" runs=()
		[ -x "$runner" ] || runner="$bin/../tests/${target}_fuzzer" runs=(-runs=0)
		[ -x "$runner" ] || continue
		rm -rf "$W/one" && mkdir "$W/one" && cp "$src/tests/fuzz/corpus/$target/$shape.c" "$W/one/"
		guard 120 "$runner" "${runs[@]}" "$W/one" >"$W/log" 2>&1
		rc=$?
		check "$target $shape: ends within the step budget" test "$rc" = 0
	done
done

# --- the looping EPS: one conversion for the four frames ---
wait "$loopJob"
rc=$(cat "$W/loop.rc")
cp "$W/loop.log" "$W/log"
check "looping EPS: ends before the guard" test "$rc" != 124
check "looping EPS: exit as a failed image ($failedRc)" test "$rc" = "$failedRc"
check "looping EPS: converted once for four frames" test "$(runs_of "$I/loop.eps")" = 1
check "looping EPS: the pages are exported" test "$(pdfinfo "$W/loop.pdf" 2>/dev/null | awk '$1 == "Pages:" { print $2 }')" = 4

finish
