#!/usr/bin/env bash
# A data pool kept in an asset store (a soap entry whose server is written
# "AEM@<store>"), against the loopback fake store: the login with its access
# check, XML statements on the store's files, uploads and downloads of the
# pool's connection, and bad answers of the store.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

E="$src/examples/one-page.vezi"
L="$W/main.log"
D="$W/d"
REQ="$W/requests"
BODIES="$W/bodies"

# store NAME TABLE-JSON: starts the fake store with that table (PORT, STORE).
store() {
	printf '%s\n' "$2" | sed "s|@BODIES@|$BODIES|" >"$W/$1.json"
	: >"$REQ"
	: >"$BODIES"
	serve "$1" "$W/$1.port" python3 "$src/tests/e2e/lib/asset_server.py" "$W/$1.port" "$REQ" "$W/$1.json" || return 1
	PORT=$(cat "$W/$1.port")
	STORE="http://127.0.0.1:$PORT"
	entry /content/dam/pool
}
# entry CLIENT [PASSWORD]: the connections file with the entry a.
entry() {
	printf '<?xml version="1.0"?>\n<connections><connection><id>1</id><name>a</name><type>soap</type><server>AEM@%s</server><user>u</user><password>%s</password><client>%s</client><db></db><lang>%s</lang><passcredentials>0</passcredentials></connection></connections>\n' \
		"$STORE" "${2:-p}" "$1" "$1" >"$W/conn.xml"
}
# pool BODY: runs BODY with c the pool's connection (no script without BODY).
RUNS=0
pool() {
	local script=()
	if [ -n "${1:-}" ]; then
		cat >"$W/p.c" <<EOF
int main ()
{
	int c = soap::connection ();
	int len = -1;
	int str = -1;
	char* d = 0;
	char a[200];
	Query q = 0;
	XMLTree t = 0;
	$1
	return 0;
}
EOF
		script=(-e "$W/p.c")
	fi
	rm -f "$L"
	: >"$REQ"
	vomra -c "$W/conn.xml" -v "$L" -l a -i "$E" -o "$W/o.pdf" "${script[@]}"
	RUNS=$((RUNS + 1))
	cp "$L" "$W/run$RUNS.log" 2>/dev/null
	cp "$W/log" "$W/run$RUNS.out"
	return $rc
}
inlog() { grep -qF -- "$1" "$L"; }
asked() { grep -qF -- "$1" "$REQ"; }
# sent: the method and path of every request but the pool's own reads at
# login (its panel statements and XML configuration files).
sent() { grep -v '^GET /\(content/dam\|api/assets\)/pool/[A-Za-z_]*\.xml ' "$REQ" | cut -d' ' -f1,2; }
AUTH="Basic $(printf 'u:p' | base64)"
PANEL='<panelstatements><panelstatement><id>1</id><statement>x</statement></panelstatement></panelstatements>'

# --- login ---
store login '{"files": {"/content/dam/pool/panelstatements.xml": "'"$PANEL"'", "/api/assets/pool/panelstatements.xml": "'"$PANEL"'"}}' ||
	{ finish; exit; }
entry /content/dam/pool
pool
check "login: exit 0" test "$rc" = 0
check "login: connected" has "Connection okay."
check "login: the access check with the entry's login" asked "GET /content/dam/pool/panelstatements.xml $AUTH"
check "login: the pool's panel statements read through the connection" asked "GET /api/assets/pool/panelstatements.xml $AUTH"
check "login: every request with the login" test -z "$(grep -v " $AUTH " "$REQ")"
entry /content/dam/pool 'pw-S3cret-7'
pool
check "login: a second password, exit 0" test "$rc" = 0
check "login: the password in no log line or output" bash -c "! grep -q 'pw-S3cret-7' '$L' '$W/log'"
check "login: the password in no request address" bash -c "! grep -q 'pw-S3cret-7' '$REQ'"

# The store answers the access check with a single line feed: no pool.
store refused '{"files": {"/content/dam/pool/panelstatements.xml": "\n"}}' || { finish; exit; }
entry /content/dam/pool
pool
check "refused: exit 13" test "$rc" = 13
check "refused: the message" has "AEM login failed. Please check login data and dovant:vomra configuration at"
check "refused: the folder's address" has "$STORE/assets.html/content/dam/pool"
check "refused: cannot connect" has "Cannot connect to 'a'."
entry pool2
pool
check "refused, no known root: exit 13" test "$rc" = 13
check "refused, no known root: the store's address and the root" has "${STORE}pool2"

# --- statements on the store's files ---
store stmts '{"files": {"/content/dam/pool/panelstatements.xml": "'"$PANEL"'", "/api/assets/pool/panelstatements.xml": "'"$PANEL"'",
	"/api/assets/pool/items.xml": "<a><i><n>x</n></i><i><n>y</n></i></a>"}}' || { finish; exit; }
entry /content/dam/pool
for row in '\"items.xml\" select n node a.i|exec=1 row=x row=y ' ' \"items.xml\" select n node a.i|exec=0 ' 'select n node a.i|exec=0 '; do
	pool 'q = sql::query (c);
	query::send (q, "'"${row%|*}"'");
	query::output (q, 3, a, 200);
	printf ("exec=%d\n", query::exec (q));
	while (query::fetch (q)) printf ("row=%s\n", a);
	query::close (q);
	t = xmlquery::open ("items.xml");
	xmlquery::send (t, "select n node a.i");
	xmlquery::exec (t);
	printf ("written=%d\n", xmlquery::write (t, "", c));'
	check "statement '${row%|*}': rows" test "$(grep -E '^(exec|row)=' "$W/log" | tr '\n' ' ')" = "${row#*|}"
	case $row in
	'\"items.xml\"'*)
		check "statements: the file fetched from the store" asked "GET /api/assets/pool/items.xml $AUTH"
		check "written XML file: 0" has "written=0"
		check "written XML file: stored in the pool's folder" test "$(sent | tr '\n' ' ')" = \
			"POST /content POST /content/dam POST /content/dam/pool POST /content/dam/pool/items.xml PUT /content/dam/pool/items.xml "
		check "written XML file: no temporary file left" test -z "$(find "$W/cache" -path '*tmp_aem/*' -type f)"
		;;
	esac
done
check "statement without a file: logged" inlog "# ERROR : Direct aem commands not implemented now."

# --- uploads ---
store up '{"files": {"/content/dam/pool/panelstatements.xml": "'"$PANEL"'", "/api/assets/pool/panelstatements.xml": "'"$PANEL"'"},
	"bodies": "@BODIES@"}' || { finish; exit; }
mkdir -p "$W/up"
printf '\x89PNG-bytes' >"$W/up/photo.png"
printf 'svg' >"$W/up/x.svg"
for f in photo.PNG a.tar.gz y.idml; do printf 'data' >"$W/up/$f"; done
pool 'printf ("png=%d\n", soap::upload (c, "'"$W"'/up/photo.png", -1, "dir/x.png"));'
check "upload: 0" has "png=0"
check "upload: the folders, the asset, its bytes" test "$(sent | tr '\n' ' ')" = \
	"POST /content POST /content/dam POST /content/dam/pool POST /content/dam/pool/dir POST /content/dam/pool/dir/photo.png PUT /content/dam/pool/dir/photo.png "
check "upload: the asset as image/png" asked "POST /content/dam/pool/dir/photo.png $AUTH image/png"
check "upload: the file's bytes put" python3 -c '
import json, sys
puts = [json.loads(l) for l in open(sys.argv[1]) if json.loads(l)["method"] == "PUT"]
sys.exit(0 if [p["body"] for p in puts] == ["\x89PNG-bytes"] else 1)' "$BODIES"
pool 'printf ("folder=%d\n", soap::upload (c, "'"$W"'/up", -1, "dir/x.png"));
	printf ("bytes=%d\n", soap::upload (c, "abc", 0, "m", "m.txt"));'
check "upload of a folder or of bytes: 1" has $'folder=1\nbytes=1'
check "upload of a folder or of bytes: no request" test -z "$(sent)"
check "upload of a folder: logged" inlog "Uploading '$W/up' failed. Path must not point to a folder."
# The types the connection sends.
for row in 'photo.PNG|image/png' 'a.tar.gz|application/x-gzip' 'y.idml|application/x-indesign'; do
	pool 'printf ("up=%d\n", soap::upload (c, "'"$W/up/${row%|*}"'", -1, "t/z"));'
	check "type of ${row%|*}: 0" has "up=0"
	check "type of ${row%|*}: ${row#*|}" asked "PUT /content/dam/pool/t/${row%|*} $AUTH ${row#*|}"
done
pool 'printf ("svg=%d\n", soap::upload (c, "'"$W"'/up/x.svg", -1, "t/z"));'
check "svg: 1" has "svg=1"
check "svg: the folders only" test "$(sent | tr '\n' ' ')" = "POST /content POST /content/dam POST /content/dam/pool POST /content/dam/pool/t "
check "svg: logged" inlog "# Error : No mime type found for extension 'svg'"

# --- downloads ---
store down '{"files": {"/content/dam/pool/panelstatements.xml": "'"$PANEL"'", "/api/assets/pool/panelstatements.xml": "'"$PANEL"'",
	"/api/assets/pool/sub/x.pdf": "%PDF-bytes", "/api/assets/pool/a%20b.txt": "spaced", "/api/assets/pool/empty.txt": "",
	"/api/assets/pool/sub/y.pdf": "\n"},
	"status": {"GET /api/assets/pool/page.txt": [500, "<html>error page</html>"]},
	"sizes": {"/api/assets/pool/big.bin": 20971520}}' || { finish; exit; }
rm -rf "$D" && mkdir -p "$D/dir.pdf" "$W/outside"
printf old >"$D/page.txt"
pool 'printf ("tofile=%d\n", soap::download_tofile (c, "sub\\x.pdf", "'"$D"'"));
	d = soap::download (c, "a b.txt", &len, &str); printf ("spaced=[%s] %d %d\n", d, len, str);
	len = -1; d = soap::download (c, "empty.txt", &len, &str); printf ("empty=[%s] %d %d\n", d, len, str);
	printf ("missing=%d\n", soap::download_tofile (c, "sub/y.pdf", "'"$D"'"));
	printf ("page=%d\n", soap::download_tofile (c, "page.txt", "'"$D"'"));
	printf ("big=%d\n", soap::download_tofile (c, "big.bin", "'"$D"'"));
	printf ("onfolder=%d\n", soap::download_tofile (c, "sub/x.pdf", "'"$D"'", "dir.pdf"));
	printf ("up=%d\n", soap::download_tofile (c, "../outside/x.pdf", "'"$D"'"));
	len = -1; d = soap::download (c, "sub/../../outside/y.txt", &len, &str); printf ("up memory=%d %d\n", d, len);'
check "downloads: exit 0" test "$rc" = 0
check "download to a folder: 0" has "tofile=0"
check "download to a folder: the asset" asked "GET /api/assets/pool/sub/x.pdf $AUTH"
check "download to a folder: the bytes" test "$(cat "$D/x.pdf")" = "%PDF-bytes"
check "download into memory: a blank escaped" has "spaced=[spaced] 6 1"
check "download into memory: the request" asked "GET /api/assets/pool/a%20b.txt "
check "empty asset: no text, length 0, text" has "empty=[] 0 1"
check "missing asset: 1" has "missing=1"
check "missing asset: logged" inlog "Downloading sub/y.pdf failed, error 404"
check "missing asset: nothing written" test ! -e "$D/y.pdf"
check "status page: the status" has "page=1"
check "status page: logged" inlog "Downloading page.txt failed, error 500"
check "status page: the old file stays" test "$(cat "$D/page.txt")" = old
check "20 MB: 0" has "big=0"
check "20 MB: all bytes" test "$(stat -c %s "$D/big.bin")" = 20971520
check "onto a folder: 1" has "onfolder=1"
check "onto a folder: the folder stays" test -d "$D/dir.pdf" -a -z "$(ls -A "$D/dir.pdf")"
check "ids leaving the pool: refused" has $'up=1\nup memory=0 -1'
check "ids leaving the pool: no request" bash -c "! grep -q outside '$REQ'"
check "ids leaving the pool: nothing outside" test -z "$(ls -A "$W/outside")"
check "no temporary file left" test -z "$(ls -A "$D" | grep '^\.')"

# A sanitizer build reports memory faults on the output of a run.
check "no sanitizer report in any run" bash -c "! grep -l Sanitizer \"$W\"/run*.out"

finish
