#!/usr/bin/env python3
"""A loopback publishing server for the end-to-end tests.

Usage: soap_server.py PORTFILE LOGFILE SCENARIO

Listens on 127.0.0.1 on a port it picks, writes the port to PORTFILE (whole,
once the socket listens) and to standard output, and runs until SIGTERM.
Every SOAP request is appended to LOGFILE as one JSON line:
  {"op": "call", "generation": 1, "soap": "1.1", "fields": {...},
   "headers": {...}, "path": "/soap/", "attachments": [...], "answer": "result",
   "resultCode": 0}
"fields" holds the request's fields by name: texts as strings, a missing
(nil) value as null, arrays and repeated fields as lists, records as objects,
a reference to an attachment as {"href": ...}. "answer" says what was sent
back: result, noresult, fault, drop, cut or raw.

The server speaks generation 1 (RPC/encoded: the operation in the namespace
the client declares for the prefix "vomra", records of "vomraxsd", arrays as
SOAP-encoded arrays of "item") or generation 2 (literal, the operation in the
namespace of "ns1", the result in "return", repeated fields), SOAP 1.1 or 1.2
as the request comes. The namespace URIs are taken from the client's envelope.
A request of the generation the scenario does not speak gets a SOAP Fault.
HTTP: keep-alive (HTTP/1.1), Content-Length or chunked bodies, multipart
(SOAP with attachments, MTOM) and DIME requests.

The scenario (JSON):
  "generation"  1 (default), 2 or "both"
  "handshake"   the message of a successful login answer
  "sessions"    session ids of the successive logins (the last one repeats;
                default ["S-1"])
  "messages"    {"5": "Price missing"}: getMessage texts by result code
  "rules"       a list, tried in order; the first whose "op" and "match"
                fit (and whose "times" is not used up) decides the answer:
      "op"          operation name (generation-1 name; "*" for any)
      "match"       {"field": "text"}: request fields that must be equal
      "times"       how many requests the rule serves (default: all)
      "delay"       seconds to wait before answering
      "drop"        true: close the connection without any answer
      "cut"         true: send the headers and half the answer, then close
      "fault"       {"code": "SOAP-ENV:Client", "string": "..."}: a SOAP Fault
      "noResult"    true: the response element without its result
      "raw"         a body sent as it stands ("rawType": its content type,
                    "status": the HTTP status, default 200); "rawBase64" and
                    "rawFile" give the body's bytes in Base64 or in a file
      any other key a field of the result record in generation-1 names:
                    resultCode, message, sessionId (null: left out), result
                    (list of texts), list (rows: lists of texts or null),
                    productList / elementList (records), file ({"filename",
                    "mimetype", "content", "id", "partId"}: generation 1 sends the content
                    as a MIME attachment, generation 2 inline in Base64 or, with
                    "mtom": true, as an MTOM part, with "dime": true as a DIME
                    record and with "href": true as a MIME part, both named by
                    an "href" on "content"), job, hotfolder, connection,
                    parameter, mode, status, document (a document or file
                    record may give its content as "contentBase64" or
                    "contentFile" instead of "content")
  "saveAttachments"  a folder: every received attachment is kept there as
                <n>-<op>.bin
Without a fitting rule an operation answers result code 0: a login with the
handshake and the next session id, getMessage with its text of "messages",
the others with empty lists.
"""
import base64
import io
import json
import os
import signal
import socket
import sys
import threading
import time
import xml.etree.ElementTree as ET
from email.parser import BytesParser
from email.policy import compat32
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape, quoteattr

ENV11 = "http://schemas.xmlsoap.org/soap/envelope/"
ENC11 = "http://schemas.xmlsoap.org/soap/encoding/"
ENV12 = "http://www.w3.org/2003/05/soap-envelope"
ENC12 = "http://www.w3.org/2003/05/soap-encoding"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
XSD = "http://www.w3.org/2001/XMLSchema"
XOP = "http://www.w3.org/2004/08/xop/include"

# Result records of generation 1: (field, kind) in wire order.
RESULTS1 = {
    "login": [("message", "string"), ("sessionId", "string"), ("resultCode", "int")],
    "logout": [("resultCode", "int")],
    "setLanguage": [("message", "string"), ("resultCode", "int")],
    "call": [("result", "strings"), ("resultCode", "int")],
    "getMessage": [("message", "string"), ("resultCode", "int")],
    "getProductList": [("productList", "products"), ("resultCode", "int")],
    "getBinaryFile": [("file", "binary"), ("resultCode", "int")],
    "putBinaryFile": [("resultCode", "int")],
    "getElementList": [("elementList", "elements"), ("resultCode", "int")],
    "getList": [("list", "rows"), ("resultCode", "int")],
    "autovomraGetNextJob": [("resultCode", "int"), ("job", "job")],
    "autovomraSetStart": [("resultCode", "int")],
    "autovomraSetStatus": [("resultCode", "int")],
    "autovomraSetDone": [("resultCode", "int")],
    "autovomraGetNextHotfolder": [("resultCode", "int"), ("hotfolder", "hotfolder")],
    "autovomraGetJobParams": [("resultCode", "int"), ("parameter", "string"),
                              ("connection", "connection"), ("mode", "string")],
}
RECORD_TYPES1 = {
    "login": "LoginResult", "logout": "LogoutResult", "setLanguage": "SetLanguageResult",
    "call": "CallResult", "getMessage": "GetMessageResult", "getProductList": "GetProductListResult",
    "getBinaryFile": "GetBinaryFileResult", "putBinaryFile": "PutBinaryFileResult",
    "getElementList": "GetElementListResult", "getList": "GetListResult",
    "autovomraGetNextJob": "AutovomraGetNextJobResult", "autovomraSetStart": "AutovomraSetStartResult",
    "autovomraSetStatus": "AutovomraSetStatusResult", "autovomraSetDone": "AutovomraSetDoneResult",
    "autovomraGetNextHotfolder": "AutovomraGetNextHotfolderResult",
    "autovomraGetJobParams": "AutovomraGetJobParamsResult",
}
# Records inside results: fields in generation-1 order with their kinds.
PRODUCT = [("id", "int"), ("id2", "int"), ("id3", "int"), ("imageId", "int"), ("classId", "int"),
           ("num", "string"), ("name", "string"), ("forceDelete", "boolean"), ("panelStatementId", "int"),
           ("docId", "int"), ("masterpage", "string"), ("grid", "string"), ("gridelement", "string"),
           ("gridId", "int"), ("gridelementId", "int"), ("pageitemId", "int"), ("stringId", "string")]
ELEMENT = [("id", "int"), ("id2", "int"), ("id3", "int"), ("classId", "int"), ("pageitemId", "int"),
           ("formatString", "string"), ("stringId", "string")]
JOB = [("id", "int"), ("name", "string"), ("command", "string"), ("commandId", "int"), ("objectId", "int"),
       ("objectPath", "string"), ("templatePath", "string"), ("priority", "int"), ("doAgain", "boolean"),
       ("delay", "int"), ("starttime", "dateTime"), ("endtime", "dateTime"), ("statusId", "int")]
HOTFOLDER = [("id", "int"), ("inFolder", "string"), ("outFolder", "string"), ("errorFolder", "string"),
             ("command", "string"), ("commandId", "int"), ("parameter", "string")]
CONNECTION = [("type", "string"), ("dsn", "string"), ("login", "string"), ("passwd", "string"),
              ("database", "string"), ("client", "string"), ("language", "string")]
RECORDS = {"products": ("VomraProduct", PRODUCT), "elements": ("VomraElement", ELEMENT),
           "job": ("AutovomraJob", JOB), "hotfolder": ("AutovomraHotfolder", HOTFOLDER),
           "connection": ("Connection", CONNECTION)}
# Generation 2: result classes and the extra fields after resultCode.
RESULTS2 = {
    "login": ("loginResult", [("message", "string"), ("sessionId", "string")]),
    "logout": ("logoutResult", []),
    "setLanguage": ("setLanguageResult", [("message", "string")]),
    "call": ("callResult", [("result", "strings")]),
    "getMessage": ("getMessageResult", [("message", "string")]),
    "getProductList": ("getProductListResult", [("productList", "products")]),
    "getBinaryFile": ("getBinaryFileResult", [("file", "binary")]),
    "putBinaryFile": ("putBinaryFileResult", []),
    "getElementList": ("getElementListResult", [("elementList", "elements")]),
    "getList": ("getListResult", [("list", "rows")]),
    "autovomraGetNextJob": ("autovomraGetNextJobResult", [("job", "job")]),
    "autovomraSetStart": ("autovomraSetStartResult", []),
    "autovomraSetStatus": ("autovomraSetStatusResult", []),
    "autovomraSetDone": ("autovomraSetDoneResult", []),
    "autovomraGetNextHotfolder": ("autovomraGetNextHotfolderResult", [("hotfolder", "hotfolder")]),
    "checkinDocument": ("checkinDocumentResult", []),
    "revertDocument": ("revertDocumentResult", []),
    "checkoutDocument": ("checkoutDocumentResult", [("document", "document")]),
    "uploadMetaData": ("uploadMetaDataResult", []),
    "downloadMetaData": ("downloadMetaDataResult", [("document", "document")]),
    "documentStatus": ("documentStatusResult", [("status", "int")]),
}
# Generation-2 names of records and of the repeated fields.
RECORDS2 = {"products": "vomraProduct", "elements": "vomraElement", "job": "autovomraJob",
            "hotfolder": "autovomraHotfolder"}
JOB2_NAMES = {"starttime": "startTime", "endtime": "endTime"}
# Request fields that are arrays (generation 1) or repeated (generation 2).
LIST_FIELDS = {"conditions", "parentConditions"}


SCALARS = ("string", "int", "boolean", "dateTime")


def scalar(kind, value):
    """The text of a value of a scalar XML Schema type."""
    if kind == "int":
        return "%d" % int(value)
    if kind == "boolean":
        return "true" if value else "false"
    return escape(str(value))


def local(tag):
    return tag.rsplit("}", 1)[-1]


def ns_of(tag):
    return tag[1:].split("}", 1)[0] if tag.startswith("{") else ""


def fits(value, wanted):
    """Whether a request field has the value a rule asks for (texts compared as texts)."""
    if isinstance(wanted, str) and not isinstance(value, (list, dict)) and value is not None:
        return str(value) == wanted
    return value == wanted


class Scenario:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.generation = data.get("generation", 1)
        self.handshake = data.get("handshake", "")
        self.sessions = data.get("sessions", ["S-1"]) or ["S-1"]
        self.messages = {str(k): v for k, v in data.get("messages", {}).items()}
        self.rules = data.get("rules", [])
        self.save_attachments = data.get("saveAttachments")
        self.used = [0] * len(self.rules)
        self.logins = 0
        self.lock = threading.Lock()

    def speaks(self, generation):
        return self.generation == "both" or int(self.generation) == generation

    def pick(self, op, fields):
        """The first fitting rule (counted as used), or None."""
        with self.lock:
            for i, rule in enumerate(self.rules):
                if rule.get("op", "*") not in ("*", op):
                    continue
                if not all(fits(fields.get(k), v) for k, v in rule.get("match", {}).items()):
                    continue
                times = rule.get("times")
                if times is not None and self.used[i] >= times:
                    continue
                self.used[i] += 1
                return rule
            return None

    def next_session(self):
        with self.lock:
            sid = self.sessions[min(self.logins, len(self.sessions) - 1)]
            self.logins += 1
            return sid


def field_value(el, ids):
    """A request field as JSON: text, null, list or object."""
    href = el.get("href")
    if href is not None:
        if href.startswith("#") and href[1:] in ids:
            return field_value(ids[href[1:]], ids)
        return {"href": href}
    if el.get("{%s}nil" % XSI) in ("true", "1"):
        return None
    children = list(el)
    if not children:
        return el.text or ""
    if all(local(c.tag) == "Include" and ns_of(c.tag) == XOP for c in children):
        return {"href": children[0].get("href")}
    if all(local(c.tag) == "item" for c in children):
        return [field_value(c, ids) for c in children]
    return record_value(children, ids)


def record_value(children, ids):
    """The fields of a record or request by name; a name that repeats gives a list."""
    out, counts = {}, {}
    for c in children:
        counts[local(c.tag)] = counts.get(local(c.tag), 0) + 1
    for c in children:
        name = local(c.tag)
        value = field_value(c, ids)
        if name in LIST_FIELDS and isinstance(value, list):
            out.setdefault(name, []).extend(value)
        elif name in LIST_FIELDS or counts[name] > 1:
            out.setdefault(name, []).append(value)
        else:
            out[name] = value
    return out


class Request:
    """One parsed SOAP request."""

    def __init__(self, envelope_bytes):
        self.prefixes = {}
        for _, (prefix, uri) in ET.iterparse(io.BytesIO(envelope_bytes), events=("start-ns",)):
            self.prefixes.setdefault(prefix, uri)
        root = ET.fromstring(envelope_bytes)
        self.env = ns_of(root.tag)
        self.soap12 = self.env == ENV12
        body = next((c for c in root if local(c.tag) == "Body"), None)
        if body is None or len(body) == 0:
            raise ValueError("no body")
        ids = {el.get("id"): el for el in body.iter() if el.get("id") is not None}
        self.opel = body[0]
        self.op = local(self.opel.tag)
        self.op_ns = ns_of(self.opel.tag)
        encoded = body.get("{%s}encodingStyle" % self.env) is not None or \
            self.opel.get("{%s}encodingStyle" % self.env) is not None
        vomra, ns1 = self.prefixes.get("vomra"), self.prefixes.get("ns1")
        if self.op_ns and self.op_ns == vomra and vomra != ns1:
            self.generation = 1
        elif self.op_ns and self.op_ns == ns1 and vomra != ns1:
            self.generation = 2
        else:
            self.generation = 1 if encoded else 2
        self.fields = record_value(list(self.opel), ids)
        for name in LIST_FIELDS:
            if self.fields.get(name) == [""]:
                self.fields[name] = []


def parse_dime(data):
    """The records of a DIME message as (id, type, payload)."""
    records, pos = [], 0
    while pos + 12 <= len(data):
        options_len = int.from_bytes(data[pos + 2:pos + 4], "big")
        id_len = int.from_bytes(data[pos + 4:pos + 6], "big")
        type_len = int.from_bytes(data[pos + 6:pos + 8], "big")
        data_len = int.from_bytes(data[pos + 8:pos + 12], "big")
        last = data[pos] & 0x02
        pos += 12
        pad = lambda n: (n + 3) // 4 * 4
        pos += pad(options_len)
        rid = data[pos:pos + id_len].decode("utf-8", "replace")
        pos += pad(id_len)
        rtype = data[pos:pos + type_len].decode("utf-8", "replace")
        pos += pad(type_len)
        records.append((rid, rtype, data[pos:pos + data_len]))
        pos += pad(data_len)
        if last:
            break
    return records


def dime_record(flags, tnf, rid, rtype, data):
    """One DIME record (version 1): flags message begin 4, end 2; tnf 1 media type, 2 URI."""
    rid, rtype = rid.encode("utf-8"), rtype.encode("utf-8")
    pad = lambda b: b + b"\0" * (-len(b) % 4)
    head = bytes([0x08 | flags, tnf << 4]) + (0).to_bytes(2, "big") + len(rid).to_bytes(2, "big") + \
        len(rtype).to_bytes(2, "big") + len(data).to_bytes(4, "big")
    return head + pad(rid) + pad(rtype) + pad(data)


def split_message(ctype, body):
    """The envelope and the attachments [(id, type, bytes)] of a request."""
    low = ctype.lower()
    if low.startswith("multipart/"):
        msg = BytesParser(policy=compat32).parsebytes(b"Content-Type: " + ctype.encode("latin-1") + b"\r\n\r\n" + body)
        parts = msg.get_payload() if msg.is_multipart() else []
        if not parts:
            raise ValueError("no parts")
        start = msg.get_param("start")
        root = next((p for p in parts if start and p.get("Content-ID") == start), parts[0])
        atts = [((p.get("Content-ID") or "").strip("<>"), p.get_content_type(), p.get_payload(decode=True) or b"")
                for p in parts if p is not root]
        return root.get_payload(decode=True) or b"", atts
    if low.startswith("application/dime"):
        records = parse_dime(body)
        if not records:
            raise ValueError("no records")
        return records[0][2], [(r[0], r[1], r[2]) for r in records[1:]]
    return body, []


def document_bytes(value):
    """The bytes of a record's content: "content" (a text), "contentBase64" or
    "contentFile" (a file's bytes, such as a zip archive made by the test);
    None when there is none."""
    if value.get("contentFile") is not None:
        with open(value["contentFile"], "rb") as f:
            return f.read()
    if value.get("contentBase64") is not None:
        return base64.b64decode(value["contentBase64"])
    if value.get("content") is not None:
        return value["content"].encode("utf-8")
    return None


def save_attachments(folder, op, atts):
    """Keeps every received attachment as FOLDER/<n>-<op>.bin (n counts from 1
    over the whole run), so a test can look into an uploaded archive."""
    if not folder:
        return
    with LOG_LOCK:
        os.makedirs(folder, exist_ok=True)
        n = len(os.listdir(folder))
        for _, _, data in atts:
            n += 1
            with open(os.path.join(folder, "%d-%s.bin" % (n, op)), "wb") as f:
                f.write(data)


class Answer:
    """Writes a response envelope for a request."""

    def __init__(self, req):
        self.req = req
        self.enc = ENC12 if req.soap12 else ENC11
        self.attachments = []
        self.mtom = False
        self.dime = False

    def envelope(self, body, encoded):
        r = self.req
        names = {"SOAP-ENV": r.env, "SOAP-ENC": self.enc, "xsi": XSI, "xsd": XSD}
        for p in ("vomra", "vomraxsd", "ns1"):
            if r.prefixes.get(p):
                names[p] = r.prefixes[p]
        # The answer's operation stands in the namespace of the request's.
        names["vomra" if r.generation == 1 else "ns1"] = r.op_ns
        names.setdefault("vomraxsd", r.op_ns)
        decl = " ".join("xmlns:%s=%s" % (p, quoteattr(u)) for p, u in names.items())
        style = ' SOAP-ENV:encodingStyle="%s"' % self.enc if encoded and not r.soap12 else ""
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<SOAP-ENV:Envelope %s><SOAP-ENV:Body%s>%s'
                "</SOAP-ENV:Body></SOAP-ENV:Envelope>" % (decl, style, body)).encode("utf-8")

    def fault(self, spec):
        code = spec.get("code", "SOAP-ENV:Client")
        text = spec.get("string", "Operation not supported")
        if self.req.soap12:
            code12 = {"SOAP-ENV:Client": "SOAP-ENV:Sender", "SOAP-ENV:Server": "SOAP-ENV:Receiver"}.get(code, code)
            body = ("<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>%s</SOAP-ENV:Value></SOAP-ENV:Code>"
                    '<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang="en">%s</SOAP-ENV:Text></SOAP-ENV:Reason>'
                    "</SOAP-ENV:Fault>" % (escape(code12), escape(text)))
        else:
            body = ("<SOAP-ENV:Fault><faultcode>%s</faultcode><faultstring>%s</faultstring></SOAP-ENV:Fault>"
                    % (escape(code), escape(text)))
        return self.envelope(body, False)

    # --- generation 1 ---

    def value1(self, name, kind, value):
        if value is None:
            return ""
        if kind in SCALARS:
            return '<%s xsi:type="xsd:%s">%s</%s>' % (name, kind, scalar(kind, value), name)
        if kind == "strings":
            return self.array1(name, "xsd:string", [self.value1("item", "string", v) if v is not None
                                                    else '<item xsi:nil="true"/>' for v in value])
        if kind == "rows":
            return self.array1(name, "xsd:string", [self.array1("item", "xsd:string", [
                self.value1("item", "string", v) for v in row]) if row is not None else '<item xsi:nil="true"/>'
                for row in value])
        if kind in ("products", "elements"):
            rtype, fields = RECORDS[kind]
            return self.array1(name, "vomraxsd:" + rtype, [self.record1("item", rtype, fields, v) for v in value])
        if kind in RECORDS:
            rtype, fields = RECORDS[kind]
            return self.record1(name, rtype, fields, value)
        if kind == "binary":
            return self.binary1(name, value)
        raise ValueError("kind " + kind)

    def array1(self, name, entry, items):
        if not items:
            return "<%s/>" % name
        if self.req.soap12:
            attrs = 'SOAP-ENC:itemType="%s" SOAP-ENC:arraySize="%d"' % (entry, len(items))
        else:
            attrs = 'SOAP-ENC:arrayType="%s[%d]"' % (entry, len(items))
        return '<%s xsi:type="SOAP-ENC:Array" %s>%s</%s>' % (name, attrs, "".join(items), name)

    def record1(self, name, rtype, fields, value):
        if value is None:
            return '<%s xsi:nil="true"/>' % name
        inner = "".join(self.value1(f, k, value.get(f)) for f, k in fields)
        return '<%s xsi:type="vomraxsd:%s">%s</%s>' % (name, rtype, inner, name)

    def binary1(self, name, value):
        content = value.get("content")
        inner = "".join(self.value1(f, k, value.get(f)) for f, k in
                        (("filename", "string"), ("mimetype", "string"), ("size", "int")))
        if content is not None:
            cid = value.get("id", "file%d" % (len(self.attachments) + 1))
            # "partId": the part goes under another Content-ID than the
            # reference names.
            self.attachments.append((value.get("partId", cid), value.get("mimetype") or "application/octet-stream",
                                     content.encode("utf-8")))
            inner += '<content href="cid:%s"/>' % escape(cid)
        return '<%s xsi:type="vomraxsd:VomraBinary">%s</%s>' % (name, inner, name)

    def result1(self, rule, op):
        fields = RESULTS1.get(op, [("resultCode", "int")])
        inner = "".join(self.value1(f, k, rule.get(f)) for f, k in fields)
        rtype = RECORD_TYPES1.get(op, op[:1].upper() + op[1:] + "Result")
        return '<%sResult xsi:type="vomraxsd:%s">%s</%sResult>' % (op, rtype, inner, op)

    # --- generation 2 ---

    def value2(self, name, kind, value):
        if value is None:
            return ""
        if kind in SCALARS:
            return "<%s>%s</%s>" % (name, scalar(kind, value), name)
        if kind == "strings":
            return "".join(self.value2("item", "string", v) if v is not None else '<item xsi:nil="true"/>'
                           for v in value)
        if kind == "rows":
            return "".join('<row xsi:type="ns1:row">%s</row>' % "".join(self.value2("item", "string", v)
                                                                         for v in row)
                           if row is not None else '<row xsi:nil="true"/>' for row in value)
        if kind in ("products", "elements"):
            return "".join(self.record2(name, RECORDS2[kind], RECORDS[kind][1], v) for v in value)
        if kind in ("job", "hotfolder"):
            return self.record2(name, RECORDS2[kind], RECORDS[kind][1], value)
        if kind == "binary":
            return self.content2(name, "vomraBinary", value, (("filename", "string"), ("mimetype", "string"),
                                                              ("size", "int")))
        if kind == "document":
            return self.content2(name, "serverDocument", value, (("documentID", "string"),
                                                                 ("filename", "string"), ("path", "string")))
        raise ValueError("kind " + kind)

    def record2(self, name, rtype, fields, value):
        if value is None:
            return '<%s xsi:nil="true"/>' % name
        named = sorted((JOB2_NAMES.get(f, f), k, value.get(f)) for f, k in fields)
        inner = "".join(self.value2(f, k, v) for f, k, v in named)
        return '<%s xsi:type="ns1:%s">%s</%s>' % (name, rtype, inner, name)

    def content2(self, name, rtype, value, fields):
        inner = ""
        data = document_bytes(value)
        if data is not None:
            cid = value.get("id", "file%d" % (len(self.attachments) + 1))
            mtype = value.get("mimetype") or "application/octet-stream"
            if value.get("mtom"):
                self.attachments.append((cid, mtype, data))
                self.mtom = True
                inner = '<content><xop:Include xmlns:xop="%s" href="cid:%s"/></content>' % (XOP, escape(cid))
            elif value.get("dime") or value.get("href"):
                self.attachments.append((cid, mtype, data))
                self.dime = self.dime or bool(value.get("dime"))
                inner = '<content href=%s/>' % quoteattr("cid:" + cid)
            else:
                inner = "<content>%s</content>" % base64.b64encode(data).decode("ascii")
        inner += "".join(self.value2(f, k, value.get(f)) for f, k in fields)
        return '<%s xsi:type="ns1:%s">%s</%s>' % (name, rtype, inner, name)

    def result2(self, rule, op):
        rclass, fields = RESULTS2.get(op, (op + "Result", []))
        repeated = {"result": "item", "list": "row", "productList": "productList", "elementList": "elementList"}
        inner = self.value2("resultCode", "int", rule.get("resultCode", 0))
        for f, k in fields:
            inner += self.value2(repeated.get(f, f), k, rule.get(f))
        return '<return xsi:type="ns1:%s">%s</return>' % (rclass, inner)

    def response(self, rule, op):
        """The body bytes and content type of a result answer."""
        r = self.req
        prefix = "vomra" if r.generation == 1 else "ns1"
        if rule.get("noResult"):
            inner = ""
        elif r.generation == 1:
            inner = self.result1(rule, op)
        else:
            inner = self.result2(rule, op)
        style = ' SOAP-ENV:encodingStyle="%s"' % self.enc if r.generation == 1 and r.soap12 else ""
        body = self.envelope("<%s:%sResponse%s>%s</%s:%sResponse>" % (prefix, op, style, inner, prefix, op),
                             r.generation == 1)
        ctype = "application/soap+xml; charset=utf-8" if r.soap12 else "text/xml; charset=utf-8"
        if not self.attachments:
            return body, ctype
        if self.dime:
            records = [dime_record(0x04, 2, "", r.env, body)]
            for i, (cid, mtype, data) in enumerate(self.attachments):
                records.append(dime_record(0x02 if i + 1 == len(self.attachments) else 0, 1, cid, mtype, data))
            return b"".join(records), "application/dime"
        boundary = "==fake-soap-boundary=="
        root_type = "application/soap+xml" if r.soap12 else "text/xml"
        part_type = 'application/xop+xml; charset=utf-8; type="%s"' % root_type if self.mtom else ctype
        parts = [b"--" + boundary.encode() + b"\r\nContent-Type: " + part_type.encode() +
                 b"\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <root>\r\n\r\n" + body + b"\r\n"]
        for cid, mtype, data in self.attachments:
            parts.append(b"--" + boundary.encode() + b"\r\nContent-Type: " + mtype.encode() +
                         b"\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <" + cid.encode() + b">\r\n\r\n" +
                         data + b"\r\n")
        parts.append(b"--" + boundary.encode() + b"--\r\n")
        if self.mtom:
            return b"".join(parts), ('multipart/related; boundary="%s"; type="application/xop+xml"; start="<root>"; '
                                     'start-info="%s"' % (boundary, root_type))
        return b"".join(parts), 'multipart/related; boundary="%s"; type="%s"; start="<root>"' % (boundary, root_type)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # An answer's headers and body leave in separate writes: with Nagle's
    # algorithm the body would wait for the client's delayed acknowledgement
    # of the headers (about 40 ms an answer).
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = b""
            while True:
                line = self.rfile.readline()
                if not line:
                    raise ValueError("chunked body cut")
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def send(self, status, body, ctype, cut=False):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if cut:
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.drop()
            return
        self.wfile.write(body)

    def drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def note(self, entry):
        with LOG_LOCK, open(LOGFILE, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry, sort_keys=True) + "\n")

    def do_POST(self):
        scenario = SCENARIO
        entry = {"path": self.path, "headers": dict(self.headers.items())}
        try:
            body = self.read_body()
            envelope, atts = split_message(self.headers.get("Content-Type", ""), body)
            req = Request(envelope)
        except (ValueError, ET.ParseError, UnicodeError) as e:
            entry.update({"op": None, "error": str(e), "answer": "fault"})
            self.note(entry)
            self.send(400, b"bad request", "text/plain")
            return
        entry.update({"op": req.op, "generation": req.generation, "soap": "1.2" if req.soap12 else "1.1",
                      "fields": req.fields,
                      "attachments": [{"id": a[0], "type": a[1], "size": len(a[2]),
                                       "text": a[2][:200].decode("utf-8", "replace")} for a in atts]})
        save_attachments(scenario.save_attachments, req.op, atts)
        answer = Answer(req)
        if not scenario.speaks(req.generation):
            entry["answer"] = "fault"
            self.note(entry)
            self.send(500, answer.fault({"code": "SOAP-ENV:Client",
                                         "string": "Method '%s' not implemented" % req.op}),
                      "application/soap+xml; charset=utf-8" if req.soap12 else "text/xml; charset=utf-8")
            return
        rule = scenario.pick(req.op, req.fields) or {}
        rule = dict(rule)
        if req.op == "login":
            rule.setdefault("message", scenario.handshake)
            if "sessionId" not in rule:
                rule["sessionId"] = scenario.next_session()
        if req.op == "getMessage" and "message" not in rule:
            rule["message"] = scenario.messages.get(str(req.fields.get("resultCode")), "")
        rule.setdefault("resultCode", 0)
        kind = ("drop" if rule.get("drop") else "cut" if rule.get("cut") else "fault" if rule.get("fault")
                else "raw" if {"raw", "rawBase64", "rawFile"} & rule.keys() else "noresult" if rule.get("noResult") else "result")
        entry["answer"] = kind
        if kind in ("result", "cut"):
            entry["resultCode"] = rule["resultCode"]
        self.note(entry)
        if rule.get("delay"):
            time.sleep(float(rule["delay"]))
        ctype = "application/soap+xml; charset=utf-8" if req.soap12 else "text/xml; charset=utf-8"
        if kind == "drop":
            self.drop()
        elif kind == "fault":
            self.send(500, answer.fault(rule["fault"]), ctype)
        elif kind == "raw":
            if "rawFile" in rule:
                with open(rule["rawFile"], "rb") as f:
                    raw = f.read()
            elif "rawBase64" in rule:
                raw = base64.b64decode(rule["rawBase64"])
            else:
                raw = rule["raw"].encode("utf-8")
            self.send(int(rule.get("status", 200)), raw, rule.get("rawType", ctype))
        else:
            data, rtype = answer.response(rule, req.op)
            self.send(200, data, rtype, cut=(kind == "cut"))


def main():
    global LOGFILE, SCENARIO
    portfile, LOGFILE, scenario_path = sys.argv[1:4]
    SCENARIO = Scenario(scenario_path)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    port = str(server.server_address[1])
    with open(portfile + ".tmp", "w") as f:
        f.write(port)
    os.rename(portfile + ".tmp", portfile)
    print(port, flush=True)
    server.serve_forever()
    server.server_close()


LOG_LOCK = threading.Lock()
LOGFILE = None
SCENARIO = None

if __name__ == "__main__":
    main()
