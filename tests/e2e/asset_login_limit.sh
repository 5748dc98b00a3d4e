#!/usr/bin/env bash
# An asset-store login has one time bound for all its transfers together
# (login_seconds): a store that passes the access check and then holds every
# request fails the login within that time, with the login's exit code and
# message, instead of waiting out each request; a pool file that cannot be
# transferred fails the login too, so the run never ends as a success on a
# half-loaded pool. Loopback store: lib/asset_server.py.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
setup
source "$src/tests/e2e/lib/servers.sh"
E="$src/examples/one-page.vezi"
PANEL='<panelstatements><panelstatement><id>1</id><statement>x</statement></panelstatement></panelstatements>'

# store NAME EXTRA: a store whose table gives panelstatements.xml and EXTRA
# (JSON members); its address in $S, its requests in $W/NAME.requests.
store() {
	printf '{"files": {"/content/dam/pool/panelstatements.xml": "%s", "/api/assets/pool/panelstatements.xml": "%s"}%s}\n' \
		"$PANEL" "$PANEL" "$2" >"$W/$1.json"
	serve "$1" "$W/$1.port" python3 "$src/tests/e2e/lib/asset_server.py" "$W/$1.port" "$W/$1.requests" "$W/$1.json" ||
		{ finish; exit; }
	S="http://127.0.0.1:$(cat "$W/$1.port")"
	printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>a</name><type>soap</type><server>AEM@%s</server><user>u</user><password>p</password><client>/content/dam/pool</client><db></db><lang>/content/dam/pool</lang><passcredentials>0</passcredentials></connection></connections>\n' \
		"$S" >"$W/$1.xml"
}

# run NAME LIMITS...: a login to store NAME and an export, guarded at 100 s.
run() {
	local name=$1
	shift
	rm -f "$W/o.pdf"
	env "$@" HOME="$W/home" timeout -k 5 100 "$P" --no_bash_colors -x "$W/cache" -c "$W/$name.xml" -l a -i "$E" \
		-o "$W/o.pdf" >"$W/log" 2>&1
	rc=$?
}

while IFS='|' read -r id name extra limits message; do
	store "$id" "$extra"
	eval "run $id $limits"
	checks "$name" "test \$rc = 13;has \"Cannot connect to 'a'.\";hasnt 'Successfully finished.';test ! -e '$W/o.pdf'"
	check "$name: the reason" has "$message"
	check "$name: the access check passed" grep -q "^GET /api/assets/pool/panelstatements.xml " "$W/$id.requests"
done <<EOF2
hold|holds every request|, "hold": true|VOMRA_LIMIT_TRANSFER_SECONDS=2 VOMRA_LIMIT_LOGIN_SECONDS=5|did not end within 5 s (VOMRA_LIMIT_LOGIN_SECONDS)
long|a pool file too long|, "sizes": {"/api/assets/pool/pageitems.xml": 5000}|VOMRA_LIMIT_ANSWER_BYTES=2000|could not be loaded
EOF2
check "holds every request: at most three requests held" test "$(grep -vc panelstatements "$W/hold.requests")" -le 3

finish
