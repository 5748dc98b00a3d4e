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
setup
S=$W/s
mkdir -p "$S"
cd "$S" || exit 1

# XML statements: rows in order, then the end; numbers appended with and
# without a precision.
row xmlquery 0 "" 'char b[10]; char b2[40]; int n = 0; XMLTree t = xmlquery::parse ("<a><i><n>x</n></i><i><n>y</n></i></a>"); xmlquery::send (t, "select n node a.i"); xmlquery::output (t, 3, b, 10); xmlquery::exec (t); while (xmlquery::fetch (t)) { printf ("row=%s ", b); n = n + 1; } printf ("n=%d end=%d\n", n, xmlquery::fetch (t)); xmlquery::send (t, "string(\x27"); xmlquery::fsend (t, 2.75, 1); xmlquery::send (t, " "); xmlquery::fsend (t, 2.75); xmlquery::send (t, " "); xmlquery::fsend (t, 2.75, 0); xmlquery::send (t, "\x27)"); xmlquery::output (t, 3, b2, 40); xmlquery::exec (t); xmlquery::fetch (t); printf ("[%s]\n", b2);' \
	"row=x row=y n=2 end=0" "[2.8 2.750000 2]"
