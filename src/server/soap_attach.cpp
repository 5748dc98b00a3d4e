/*
 * Takes received SOAP bodies apart and puts outgoing ones together. soap_split_message chooses by
 * content type between split_mime, split_dime and passing the body on whole; root comes back as a
 * view, so both the body and storage must outlive it and stay unchanged. The other parts are
 * appended to ctx->in_parts, and those added before a failure stay there. In the other direction
 * soap_build_message reads ctx->out_parts and ctx->mode, and for MIME it leaves the boundary and
 * the start id in the context.
 */
#include "server/soap_attach.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "base/asciicase.h"
#include "base/base64.h"

namespace {

constexpr size_t kMaxPartHeader = 65536;

// The result is a view into s and lives no longer than the caller's text. A '\r' is cut at the end
// only: " base64\r" gives "base64".
std::string_view trim(std::string_view s)
{
	while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
		s.remove_prefix(1);
	while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
		s.remove_suffix(1);
	return s;
}

// Brings Content-ID values and the start parameter to one form, so that they can be compared:
// "<part1>" and "part1" both give part1. Only a complete pair is removed; "<part1" stays as it is.
std::string strip_angles(std::string_view id)
{
	id = trim(id);
	if (id.size() >= 2 && id.front() == '<' && id.back() == '>')
		id = id.substr(1, id.size() - 2);
	return std::string(id);
}

// The name is compared without regard to case, and an unknown one gives SOAP_MIME_NONE. split_mime
// acts on SOAP_MIME_BASE64 alone; the other values are merely recorded in the part.
soap_mime_encoding encoding_of(std::string_view value)
{
	value = trim(value);
	struct row {
		const char* name;
		soap_mime_encoding encoding;
	} rows[] = {{"7bit", SOAP_MIME_7BIT}, {"8bit", SOAP_MIME_8BIT}, {"binary", SOAP_MIME_BINARY},
		{"quoted-printable", SOAP_MIME_QUOTED_PRINTABLE}, {"base64", SOAP_MIME_BASE64},
		{"ietf-token", SOAP_MIME_IETF_TOKEN}, {"x-token", SOAP_MIME_X_TOKEN}};
	for (const row& r : rows) {
		if (ascii_iequals(value, r.name))
			return r.encoding;
	}
	return SOAP_MIME_NONE;
}

const char* encoding_name(soap_mime_encoding e)
{
	switch (e) {
	case SOAP_MIME_7BIT: return "7bit";
	case SOAP_MIME_8BIT: return "8bit";
	case SOAP_MIME_QUOTED_PRINTABLE: return "quoted-printable";
	case SOAP_MIME_BASE64: return "base64";
	default: return "binary";
	}
}

// The list holds pointers, so a part keeps its address when the vector grows. That is what keeps
// the next links and the returned pointer valid.
soap_multipart* add_part(soap* ctx)
{
	ctx->in_parts.push_back(std::make_unique<soap_multipart>());
	soap_multipart* part = ctx->in_parts.back().get();
	if (ctx->in_parts.size() > 1)
		ctx->in_parts[ctx->in_parts.size() - 2]->next = part;
	return part;
}

// Line breaks and blanks are dropped first, because Base64 text in a message is usually broken
// into lines.
void decode_base64(std::string& bytes)
{
	std::string text;
	for (const char c : bytes) {
		if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
			text += c;
	}
	unsigned int len = static_cast<unsigned int>(text.size());
	std::unique_ptr<unsigned char[]> decoded(Base64Decode(reinterpret_cast<const unsigned char*>(text.data()), len));
	bytes.assign(reinterpret_cast<const char*>(decoded.get()), len);
}

// At the top of each round pos stands just behind a delimiter, and what follows there decides
// between another part and the end. root is set only on success.
int split_mime(soap* ctx, std::string_view contentType, std::string_view body, std::string& storage,
	std::string_view& root)
{
	const std::string boundary = soap_header_param(contentType, "boundary");
	// An absent boundary arrives as an empty string; the delimiter would then be a bare "\r\n--",
	// which ordinary content can contain.
	if (boundary.empty() || boundary.size() > 256) {
		soap_log_test(ctx, "MIME message without a usable boundary\n");
		return kSoapMimeError;
	}
	const std::string start = strip_angles(soap_header_param(contentType, "start"));
	// The line end in front belongs to the delimiter, so the content of a part stops before it and
	// gains no extra "\r\n".
	const std::string delimiter = "\r\n--" + boundary;
	// The searcher keeps iterators into delimiter, so that string must stay alive and unchanged
	// for the whole loop.
	const std::boyer_moore_horspool_searcher search(delimiter.begin(), delimiter.end());
	// The first delimiter may open the body without a line end before it.
	size_t pos;
	// With the boundary "abc" the delimiter has 7 bytes; its last 5 are compared with the start of
	// the body, and pos becomes 5.
	if (body.substr(0, delimiter.size() - 2) == std::string_view(delimiter).substr(2)) {
		pos = delimiter.size() - 2;
	} else {
		const auto it = std::search(body.begin(), body.end(), search);
		if (it == body.end()) {
			soap_add_eof_message(ctx, "[EOF_29] soap_get_mime_attachment : soap_get1 failed");
			return kSoapEOF;
		}
		pos = static_cast<size_t>(it - body.begin()) + delimiter.size();
	}
	bool haveRoot = false;
	size_t rootBegin = 0, rootEnd = 0;
	for (size_t count = 0;; count++) {
		// pos is at most body.size(), so substr cannot throw. Testing for the end before the count
		// lets a message with exactly kSoapMaxParts parts through.
		if (body.substr(pos, 2) == "--")
			break;  // the closing delimiter
		if (count >= kSoapMaxParts) {
			soap_log_test(ctx, "MIME message with more than %zu parts\n", kSoapMaxParts);
			return kSoapMimeError;
		}
		const size_t lineEnd = body.find("\r\n", pos);
		// The search starts at lineEnd itself, not behind it, so a part without headers matches
		// too: headersEnd then equals lineEnd and headers stays empty.
		const size_t headersEnd = lineEnd == std::string_view::npos ? lineEnd : body.find("\r\n\r\n", lineEnd);
		if (headersEnd == std::string_view::npos) {
			soap_add_eof_message(ctx, "[EOF_29] soap_get_mime_attachment : soap_get1 failed");
			return kSoapEOF;
		}
		if (headersEnd - lineEnd > kMaxPartHeader) {
			soap_log_test(ctx, "MIME part header longer than %zu bytes\n", kMaxPartHeader);
			return kSoapMimeError;
		}
		soap_multipart part;
		std::string_view headers =
			headersEnd > lineEnd ? body.substr(lineEnd + 2, headersEnd - lineEnd - 2) : std::string_view();
		while (!headers.empty()) {
			const size_t eol = headers.find("\r\n");
			const std::string_view line = headers.substr(0, eol);
			headers = eol == std::string_view::npos ? std::string_view() : headers.substr(eol + 2);
			const size_t colon = line.find(':');
			// A line without a colon is skipped and does not fail the message. Of a repeated
			// header the last one counts.
			if (colon == std::string_view::npos)
				continue;
			const std::string_view key = trim(line.substr(0, colon));
			const std::string_view value = trim(line.substr(colon + 1));
			if (ascii_iequals(key, "Content-Type"))
				part.type = value;
			else if (ascii_iequals(key, "Content-ID"))
				part.id = strip_angles(value);
			else if (ascii_iequals(key, "Content-Transfer-Encoding"))
				part.encoding = encoding_of(value);
			else if (ascii_iequals(key, "Content-Location"))
				part.location = value;
			else if (ascii_iequals(key, "Content-Description"))
				part.description = value;
		}
		const size_t contentBegin = headersEnd + 4;
		const auto it = std::search(body.begin() + static_cast<std::ptrdiff_t>(contentBegin), body.end(), search);
		if (it == body.end()) {
			soap_add_eof_message(ctx, "[EOF_30] soap_get_mime_attachment : soap_getchar failed");
			return kSoapEOF;
		}
		const size_t contentEnd = static_cast<size_t>(it - body.begin());
		// Without a start parameter the first part is the root; with one it is the first part of
		// that id, wherever it stands. A later part with the same id becomes an attachment, since
		// haveRoot is set by then.
		const bool isRoot = !haveRoot && (start.empty() ? count == 0 : part.id == start);
		if (isRoot) {
			haveRoot = true;
			rootBegin = contentBegin;
			rootEnd = contentEnd;
			// Decoded bytes are no longer a stretch of body, so they go to storage. The equal
			// offsets 0 and 0 make the end of the function point root there.
			if (part.encoding == SOAP_MIME_BASE64) {
				storage.assign(body.substr(contentBegin, contentEnd - contentBegin));
				decode_base64(storage);
				rootBegin = rootEnd = 0;
			}
		} else {
			ctx->bufidx = contentBegin % 65536;
			soap_set_current_from_position(ctx, ctx->bufidx);
			soap_multipart* in = add_part(ctx);
			*in = std::move(part);
			// The assignment replaced every field of the new part, next included. The link to it
			// from the part before is not affected, since the object itself did not move.
			in->next = nullptr;
			in->bytes.assign(body.substr(contentBegin, contentEnd - contentBegin));
			if (in->encoding == SOAP_MIME_BASE64)
				decode_base64(in->bytes);
		}
		pos = contentEnd + delimiter.size();
	}
	if (!haveRoot) {
		soap_log_test(ctx, "MIME message without its root part '%s'\n", start.c_str());
		return kSoapMimeError;
	}
	if (rootEnd > rootBegin)
		root = body.substr(rootBegin, rootEnd - rootBegin);
	else
		root = storage;
	return kSoapOK;
}

// Reads n bytes, highest first: 01 02 gives 258. The caller must make sure that they lie inside b.
// The cast keeps bytes from 0x80 up from being sign-extended.
uint32_t be(std::string_view b, size_t at, int n)
{
	uint32_t v = 0;
	for (int i = 0; i < n; i++)
		v = (v << 8) | static_cast<unsigned char>(b[at + i]);
	return v;
}

// Rounds up to a multiple of four, as DIME pads its fields: 5 gives 8, while 0 and 8 stay as they
// are.
size_t pad4(size_t n)
{
	return (n + 3) & ~static_cast<size_t>(3);
}

// first stays true until the envelope is complete. chunking tells whether the record before
// announced a continuation, and so whether data extends current or opens a new part.
int split_dime(soap* ctx, std::string_view body, std::string& storage, std::string_view& root)
{
	size_t pos = 0;
	bool first = true;
	bool chunking = false;
	soap_multipart* current = nullptr;
	for (size_t count = 0;; count++) {
		if (pos >= body.size()) {
			soap_add_eof_message(ctx, "[EOF_22] soap_getdimehdr : No more data found");
			return kSoapEOF;
		}
		if (body.size() - pos < 12) {
			soap_add_eof_message(ctx, "[EOF_21] soap_getdimehdr : soap_move failed");
			return kSoapEOF;
		}
		// Records are counted, not attachments, so each chunk uses up one of the limit.
		if (count >= kSoapMaxParts) {
			soap_log_test(ctx, "DIME message with more than %zu records\n", kSoapMaxParts);
			return kSoapDimeError;
		}
		const unsigned char b0 = static_cast<unsigned char>(body[pos]);
		// The upper five bits are the version, the lower three the flags: 0x0C is version 1 with
		// the begin flag.
		if ((b0 >> 3) != 1) {
			soap_log_test(ctx, "DIME record of version %d\n", b0 >> 3);
			return kSoapDimeMismatch;
		}
		const bool end = b0 & 0x02;
		const bool chunk = b0 & 0x01;
		const size_t optlen = be(body, pos + 2, 2);
		const size_t idlen = be(body, pos + 4, 2);
		const size_t typelen = be(body, pos + 6, 2);
		const size_t datalen = be(body, pos + 8, 4);
		pos += 12;
		std::string_view fields[3];
		const size_t lens[3] = {optlen, idlen, typelen};
		for (int f = 0; f < 3; f++) {
			// These checks keep pos at or below body.size(), so the next unsigned subtraction
			// cannot wrap. The padding must be present as well, even behind the last field.
			if (body.size() - pos < pad4(lens[f])) {
				soap_add_eof_reason(ctx, "[EOF_20] soap_getdimefield : %zd bytes expected, but EOF reached",
					static_cast<ssize_t>(pad4(lens[f])));
				return kSoapEOF;
			}
			fields[f] = body.substr(pos, lens[f]);
			pos += pad4(lens[f]);
		}
		if (body.size() - pos < pad4(datalen)) {
			soap_add_eof_reason(ctx, "[EOF_23] soap_getdime : Moving %zd bytes failed", static_cast<ssize_t>(datalen));
			return kSoapEOF;
		}
		const std::string_view data = body.substr(pos, datalen);
		pos += pad4(datalen);
		if (first) {
			storage.append(data);
			// root is taken only after the last chunk; a further append could move the bytes of
			// storage and leave the view dangling.
			if (!chunk) {
				root = storage;
				first = false;
			}
		} else {
			// Id, type and options come from the first record of a chunked attachment; the
			// following ones add only data.
			if (!chunking) {
				current = add_part(ctx);
				current->id.assign(fields[1]);
				current->type.assign(fields[2]);
				current->options.assign(fields[0]);
				current->encoding = SOAP_MIME_BINARY;
			}
			current->bytes.append(data);
		}
		chunking = chunk;
		if (end) {
			if (chunk) {
				soap_log_test(ctx, "DIME message ends inside a chunked record\n");
				return kSoapDimeError;
			}
			break;
		}
	}
	if (first)
		return kSoapDimeError;
	return kSoapOK;
}

// The counter tells messages of the same second apart, and being atomic it gives each thread its
// own number.
std::string next_boundary()
{
	static std::atomic<unsigned> counter{0};
	char text[64];
	snprintf(text, sizeof text, "==vomra%08x%08x==", static_cast<unsigned>(time(nullptr)), counter.fetch_add(1) + 1);
	return text;
}

}  // namespace

// The search starts at the first ';', so the media type itself is never taken for a parameter. In
// type="a;b"; start=x the quoted semicolon does not split the value. The first parameter of the
// name wins, and an empty value looks the same as an absent one.
std::string soap_header_param(std::string_view value, std::string_view name)
{
	size_t pos = value.find(';');
	while (pos != std::string_view::npos) {
		pos++;
		while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t'))
			pos++;
		const size_t eq = value.find('=', pos);
		if (eq == std::string_view::npos)
			return std::string();
		const std::string_view key = trim(value.substr(pos, eq - pos));
		size_t v = eq + 1;
		std::string result;
		if (v < value.size() && value[v] == '"') {
			const size_t close = value.find('"', v + 1);
			// A quote that is never closed takes the rest of the text and ends the search.
			const size_t stop = close == std::string_view::npos ? value.size() : close;
			result.assign(value.substr(v + 1, stop - v - 1));
			pos = close == std::string_view::npos ? close : value.find(';', close);
		} else {
			const size_t semi = value.find(';', v);
			result.assign(trim(value.substr(v, semi == std::string_view::npos ? std::string_view::npos : semi - v)));
			pos = semi;
		}
		if (ascii_iequals(key, name))
			return result;
	}
	return std::string();
}

int soap_split_message(soap* ctx, std::string_view contentType, std::string_view body, std::string& storage,
	std::string_view& root)
{
	const std::string_view base = trim(contentType.substr(0, contentType.find(';')));
	if (ascii_iequals(base, "multipart/related"))
		return split_mime(ctx, contentType, body, storage, root);
	if (ascii_iequals(base, "application/dime"))
		return split_dime(ctx, body, storage, root);
	root = body;
	return kSoapOK;
}

// The length fields hold the unpadded sizes, and the zero bytes are added behind each field.
// Options, id and type have two length bytes each, so they must stay below 65536 bytes.
std::string soap_dime_record(int flags, int tnf, std::string_view id, std::string_view type, std::string_view data,
	std::string_view options)
{
	std::string r;
	r += static_cast<char>((1 << 3) | (flags & 0x07));
	r += static_cast<char>((tnf & 0x0F) << 4);
	const size_t lens[4] = {options.size(), id.size(), type.size()};
	// Lengths and fields are both written in the order options, id, type, data, which is the order
	// split_dime reads.
	for (int f = 0; f < 3; f++) {
		r += static_cast<char>((lens[f] >> 8) & 0xFF);
		r += static_cast<char>(lens[f] & 0xFF);
	}
	for (int shift = 24; shift >= 0; shift -= 8)
		r += static_cast<char>((data.size() >> shift) & 0xFF);
	for (std::string_view f : {options, id, type, data}) {
		r.append(f);
		r.append(pad4(f.size()) - f.size(), '\0');
	}
	return r;
}

// The queued parts are only read here; vomra_zoltrane::prepare_call empties the queue before a
// later call. When an error code is returned, body may be half built.
int soap_build_message(soap* ctx, const std::string& envelope, std::string& body)
{
	ctx->mime_boundary.clear();
	ctx->mime_start.clear();
	if (ctx->out_parts.empty()) {
		body = envelope;
		return kSoapOK;
	}
	// With both mode bits set MTOM wins, and the message is written as MIME.
	if ((ctx->mode & kSoapEncDIME) && !(ctx->mode & kSoapEncMTOM)) {
		// The envelope carries the begin flag but no end flag: the queue is not empty here, so the
		// last attachment closes the message with 0x02.
		body = soap_dime_record(0x04, 2, std::string_view(), ctx->version == 2 ? kSoap12EnvNs : kSoap11EnvNs, envelope);
		for (size_t i = 0; i < ctx->out_parts.size(); i++) {
			const soap_multipart& p = ctx->out_parts[i];
			if (const int err = soap_setuploadsize(ctx, p.bytes.size()))
				return err;
			std::string id = p.id;
			if (id.compare(0, 4, "cid:") == 0)
				id.erase(0, 4);
			body += soap_dime_record(i + 1 == ctx->out_parts.size() ? 0x02 : 0, 1, id, p.type, p.bytes, p.options);
		}
		return kSoapOK;
	}
	ctx->mode |= kSoapEncMIME;
	ctx->mime_boundary = next_boundary();
	ctx->mime_start = "<SOAP-ENV:Envelope>";
	body = soap_root_part_header(ctx);
	body += envelope;
	for (const soap_multipart& p : ctx->out_parts) {
		std::string id = p.id;
		// An id may be queued in its reference form; "cid:7" is written as plain 7.
		if (id.compare(0, 4, "cid:") == 0)
			id.erase(0, 4);
		body += "\r\n--" + ctx->mime_boundary + "\r\nContent-Type: " + p.type + "\r\nContent-Transfer-Encoding: " +
			encoding_name(p.encoding == SOAP_MIME_NONE ? SOAP_MIME_BINARY : p.encoding) + "\r\nContent-ID: <" + id + ">\r\n";
		if (!p.location.empty())
			body += "Content-Location: " + p.location + "\r\n";
		if (!p.description.empty())
			body += "Content-Description: " + p.description + "\r\n";
		body += "\r\n";
		if (const int err = soap_setuploadsize(ctx, p.bytes.size()))
			return err;
		if (p.encoding == SOAP_MIME_BASE64) {
			const std::string text =
				Base64Encode(reinterpret_cast<const unsigned char*>(p.bytes.data()), static_cast<unsigned>(p.bytes.size()));
			// Lines hold at most 76 characters: a text of 100 gives one of 76 and one of 24.
			for (size_t at = 0; at < text.size(); at += 76) {
				body.append(text, at, 76);
				body += "\r\n";
			}
		} else {
			body += p.bytes;
		}
	}
	body += "\r\n--" + ctx->mime_boundary + "--\r\n";
	return kSoapOK;
}
