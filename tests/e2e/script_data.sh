#!/usr/bin/env bash
# Data access from scripts run with -e: XML statements on a parsed text, the
# XML data folder as data pool with its persistent globals, SQLite through a
# private ODBC setup (queries, outputs, statement texts, logout codes), the
# server rows without a server connection, and the login codes of data pools.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/sqlite_odbc.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
S=$W/s
mkdir -p "$S"
cd "$S" || exit 1

# XML statements: rows in order, then the end; numbers appended with and
# without a precision.
row xmlquery 0 "" 'char b[10]; char b2[40]; int n = 0; XMLTree t = xmlquery::parse ("<a><i><n>x</n></i><i><n>y</n></i></a>"); xmlquery::send (t, "select n node a.i"); xmlquery::output (t, 3, b, 10); xmlquery::exec (t); while (xmlquery::fetch (t)) { printf ("row=%s ", b); n = n + 1; } printf ("n=%d end=%d\n", n, xmlquery::fetch (t)); xmlquery::send (t, "string(\x27"); xmlquery::fsend (t, 2.75, 1); xmlquery::send (t, " "); xmlquery::fsend (t, 2.75); xmlquery::send (t, " "); xmlquery::fsend (t, 2.75, 0); xmlquery::send (t, "\x27)"); xmlquery::output (t, 3, b2, 40); xmlquery::exec (t); xmlquery::fetch (t); printf ("[%s]\n", b2);' \
	"row=x row=y n=2 end=0" "[2.8 2.750000 2]"

# Writing replaces the file only when the new text is complete; a folder in
# the way is left alone.
mkdir -p "$S/infolder"
echo old >"$S/w.xml"
row xmlwrite 0 "" 'char b[200]; XMLTree t = xmlquery::parse ("<a><i>1</i></a>"); printf ("w=%d f=%d ", xmlquery::write (t, "w.xml"), xmlquery::write (t, "infolder")); printf ("[%s]\n", xmlquery::serialize (t, b));' \
	"w=0 f=122 [" "<i>1</i>"
check "xmlwrite: file replaced" grep -q "<i>1</i>" "$S/w.xml"
check "xmlwrite: no temporary left" sh -c "! ls '$S' | grep -q tmp"

# A file whose elements nest 200,000 deep: the statements, the XPath ones
# too, fail with the nesting named; the script goes on.
python3 -c 'print("<?xml version=\"1.0\"?>" + "<e>" * 200000 + "</e>" * 200000)' >"$S/deep.xml"
row xmldeep 0 "" 'char b[20]; char e[400]; XMLTree t = xmlquery::open ("'"$S/deep.xml"'"); xmlquery::send (t, "select e node e"); xmlquery::output (t, 3, b, 20); printf ("exec=%d err=%d ", xmlquery::exec (t), xmlquery::errnum (t)); xmlquery::send (t, "xpath count(//e)"); xmlquery::output (t, 3, b, 20); printf ("xpath=%d err=%d\n", xmlquery::exec (t), xmlquery::errnum (t)); xmlquery::error (t, e); printf ("[%s]\n", e);' \
	"exec=0 err=-43 xpath=0 err=-43" "Error while reading XML :  nesting deeper than 512"

# SQLite through a private driver-manager setup.
sqlite_odbc "create table t(n integer, s text); insert into t values(1, 'one'); insert into t values(2, 'two');"

row sql 0 "" 'int v = 0; int c = sql::login ("vomra_sqlite", "u", "p", "db", "c"); Query q = sql::query (c); query::send (q, "select 41 + 1"); query::output (q, 1, &v); query::exec (q); query::fetch (q); printf ("v=%d ", v); printf ("out=%d %d\n", sql::logout (c), sql::logout (0));' \
	"v=42 out=0 1214"
# Text outputs are bounded by the length given; statement pieces and bound
# values make the statement text; the server method needs a server query.
row sqltext 0 "" 'char b[4]; int c = sql::login ("vomra_sqlite", "u", "p", "db", "c"); Query q = sql::query (c); query::send (q, "select s from t order by n"); query::output (q, 3, b, 3); query::exec (q); while (query::fetch (q)) printf ("[%s]", b); query::send (q, "select "); query::fsend (q, 3.7); query::send (q, " + ?"); query::input (q, 1, 5); printf (" cmd=%s ", query::get_command (q, 1)); printf ("m=%d\n", query::set_method (q, "m"));' \
	"[on][tw] cmd=select 4 + 5 m=406"
# Image bindings need an image object; import results need the import
# framework, which loads no description in this program.
row noimage 0 "" 'int c = sql::login ("vomra_sqlite", "u", "p", "db", "c"); Query q = sql::query (c); printf ("img=%d %d proc=%d %d\n", query::input (q, 4, 0), query::output (q, 4, 0), xmlquery::process ("'"$S/w.xml"'", "d.tsdl"), xmlquery::process ("x"));' \
	"img=0 0 proc=0 0"
# A query of a closed connection is gone with it.
row sqlclosed 0 "" 'int c = sql::login ("vomra_sqlite", "u", "p", "db", "c"); Query q = sql::query (c); sql::logout (c); printf ("send=%d exec=%d\n", query::send (q, "select 1"), query::exec (q));' \
	"send=0 exec=0"

# Server rows without a server connection; unknown login kinds.
row soap 0 "" 'printf ("%d %d %d %s|\n", soap::connection (), soap::setlanguage (0, "de"), soap::upload (0, "x", 0, "id", "f"), soap::getmessage (0, 1));' \
	"0 -1 400 |"
row poolcodes 0 "" 'printf ("%d %d %d\n", datapool::login (4, "x"), datapool::type (), datapool::logout ());' \
	"1115 0 0"

# The XML data folder as data pool: its persistent globals are read at the
# login, changed and written back, and a second run reads the change.
cp -r "$src/tests/fixtures/xmldata" "$S/pool"
printf '<pageitems><pageitem><id>1</id></pageitem></pageitems>\n' >"$S/pool/pageitems.xml"
printf '<grids><grid><id>1</id></grid></grids>\n' >"$S/pool/grids.xml"
sed -i 's|</datafiles>|\t<datafile><id>-1</id><enabled>1</enabled><path>hello</path><alias>greeting</alias></datafile>\n</datafiles>|' \
	"$S/pool/datafiles.xml"
row pool 0 "" "char g[64]; printf (\"login=%d \", datapool::login (2, \"$S/pool\")); printf (\"type=%d \", datapool::type ()); system::get_global (\"greeting\", g); printf (\"g=%s \", g); printf (\"set=%d \", system::set_global (\"greeting\", \"bye\")); printf (\"commit=%d\\n\", system::commit_global ());" \
	"login=0 type=2 g=hello set=0 commit=0"
check "pool: record written back" grep -q "<path>bye</path>" "$S/pool/datafiles.xml"
row pool2 0 "" "char g[64]; datapool::login (2, \"$S/pool\"); system::get_global (\"greeting\", g); printf (\"again=%s\\n\", g);" \
	"again=bye"
# String objects translate through the catalogue of the connected pool: the
# translation is the format; with 0 first the reverse lookup finds the key.
printf '<messages><message><key>greet_fmt</key><translation>Hallo %%s!</translation></message></messages>\n' >"$S/pool/message_enEN.xml"
row stringtranslate 0 "" "printf (\"[%s] \", string::translate (\"greet_fmt\", \"Welt\")); datapool::login (2, \"$S/pool\"); printf (\"[%s] \", string::translate (\"greet_fmt\", \"Welt\")); printf (\"[%s] \", string::translate (0, \"greet_fmt\")); printf (\"[%s]\\n\", string::translate (0, \"Hallo %s!\", 1));" \
	"[greet_fmt] [Hallo Welt!] [Hallo %s!] [greet_fmt]"
# The folder's catalogue changed and the folder logged in to again (within
# the same second): the catalogue is read again, as at any login.
printf '<messages><message><key>greet_fmt</key><translation>Servus %%s!</translation></message></messages>\n' >"$S/servus.xml"
row translateagain 0 "" "datapool::login (2, \"$S/pool\"); printf (\"[%s] \", string::translate (\"greet_fmt\", \"Welt\")); system::cmd (\"cp $S/servus.xml $S/pool/message_enEN.xml\"); datapool::login (2, \"$S/pool\", \"\", \"\", \"\", \"\", 0); printf (\"[%s]\\n\", string::translate (\"greet_fmt\", \"Welt\"));" \
	"[Hallo Welt!] [Servus Welt!]"

# The asset store: a loopback fake that logs every request.
serve assets "$W/port" python3 "$src/tests/e2e/lib/asset_server.py" "$W/port" "$W/requests"
H="http://127.0.0.1:$(cat "$W/port")/api/assets"
AUTH="Basic $(printf 'us:p@ss' | base64)"
echo old >"$S/keep.jpg"
row assetget 0 "" "char b[64]; int n = 100; printf (\"miss=%d \", file::aem_get_asset (\"$H\", \"us\", \"p@ss\", \"/missing.jpg\", \"$S/miss.jpg\")); printf (\"get=%d \", file::aem_get_asset (\"$H\", \"us\", \"p@ss\", \"/Folder One/a&b.jpg\", \"$S/got.jpg\")); printf (\"err=%d \", file::aem_get_asset (\"$H\", \"us\", \"p@ss\", \"/broken.jpg\", \"$S/keep.jpg\")); printf (\"text=%d \", file::aem_get_asset (\"$H\", \"us\", \"p@ss\", \"/t.txt\", \"\", b, &n)); printf (\"[%s] %d\\n\", b, n);" \
	"miss=404 get=0 err=500 text=0 [asset:/api/assets/t.txt] 23"
check "assetget: no file for a missing asset" test ! -e "$S/miss.jpg"
check "assetget: file written" test "$(cat "$S/got.jpg")" = "asset:/api/assets/Folder%20One/a&b.jpg"
check "assetget: error page not stored" test "$(cat "$S/keep.jpg")" = old
check "assetget: request path and credentials" grep -qF "GET /api/assets/Folder%20One/a&b.jpg $AUTH" "$W/requests"
check "assetget: no credentials in the URL or the log" sh -c "! grep -q 'p@ss' '$W/requests' '$W/assetget.log'"
: >"$W/requests"
echo '<vezi/>' >"$S/doc.qzml"
echo x >"$S/doc.qqq"
row assetput 0 "" "printf (\"put=%d \", file::aem_put_asset (\"$H\", \"us\", \"p@ss\", \"/a//b/\", \"$S/doc.qzml\")); printf (\"unknown=%d\\n\", file::aem_put_asset (\"$H\", \"us\", \"p@ss\", \"/c\", \"$S/doc.qqq\"));" \
	"put=0 unknown=1" "No mime type found for extension 'qqq'"
check "assetput: folders a and a/b, then the file" test "$(cut -d' ' -f1,2 "$W/requests" | head -4 | tr '\n' ' ')" = \
	"POST /api/assets/a POST /api/assets/a/b POST /api/assets/a//b//doc.qzml PUT /api/assets/a//b//doc.qzml "
check "assetput: file as text/vezi" grep -qF "PUT /api/assets/a//b//doc.qzml $AUTH text/vezi 8" "$W/requests"
check "assetput: folder made for an unknown type" grep -q "POST /api/assets/c " "$W/requests"
check "assetput: nothing sent for the unknown type" sh -c "! grep -q doc.qqq '$W/requests'"

# Folder listings into a publication list: each asset once by its self link,
# or once per link with renditions; path, name and class of each; a failed
# listing leaves the list alone.
: >"$W/requests"
ROOT="http://127.0.0.1:$(cat "$W/port")"
row assetlist 0 "" "PublicationList l = publication::publicationlist::alloc (); int i; Publication p; printf (\"list=%d n=%d\\n\", datapool::aem_get_list (l, \"$ROOT\", \"us\", \"p@ss\", \"/api/assets/Folder One\"), publication::publicationlist::length (l)); for (i = 0; i < publication::publicationlist::length (l); i++) { p = publication::publicationlist::get (l, i); printf (\"[%s|\", publication::gets (p, 13)); printf (\"%s|\", publication::gets (p, 6)); printf (\"%s]\\n\", publication::gets (p, 8)); } printf (\"all=%d n=%d \", datapool::aem_get_list (l, \"$ROOT\", \"us\", \"p@ss\", \"/api/assets/x\", 1), publication::publicationlist::length (l)); printf (\"nojson=%d n=%d \", datapool::aem_get_list (l, \"$ROOT\", \"us\", \"p@ss\", \"/api/assets/nojson\"), publication::publicationlist::length (l)); printf (\"locked=%d n=%d \", datapool::aem_get_list (l, \"$ROOT\", \"us\", \"p@ss\", \"/api/assets/locked\", 1), publication::publicationlist::length (l)); printf (\"args=%d %d\\n\", datapool::aem_get_list (l, \"$ROOT\", \"\", \"p\", \"/x\"), datapool::aem_get_list (l, \"nohost\", \"u\", \"p\", \"/x\"));" \
	"list=0 n=2" "[/Folder One/a b.jpg|a b.jpg|assets/asset]" "[/Folder One/sub|sub|assets/folder]" \
	"all=0 n=4 nojson=0 n=0 locked=403 n=0 args=1115 -1"
check "assetlist: folder requested with credentials" grep -qF "GET /api/assets/Folder%20One.json $AUTH" "$W/requests"

finish
