#pragma once
// A small HTTP server on 127.0.0.1 for the transfer tests, started as a
// python3 child on a free port and stopped when the object ends (its output
// in root/.server.log).
//
// GET /<name>            the file root/<name>, else 404 with an error page
// GET /redirect/<name>   302 to /<name>
// GET /to-file           302 to file:///etc/hostname
// GET /to-ftp            302 to ftp://127.0.0.1/x
// GET /auth              200, the Authorization header received (or "none")
// GET /empty             200 with an empty body
// PUT /forbidden...      403
// PUT /<path>            201; stores the body as root/put/<last part> and the
//                        Authorization header as root/put/<last part>.auth

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "../common/server_process.h"

class loopback_server {
public:
	// root: the folder served (it must exist).
	explicit loopback_server(const std::string& root) : fRoot(root)
	{
		// A proxy of the environment must not see the test's requests.
		::setenv("no_proxy", "127.0.0.1,localhost", 1);
		::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
		std::string script = fRoot + "/.server.py";
		std::ofstream(script) << kScript;
		std::string portFile = fRoot + "/.port";
		fServer = std::make_unique<testutil::server_process>(
			std::vector<std::string>{testutil::python(), script, fRoot, portFile}, fRoot + "/.server.log");
		fPort = fServer->wait_port(portFile);
	}
	bool ok() const { return fServer->running() && fPort > 0; }
	std::string url(const std::string& path) const
	{
		return "http://127.0.0.1:" + std::to_string(fPort) + path;
	}
	int port() const { return fPort; }

private:
	std::string fRoot;
	std::unique_ptr<testutil::server_process> fServer;
	int fPort = 0;

	static constexpr const char* kScript = R"PY(
import http.server, os, sys, urllib.parse
root, portfile = sys.argv[1], sys.argv[2]

class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.1 answers "Expect: 100-continue" at once (uploads do not wait
    # for the tool's timeout).
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        p = self.path
        if p.startswith("/redirect/"):
            return self.reply(302, b"", [("Location", "/" + p[len("/redirect/"):])])
        if p == "/to-file":
            return self.reply(302, b"", [("Location", "file:///etc/hostname")])
        if p == "/to-ftp":
            return self.reply(302, b"", [("Location", "ftp://127.0.0.1/x")])
        if p == "/auth":
            return self.reply(200, (self.headers.get("Authorization") or "none").encode())
        if p == "/empty":
            return self.reply(200, b"")
        f = os.path.join(root, urllib.parse.unquote(p.lstrip("/")))
        if os.path.isfile(f):
            with open(f, "rb") as fh:
                return self.reply(200, fh.read())
        self.reply(404, b"<html>not found</html>")

    def do_PUT(self):
        data = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path.startswith("/forbidden"):
            return self.reply(403, b"")
        name = os.path.basename(urllib.parse.unquote(self.path))
        os.makedirs(os.path.join(root, "put"), exist_ok=True)
        with open(os.path.join(root, "put", name), "wb") as fh:
            fh.write(data)
        with open(os.path.join(root, "put", name + ".auth"), "w") as fh:
            fh.write(self.headers.get("Authorization") or "none")
        self.reply(201, b"")

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(portfile + ".tmp", "w") as fh:
    fh.write(str(server.server_address[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
)PY";
};
