# SQLite through a private driver-manager setup for the script end-to-end
# tests. Needs common.sh's setup (W) before use.
#
# sqlite_odbc SQL: registers the data source "vomra_sqlite" on $W/test.db in
# a private odbc.ini/odbcinst.ini (ODBCINI/ODBCSYSINI exported), runs SQL on
# the database and adds the user and client tables a data-pool login reads.
sqlite_odbc() {
	local d=/usr/lib/x86_64-linux-gnu/odbc/
	mkdir -p "$W/odbc"
	printf '[VSQLITE3]\nDriver=%slibsqlite3odbc.so\nDontDLClose=1\n' "$d" >"$W/odbc/odbcinst.ini"
	export ODBCSYSINI="$W/odbc" ODBCINI="$W/odbc/odbc.ini"
	printf '[vomra_sqlite]\nDriver=VSQLITE3\nDatabase=%s/test.db\n' "$W" >"$ODBCINI"
	sqlite3 "$W/test.db" "$1
create table iuser(ID integer, LoginName text); insert into iuser values(5, 'U');
create table iclient(ID integer, name text); insert into iclient values(3, 'C');
create table iuserxiClient(ID integer, iUserID integer, iClientID integer); insert into iuserxiClient values(1, 5, 3);"
}

# PAGEITEMS_VEZI: SQL that gives a pageitems table with a data column the
# dataVEZI column the page-item templates are read from, holding the same
# bytes as text in every row (also in rows inserted later without naming
# it: a generated column takes no value of its own).
PAGEITEMS_VEZI="alter table pageitems add column dataVEZI text generated always as (cast(data as text)) virtual;"

# sqlite_placeholders SQL: sqlite_odbc with the tables of the placeholder
# services (panel statements, domain 1 of user 5, placeholder definitions and
# actions, all empty but the domain) and then SQL; writes the connections
# file $W/sconn.xml with the entry "s" on the data source.
sqlite_placeholders() {
	sqlite_odbc "create table panelstatements(id integer, statement text);
create table domain(ID integer, Name text); insert into domain values(1, 'D');
create table userxdomain(UserID integer, domainID integer); insert into userxdomain values(5, 1);
create table placeholder(ID integer, Name text, DomainID integer, ColorID integer, RelatedtoID integer,
  CharacterStyleID integer, classID integer, syncStateInvisible integer, loadConstraint integer, loadID integer,
  storeID integer, lovID integer, syncID integer, ObjectNameID integer, prefix text, postfix text,
  prefixifempty text, postfixifempty text);
create table actions(ID integer, name text, statement text, inputdocumentation text, outputdocumentation text,
  ClassID integer, domainID integer, sequencenr integer);
$1"
	printf '<?xml version="1.0"?><connections><connection><name>s</name><type>odbc</type><server>vomra_sqlite</server><user>u</user><password></password><client></client><db></db><lang></lang><passcredentials>0</passcredentials></connection></connections>\n' \
		>"$W/sconn.xml"
}
