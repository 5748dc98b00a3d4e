#!/usr/bin/env bash
# Statements of a publishing-server data pool run from a script through
# sql::query (soap::connection ()), against the loopback fake server: which
# command becomes which server request (or none), the rows an answer gives,
# the reports of failed commands and broken answers, the reconnect after a
# lost session (also with a session lent by --l_session) and the note about
# long-running calls.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

source "$src/tests/e2e/lib/soap_pool.sh"
E="$src/examples/one-page.vezi"
L="$W/main.log"

# run COMMAND [ARGS...]: logs in with the entry s and runs a script that sends
# COMMAND on a new query of the pool with two text outputs, executes it and
# prints "exec=N" and a line "row=A|B" per fetched row.
run() {
	local cmd=$1
	shift
	cat >"$W/q.c" <<EOF
int main ()
{
	char a[200];
	char b[200];
	Query q = sql::query (soap::connection ());
	query::send (q, "$cmd");
	query::output (q, 3, a, 200);
	query::output (q, 3, b, 200);
	printf ("exec=%d\n", query::exec (q));
	while (query::fetch (q)) printf ("row=%s|%s\n", a, b);
	query::close (q);
	return 0;
}
EOF
	rm -f "$L"
	: >"$LOG"
	vomra -c "$W/conn.xml" -v "$L" -l s -i "$E" -o "$W/o.pdf" -e "$W/q.c" "$@"
	# Each run's log and output stay for a look with KEEP set.
	RUNS=$((RUNS + 1))
	cp "$L" "$W/run$RUNS.log" 2>/dev/null
	cp "$W/log" "$W/run$RUNS.out"
	return $rc
}
RUNS=0
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
rows() { test "$(grep -E '^(exec|row)=' "$W/log" | tr '\n' ' ')" = "$1"; }
# requests EXPR: the Python expression EXPR is true of the fake's requests
# between the login and the logout, read as the list r of JSON objects (all
# of them in a).
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["E2E_LIB"])
import login_reads
a = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
# The files the pool reads from the server as it logs in are left out.
a = login_reads.without_login_reads(a)
r = [x for x in a if x["op"] not in ("login", "logout")]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(a, indent=1))
sys.exit(0 if ok else 1)
PY
}

# --- commands and the requests they make ---
start cmds '{"handshake": "charset=utf8", "rules": [
	{"op": "call", "result": ["r1", "r2"]},
	{"op": "getList", "list": [["x1", "y1"], ["x2", "y2"]]},
	{"op": "getProductList", "productList": [{"id": 1, "id2": 10}, {"id": 2, "id2": 20}, {"id": 3, "id2": 30}]},
	{"op": "autovomraGetJobParams", "parameter": "p", "mode": "m"}]}' || { finish; exit; }

run "call = m a b"
check "call: exit 0" test "$rc" = 0
check "call: the method and its argument text" requests \
	'[(x["op"], x["fields"]["method"], x["fields"]["arg"], x["fields"]["sessionId"]) for x in r] == [("call", "m", "a b", "S-1")]'
check "call: a row per text, in both columns" rows "exec=1 row=r1|r1 row=r2|r2 "
check "call: the command logged" inlog "# SOAP COMMAND ========="
check "call: the call logged" inlog "] soap.call ("

run "call"
check "call without a method: exec 0" rows "exec=0 "
check "call without a method: no request" requests 'r == [] and [x["op"] for x in a] == ["login", "logout"]'

run "select x from t"
check "select: getList sql" requests \
	'[(x["op"], x["fields"]["method"], x["fields"]["arg"]) for x in r] == [("getList", "sql", "select x from t")]'
check "select: the rows" rows "exec=1 row=x1|y1 row=x2|y2 "

run "delete from t"
check "delete: call sql.dml" requests \
	'[(x["op"], x["fields"]["method"], x["fields"]["arg"]) for x in r] == [("call", "sql.dml", "delete from t")]'

run "getSubProductList id = 5"
check "sub products: parent conditions, no conditions" requests \
	'len(r) == 1 and r[0]["op"] == "getProductList" and r[0]["fields"].get("parentConditions") == [{"expr": "id", "op": "=", "value": "5"}] and not r[0]["fields"].get("conditions")'
check "products: three rows of id and id2" rows "exec=1 row=1|10 row=2|20 row=3|30 "
check "products: logged" inlog "] getSubProductList id = 5"

run "getProductList id = 12 and name like 'A%'"
check "products: two conditions" requests \
	'r[0]["fields"].get("conditions") == [{"expr": "id", "op": "=", "value": "12"}, {"expr": "name", "op": "like", "value": "\"A%\""}]'

run "autovomragetjobparams 7"
check "job parameters without an operator: job 0" requests \
	'[(x["op"], x["fields"]["id"]) for x in r] == [("autovomraGetJobParams", "0")]'
check "job parameters: one row" rows "exec=1 row=p|m "

run "autovomrasetstatus id = 7"
check "set status with one parameter: exec 0" rows "exec=0 "
check "set status with one parameter: no request" requests 'r == []'

run "autovomrasetdone x"
check "set done: exec 0" rows "exec=0 "
check "set done: no request" requests 'r == []'
check "set done: not supported" inlog "# Not supported on Linux for now"

run "bounce 'a', 'b'"
check "bounce: one row" rows "exec=1 row=a|b "
check "bounce: no request" requests 'r == []'

run "nonsense 1"
check "no command word: exec 0, no request" rows "exec=0 "

# Recorded answers play back without the server.
run "call = m a b" --playback record --playback_path "$W/rec"
check "record: the rows" rows "exec=1 row=r1|r1 row=r2|r2 "
run "call = m a b" --playback on --playback_path "$W/rec"
check "playback: the recorded rows" rows "exec=1 row=r1|r1 row=r2|r2 "
check "playback: the recorded command logged" inlog "# SOAP RECORDED COMMAND ========="
check "playback: no request" requests 'a == []'
run "call = m other" --playback on --playback_path "$W/rec"
check "playback of a command not recorded: exec 0" rows "exec=0 "
check "playback of a command not recorded: reported" has "Command not cached"

# The second service generation: the login falls back to it, rows come as
# first-generation records.
start gen2 '{"generation": 2, "rules": [{"op": "getList", "list": [["a", "1"], null, ["c", "3"]]},
	{"op": "setLanguage", "message": "ok"}]}' || { finish; exit; }
run "getlist m"
check "generation 2: login fallback" inlog "	login failed, trying version 2 service..."
check "generation 2: in use" inlog "	using service specification version 2"
check "generation 2: getList sent" requests \
	'[(x["op"], x["generation"], x["fields"]["method"]) for x in r] == [("getList", 2, "m")]'
check "generation 2: a missing row ends the rows" rows "exec=1 row=a|1 "
run "setlanguage fr"
check "generation 2: setLanguage, one row without values" rows "exec=1 row=| "
check "generation 2: the language sent" requests '[(x["op"], x["fields"]["language"]) for x in r] == [("setLanguage", "fr")]'

# --- failures ---
start errors '{"messages": {"5": "Price missing"}, "rules": [{"op": "call", "resultCode": 5}]}' || { finish; exit; }
run "call m"
check "result code 5: exit 0" test "$rc" = 0
check "result code 5: exec 0" rows "exec=0 "
check "result code 5: the user message shown" has "User message : Price missing"
check "result code 5: reported" inlog "] Error on soap service : Executing 'call' command failed : "
check "result code 5: the server text logged" inlog "Price missing"
check "result code 5: the text asked for" requests '[(x["op"], x["fields"].get("resultCode")) for x in r] == [("call", None), ("getMessage", "5")]'

start drop '{"rules": [{"op": "call", "drop": true}]}' || { finish; exit; }
run "call m x"
check "dropped call: exec 0" rows "exec=0 "
check "dropped call: SOAP_EOF" inlog "(Error -1 - SOAP_EOF) Unexpected end of file, no input, or timeout while receiving data."
check "dropped call: the reasons" grep -q "^SOAP_EOF (-1) reason(s) : " "$L"

start gone '{"sessions": ["S-1", "S-2"], "rules": [{"op": "call", "times": 1, "resultCode": 2}, {"op": "call", "result": ["again"]}]}' ||
	{ finish; exit; }
run "call m x"
check "lost session: reconnect" inlog "* SOAP: session gone away, try reconnect ..."
check "lost session: succeeded" inlog "* succeeded!"
check "lost session: the rows of the second answer" rows "exec=1 row=again|again "
check "lost session: two logins, the call again with the new session" requests \
	'[x["op"] for x in a].count("login") == 2 and [x["fields"]["sessionId"] for x in r] == ["S-1", "S-2"]'

start gone2 '{"rules": [{"op": "call", "resultCode": 2}]}' || { finish; exit; }
run "call m x"
check "lost session twice: exec 0" rows "exec=0 "
check "lost session twice: reported" inlog "] Error on soap service : Executing 'call' command failed : "
check "lost session twice: one reconnect" requests '[x["op"] for x in a].count("login") == 2 and len([x for x in r if x["op"] == "call"]) == 2'

# A session lent by an application server is sent with every call and never
# renewed.
start lent '{"rules": [{"op": "call", "resultCode": 2}]}' || { finish; exit; }
run "call m x" --l_session X-9
check "lent session: sent" requests '[x["fields"]["sessionId"] for x in r if x["op"] == "call"] == ["X-9"]'
check "lent session: expired" inlog "* SOAP: transparent session from application server has expired or is invalid."
check "lent session: no second login" requests '[x["op"] for x in a].count("login") == 1'
check "lent session: exec 0" rows "exec=0 "

# --- broken answers: a SOAP error code, no crash ---
# bad NAME RULE TEXT: a call answered by RULE (a Python dict of rule keys, the
# envelope's start in ENV) fails with TEXT in the log.
bad() {
	start "$1" "$(python3 - "$2" "$W" <<'PY'
import json, sys
W = sys.argv[2]
ENV = ('<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
       'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" '
       'xmlns:v="urn:vomra:publishing:1"><SOAP-ENV:Body>')
rule = dict(op="call", **eval(sys.argv[1]))
print(json.dumps({"rules": [rule]}))
PY
)" || return
	run "call m x"
	check "$1: exit 0" test "$rc" = 0
	check "$1: exec 0" rows "exec=0 "
	check "$1: '$3'" inlog "$3"
}
python3 -c 'import sys; sys.stdout.write("<a>" + "x" * (10 << 20) + "</a>")' >"$W/big"
bad wrongtype 'dict(raw=ENV + "<v:callResponse><callResult xsi:type=\"xsd:string\">x</callResult></v:callResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>")' \
	"(Error 4 - SOAP_TYPE) An XML Schema type mismatch."
bad unclosed 'dict(raw=ENV + "<v:callResponse><callResult>")' "SOAP_EOF (-1) reason(s) : [EOF_12]"
bad tenmegabytes 'dict(rawFile=W + "/big")' "(Error 39 - SOAP_VERSIONMISMATCH)"
bad mimeopen 'dict(raw="--b\r\nContent-Type: text/xml\r\n\r\n" + ENV, rawType="multipart/related; boundary=b; type=\"text/xml\"")' \
	"SOAP_EOF (-1) reason(s) : [EOF_30]"
bad dimecut 'dict(rawBase64="CAAAAAAA", rawType="application/dime")' "SOAP_EOF (-1) reason(s) : [EOF_21]"
check "dimecut: the user sees the code" has "(Error -1 - SOAP_EOF)"

# --- long calls ---
start slow '{"rules": [{"op": "call", "match": {"method": "slow"}, "delay": 5}, {"op": "call", "match": {"method": "quick"}, "delay": 1.9}]}' ||
	{ finish; exit; }
run "call quick x"
check "1.9 s: answered" rows "exec=1 "
check "1.9 s: nothing logged" notinlog "# Waiting for long time call"
check "1.9 s: nothing shown" hasnt "# Waiting for long time call"
run "call slow x"
check "5 s: answered" rows "exec=1 "
check "5 s: the log block" inlog "# Waiting for long time call [1] ("
check "5 s: the command in the block" grep -qxF "call slow x" "$L"
check "5 s: the block closed" grep -qxF ")" "$L"
check "5 s: shown" has '# Waiting for long time call [1] "call slow x..." : '
check "5 s: the hint once" test "$(grep -cF "# Search logfile for '# Waiting for long time call [1]' for full command." "$W/log")" = 1

# A sanitizer build reports memory faults on the output of a run.
check "no sanitizer report in any run" bash -c "! grep -l Sanitizer \"$W\"/run*.out"

finish
