#include "server/soap_marshal.h"

#include <atomic>
#include <cstring>
#include <string>

#include "base/base64.h"

namespace soap_marshal {

namespace {

std::atomic<unsigned> stPartCounter{0};

}  // namespace

// Bytes with an id or a type go as an attachment queued on the context
// (MTOM: an "xop:Include" child; else an "href" to a DIME record); bytes
// alone inline in Base64; no bytes an empty element.
void include_wire::write(soap* ctx, soap_writer& w, const char* n, const unsigned char* bytes, int count,
	const char* id, const char* type, const char* options)
{
	const size_t size = bytes && count > 0 ? static_cast<size_t>(count) : 0;
	if (!bytes || (!id && !type)) {
		const std::string text = size ? Base64Encode(bytes, static_cast<unsigned>(size)) : std::string();
		w.string(n, &text);
		return;
	}
	soap_multipart part;
	part.bytes.assign(reinterpret_cast<const char*>(bytes), size);
	part.id = id && *id ? std::string(id) : "cid:vomra-part-" + std::to_string(++stPartCounter);
	part.type = type && *type ? std::string(type) : "application/octet-stream";
	if (options)
		part.options = options;
	std::string href = " href=\"";
	soap_string_out(ctx, href, part.id, true);
	href += "\"";
	if (ctx->mode & kSoapEncMTOM) {
		w.begin(n);
		w.begin("xop:Include", href);
		w.end("xop:Include");
		w.end(n);
	} else {
		w.begin(n, href);
		w.end(n);
	}
	ctx->out_parts.push_back(std::move(part));
}

// The bytes, copied into the context with a zero byte after them; an
// attachment gives its id, type and options too.
void include_wire::read(soap* ctx, soap_record_reader& rd, const char* n, unsigned char*& bytes, int& count, char*& id,
	char*& type, char*& options)
{
	const int f = rd.field(n);
	if (f < 0)
		return;
	std::string received;
	bool present = false;
	const soap_multipart* part = nullptr;
	if ((rd.err = soap_in_content(ctx, f, received, present, &part)) || !present)
		return;
	unsigned char* data = soap_new_array<unsigned char>(ctx, received.size() + 1);
	memcpy(data, received.data(), received.size());
	bytes = data;
	count = static_cast<int>(received.size());
	if (part) {
		id = soap_strdup(ctx, part->id);
		type = soap_strdup(ctx, part->type);
		if (!part->options.empty())
			options = soap_strdup(ctx, part->options);
	}
}

}  // namespace soap_marshal
