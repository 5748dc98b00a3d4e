#!/usr/bin/env bash
# Recorded placeholder content and its replay without the pool, sync
# overrides with their value hashes, and the placeholder marks of -a p in
# the tag colours of the pool or of the built-in element colours. Rows as in
# lib/script_row.sh, logged in to entry s of lib/placeholder_pool.sh.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/placeholder_pool.sh"
setup

placeholder_pool "insert into actions values(16, '', 'int main () { printf (\"sync %d\\n\", placeholder::set_sync (-5)); return 0; }', '', '', 0, 1, 0);
insert into actions values(17, '', 'int main () { printf (\"sync %d\\n\", placeholder::set_sync (1)); return 0; }', '', '', 0, 1, 0);
insert into placeholder values(8, '', 1, 0, 1, 0, 3, 0, 0, 12, 21, 0, 0, 0, '', '', '', '');
insert into placeholder values(9, '', 1, 0, 1, 0, 3, 0, 0, 13, 21, 0, 0, 0, '', '', '', '');
insert into actions values(12, '', 'int main () { textmodel::replace (\"Pear\"); return 0; }', '', '', 0, 1, 0);
insert into actions values(13, '', 'int main () { strcpy (gExportValue, \"Own\"); return 0; }', '', '', 0, 1, 0);"
O="-c $W/conn.xml -l s --docid 77"
pre='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); char b[4000]; itemlist::get (l, f, 1);'
G='printf ("[%s]\n", frame::gettext (f, b));'
T='printf ("%s\n", frame::gettext (f, b, 0, -1, 1));'
prow() { local name=$1 body=$2; shift 2; row "$name" 0 "$O" "$pre $body" "$@"; }
U=$W/upd

# 1. Recording: the value file of the key (its uppercase MD5) holds the value
# as it is; two dumps of one key make one log entry.
key='placeholder=7, actionid=11, recordid=[1 0 0 ""]'
md5=$(printf '%s' "$key" | md5sum | cut -c1-32 | tr a-f A-F)
for n in 1 2; do
	prow "record$n" "prefs::set_updatepath (\"$U\"); prefs::set_updatetype (1); frame::rreplace (f, \"%!TT<qz: 7, 1>x<qz:>\", 0, -1); $G" "[Apple]"
done
check "record: value file" test "$(cat "$U/7_11/$md5.txt")" = "Apple"
check "record: no terminator" test "$(stat -c %s "$U/7_11/$md5.txt")" = 5
check "record: one log entry" test "$(cat "$U/_content.log")" = "$(printf '%s\n7_11/%s.txt' "$key" "$md5")"
check "record: log ends with a line feed" test "$(tail -c 1 "$U/_content.log" | od -An -c | tr -d ' ')" = '\n'
check "record: no temporary files" test -z "$(find "$U" -name '.*tmp*')"

# A script that loads no text records its own value, not the text the
# script of the placeholder loaded before it (8, the later in the text, loads
# first).
prow own "prefs::set_updatepath (\"$U/own\"); prefs::set_updatetype (1); frame::rreplace (f, \"%!TT<qz: 9, 1>y<qz:> <qz: 8, 1>x<qz:>\", 0, -1); $G" "[y Pear]"
for k in '8 12 Pear' '9 13 Own'; do
	read -r id action want <<<"$k"
	h=$(printf 'placeholder=%s, actionid=%s, recordid=[1 0 0 ""]' "$id" "$action" | md5sum | cut -c1-32 | tr a-f A-F)
	check "own: $id records $want" test "$(cat "$U/own/${id}_$action/$h.txt")" = "$want"
done

# A value file that cannot be written (a folder stands at its path) is
# reported, the placeholder keeps its text and the content log what it held.
cp "$U/_content.log" "$W/content.before"
k2=$(printf '%s' 'placeholder=7, actionid=11, recordid=[2 0 0 ""]' | md5sum | cut -c1-32 | tr a-f A-F)
mkdir -p "$U/7_11/$k2.txt"
prow unwritable "prefs::set_updatepath (\"$U\"); prefs::set_updatetype (1); frame::rreplace (f, \"%!TT<qz: 7, 2>y<qz:>\", 0, -1); $G" \
	"[y]" "# Writing content of placeholder 7 at textpos 0 done with result code 21. Error while writing content : 11."
check "unwritable: content log unchanged" cmp -s "$U/_content.log" "$W/content.before"
rmdir "$U/7_11/$k2.txt"

# 2. Replay: the recorded value, not the pool's; a key without a record keeps
# the text and reports where it searched.
sqlite3 "$W/test.db" "update products set name = 'Quince' where id = 1"
miss=$(printf '%s' 'placeholder=7, actionid=11, recordid=[2 0 0 ""]' | md5sum | cut -c1-32 | tr a-f A-F)
prow replay "prefs::set_updatepath (\"$U\"); prefs::set_updatetype (2); frame::rreplace (f, \"%!TT<qz: 7, 1>x<qz:> <qz: 7, 2>y<qz:>\", 0, -1); $G" \
	"[Apple y]" "Searching exported data" $'\tPlaceholder ID\t: 7' $'\tAction ID\t: 11' \
	$'\tRecord ID\t: [2, 0, 0, \'\']' "File not found" $'\t'"'$U/7_11/$miss.txt'" "ERROR 908"
check "replay: the record file is unchanged" test "$(cat "$U/7_11/$md5.txt")" = "Apple"
sqlite3 "$W/test.db" "update products set name = 'Apple' where id = 1"

# 3. Sync override from the load script: the hashes of the empty database
# value (the script never names gNewValue) and of the document value "x";
# setting another state clears them; a tag whose sync id is not -1 stores
# nothing.
prow sync "frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 16 0 -1 0 0 0 0 0>x<qz:>\", 0, -1, 0); placeholder::load (f); $T placeholder::change_tags (f, 0, \"select\", 17, 2); placeholder::load (f); $T" \
	"sync 0" "valuehashes 'd41d8cd98f00b204e9800998ecf8427e9dd4e461268c8034f5c8564e155c67a6'>x<qz:>" \
	"valuehashes ''>x<qz:>"
prow sync0 "frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 16 0 0 0 0 0 0 0>x<qz:>\", 0, -1, 0); placeholder::load (f); $T" \
	"sync 0" "valuehashes ''>x<qz:>"

# 4. The marks of -a p: the fill of the tag colour (id 3 is the element
# colour cadetblue, an unknown id the light green default); with the pool's
# d_colors the pool's colour.
rgfill() { qpdf --qdf --object-streams=disable "$W/o.pdf" - 2>/dev/null | grep -a ' rg$' | sort -u; }
near() { # want r g b within 0.002 among the fills
	rgfill | awk -v r="$1" -v g="$2" -v b="$3" 'function d(x, y) { return x > y ? x - y : y - x }
		{ if (d($1, r) < 0.002 && d($2, g) < 0.002 && d($3, b) < 0.002) f = 1 } END { exit !f }'
}
mark() { # name, colour id, options
	row "$1" 0 "$3 -a p" "$pre frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 11 0 0 0 0 $2 0 0>x<qz:>\", 0, -1, 0);"
}
mark cadet 3 ""
check "marks: cadetblue" near 0.372549 0.619608 0.627451
check "marks: drawn, so not reported as left out" hasnt "Adornments (-a"
mark nocolor 77 ""
check "marks: unknown id light green" near 0.8 1 0.8
sqlite3 "$W/test.db" "create table d_colors(name text, id integer, red integer, green integer, blue integer);
insert into d_colors values('Blue', 3, 0, 0, 100); insert into d_colors values('Hot', 4, 150, -20, 50);"
mark pool 3 "$O"
check "marks: the pool's blue" near 0 0 1
# The colours of an XML folder logged in to again after they changed, within
# the second the palette was read in (by the export in between): the new ones.
cp -r "$src/tests/fixtures/xmldata" "$W/fa"
colors() { printf '<colors><color><name>C</name><id>3</id><red>%s</red><green>%s</green><blue>%s</blue></color></colors>\n' "$@"; }
colors 0 0 100 >"$W/fa/colors.xml"
colors 100 0 0 >"$W/red.xml"
R="frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 11 0 0 0 0 3 0 0>x<qz:>\", 0, -1, 0);"
row relogin 0 "-a p" "$pre datapool::login (2, \"$W/fa\"); $R document::export_ (0, \"$W/o1.pdf\", \"pdf\", \"\", 0, 1); system::cmd (\"cp $W/red.xml $W/fa/colors.xml\"); datapool::login (2, \"$W/fa\", \"\", \"\", \"\", \"\", 0); $R"
check "relogin: the new red" near 1 0 0
check "relogin: not the blue before" eval "! rgfill | grep -qx '0 0 1 rg'"
mark clamped 4 "$O"
check "marks: pool channels kept inside 0..1" near 1 0 0.498039

finish
