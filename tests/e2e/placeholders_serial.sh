#!/usr/bin/env bash
# Document individualization: one copy of a document per entry of an XML
# file, its serial placeholders (an image frame and a text placeholder)
# filled from the entry's fields, a post action run on each copy, the copies
# saved beside the file under names made from the entry; the source stays as
# it was. Rows as in lib/script_row.sh, logged in to entry s of
# lib/placeholder_pool.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/placeholder_pool.sh"
setup

placeholder_pool "insert into actions values(50, '', 'int main () { ItemList l = itemlist::allframes_of_doc (gDocument); ItemRef f = item::alloc (); char t[200], p[300]; itemlist::get (l, f, 0); placeholder::path (f, p); itemlist::get (l, f, 1); printf (\"post [%s] [%s] %s\\n\", frame::gettext (f, t), p, gDestPath); return 0; }', '', '', 0, 1, 0);"
O="-c $W/conn.xml -l s"
img=$src/tests/fixtures/images/pixels.png
mkdir -p "$W/d" "$W/s"
cp "$src/tests/fixtures/vezi/placeholders/serial.vezi" "$W/s/S.vezi"
export ROW_DOC=$W/s/S.vezi
entry() { local x; printf '<e>'; for x in "$@"; do printf '<x>%s</x>' "$x"; done; printf '</e>'; }
ind() { # file, entries...
	local f=$1
	shift
	{
		printf '<list><preferences><destname>#0-#1</destname><destpath>MYPATH</destpath><postaction>50</postaction></preferences>'
		printf '%s' "$@"
		printf '</list>'
	} >"$f"
}
call() { printf 'printf ("%%d\\n", document::individualization (0, "%s"));' "$1"; }

# 5. Two entries, two copies: each copy's text and image placeholders hold
# the entry's fields when the post action runs, and the copy is saved.
ind "$W/d/ind.xml" "$(entry A B/C "$img")" "$(entry X Y "$img")"
row two 0 "$O" "$(call "$W/d/ind.xml")" \
	"post [B/C] [$img] $W/d/A-B_C.vezi" "post [Y] [$img] $W/d/X-Y.vezi" \
	"# Individualization '$W/d/A-B_C.vezi'" "# Individualization '$W/d/X-Y.vezi' done."
check "two: -1" sh -c "grep -qx -- -1 '$W/log'"
for c in A-B_C:B/C X-Y:Y; do
	check "two: ${c%%:*}.vezi saved with its text" test "$(xmllint --xpath "count(//content[contains(., '>${c#*:}<qz:>')])" "$W/d/${c%%:*}.vezi")" = 1
	check "two: ${c%%:*}.vezi saved with its image" grep -qF "$img" "$W/d/${c%%:*}.vezi"
done
check "two: source unchanged" cmp -s "$W/s/S.vezi" "$src/tests/fixtures/vezi/placeholders/serial.vezi"
check "two: a copy opens" "$P" --no_bash_colors -x "$W/cache" -i "$W/d/X-Y.vezi" -o "$W/x.pdf" -v "$W/x.log"
check "two: the copy's text" sh -c "pdftotext '$W/x.pdf' - | grep -qx Y"

# A double quote in a copy's path reaches the post action as it is.
ind "$W/d/quote.xml" "$(entry 'Q"t' B "$img")"
row quote 0 "$O" "$(call "$W/d/quote.xml")" "post [B] [$img] $W/d/Q\"t-B.vezi"
check "quote: copy saved" test -f "$W/d/Q\"t-B.vezi"

# 6. An entry with one field: the text placeholder keeps a zero-width space,
# the load goes on; a file of preferences only and a missing file make no
# copy.
ind "$W/d/one.xml" "$(entry Solo)"
row one 0 "$O" "$(call "$W/d/one.xml")" "post [$(printf '\u200b')] [] $W/d/Solo-#1.vezi" \
	"# Loading placeholder 30 at textpos 0 done with result code 0. "
check "one: copy saved" test -f "$W/d/Solo-#1.vezi"
rm -f "$W/d/"*.vezi
ind "$W/d/prefs.xml"
row prefs 0 "$O" "$(call "$W/d/prefs.xml")"
check "prefs: no copy" test -z "$(ls "$W/d/"*.vezi 2>/dev/null)"
row missing 0 "$O" "$(call "$W/d/none.xml")"
check "missing: -1" sh -c "grep -qx -- -1 '$W/log'"
check "missing: no copy" test -z "$(ls "$W/d/"*.vezi 2>/dev/null)"

# A copy named like the source is skipped: the source is never replaced.
printf '<list><preferences><destname>#0</destname></preferences>%s</list>' "$(entry S B "$img")" >"$W/d/self.xml"
row self 0 "$O" "$(call "$W/d/self.xml")" "# Individualization : Skipping '$W/s/S.vezi', it is the source document."
check "self: source unchanged" cmp -s "$W/s/S.vezi" "$src/tests/fixtures/vezi/placeholders/serial.vezi"

finish
