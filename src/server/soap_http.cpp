#include "server/soap_http.h"

#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/asciicase.h"
#include "base/runlimits.h"
#include "server/soap_attach.h"
#include "server/soap_envelope.h"
#include "server/soap_runtime.h"
#include "services/connection.h"

namespace {

std::once_flag stCurlInit;

// The state of one exchange, handed to libcurl's callbacks.
// The answer's body, in memory of its own (mmap) rather than the
// allocator's: it grows without a copy (mremap), and all of it goes back to
// the system as soon as it is released, whatever the allocator would keep of
// freed memory (the program's keeps its large pages resident). A second try
// of a call therefore never finds the first one's bytes still held: a run
// holds at most one answer of download_bytes.
class answer_body {
public:
	answer_body() = default;
	~answer_body() { release(); }
	answer_body(const answer_body&) = delete;
	answer_body& operator=(const answer_body&) = delete;

	// False when no memory can be had for the bytes (nothing is appended).
	bool append(const char* data, size_t n)
	{
		if (fSize + n > fCapacity) {
			const size_t page = 65536;
			size_t want = std::max(fSize + n, fCapacity ? 2 * fCapacity : page);
			want = (want + page - 1) / page * page;
			void* p = fData ? ::mremap(fData, fCapacity, want, MREMAP_MAYMOVE)
							: ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
			if (p == MAP_FAILED)
				return false;
			fData = static_cast<char*>(p);
			fCapacity = want;
		}
		std::memcpy(fData + fSize, data, n);
		fSize += n;
		return true;
	}
	void release()
	{
		if (fData)
			::munmap(fData, fCapacity);
		fData = nullptr;
		fSize = fCapacity = 0;
	}
	size_t size() const { return fSize; }
	bool empty() const { return fSize == 0; }
	std::string_view view() const { return std::string_view(fData ? fData : "", fSize); }

private:
	char* fData = nullptr;
	size_t fSize = 0;
	size_t fCapacity = 0;
};

struct exchange {
	soap* ctx = nullptr;
	std::string_view out;  // the body to send (chunked output reads from it)
	size_t sent = 0;
	answer_body body;  // the answer's body
	std::string url;   // the endpoint
	std::string contentType;
	int status = 0;
	bool headerStarted = false;
	bool headersDone = false;
	bool chunkedIn = false;
	bool tooLarge = false;
	bool outOfMemory = false;
	int uploadError = 0;
	uint64_t uploadSteps = 0;  // 64 KiB steps reported
	curl_off_t uploaded = 0;
	std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
	bool timedOut = false;
	bool bodyLogged = false;
};

std::string_view header_value(std::string_view line, size_t nameLength)
{
	std::string_view v = line.substr(nameLength);
	while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
		v.remove_prefix(1);
	while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' '))
		v.remove_suffix(1);
	return v;
}

size_t on_header(char* data, size_t size, size_t n, void* user)
{
	auto* x = static_cast<exchange*>(user);
	const std::string_view line(data, size * n);
	x->headerStarted = true;
	x->lastActivity = std::chrono::steady_clock::now();
	if (line.size() > kSoapMaxHeaderLine)
		return 0;
	if (line.substr(0, 5) == "HTTP/") {
		// A new response (after "100 Continue" or a proxy's answer).
		x->headersDone = false;
		x->contentType.clear();
		x->chunkedIn = false;
		const size_t sp = line.find(' ');
		x->status = sp == std::string_view::npos ? 0 : atoi(std::string(line.substr(sp + 1, 3)).c_str());
	} else if (line == "\r\n" || line == "\n") {
		x->headersDone = true;
	} else if (ascii_istarts_with(line, "content-type:")) {
		x->contentType = header_value(line, 13);
	} else if (ascii_istarts_with(line, "transfer-encoding:")) {
		x->chunkedIn = header_value(line, 18).find("chunked") != std::string_view::npos;
	}
	return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user)
{
	auto* x = static_cast<exchange*>(user);
	const size_t bytes = size * n;
	if (x->body.size() + bytes > x->ctx->recv_maxlength) {
		x->tooLarge = true;
		// What came is no answer: its memory goes at once.
		x->body.release();
		return 0;
	}
	if (!x->body.append(data, bytes)) {
		x->outOfMemory = true;
		x->body.release();
		return 0;
	}
	x->lastActivity = std::chrono::steady_clock::now();
	x->ctx->bufidx = (x->ctx->bufidx + bytes) % 65536;
	if (!x->chunkedIn) {
		x->ctx->currentSize += bytes;
		soap_call_progress(x->ctx, 2, 0);
	}
	return bytes;
}

size_t on_read(char* buffer, size_t size, size_t n, void* user)
{
	auto* x = static_cast<exchange*>(user);
	size_t room = size * n;
	if (room > 65536)
		room = 65536;
	const size_t left = x->out.size() - x->sent;
	const size_t bytes = left < room ? left : room;
	memcpy(buffer, x->out.data() + x->sent, bytes);
	x->sent += bytes;
	return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow)
{
	auto* x = static_cast<exchange*>(user);
	const auto now = std::chrono::steady_clock::now();
	if (ulnow != x->uploaded) {
		x->uploaded = ulnow;
		x->lastActivity = now;
	}
	// The receive time-out: seconds without a byte moving (negative:
	// microseconds).
	const int timeout = x->ctx->recv_timeout;
	if (timeout != 0) {
		const auto limit = timeout > 0 ? std::chrono::microseconds(static_cast<int64_t>(timeout) * 1000000)
									   : std::chrono::microseconds(-static_cast<int64_t>(timeout));
		if (now - x->lastActivity > limit) {
			x->timedOut = true;
			return 1;
		}
	}
	const uint64_t steps = static_cast<uint64_t>(ulnow) / 65536;
	while (x->uploadSteps < steps) {
		x->uploadSteps++;
		if (!x->ctx->progress2 || !x->ctx->fullSize2)
			continue;
		x->ctx->currentSize2 += 65536;
		const int r = soap_call_uploadprogress(x->ctx, 2, 0);
		if (r) {
			x->uploadError = r;
			return 1;
		}
	}
	return 0;
}

int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
	auto* x = static_cast<exchange*>(user);
	const std::string_view bytes(data, size);
	if (type == CURLINFO_HEADER_OUT) {
		// The body goes to the log whole, right after its header: masking a
		// secret needs the element in one piece, and the pieces libcurl
		// sends may cut it.
		soap_log_sent(x->ctx, bytes);
		if (!x->bodyLogged) {
			x->bodyLogged = true;
			soap_log_sent(x->ctx, x->out);
		}
	}
	else if (type == CURLINFO_HEADER_IN || type == CURLINFO_DATA_IN)
		soap_log_recv(x->ctx, bytes);
	return 0;
}

// The endpoint for messages: without a user name and password in it.
std::string shown_endpoint(const std::string& url)
{
	const size_t scheme = url.find("://");
	const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
	const size_t at = url.find('@', start);
	const size_t slash = url.find('/', start);
	return at == std::string::npos || (slash != std::string::npos && at > slash) ? url
																				  : url.substr(0, start) + url.substr(at + 1);
}

// The code of a transport failure, with its end-of-file reason.
int transport_error(soap* ctx, CURL* h, CURLcode rc, exchange& x, bool& readPartial)
{
	long oserr = 0;
	curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &oserr);
	ctx->errnum = static_cast<int>(oserr);
	readPartial = false;
	soap_log_test(ctx, "HTTP transfer failed: %s\n", curl_easy_strerror(rc));
	switch (rc) {
	case CURLE_ABORTED_BY_CALLBACK:
		if (!x.timedOut)
			return x.uploadError ? x.uploadError : kSoapEOF;
		break;
	case CURLE_WRITE_ERROR:
		if (x.tooLarge) {
			soap_log_test(ctx, "Answer larger than %llu bytes\n", static_cast<unsigned long long>(ctx->recv_maxlength));
			// The console names the limit: the error code that follows
			// (out of memory, then the login's or call's generic one)
			// would not.
			std::printf("# ERROR: the answer of '%s' is longer than %llu bytes (%s)\n", shown_endpoint(x.url).c_str(),
				static_cast<unsigned long long>(ctx->recv_maxlength), limit_variable(run_limit::download_bytes));
			std::fflush(stdout);
			return kSoapEOM;
		}
		if (x.outOfMemory)
			return kSoapEOM;
		return kSoapEOF;
	case CURLE_OPERATION_TIMEDOUT:
		soap_log_test(ctx, "No complete answer within %lld s (%s)\n",
			static_cast<long long>(limit_of(run_limit::transfer_seconds)), limit_variable(run_limit::transfer_seconds));
		break;
	case CURLE_COULDNT_RESOLVE_HOST:
	case CURLE_COULDNT_RESOLVE_PROXY:
	case CURLE_COULDNT_CONNECT:
	case CURLE_URL_MALFORMAT:
	case CURLE_UNSUPPORTED_PROTOCOL:
		return kSoapTCPError;
	case CURLE_SSL_CONNECT_ERROR:
	case CURLE_PEER_FAILED_VERIFICATION:
	case CURLE_SSL_CERTPROBLEM:
	case CURLE_SSL_CIPHER:
	case CURLE_SSL_CACERT_BADFILE:
		return kSoapSSLError;
	case CURLE_SEND_ERROR: {
		curl_socket_t sock = CURL_SOCKET_BAD;
		curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &sock);
		soap_add_eof_reason(ctx, "[EOF_7] fsend : send %zd bytes through socket %lld failed with err %d",
			static_cast<ssize_t>(x.out.size()), static_cast<long long>(sock), ctx->errnum);
		return kSoapEOF;
	}
	default:
		break;
	}
	// The answer ended early, or never came within the time-out.
	if (!x.headerStarted) {
		soap_add_eof_message(ctx, "[EOF_35] soap_begin_recv : soap_getchar failed");
		return kSoapEOF;
	}
	if (!x.headersDone) {
		soap_add_eof_message(ctx, "[EOF_36] http_parse : soap_getline failed");
		return kSoapEOF;
	}
	readPartial = true;
	return kSoapEOF;
}

}  // namespace

soap_transport::~soap_transport()
{
	if (handle)
		curl_easy_cleanup(static_cast<CURL*>(handle));
}

void soap_http_close(soap* ctx)
{
	ctx->transport.reset();
}

int soap_http_call(soap* ctx, const std::string& endpoint, const std::string& action, const std::string& envelope,
	bool expectAnswer)
{
	std::call_once(stCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
	std::string message;
	int err = soap_build_message(ctx, envelope, message);
	if (err)
		return ctx->error = err;
	if (!ctx->transport)
		ctx->transport = std::make_unique<soap_transport>();
	CURL* h = static_cast<CURL*>(ctx->transport->handle);
	if (!h) {
		h = curl_easy_init();
		if (!h)
			return ctx->error = kSoapEOM;
		ctx->transport->handle = h;
	} else {
		curl_easy_reset(h);  // the kept connection stays
	}
	const bool keepAlive = ctx->mode & kSoapIOKeepAlive;
	const bool chunked = ctx->mode & kSoapIOChunk;
	exchange x;
	x.ctx = ctx;
	x.out = message;
	x.url = endpoint;

	curl_slist* headers = nullptr;
	// The attachment modes shape the message only when it carries
	// attachments; a plain envelope goes out as plain XML.
	const unsigned mode = ctx->mode;
	if (ctx->out_parts.empty())
		ctx->mode &= ~(kSoapEncMTOM | kSoapEncMIME | kSoapEncDIME);
	const std::string type = "Content-Type: " + soap_http_content_type(ctx, message.size());
	ctx->mode = mode;
	headers = curl_slist_append(headers, type.c_str());
	if (chunked)
		headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
	headers = curl_slist_append(headers, keepAlive ? "Connection: keep-alive" : "Connection: close");
	headers = curl_slist_append(headers, "Expect:");
	headers = curl_slist_append(headers, "Accept:");
	std::string soapAction;
	if (ctx->version != 2 || !action.empty()) {
		soapAction = "SOAPAction: \"" + action + "\"";
		headers = curl_slist_append(headers, soapAction.c_str());
	}

	curl_easy_setopt(h, CURLOPT_URL, endpoint.c_str());
	curl_easy_setopt(h, CURLOPT_POST, 1L);
	curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
	curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
	curl_easy_setopt(h, CURLOPT_USERAGENT, ctx->user_agent.c_str());
	curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(h, CURLOPT_FORBID_REUSE, keepAlive ? 0L : 1L);
	curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
	if (chunked) {
		curl_easy_setopt(h, CURLOPT_READFUNCTION, on_read);
		curl_easy_setopt(h, CURLOPT_READDATA, &x);
	} else {
		curl_easy_setopt(h, CURLOPT_POSTFIELDS, message.data());
		curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(message.size()));
	}
	curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
	curl_easy_setopt(h, CURLOPT_HEADERDATA, &x);
	curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
	curl_easy_setopt(h, CURLOPT_WRITEDATA, &x);
	curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
	curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
	curl_easy_setopt(h, CURLOPT_XFERINFODATA, &x);
	if (gSOAPLog) {
		curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
		curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, on_debug);
		curl_easy_setopt(h, CURLOPT_DEBUGDATA, &x);
	}
	if (!ctx->userid.empty()) {
		curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
		curl_easy_setopt(h, CURLOPT_USERNAME, ctx->userid.c_str());
		curl_easy_setopt(h, CURLOPT_PASSWORD, ctx->passwd.c_str());
	}
	// Only the context's proxy: none from the environment.
	curl_easy_setopt(h, CURLOPT_PROXY, ctx->proxy_host.c_str());
	if (!ctx->proxy_host.empty()) {
		curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(ctx->proxy_port));
		if (!ctx->proxy_userid.empty()) {
			curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
			curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, ctx->proxy_userid.c_str());
			curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, ctx->proxy_passwd.c_str());
		}
	}
	if (!ctx->cafile.empty())
		curl_easy_setopt(h, CURLOPT_CAINFO, ctx->cafile.c_str());
	// The connect and the whole exchange are bounded whatever the context
	// says: a peer that sends a byte now and then cannot hold the call
	// (base/runlimits.h).
	const long connectLimit = static_cast<long>(limit_of(run_limit::connect_seconds));
	curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT,
		ctx->connect_timeout > 0 && ctx->connect_timeout < connectLimit ? static_cast<long>(ctx->connect_timeout)
																		: connectLimit);
	long long timeoutMs = limit_of(run_limit::transfer_seconds) * 1000;
	if (ctx->deadline != std::chrono::steady_clock::time_point{}) {
		const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
			ctx->deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0) {
			curl_slist_free_all(headers);
			soap_log_test(ctx, "The login has used its %lld s (%s)\n",
				static_cast<long long>(limit_of(run_limit::transfer_seconds)), limit_variable(run_limit::transfer_seconds));
			soap_http_close(ctx);
			return ctx->error = kSoapEOF;
		}
		timeoutMs = std::min(timeoutMs, left);
	}
	curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
	if (ctx->recv_maxlength > static_cast<uint64_t>(limit_of(run_limit::download_bytes)))
		ctx->recv_maxlength = static_cast<uint64_t>(limit_of(run_limit::download_bytes));
	soap_log_test(ctx, "POST %s (action '%s', %zu bytes)\n", endpoint.c_str(), action.c_str(), message.size());
	const CURLcode rc = curl_easy_perform(h);
	curl_slist_free_all(headers);
	ctx->http_status = x.status;
	ctx->http_content_type = x.contentType;

	bool readPartial = false;
	if (rc != CURLE_OK)
		err = transport_error(ctx, h, rc, x, readPartial);
	// A failed exchange leaves the connection in no known state.
	if (!keepAlive || rc != CURLE_OK)
		soap_http_close(ctx);
	if (rc != CURLE_OK && (!readPartial || !expectAnswer))
		return ctx->error = err;
	if (!expectAnswer)
		return ctx->error = kSoapOK;
	if (!x.headersDone && x.headerStarted)
		soap_add_eof_message(ctx, "[EOF_37] http_parse : EOF in HTTP header, continue anyway");
	if (!readPartial && x.status != 200 && x.status != 202 && x.status != 400 && x.status != 500) {
		soap_log_test(ctx, "HTTP status %d\n", x.status);
		return ctx->error = x.status > 0 ? x.status : kSoapHTTPError;
	}
	if (x.body.empty()) {
		soap_add_eof_message(ctx, "[EOF_35] soap_begin_recv : soap_getchar failed");
		return ctx->error = kSoapEOF;
	}
	err = soap_read_answer(ctx, x.contentType, x.body.view());
	if (!err && readPartial) {
		// The message was whole; only what followed it was lost.
		soap_log_test(ctx, "Connection lost after a complete message\n");
	}
	return ctx->error = err;
}
