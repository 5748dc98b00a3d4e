#!/usr/bin/env bash
# A SOAP answer longer than download_bytes fails its exchange with a console
# line naming the limit, and the run holds at most one such answer at a time:
# the login's second try (the other service generation) does not find the
# first try's bytes still in memory. Peer: an endless answer of
# lib/hostile_server.py; the cap lowered to 48 MB, the peak RSS compared with
# that of a run without the login.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/servers.sh"
E="$src/examples/one-page.vezi"
CAP=50331648

serve hostile "$W/port" python3 "$src/tests/e2e/lib/hostile_server.py" "$W/port" "$W/requests" 120 || { finish; exit; }
printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>s</name><type>soap</type><server>http://127.0.0.1:%s/endless/soap/</server><user>u</user><password>p</password><client>cl</client><db></db><lang>de</lang><passcredentials>0</passcredentials></connection></connections>\n' \
	"$(cat "$W/port")" >"$W/soap.xml"

# peak ARGS...: runs the program; exit code in $rc, peak RSS in KB in $kb.
peak() {
	VOMRA_LIMIT_DOWNLOAD_BYTES=$CAP HOME="$W/home" /usr/bin/time -f '%M' -o "$W/time" timeout -k 5 100 "$P" \
		--no_bash_colors -x "$W/cache" "$@" >"$W/log" 2>&1
	rc=$?
	kb=$(tail -n 1 "$W/time")
}
peak -i "$E" -o "$W/plain.pdf"
base=$kb
peak -c "$W/soap.xml" -l s -i "$E" -o "$W/o.pdf"
checks "endless answer" "test \$rc = 13;has \"Cannot connect to 's'.\";has 'is longer than $CAP bytes (VOMRA_LIMIT_DOWNLOAD_BYTES)'"
check "endless answer: both tries were made" test "$(grep -c '^POST /endless/soap/' "$W/requests")" = 2
check "endless answer: one answer in memory at a time ($((kb - base)) KB over the run without login)" \
	test "$((kb - base))" -lt "$((CAP * 3 / 2 / 1024))"

finish
