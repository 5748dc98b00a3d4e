#!/usr/bin/env bash
# File transfers of a publishing-server connection made by soap::login in a
# script, against the loopback fake server: downloads into memory and into a
# folder (the local names, the cut of a closing line end, an existing folder
# of the same name), uploads of a file and of bytes, and the failures of a
# download (server result code, lost session, closed connection).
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
D="$W/d"
mkdir -p "$D"

# run BODY: runs a script that logs in to the fake as c and then BODY.
run() {
	cat >"$W/f.c" <<EOF
int main ()
{
	int c = soap::login ("$URL", "u", "p", "", "cl");
	int len = -1;
	int str = -1;
	char* d = 0;
	$1
	return 0;
}
EOF
	rm -f "$L"
	: >"$LOG"
	vomra -v "$L" -i "$E" -o "$W/o.pdf" -e "$W/f.c"
	RUNS=$((RUNS + 1))
	cp "$L" "$W/run$RUNS.log" 2>/dev/null
	cp "$W/log" "$W/run$RUNS.out"
	return $rc
}
RUNS=0
inlog() { grep -qF -- "$1" "$L"; }
# requests EXPR: the Python expression EXPR is true of the fake's requests
# other than login and logout (the list r; all of them in a).
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, sys
a = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
r = [x for x in a if x["op"] not in ("login", "logout")]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(a, indent=1))
sys.exit(0 if ok else 1)
PY
}

# --- downloads into memory and into a folder ---
start files '{"rules": [
	{"op": "getBinaryFile", "match": {"fileId": "a.txt"}, "file": {"filename": "a.txt", "mimetype": "text/plain", "content": "hello\r\n"}},
	{"op": "getBinaryFile", "match": {"fileId": "crlf.txt"}, "file": {"filename": "crlf.txt", "mimetype": "text/plain", "content": "\r\n"}},
	{"op": "getBinaryFile", "file": {"filename": "srv.txt", "mimetype": "text/plain", "content": "data"}}]}' ||
	{ finish; exit; }

run 'd = soap::download (c, "a.txt", &len, &str); printf ("a=[%s] len=%d str=%d\n", d, len, str);
	d = soap::download (c, "crlf.txt", &len, &str); printf ("crlf len=%d first=%d\n", len, *d);
	printf ("tofile=%d\n", soap::download_tofile (c, "crlf.txt", "'"$D"'"));'
check "memory: exit 0" test "$rc" = 0
check "memory: the line end cut off" has "a=[hello] len=5 str=1"
check "memory: two bytes stay" has "crlf len=2 first=13"
check "folder: answered 0" has "tofile=0"
check "folder: two bytes make an empty file" test -f "$D/crlf.txt" -a ! -s "$D/crlf.txt"
check "requests: the three ids" requests '[x["fields"]["fileId"] for x in r] == ["a.txt", "crlf.txt", "crlf.txt"]'

# The local names of folder downloads: the id of a stored script, a ":" in
# the id, a name given by the script.
rm -rf "$D" && mkdir -p "$D"
start names '{"rules": [{"op": "getBinaryFile", "file": {"mimetype": "text/plain", "content": "content"}}]}' ||
	{ finish; exit; }
run 'printf ("n1=%d\n", soap::download_tofile (c, "actions/12.xml", "'"$D"'"));
	printf ("n2=%d\n", soap::download_tofile (c, "x/b:c.txt", "'"$D"'"));
	printf ("n3=%d\n", soap::download_tofile (c, "x/other.txt", "'"$D"'", "n.txt"));'
check "names: all answered 0" has $'n1=0\nn2=0\nn3=0'
check "names: stored script" test "$(cat "$D/12.crpt")" = content
check "names: colon" test "$(cat "$D/b_c.txt")" = content
check "names: given name" test "$(cat "$D/n.txt")" = content
check "names: nothing else" test "$(ls "$D" | tr '\n' ' ')" = "12.crpt b_c.txt n.txt "
check "names: the ids sent with /" requests '[x["fields"]["fileId"] for x in r] == ["actions/12.xml", "x/b:c.txt", "x/other.txt"]'

# A folder of the target's name stays; an existing file is replaced whole.
mkdir -p "$D/n.txt.d" "$D/keep"
echo inside >"$D/keep/f"
run 'printf ("onfolder=%d\n", soap::download_tofile (c, "x/keep", "'"$D"'"));
	printf ("again=%d\n", soap::download_tofile (c, "x/other.txt", "'"$D"'", "12.crpt"));'
check "folder of that name: 1" has "onfolder=1"
check "folder of that name: logged" inlog "Downloading file '$D/keep' failed, cannot override existing folder with same name"
check "folder of that name: untouched" test "$(ls "$D/keep")" = f -a "$(cat "$D/keep/f")" = inside
check "existing file: replaced" has "again=0"
check "no temporary file left" test -z "$(ls -A "$D" | grep '^\.')"

# --- uploads ---
start up '{}' || { finish; exit; }
printf '<a>up</a>\n' >"$W/up.xml"
: >"$W/empty.xml"
run 'printf ("u1=%d\n", soap::upload (c, "'"$W"'/up.xml", -1, "dir\\up.xml"));
	printf ("u2=%d\n", soap::upload (c, "'"$W"'/empty.xml", -1, "e.xml"));
	printf ("u3=%d\n", soap::upload (c, "abc", 0, "m", "m.txt"));
	printf ("u4=%d\n", soap::upload (c, "abc", 0, "m"));
	printf ("u5=%d\n", soap::upload (c, "'"$W"'/none.xml", -1, "n.xml"));
	printf ("u6=%d\n", soap::upload (c, "'"$D"'", -1, "d"));'
check "upload: answers" has $'u1=0\nu2=0\nu3=0\nu4=1115\nu5=1\nu6=1'
check "upload: missing file logged" inlog "Uploading '$W/none.xml' failed, file not found."
check "upload: folder logged" inlog "Uploading '$D' failed. Path must not point to a folder."
check "upload of a file: the record and its attachment" requests 'all(
	p["op"] == "putBinaryFile" and p["fields"]["fileId"] == "dir/up.xml" and f["filename"] == "up.xml"
	and f["mimetype"] == "text/xml" and f["size"] == "10" and h.startswith("cid:")
	and len(h) == 36 and set(h[4:]) <= set("0aku1blv2cmw3dnx4eoy5fpz6gq7hr8is9jt")
	and [(x["id"].strip("<>"), x["size"], x["text"]) for x in p["attachments"]] == [(h[4:], 10, "<a>up</a>\n")]
	for p in r[:1] for f in [p["fields"]["file"]] for h in [f["content"]["href"]])'
check "upload of an empty file: size 0" requests 'r[1]["fields"]["file"]["size"] == "0" and [x["size"] for x in r[1]["attachments"]] in ([], [0])'
check "upload of bytes: text/plain, 3 bytes" requests 'all(f["filename"] == "m.txt" and f["mimetype"] == "text/plain" and f["size"] == "3"
	and [x["text"] for x in r[2]["attachments"]] == ["abc"] for f in [r[2]["fields"]["file"]])'
check "upload without a file name: nothing sent" requests 'len(r) == 3'

# The second generation sends the bytes as an XOP part (MTOM on) or as a
# DIME record (mtom=no in the settings file).
start up2 '{"generation": 2}' || { finish; exit; }
for mode in mtom dime; do
	[ $mode = dime ] && printf 'mtom=no\n' >"$PROG/soapflags.ini"
	run 'printf ("u=%d\n", soap::upload (c, "abc", 0, "m", "m.txt"));'
	check "generation 2, $mode: 0" has "u=0"
	check "generation 2, $mode: the bytes as one attachment" requests \
		'[(x["op"], [a["text"] for a in x["attachments"]]) for x in r] == [("putBinaryFile", ["abc"])]'
	case $mode in
	mtom) want="multipart/related" ;;
	dime) want="application/dime" ;;
	esac
	check "generation 2, $mode: sent as $want" requests "r[0]['headers']['Content-Type'].startswith('$want')"
done
rm -f "$PROG/soapflags.ini"

# Second-generation downloads: the file inline in Base64 and as an MTOM part.
start down2 '{"generation": 2, "rules": [
	{"op": "getBinaryFile", "match": {"fileId": "inline.txt"}, "file": {"filename": "inline.txt", "mimetype": "text/plain", "content": "in line\r\n"}},
	{"op": "getBinaryFile", "match": {"fileId": "part.txt"}, "file": {"filename": "part.txt", "mimetype": "text/plain", "content": "a part", "mtom": true}}]}' ||
	{ finish; exit; }
run 'd = soap::download (c, "inline.txt", &len, &str); printf ("inline=[%s] %d\n", d, len);
	d = soap::download (c, "part.txt", &len, &str); printf ("part=[%s] %d\n", d, len);'
check "generation 2: inline" has "inline=[in line] 7"
check "generation 2: MTOM part" has "part=[a part] 6"

# --- failures of a download ---
start fails '{"messages": {"3": "no such file"}, "rules": [
	{"op": "getBinaryFile", "match": {"fileId": "z"}, "resultCode": 3, "message": "no such file"},
	{"op": "getBinaryFile", "match": {"fileId": "lost"}, "times": 1, "resultCode": 2},
	{"op": "getBinaryFile", "file": {"filename": "ok.txt", "mimetype": "text/plain", "content": "fine"}}]}' ||
	{ finish; exit; }
run 'printf ("z=%d\n", soap::download_tofile (c, "z", "'"$D"'"));
	printf ("lost=%d\n", soap::download_tofile (c, "lost", "'"$D"'", "lost.txt"));
	soap::logout (c);
	d = soap::download (c, "a.txt", &len, &str);
	printf ("after logout=%d %d tofile=%d\n", d, len, soap::download_tofile (c, "a.txt", "'"$D"'"));'
check "code 3: 1" has "z=1"
check "code 3: logged" inlog "Downloading data for id 'z' failed, connection error while retreiving data."
check "code 3: the user message" has "User message : no such file"
check "code 3: no file" test ! -e "$D/z"
check "lost session: 0 after a second download" has "lost=0"
check "lost session: reconnected" inlog "SOAP: session gone away, try reconnect"
check "lost session: written" test "$(cat "$D/lost.txt")" = fine
check "lost session: two logins, two downloads of lost" requests \
	'[x["op"] for x in a if x["op"] in ("login", "getBinaryFile") and x.get("fields", {}).get("fileId", "lost") == "lost"] == ["login", "getBinaryFile", "login", "getBinaryFile"]'
check "after logout: refused" has "after logout=0 -1 tofile=1115"
check "after logout: nothing sent" requests '[x["op"] for x in a][-1] == "logout"'

# --- record and playback (the pool's connection s) ---
# pool BODY [ARGS...]: runs BODY with c the pool's connection.
pool() {
	local body=$1
	shift
	cat >"$W/p.c" <<EOF
int main ()
{
	int c = soap::connection ();
	int len = -1;
	int str = -1;
	char* d = 0;
	$body
	return 0;
}
EOF
	rm -f "$L"
	: >"$LOG"
	vomra -c "$W/conn.xml" -v "$L" -l s -i "$E" -o "$W/o.pdf" -e "$W/p.c" "$@"
	RUNS=$((RUNS + 1))
	cp "$L" "$W/run$RUNS.log" 2>/dev/null
	cp "$W/log" "$W/run$RUNS.out"
	return $rc
}
start rec '{"rules": [
	{"op": "getBinaryFile", "match": {"fileId": "a.txt"}, "file": {"filename": "a.txt", "mimetype": "text/plain", "content": "hello"}},
	{"op": "getBinaryFile", "match": {"fileId": "b.bin"}, "file": {"filename": "b.bin", "mimetype": "image/png", "content": "PNGDATA"}}]}' ||
	{ finish; exit; }
PLAY='d = soap::download (c, "a.txt", &len, &str); printf ("a=[%s] %d %d\n", d, len, str);
	d = soap::download (c, "b.bin", &len, &str); printf ("b=%d %d %d first=%c\n", d != 0, len, str, *d);
	printf ("b as text=[%s] %d\n", d, strlen (d));'
pool "$PLAY" --playback record --playback_path "$W/rec"
check "record: exit 0" test "$rc" = 0
check "record: binary data ends at its length" has "b as text=[PNGDATA] 7"
check "record: the data" has $'a=[hello] 5 1\nb=1 7 0 first=P'
checks "record: the files" 'test -f "$W/rec/_handshake";test -f "$W/rec/_sessionid";test -f "$W/rec/a.txt";test -f "$W/rec/b.bin";test ! -e "$W/rec/a_isbin"'
check "record: text as received" test "$(cat "$W/rec/a.txt")" = hello
check "record: binary marked" test "$(cat "$W/rec/b_isbin")" = yes
pool "$PLAY"'
	printf ("up=%d\n", soap::upload (c, "abc", 0, "m", "m.txt"));
	len = -1; d = soap::download (c, "gone.txt", &len, &str); printf ("gone=%d %d\n", d, len);
	d = soap::download (c, "../rec/a.txt", &len, &str); printf ("outside=%d\n", d);' --playback on --playback_path "$W/rec"
check "playback: exit 0" test "$rc" = 0
check "playback: the same data" has $'a=[hello] 5 1\nb=1 7 0 first=P'
check "playback: no request" test ! -s "$LOG"
check "playback: upload ignored" inlog "# IGNORE SOAP UPLOADS IN PLAYBACK SESSIONS!"
check "playback: upload answers 0" has "up=0"
check "playback: missing file, no data" has "gone=0 -1"
check "playback: nothing read from outside the records folder" has "outside=0"
check "playback: missing file, no message" bash -c "! grep -q 'gone.txt.*failed' \"$L\" \"$W/log\""

# --- bad download answers ---
# An answer whose reference names no received part, and a MIME answer cut off
# in the middle: both fail, and nothing is written.
rm -rf "$D" && mkdir -p "$D"
start bad '{"rules": [
	{"op": "getBinaryFile", "match": {"fileId": "nopart.txt"}, "file": {"filename": "nopart.txt", "mimetype": "text/plain", "content": "lost", "id": "wanted", "partId": "other"}},
	{"op": "getBinaryFile", "match": {"fileId": "cut.txt"}, "cut": true, "file": {"filename": "cut.txt", "mimetype": "text/plain", "content": "0123456789012345678901234567890123456789"}}]}' ||
	{ finish; exit; }
run 'printf ("nopart=%d\n", soap::download_tofile (c, "nopart.txt", "'"$D"'"));
	d = soap::download (c, "nopart.txt", &len, &str); printf ("nopart memory=%d %d\n", d, len);
	printf ("cut=%d\n", soap::download_tofile (c, "cut.txt", "'"$D"'"));
	d = soap::download (c, "cut.txt", &len, &str); printf ("cut memory=%d %d\n", d, len);'
check "no such part: 1 and no data" has $'nopart=1\nnopart memory=0 -1'
check "no such part: logged" inlog "Downloading data for id 'nopart.txt' failed, cannot read attached data"
check "cut answer: 1 and no data" has $'cut=1\ncut memory=0 -1'
check "cut answer: logged" inlog "Downloading data for id 'cut.txt' failed, connection error while retreiving data."
check "bad answers: nothing written" test -z "$(ls -A "$D")"

# --- the pool's own files: XML files, stored scripts, folder uploads ---
start poolfiles '{"rules": [
	{"op": "getBinaryFile", "match": {"fileId": "items.xml"}, "file": {"filename": "items.xml", "mimetype": "text/xml", "content": "<a><i><n>x</n></i><i><n>y</n></i></a>"}},
	{"op": "getBinaryFile", "match": {"fileId": "bin.xml"}, "file": {"filename": "bin.xml", "mimetype": "image/png", "content": "<a/>"}},
	{"op": "getBinaryFile", "match": {"fileId": "actions/12.crpt"}, "file": {"filename": "12.crpt", "mimetype": "text/plain", "content": "int gStored = 42;\n"}},
	{"op": "getBinaryFile", "match": {"fileId": "pageitems.xml"}, "file": {"filename": "pageitems.xml", "mimetype": "text/xml", "content": "<pageitems><pageitem><scriptid>1</scriptid><kind>0</kind></pageitem></pageitems>"}}]}' ||
	{ finish; exit; }
mkdir -p "$W/up/sub" "$W/up/.skip"
printf 'one' >"$W/up/one.txt"
printf 'two' >"$W/up/sub/two.txt"
printf 'no' >"$W/up/.skip/no.txt"
pool 'char n[20];
	XMLTree t = xmlquery::open ("items.xml");
	XMLTree b = xmlquery::open ("bin.xml");
	xmlquery::send (t, "select n node a.i");
	xmlquery::output (t, 3, n, 20);
	printf ("exec=%d\n", xmlquery::exec (t));
	while (xmlquery::fetch (t)) printf ("row=%s\n", n);
	xmlquery::send (b, "select n node a.i");
	xmlquery::output (b, 3, n, 20);
	printf ("binary exec=%d\n", xmlquery::exec (b));
	printf ("folder=%d\n", soap::upload_folder (c, "'"$W"'/up", "dest"));
	printf ("written=%d\n", xmlquery::write (t, "", c));'
check "pool XML file: read through the server" has $'exec=1\nrow=x\nrow=y'
# The login's schema probes read the pool's files from the server: the page
# items it serves set their flags, files it lacks leave theirs off.
check "schema probes: page items with scripts" inlog $'#\tPageitem scripts : YES'
check "schema probes: page items with kinds" inlog $'#\tTable placeholders : YES'
check "schema probes: no frame rules file" inlog $'#\tFramerules : NO'
check "schema probes: globals always" inlog $'#\tSupport globals : YES'
check "pool XML file: downloaded by id" inlog "# downloading and parsing xml file with id 'items.xml'"
check "pool XML file: binary data is no XML" has "binary exec=0"
check "pool XML file: binary data logged" inlog "Requested data must be of mimetype text/xml or application/xml and must not be empty."
check "folder upload: 0" has "folder=0"
check "folder upload: every file below the prefix, hidden ones left" requests \
	'sorted((x["fields"]["fileId"], x["fields"]["file"]["filename"], [a["text"] for a in x["attachments"]]) for x in r if x["op"] == "putBinaryFile" and x["fields"]["fileId"].startswith("dest/")) == [("dest/one.txt", "one.txt", ["one"]), ("dest/sub/two.txt", "two.txt", ["two"])]'
check "written XML file: 0" has "written=0"
check "written XML file: uploaded under its name as text/xml" requests \
	'[(x["fields"]["file"]["filename"], x["fields"]["file"]["mimetype"], "<n>y</n>" in x["attachments"][0]["text"]) for x in r if x["op"] == "putBinaryFile" and x["fields"]["fileId"] == "items.xml"] == [("items.xml", "text/xml", True)]'

# A stored script of the pool: fetched once into the cache, kept scrambled
# there, read back as plain text.
printf '#include "[soap]/actions/12.crpt"\nint main ()\n{\n\tprintf ("stored=%%d\\n", gStored);\n\treturn 0;\n}\n' >"$W/inc.c"
: >"$LOG"
vomra -c "$W/conn.xml" -v "$L" -l s -i "$E" -o "$W/o.pdf" -e "$W/inc.c" -V X
RUNS=$((RUNS + 1))
cp "$W/log" "$W/run$RUNS.out"
check "stored script: run" has "stored=42"
check "stored script: fetched by its id" requests '[x["fields"]["fileId"] for x in r if x["op"] == "getBinaryFile"].count("actions/12.crpt") == 1'
check "stored script: the cached copy is scrambled" bash -c "! grep -rq 'gStored' '$W/cache' && test -n \"\$(find '$W/cache' -name 12.crpt)\""

# A sanitizer build reports memory faults on the output of a run.
check "no sanitizer report in any run" bash -c "! grep -l Sanitizer \"$W\"/run*.out"

finish
