#!/usr/bin/env bash
# Logins to the publishing server through a "soap" entry of the connections
# file, against the loopback fake server: the handshake and the session id,
# the logout with that session, the settings file soapflags.ini of the program
# folder (defaults, keep-alive off, the SOAP version, invalid lines,
# comments), the login tries after dropped connections and the failures of a
# login answer. The program runs from a folder of its own under $W, so that
# its settings file is private to this script.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

PW='pw-Secret-9'
source "$src/tests/e2e/lib/soap_pool.sh"
FLAGS="$PROG/soapflags.ini"
E="$src/examples/one-page.vezi"
L="$W/main.log"

# login [ARGS...]: logs in with the entry s and renders the example; the log
# of the run in $L.
login() {
	rm -f "$L" "$W/o.pdf"
	: >"$LOG"
	vomra -c "$W/conn.xml" -v "$L" -l s -i "$E" -o "$W/o.pdf" "$@"
}
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
# Text a appears in the log before text b.
before() {
	local a b
	a=$(grep -nF -- "$1" "$L" | head -1 | cut -d: -f1)
	b=$(grep -nF -- "$2" "$L" | tail -1 | cut -d: -f1)
	[ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
# requests EXPR: the Python expression EXPR is true of the fake's request log,
# read as the list r of JSON objects.
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["E2E_LIB"])
import login_reads
r = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
# The files the pool reads from the server as it logs in are left out.
r = login_reads.without_login_reads(r)
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(r, indent=1))
sys.exit(0 if ok else 1)
PY
}

# --- the login with the handshake, the logout with its session ---
start one '{"handshake": "stringpara=off charset=mac publications=ruk4", "sessions": ["S-1"]}' || { finish; exit; }
rm -f "$FLAGS"
login
check "login: exit 0" test "$rc" = 0
check "login: connection okay" has "Connection okay."
check "login: PDF" test -s "$W/o.pdf"
check "login: no settings file" inlog "# soapflags.ini not found : '$FLAGS'"
check "login: not required" inlog "# Please note : This file is NOT REQUIRED!"
check "login: environment" inlog "# Creating connection environment ... done"
check "login: first try" inlog "# Connecting (1. try) ..."
check "login: one try" notinlog "# Connecting (2. try) ..."
check "login: handshake" inlog "Parsing login message 'stringpara=off charset=mac publications=ruk4'"
check "login: publications" inlog "* Using direct connection for publication data"
check "login: session" inlog "* Session.Id : 'S-1'"
check "login: closed after the logout" before "# Logout action CoreService" "Internet connection closed"
check "login: keep-alive by default" notinlog "# ATTENTION : This is a non-keep-alive connection!"
check "login: password not logged" notinlog "$PW"
check "login: login, then logout with the session" requests \
	'[x["op"] for x in r] == ["login", "logout"] and r[0]["fields"]["login"] == "u" and r[1]["fields"]["sessionId"] == "S-1"'
check "login: SOAP 1.1 by default" requests 'r[0]["soap"] == "1.1"'

# --- soapflags.ini ---
: >"$FLAGS"
login
check "empty settings: exit 0" test "$rc" = 0
check "empty settings: read" inlog "# Reading SOAP environment flags from '$FLAGS'"
check "empty settings: no summary" notinlog "# SOAP settings"

printf 'keep-alive=no\n' >"$FLAGS"
login
check "keep-alive off: exit 0" test "$rc" = 0
check "keep-alive off: summary" inlog "# SOAP settings"
for line in "# ATTENTION : This is a non-keep-alive connection!" "# Connections of this type are 2-3 times slower!" \
	"# To turn off this mode, remove keep-alive=no from your soapflags.ini" \
	"# or remove soapflags.ini from your dovant:vomra Plug-Ins folder."; do
	check "keep-alive off: '$line'" inlog "$line"
done
check "keep-alive off: the connection closed after each request" requests \
	'all(any(k.lower() == "connection" and v.lower() == "close" for k, v in x["headers"].items()) for x in r)'

# The value ends at the line end: a trailing blank makes it another version.
for row in '1.2 |1.1' '1.2|1.2' '1.1|1.1'; do
	printf 'soap-version=%s\n' "${row%|*}" >"$FLAGS"
	login
	check "soap-version '${row%|*}': exit 0" test "$rc" = 0
	check "soap-version '${row%|*}': SOAP ${row#*|}" requests "all(x['soap'] == '${row#*|}' for x in r) and len(r) == 2"
done

# A blank between the key and "=" is no key.
printf 'mtom =no\n' >"$FLAGS"
login
check "invalid settings: exit 13" test "$rc" = 13
check "invalid settings: cannot connect" has "Cannot connect to 's'."
check "invalid settings: reported" inlog "Invalid definitions in '$FLAGS':"
check "invalid settings: the rest of the file" grep -qxF "'mtom =no" "$L"
check "invalid settings: no request" requests 'r == []'
# The rest of the file is reported, a proxy password in it masked.
printf 'mtom =no\nproxy_passwd=pp-Secret-2 x\n' >"$FLAGS"
login
check "invalid settings with a password: exit 13" test "$rc" = 13
check "invalid settings with a password: masked" grep -qxF "proxy_passwd=*** x" "$L"
check "invalid settings with a password: not logged" notinlog "pp-Secret-2"
check "invalid settings with a password: not shown" hasnt "pp-Secret-2"
printf 'mtom =no\n' >"$FLAGS"
printf 'int main () { printf ("soap login %%d\\n", soap::login ("%s", "u", "x", "de", "cl")); return 0; }\n' "$URL" >"$W/sl.c"
: >"$LOG"
vomra -c "$W/conn.xml" -v "$L" -i "$E" -e "$W/sl.c" -o "$W/o.pdf"
check "invalid settings: soap::login answers 0" has "soap login 0"
check "invalid settings: soap::login sends nothing" requests 'r == []'

# A "/*" comment ends at its line: the next line is read again.
printf '/* keep-alive=no\nmtom=no # off\n# proxy_passwd=hidden\nproxy_passwd=pp-Secret-1\n' >"$FLAGS"
login
check "comments: exit 0" test "$rc" = 0
check "comments: keep-alive stays on" notinlog "# ATTENTION : This is a non-keep-alive connection!"
check "comments: mtom off" grep -qE '^	mtom *: no$' "$L"
check "comments: proxy password set, not shown" grep -qE '^	proxy password *: set$' "$L"
check "comments: proxy password not logged" notinlog "pp-Secret-1"
rm -f "$FLAGS"

# --- record and playback of the login ---
start rec '{"handshake": "appserv=ruk4", "sessions": ["R-7"]}' || { finish; exit; }
login --playback record --playback_path "$W/rec"
check "record: exit 0" test "$rc" = 0
check "record: handshake kept" test "$(cat "$W/rec/_handshake")" = "appserv=ruk4"
check "record: session kept" test "$(cat "$W/rec/_sessionid")" = "R-7"
check "record: login and logout" requests '[x["op"] for x in r] == ["login", "logout"]'
login --playback on --playback_path "$W/rec"
check "playback: exit 0" test "$rc" = 0
check "playback: mode" inlog "# USING PLAYBACK MODE for connection"
check "playback: the recorded handshake" inlog "* Hello DeridozovuRuvodo! Switching to ruk4 protocol"
check "playback: the recorded session" inlog "* Session.Id : 'R-7'"
check "playback: no try" notinlog "# Connecting (1. try) ..."
check "playback: no request" requests 'r == []'

# --- login tries and failures ---
start drops '{"handshake": "", "rules": [{"op": "login", "times": 4, "drop": true}]}' || { finish; exit; }
login
check "four drops: exit 0" test "$rc" = 0
# Each try also asks the second generation, which this server faults; a
# request on a kept connection that the server drops may go out once more, so
# the four drops take two tries or more.
for n in 1 2; do
	check "four drops: try $n" inlog "# Connecting ($n. try) ..."
done
check "four drops: no sixth try" notinlog "# Connecting (6. try) ..."
check "four drops: session" inlog "* Session.Id : 'S-1'"
check "four drops: four drops, then the first-generation login answered" requests \
	'[x["answer"] for x in r if x["generation"] == 1 and x["op"] == "login"] == ["drop"] * 4 + ["result"]'

# fail NAME SCENARIO-RULE TEXT: a login answered by the rule fails with TEXT.
fail() {
	start "$1" "{\"rules\": [$2]}" || return
	login
	check "$1: exit 13" test "$rc" = 13
	check "$1: cannot connect" has "Cannot connect to 's'."
	check "$1: '$3'" inlog "$3"
	check "$1: failed" inlog "# Internet server connection failed!"
	check "$1: no session" notinlog "* Session.Id :"
}
fail tendrops '{"op": "login", "drop": true}' "Login failed, local error while executing login."
check "tendrops: ten tries" inlog "# Connecting (10. try) ..."
check "tendrops: no eleventh" notinlog "# Connecting (11. try) ..."
# Each try asks the second generation too, which this server does not speak.
check "tendrops: ten second-generation logins, all faulted" requests \
	'[x["answer"] for x in r if x["generation"] == 2] == ["fault"] * 10'
fail nosession '{"op": "login", "sessionId": null}' "Login failed, no sessionId received."
fail code7 '{"op": "login", "resultCode": 7}' "Login failed, service error when executing login."
check "code7: one try" notinlog "# Connecting (2. try) ..."
fail locked '{"op": "login", "resultCode": 7, "message": "locked"}' "Error on soap service : locked"
check "locked: shown" has "locked"
# No login result: the second generation is tried, which this server does
# not speak.
fail noresult '{"op": "login", "noResult": true}' "Login failed, local error while executing login."
check "noresult: second generation tried" inlog $'\tlogin failed, trying version 2 service...'
check "noresult: its failure logged" inlog $'\tvomra__login : SOAP error 1 (SOAP_CLI_FAULT: '

# --- a server of the second generation: the first-generation login is faulted ---
start gen2 '{"generation": 2, "handshake": "stringpara=off publications=ruk4", "sessions": ["S-2"]}' || { finish; exit; }
login
check "generation 2: exit 0" test "$rc" = 0
check "generation 2: connection okay" has "Connection okay."
check "generation 2: one try" notinlog "# Connecting (2. try) ..."
check "generation 2: the fallback" inlog $'\tlogin failed, trying version 2 service...'
check "generation 2: the version" inlog $'\tusing service specification version 2'
check "generation 2: in that order" before $'\tlogin failed, trying version 2 service...' $'\tusing service specification version 2'
check "generation 2: handshake" inlog "* Using direct connection for publication data"
check "generation 2: session" inlog "* Session.Id : 'S-2'"
check "generation 2: password not logged" notinlog "$PW"
check "generation 2: logins of both generations, the logout of the second" requests \
	'[(x["op"], x["generation"]) for x in r] == [("login", 1), ("login", 2), ("logout", 2)] and r[1]["fields"]["user"] == "u" and r[2]["fields"]["sessionId"] == "S-2"'

finish
