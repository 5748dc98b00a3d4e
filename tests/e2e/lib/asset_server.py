#!/usr/bin/env python3
"""A loopback asset store for the end-to-end tests.

Usage: asset_server.py PORTFILE LOGFILE. Listens on 127.0.0.1 (a free port,
written to PORTFILE) and appends one line per request to LOGFILE:
METHOD PATH AUTHORIZATION CONTENT-TYPE BODYLENGTH. Answers:
  GET  .../missing...  a single line feed (the store's "no such asset")
  GET  .../broken...   status 500 with an error page
  GET  .../nojson.json 200 with a text that is no JSON
  GET  .../locked.json 403 with an error page
  GET  ....json        200 with a folder listing: the assets "a b.jpg" and
                       "sub" (a folder) below the requested folder, each with
                       a self link and a thumbnail link
  GET  anything else   200 with the bytes "asset:" + path
  POST, PUT            201 with {"status.code":201}

An optional third argument TABLE (a JSON file) changes these answers:
  "files"   {"/api/assets/pool/a.xml": "text"}: GET of exactly that path
            answers 200 with the text ("base64": the same with bytes given in
            Base64, "sizes": with that many bytes "x")
  "status"  {"POST /content/dam": [500, "body"]}: the request of that method
            and path answers with that status and body
  "bodies"  a file to which each POST and PUT body is appended as one JSON
            line {"method", "path", "body"} (the body as Latin-1 text)
  "hold"    true: a GET the table does not name gets no answer; the
            request is held until the client closes its end (at most 300 s)
A GET of a path the table does not name answers as above.
"""
import base64
import json
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer


class Handler(BaseHTTPRequestHandler):
    # Headers and body leave at once, not the body after the client's
    # delayed acknowledgement of the headers (soap_server.py).
    disable_nagle_algorithm = True
    def log_message(self, *args):
        pass

    def note(self, body_len):
        with open(sys.argv[2], "a") as log:
            log.write(f"{self.command} {self.path} {self.headers.get('Authorization', '-')} "
                      f"{self.headers.get('Content-Type', '-')} {body_len}\n")

    def answer(self, status, body, ctype="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def table_answer(self, body=None):
        """Answers from the table; False when it names nothing for this request."""
        key = f"{self.command} {self.path}"
        if key in TABLE.get("status", {}):
            status, text = TABLE["status"][key]
            self.answer(int(status), text.encode("utf-8"), "text/html")
            return True
        if self.command == "GET":
            if self.path in TABLE.get("files", {}):
                self.answer(200, TABLE["files"][self.path].encode("utf-8"))
                return True
            if self.path in TABLE.get("base64", {}):
                self.answer(200, base64.b64decode(TABLE["base64"][self.path]), "application/octet-stream")
                return True
            if self.path in TABLE.get("sizes", {}):
                self.answer(200, b"x" * int(TABLE["sizes"][self.path]), "application/octet-stream")
                return True
        return False

    def keep_body(self, body):
        if "bodies" in TABLE:
            with open(TABLE["bodies"], "a") as out:
                out.write(json.dumps({"method": self.command, "path": self.path,
                                      "body": body.decode("latin-1")}) + "\n")

    def do_GET(self):
        self.note(0)
        if self.table_answer():
            return
        if TABLE.get("hold"):
            self.connection.settimeout(300)
            try:
                while self.rfile.read(1):
                    pass
            except OSError:
                pass
            self.close_connection = True
            return
        if "missing" in self.path:
            self.answer(200, b"\n")
        elif "broken" in self.path:
            self.answer(500, b"<html>server error</html>", "text/html")
        elif self.path.endswith("nojson.json"):
            self.answer(200, b"<html>not json</html>", "text/html")
        elif self.path.endswith("locked.json"):
            self.answer(403, b"<html>forbidden</html>", "text/html")
        elif self.path.endswith(".json"):
            self.answer(200, self.listing(self.path[:-len(".json")]), "application/json")
        else:
            self.answer(200, b"asset:" + self.path.encode())

    def listing(self, folder):
        base = f"http://{self.headers.get('Host')}{folder}"

        def entity(name, cls):
            href = f"{base}/{name.replace(' ', '%20')}.json"
            return {"class": [cls], "properties": {"name": name, "dc:format": "x/y"},
                    "links": [{"rel": ["self"], "href": href},
                              {"rel": ["thumbnail"], "href": href.replace(".json", ".thumb.json")}]}
        return json.dumps({"class": ["assets/folder"], "properties": {"name": folder},
                           "entities": [entity("a b.jpg", "assets/asset"), entity("sub", "assets/folder")],
                           "links": [{"rel": ["self"], "href": base + ".json"}]}).encode()

    def read_body(self):
        n = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(n) if n else b""

    def do_POST(self):
        body = self.read_body()
        self.note(len(body))
        self.keep_body(body)
        if not self.table_answer():
            self.answer(201, b'{"status.code":201}', "application/json")

    do_PUT = do_POST



TABLE = {}
if len(sys.argv) > 3:
    with open(sys.argv[3]) as f:
        TABLE = json.load(f)
server = HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
