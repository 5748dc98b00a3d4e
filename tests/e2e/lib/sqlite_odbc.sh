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
