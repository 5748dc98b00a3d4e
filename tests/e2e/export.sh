#!/usr/bin/env bash
# Document jobs end to end: vezi documents exported to PDF (checked with qpdf
# and poppler's pdfinfo, never by their bytes), page boxes from a preset, the
# crop box and spread-wide pages, the output path's folders, the exit codes of
# inputs that cannot be opened and outputs that cannot be written, the script
# and save steps of this build, the cache folder, the statistics and the
# final message.
set -uo pipefail
bin=$1
src=$2
F="$src/tests/fixtures/vezi/export"
W=$(mktemp -d)
trap 'chmod -R u+rwx "$W" 2>/dev/null; rm -rf "$W"' EXIT
CHECK_LOG="$W/log"
source "$src/tests/e2e/lib/common.sh"

P="$bin/vomra_pdf"
mkdir -p "$W/home" "$W/cache" "$W/isdir" "$W/ro"
: >"$W/empty.vezi"

# run arguments...: output in $W/log, exit code in $rc. The desktop is below
# $W/home. The run's cache folder ($W/cache/U<process id>) is made beforehand
# with a file in it, by a shell that then becomes the program (same id).
# With "@nopriv" first the program runs without the right to bypass file
# permissions: as root (CI) the capabilities that override them are dropped,
# so an unwritable folder stops root too.
run() {
	local pre=()
	if [ "${1:-}" = @nopriv ]; then
		shift
		[ "$(id -u)" = 0 ] && pre=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --)
	fi
	HOME="$W/home" "${pre[@]}" bash -c 'mkdir -p "$1/U$$" && : >"$1/U$$/scratch" && shift && exec "$@"' _ \
		"$W/cache" "$P" --no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
}
count() { test "$(grep -cF -- "$1" "$W/log")" = "$2"; }
qpdf_clean() { qpdf --check "$1" >"$W/qpdf" 2>&1 && grep -qF 'No syntax or stream encoding errors found' "$W/qpdf"; }
info() { pdfinfo "$1" 2>/dev/null | grep -qP "^$2:\\s+\\Q$3\\E\$"; }
pages() { info "$1" Pages "$2"; }
size() { info "$1" 'Page size' "$2 pts"; }
# box file name "llx lly urx ury": the box of page 1 as pdfinfo prints it.
box() {
	local got
	got=$(pdfinfo -box "$1" 2>/dev/null | awk -v b="$2:" '$1 == b { printf "%g %g %g %g", $2, $3, $4, $5 }')
	test "$got" = "$3"
}
# Whether the page dictionaries name a crop box of their own.
has_cropbox() {
	qpdf --qdf --object-streams=disable "$1" "$W/qdf.pdf" >/dev/null 2>&1
	grep -aq '/CropBox' "$W/qdf.pdf"
}
no_files_in() { test -z "$(ls -A "$1")"; }
cache_gone() { no_files_in "$W/cache"; }
cache_kept() { compgen -G "$W/cache/U*/scratch" >/dev/null; }

# One row a case: name | arguments | exit code | checks, each a command that
# must succeed, separated by ";". Arguments and checks are expanded with eval,
# so $F and $W stand for the fixtures and the work folder.
rows=(
	'two pages|-i $F/two_pages.vezi -o $W/out/two.pdf|0|qpdf_clean $W/out/two.pdf;pages $W/out/two.pdf 2;size $W/out/two.pdf "400 x 500";info $W/out/two.pdf Creator "vomra_pdf v4.1.6 R25152";info $W/out/two.pdf Title "Two pages";box $W/out/two.pdf MediaBox "0 0 400 500";hasnt_cropbox $W/out/two.pdf'
	'statistics and final message|-i $F/two_pages.vezi -o $W/out/stats.pdf --logx $W/calls.log --piddone $W/marks/done.pid|0|has "--> Programm time";has "--> CPU time";has "--> Pages created			: 2";has "Successfully finished.";test -f $W/marks/done.pid;grep -qF "Programm time" $W/calls.log'
	'cache folder removed|-i $F/single.vezi -o $W/out/cache.pdf|0|cache_gone;hasnt "Removing Xcache suppressed"'
	'cache folder kept with -V X|-i $F/single.vezi -o $W/out/cachex.pdf -V X|0|cache_kept;has "Removing Xcache suppressed by option -V X";has "Xcache : '"'"'$W/cache/U"'
	'missing output folders created|-i $F/single.vezi -o $W/deep/a/b/c.pdf|0|qpdf_clean $W/deep/a/b/c.pdf;pages $W/deep/a/b/c.pdf 1;size $W/deep/a/b/c.pdf "300 x 400"'
	'document without pages|-i $F/no_pages.vezi -o $W/out/nopages.pdf|0|pages $W/out/nopages.pdf 1;size $W/out/nopages.pdf "250 x 350";info $W/out/nopages.pdf Title "No pages"'
	'preset with bleed|-i $F/single.vezi -o $W/out/bleed.pdf -z $F/bleed.joboptions|0|qpdf_clean $W/out/bleed.pdf;box $W/out/bleed.pdf MediaBox "0 0 318 418";box $W/out/bleed.pdf BleedBox "0 0 318 418";box $W/out/bleed.pdf TrimBox "9 9 309 409";box $W/out/bleed.pdf ArtBox "9 9 309 409"'
	'missing preset reported once|-i $F/two_pages.vezi -o $W/out/nopreset.pdf -z [nosuch]|0|count "PDF profile not found : '"'"'[nosuch]'"'"'" 1;pages $W/out/nopreset.pdf 2;box $W/out/nopreset.pdf MediaBox "0 0 400 500"'
	'crop box|-i $F/single.vezi -o $W/out/crop.pdf -C 5|0|qpdf_clean $W/out/crop.pdf;has_cropbox $W/out/crop.pdf;box $W/out/crop.pdf CropBox "35 235 245 345";box $W/out/crop.pdf MediaBox "0 0 300 400"'
	'spread as one page|-i $F/two_pages.vezi -o $W/out/spread.pdf --spreadwise|0|qpdf_clean $W/out/spread.pdf;pages $W/out/spread.pdf 1;size $W/out/spread.pdf "800 x 500"'
	'Awesome font test|--awesometest TestIcons -o $W/out/%s-icons.pdf|0|qpdf_clean $W/out/TestIcons-icons.pdf;has "Successfully finished."'
	'Awesome font test on the desktop|--awesometest TestIcons|0|qpdf_clean $W/home/Desktop/TestIcons.pdf'
	'font resource file written, nothing else|--upr $W/out/fonts.upr --logx $W/upr-calls.log|0|test "$(head -1 $W/out/fonts.upr)" = PS-Resources-1.0;test ! -e $W/upr-calls.log;cache_kept;hasnt "Programm time";hasnt "Successfully finished."'
	'output path is a folder|-i $F/single.vezi -o $W/isdir|6|test -d $W/isdir;no_files_in $W/isdir;has "Error while creating PDF of";has "Programm canceled with <kCannotCreatePDF>."'
	'nothing to do|-c connections.xml|8|has "Connection (options -l, or --l_type, --l_service, ...) missing.";has " Usage: ";has "Programm canceled with <kConnectionMissing>."'
	'missing input|-i $W/nothere.vezi -o $W/out/none1.pdf|4|has "Input file not found : '"'"'$W/nothere.vezi'"'"'.";has "Cannot open file '"'"'$W/nothere.vezi'"'"'.";test ! -e $W/out/none1.pdf'
	'folder as input|-i $W/isdir -o $W/out/none2.pdf|4|has "Input file not found : '"'"'$W/isdir'"'"'.";test ! -e $W/out/none2.pdf'
	'truncated input|-i $F/truncated.vezi -o $W/out/none3.pdf|4|has "Cannot open file '"'"'$F/truncated.vezi'"'"'.";has "Internal error code";has "XML error in line 6: Error parsing element attribute (error 1109)";test ! -e $W/out/none3.pdf'
	'not an element list|-i $F/wrong_root.vezi -o $W/out/none4.pdf|4|has "Cannot read version and revision number of file.";has "Programm canceled with <kCannotOpenDocument>.";test ! -e $W/out/none4.pdf'
	'refused revision|-i $F/old_revision.vezi -o $W/out/none5.pdf|4|has "Your revision is 4000.";test ! -e $W/out/none5.pdf'
	'empty input|-i $W/empty.vezi -o $W/out/none6.pdf|4|has "Cannot open file";test ! -e $W/out/none6.pdf'
	'script job|-i $F/single.vezi -o $W/out/placed.pdf -e place|0|pages $W/out/placed.pdf 1'
	'save after the export|-i $F/single.vezi -o $W/out/saved.pdf --save $W/out/copy.vezi|0|pages $W/out/saved.pdf 1;has "Successfully finished.";xmllint --noout $W/out/copy.vezi'
)
chmod 555 "$W/ro"
rows+=('unwritable output folder|@nopriv -i $F/single.vezi -o $W/ro/out.pdf|6|test ! -e $W/ro/out.pdf;no_files_in $W/ro;has "Programm canceled with <kCannotCreatePDF>."')
hasnt_cropbox() { ! has_cropbox "$1"; }

for row in "${rows[@]}"; do
	IFS='|' read -r name argv code checks <<<"$row"
	rm -rf "$W/cache"/*
	eval "run $argv"
	check "$name: exit $code" test "$rc" = "$code"
	IFS=';' read -ra tests <<<"$checks"
	for t in "${tests[@]}"; do
		check "$name: $t" eval "$t"
	done
done

finish
