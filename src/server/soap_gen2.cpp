#include "server/soap_gen2.h"

#include <mutex>
#include <string>

#include "server/soap_envelope.h"
#include "server/soap_gen1.h"
#include "server/soap_messages.h"

namespace newsoap {

// File-local helpers in a named namespace: the unity build compiles this file
// with the first generation's.
namespace gen2_wire {

std::mutex stEndpointLock;
std::string stEndpoint = "http://localhost:8080/VivovIvarozSOAP/VomraDovantService";

// The "return" node read as the message's result class (or one derived
// from it).
template <class Request, class Result, class Response>
int read_return(soap* ctx, int node, const soap_marshal::message<Request, Result>& m, Response* response)
{
	int err = kSoapOK;
	response->return_ = soap_marshal::read_node<Result>(ctx, node, m.answer, err);
	return err;
}

template <class Request, class Result, class Response>
int read_response(soap* ctx, const soap_marshal::message<Request, Result>& m, Response* response)
{
	response->return_ = nullptr;
	return soap_read_operation(ctx, std::string("ns1:") + m.operation, "return",
		[&](int node) { return read_return(ctx, node, m, response); });
}

// One call: the literal request "ns1:<op>" with its own xsi:type, the answer
// "ns1:<op>Response" with its "return". Attachments travel as MIME parts
// with MTOM on and as DIME records with it off.
template <class Request, class Result, class Response>
int call(soap* ctx, const char* endpoint, const char* action, const soap_marshal::message<Request, Result>& m,
	const Request* request, Response* response)
{
	if (!ctx)
		return kSoapFatalError;
	if (response)
		response->return_ = nullptr;
	soap_operation shape;
	shape.address = endpoint && *endpoint ? std::string(endpoint) : soap_default_endpoint();
	shape.action = action ? std::string(action) : std::string();
	shape.element = std::string("ns1:") + m.operation;
	shape.xsiType = m.arguments.type;
	shape.result = "return";
	shape.encoded = false;
	const unsigned mode = ctx->mode;
	if (!(mode & kSoapEncMTOM))
		ctx->mode |= kSoapEncDIME;
	const int err = soap_call_operation(
		ctx, shape,
		[&](soap_writer& w) {
			if (request)
				soap_marshal::write_fields(ctx, w, m.arguments, *request);
		},
		response != nullptr, [&](int node) { return read_return(ctx, node, m, response); });
	ctx->mode = mode;
	return err;
}

}  // namespace gen2_wire

using gen2_wire::call;
using gen2_wire::read_response;

void soap_set_default_endpoint(const std::string& address)
{
	std::lock_guard<std::mutex> lock(gen2_wire::stEndpointLock);
	gen2_wire::stEndpoint = address;
}

std::string soap_default_endpoint()
{
	std::lock_guard<std::mutex> lock(gen2_wire::stEndpointLock);
	return gen2_wire::stEndpoint;
}

// --- Call routines and reading an answer already received ---------------

#define VOMRA_GEN2_DEFINE(op)                                                                               \
	int soap_call___ns1__##op(soap* ctx, const char* endpoint, const char* action, ns1__##op* request, \
		ns1__##op##Response* response)                                                                  \
	{                                                                                                   \
		return call(ctx, endpoint, action, soap_messages::gen2::op##_message, request, response);       \
	}                                                                                                   \
	int soap_get_response(soap* ctx, ns1__##op##Response* response)                                    \
	{                                                                                                   \
		return ctx && response ? read_response(ctx, soap_messages::gen2::op##_message, response)         \
							   : kSoapFatalError;                                                        \
	}
VOMRA_GEN2_OPERATIONS(VOMRA_GEN2_DEFINE)
#undef VOMRA_GEN2_DEFINE

}  // namespace newsoap
