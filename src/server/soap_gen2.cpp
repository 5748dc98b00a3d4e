#include "server/soap_gen2.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/base64.h"
#include "server/soap_envelope.h"
#include "server/soap_gen1.h"
#include "server/soap_xml.h"

namespace newsoap {

// File-local helpers in a named namespace: the unity build compiles this file
// with the first generation's.
namespace gen2_wire {

std::mutex stEndpointLock;
std::string stEndpoint = "http://localhost:8080/VivovIvarozSOAP/VomraDovantService";
std::atomic<unsigned> stPartCounter{0};

// The result classes and the class each extends: a "return" may carry the
// expected class or one derived from it.
struct class_row {
	const char* name;
	const char* base;
};
const class_row kResultClasses[] = {
	{"resultWithMessage", "result"},
	{"loginResult", "resultWithMessage"},
	{"getMessageResult", "resultWithMessage"},
	{"setLanguageResult", "resultWithMessage"},
	{"logoutResult", "result"},
	{"putBinaryFileResult", "result"},
	{"checkinDocumentResult", "result"},
	{"revertDocumentResult", "result"},
	{"uploadMetaDataResult", "result"},
	{"autovomraSetStartResult", "result"},
	{"autovomraSetStatusResult", "result"},
	{"autovomraSetDoneResult", "result"},
	{"callResult", "result"},
	{"getListResult", "result"},
	{"getProductListResult", "result"},
	{"getElementListResult", "result"},
	{"getBinaryFileResult", "result"},
	{"checkoutDocumentResult", "result"},
	{"downloadMetaDataResult", "result"},
	{"documentStatusResult", "result"},
	{"autovomraGetNextJobResult", "result"},
	{"autovomraGetNextHotfolderResult", "result"},
};

const char* base_of(std::string_view cls)
{
	for (const class_row& row : kResultClasses) {
		if (cls == row.name)
			return row.base;
	}
	return nullptr;
}

// 0 when the node's xsi:type names the class (local name, "ns1" namespace)
// or a class derived from it, or when it names none; else kSoapType.
int check_class(soap* ctx, int node, const char* cls)
{
	const std::string expected = std::string("ns1:") + cls;
	if (soap_check_type(ctx, node, expected) == kSoapOK)
		return kSoapOK;
	for (const class_row& row : kResultClasses) {
		if (soap_check_type(ctx, node, std::string("ns1:") + row.name) != kSoapOK)
			continue;
		for (const char* c = row.base; c; c = base_of(c)) {
			if (strcmp(c, cls) == 0)
				return kSoapOK;
		}
		break;
	}
	return kSoapType;
}

// --- Writing -------------------------------------------------------------

void write_time(soap_writer& w, const char* name, const int64_t* seconds)
{
	if (seconds)
		w.time(name, *seconds);
}

void write_condition(soap_writer& w, const char* name, const ns1__vomraCondition* c)
{
	if (!c)
		return;
	w.begin(name, " xsi:type=\"ns1:vomraCondition\"");
	w.text("expr", c->expr);
	w.text("op", c->op);
	w.text("value", c->value);
	w.end(name);
}

void write_conditions(soap_writer& w, const char* name, int size, ns1__vomraCondition* const* conditions)
{
	if (!conditions)
		return;
	for (int i = 0; i < size; i++)
		write_condition(w, name, conditions[i]);
}

// The "content" element of an include record. Bytes with an id or a type go
// as an attachment queued on the context (MTOM: an "xop:Include" child; else
// an "href" to a DIME record); bytes alone inline in Base64; no bytes an
// empty element.
void write_content(soap* ctx, soap_writer& w, const _xop__Include& content)
{
	const size_t size = content.__ptr && content.__size > 0 ? static_cast<size_t>(content.__size) : 0;
	if (!content.__ptr || (!content.id && !content.type)) {
		const std::string text = size ? Base64Encode(content.__ptr, static_cast<unsigned>(size)) : std::string();
		w.string("content", &text);
		return;
	}
	soap_multipart part;
	part.bytes.assign(reinterpret_cast<const char*>(content.__ptr), size);
	part.id = content.id && *content.id ? std::string(content.id) : "cid:vomra-part-" + std::to_string(++stPartCounter);
	part.type = content.type && *content.type ? std::string(content.type) : "application/octet-stream";
	if (content.options)
		part.options = content.options;
	std::string href = " href=\"";
	soap_string_out(ctx, href, part.id, true);
	href += "\"";
	if (ctx->mode & kSoapEncMTOM) {
		w.begin("content");
		w.begin("xop:Include", href);
		w.end("xop:Include");
		w.end("content");
	} else {
		w.begin("content", href);
		w.end("content");
	}
	ctx->out_parts.push_back(std::move(part));
}

void write_binary(soap* ctx, soap_writer& w, const char* name, const ns1__vomraBinary* file)
{
	if (!file)
		return;
	w.begin(name, " xsi:type=\"ns1:vomraBinary\"");
	write_content(ctx, w, file->content);
	w.text("filename", file->filename);
	w.text("mimetype", file->mimetype);
	w.integer("size", file->size);
	w.end(name);
}

void write_document(soap* ctx, soap_writer& w, const char* name, const ns1__serverDocument* doc)
{
	if (!doc)
		return;
	w.begin(name, " xsi:type=\"ns1:serverDocument\"");
	write_content(ctx, w, doc->content);
	w.text("documentID", doc->documentID);
	w.text("filename", doc->filename);
	w.text("path", doc->path);
	w.end(name);
}

// --- Reading -------------------------------------------------------------

// Every text of a repeated field (a nil one null).
char** read_texts(soap* ctx, int node, const char* name, int& size, int& err)
{
	size = 0;
	std::vector<int> nodes;
	if (err || (err = soap_children(ctx, node, name, nodes)) || nodes.empty())
		return nullptr;
	char** out = soap_new_array<char*>(ctx, nodes.size());
	for (size_t i = 0; i < nodes.size(); i++) {
		std::string value;
		bool present = false;
		if ((err = soap_in_string(ctx, nodes[i], value, present)))
			return nullptr;
		out[i] = present ? soap_strdup(ctx, value) : nullptr;
	}
	size = static_cast<int>(nodes.size());
	return out;
}

template <class T>
using filler = void (*)(soap*, soap_record_reader&, T*);

// One record of the class from a node: type checked, allocated, filled.
template <class T>
T* read_node(soap* ctx, int node, const char* cls, filler<T> fill, int& err)
{
	if ((err = check_class(ctx, node, cls)))
		return nullptr;
	T* r = soap_new_block<T>(ctx);
	soap_record_reader rd(ctx, node);
	fill(ctx, rd, r);
	err = rd.err;
	return err ? nullptr : r;
}

// A record field of the reader's record: null when absent or nil.
template <class T>
T* read_record(soap* ctx, soap_record_reader& rd, const char* name, const char* cls, filler<T> fill)
{
	const int f = rd.field(name);
	if (f < 0 || soap_is_nil(ctx, f))
		return nullptr;
	return read_node<T>(ctx, f, cls, fill, rd.err);
}

// Every record of a repeated field (a nil one null).
template <class T>
T** read_records(soap* ctx, int node, const char* name, const char* cls, filler<T> fill, int& size, int& err)
{
	size = 0;
	std::vector<int> nodes;
	if (err || (err = soap_children(ctx, node, name, nodes)) || nodes.empty())
		return nullptr;
	T** out = soap_new_array<T*>(ctx, nodes.size());
	for (size_t i = 0; i < nodes.size(); i++) {
		if (nodes[i] >= 0 && !(out[i] = read_node<T>(ctx, nodes[i], cls, fill, err)))
			return nullptr;
	}
	size = static_cast<int>(nodes.size());
	return out;
}

int64_t* read_time(soap* ctx, soap_record_reader& rd, const char* name)
{
	bool present = false;
	const int64_t v = rd.time(name, &present);
	if (!present)
		return nullptr;
	int64_t* out = soap_new_block<int64_t>(ctx);
	*out = v;
	return out;
}

// The bytes of a "content" field, copied into the context with a zero byte
// after them; an attachment gives its id, type and options too.
void read_content(soap* ctx, soap_record_reader& rd, _xop__Include& out)
{
	const int f = rd.field("content");
	if (f < 0)
		return;
	std::string bytes;
	bool present = false;
	const soap_multipart* part = nullptr;
	if ((rd.err = soap_in_content(ctx, f, bytes, present, &part)) || !present)
		return;
	unsigned char* data = soap_new_array<unsigned char>(ctx, bytes.size() + 1);
	memcpy(data, bytes.data(), bytes.size());
	out.__ptr = data;
	out.__size = static_cast<int>(bytes.size());
	if (part) {
		out.id = soap_strdup(ctx, part->id);
		out.type = soap_strdup(ctx, part->type);
		if (!part->options.empty())
			out.options = soap_strdup(ctx, part->options);
	}
}

void fill_row(soap* ctx, soap_record_reader& rd, ns1__row* r)
{
	r->item = read_texts(ctx, rd.node(), "item", r->__sizeitem, rd.err);
}

void fill_product(soap*, soap_record_reader& rd, ns1__vomraProduct* p)
{
	p->classId = rd.number("classId");
	p->docId = rd.number("docId");
	p->forceDelete = rd.flag("forceDelete");
	p->grid = rd.text("grid");
	p->gridId = rd.number("gridId");
	p->gridelement = rd.text("gridelement");
	p->gridelementId = rd.number("gridelementId");
	p->id = rd.number("id");
	p->id2 = rd.number("id2");
	p->id3 = rd.number("id3");
	p->imageId = rd.number("imageId");
	p->masterpage = rd.text("masterpage");
	p->name = rd.text("name");
	p->num = rd.text("num");
	p->pageitemId = rd.number("pageitemId");
	p->panelStatementId = rd.number("panelStatementId");
	p->stringId = rd.text("stringId");
}

void fill_element(soap*, soap_record_reader& rd, ns1__vomraElement* e)
{
	e->classId = rd.number("classId");
	e->formatString = rd.text("formatString");
	e->id = rd.number("id");
	e->id2 = rd.number("id2");
	e->id3 = rd.number("id3");
	e->pageitemId = rd.number("pageitemId");
	e->stringId = rd.text("stringId");
}

void fill_binary(soap* ctx, soap_record_reader& rd, ns1__vomraBinary* b)
{
	read_content(ctx, rd, b->content);
	b->filename = rd.text("filename");
	b->mimetype = rd.text("mimetype");
	b->size = rd.number("size");
}

void fill_document(soap* ctx, soap_record_reader& rd, ns1__serverDocument* d)
{
	read_content(ctx, rd, d->content);
	d->documentID = rd.text("documentID");
	d->filename = rd.text("filename");
	d->path = rd.text("path");
}

void fill_job(soap* ctx, soap_record_reader& rd, ns1__autovomraJob* j)
{
	j->command = rd.text("command");
	j->commandId = rd.number("commandId");
	j->delay = rd.number("delay");
	j->doAgain = rd.flag("doAgain");
	j->endTime = read_time(ctx, rd, "endTime");
	j->id = rd.number("id");
	j->name = rd.text("name");
	j->objectId = rd.number("objectId");
	j->objectPath = rd.text("objectPath");
	j->priority = rd.number("priority");
	j->startTime = read_time(ctx, rd, "startTime");
	j->statusId = rd.number("statusId");
	j->templatePath = rd.text("templatePath");
}

void fill_hotfolder(soap*, soap_record_reader& rd, ns1__autovomraHotfolder* h)
{
	h->command = rd.text("command");
	h->commandId = rd.number("commandId");
	h->errorFolder = rd.text("errorFolder");
	h->id = rd.number("id");
	h->inFolder = rd.text("inFolder");
	h->outFolder = rd.text("outFolder");
	h->parameter = rd.text("parameter");
}

// --- Results -------------------------------------------------------------

// The fields a result adds to its base; the base fields are read first.
template <class R>
void fill_added(soap*, soap_record_reader&, R*)
{
}
template <class R>
void fill_message(soap*, soap_record_reader& rd, R* r)
{
	r->message = rd.text("message");
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__loginResult* r)
{
	fill_message(ctx, rd, r);
	r->sessionId = rd.text("sessionId");
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__getMessageResult* r)
{
	fill_message(ctx, rd, r);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__setLanguageResult* r)
{
	fill_message(ctx, rd, r);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__callResult* r)
{
	r->item = read_texts(ctx, rd.node(), "item", r->__sizeitem, rd.err);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__getListResult* r)
{
	r->row = read_records<ns1__row>(ctx, rd.node(), "row", "row", fill_row, r->__sizerow, rd.err);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__getProductListResult* r)
{
	r->productList = read_records<ns1__vomraProduct>(ctx, rd.node(), "productList", "vomraProduct", fill_product,
		r->__sizeproductList, rd.err);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__getElementListResult* r)
{
	r->elementList = read_records<ns1__vomraElement>(ctx, rd.node(), "elementList", "vomraElement", fill_element,
		r->__sizeelementList, rd.err);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__getBinaryFileResult* r)
{
	r->file = read_record<ns1__vomraBinary>(ctx, rd, "file", "vomraBinary", fill_binary);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__checkoutDocumentResult* r)
{
	r->document = read_record<ns1__serverDocument>(ctx, rd, "document", "serverDocument", fill_document);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__downloadMetaDataResult* r)
{
	r->document = read_record<ns1__serverDocument>(ctx, rd, "document", "serverDocument", fill_document);
}
void fill_added(soap*, soap_record_reader& rd, ns1__documentStatusResult* r)
{
	r->status = rd.number("status");
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__autovomraGetNextJobResult* r)
{
	r->job = read_record<ns1__autovomraJob>(ctx, rd, "job", "autovomraJob", fill_job);
}
void fill_added(soap* ctx, soap_record_reader& rd, ns1__autovomraGetNextHotfolderResult* r)
{
	r->hotfolder = read_record<ns1__autovomraHotfolder>(ctx, rd, "hotfolder", "autovomraHotfolder", fill_hotfolder);
}

// A result record: "resultCode" first, then what the class adds.
template <class R>
void fill_result(soap* ctx, soap_record_reader& rd, R* r)
{
	r->resultCode = rd.number("resultCode");
	fill_added(ctx, rd, r);
}

// The "return" node read as the response's result class
// ("<operation>Result").
template <class Response>
int read_return(soap* ctx, int node, const std::string& op, Response* response)
{
	using R = std::remove_pointer_t<decltype(response->return_)>;
	int err = kSoapOK;
	response->return_ = read_node<R>(ctx, node, (op + "Result").c_str(), fill_result<R>, err);
	return err;
}

template <class Response>
int read_response(soap* ctx, const std::string& op, Response* response)
{
	response->return_ = nullptr;
	return soap_read_operation(
		ctx, "ns1:" + op, "return", [&](int node) { return read_return(ctx, node, op, response); });
}

// --- Requests ------------------------------------------------------------

// The fields of each request in wire order.
void write_request(soap*, soap_writer& w, const ns1__login& r)
{
	w.text("user", r.user);
	w.text("password", r.password);
	w.text("client", r.client);
	w.text("language", r.language);
}

void write_request(soap*, soap_writer& w, const ns1__logout& r)
{
	w.text("sessionId", r.sessionId);
}

void write_request(soap*, soap_writer& w, const ns1__setLanguage& r)
{
	w.text("sessionId", r.sessionId);
	w.text("language", r.language);
}

void write_request(soap*, soap_writer& w, const ns1__getMessage& r)
{
	w.text("sessionId", r.sessionId);
	w.integer("resultCode", r.resultCode);
}

void write_request(soap*, soap_writer& w, const ns1__getProductList& r)
{
	w.text("sessionId", r.sessionId);
	write_conditions(w, "conditions", r.__sizeconditions, r.conditions);
	write_conditions(w, "parentConditions", r.__sizeparentConditions, r.parentConditions);
}

void write_request(soap*, soap_writer& w, const ns1__getBinaryFile& r)
{
	w.text("sessionId", r.sessionId);
	w.text("fileId", r.fileId);
}

void write_request(soap* ctx, soap_writer& w, const ns1__putBinaryFile& r)
{
	w.text("sessionId", r.sessionId);
	w.text("fileId", r.fileId);
	write_binary(ctx, w, "file", r.file);
}

void write_request(soap*, soap_writer& w, const ns1__autovomraGetNextJob& r)
{
	w.text("sessionId", r.sessionId);
	w.text("program", r.program);
	w.text("client", r.client);
	w.integer("status", r.status);
}

void write_request(soap*, soap_writer& w, const ns1__autovomraSetStart& r)
{
	w.text("sessionId", r.sessionId);
	w.integer("id", r.id);
	write_time(w, "starttime", r.starttime);
	w.integer("status", r.status);
	w.text("client", r.client);
}

void write_request(soap*, soap_writer& w, const ns1__autovomraSetStatus& r)
{
	w.text("sessionId", r.sessionId);
	w.integer("id", r.id);
	w.integer("status", r.status);
}

void write_request(soap*, soap_writer& w, const ns1__autovomraSetDone& r)
{
	w.text("sessionId", r.sessionId);
	w.integer("id", r.id);
	w.integer("status", r.status);
	write_time(w, "starttime", r.starttime);
	write_time(w, "endtime", r.endtime);
	w.integer("exitValue", r.exitValue);
}

void write_request(soap*, soap_writer& w, const ns1__autovomraGetNextHotfolder& r)
{
	w.text("sessionId", r.sessionId);
	w.text("program", r.program);
	w.text("client", r.client);
	w.integer("status", r.status);
	w.integer("id", r.id);
}

void write_request(soap* ctx, soap_writer& w, const ns1__checkinDocument& r)
{
	w.text("sessionID", r.sessionID);
	write_document(ctx, w, "document", r.document);
	w.text("callback", r.callback);
}

void write_request(soap*, soap_writer& w, const ns1__checkoutDocument& r)
{
	w.text("sessionID", r.sessionID);
	w.text("documentID", r.documentID);
	w.text("masterDocumentID", r.masterDocumentID);
	w.text("callback", r.callback);
	w.text("options", r.options);
}

void write_request(soap* ctx, soap_writer& w, const ns1__uploadMetaData& r)
{
	w.text("sessionID", r.sessionID);
	w.text("documentID", r.documentID);
	write_document(ctx, w, "document", r.document);
	w.text("callback", r.callback);
}

// The operations whose request is a method and its argument (call,
// getElementList, getList).
template <class Request>
	requires requires(const Request& r) {
		r.method;
		r.arg;
	}
void write_request(soap*, soap_writer& w, const Request& r)
{
	w.text("sessionId", r.sessionId);
	w.text("method", r.method);
	w.text("arg", r.arg);
}

// The document operations whose request is a document id and a callback
// (revertDocument, documentStatus, downloadMetaData; the others have
// overloads of their own, which take precedence).
template <class Request>
	requires requires(const Request& r) {
		r.documentID;
		r.callback;
	}
void write_request(soap*, soap_writer& w, const Request& r)
{
	w.text("sessionID", r.sessionID);
	w.text("documentID", r.documentID);
	w.text("callback", r.callback);
}

// One call: the literal request "ns1:<op>" with its own xsi:type, the answer
// "ns1:<op>Response" with its "return". Attachments travel as MIME parts
// with MTOM on and as DIME records with it off.
template <class Request, class Response>
int call(soap* ctx, const char* endpoint, const char* action, const std::string& op, const Request* request,
	Response* response)
{
	if (!ctx)
		return kSoapFatalError;
	if (response)
		response->return_ = nullptr;
	soap_operation shape;
	shape.address = endpoint && *endpoint ? std::string(endpoint) : soap_default_endpoint();
	shape.action = action ? std::string(action) : std::string();
	shape.element = "ns1:" + op;
	shape.xsiType = shape.element;
	shape.result = "return";
	shape.encoded = false;
	const unsigned mode = ctx->mode;
	if (!(mode & kSoapEncMTOM))
		ctx->mode |= kSoapEncDIME;
	const int err = soap_call_operation(
		ctx, shape,
		[&](soap_writer& w) {
			if (request)
				write_request(ctx, w, *request);
		},
		response != nullptr, [&](int node) { return read_return(ctx, node, op, response); });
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

// --- Call routines -------------------------------------------------------

#define VOMRA_GEN2_CALL(op)                                                                                   \
	int soap_call___ns1__##op(soap* ctx, const char* endpoint, const char* action, ns1__##op* request,         \
		ns1__##op##Response* response)                                                                      \
	{                                                                                                     \
		return call(ctx, endpoint, action, #op, request, response);                                         \
	}
VOMRA_GEN2_CALL(login)
VOMRA_GEN2_CALL(logout)
VOMRA_GEN2_CALL(setLanguage)
VOMRA_GEN2_CALL(call)
VOMRA_GEN2_CALL(getMessage)
VOMRA_GEN2_CALL(getProductList)
VOMRA_GEN2_CALL(getBinaryFile)
VOMRA_GEN2_CALL(putBinaryFile)
VOMRA_GEN2_CALL(getElementList)
VOMRA_GEN2_CALL(getList)
VOMRA_GEN2_CALL(autovomraGetNextJob)
VOMRA_GEN2_CALL(autovomraSetStart)
VOMRA_GEN2_CALL(autovomraSetStatus)
VOMRA_GEN2_CALL(autovomraSetDone)
VOMRA_GEN2_CALL(autovomraGetNextHotfolder)
VOMRA_GEN2_CALL(checkinDocument)
VOMRA_GEN2_CALL(revertDocument)
VOMRA_GEN2_CALL(checkoutDocument)
VOMRA_GEN2_CALL(uploadMetaData)
VOMRA_GEN2_CALL(documentStatus)
VOMRA_GEN2_CALL(downloadMetaData)
#undef VOMRA_GEN2_CALL

// --- Reading an answer already received ----------------------------------

#define VOMRA_GEN2_GET_RESPONSE(op)                                                \
	int soap_get_response(soap* ctx, ns1__##op##Response* response)               \
	{                                                                             \
		return ctx && response ? read_response(ctx, #op, response) : kSoapFatalError; \
	}
VOMRA_GEN2_GET_RESPONSE(login)
VOMRA_GEN2_GET_RESPONSE(logout)
VOMRA_GEN2_GET_RESPONSE(setLanguage)
VOMRA_GEN2_GET_RESPONSE(call)
VOMRA_GEN2_GET_RESPONSE(getMessage)
VOMRA_GEN2_GET_RESPONSE(getProductList)
VOMRA_GEN2_GET_RESPONSE(getBinaryFile)
VOMRA_GEN2_GET_RESPONSE(putBinaryFile)
VOMRA_GEN2_GET_RESPONSE(getElementList)
VOMRA_GEN2_GET_RESPONSE(getList)
VOMRA_GEN2_GET_RESPONSE(autovomraGetNextJob)
VOMRA_GEN2_GET_RESPONSE(autovomraSetStart)
VOMRA_GEN2_GET_RESPONSE(autovomraSetStatus)
VOMRA_GEN2_GET_RESPONSE(autovomraSetDone)
VOMRA_GEN2_GET_RESPONSE(autovomraGetNextHotfolder)
VOMRA_GEN2_GET_RESPONSE(checkinDocument)
VOMRA_GEN2_GET_RESPONSE(revertDocument)
VOMRA_GEN2_GET_RESPONSE(checkoutDocument)
VOMRA_GEN2_GET_RESPONSE(uploadMetaData)
VOMRA_GEN2_GET_RESPONSE(documentStatus)
VOMRA_GEN2_GET_RESPONSE(downloadMetaData)
#undef VOMRA_GEN2_GET_RESPONSE

}  // namespace newsoap
