# The common start of the pgraster end-to-end scripts (sourced with $src set):
# the leak checker's suppressions, a work folder $work (removed on exit) as the
# current folder with the test PDFs in pdf/, the readers read_fmt and the pixel
# check same_image.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/cmake/lsan.supp:print_suppressions=0}
work=$(mktemp -d)
# shellcheck disable=SC2064 # the folder is known now
trap "rm -rf '$work'" EXIT
cd "$work" || exit 1
python3 "$src/tests/e2e/lib/pgraster_pdfs.py" pdf || exit 1
# The readers of pgraster_read.py (scipy and astropy are Debian's, beside
# Debian's interpreter).
read_fmt() { /usr/bin/python3 "$src/tests/e2e/lib/pgraster_read.py" "$@"; }

# Same size within 1 px and at most 0.3 % (or the per mille given) of the
# pixels off by more than 15 %.
same_image() { # ours, reference[, per mille]
	local w1 h1 w2 h2 w h ae permille=${3:-3}
	read -r w1 h1 < <(identify -format "%w %h\n" "$1") || { echo "cannot read $1"; return 1; }
	read -r w2 h2 < <(identify -format "%w %h\n" "$2") || { echo "cannot read $2"; return 1; }
	((w1 - w2 <= 1 && w2 - w1 <= 1 && h1 - h2 <= 1 && h2 - h1 <= 1)) || { echo "size $w1x$h1 vs $w2x$h2"; return 1; }
	w=$((w1 < w2 ? w1 : w2))
	h=$((h1 < h2 ? h1 : h2))
	local a=$1 b=$2
	if [ "${w1}x$h1" != "${w2}x$h2" ]; then
		a=$work/a.ppm b=$work/b.ppm
		convert "$1" -crop "${w}x${h}+0+0" +repage "$a"
		convert "$2" -crop "${w}x${h}+0+0" +repage "$b"
	fi
	ae=$(compare -metric AE -fuzz 15% "$a" "$b" null: 2>&1)
	[[ "$ae" =~ ^[0-9]+$ ]] && ((ae * 1000 <= w * h * permille)) || { echo "$ae pixels differ in $1"; return 1; }
}
