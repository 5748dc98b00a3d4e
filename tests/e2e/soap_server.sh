#!/usr/bin/env bash
# The loopback publishing server of the end-to-end tests, checked on its own
# with curl: generation-1 (RPC/encoded) and generation-2 (literal) requests in
# SOAP 1.1 and 1.2, answers of the scenario (handshake, session ids, rows with
# a missing one, once-only result codes, server texts, answers without result,
# dropped and cut connections, faults for the generation it does not speak),
# chunked and multipart requests, keep-alive, the request log and the stop on
# SIGTERM.
set -uo pipefail
bin=$1
src=$2
source "$src/tests/e2e/lib/common.sh"
source "$src/tests/e2e/lib/servers.sh"
setup
cd "$W" || exit 1

ENV11='xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/"'
ENV12='xmlns:SOAP-ENV="http://www.w3.org/2003/05/soap-envelope" xmlns:SOAP-ENC="http://www.w3.org/2003/05/soap-encoding"'
NS='xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:vomraxsd="urn:x-test:vomraxsd" xmlns:vomra="urn:x-test:vomra" xmlns:ns1="urn:x-test:ns1"'

# gen1 FILE OP FIELDS [ENV]: a generation-1 request (encoding style on the body
# with SOAP 1.1, on the operation with SOAP 1.2).
gen1() {
	local env=${4:-$ENV11} body=' SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"' op=""
	if [ "$env" = "$ENV12" ]; then
		op=' SOAP-ENV:encodingStyle="http://www.w3.org/2003/05/soap-encoding"'
		body=""
	fi
	printf '<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope %s %s><SOAP-ENV:Body%s><vomra:%s%s>%s</vomra:%s></SOAP-ENV:Body></SOAP-ENV:Envelope>' \
		"$env" "$NS" "$body" "$2" "$op" "$3" "$2" >"$1"
}
# gen2 FILE OP FIELDS: a generation-2 request.
gen2() {
	printf '<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope %s %s><SOAP-ENV:Body><ns1:%s xsi:type="ns1:%s">%s</ns1:%s></SOAP-ENV:Body></SOAP-ENV:Envelope>' \
		"$ENV11" "$NS" "$2" "$2" "$3" "$2" >"$1"
}
# post NAME FILE [CURL ARGS...]: posts FILE to the server at $URL as $CTYPE
# (default text/xml); the answer in $W/NAME.out, curl's exit code in $rc. The
# answer is the check log.
post() {
	local name=$1 file=$2
	shift 2
	curl -s -S --max-time 60 -H "Content-Type: ${CTYPE:-text/xml; charset=utf-8}" --data-binary @"$file" "$@" \
		"$URL" >"$W/$name.out" 2>"$W/$name.err"
	rc=$?
	CHECK_LOG="$W/$name.out"
}
# logged N EXPR: the Python expression EXPR is true of the N-th request of the
# log (1 = first), read as the JSON object r.
logged() {
	python3 - "$LOG" "$1" "$2" <<'EOF'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
r = json.loads(lines[int(sys.argv[2]) - 1])
ok = eval(sys.argv[3])
if not ok:
    print("log entry:", json.dumps(r, indent=1))
sys.exit(0 if ok else 1)
EOF
}
# start NAME SCENARIO-JSON: a server for the scenario; $URL and $LOG.
start() {
	printf '%s\n' "$2" >"$W/$1.json"
	: >"$W/$1.log"
	serve "$1" "$W/$1.port" python3 "$src/tests/e2e/lib/soap_server.py" "$W/$1.port" "$W/$1.log" "$W/$1.json" || return 1
	URL="http://127.0.0.1:$(cat "$W/$1.port")/soap/"
	LOG="$W/$1.log"
}

# --- generation 1 ---
start one '{"handshake": "stringpara=off charset=mac publications=ruk4", "sessions": ["S-1", "S-2"],
 "messages": {"5": "Price missing"},
 "rules": [
  {"op": "call", "match": {"method": "m"}, "times": 1, "resultCode": 2},
  {"op": "call", "match": {"method": "m"}, "result": ["a b", "c"]},
  {"op": "call", "match": {"method": "empty"}, "noResult": true},
  {"op": "call", "match": {"method": "drop"}, "drop": true},
  {"op": "call", "match": {"method": "cut"}, "cut": true},
  {"op": "call", "match": {"method": "late"}, "delay": 0.2, "result": ["late"]},
  {"op": "call", "match": {"method": "raw"}, "raw": "<SOAP-ENV:Envelope><unclosed", "status": 500},
  {"op": "call", "match": {"method": "bytes"}, "rawBase64": "AQID", "rawType": "application/dime"},
  {"op": "getBinaryFile", "file": {"filename": "f.txt", "mimetype": "text/plain", "content": "hello", "id": "att1"}},
  {"op": "getList", "list": [["a", "1"], null, ["c", "3"]]},
  {"op": "getProductList", "productList": [{"id": 1, "id2": 2, "name": "P&1"}, {"id": 3, "id2": 4}]}
 ]}' || exit 1
gen1 login.xml login '<login>u</login><passwd>p</passwd><client>c</client><language>de</language>'
post login login.xml -H 'SOAPAction: "login"'
check "gen1 login: answered" test "$rc" = 0
check "gen1 login: result record in the client's namespaces" \
	has '<vomra:loginResponse><loginResult xsi:type="vomraxsd:LoginResult"><message xsi:type="xsd:string">stringpara=off charset=mac publications=ruk4</message><sessionId xsi:type="xsd:string">S-1</sessionId><resultCode xsi:type="xsd:int">0</resultCode></loginResult></vomra:loginResponse>'
checks "gen1 login" "has 'xmlns:vomra=\"urn:x-test:vomra\"';has 'xmlns:vomraxsd=\"urn:x-test:vomraxsd\"';has 'SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"'"
check "gen1 login: logged with fields and headers" logged 1 \
	'r["op"] == "login" and r["generation"] == 1 and r["soap"] == "1.1" and r["fields"] == {"login": "u", "passwd": "p", "client": "c", "language": "de"} and r["headers"]["SOAPAction"] == "\"login\"" and r["answer"] == "result" and r["path"] == "/soap/"'
post login2 login.xml
check "gen1 login: the next session id" has '<sessionId xsi:type="xsd:string">S-2</sessionId>'

gen1 call.xml call '<sessionId>S-1</sessionId><method>m</method><arg>a b</arg>'
post code call.xml
check "once-only code: result code 2 first" has '<resultCode xsi:type="xsd:int">2</resultCode>'
post rows call.xml
check "once-only code: then the answer" \
	has '<callResult xsi:type="vomraxsd:CallResult"><result xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:string[2]"><item xsi:type="xsd:string">a b</item><item xsi:type="xsd:string">c</item></result><resultCode xsi:type="xsd:int">0</resultCode></callResult>'
check "once-only code: both logged" logged 3 'r["resultCode"] == 2 and r["fields"]["method"] == "m"'
check "once-only code: second answer logged" logged 4 'r["resultCode"] == 0'

gen1 list.xml getList '<sessionId>S-1</sessionId><method>m</method><arg></arg>'
post list list.xml
check "gen1 rows: a missing row stays in its place" \
	has '<list xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:string[3]"><item xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:string[2]"><item xsi:type="xsd:string">a</item><item xsi:type="xsd:string">1</item></item><item xsi:nil="true"/>'

gen1 msg.xml getMessage '<sessionId>S-1</sessionId><resultCode>5</resultCode>'
post msg msg.xml
check "server text by result code" has '<message xsi:type="xsd:string">Price missing</message><resultCode xsi:type="xsd:int">0</resultCode>'

gen1 empty.xml call '<sessionId>S-1</sessionId><method>empty</method><arg></arg>'
post empty empty.xml
check "answer without result" has '<vomra:callResponse></vomra:callResponse>'

# Conditions by reference (multi-reference encoding); no conditions at all.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope %s %s><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><vomra:getProductList><sessionId>S-1</sessionId><parentConditions href="#c1"/></vomra:getProductList><parentConditions id="c1" xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="vomraxsd:VomraCondition[1]"><item xsi:type="vomraxsd:VomraCondition"><expr>id</expr><op>=</op><value>5</value></item></parentConditions></SOAP-ENV:Body></SOAP-ENV:Envelope>' \
	"$ENV11" "$NS" >prod.xml
post prod prod.xml
check "products: two records" has '<productList xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="vomraxsd:VomraProduct[2]"><item xsi:type="vomraxsd:VomraProduct"><id xsi:type="xsd:int">1</id><id2 xsi:type="xsd:int">2</id2><name xsi:type="xsd:string">P&amp;1</name></item>'
check "products: parent conditions read through the reference, no conditions" logged 8 \
	'r["fields"]["parentConditions"] == [{"expr": "id", "op": "=", "value": "5"}] and "conditions" not in r["fields"]'

post drop <(sed 's|<method>m</method>|<method>drop</method>|' call.xml)
check "dropped connection: no answer" test "$rc" = 52
post cut <(sed 's|<method>m</method>|<method>cut</method>|' call.xml)
check "cut answer: ends early" test "$rc" = 18
check "dropped and cut requests logged" logged 10 'r["answer"] == "cut"'

gen2 list2.xml getList '<sessionId>S-1</sessionId><method>m</method><arg></arg>'
post refused list2.xml
check "generation 2 refused by a generation-1 server" test "$rc" = 0
check "generation 2 refused: a SOAP fault" has '<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode>'
check "generation 2 refused: logged" logged 11 'r["generation"] == 2 and r["answer"] == "fault"'

# SOAP 1.2: the envelope of the request, arrays with item type and size.
gen1 call12.xml call '<sessionId>S-1</sessionId><method>m</method><arg>x</arg>' "$ENV12"
CTYPE='application/soap+xml; charset=utf-8' post soap12 call12.xml -D "$W/soap12.head"
checks "soap 1.2" "has 'xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"';has 'SOAP-ENC:itemType=\"xsd:string\" SOAP-ENC:arraySize=\"2\"';has '<vomra:callResponse SOAP-ENV:encodingStyle=\"http://www.w3.org/2003/05/soap-encoding\">';grep -qi 'content-type: application/soap+xml' '$W/soap12.head'"

# Chunked body; keep-alive: two requests over one connection; then close.
post chunked call.xml -H 'Transfer-Encoding: chunked'
check "chunked request read" has '<resultCode xsi:type="xsd:int">0</resultCode>'
curl -s --max-time 60 -H 'Content-Type: text/xml' --data-binary @msg.xml "$URL" -o /dev/null --next \
	-H 'Content-Type: text/xml' -H 'Connection: close' --data-binary @msg.xml "$URL" -o /dev/null \
	-w '%{num_connects}\n' >"$W/keepalive.out"
check "keep-alive: the second request on the same connection" test "$(tail -1 "$W/keepalive.out")" = 0
check "keep-alive: close asked for" logged 15 'r["headers"].get("Connection") == "close"'

# A delayed answer, raw bodies (text with a status, bytes), a file as a MIME
# attachment of a multipart answer.
post late <(sed 's|<method>m</method>|<method>late</method>|' call.xml)
check "delayed answer arrives" has '<item xsi:type="xsd:string">late</item>'
post raw <(sed 's|<method>m</method>|<method>raw</method>|' call.xml) -w '%{http_code}'
check "raw body with its status" test "$(cat "$W/raw.out")" = '<SOAP-ENV:Envelope><unclosed500'
post bytes <(sed 's|<method>m</method>|<method>bytes</method>|' call.xml) -D "$W/bytes.head"
check "raw bytes" test "$(od -An -tx1 "$W/bytes.out" | tr -d ' \n')" = 010203
check "raw bytes: their content type" grep -qi 'content-type: application/dime' "$W/bytes.head"
gen1 bin1.xml getBinaryFile '<sessionId>S-1</sessionId><fileId>f</fileId>'
post bin1 bin1.xml -D "$W/bin1.head"
checks "gen1 file" "has '<file xsi:type=\"vomraxsd:VomraBinary\"><filename xsi:type=\"xsd:string\">f.txt</filename><mimetype xsi:type=\"xsd:string\">text/plain</mimetype><content href=\"cid:att1\"/></file>';has 'Content-ID: <att1>';has 'hello'"
check "gen1 file: a multipart answer" grep -qi 'content-type: multipart/related; boundary=' "$W/bin1.head"

# --- generation 2, attachments, stop ---
start two '{"generation": 2, "rules": [
  {"op": "getList", "list": [["a", "1"], null, ["c", "3"]]},
  {"op": "getBinaryFile", "match": {"fileId": "m"}, "file": {"filename": "m.txt", "mimetype": "text/plain", "content": "mtom bytes", "mtom": true, "id": "x1"}},
  {"op": "getBinaryFile", "file": {"filename": "f.txt", "mimetype": "text/plain", "content": "hello"}}
 ]}' || exit 1
TWO_PID=$SERVER_PID
gen1 login1.xml login '<login>u</login><passwd>p</passwd><client>c</client><language>de</language>'
post faulted login1.xml
check "generation-1 login faulted by a generation-2 server" has '<faultstring>Method '"'"'login'"'"' not implemented</faultstring>'
gen2 login2.xml login '<user>u</user><password>p</password><client>c</client><language>de</language>'
post login2b login2.xml -H 'SOAPAction: "login"'
check "gen2 login: result in return" has '<ns1:loginResponse><return xsi:type="ns1:loginResult"><resultCode>0</resultCode><message></message><sessionId>S-1</sessionId></return></ns1:loginResponse>'
check "gen2 login: logged" logged 2 'r["generation"] == 2 and r["fields"]["user"] == "u" and r["fields"]["password"] == "p"'
post list2 list2.xml
check "gen2 rows: repeated rows with a missing one" \
	has '<return xsi:type="ns1:getListResult"><resultCode>0</resultCode><row xsi:type="ns1:row"><item>a</item><item>1</item></row><row xsi:nil="true"/><row xsi:type="ns1:row"><item>c</item><item>3</item></row></return>'
gen2 bin.xml getBinaryFile '<sessionId>S-1</sessionId><fileId>f</fileId>'
post bin bin.xml
check "gen2 file: content inline in Base64" has '<file xsi:type="ns1:vomraBinary"><content>aGVsbG8=</content><filename>f.txt</filename><mimetype>text/plain</mimetype></file>'
post mtom <(sed 's|<fileId>f</fileId>|<fileId>m</fileId>|' bin.xml) -D "$W/mtom.head"
checks "gen2 file as MTOM" "has '<content><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:x1\"/></content><filename>m.txt</filename>';has 'mtom bytes';grep -qi 'type=\"application/xop+xml\"' '$W/mtom.head'"
check "gen2 file as MTOM: the root part" has 'Content-Type: application/xop+xml; charset=utf-8; type="text/xml"'
# An upload as MTOM: the envelope and the file as parts of a multipart message.
gen2 put.xml putBinaryFile '<sessionId>S-1</sessionId><fileId>f</fileId><file xsi:type="ns1:vomraBinary"><content><xop:Include xmlns:xop="http://www.w3.org/2004/08/xop/include" href="cid:abc"/></content><filename>f.txt</filename><mimetype>text/plain</mimetype><size>5</size></file>'
{
	printf -- '--BB\r\nContent-Type: application/xop+xml; charset=utf-8; type="text/xml"\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n'
	cat put.xml
	printf -- '\r\n--BB\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <abc>\r\n\r\nhello\r\n--BB--\r\n'
} >put.mime
CTYPE='multipart/related; boundary="BB"; type="application/xop+xml"; start="<root>"; start-info="text/xml"' \
	post put put.mime
check "gen2 upload answered" has '<return xsi:type="ns1:putBinaryFileResult"><resultCode>0</resultCode></return>'
check "gen2 upload: fields and the attachment logged" logged 6 \
	'r["fields"]["file"]["content"] == {"href": "cid:abc"} and r["attachments"] == [{"id": "abc", "type": "text/plain", "size": 5, "text": "hello"}]'
# The same upload with MTOM off: a DIME message of the envelope and the file.
sed 's|<content><xop:Include [^>]*/></content>|<content href="cid:abc"/>|' put.xml >put-dime.xml
python3 - put-dime.xml >put.dime <<'EOF2'
import sys
def record(flags, tnf, rid, rtype, data):
    pad = lambda b: b + bytes(-len(b) % 4)
    head = bytes([0x08 | flags, tnf << 4]) + (0).to_bytes(2, "big") + len(rid).to_bytes(2, "big") + \
        len(rtype).to_bytes(2, "big") + len(data).to_bytes(4, "big")
    return head + pad(rid) + pad(rtype) + pad(data)
env = open(sys.argv[1], "rb").read()
sys.stdout.buffer.write(record(0x04, 2, b"", b"http://schemas.xmlsoap.org/soap/envelope/", env) +
                        record(0x02, 1, b"abc", b"text/plain", b"hello"))
EOF2
CTYPE='application/dime' post dime put.dime
check "gen2 upload as DIME answered" has '<return xsi:type="ns1:putBinaryFileResult"><resultCode>0</resultCode></return>'
check "gen2 upload as DIME: the record logged" logged 7 \
	'r["fields"]["file"]["content"] == {"href": "cid:abc"} and r["attachments"] == [{"id": "abc", "type": "text/plain", "size": 5, "text": "hello"}]'
post bad <(printf '<SOAP-ENV:Envelope')
check "unreadable request: status 400, logged" logged 8 'r["op"] is None and "error" in r'

kill "$TWO_PID"
wait "$TWO_PID"
check "SIGTERM stops the server cleanly" test "$?" = 0

finish
