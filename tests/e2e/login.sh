#!/usr/bin/env bash
# Logins from the connections file: an XML data folder (folder actions, login
# script, feature probes), the refusals (unknown entry, wrong type, invalid or
# missing folder, server pools), an SQLite data source through a private
# ODBCINI/ODBCSYSINI (permission script, user check, login statement, logout
# lines), a private PostgreSQL server where the password counts (stored
# password, login options, the later of two entries), the command-line globals
# around the folder's login script, and the check-out by id without a server.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/pg.sh"
setup

E="$src/examples/one-page.vezi"
X="$W/X"
cp -r "$src/tests/fixtures/xmldata" "$X"
# The probed configuration files of a data folder.
printf '<pageitems><pageitem><id>1</id><scriptid>0</scriptid><kind>1</kind><record>1</record></pageitem></pageitems>\n' \
	>"$X/pageitems.xml"
printf '<grids><grid><id>1</id></grid></grids>\n' >"$X/grids.xml"
mkdir -p "$W/plain" "$W/odbc"
printf '<panelstatements/>\n' >"$W/X2.xml"

# The private driver-manager setup of the ODBC tests.
D=/usr/lib/x86_64-linux-gnu/odbc/
printf '[VSQLITE3]\nDriver=%slibsqlite3odbc.so\nDontDLClose=1\n\n[VPGW]\nDriver=%spsqlodbcw.so\nDontDLClose=1\n' "$D" "$D" >"$W/odbc/odbcinst.ini"
export ODBCSYSINI="$W/odbc" ODBCINI="$W/odbc/odbc.ini"
printf '[vomra_sqlite]\nDriver=VSQLITE3\nDatabase=%s/test.db\n' "$W" >"$ODBCINI"

# entry ID NAME TYPE SERVER USER PASSWORD [EXTRA NODES]
entry() {
	echo "<connection><id>$1</id><name>$2</name><type>$3</type><server>$4</server><user>$5</user>" \
		"<password>$6</password><client></client><db></db><lang></lang><passcredentials>0</passcredentials>${7:-}</connection>"
}
conns() { # entries on stdin become conn.xml
	{ echo '<?xml version="1.0"?>'; echo '<connections>'; cat; echo '</connections>'; } >"$W/conn.xml"
}
{
	entry 1 x xml "$X" "" ""
	entry 2 xf xmlfolder "$X" "" ""
	entry 3 bad xml "$W/plain" "" ""
	entry 4 gone xml "$W/none" "" ""
	entry 5 s odbc vomra_sqlite u ""
	entry 6 s2 soap "http://localhost:1/x" u ""
	entry 7 oci oci_unicode vomra_sqlite u ""
	echo "<connection><name>short</name><type>xml</type><server>$X</server></connection>"
	echo "<connection name=\"attrs\" type=\"xml\" server=\"$X\"/>"
} | conns

L="$W/main.log"
login() { rm -f "$L"; vomra -c "$W/conn.xml" -v "$L" "$@"; }
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
# Text a appears before text b in the output.
before() { local a b; a=$(grep -nF -- "$1" "$W/log" | head -1 | cut -d: -f1); b=$(grep -nF -- "$2" "$W/log" | head -1 | cut -d: -f1); [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]; }

# --- 1: the XML data folder ---
login -l x -i "$E" -o "$W/o.pdf"
check "xml: exit 0" test "$rc" = 0
check "xml: connection okay" has "Connection okay."
check "xml: pdf" test -s "$W/o.pdf"
check "xml: folder actions" inlog "# Executing actions for setting/changing xml path to '$X'"
check "xml: after-login line" inlog "# Executing additional 'after login' actions."
check "xml: after-login done" inlog "# Executing additional 'after login' actions done."
check "xml: configuration" inlog "# Configuration for '$X'"
check "xml: probed kind" inlog "#	Table placeholders : YES"
check "xml: probed record" inlog "#	Preview snippets : YES"
check "xml: missing file, flag off" inlog "#	Framerules : NO"
cp "$L" "$W/first.log"
# The optional nodes of an entry may be left out; values may be attributes.
login -l short -i "$E" -o "$W/o3.pdf"
check "short entry: exit 0" test "$rc" = 0
check "short entry: connection okay" has "Connection okay."
login -l attrs -i "$E" -o "$W/o3.pdf"
check "attribute entry: exit 0" test "$rc" = 0
login --l_type xml --l_service "$X" -i "$E" -o "$W/o2.pdf"
check "xml options: exit 0" test "$rc" = 0
check "xml options: okay" has "Connection okay."
check "xml options: folder actions" inlog "# Executing actions for setting/changing xml path to '$X'"

# --- 2: refusals ---
login -l none -i "$E" -o "$W/r.pdf"
check "none: exit 9" test "$rc" = 9
check "none: text" has "Connection xml not valid or name (option -login) not found : 'none'."
login -l xf -i "$E" -o "$W/r.pdf"
check "xmlfolder: exit 10" test "$rc" = 10
check "xmlfolder: text" has "Wrong type for entry 'xf'."
login -l oci -i "$E" -o "$W/r.pdf"
check "oci_unicode: exit 10" test "$rc" = 10
login -l bad -i "$E" -o "$W/r.pdf"
check "invalid folder: exit 13" test "$rc" = 13
check "invalid folder: alert" has "'$W/plain' is not a valid XML folder."
check "invalid folder: then cannot connect" before "is not a valid XML folder." "Cannot connect to 'bad'."
login -l gone -i "$E" -o "$W/r.pdf"
check "missing folder: exit 13" test "$rc" = 13
check "missing folder: alert" has "XML data folder '$W/none' not found."
check "missing folder: cannot connect" has "Cannot connect to 'gone'."

# --- 3, 4: the SQLite data source ---
sqldb() { rm -f "$W/test.db"; sqlite3 "$W/test.db" "$1"; }
STMTS="create table panelstatements(id integer, statement text);
insert into panelstatements values(92, 'int main () { printf (\"login %d\n\", gLogins); return 0; }');"
sqldb "create table iuser(ID integer, LoginName text); insert into iuser values(5, 'U'); $STMTS
insert into panelstatements values(139, 'int main () { printf (\"allow %d dbc %d %d\n\", gLogins, gDBC != 0, gDBC % 4294967296); return 0; }');"
login -l s -i "$E" -o "$W/s.pdf"
check "sqlite: exit 0" test "$rc" = 0
check "sqlite: allow 0" has "allow 0"
# gDBC is a handle of the run's objects (offset bits 0), not an address.
check "sqlite: gDBC a handle" has "allow 0 dbc 1 0"
check "sqlite: login 1" has "login 1"
check "sqlite: order" before "allow 0" "login 1"
check "sqlite: okay" has "Connection okay."
for t in "# Login to database u@vomra_sqlite" "# Executing AllowLogin script (panelstatement 139)" "# Login GRANTED" \
	"# Login to database okay!" "# Configuration for 'u@vomra_sqlite'" "#	StringIDs : NO" \
	"# Logout action CoreService" "Database connection closed" "# Executing additional 'after logout' actions." \
	"# Executing additional 'after logout' actions done."; do
	check "sqlite log: $t" inlog "$t"
done

sqldb "create table iuser(ID integer, LoginName text); insert into iuser values(5, 'U'); $STMTS
insert into panelstatements values(139, 'int main () { return 1; }');"
login -l s -i "$E" -o "$W/s.pdf"
check "rejected: exit 13" test "$rc" = 13
check "rejected: cannot connect" has "Cannot connect to 's'."
check "rejected: no login script" hasnt "login 1"
for t in "# Login REJECTED" "# Login to database failed!" \
	"Cannot connect to database. Please check ODBC installation, login name and password."; do
	check "rejected log: $t" inlog "$t"
done
sqldb "create table iuser(ID integer, LoginName text); $STMTS"
login -l s -i "$E" -o "$W/s.pdf"
check "no user: exit 13" test "$rc" = 13
check "no user: warning" has "Loginname is not defined in database table iuser."
check "no user: cannot connect" has "Cannot connect to 's'."

# --- 6: the folder's login script and -g ---
cat >"$X/panelstatements.xml" <<'EOF'
<panelstatements>
<panelstatement><id>92</id><statement>int main () { printf ("g %d n %d\n", gLogins, n); return 0; }</statement></panelstatement>
</panelstatements>
EOF
login -l x -g "int n=3" -V X -i "$E" -o "$W/g.pdf" 2>/dev/null
check "globals: login script once" test "$(grep -c '^g [0-9]* n 3$' "$W/log")" = 1
check "globals: cache folder kept" has "Removing Xcache suppressed by option -V X"
check "globals: n defined for the login script" has "n 3"

# --- 7: check-out by id, server pools, type words ---
# An XML data pool is no publishing-server pool: the check-out answers -1.
login -l x --docid 7
check "docid: exit -1 mod 256" test "$rc" = 255
check "docid: at once" has "Inpath empty and checking out document using id '7' failed."
check "docid: final" has "Programm canceled with <kUnknownErr>."
check "docid: exit code line" has "EXIT CODE -1"
login -l s2 -i "$E" -o "$W/r.pdf"
check "soap: exit 13" test "$rc" = 13
check "soap: cannot connect" has "Cannot connect to 's2'."
check "soap: log" inlog "# Internet server connection failed!"

# --- 5: PostgreSQL, where the password counts ---
PW='vomra-Login-pw7'
if ! pg_start 54337 "$PW"; then
	finish
	exit
fi
PGPASSWORD="$PW" psql -q -h "$PGD" -p 54337 -U postgres -d postgres \
	-c "create table iuser(ID integer, LoginName text); insert into iuser values(1, 'postgres'); create table panelstatements(id integer, statement text);" >>"$W/pg.log" 2>&1
printf '\n[vomra_pg]\nDriver=VPGW\nServername=%s\nPort=54337\nDatabase=postgres\n' "$PGD" >>"$ODBCINI"

vomra --crypto "$PW"
STORED=$(sed -n "s/.*Crypto[[:space:]]*: '\(.*\)'.*/\1/p" "$W/log")
check "crypto: stored form" test -n "$STORED"
{
	entry 1 p odbc_unicode vomra_pg postgres "" "<PASSWORD>$STORED</PASSWORD>"
	entry 2 twice odbc_unicode vomra_pg postgres "wrong-pw"
	entry 3 twice odbc_unicode vomra_pg postgres "$PW"
	entry 4 wrong odbc_unicode vomra_pg postgres "wrong-pw"
	entry 5 later odbc_unicode vomra_pg postgres "$PW"
	echo "<connection><name>later</name><type>odbc_unicode</type><server>vomra_pg</server><user>postgres</user></connection>"
} | conns
login -l p -i "$E" -o "$W/p.pdf"
check "stored password: exit 0" test "$rc" = 0
check "stored password: okay" has "Connection okay."
check "stored password: not in the log" notinlog "$PW"
login -l p --l_user IGNORE -i "$E" -o "$W/p.pdf"
check "user IGNORE: exit 0" test "$rc" = 0
login -l p --l_user other -i "$E" -o "$W/p.pdf"
check "user other: exit 13" test "$rc" = 13
check "user other: cannot connect" has "Cannot connect to 'p'."
login -l twice -i "$E" -o "$W/p.pdf"
check "two entries: the later one" test "$rc" = 0
# The later entry has no password node: no password, not the earlier one's.
login -l later -i "$E" -o "$W/p.pdf"
check "later entry without password: exit 13" test "$rc" = 13
login -l wrong -i "$E" -o "$W/p.pdf"
check "wrong password: exit 13" test "$rc" = 13
check "wrong password: not in the log" notinlog "wrong-pw"
login -l wrong --l_pwd "$PW" -i "$E" -o "$W/p.pdf"
check "password option: exit 0" test "$rc" = 0
check "password option: not in the log" notinlog "$PW"

# A page-item template the cache folder does not hold comes from the pool's
# dataVEZI column: page item 11 ("inside") placed by a script.
PGPASSWORD="$PW" psql -q -h "$PGD" -p 54337 -U postgres -d postgres \
	-v vezi="$(cat "$src/tests/fixtures/xmldata_intext/pageitems/data/31.vezi")" >>"$W/pg.log" 2>&1 <<'SQL'
create table pageitems(ID integer, spreadID integer, leftid integer, middleid integer, rightid integer, dataVEZI text);
insert into pageitems values(11, 0, 0, 0, 0, :'vezi');
SQL
echo 'int main () { printf ("<%d>\n", itemlist::length (document::insert_macro (0, "data", "pageitems", 11, 20.0, 20.0, 1))); return 0; }' >"$W/tmpl.c"
login -l p -i "$E" -o "$W/t.pdf" -e "$W/tmpl.c"
check "template from the pool: exit 0" test "$rc" = 0
check "template from the pool: placed" has "<1>"
check "template from the pool: logged" inlog "# Inserting page item 11 successfully done."
check "template from the pool: drawn" sh -c "pdftotext '$W/t.pdf' - | grep -qx inside"

finish
