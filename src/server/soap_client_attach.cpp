// The client object's attachments: queued for the next call, taken from the
// last answer, and the received attachment record.

#include "server/soap_client.h"

#include <cstring>

namespace soap_client_attach_impl {

char* copy_text(const char* text)
{
	if (!text)
		return nullptr;
	const size_t n = std::strlen(text);
	char* r = new char[n + 1];
	std::memcpy(r, text, n + 1);
	return r;
}

void release_text(char*& text)
{
	delete[] text;
	text = nullptr;
}

// The types whose bytes are handed on as text (with a closing NUL).
bool is_text_type(const char* type)
{
	for (const char* t : {"application/xml", "application/octet-stream", "text/plain", "text/xml"})
		if (std::strcmp(type, t) == 0)
			return true;
	return false;
}

}  // namespace soap_client_attach_impl

using soap_client_attach_impl::copy_text;
using soap_client_attach_impl::release_text;

// --- the received attachment ---

vomra_zoltrane::attachment::~attachment()
{
	clear();
}

void vomra_zoltrane::attachment::clear()
{
	delete[] ptr;
	ptr = nullptr;
	size = 0;
	for (char** text : {&id, &type, &options, &location, &description, &filename, &mimetype})
		release_text(*text);
}

void vomra_zoltrane::attachment::get(const soap_multipart* multipart, const char* filename_, const char* mimetype_)
{
	if (!multipart)
		return;
	// A record filled before is replaced, not leaked.
	clear();
	if (filename_)
		filename = copy_text(filename_);
	if (mimetype_)
		mimetype = copy_text(mimetype_);
	if (!multipart->type.empty()) {
		type = copy_text(multipart->type.c_str());
		isString = soap_client_attach_impl::is_text_type(type);
	}
	size = static_cast<unsigned int>(multipart->bytes.size());
	if (size != 0) {
		if (multipart->encoding == SOAP_MIME_BASE64) {
			unsigned int n = size;
			ptr = reinterpret_cast<char*>(soaputil::Base64::decode(multipart->bytes.data(), n, isString, true));
			size = n;
		} else {
			ptr = new char[size + (isString ? 1 : 0)];
			std::memcpy(ptr, multipart->bytes.data(), size);
			if (isString)
				ptr[size] = 0;
		}
	}
	if (!multipart->id.empty())
		id = copy_text(multipart->id.c_str());
	if (!multipart->options.empty())
		options = copy_text(multipart->options.c_str());
	if (!multipart->location.empty())
		location = copy_text(multipart->location.c_str());
	if (!multipart->description.empty())
		description = copy_text(multipart->description.c_str());
	encoding = multipart->encoding;
}

// --- the client's attachments ---

int vomra_zoltrane::addAttachment(std::string& outHREF, char** out_data, const char* indata, unsigned int indata_size,
	const char* type, int encoding, const char* description, const char* id)
{
	if (version == kVersion2Service) {
		if (out_data)
			*out_data = nullptr;
		mtom_indata = reinterpret_cast<const unsigned char*>(indata);
		mtom_indata_size = indata_size;
		return 0;
	}
	if (version != kVersion1Service)
		return 1;
	if (out_data)
		*out_data = nullptr;
	if (!data)
		return kNoContext;
	const std::string cid = id && *id ? std::string(id) : std::string(getSerial());
	outHREF = "cid:" + cid;
	if (!mimeEnabled) {
		data->mode |= kSoapEncMIME;
		mimeEnabled = true;
	}
	soap_multipart part;
	if (encoding == SOAP_MIME_BASE64) {
		// The caller gets the encoded text; the part keeps the bytes, which
		// the runtime encodes itself as it writes a base64 part (handing it
		// the encoded text would encode it twice).
		unsigned int n = indata_size;
		char* encoded = soaputil::Base64::encode(indata, n, 76);
		if (out_data)
			*out_data = encoded;
		else
			delete[] encoded;
	}
	if (indata)
		part.bytes.assign(indata, indata_size);
	// The runtime writes the id in angle brackets as the part's Content-ID.
	part.id = cid;
	part.type = type ? type : "";
	part.description = description ? description : "";
	part.encoding = static_cast<soap_mime_encoding>(encoding);
	if (data->out_parts.size() >= kSoapMaxParts) {
		clearAttachments();
		return kSoapMimeError;
	}
	data->out_parts.push_back(std::move(part));
	return 0;
}

void vomra_zoltrane::clearAttachments()
{
	if (mimeEnabled && data) {
		data->mode &= ~kSoapEncMIME;
		data->out_parts.clear();
	}
	mimeEnabled = false;
}

int vomra_zoltrane::getAttachment(const char* href, const char* filename, const char* mimetype, attachment& attach)
{
	if (version == kVersion2Service) {
		// The bytes of the last received file change hands.
		attach.clear();
		attach.ptr = reinterpret_cast<char*>(mtom_outdata);
		attach.size = mtom_outsize;
		mtom_outdata = nullptr;
		mtom_outsize = 0;
		attach.filename = copy_text(filename);
		attach.mimetype = copy_text(mimetype);
		attach.isString = true;
		return 0;
	}
	if (version != kVersion1Service)
		return -1;
	if (!data || !href)
		return 0;
	// "cid:<id>" names the part whose Content-ID is "<id>".
	const std::string wanted = std::strlen(href) > 4 ? std::string(href + 4) : std::string();
	for (soap_multipart* part = soap_get_multipart(data); part; part = soap_next_multipart(part)) {
		if (part->id == wanted || part->id == "<" + wanted + ">") {
			attach.get(part, filename, mimetype);
			return 0;
		}
	}
	return -1;
}
