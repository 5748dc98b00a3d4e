/*
 * Keeps the context of SOAP calls and gives them their text conversion, tag matching, content
 * types, progress reports and debug logs. Nearly everything hangs on the soap context, which owns
 * copied strings and attachments until soap_end drops them. The namespace table is the exception:
 * the whole process shares it behind stNamespaceLock, and soap_namespaces hands out copies for
 * matching. Reading and writing text both branch on convertutf8, so it has to be set before either
 * starts.
 */
#include "server/soap_runtime.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/asciicase.h"
#include "base/clogfile.h"
#include "base/cstring.h"
#include "base/textconv.h"
#include "base/wordvalues.h"
#include "server/soap_http.h"
#include "server/soap_xml.h"
#include "services/connection.h"
#include "settings/runstate.h"

const char* const kSoap11EnvNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kSoap11EncNs = "http://schemas.xmlsoap.org/soap/encoding/";
const char* const kSoap12EnvNs = "http://www.w3.org/2003/05/soap-envelope";
const char* const kSoap12EncNs = "http://www.w3.org/2003/05/soap-encoding";
const char* const kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsdNs = "http://www.w3.org/2001/XMLSchema";

namespace {

// Guards the table of namespace_table(), which does not lock by itself; its callers here take this
// first.
std::mutex stNamespaceLock;

std::vector<soap_namespace>& namespace_table()
{
	// SOAP-ENV and SOAP-ENC must stay the first two rows, because soap_select_version writes to
	// table[0] and table[1]. The third column is a pattern that soap_match_namespace accepts
	// besides the namespace itself; where it is empty only an exact match counts.
	static std::vector<soap_namespace> table = {
		{"SOAP-ENV", kSoap11EnvNs, "http://www.w3.org/*soap-envelope", ""},
		{"SOAP-ENC", kSoap11EncNs, "http://www.w3.org/*soap-encoding", ""},
		{"xsi", kXsiNs, "http://www.w3.org/*/XMLSchema-instance", ""},
		{"xsd", kXsdNs, "http://www.w3.org/*/XMLSchema", ""},
		{"vomraxsd", "urn:vomra:publishing:1:types", "", ""},
		{"vomra", "urn:vomra:publishing:1", "", ""},
		{"xop", "http://www.w3.org/2004/08/xop/include", "", ""},
		{"wsa", "http://schemas.xmlsoap.org/ws/2004/08/addressing", "", ""},
		{"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd", "", ""},
		{"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd", "", ""},
		{"xmime5", "http://www.w3.org/2005/05/xmlmime", "", ""},
		{"ns1", "urn:vomra:publishing:2", "", ""},
	};
	return table;
}

void write_debug_log(soap* ctx, const std::string& path, std::string_view bytes)
{
	if (!gSOAPLog || !ctx || path.empty() || bytes.empty())
		return;
	clogfile::pwrite(cstring(path), cstring(std::string(bytes)));
}

// '/' counts as an end, so soap_mask_secrets reads an empty name from an end tag and passes it by.
bool is_name_end(char c)
{
	return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool iequal_at(std::string_view text, size_t pos, std::string_view word)
{
	// substr throws when pos lies past the end, hence the test before it.
	return pos <= text.size() && ascii_istarts_with(text.substr(pos), word);
}

}  // namespace

soap::soap()
{
	eof_message = std::make_unique<std::string>();
	// No separator is put between folder and file name, so gDocumentsFolder must end in one for
	// the logs to land inside it.
	const std::string folder = gDocumentsFolder;
	test_log = folder + "_soapTEST.log";
	sent_log = folder + "_soapSENT.log";
	recv_log = folder + "_soapRECV.log";
}

soap::~soap() = default;

soap* soap_new(unsigned mode)
{
	soap* ctx = new soap();
	ctx->mode = mode;
	return ctx;
}

void soap_free(soap* ctx)
{
	delete ctx;
}

// Drops what one call left behind and keeps the context usable: mode, callbacks, timeout, log
// paths and the error code stay. Pointers from soap_strdup and soap_get_multipart are dead
// afterwards.
void soap_end(soap* ctx)
{
	if (!ctx)
		return;
	ctx->doc.reset();
	ctx->in_parts.clear();
	ctx->out_parts.clear();
	ctx->strings.clear();
	ctx->blocks.clear();
	ctx->fault_code.clear();
	ctx->fault_subcode.clear();
	ctx->fault_string.clear();
	ctx->fault_detail.clear();
}

char* soap_strdup(soap* ctx, std::string_view text)
{
	// The caller gets a pointer into the stored string. A short string may keep its characters
	// inside the string object, so this container must not move its elements when it grows.
	ctx->strings.emplace_back(text);
	return ctx->strings.back().data();
}

// --- The additions -------------------------------------------------------

int strcmp2(soap* ctx, const char* str1, const char* str2)
{
	// Two nulls are equal, one null is not. Only zero or non-zero carries meaning, not the sign:
	// "ab" against "abc" and "abc" against "ab" both give 99, the code of 'c'.
	if (!str1 || !str2)
		return str1 == str2 ? 0 : 1;
	if (ctx)
		soap_log_test(ctx, "COMPARE '%s' and '%s'\n", str1, str2);
	size_t i = 0;
	while (str1[i] && str1[i] == str2[i])
		i++;
	const auto u = [](char c) { return static_cast<int>(static_cast<unsigned char>(c)); };
	if (!str1[i] && !str2[i])
		return i ? u(str1[i - 1]) - u(str2[i - 1]) : 0;
	if (!str1[i])
		return u(str2[i]);
	if (!str2[i])
		return u(str1[i]);
	const char* r1 = str1 + i;
	const char* r2 = str2 + i;
	// Lets "return" and "result" pass as one name: they part after "re", which leaves "turn" and
	// "sult". Longer names with these endings match too, such as loginReturn and loginResult.
	if ((!strcmp(r1, "turn") && !strcmp(r2, "sult")) || (!strcmp(r1, "sult") && !strcmp(r2, "turn")))
		return 0;
	return u(*r1) - u(*r2);
}

int soap_error(soap* ctx)
{
	return ctx->error;
}

void soap_settimeout(soap* ctx, int timeout)
{
	ctx->recv_timeout = timeout;
}

soap_multipart* soap_get_multipart(soap* ctx)
{
	// The part stays owned by in_parts; soap_next_multipart goes on from it through the next
	// links.
	if (!ctx || ctx->in_parts.empty())
		return nullptr;
	return ctx->in_parts.front().get();
}

soap_multipart* soap_next_multipart(soap_multipart* part)
{
	return part ? part->next : nullptr;
}

size_t soap_get_multipart_size(const soap_multipart* part)
{
	return part ? part->bytes.size() : 0;
}

const char* soap_get_multipart_ptr(const soap_multipart* part)
{
	// Use it with soap_get_multipart_size: an attachment can contain zero bytes, so a search for
	// one does not give its length.
	return part ? part->bytes.data() : nullptr;
}

const char* soap_get_multipart_id(const soap_multipart* part)
{
	return part ? part->id.c_str() : nullptr;
}

const char* soap_get_multipart_type(const soap_multipart* part)
{
	return part ? part->type.c_str() : nullptr;
}

const char* soap_get_multipart_options(const soap_multipart* part)
{
	return part ? part->options.c_str() : nullptr;
}

const char* soap_get_multipart_location(const soap_multipart* part)
{
	return part ? part->location.c_str() : nullptr;
}

const char* soap_get_multipart_description(const soap_multipart* part)
{
	return part ? part->description.c_str() : nullptr;
}

soap_mime_encoding soap_get_multipart_encoding(const soap_multipart* part)
{
	return part ? part->encoding : SOAP_MIME_NONE;
}

// Takes the pointer by reference to null it, so a second call does nothing. The block must come
// from malloc or its kin, as free releases it.
void soap_freedata(void*& ptr)
{
	if (ptr) {
		free(ptr);
		ptr = nullptr;
	}
}

int soap_call_progress(soap* ctx, int event, int err)
{
	// A fullSize of zero silences the callback just as a missing callback does.
	if (!ctx || !ctx->progress || !ctx->fullSize)
		return 0;
	if (event == 0)
		ctx->currentSize = 0;
	return ctx->progress(event, err, ctx->fullSize, ctx->currentSize, ctx->progress_data);
}

void soap_setprogress(soap* ctx, progress_func func, uint64_t fullSize, void* data)
{
	if (!ctx)
		return;
	// Removing the callback sends event 3 to the old one, which must happen before the assignments
	// below replace it and its data.
	if (!func)
		soap_call_progress(ctx, 3, 0);
	ctx->progress = func;
	ctx->fullSize = fullSize;
	ctx->progress_data = data;
}

// The size argument is ignored; soap_setuploadsize sets fullSize2. With a null func the old
// callback gets event 3, and its answer lands in ctx->error.
void soap_set_uploadprogress(soap* ctx, progress_func func, uint64_t, void* data)
{
	if (!ctx)
		return;
	if (!func)
		soap_call_uploadprogress(ctx, 3, 0);
	ctx->progress2 = func;
	ctx->progress_data2 = data;
}

int soap_call_uploadprogress(soap* ctx, int event, int err)
{
	if (!ctx || !ctx->progress2 || !ctx->fullSize2)
		return 0;
	// Event 3 raises the counter to the full size, so the closing report is complete even if fewer
	// bytes were counted.
	if (event == 0)
		ctx->currentSize2 = 0;
	else if (event == 3)
		ctx->currentSize2 = ctx->fullSize2;
	ctx->error = ctx->progress2(event, err, ctx->fullSize2, ctx->currentSize2, ctx->progress_data2);
	return ctx->error;
}

// Position 1000 gives 65536 - 1000 = 64536. Zero and positions above 65536 give 0, which also
// keeps the unsigned subtraction from wrapping.
void soap_set_current_from_position(soap* ctx, size_t position)
{
	if (ctx)
		ctx->currentSize = position && position <= 65536 ? 65536 - position : 0;
}

int soap_setfullsize(soap* ctx, uint64_t fullSize)
{
	if (!ctx)
		return 0;
	// currentSize has to be set before event 1 goes out, since the callback receives it. The
	// callback's answer is dropped here.
	soap_set_current_from_position(ctx, ctx->bufidx);
	ctx->fullSize = fullSize;
	soap_call_progress(ctx, 1, 0);
	return 0;
}

int soap_setuploadsize(soap* ctx, uint64_t fullSize)
{
	if (!ctx)
		return 0;
	ctx->currentSize2 = 0;
	ctx->fullSize2 = fullSize;
	// soap_call_uploadprogress leaves ctx->error alone when it returns early, so the assignment
	// here clears a former error in that case too.
	ctx->error = soap_call_uploadprogress(ctx, 1, 0);
	return ctx->error;
}

void soap_set_convertutf8(soap* ctx, int16_t convert)
{
	if (ctx)
		ctx->convertutf8 = convert;
}

void soap_set_entities_as_tags(soap* ctx, int16_t entitiesAsTags)
{
	if (ctx)
		ctx->entitiesAsTags = entitiesAsTags;
}

void soap_add_eof_message(soap* ctx, const std::string& txt)
{
	if (!ctx || !ctx->eof_message_enabled || txt.empty() || !ctx->eof_message)
		return;
	std::string& m = *ctx->eof_message;
	// The heading is written once: adding a and then b gives "SOAP_EOF (-1) reason(s) : a, b".
	m += m.empty() ? "SOAP_EOF (-1) reason(s) : " : ", ";
	m += txt;
}

void soap_add_eof_reason(soap* ctx, const char* format, ...)
{
	char buffer[512];
	va_list ap;
	va_start(ap, format);
	// A longer reason is cut to 511 characters.
	vsnprintf(buffer, sizeof buffer, format, ap);
	va_end(ap);
	soap_add_eof_message(ctx, buffer);
}

const char* soap_get_eof_message(soap* ctx)
{
	if (!ctx || !ctx->eof_message)
		return nullptr;
	// Points into the collected text, so a further reason or a reset can invalidate it.
	return ctx->eof_message->c_str();
}

void soap_reset_eof_message(soap* ctx)
{
	if (!ctx)
		return;
	if (!ctx->eof_message)
		ctx->eof_message = std::make_unique<std::string>();
	ctx->eof_message->clear();
}

void soap_enable_eof_message(soap* ctx, int32_t new_state)
{
	if (ctx)
		ctx->eof_message_enabled = new_state;
}

// --- Characters and strings ----------------------------------------------

void soap_pututf8(soap* ctx, std::string& out, unsigned long c)
{
	// With the conversion off the code is cut to one byte and written as it is, so text already in
	// UTF-8 passes unchanged. With it on, 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
	if (!ctx->convertutf8 || c < 0x80) {
		out += static_cast<char>(c);
		return;
	}
	// The mask keeps the value within 31 bits, the most that the six-byte form holds. Each nested
	// level writes the lead byte for its length, and on the way out the six-bit groups follow from
	// high to low.
	c &= 0x7FFFFFFFul;
	if (c < 0x800) {
		out += static_cast<char>(0xC0 | (c >> 6));
	} else {
		if (c < 0x10000) {
			out += static_cast<char>(0xE0 | (c >> 12));
		} else {
			if (c < 0x200000) {
				out += static_cast<char>(0xF0 | (c >> 18));
			} else {
				if (c < 0x4000000) {
					out += static_cast<char>(0xF8 | (c >> 24));
				} else {
					out += static_cast<char>(0xFC | (c >> 30));
					out += static_cast<char>(0x80 | ((c >> 24) & 0x3F));
				}
				out += static_cast<char>(0x80 | ((c >> 18) & 0x3F));
			}
			out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
		}
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
	}
	out += static_cast<char>(0x80 | (c & 0x3F));
}

// Moves p past one code and returns it, or -1 at the end of the text. With the conversion off it
// yields single bytes.
long soap_getutf8(soap* ctx, const char*& p, const char* end)
{
	for (;;) {
		if (p >= end)
			return -1;
		const unsigned long c = static_cast<unsigned char>(*p++);
		if (!ctx->convertutf8 || c < 0x80)
			return static_cast<long>(c);
		int more = 0;
		unsigned long code = 0;
		if (c >= 0xFC && c <= 0xFD) {
			more = 5;
			code = c & 0x01;
		} else if (c >= 0xF8) {
			more = 4;
			code = c & 0x03;
		} else if (c >= 0xF0) {
			more = 3;
			code = c & 0x07;
		} else if (c >= 0xE0) {
			more = 2;
			code = c & 0x0F;
		} else if (c >= 0xC0) {
			more = 1;
			code = c & 0x1F;
		}
		// Latin-1 text that arrives unconverted survives this way: E9 followed by a space comes
		// back as 0xE9.
		if (!more || p >= end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80)
			return static_cast<long>(c);  // a lead byte alone
		// Stops at the first byte that is no continuation, so a sequence cut short yields the bits
		// gathered so far. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
		while (more-- > 0 && p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80)
			code = (code << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
		if (code == 0xFEFF)
			continue;  // byte order mark
		return static_cast<long>(code);
	}
}

void soap_code_to_utf8(unsigned long code, std::string& out)
{
	char bytes[8];
	short n = 0;
	// The converter takes 16 bits, so codes above 0xFFFE become U+FFFD, the replacement character;
	// 0x1F600 is one of them.
	uint16_to_utf8(static_cast<unsigned short>(code > 0xFFFE ? 0xFFFD : code), bytes, &n);
	out.append(bytes, static_cast<size_t>(n));
}

// Tabs and line feeds are escaped only in attributes, where an XML parser would turn them into
// spaces; a carriage return is escaped everywhere, as parsers normalise line ends. Other codes
// below 32 are dropped. Bytes from 0x80 go through soap_pututf8 one at a time.
void soap_string_out(soap* ctx, std::string& out, std::string_view text, bool attr)
{
	for (const char ch : text) {
		const unsigned char c = static_cast<unsigned char>(ch);
		switch (c) {
		case '&': out += "&amp;"; break;
		case '<': out += "&lt;"; break;
		case '>': out += "&gt;"; break;
		case '"': out += attr ? "&quot;" : "\""; break;
		case '\t': out += attr ? "&#x9;" : "\t"; break;
		case '\n': out += attr ? "&#xA;" : "\n"; break;
		case '\r': out += "&#xD;"; break;
		default:
			if (c >= 0x80)
				soap_pututf8(ctx, out, c);
			else if (c >= 32)
				out += static_cast<char>(c);
			break;
		}
	}
}

namespace {

// The value of a numeric reference whose text (after "&#") is ref; false for
// a text XML does not allow there.
bool reference_value(std::string_view ref, unsigned long& value)
{
	if (ref.empty() || ref.size() > 15)
		return false;
	int base = 10;
	size_t i = 0;
	if (ref[0] == 'x' || ref[0] == 'X') {
		base = 16;
		i = 1;
	}
	// An x without digits is refused. "x41" gives 4 * 16 + 1 = 65, the same as "65".
	if (i >= ref.size())
		return false;
	value = 0;
	for (; i < ref.size(); i++) {
		const char c = ref[i];
		int d;
		if (c >= '0' && c <= '9')
			d = c - '0';
		else if (base == 16 && c >= 'a' && c <= 'f')
			d = c - 'a' + 10;
		else if (base == 16 && c >= 'A' && c <= 'F')
			d = c - 'A' + 10;
		else
			return false;
		value = value * base + d;
	}
	return true;
}

// One code read by the runtime into a string: the low byte with the
// conversion on, else the byte as it came.
void put_read_code(soap* ctx, std::string& out, long code)
{
	// With the conversion off the code is written as UTF-8, so 0xE9 becomes C3 A9.
	if (ctx->convertutf8)
		out += static_cast<char>(code & 0xFF);
	else
		soap_code_to_utf8(static_cast<unsigned long>(code), out);
}

}  // namespace

// Appends to out without clearing it. stringContent changes only how numeric references are taken:
// they may lack the ';', and their codes are written as UTF-8 or as a tag instead of through
// put_read_code.
void soap_string_in(soap* ctx, std::string_view raw, std::string& out, bool stringContent)
{
	if (stringContent)
		ctx->stringin = 1;
	const char* p = raw.data();
	const char* end = p + raw.size();
	while (p < end) {
		// References inside CDATA are not resolved. Decoding is bounded by stop, so a broken
		// multi-byte sequence cannot swallow the closing mark; without that mark the section runs
		// to the end.
		if (*p == '<' && std::string_view(p, end - p).substr(0, 9) == "<![CDATA[") {
			p += 9;
			const std::string_view rest(p, end - p);
			const size_t close = rest.find("]]>");
			const char* stop = close == std::string_view::npos ? end : p + close;
			while (p < stop) {
				const unsigned char b = static_cast<unsigned char>(*p);
				const long c = soap_getutf8(ctx, p, stop);
				if (c < 0)
					break;
				if (ctx->convertutf8)
					out += static_cast<char>(c & 0xFF);
				else
					out += static_cast<char>(b);
			}
			p = close == std::string_view::npos ? end : stop + 3;
			continue;
		}
		if (*p == '&') {
			// A reference ends at ';' within a few characters; the search
			// never runs on through the text (no quadratic scan of "&&&...").
			const std::string_view rest(p + 1, std::min<size_t>(end - p - 1, 20));
			const size_t semi = rest.find(';');
			std::string_view name = semi == std::string_view::npos ? rest : rest.substr(0, semi);
			// Counts '&' and ';' besides the name: for amp, semi is 3 and used is 5. Without a ';'
			// the sum wraps, but then it is either replaced below or not used.
			size_t used = semi + 2;
			if (semi == std::string_view::npos && !name.empty() && name[0] == '#') {
				// Without ';' the reference is its letters and digits.
				size_t n = 1;
				// The limit of 16 includes the '#', which leaves the 15 characters reference_value
				// takes. For "&#65 b" the name is "#65" and used is 4, so the space stays in the
				// text.
				while (n < name.size() && n < 16 && isalnum(static_cast<unsigned char>(name[n])))
					n++;
				name = name.substr(0, n);
				used = n + 1;
			}
			if (!name.empty() && name[0] == '#' && (semi != std::string_view::npos || stringContent)) {
				// A malformed or zero reference still yields a character, U+FFFD.
				unsigned long value = 0;
				if (!reference_value(name.substr(1), value) || value == 0)
					value = 0xFFFD;
				if (stringContent) {
					if (ctx->entitiesAsTags) {
						char tag[24];
						snprintf(tag, sizeof tag, "<0x%.4lX>", value);
						out += tag;
					} else {
						soap_code_to_utf8(value, out);
					}
				} else {
					put_read_code(ctx, out, static_cast<long>(value));
				}
				p += used;
				continue;
			}
			if (semi != std::string_view::npos) {
				static constexpr word_row<char> kEntities[] = {
					{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
				const char c = word_value(name, kEntities, 0);
				// An unknown name gives 0, so its '&' is kept as text and reading goes on right
				// behind it.
				if (c) {
					out += c;
					p += used;
					continue;
				}
			}
			out += '&';
			p++;
			continue;
		}
		const unsigned char b = static_cast<unsigned char>(*p);
		if (b < 0x80 || !ctx->convertutf8) {
			out += static_cast<char>(b);
			p++;
			continue;
		}
		const long c = soap_getutf8(ctx, p, end);
		// -1 comes back here only when a byte order mark ends the text; p has moved past it, so
		// the loop still ends.
		if (c >= 0)
			out += static_cast<char>(c & 0xFF);
	}
	ctx->stringin = 0;
}

// --- Names and namespaces ------------------------------------------------

bool soap_match_pattern(std::string_view pattern, std::string_view text)
{
	// Greedy match with the last star as the only backtracking point: linear
	// in practice for the table's patterns, never worse than their product.
	size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
	// After a mismatch the last star takes one more character and matching resumes behind it. For
	// a*c and abbc the star takes nothing, then b, then bb, and the c fits.
	while (t < text.size()) {
		if (p < pattern.size() && pattern[p] == '*') {
			star = p++;
			mark = t;
		} else if (p < pattern.size() && pattern[p] == text[t]) {
			p++;
			t++;
		} else if (star != std::string_view::npos) {
			p = star + 1;
			t = ++mark;
		} else {
			return false;
		}
	}
	while (p < pattern.size() && pattern[p] == '*')
		p++;
	return p == pattern.size();
}

bool soap_match_namespace(const std::vector<soap_namespace>& table, std::string_view id, std::string_view uri)
{
	// The first row with this id decides; later rows with the same id are not reached.
	for (const soap_namespace& row : table) {
		if (row.id != id)
			continue;
		if (row.ns == uri)
			return true;
		return !row.in.empty() && soap_match_pattern(row.in, uri);
	}
	return false;
}

bool soap_match_tag(soap* ctx, std::string_view received, std::string_view receivedNs, std::string_view expected,
	const std::vector<soap_namespace>& table)
{
	const size_t rc = received.find(':');
	const size_t ec = expected.find(':');
	const std::string rl(rc == std::string_view::npos ? received : received.substr(rc + 1));
	const std::string el(ec == std::string_view::npos ? expected : expected.substr(ec + 1));
	// strcmp2 lets "return" stand for "result"; the plain comparison before it spares equal names
	// the extra call and its log line.
	if (rl != el && strcmp2(ctx, rl.c_str(), el.c_str()) != 0)
		return false;
	// An expected name without a prefix matches in any namespace.
	if (ec == std::string_view::npos)
		return true;
	const std::string_view prefix = expected.substr(0, ec);
	bool known = false;
	for (const soap_namespace& row : table)
		known = known || row.id == prefix;
	// A prefix the table does not know has no namespace to compare, so the two prefixes themselves
	// must be equal.
	if (!known)
		return rc != std::string_view::npos && received.substr(0, rc) == prefix;
	return soap_match_namespace(table, prefix, receivedNs);
}

// Callers match against this copy without holding the lock; later changes to the table do not
// reach it.
std::vector<soap_namespace> soap_namespaces()
{
	std::lock_guard<std::mutex> lock(stNamespaceLock);
	return namespace_table();
}

// Changes an existing row and adds none. The row's pattern stays, so namespaces it covers are
// still accepted.
bool soap_set_namespace(const std::string& prefix, const std::string& uri)
{
	std::lock_guard<std::mutex> lock(stNamespaceLock);
	for (soap_namespace& row : namespace_table()) {
		if (row.id == prefix) {
			row.ns = uri;
			return true;
		}
	}
	return false;
}

// Acts on the whole process, not on one context, and takes any value but 1 as SOAP 1.2. Both rows
// change under one lock, so no copy holds a mixed pair.
void soap_select_version(int version)
{
	std::lock_guard<std::mutex> lock(stNamespaceLock);
	std::vector<soap_namespace>& table = namespace_table();
	table[0].ns = version == 1 ? kSoap11EnvNs : kSoap12EnvNs;
	table[1].ns = version == 1 ? kSoap11EncNs : kSoap12EncNs;
}

// --- Content types -------------------------------------------------------

const char* soap_default_content_type(int version, soap_content_setting which)
{
	// Indexed by soap_content_setting, so the entries must keep the order of that enum.
	static const char* const soap11[] = {"application/xop+xml; charset=utf-8", "text/xml; charset=utf-8",
		"application/xop+xml; text/xml; charset=utf-8", "text/xml; charset=utf-8", "text/xml; charset=utf-8"};
	static const char* const soap12[] = {"application/soap+xml; charset=utf-8", "application/soap+xml; charset=utf-8",
		"application/xop+xml; charset=utf-8; type=\"application/soap+xml\"", "application/soap+xml; charset=utf-8",
		"application/soap+xml; charset=utf-8"};
	return (version == 1 ? soap11 : soap12)[which];
}

namespace {

const char* default_type(soap* ctx)
{
	return soap_default_content_type(ctx->version, kSoapCtHttp);
}

// Both the HTTP content type and the root part header ask this, so the two agree on whether a
// message is framed.
bool mime_framed(soap* ctx)
{
	return (ctx->mode & (kSoapEncMIME | kSoapEncMTOM)) && !ctx->mime_boundary.empty() &&
		ctx->mime_boundary.size() + ctx->mime_start.size() < 944;
}

}  // namespace

std::string soap_http_content_type(soap* ctx, uint64_t count)
{
	// Later choices override earlier ones: first the context's type or the default, then the
	// multipart type for version 2 with a body, then what MTOM or DIME calls for.
	std::string type = ctx->http_type.empty() ? default_type(ctx) : ctx->http_type;
	std::string startInfo;
	if (ctx->version == 2 && (count > 0 || (ctx->mode & kSoapIOChunk)) && !ctx->http_multipart_type.empty())
		type = ctx->http_multipart_type;
	if (ctx->mode & kSoapEncMTOM) {
		if (!ctx->http_multipart_type.empty())
			type = ctx->http_multipart_type;
		startInfo = ctx->http_multipart_start_info;
	} else if (ctx->mode & kSoapEncDIME) {
		type = "application/dime";
	}
	if (!mime_framed(ctx))
		return type;
	// Only the part before the first ';' goes into the type parameter: "text/xml; charset=utf-8"
	// gives "text/xml".
	std::string value = "multipart/related; boundary=\"" + ctx->mime_boundary + "\"; type=\"" +
		type.substr(0, type.find(';')) + "\"";
	if (!ctx->mime_start.empty())
		value += "; start=\"" + ctx->mime_start + "\"";
	if (!startInfo.empty())
		value += "; start-info=\"" + startInfo + "\"";
	return value;
}

std::string soap_root_part_header(soap* ctx)
{
	if (!mime_framed(ctx) || ctx->mime_start.empty())
		return std::string();
	std::string type;
	if ((ctx->mode & kSoapEncDIME) && !(ctx->mode & kSoapEncMTOM))
		type = "application/dime";
	else if (ctx->mode & kSoapEncMTOM)
		type = ctx->soap_multipart_type.empty() ? default_type(ctx) : ctx->soap_multipart_type;
	else
		type = ctx->soap_type.empty() ? default_type(ctx) : ctx->soap_type;
	return "--" + ctx->mime_boundary + "\r\nContent-Type: " + type +
		"\r\nContent-Transfer-Encoding: binary\r\nContent-ID: " + ctx->mime_start + "\r\n\r\n";
}

// --- Debug logs ----------------------------------------------------------

void soap_log_test(soap* ctx, const char* format, ...)
{
	if (!gSOAPLog || !ctx)
		return;
	char buffer[2048];
	va_list ap;
	va_start(ap, format);
	vsnprintf(buffer, sizeof buffer, format, ap);
	va_end(ap);
	write_debug_log(ctx, ctx->test_log, buffer);
}

void soap_log_sent(soap* ctx, std::string_view bytes)
{
	// write_debug_log tests the switch again, but testing it here spares the masking of a whole
	// message while logging is off.
	if (!gSOAPLog || !ctx)
		return;
	write_debug_log(ctx, ctx->sent_log, soap_mask_secrets(bytes));
}

void soap_log_recv(soap* ctx, std::string_view bytes)
{
	write_debug_log(ctx, ctx->recv_log, bytes);
}

std::string soap_mask_secrets(std::string_view bytes)
{
	static const char* const kMask = "********";
	std::string out;
	out.reserve(bytes.size());
	size_t i = 0;
	// The first byte begins a line. Header names count only at a line start, so the same word
	// further along is left alone.
	bool lineStart = true;
	while (i < bytes.size()) {
		// An Authorization or Proxy-Authorization header: the value goes.
		if (lineStart) {
			size_t nameLen = 0;
			if (iequal_at(bytes, i, "authorization:"))
				nameLen = 14;
			else if (iequal_at(bytes, i, "proxy-authorization:"))
				nameLen = 20;
			if (nameLen) {
				out.append(bytes.substr(i, nameLen));
				out += ' ';
				out += kMask;
				i += nameLen;
				// The line end is left for the ordinary copying below, which sets lineStart again
				// at the line feed.
				while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
					i++;
				continue;
			}
		}
		const char c = bytes[i];
		lineStart = c == '\n';
		if (c != '<') {
			out += c;
			i++;
			continue;
		}
		// A start tag: <[prefix:]passwd ...> or <[prefix:]password ...>.
		size_t n = i + 1;
		while (n < bytes.size() && !is_name_end(bytes[n]) && n - i < kSoapMaxName)
			n++;
		std::string_view name = bytes.substr(i + 1, n - i - 1);
		// Without its prefix, ns1:password is treated like password.
		const size_t colon = name.find(':');
		if (colon != std::string_view::npos)
			name = name.substr(colon + 1);
		if (name != "passwd" && name != "password") {
			out += c;
			i++;
			continue;
		}
		const size_t close = bytes.find('>', n);
		// A self-closing tag has no content and an unfinished one has no end, so both are copied
		// as they stand.
		if (close == std::string_view::npos || bytes[close - 1] == '/') {
			const size_t stop = close == std::string_view::npos ? bytes.size() : close + 1;
			out.append(bytes.substr(i, stop - i));
			i = stop;
			continue;
		}
		out.append(bytes.substr(i, close + 1 - i));
		size_t contentEnd = bytes.find('<', close + 1);
		if (contentEnd == std::string_view::npos)
			contentEnd = bytes.size();
		// An empty element gets no stars. The content abc becomes eight stars, a fixed number that
		// does not show the length.
		if (contentEnd > close + 1)
			out += kMask;
		i = contentEnd;
	}
	return out;
}
