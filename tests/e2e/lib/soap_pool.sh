# Shared pieces of the end-to-end scripts of the publishing-server data pool,
# sourced after common.sh and servers.sh and after setup (needs $W, $bin and
# $src).
#
# The program runs from a folder of its own, $PROG (links to the rest of the
# build's program folder, a copy of the program as $P), so that its settings
# file soapflags.ini is private to the script.
# start NAME SCENARIO-JSON: starts the fake server of tests/e2e/lib/
# soap_server.py for the scenario (its request log in $LOG, its address in
# $URL) and writes $W/conn.xml with the soap entry s for it (user u,
# password $PW, client cl, language de).
PROG="$W/prog"
mkdir -p "$PROG"
for f in "$bin"/*; do
	[ "$(basename "$f")" = vomra_pdf ] || ln -s "$f" "$PROG/"
done
cp "$bin/vomra_pdf" "$PROG/vomra_pdf"
P="$PROG/vomra_pdf"
PW=${PW:-pw}

start() {
	printf '%s\n' "$2" >"$W/$1.json"
	: >"$W/$1.log"
	serve "$1" "$W/$1.port" python3 "$src/tests/e2e/lib/soap_server.py" "$W/$1.port" "$W/$1.log" "$W/$1.json" || return 1
	URL="http://127.0.0.1:$(cat "$W/$1.port")/soap/"
	LOG="$W/$1.log"
	printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>s</name><type>soap</type><server>%s</server><user>u</user><password>%s</password><client>cl</client><db></db><lang>de</lang><passcredentials>0</passcredentials></connection></connections>\n' \
		"$URL" "$PW" >"$W/conn.xml"
}
