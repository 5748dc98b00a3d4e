#!/usr/bin/env python3
"""A loopback stand-in for the translation service, for the end-to-end tests.

Usage: translate_server.py PORTFILE LOGFILE [ANSWER]
Listens on 127.0.0.1 on a port it picks, writes the port to PORTFILE, appends
every request body of a POST to /v2/translate to LOGFILE (one line each) and
answers {"translations":[{"text":"[DE]" + text}]} with the text's tag
placeholders kept; with ANSWER, that text for every request.
"""
import json
import os
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, HTTPServer


class Handler(BaseHTTPRequestHandler):
    # Headers and body leave at once, not the body after the client's
    # delayed acknowledgement of the headers (soap_server.py).
    disable_nagle_algorithm = True
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii", "replace")
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.headers.get("Content-Type", "") + " " + self.path + " " + body + "\n")
        if self.path != "/v2/translate":
            self.send_response(404)
            self.end_headers()
            return
        fields = urllib.parse.parse_qs(body, keep_blank_values=True)
        text = fields.get("text", [""])[0]
        if len(sys.argv) > 3:
            text = sys.argv[3]
        else:
            text = "[DE]" + text
        answer = json.dumps({"translations": [{"detected_source_language": "DE", "text": text}]})
        data = answer.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
# The port file appears whole, once the socket listens.
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
server.serve_forever()
