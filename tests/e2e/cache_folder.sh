#!/usr/bin/env bash
# A copy of the program folder that its user cannot write, run without -x
# (an installed copy run by a user): the cache folder XCache/U<pid> beside
# the program cannot be made. The run says so at its start, with the folder
# and how to give another (-x); the shop catalogue's pictures, which cannot
# be measured without it, are each reported as not imported and drawn as
# missing images, and the PDF is written with all its text (exit 0), instead
# of the export ending in a kit exception about a degenerate matrix. With -x
# naming a writable folder the same user gets every picture.
# As root the runs are made as nobody; as another user the copy is made
# read-only for that user.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
E="$bin/../examples/datapool"
chmod 755 "$W"
cp -r "$bin" "$W/prog"
rm -rf "$W/prog/XCache"
cp -r "$E/pool" "$W/pool"
cp "$src/examples/datapool/catalogue.vezi" "$E/items.xml" "$W/"
sed "s#<server>[^<]*</server>#<server>$W/pool</server>#" "$E/connections.xml" >"$W/conn.xml"
chmod -R a+rX,go-w "$W/prog" "$W/pool" "$W/catalogue.vezi" "$W/items.xml" "$W/conn.xml"
mkdir -p "$W/run/home"
chmod -R 777 "$W/run"
if [ "$(id -u)" = 0 ]; then
	as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
	as_user=()
	chmod a-w "$W/prog"
fi
# shop ARGS...: the -p build of the shop as that user; output in $W/log,
# exit code in $rc.
shop() {
	"${as_user[@]}" env HOME="$W/run/home" "$W/prog/vomra_pdf" --no_bash_colors -c "$W/conn.xml" -l shop \
		-i "$W/catalogue.vezi" -p "$W/items.xml" "$@" >"$W/log" 2>&1
	rc=$?
}
xmllint --xpath '//product/name' "$W/pool/products.xml" | sed 's#</name>#\n#g; s#<name>##g' | grep -v '^$' >"$W/names"
every_line() { local l; while read -r l; do grep -qF -- "$l" "$2" || { echo "missing: $l"; return 1; }; done <"$1"; }
pictures() { pdfimages -list "$1" | tail -n +3 | wc -l; }

shop -o "$W/run/shop.pdf"
check "no cache: exit 0" test "$rc" = 0
check "no cache: the folder named at the start, with the remedy" \
	grep -q "^Cannot write the cache folder '$W/prog/XCache/U[0-9]*' (Permission denied): give a cache folder with -x\.$" "$W/log"
check "no cache: no kit exception" hasnt "degenerate"
check "no cache: each picture reported as not imported" \
	test "$(grep -c "^Cannot import image '[^']*/images/p[0-9]*\.png': its size could not be measured\.$" "$W/log")" = 24
check "no cache: no picture in the PDF" test "$(pictures "$W/run/shop.pdf")" = 0
pdftotext "$W/run/shop.pdf" "$W/shop.txt"
check "no cache: every product name" every_line "$W/names" "$W/shop.txt"
check "no cache: the program folder unchanged" test ! -e "$W/prog/XCache"

shop -x "$W/run/cache" -o "$W/run/shop2.pdf"
check "-x: exit 0" test "$rc" = 0
check "-x: no cache folder message" hasnt "cache folder"
check "-x: every picture" test "$(pictures "$W/run/shop2.pdf")" = 24

finish
