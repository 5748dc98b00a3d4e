#!/usr/bin/env bash
# Placeholder statements kept on the publishing server, against the loopback
# fake (generation 2, handshake publications=ruk4): the table of contents
# with the publishing context of the placeholders' load statement (one
# statement request) uploaded as [dozudidav]/toc.xml, a placeholder load
# statement filled with a quoted pair value, the deprecated load into a
# short buffer, a data provider appending to a list, the fixed answers of
# load_table_ids, and an XML data pool that keeps no statements.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1
source "$src/tests/e2e/lib/soap_pool.sh"
source "$src/tests/e2e/lib/script_row.sh"
ROW_DOC=$src/tests/fixtures/vezi/placeholders/links.vezi

# requests EXPR: EXPR is true of the fake's requests other than the login,
# the logout and the files read while logging in (the list r).
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["E2E_LIB"])
import login_reads
a = login_reads.without_login_reads([json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()])
r = [x for x in a if x["op"] not in ("login", "logout")]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(r, indent=1))
sys.exit(0 if ok else 1)
PY
}
calls() { requests "[x['fields'].get('arg') for x in r if x['op'] == 'call'] == $1"; }

start ps '{"generation": 2, "handshake": "publications=ruk4", "saveAttachments": "'"$W/att"'", "rules": [
	{"op": "call", "match": {"method": "statement", "arg": "load:placeholder#12#get"},
		"result": ["x['"'"'a'"'"','"'"'b'"'"','"'"'c'"'"','"'"'d'"'"','"'"'e'"'"','"'"'f'"'"','"'"'g'"'"','"'"'h'"'"','"'"'A8'"'"','"'"'C9'"'"','"'"'L10'"'"','"'"'W11'"'"']:placeholder#12#get"]},
	{"op": "call", "match": {"method": "statement", "arg": "load:placeholder#13#get"}, "result": ["select n from t where a = <Name>"]},
	{"op": "call", "match": {"method": "statement", "arg": "load:placeholder#4#get"}, "result": ["select long from t"]},
	{"op": "call", "match": {"method": "statement", "arg": "load:dataprovider#dp#get#stringlist"}, "result": ["select d from t"]},
	{"op": "getList", "match": {"arg": "select long from t"}, "list": [["0123456789"]]},
	{"op": "getList", "list": [["first"], ["second"]]}]}' || { finish; exit; }
O="-c $W/conn.xml -l s"
pre='ItemRef f300 = item::alloc (); LinkList t = linklist::alloc (1); String s = string::alloc (); StringList sl = stringlist::alloc (); ItemList il = itemlist::alloc ();
	char b[4]; int need = 0; item::define (f300, 0, 300);'

# 1. The table of contents: one statement request for both entries, the
# context in every entry, the upload as application/xml.
: >"$LOG"
row toc 0 "$O" "$pre linklist::insert (t, 12); printf (\"toc %d\\n\", linklist::insert_toc_entry (t, 3, \"P1\", \"D1\"));" \
	"toc 0" "# Parsed context criteria 'id=[12],assortment=[A8],country=[C9],language=[L10],well=[W11]' for placeholder 12"
check "toc: one statement request" calls "['load:placeholder#12#get']"
check "toc: uploaded" requests "[(x['fields']['fileId'], x['fields']['file']['filename'], x['fields']['file']['mimetype']) for x in r if x['op'] == 'putBinaryFile'] == [('[dozudidav]/toc.xml', 'toc.xml', 'application/xml')]"
tocfile=$(ls "$W"/att/*putBinaryFile* 2>/dev/null | head -1)
ctx() { python3 - "$tocfile" <<'EOF'
import sys
import xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
print([[e.findtext(k) for k in ("recordId", "language", "country", "well", "assortment")] for e in r.iter("tocEntry")])
EOF
}
check "toc: the context of both entries" test "$(ctx)" = "[['1', 'L10', 'C9', 'W11', 'A8'], ['2', 'L10', 'C9', 'W11', 'A8']]"

# 2. A pair value with a single quote is quoted with backslashes; the fake's
# first row comes back.
: >"$LOG"
row pairs 0 "$O" "$pre printf (\"str %d [%s]\\n\", server::load_placeholder_str (s, \"Placeholder.Id\", \"13\", \"Name\", \"O'Neil\"), s);" \
	"str 0 [first]"
check "pairs: the statement sent" requests "[x['fields'].get('arg') for x in r if x['op'] == 'getList'] == [r\"select n from t where a = 'O\\'Neil'\"]"

# 3. A trailing backslash in a pair value stays inside its quotes.
: >"$LOG"
row backslash 0 "$O" "$pre server::load_placeholder_str (s, \"Placeholder.Id\", \"13\", \"Name\", \"x\\\\\");" \
	"# Preprocessed statement: 'select n from t where a = 'x\\\\''"

# 4. The deprecated form with one statement (sent as it stands) into a
# buffer of 4 bytes: cut to 3 characters, 1288, the bytes needed through
# serror.
: >"$LOG"
row short 0 "$O" "$pre printf (\"load %d [%s] \", server::load_placeholder (b, 4, \"select long from t\"), b); serror (0, &need); printf (\"need %d\\n\", need);" \
	"load 1288 [012] need 11" "#server::load_placeholder : maxLen too small. 4 bytes given, 11 bytes needed."

# 4b. Without maxLen the buffer takes what fits: cut and logged.
: >"$LOG"
row cut 0 "$O" "$pre printf (\"load %d [%s]\\n\", server::load_placeholder (b, -1, \"Placeholder.Id\", \"4\"), b);" \
	"load 0 [012]" "# server::load_placeholder: result cut to 3 of 10 bytes"

# 5. A data provider appends to a list; an ItemList is refused; load_table_ids
# answers 11.
: >"$LOG"
row provider 0 "$O" "$pre stringlist::append (sl, \"x\"); printf (\"dp %d %d [%s %s %s] %d %d\\n\", server::dataprovider_load (sl, \"dp\"), stringlist::length (sl), stringlist::get (sl, 0), stringlist::get (sl, 1), stringlist::get (sl, 2), server::dataprovider_load (il, \"dp\"), server::load_table_ids ());" \
	"dp 0 3 [x first second] 2000 11" "# Error! At the time server::dataprovider_load only supports the following result types:"

# 6. An XML data pool keeps no statements: nothing is sent, 400.
cp -r "$src/tests/fixtures/xmldata" "$W/x"
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>x</name><type>xml</type><server>%s</server><user></user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$W/x" >"$W/xconn.xml"
row xmlpool 0 "-c $W/xconn.xml -l x" "$pre printf (\"xml %d\\n\", server::load_placeholder_str (s, \"Placeholder.Id\", \"13\"));" "xml 400"

finish
