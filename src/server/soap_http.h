#pragma once
// soap_http: the HTTP exchange of one SOAP message, on libcurl.
//
// A POST of HTTP 1.1 to the endpoint (to a proxy when one is set, with Basic
// proxy authorization), with the headers of the message: the content type of
// the context's mode (soap_http_content_type), "SOAPAction" with the action in
// double quotes (with SOAP 1.2 only for a non-empty action), "Connection"
// keep-alive or close, Basic "Authorization" when the context has a user, and
// Content-Length or chunked framing. The connection stays open between calls
// while keep-alive is on. The answer's body is read up to the context's
// bound, then split (MIME, DIME) and parsed into the context's document.
//
// Transport failures become the runtime's codes: no connection kSoapTCPError,
// TLS kSoapSSLError, an answer too large kSoapEOM, an HTTP status other than
// 200, 202, 400 and 500 that status, and an input that ends early kSoapEOF
// with its end-of-file reason. A send callback that answers non-zero stops
// the upload and its answer is the code.

#include <string>

struct soap;

// The connection kept by a context (libcurl handle); see soap_http.cpp.
struct soap_transport {
	void* handle = nullptr;
	~soap_transport();
};

// Sends the envelope (with the context's queued attachments) and, when
// expectAnswer, reads the answer into ctx->doc. 0 or a code, also left in
// ctx->error.
int soap_http_call(soap* ctx, const std::string& endpoint, const std::string& action, const std::string& envelope,
	bool expectAnswer);

// Drops the kept connection.
void soap_http_close(soap* ctx);
