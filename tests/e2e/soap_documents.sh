#!/usr/bin/env bash
# Documents of publications on the publishing server, against the loopback
# fake server (second generation, direct publication data): the run that
# checks a document out by id (--docid) into the publication folder of the
# cache, renders it into the document's ".meta" folder and at the end checks
# it in (the metadata archive first) or, after a failed merge, reverts it; a
# document in the shared file system used in place with its backup; a
# check-out refused for a document checked out elsewhere; and bad archives
# and answers, which write nothing outside the publication folder.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

PW='pw-Doc-Secret-7'
source "$src/tests/e2e/lib/soap_pool.sh"
E="$src/examples/one-page.vezi"
L="$W/main.log"
C="$W/c"
MD5=$(printf %s D7 | md5sum | cut -d' ' -f1)
RUNS=0

# checkout [ARGS...]: the run of must-show form with the entry s; its log in
# $L, its cache below $C (kept: -V X).
checkout() {
	rm -rf "$C" "$L"
	: >"$LOG"
	vomra -c "$W/conn.xml" -v "$L" -l s --docid D7 -V X -x "$C" "$@"
	RUNS=$((RUNS + 1))
	cp "$W/log" "$W/run$RUNS.out"
	return $rc
}
# The publication folder of D7 in the cache of the last run.
pubdir() { printf '%s\n' "$C"/U*/publication/de/"$MD5"; }
inlog() { grep -qF -- "$1" "$L"; }
notinlog() { ! grep -qF -- "$1" "$L"; }
# requests EXPR: the Python expression EXPR is true of the fake's requests
# other than login, logout and the login's panel statements (the list r).
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, os, re, sys
sys.path.insert(0, os.environ["E2E_LIB"])
import login_reads
a = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
r = [x for x in a if x["op"] not in ("login", "logout")]
# The files the pool reads from the server as it logs in are left out.
r = login_reads.without_login_reads(r)
ops = [x["op"] for x in r]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(a, indent=1))
sys.exit(0 if ok else 1)
PY
}
# Nothing but the cache and the files the script made lies in $W.
nothing_outside() {
	[ ! -e "$W/x" ] && [ ! -e "$W/evil" ] && [ ! -e "/tmp/vomra-docs-evil-$(basename "$W")" ] &&
		! find "$C" -name x -o -name evil | grep -q .
}

mkdir -p "$W/z"
cp "$E" "$W/z/D7.vezi"
(cd "$W/z" && zip -q "$W/D7.zip" D7.vezi)

# --- the check-out by id, the render into .meta, the check-in at the end ---
start co '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "'"$W/D7.zip"'"}}]}' ||
	{ finish; exit; }
checkout
check "check-out: exit 0" test "$rc" = 0
check "check-out: in document file" grep -qE "In document file: '$C/U[0-9]+/publication/de/$MD5/D7.vezi'" "$W/log"
check "check-out: out document file" grep -qE "Out document file: '$C/U[0-9]+/publication/de/$MD5/D7.vezi.meta/D7.pdf'" "$W/log"
check "check-out: the PDF" test -s "$(pubdir)/D7.vezi.meta/D7.pdf"
check "check-out: the PDF is whole" qpdf --check "$(pubdir)/D7.vezi.meta/D7.pdf"
check "check-out: the document as sent" cmp -s "$E" "$(pubdir)/D7.vezi"
check "check-out: the archive deleted" test ! -e "$(pubdir)/D7.vezi.zip"
check "check-out: the save logged" inlog "Attempt to save downloaded file to '$(pubdir)/D7.vezi'"
check "check-out: metadata first, then the document" requests \
	'ops[:3] == ["downloadMetaData", "downloadMetaData", "checkoutDocument"]'
check "check-out: options with the hardware address" requests \
	're.fullmatch(r"download:auto;zip:true;mac:[0-9A-F]{12};", r[2]["fields"]["options"]) is not None'
check "check-out: the document id" requests 'r[2]["fields"]["documentID"] == "D7"'
check "check-out: metadata asked for automatically" requests 'r[0]["fields"]["callback"] == "download:auto;"'
# The fake serves no statements file, so the metadata archive is not built:
# the upload finds no archive and the check-in is not sent.
check "check-in: the archive waited for" inlog "uploadMetaData: waiting for ZIP file '$(pubdir)/D7.vezi.meta.zip', 10. attempt"
check "check-in: no archive" inlog "# Error: zip file '$(pubdir)/D7.vezi.meta.zip' does not exist"
check "check-in: not sent" requests '"checkinDocument" not in ops and "uploadMetaData" not in ops'
check "check-out: password not logged" notinlog "$PW"
# Nothing loaded the documents-list statements: the check-out is not kept in
# a status file.
check "check-out: no status file" test ! -e "$W/home/.config/davivod"

# The same as an MTOM part.
start mtom '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "'"$W/D7.zip"'", "mtom": true}}]}' ||
	{ finish; exit; }
checkout -o "$W/ignored.pdf"
check "mtom: exit 0" test "$rc" = 0
check "mtom: the document as sent" cmp -s "$E" "$(pubdir)/D7.vezi"
check "mtom: -o is replaced" test -s "$(pubdir)/D7.vezi.meta/D7.pdf" -a ! -e "$W/ignored.pdf"

# --- a document of the shared file system, used in place; a failed merge
# reverts it and the backup comes back ---
mkdir -p "$W/shared"
cp "$E" "$W/shared/D7.vezi"
start path '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "document": {"path": "'"$W/shared/D7.vezi"'"}}]}' ||
	{ finish; exit; }
printf '<parts><part path="x" pages="1"></parts' >"$W/bad-merge.xml"
checkout -m "$W/bad-merge.xml"
check "in place: exit 15 (the merge)" test "$rc" = 15
check "in place: in document file" has "In document file: '$W/shared/D7.vezi'"
check "in place: the PDF beside it" test -s "$W/shared/D7.vezi.meta/D7.pdf"
check "in place: backup restored over the document" test -f "$W/shared/D7.vezi" -a ! -e "$W/shared/.D7.vezi.backup"
check "in place: restore logged" inlog "Restoring backup file '$W/shared/.D7.vezi.backup'"
check "in place: the document unchanged" cmp -s "$E" "$W/shared/D7.vezi"
check "in place: reverted on the server" requests 'ops[-1] == "revertDocument" and r[-1]["fields"]["documentID"] == "D7"'
check "in place: no check-in" requests '"checkinDocument" not in ops'

# --- checked out elsewhere ---
start busy '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "resultCode": 14}]}' || { finish; exit; }
checkout
check "checked out elsewhere: exit 14" test "$rc" = 14
check "checked out elsewhere: the conflict" has "The requested document seems to be checked out on another machine / another user. Cannot check out."
check "checked out elsewhere: check-out failed" has "Inpath empty and checking out document using id 'D7' failed."
check "checked out elsewhere: no error message asked for" requests '"getMessage" not in ops'

# --- bad archives and answers ---
python3 - "$W" <<'PY'
import sys, zipfile
w = sys.argv[1]
one = open(w + "/z/D7.vezi", "rb").read()
with zipfile.ZipFile(w + "/up.zip", "w") as z:
    z.writestr("D7.vezi", one)
    z.writestr("../x", "outside")
with zipfile.ZipFile(w + "/abs.zip", "w") as z:
    z.writestr("D7.vezi", one)
    z.writestr("/tmp/vomra-docs-evil-%s" % sys.argv[1].rsplit("/", 1)[-1], "outside")
PY
ln -s "$W/evil" "$W/z/link"
(cd "$W/z" && zip -q -y "$W/link.zip" D7.vezi link)
: >"$W/empty.zip"
# name|document record (JSON)|exit code
while IFS='|' read -r name doc code; do
	[ -n "$name" ] || continue
	start "$name" '{"generation": 2, "handshake": "publications=ruk4", "rules": [
		{"op": "checkoutDocument", "document": '"$doc"'}]}' || { finish; exit; }
	checkout
	check "$name: exit $code" test "$rc" = "$code"
	check "$name: nothing written outside" nothing_outside
	check "$name: no document" test ! -e "$(pubdir)/D7.vezi"
done <<EOF
dotdot|{"filename": "D7.vezi", "contentFile": "$W/up.zip"}|$((256 - 42))
absolute|{"filename": "D7.vezi", "contentFile": "$W/abs.zip"}|$((256 - 42))
link|{"filename": "D7.vezi", "contentFile": "$W/link.zip"}|$((256 - 42))
zero bytes|{"filename": "D7.vezi", "contentFile": "$W/empty.zip"}|$((256 - 43))
file name with a path|{"filename": "../x", "contentFile": "$W/D7.zip"}|$((256 - 50))
EOF

# An attachment id that names no part, and an answer cut in half.
python3 - "$W" <<'PY'
import sys
w = sys.argv[1]
env = ('<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
       'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:ns1="urn:x"><SOAP-ENV:Body><ns1:checkoutDocumentResponse>'
       '<return xsi:type="ns1:checkoutDocumentResult"><resultCode>0</resultCode><document xsi:type="ns1:serverDocument">'
       '<content><xop:Include xmlns:xop="http://www.w3.org/2004/08/xop/include" href="cid:nowhere"/></content>'
       '<filename>D7.vezi</filename></document></return></ns1:checkoutDocumentResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>')
b = "==b=="
body = ("--%s\r\nContent-Type: application/xop+xml; type=\"text/xml\"\r\nContent-ID: <root>\r\n\r\n%s\r\n"
        "--%s\r\nContent-Type: application/octet-stream\r\nContent-ID: <other>\r\n\r\nPK\r\n--%s--\r\n" % (b, env, b, b))
open(w + "/nopart.bin", "w").write(body)
PY
start nopart '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "rawFile": "'"$W/nopart.bin"'", "rawType": "multipart/related; boundary=\"==b==\"; type=\"application/xop+xml\"; start=\"<root>\""}]}' ||
	{ finish; exit; }
checkout
check "no such part: failed" test "$rc" != 0
check "no such part: reported" inlog "Checkout document 'D7' failed."
check "no such part: no document" test ! -e "$(pubdir)/D7.vezi"

start cut '{"generation": 2, "handshake": "publications=ruk4", "rules": [
	{"op": "checkoutDocument", "cut": true, "document": {"filename": "D7.vezi", "contentFile": "'"$W/D7.zip"'", "mtom": true}}]}' ||
	{ finish; exit; }
checkout
check "cut answer: failed" test "$rc" != 0
check "cut answer: reported" inlog "Checkout document 'D7' failed."
check "cut answer: no document" test ! -e "$(pubdir)/D7.vezi"
check "cut answer: no archive left" bash -c "! ls \"$C\"/U*/publication/de/$MD5/D7.vezi.zip 2>/dev/null | grep -q ."

# A sanitizer build reports memory faults on the output of a run.
check "no sanitizer report in any run" bash -c "! grep -l Sanitizer \"$W\"/run*.out"

finish
