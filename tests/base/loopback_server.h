#pragma once
// A small HTTP server on 127.0.0.1 for the transfer tests, started as a
// python3 child on a free port and stopped when the object ends.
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

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

// The system's python3 (a shim in PATH may be slow to start), else the one
// found in PATH.
inline std::string test_python()
{
	return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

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
		std::string prog = test_python();
		std::string root_ = fRoot;
		char* argv[] = {prog.data(), script.data(), root_.data(), portFile.data(), nullptr};
		if (posix_spawnp(&fPid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
			fPid = -1;
			return;
		}
		// Readiness, not timing: the port file appears once the socket listens.
		for (int i = 0; i < 1000; ++i) {
			std::ifstream in(portFile);
			if (in >> fPort)
				break;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}
	~loopback_server()
	{
		if (fPid > 0) {
			::kill(fPid, SIGTERM);
			int status = 0;
			::waitpid(fPid, &status, 0);
		}
	}
	bool ok() const { return fPid > 0 && fPort > 0; }
	std::string url(const std::string& path) const
	{
		return "http://127.0.0.1:" + std::to_string(fPort) + path;
	}
	int port() const { return fPort; }

private:
	std::string fRoot;
	pid_t fPid = -1;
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
