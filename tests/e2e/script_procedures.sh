#!/usr/bin/env bash
# Stored procedures from scripts run with -e, on a private PostgreSQL server
# reached through its ODBC driver: parameters described by the database
# (sql::call) and by the script (sql::calln), with input, output, in-out and
# return values of every value type, and the argument checks.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/script_row.sh"
source "$src/tests/e2e/lib/pg.sh"
setup
cd "$W" || exit 1

D=/usr/lib/x86_64-linux-gnu/odbc/
mkdir -p "$W/odbc"
printf '[VPGW]\nDriver=%spsqlodbcw.so\nDontDLClose=1\n' "$D" >"$W/odbc/odbcinst.ini"
export ODBCSYSINI="$W/odbc" ODBCINI="$W/odbc/odbc.ini"

PW='vomra-Proc-pw3'
if ! pg_start 54339 "$PW"; then
	finish
	exit
fi
PGPASSWORD="$PW" psql -q -v ON_ERROR_STOP=1 -h "$PGD" -p 54339 -U postgres -d postgres >>"$W/pg.log" 2>&1 <<'EOF'
create table iuser(ID integer, LoginName text); insert into iuser values(1, 'postgres');
create function vp_add(a bigint, b real, t text) returns bigint language sql as 'select a + round(b)::bigint + length(t)';
create function vp_greet(n text) returns text language sql as $$ select 'hello ' || n $$;
create function vp_half(x real) returns real language sql as 'select x / 2';
create function vp_inc(a integer) returns integer language sql as 'select a + 1';
create function vp_wide(a bigint, inout k bigint) language plpgsql as $$ begin k := k * a; end $$;
create function vp_outs(n text, out g text, inout k bigint, inout f real) language plpgsql as
  $$ begin g := 'hi ' || n; k := k * 2; f := f + 0.25; end $$;
EOF
printf '[vomra_pg]\nDriver=VPGW\nServername=%s\nPort=54339\nDatabase=postgres\n' "$PGD" >"$ODBCINI"

LOGIN="int c = sql::login (\"vomra_pg\", \"postgres\", \"$PW\", \"postgres\", \"\");"

# Parameters the database describes: inputs of every type with an integer
# return value; a text and a float return value; text output and in-out
# integer and float parameters (the in-out values go in and come back).
row call 0 "" "$LOGIN int r = 0; char s[64]; float f = 0.0; printf (\"add=%d r=%d \", sql::call (c, \"vp_add\", &r, 2, 3.4, \"four\"), r); printf (\"greet=%d [%s] \", sql::call (c, \"vp_greet\", s, \"you\"), s); printf (\"half=%d %.2f\\n\", sql::call (c, \"vp_half\", &f, 5.0), f);" \
	"add=0 r=9 greet=0 [hello you] half=0 2.50"
row callouts 0 "" "$LOGIN char g[64]; int k = 21; float f = 1.5; printf (\"outs=%d [%s] %d %.2f\\n\", sql::call (c, \"vp_outs\", 0, \"me\", g, &k, &f), g, k, f);" \
	"outs=0 [hi me] 42 1.75"
# Integers go as the type the database describes: an integer parameter
# finds its function, big integers keep their 64 bits both ways.
row callints 0 "" "$LOGIN int r = 0; int k = 3000000000; printf (\"inc=%d r=%d \", sql::call (c, \"vp_inc\", &r, 41), r); printf (\"wide=%d k=%d \", sql::call (c, \"vp_wide\", 0, 3, &k), k); printf (\"incn=%d r=%d\n\", sql::calln (c, \"vp_inc\", &r, 1, 1, 6, 1, 1), r);" \
	"inc=0 r=42 wide=0 k=9000000000 incn=0 r=7"
# Text outputs never overrun the script's buffer.
row callshort 0 "" "$LOGIN char s[6]; printf (\"greet=%d [%s]\\n\", sql::call (c, \"vp_greet\", s, \"everybody\"), s);" \
	"greet=0 [hello]"
# A described return value needs a return variable; unknown procedures fail
# at the call.
row callcodes 0 "" "$LOGIN printf (\"%d %d %d %d\\n\", sql::call (c, \"vp_greet\", 0, \"x\"), sql::call (c, \"vp_none\", 0), sql::call (0, \"vp_greet\"), sql::call (c, \"\"));" \
	"4 5 1 2"

# Parameters the script describes: return type and (value, kind, type)
# groups; the count must be backed by arguments.
row calln 0 "" "$LOGIN int r = 0; char s[64]; printf (\"add=%d r=%d \", sql::calln (c, \"vp_add\", &r, 1, 3, 2, 1, 1, 3.4, 1, 2, \"four\", 1, 3), r); printf (\"greet=%d [%s]\\n\", sql::calln (c, \"vp_greet\", s, 3, 1, \"you\", 1, 3), s);" \
	"add=0 r=9 greet=0 [hello you]"
row callncodes 0 "" "$LOGIN int r = 0; printf (\"%d %d %d %d\\n\", sql::calln (c, \"vp_add\", &r, 4, 0), sql::calln (c, \"vp_add\", 0, 0, 1, 2, 0, 1), sql::calln (c, \"vp_add\", 0, 0, 1, 2, 1, 4), sql::calln (c, \"vp_add\", &r, 1, 3, 2, 1, 1));" \
	"6 7 6 1115"

finish
