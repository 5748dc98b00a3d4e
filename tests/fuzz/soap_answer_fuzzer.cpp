// Fuzz target of the SOAP answer reader: the first byte chooses the context's
// switches (bit 0 convertutf8, bit 1 entitiesAsTags, bit 2 SOAP 1.2), the
// text up to the first line feed is the answer's content type and the rest
// its body. The body is split (MIME, DIME), parsed and checked, and every
// element is read with each field reader; the answer is then read as the
// response of every second-generation operation (records, repeated fields,
// derived classes, contents). Goal: any input ends in a code; nothing
// crashes, leaks or hangs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/soap_envelope.h"
#include "server/soap_gen2.h"
#include "server/soap_runtime.h"
#include "server/soap_xml.h"

namespace {

template <class Response>
void read_one(soap* ctx)
{
	Response r;
	newsoap::soap_get_response(ctx, &r);
}

template <class... Responses>
void read_as(soap* ctx)
{
	(read_one<Responses>(ctx), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
	const size_t eol = input.find('\n');
	const std::string_view type = eol == std::string_view::npos ? std::string_view() : input.substr(0, eol);
	const std::string_view body = eol == std::string_view::npos ? input : input.substr(eol + 1);
	soap* ctx = soap_new(0);
	soap_set_convertutf8(ctx, data[0] & 1);
	soap_set_entities_as_tags(ctx, (data[0] >> 1) & 1);
	ctx->version = data[0] & 4 ? 2 : 1;
	soap_begin_call(ctx);
	if (soap_read_answer(ctx, type, body) == kSoapOK) {
		int node = -1;
		soap_body_element(ctx, "vomra:loginResponse", node);
		const size_t count = ctx->doc->nodes.size();
		for (size_t i = 0; i < count; i++) {
			const int n = static_cast<int>(i);
			int target = -1;
			if (soap_follow(ctx, n, target))
				continue;
			std::string s;
			bool present = false;
			int32_t v = 0;
			bool b = false;
			int64_t t = 0;
			std::vector<int> entries;
			soap_in_string(ctx, target, s, present);
			soap_in_int(ctx, target, v);
			soap_in_bool(ctx, target, b);
			soap_in_time(ctx, target, t);
			soap_in_array(ctx, target, entries);
			soap_in_content(ctx, target, s, present);
			int field = -1;
			soap_field(ctx, target, "item", field);
		}
		using namespace newsoap;
		read_as<ns1__loginResponse, ns1__logoutResponse, ns1__setLanguageResponse, ns1__callResponse,
			ns1__getMessageResponse, ns1__getProductListResponse, ns1__getBinaryFileResponse, ns1__putBinaryFileResponse,
			ns1__getElementListResponse, ns1__getListResponse, ns1__autovomraGetNextJobResponse,
			ns1__autovomraSetStartResponse, ns1__autovomraSetStatusResponse, ns1__autovomraSetDoneResponse,
			ns1__autovomraGetNextHotfolderResponse, ns1__checkinDocumentResponse, ns1__revertDocumentResponse,
			ns1__checkoutDocumentResponse, ns1__uploadMetaDataResponse, ns1__documentStatusResponse,
			ns1__downloadMetaDataResponse>(ctx);
	}
	soap_end(ctx);
	soap_free(ctx);
	return 0;
}
