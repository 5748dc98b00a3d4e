#!/usr/bin/env bash
# A copy of the program folder that its user cannot write (an installed copy
# run by a user): the cache folder XCache/U<pid> beside the program cannot
# be made. The run takes U<pid> in a folder of the user's own instead
# ($XDG_CACHE_HOME/vomra_pdf, else ~/.cache/vomra_pdf, else vomra_pdf-<uid>
# in the temporary folder), says so in one line naming both folders, and
# the shop catalogue gets every picture. A cache folder of -x that cannot be
# made is replaced the same way, and only then does the line speak of -x.
# Where no folder can be had the run ends with exit code 6, not with
# "Successfully finished.". A temporary folder's vomra_pdf-<uid> that others
# could write is not taken.
# As root the runs are made as nobody (runuser); as another user the copy is
# made read-only for that user.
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
mkdir -p "$W/run/home" "$W/run/xdg" "$W/run/tmp" "$W/run/shared" "$W/ro"
chmod -R 777 "$W/run"
chmod 555 "$W/ro"
if [ "$(id -u)" = 0 ]; then
	as_user=(runuser -u nobody --)
	uid=$(id -u nobody)
else
	as_user=()
	uid=$(id -u)
	chmod a-w "$W/prog"
fi
# shop NAME [ENV=VALUE...] -- [ARGS...]: the -p build of the shop as that
# user (HOME $W/run/home and TMPDIR $W/run/tmp unless given) into
# $W/run/NAME.pdf; output in $W/log (and $W/NAME.log), exit code in $rc.
shop() {
	local name=$1 vars=(HOME="$W/run/home" TMPDIR="$W/run/tmp")
	shift
	while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
	shift
	"${as_user[@]}" env -u XDG_CACHE_HOME "${vars[@]}" "$W/prog/vomra_pdf" --no_bash_colors -c "$W/conn.xml" \
		-l shop -i "$W/catalogue.vezi" -p "$W/items.xml" -o "$W/run/$name.pdf" "$@" >"$W/log" 2>&1
	rc=$?
	cp "$W/log" "$W/$name.log"
}
xmllint --xpath '//product/name' "$W/pool/products.xml" | sed 's#</name>#\n#g; s#<name>##g' | grep -v '^$' >"$W/names"
every_line() { local l; while read -r l; do grep -qF -- "$l" "$2" || { echo "missing: $l"; return 1; }; done <"$1"; }
pictures() { pdfimages -list "$1" | tail -n +3 | wc -l; }
lines() { test "$(grep -c -- "$1" "$W/log")" = "$2"; }

# Where the default (or a read-only -x) cannot be had, the user's own folder:
# NAME:ENVIRONMENT:ARGUMENTS:THE FOLDER WANTED:ITS ROOT OF THE USER'S OWN.
# Each run: exit 0, one line naming both folders (with "Option -x" only for
# -x), every picture and every product name, the folder of the user's own
# removed at the end, the program folder unchanged.
for c in "home:::$W/prog/XCache:$W/run/home/.cache/vomra_pdf" \
	"xdg:XDG_CACHE_HOME=$W/run/xdg::$W/prog/XCache:$W/run/xdg/vomra_pdf" \
	"temporary:HOME=/nonexistent::$W/prog/XCache:$W/run/tmp/vomra_pdf-$uid" \
	"option::-x $W/ro:$W/ro:$W/run/home/.cache/vomra_pdf" \
	"notfolder::-x $W/names:$W/names:$W/run/home/.cache/vomra_pdf"; do
	IFS=: read -r name envs opts wanted root <<<"$c"
	# shellcheck disable=SC2086
	shop "$name" $envs -- $opts
	lead="The cache folder"
	[ -z "$opts" ] || lead="Option -x: the cache folder"
	reason="Permission denied"
	[ "$name" != notfolder ] || reason="Not a directory"
	check "$name: exit 0" test "$rc" = 0
	check "$name: one line naming both folders" lines \
		"^$lead '$wanted/U\([0-9]*\)' cannot be made or written ($reason): the run uses '$root/U\1'\.$" 1
	check "$name: no other cache folder message" lines "cache folder" 1
	[ -n "$opts" ] || check "$name: -x not spoken of" hasnt "-x"
	check "$name: finished" has "Successfully finished."
	check "$name: every picture" test "$(pictures "$W/run/$name.pdf")" = 24
	pdftotext "$W/run/$name.pdf" "$W/$name.txt"
	check "$name: every product name" every_line "$W/names" "$W/$name.txt"
	check "$name: the folder of the user's own removed at the end" sh -c "! ls -d '$root'/U* 2>/dev/null"
	check "$name: the program folder unchanged" test ! -e "$W/prog/XCache"
done
check "temporary: its folder is the user's alone" test "$(stat -c %a "$W/run/tmp/vomra_pdf-$uid")" = 700

# No folder to be had: the default, ~/.cache and the temporary folder all
# unwritable; or the temporary folder's vomra_pdf-<uid> writable by others
# (made by someone else): exit 6 with every folder tried named, no picture
# drawn without measures, no "Successfully finished.".
mkdir -m 777 "$W/run/shared/vomra_pdf-$uid"
chmod 777 "$W/run/shared/vomra_pdf-$uid"
for c in "none:$W/ro:Permission denied" "shared:$W/run/shared:not a folder of the user's alone"; do
	IFS=: read -r name tmp reason <<<"$c"
	shop "$name" HOME=/nonexistent TMPDIR="$tmp" --
	check "$name: exit 6" test "$rc" = 6
	check "$name: canceled" has "Programm canceled with <kCannotCreatePDF>."
	check "$name: not finished" hasnt "Successfully finished."
	check "$name: every folder tried named" has "No cache folder can be made or written: '$W/prog/XCache/U"
	check "$name: the temporary folder named" grep -qF "'$tmp/vomra_pdf-$uid/U" "$W/log"
	check "$name: why the temporary folder is not taken" grep -qF "($reason)." "$W/log"
	check "$name: -x not spoken of" hasnt "-x"
	check "$name: no PDF" test ! -e "$W/run/$name.pdf"
done

shop given -- -x "$W/run/cache"
check "-x: exit 0" test "$rc" = 0
check "-x: no cache folder message" hasnt "cache folder"
check "-x: every picture" test "$(pictures "$W/run/given.pdf")" = 24

finish
