#pragma once
// A loopback HTTP server for the SOAP transport tests: a thread with a
// listening socket on 127.0.0.1, serving each accepted connection in turn.
// Every request (start line, headers, de-chunked body, connection number) is
// recorded; the test's handler gives the bytes of the answer and what to do
// after it. The destructor stops the thread on every path (the test's
// assertions may end it early).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/soap_runtime.h"

namespace soaptest {

// The URI of a namespace prefix of the runtime's table ("" for none).
inline std::string ns_of(const char* prefix)
{
	for (const soap_namespace& row : soap_namespaces()) {
		if (row.id == prefix)
			return row.ns;
	}
	return std::string();
}

struct request {
	std::string start;    // "POST /path HTTP/1.1"
	std::string headers;  // every header line, as received
	std::string body;     // de-chunked
	int connection = 0;   // 1 for the first accepted connection
	bool chunked = false;

	// The value of a header (name compared without case); empty when absent.
	std::string header(const std::string& name) const
	{
		size_t pos = 0;
		while (pos < headers.size()) {
			size_t eol = headers.find("\r\n", pos);
			if (eol == std::string::npos)
				eol = headers.size();
			const std::string line = headers.substr(pos, eol - pos);
			const size_t colon = line.find(':');
			if (colon != std::string::npos && strcasecmp(line.substr(0, colon).c_str(), name.c_str()) == 0) {
				size_t v = colon + 1;
				while (v < line.size() && line[v] == ' ')
					v++;
				return line.substr(v);
			}
			pos = eol + 2;
		}
		return std::string();
	}
};

enum class after { keep, close, drop };

struct answer {
	std::string bytes;        // sent as they stand
	after then = after::keep;  // drop: close without sending anything
};

class loopback {
public:
	using handler = std::function<answer(const request&)>;

	explicit loopback(handler h) : fHandler(std::move(h))
	{
		fListen = socket(AF_INET, SOCK_STREAM, 0);
		int one = 1;
		setsockopt(fListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
		sockaddr_in a{};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		bind(fListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
		listen(fListen, 8);
		socklen_t len = sizeof a;
		getsockname(fListen, reinterpret_cast<sockaddr*>(&a), &len);
		fPort = ntohs(a.sin_port);
		fThread = std::thread([this] { serve(); });
	}
	~loopback()
	{
		fStop = true;
		fThread.join();
		close(fListen);
	}
	int port() const { return fPort; }
	std::string url(const std::string& path = "/soap") const
	{
		return "http://127.0.0.1:" + std::to_string(fPort) + path;
	}
	std::vector<request> requests()
	{
		std::lock_guard<std::mutex> lock(fLock);
		return fRequests;
	}
	int connections() const { return fConnections; }

	// An answer with Content-Length framing.
	static std::string http(const std::string& body, int status = 200, const std::string& type = "text/xml; charset=utf-8",
		const std::string& extra = std::string())
	{
		return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
			"\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
	}
	// An answer with chunked framing, in pieces of the given size.
	static std::string http_chunked(const std::string& body, size_t piece = 7)
	{
		std::string r = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
		for (size_t at = 0; at < body.size(); at += piece) {
			const std::string part = body.substr(at, piece);
			char size[32];
			snprintf(size, sizeof size, "%zx\r\n", part.size());
			r += size + part + "\r\n";
		}
		return r + "0\r\n\r\n";
	}

private:
	// Reads until the buffer holds n bytes, or up to a marker; false when the
	// connection ends or the server stops.
	bool fill(int fd, std::string& buf, size_t n)
	{
		while (buf.size() < n) {
			if (!wait(fd))
				return false;
			char tmp[65536];
			const ssize_t got = recv(fd, tmp, sizeof tmp, 0);
			if (got <= 0)
				return false;
			buf.append(tmp, static_cast<size_t>(got));
		}
		return true;
	}
	bool fill_until(int fd, std::string& buf, const char* marker, size_t from, size_t& at)
	{
		for (;;) {
			at = buf.find(marker, from);
			if (at != std::string::npos)
				return true;
			if (!fill(fd, buf, buf.size() + 1))
				return false;
		}
	}
	bool wait(int fd)
	{
		while (!fStop) {
			pollfd p{fd, POLLIN, 0};
			const int r = poll(&p, 1, 50);
			if (r > 0)
				return true;
			if (r < 0)
				return false;
		}
		return false;
	}
	bool read_request(int fd, std::string& buf, request& req)
	{
		size_t end;
		if (!fill_until(fd, buf, "\r\n\r\n", 0, end))
			return false;
		const size_t first = buf.find("\r\n");
		req.start = buf.substr(0, first);
		req.headers = buf.substr(first + 2, end + 2 - first - 2);
		buf.erase(0, end + 4);
		const std::string te = req.header("Transfer-Encoding");
		if (te.find("chunked") != std::string::npos) {
			req.chunked = true;
			for (;;) {
				size_t eol;
				if (!fill_until(fd, buf, "\r\n", 0, eol))
					return false;
				const size_t size = strtoul(buf.substr(0, eol).c_str(), nullptr, 16);
				if (!fill(fd, buf, eol + 2 + size + 2))
					return false;
				req.body.append(buf, eol + 2, size);
				buf.erase(0, eol + 2 + size + 2);
				if (size == 0)
					break;
			}
		} else {
			const size_t length = strtoul(req.header("Content-Length").c_str(), nullptr, 10);
			if (!fill(fd, buf, length))
				return false;
			req.body = buf.substr(0, length);
			buf.erase(0, length);
		}
		return true;
	}
	void serve()
	{
		while (!fStop) {
			if (!wait(fListen))
				break;
			const int fd = accept(fListen, nullptr, nullptr);
			if (fd < 0)
				continue;
			const int number = ++fConnections;
			std::string buf;
			for (;;) {
				request req;
				req.connection = number;
				if (!read_request(fd, buf, req))
					break;
				{
					std::lock_guard<std::mutex> lock(fLock);
					fRequests.push_back(req);
				}
				const answer a = fHandler(req);
				if (a.then == after::drop)
					break;
				size_t sent = 0;
				while (sent < a.bytes.size()) {
					const ssize_t n = send(fd, a.bytes.data() + sent, a.bytes.size() - sent, MSG_NOSIGNAL);
					if (n <= 0)
						break;
					sent += static_cast<size_t>(n);
				}
				if (a.then == after::close)
					break;
			}
			close(fd);
		}
	}

	handler fHandler;
	int fListen = -1;
	int fPort = 0;
	std::atomic<bool> fStop{false};
	std::atomic<int> fConnections{0};
	std::mutex fLock;
	std::vector<request> fRequests;
	std::thread fThread;
};

// A keep-alive context for one test, freed on every path.
struct context {
	soap* ctx = soap_new(kSoapIOKeepAlive);
	context() { ctx->recv_timeout = 20; }
	~context() { soap_free(ctx); }
	context(const context&) = delete;
	context& operator=(const context&) = delete;
};

// A server answering by SOAP action from a table, with the content type of
// the action when one is given; an unknown action gets the fault body with
// the HTTP status 500.
struct by_action {
	explicit by_action(std::string faultBody) : fault(std::move(faultBody)) {}
	std::map<std::string, std::string> answers;
	std::map<std::string, std::string> types;
	std::string type = "text/xml; charset=utf-8";  // for the others
	std::string fault;
	loopback server{[this](const request& r) {
		std::string action = r.header("SOAPAction");
		if (action.size() >= 2)
			action = action.substr(1, action.size() - 2);
		const auto it = answers.find(action);
		if (it == answers.end())
			return answer{loopback::http(fault, 500)};
		const auto t = types.find(action);
		return answer{loopback::http(it->second, 200, t == types.end() ? type : t->second)};
	}};
	std::string body(size_t i) { return server.requests().at(i).body; }
};

}  // namespace soaptest
