#!/usr/bin/env bash
# The check-out rows of scripts against the loopback fake publishing server:
# dovant::checkout downloads the zipped document into the publication folder
# of the cache and hands its path back, dovant::checkin uploads the metadata
# archive of that file (a zip with manifest.xml) and then the document,
# dovant::revert gives the check-out up; a folder, a missing path and a
# status without arguments send nothing; a second check-out of the row
# leaves the first file as it is.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
source "$src/tests/e2e/lib/script_row.sh"
setup
cd "$W" || exit 1
PW='pw-Checkout-Secret-9'
source "$src/tests/e2e/lib/soap_pool.sh"
MD5=$(printf %s D7 | md5sum | cut -d' ' -f1)
E="$src/examples/one-page.vezi"
A="$W/attachments"

# requests EXPR: the Python expression EXPR is true of the fake's requests
# other than login, logout and the login's panel statements (the list r, its
# operations ops).
requests() {
	python3 - "$LOG" "$1" <<'PY'
import json, os, sys
sys.path.insert(0, os.environ["E2E_LIB"])
import login_reads
a = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines() if line.strip()]
r = login_reads.without_login_reads([x for x in a if x["op"] not in ("login", "logout")])
ops = [x["op"] for x in r]
ok = eval(sys.argv[2])
if not ok:
    print("requests:", json.dumps(r, indent=1))
sys.exit(0 if ok else 1)
PY
}

mkdir -p "$W/z"
cp "$E" "$W/z/D7.vezi"
(cd "$W/z" && zip -q "$W/D7.zip" D7.vezi)

# The pool's statements file has no statement of the metadata archive: the
# archive holds the standard set of reports.
start co '{"generation": 2, "handshake": "publications=ruk4", "saveAttachments": "'"$A"'", "rules": [
	{"op": "getBinaryFile", "match": {"fileId": "panelstatements.xml"}, "file": {"filename": "panelstatements.xml", "mimetype": "text/xml", "content": "<?xml version=\"1.0\"?>\n<panelstatements></panelstatements>\n"}},
	{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "'"$W/D7.zip"'"}}]}' ||
	{ finish; exit; }

row cycle 0 "-c '$W/conn.xml' -l s -V X" 'char p[500]; char q[500]; strcpy (p, "none"); printf ("co=%d\n", dovant::checkout ("D7", p)); printf ("path=[%s]\n", p); strcpy (q, "none"); printf ("again=%d [%s]\n", dovant::checkout ("D7", q), q); printf ("ci=%d\n", dovant::checkin ("D7", p)); printf ("dir=%d\n", dovant::checkin ("D7", "'"$W"'")); printf ("rv=%d\n", dovant::revert ("D7", p)); printf ("st=%d\n", dovant::document_status ());' \
	'co=0' 'again=-61 [none]' 'ci=0' 'dir=-43' 'rv=0' 'st=-1'
check "cycle: the path in the publication folder" grep -qE "^path=\[$W/cache/U[0-9]+/publication/[^/]+/$MD5/D7.vezi\]$" "$W/log"
P7=$(sed -n 's/^path=\[\(.*\)\]$/\1/p' "$W/log")
check "cycle: the document as sent" cmp -s "$E" "$P7"
check "cycle: two check-outs, metadata upload, check-in, revert in order" requests \
	'[o for o in ops if o != "downloadMetaData"] == ["checkoutDocument", "checkoutDocument", "uploadMetaData", "checkinDocument", "revertDocument"]'
check "cycle: every request for D7" requests 'all(x["fields"]["documentID"] == "D7" for x in r if "documentID" in x["fields"]) and len(r) == 7'
check "cycle: the upload carries one archive" requests 'len([x for x in r if x["op"] == "uploadMetaData"][0]["attachments"]) == 1'
check "cycle: the archive holds manifest.xml" sh -c "unzip -l '$A'/*-uploadMetaData.bin | grep -q ' D7.vezi.meta/manifest.xml\$'"
check "cycle: the document uploaded as a zip of the file" sh -c "unzip -l '$A'/*-checkinDocument.bin | grep -q ' D7.vezi\$'"
check "cycle: no password in the log" sh -c "! grep -qF -- '$PW' '$W/cycle.log' '$W/log'"

finish
