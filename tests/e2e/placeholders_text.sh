#!/usr/bin/env bash
# Text placeholders filled from an SQLite data pool: tags read from tagged
# text take their definition from the pool, load actions as statements and
# as scripts with their prolog (record ids, string-id parts, function
# variables, the document id), failing actions report their error block and
# the next tag still loads, store actions write the text back, outside texts
# and relinking. Rows as in lib/script_row.sh, logged in to entry s.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/placeholder_pool.sh"
setup

# Placeholder 7 of the pool with the test's own actions.
placeholder_pool "insert into actions values(12, '', '#pragma var \"size//Size\" \"s//Small\" \"m//Medium\"
int main () { printf (\"[%d %d %d|%s|%s|%s|%d|%s|%s|%d]\\n\", gRecordID, gRecordID2, gRecordID3, gRecordStringID, gRecordStringID2, gPSGroupId, gPlaceholderID, gDocumentID, size, stringlist::length (gFuncVarNames)); textmodel::replace (\"S\"); return 0; }', '', '', 0, 1, 0);
insert into actions values(14, '', 'select nosuch from products where id = <ID>', '', '', 0, 1, 0);
insert into actions values(15, '', 'int main () { int z = 0; return 1 / z; }', '', '', 0, 1, 0);
insert into actions values(16, '', 'int main () { printf (\"<sync %d>\\n\", placeholder::get_sync ()); return 0; }', '', '', 0, 1, 0);"
O="-c $W/conn.xml -l s --docid 77"
pre='ItemList l = itemlist::allframes (); ItemRef f = item::alloc (); char b[4000]; itemlist::get (l, f, 1);'
G='printf ("[%s]\n", frame::gettext (f, b));'
prow() { local name=$1 body=$2; shift 2; row "$name" 0 "$O" "$pre $body" "$@"; }
count() { grep -cF -- "$2" "$W/$1.log"; }

# 1. Three tags without definition: the pool's definition, a statement per
# tag from the end of the text backwards, no row for record 9.
prow one "frame::rreplace (f, \"%!TT<qz: 7, 1>x<qz:>, <qz: 7, 2>y<qz:>, <qz: 7, 9>z<qz:>.\", 0, -1); $G" \
	"[Apple, Pear, "$'\u200b'".]" \
	"#	Load action of placeholder 7 with object [2, 0, 0, ''], textposition [3, 4]" \
	"# Loading placeholder 7 at textpos 3 successfully finished."
check "one: three definitions from the pool" test "$(count one '# No definition given in qz-tag of TaggedText for place holder 7. Taking place holder definition from data pool.')" = 3
check "one: backwards" sh -c "grep -o '# Loading placeholder 7 at textpos [0-9]*\$' '$W/one.log' | tr -d '\n' | grep -qF '# Loading placeholder 7 at textpos 6# Loading placeholder 7 at textpos 3# Loading placeholder 7 at textpos 0'"
# The frame is rotated: -raw keeps the text in its order.
check "one: pdf" sh -c "pdftotext -raw '$W/o.pdf' - | grep -qF 'Apple, Pear'"

# 2. A load script with its prolog: record ids, string-id parts, the
# publication group id, the document id and a stored function variable.
prow two "frame::rreplace (f, \"%!TT<qz: 8, 3, 4, 5, 'a\\\"b#g|--|P2', definition 0 1 12 0 0 0 0 0 0 0, functionvariables '\\\"size\\\" \\\"m\\\" \\\"1\\\"'>x<qz:>\", 0, -1); $G" \
	'[3 4 5|a"b#g|--|P2|P2|g|--|P2|8|77|m|1]' '[S]' \
	"# Load text action 12 of placeholder 8 for object [3, 4, 5, 'a\"b#g|--|P2'], textposition [0, 1]" \
	"# Load text action 12 successfully finished."

# 3. A failing statement and a failing script: their error blocks, and the
# next tag still loads.
prow three "frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 14 0 0 0 0 0 0 0>a<qz:> <qz: 7, 1, 0, 0, '', definition 3 1 15 0 0 0 0 0 0 0>b<qz:> <qz: 7, 1>c<qz:>\", 0, -1); $G" \
	"[a b Apple]" "* ERROR 403 in action 15 (command:" "* ERROR 401 in action 14 (command:" \
	"# Loading placeholder 7 at textpos 2 done with result code 403. Error while executing script : 15." \
	"# Loading placeholder 7 at textpos 0 done with result code 401. Error while executing action 14"
check "three: 403 before 401" sh -c "grep -n 'ERROR 40[13] in action' '$W/three.log' | head -1 | grep -q 403"

# 9. No target, and a select action the pool lacks.
prow nine "printf (\"<%d>\\n\", placeholder::load (0)); frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 77 0 0 0 0 0 0 0>a<qz:> <qz: 7, 2>b<qz:>\", 0, -1); $G" \
	"<1116>" "[a Pear]" "* ERROR 401 in action 77 (command:"

# 4. Storing: the text form writes the placeholder's text with its store
# statement; the frame form has no text placeholders to store by state.
prow four "frame::rreplace (f, \"%!TT<qz: 7, 1>Quince's<qz:>\", 0, -1, 0); printf (\"%d %d\\n\", placeholder::store (f, 0, 0, -1), placeholder::store (f));" \
	"0 0" "DataLinkTagUtils::Store not implemented now." "IFrameLinkServiceUtils::store not implemented now in vomra_pdf"
check "four: stored" test "$(sqlite3 "$W/test.db" 'select name from products where id = 1')" = "Quince's"
sqlite3 "$W/test.db" "update products set name = 'Apple' where id = 1"

# 5. A load filtered by placeholder ids, relinking, the values of a tag.
prow five "frame::rreplace (f, \"%!TT<qz: 7, 1>a<qz:> <qz: 8, 1, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0>b<qz:>\", 0, -1, 0); { List i = list::alloc (); list::append (i, 8); placeholder::load (f, 0, -1, -1, 0, i); } $G placeholder::link (f, 0, 2); placeholder::load (f); $G printf (\"%d %d %d\\n\", placeholder::get_value (f, \"id\", 0), placeholder::get_value (f, \"Select\", 0), placeholder::get_value (f, \"\", 0));" \
	"[a Apple]" "[Pear Pear]" "2 11 -1"

# 6. Outside texts: prefix and postfix around a value, the if-empty prefix of
# an empty one; loading again replaces them.
prow six "frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0, prefix 'Fruit: ', postfix '/t!'>x<qz:> <qz: 7, 9, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0, prefixifempty '(none)'>y<qz:>\", 0, -1); $G placeholder::load (f); $G"
check "six: twice the same text" test "$(grep -cF "[Fruit: Apple"$'\t'"! (none)"$'\u200b'"]" "$W/log")" = 2

# 7. The tag written back into tagged text carries every attribute; a bad tag
# and a short date stop nothing.
prow seven "frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, 'it''s<0x00E4>', definition 3 1 11 21 0 0 0 0 0 0, created '20240131235959', modified '20240131235959'>x<qz:> <qz: x>y<qz:> <qz: 7, 1, 0, 0, '', created '2024'>z<qz:>\", 0, -1, 0); printf (\"%s\\n\", frame::gettext (f, b, 0, -1, 1));" \
	"<qz: 7, 1, 0, 0, 'it''s<0x00E4>', definition 3 1 11 21 0 0 0 0 0 0, infos1 '', infos2 '', prefix '', prefixifempty '', postfix '', postfixifempty '', created '20240131235959', modified '20240131235959', rules '', functionvariables '', valuehashes ''>x<qz:>"
check "seven: the text after the bad tags" has "<qz:> y <qz: 7, 1, 0, 0, '', definition 3 1 11 21"

# 8. The master items that carry a placeholder come onto both pages and are
# loaded there; the others stay on the master.
ROW_DOC=$src/tests/fixtures/vezi/placeholders/master.vezi row eight 0 "$O" 'printf ("%d\n", page::masteritems_load (-1));' \
	"# Page 1 : Overriden master page 'A-Master' item 1 with UID 201" \
	"# Page 2 : Overriden master page 'A-Master' item 1 with UID 201"
check "eight: 0" sh -c "grep -qx 0 '$W/log'"
for p in 1 2; do
	check "eight: page $p Apple" sh -c "pdftotext -f $p -l $p -raw '$W/o.pdf' - | grep -qx 'Apple'"
done
check "eight: untagged item not overridden" sh -c "! grep -q 'item 2 with UID' '$W/eight.log'"

# Function variables and one attribute of the tags of a text.
prow funcvars "frame::rreplace (f, \"%!TT<qz: 7, 1>x<qz:>\", 0, -1, 0); printf (\"<%d \", placeholder::set_funcvar_val (f, 0, \"size\", 1, \"m//Medium\")); printf (\"%d %s %d \", placeholder::is_valid_funcvar (f, 0, \"size\"), placeholder::get_funcvar_val (f, 0, \"size\"), placeholder::is_valid_funcvar (f, 0, \"size\", 2)); printf (\"%d %d>\\n\", placeholder::change_tags (f, 0, \"infos1\", \"i\", 2), placeholder::change_tags (f, 0, \"nosuch\", 1));" \
	"<0 1 m 0 0 1116>"

# The sync state of the script's placeholder, none outside of one; the image
# path of a frame without image is empty, in either kind of argument.
prow sync "printf (\"<%d>\\n\", placeholder::get_sync ()); frame::rreplace (f, \"%!TT<qz: 7, 1, 0, 0, '', definition 3 1 16 0 0 0 0 0 0 0>x<qz:>\", 0, -1); { String s = string::alloc (); string::set (s, \"old\"); strcpy (b, \"old\"); printf (\"[%s|%s]\\n\", placeholder::path (f, b), placeholder::path (f, s)); }" \
	"<-1199>" "<sync 1>" "[|]"

# A paragraph style named by a text global: the prefix's command list names
# the global, the global names the style.
row style 0 "$O -g gSty=Body" "$pre frame::rreplace (f, \"%!TT<ParaStyle:[No paragraph style]><qz: 7, 1, 0, 0, '', definition 3 1 11 0 0 0 0 0 0 0, prefix '#pStyle \\\"gSty\\\"'>x<qz:>\", 0, -1); printf (\"%s\\n\", frame::gettext (f, b, 0, -1, 1));" \
	"<ParaStyle:Body>"

finish
