#!/usr/bin/env bash
# Batch calls that fill placeholders: placeholderLoad with its result-flag
# file, placeholderSetValue with and without storing, placeholderSetImage
# for a text placeholder, placeholderStore as not carried out, and the
# record-id line of the API log. SQLite pool: placeholder 7 loads the
# product name, store action 21 writes it back.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/call_files.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/placeholder_pool.sh"
setup

placeholder_pool ""
# The text frame 202 of the example holds one text placeholder of record 1.
sed 's|<paragraph><content parastyle="Body">&lt;ParaStyle:Body&gt;Hello, world!&#xD;</content></paragraph>|<paragraph><content parastyle="Body">%!TT\&lt;qz: 7, 1\&gt;x\&lt;qz:\&gt;</content></paragraph>|' \
	"$src/examples/one-page.vezi" | grep -v 'Second paragraph' >"$W/T.vezi"
grep -qF '%!TT&lt;qz: 7, 1&gt;' "$W/T.vezi" || { echo "FAILED: T.vezi"; exit 1; }

run_calls() { # call file, then further options
	local c=$1
	shift
	rm -f "$W/o.pdf"
	vomra -c "$W/conn.xml" -l s -i "$W/T.vezi" -j "$c" -o "$W/o.pdf" -v "$W/main.txt" "$@"
}
line() { grep -qxF -- "$1" "$W/log"; }
res() { grep -qE "^vomraapi::$1, arguments: [0-9]+, result: $2\$" "$W/log"; }
text() { pdftotext -raw "$W/o.pdf" - 2>/dev/null; }
load() { # placeholder ids, result path
	echo "<call method=\"placeholderLoad\" ignoreError=\"1\"><path></path><scope>DOCUMENT</scope><parent>0</parent><placeholderID>$1</placeholderID><recordID></recordID><options></options><resultPath>$2</resultPath></call>"
}
setvalue() { # value, execSaveMethod
	echo "<call method=\"placeholderSetValue\"><path></path><scope>DOCUMENT</scope><parent>0</parent><placeholderID>7</placeholderID><recordID>1</recordID><value>$1</value><execSaveMethod>$2</execSaveMethod><options></options><resultPath></resultPath></call>"
}
db() { sqlite3 "$W/test.db" 'select name from products where id = 1'; }

# 1. Loading: the flag file in a new folder, the text from the pool; an
# unknown placeholder flags 0 and still answers 0, without result path
# 538639.
calls "$W/c1.xml" "$(load '<i>7</i>' "$W/r/f.txt")"
run_calls "$W/c1.xml"
checks "load" 'test "$rc" = 0;res placeholderLoad 0;test "$(cat $W/r/f.txt)" = 1;text | grep -qF Apple'
check "load: one byte" test "$(stat -c %s "$W/r/f.txt")" = 1
calls "$W/c1b.xml" "$(load '<i>99</i>' "$W/r/f.txt")" "$(load '<i>99</i>' '')"
run_calls "$W/c1b.xml"
checks "load 99" 'test "$(cat $W/r/f.txt)" = 0;res placeholderLoad 0;res placeholderLoad 538639'
# A result path naming a folder: -1, nothing written.
mkdir -p "$W/dir"
calls "$W/c1c.xml" "$(load '<i>7</i>' "$W/dir")"
run_calls "$W/c1c.xml"
check "load: folder" res placeholderLoad -1
# A flag file that cannot be made answers -1 and leaves nothing.
echo text >"$W/plain"
calls "$W/c1e.xml" "$(load '<i>7</i>' "$W/plain/f.txt")"
run_calls "$W/c1e.xml"
checks "load: below a file" 'res placeholderLoad -1;test ! -e $W/plain/f.txt;test "$(cat $W/plain)" = text'
# A flag file that cannot be written keeps the old one and answers -1
# (only where the folder's write protection holds for this user).
mkdir -p "$W/ro" && echo old >"$W/ro/f.txt" && chmod a-w "$W/ro"
if [ ! -w "$W/ro" ]; then
	calls "$W/c1d.xml" "$(load '<i>7</i>' "$W/ro/f.txt")"
	run_calls "$W/c1d.xml"
	checks "load: cannot write" 'res placeholderLoad -1;test "$(cat $W/ro/f.txt)" = old'
fi
chmod u+w "$W/ro"

# 2. A value, stored ("Ja"), then one that is not stored ("2").
calls "$W/c2.xml" "$(setvalue Kiwi Ja)"
run_calls "$W/c2.xml"
checks "set value" 'res placeholderSetValue 0;text | grep -qF Kiwi;test "$(db)" = Kiwi'
sqlite3 "$W/test.db" "update products set name = 'Apple' where id = 1"
calls "$W/c2b.xml" "$(setvalue Mango 2)"
run_calls "$W/c2b.xml"
checks "set value, not stored" 'res placeholderSetValue 0;text | grep -qF Mango;test "$(db)" = Apple'

# 3. An image for a text placeholder, the store not carried out, the API log.
img='<call method="placeholderSetImage" ignoreError="1"><path></path><scope>DOCUMENT</scope><parent>0</parent><placeholderID>7</placeholderID><recordID>5</recordID><imagePath>/x.png</imagePath><execSaveMethod>0</execSaveMethod><options></options></call>'
store() { echo "<call method=\"placeholderStore\" ignoreError=\"1\"><path></path><scope>DOCUMENT</scope><parent>0</parent><placeholderID><i>7</i></placeholderID><recordID></recordID><options></options><resultPath>$1</resultPath></call>"; }
calls "$W/c3.xml" "$img" "$(store "$W/s.txt")" "$(store '')"
run_calls "$W/c3.xml" --logx "$W/api.txt"
checks "image and store" 'res placeholderSetImage 538647;text | grep -qF x;test "$(cat $W/s.txt)" = 0
res placeholderStore 0;res placeholderStore -1199'
check "store: one alert" test "$(grep -cF "# Vomra API Call 'placeholderStore' not implemented for now." "$W/log")" = 1
check "record id line" grep -qxF "    (recordid)         recordID  [ 5,0,0, ]" "$W/main.txt"

finish
