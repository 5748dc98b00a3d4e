#pragma once
// soap_runtime: the runtime context of the publishing-server client.
//
// One context (`soap`) belongs to one connection. It carries the transport
// settings (SOAP version, keep-alive, chunked output, MIME/MTOM/DIME modes,
// time-outs, proxy and login), the error code of the last call with the
// collected end-of-file reasons, the attachments to send with the next
// message and those received with the last one, the parsed answer, and the
// switches for text conversion, numeric character references and progress
// reports. The HTTP exchange lives in soap_http.h, the XML reader in
// soap_xml.h, attachments in soap_attach.h and envelopes in soap_envelope.h.
//
// Process-wide: the namespace table (guarded by its own mutex; every call
// works on a copy taken when it starts) and the debug-log switch gSOAPLog of
// the data-pool login with gDocumentsFolder as the folder of the debug logs.
//
// Failure: integer codes (soap_code), 0 on success. Nothing throws.
//
// Threads: a context is used by one thread at a time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The error codes of the runtime; their texts are those of the connection's
// error report.
enum soap_code : int {
	kSoapOK = 0,
	kSoapEOF = -1,
	kSoapCliFault = 1,
	kSoapSvrFault = 2,
	kSoapTagMismatch = 3,
	kSoapType = 4,
	kSoapSyntaxError = 5,
	kSoapNoTag = 6,
	kSoapIOB = 7,
	kSoapMustUnderstand = 8,
	kSoapNamespace = 9,
	kSoapFatalError = 11,
	kSoapFault = 12,
	kSoapNoData = 14,
	kSoapEOM = 20,
	kSoapHdr = 22,
	kSoapDuplicateId = 24,
	kSoapMissingId = 25,
	kSoapHref = 26,
	kSoapTCPError = 28,
	kSoapHTTPError = 29,
	kSoapSSLError = 30,
	kSoapDimeError = 32,
	kSoapDimeMismatch = 34,
	kSoapDimeEnd = 35,
	kSoapMimeError = 36,
	kSoapMimeHref = 37,
	kSoapMimeEnd = 38,
	kSoapVersionMismatch = 39,
	kSoapLength = 45,
	kSoapNoResult = 1001  // a call that gave no result
};

// Mode flags of a context.
constexpr unsigned kSoapIOChunk = 0x04;      // chunked output instead of Content-Length
constexpr unsigned kSoapIOKeepAlive = 0x10;  // keep the connection between calls
constexpr unsigned kSoapEncDIME = 0x80;      // attachments as DIME records
constexpr unsigned kSoapEncMIME = 0x100;     // attachments as MIME parts
constexpr unsigned kSoapEncMTOM = 0x200;     // MTOM/XOP packaging

// Bounds of what a context reads from outside: past them a call fails with a
// code, never with unbounded work.
constexpr uint64_t kSoapMaxMessage = 512ull << 20;     // whole HTTP body, attachments included
constexpr uint64_t kSoapMaxEnvelope = 64ull << 20;     // the XML of one message
constexpr int kSoapMaxDepth = 256;                     // element nesting
constexpr int kSoapMaxAttributes = 256;                // attributes of one element
constexpr size_t kSoapMaxName = 1024;                  // bytes of a name
constexpr size_t kSoapMaxParts = 4096;                 // attachments of one message
constexpr size_t kSoapMaxHeaderLine = 65536;           // bytes of one HTTP header line
constexpr int kSoapMaxHrefHops = 16;                   // chained multi-reference hops

enum soap_mime_encoding {
	SOAP_MIME_NONE = 0,
	SOAP_MIME_7BIT = 1,
	SOAP_MIME_8BIT = 2,
	SOAP_MIME_BINARY = 3,
	SOAP_MIME_QUOTED_PRINTABLE = 4,
	SOAP_MIME_BASE64 = 5,
	SOAP_MIME_IETF_TOKEN = 6,
	SOAP_MIME_X_TOKEN = 7
};

// Progress callback: (event, error, full size, current size, data).
// Events: 0 restart, 1 start, 2 step, 3 end.
typedef int (*progress_func)(int event, int err, uint64_t fullSize, uint64_t currentSize, void* data);

// One attachment received with the last message (or queued for sending).
struct soap_multipart {
	std::string bytes;
	std::string id;  // Content-ID without angle brackets (DIME: the record id)
	std::string type;
	std::string options;
	std::string location;
	std::string description;
	soap_mime_encoding encoding = SOAP_MIME_NONE;
	soap_multipart* next = nullptr;  // the next one of the same message
};

// A row of the namespace table: prefix, URI, accepted variant ('*' matches
// any text), URI written (empty: the URI).
struct soap_namespace {
	std::string id;
	std::string ns;
	std::string in;
	std::string out;
};

struct soap_doc;
struct soap_transport;

struct soap {
	// The runtime's own members.
	int error = kSoapOK;
	int errnum = 0;  // system error number of the last transport failure
	unsigned mode = 0;
	int version = 1;  // SOAP 1.1 or 1.2
	int recv_timeout = 0;  // seconds, 0 = none
	int send_timeout = 0;
	int connect_timeout = 0;
	uint64_t recv_maxlength = kSoapMaxMessage;
	// The end of the time a whole login may take (all its tries); before
	// and after a login the epoch: each exchange then has its own time.
	std::chrono::steady_clock::time_point deadline{};
	uint64_t recv_maxenvelope = kSoapMaxEnvelope;
	std::string userid, passwd;  // Basic authorization at the server
	std::string proxy_host, proxy_userid, proxy_passwd;
	int proxy_port = 8080;
	std::string cafile;
	std::string encodingStyle;  // empty: literal messages
	std::string user_agent = "gSOAP/2.7";
	// The last SOAP Fault read.
	std::string fault_code, fault_subcode, fault_string, fault_detail;
	// The HTTP status and content type of the last answer.
	int http_status = 0;
	std::string http_content_type;
	// MIME output: boundary and start id (set when attachments are sent).
	std::string mime_boundary, mime_start;
	// Attachments to send with the next message, in order.
	std::vector<soap_multipart> out_parts;
	// Attachments received with the last message, linked in order.
	std::vector<std::unique_ptr<soap_multipart>> in_parts;
	// The namespace table of the current call (a copy of the process-wide
	// one, with the envelope rows of this context's SOAP version).
	std::vector<soap_namespace> namespaces;
	// The parsed answer of the last call; lives until soap_end.
	std::unique_ptr<soap_doc> doc;
	std::unique_ptr<soap_transport> transport;
	// Texts and records handed out by the readers; they live until soap_end.
	std::deque<std::string> strings;
	std::vector<std::shared_ptr<void>> blocks;

	// Additions.
	int16_t convertutf8 = 1;
	int16_t entitiesAsTags = 0;
	progress_func progress = nullptr;
	uint64_t fullSize = 0;
	uint64_t currentSize = 0;
	void* progress_data = nullptr;
	progress_func progress2 = nullptr;
	uint64_t fullSize2 = 0;
	uint64_t currentSize2 = 0;
	void* progress_data2 = nullptr;
	int16_t stringin = 0;
	size_t bufidx = 0;  // read position in the 64 KiB input buffer
	std::string http_multipart_type;  // empty: not set
	std::string http_multipart_start_info;
	std::string soap_multipart_type;
	std::string http_type;
	std::string soap_type;
	std::unique_ptr<std::string> eof_message;
	int32_t eof_message_enabled = 1;
	// The three debug logs (messages, bytes sent, bytes received).
	std::string test_log, sent_log, recv_log;

	soap();
	~soap();
	soap(const soap&) = delete;
	soap& operator=(const soap&) = delete;
};

// A new context with the mode flags; soap_free deletes it.
soap* soap_new(unsigned mode);
void soap_free(soap* ctx);
// Releases what the last call received (the answer, its attachments, the
// fault) and the queued attachments; the settings stay.
void soap_end(soap* ctx);

// A text, a zeroed record or a zeroed array that lives in the context until
// soap_end.
char* soap_strdup(soap* ctx, std::string_view text);
template <class T>
T* soap_new_block(soap* ctx)
{
	std::shared_ptr<T> block = std::make_shared<T>();
	ctx->blocks.push_back(block);
	return block.get();
}
template <class T>
T* soap_new_array(soap* ctx, size_t n)
{
	std::shared_ptr<T[]> block(new T[n ? n : 1]());
	ctx->blocks.push_back(std::shared_ptr<void>(block, block.get()));
	return block.get();
}

// --- The additions -------------------------------------------------------
int strcmp2(soap* ctx, const char* str1, const char* str2);
int soap_error(soap* ctx);
void soap_settimeout(soap* ctx, int timeout);
soap_multipart* soap_get_multipart(soap* ctx);
soap_multipart* soap_next_multipart(soap_multipart* part);
size_t soap_get_multipart_size(const soap_multipart* part);
const char* soap_get_multipart_ptr(const soap_multipart* part);
const char* soap_get_multipart_id(const soap_multipart* part);
const char* soap_get_multipart_type(const soap_multipart* part);
const char* soap_get_multipart_options(const soap_multipart* part);
const char* soap_get_multipart_location(const soap_multipart* part);
const char* soap_get_multipart_description(const soap_multipart* part);
soap_mime_encoding soap_get_multipart_encoding(const soap_multipart* part);
// Releases a block from malloc and sets the pointer to null.
void soap_freedata(void*& ptr);
int soap_call_progress(soap* ctx, int event, int err);
void soap_setprogress(soap* ctx, progress_func func, uint64_t fullSize, void* data);
void soap_set_uploadprogress(soap* ctx, progress_func func, uint64_t fullSize, void* data);
int soap_call_uploadprogress(soap* ctx, int event, int err);
int soap_setfullsize(soap* ctx, uint64_t fullSize);
int soap_setuploadsize(soap* ctx, uint64_t fullSize);
void soap_set_convertutf8(soap* ctx, int16_t convert);
void soap_set_entities_as_tags(soap* ctx, int16_t entitiesAsTags);
void soap_add_eof_message(soap* ctx, const std::string& txt);
const char* soap_get_eof_message(soap* ctx);
void soap_reset_eof_message(soap* ctx);
void soap_enable_eof_message(soap* ctx, int32_t new_state);
// printf-style reason: formats and adds it.
void soap_add_eof_reason(soap* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The receive position hook: currentSize from the read position in the
// 64 KiB input buffer (65536 minus the position, 0 for position 0).
void soap_set_current_from_position(soap* ctx, size_t position);

// --- Characters and strings ----------------------------------------------
// The runtime's character output: one code appended to out.
void soap_pututf8(soap* ctx, std::string& out, unsigned long code);
// The runtime's character input at p (advanced); -1 at the end.
long soap_getutf8(soap* ctx, const char*& p, const char* end);
// The UTF-8 bytes of a code for numeric references: one byte up to 0x7F,
// two up to 0x7FF, three up to 0xFFFE, U+FFFD above.
void soap_code_to_utf8(unsigned long code, std::string& out);
// Writes the text as XML content (attr: as an attribute value), escaping
// markup and converting bytes by convertutf8. Control characters other than
// tab, line feed and carriage return are left out: XML cannot carry them.
void soap_string_out(soap* ctx, std::string& out, std::string_view text, bool attr = false);
// Reads the raw text of an element or attribute (entities, character
// references and CDATA sections still in it). stringContent: the content of
// a string element, where numeric references follow entitiesAsTags.
void soap_string_in(soap* ctx, std::string_view raw, std::string& out, bool stringContent);

// --- Names and namespaces ------------------------------------------------
// The tolerant match of a received name (qualified or not, with its
// namespace URI) and an expected qualified name ("prefix:local" or
// "local"): local names equal or strcmp2 0, then the namespaces.
bool soap_match_tag(soap* ctx, std::string_view received, std::string_view receivedNs, std::string_view expected,
	const std::vector<soap_namespace>& table);
// True when uri stands for the table's prefix id (its URI or its variant).
bool soap_match_namespace(const std::vector<soap_namespace>& table, std::string_view id, std::string_view uri);
// '*' matches any text.
bool soap_match_pattern(std::string_view pattern, std::string_view text);

// The process-wide namespace table: a copy, and its setters.
std::vector<soap_namespace> soap_namespaces();
// Sets the URI of a row (the prefixes "vomra", "vomraxsd" and "ns1" are
// settings); false for an unknown prefix.
bool soap_set_namespace(const std::string& prefix, const std::string& uri);
// Version 1: the SOAP 1.1 envelope and encoding rows; else SOAP 1.2.
void soap_select_version(int version);
// The namespace names of the standards.
extern const char* const kSoap11EnvNs;
extern const char* const kSoap11EncNs;
extern const char* const kSoap12EnvNs;
extern const char* const kSoap12EncNs;
extern const char* const kXsiNs;
extern const char* const kXsdNs;

// --- Content types -------------------------------------------------------
// The five content-type settings of a context and their defaults by SOAP
// version (1: SOAP 1.1, else 1.2), used where a setting is left empty.
enum soap_content_setting {
	kSoapCtHttpMultipart,
	kSoapCtHttpMultipartStartInfo,
	kSoapCtSoapMultipart,
	kSoapCtHttp,
	kSoapCtSoap
};
const char* soap_default_content_type(int version, soap_content_setting which);
// The value of the HTTP Content-Type of a message (html/file: the special
// responses a client never sends; count: the body's length, chunked output
// counts as a body).
std::string soap_http_content_type(soap* ctx, uint64_t count);
// The header of the root MIME part; empty when no boundary or start id is
// set or the two are too long.
std::string soap_root_part_header(soap* ctx);

// --- Debug logs ----------------------------------------------------------
// Written only while gSOAPLog is on: messages (printf-style), bytes sent
// (secrets masked) and bytes received.
void soap_log_test(soap* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void soap_log_sent(soap* ctx, std::string_view bytes);
void soap_log_recv(soap* ctx, std::string_view bytes);
// The text with the content of every passwd and password element and the
// values of Authorization and Proxy-Authorization headers replaced by
// asterisks.
std::string soap_mask_secrets(std::string_view bytes);
