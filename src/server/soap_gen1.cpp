#include "server/soap_gen1.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/soap_envelope.h"
#include "server/soap_http.h"
#include "server/soap_xml.h"

namespace {

std::mutex stHostLock;
std::string stDefaultHost = "localhost";

// The entries of an encoded array field, each read by fill into a new record
// (null for a nil entry).
template <class Array, class Entry>
Array* read_array(soap* ctx, int node, const char* entryType, int& err, const std::function<void(Entry*, int)>& fill)
{
	std::vector<int> entries;
	err = soap_in_array(ctx, node, entries);
	if (err)
		return nullptr;
	Array* array = soap_new_block<Array>(ctx);
	array->__size = static_cast<int>(entries.size());
	array->__ptr = soap_new_array<Entry*>(ctx, entries.size());
	for (size_t i = 0; i < entries.size() && !err; i++) {
		if (entries[i] < 0)
			continue;
		if (entryType && (err = soap_check_type(ctx, entries[i], entryType)))
			break;
		Entry* e = soap_new_block<Entry>(ctx);
		fill(e, entries[i]);
		array->__ptr[i] = e;
	}
	return err ? nullptr : array;
}

ArrayOfString* read_strings(soap* ctx, int node, int& err)
{
	std::vector<int> entries;
	err = soap_in_array(ctx, node, entries);
	if (err)
		return nullptr;
	ArrayOfString* array = soap_new_block<ArrayOfString>(ctx);
	array->__size = static_cast<int>(entries.size());
	array->__ptr = soap_new_array<char*>(ctx, entries.size());
	for (size_t i = 0; i < entries.size(); i++) {
		std::string value;
		bool present = false;
		if ((err = soap_in_string(ctx, entries[i], value, present)))
			return nullptr;
		array->__ptr[i] = present ? soap_strdup(ctx, value) : nullptr;
	}
	return array;
}

void write_conditions(soap_writer& w, const char* name, const ArrayOfVomraCondition* conditions)
{
	if (!conditions)
		return;
	const int size = conditions->__ptr ? conditions->__size : 0;
	if (!w.begin_array(name, static_cast<size_t>(size > 0 ? size : 0), "vomraxsd:VomraCondition"))
		return;
	for (int i = 0; i < size; i++) {
		const vomraxsd__VomraCondition* c = conditions->__ptr[i];
		if (!c) {
			w.begin("item", " xsi:nil=\"true\"");
			w.end("item");
			continue;
		}
		w.begin("item");
		w.text("expr", c->expr);
		w.text("op", c->op);
		w.text("value", c->value);
		w.end("item");
	}
	w.end(name);
}

void write_binary(soap* ctx, soap_writer& w, const vomraxsd__VomraBinary* file)
{
	if (!file)
		return;
	w.begin("file");
	w.text("filename", file->filename);
	w.text("mimetype", file->mimetype);
	w.integer("size", file->size);
	if (file->content.href) {
		std::string attribute = " href=\"";
		soap_string_out(ctx, attribute, file->content.href, true);
		attribute += "\"";
		w.begin("content", attribute);
		w.end("content");
	}
	w.end("file");
}

// One call of generation 1: the encoded request "vomra:<op>" and the
// result child "<op>Result".
int call(soap* ctx, const char* endpoint, const char* action, const std::string& op,
	const std::function<void(soap_writer&)>& write, bool expectAnswer, const std::function<int(int)>& read)
{
	soap_operation shape;
	shape.address = endpoint && *endpoint ? std::string(endpoint) : soap_default_service_address();
	shape.action = action ? std::string(action) : op;
	shape.element = "vomra:" + op;
	shape.result = op + "Result";
	shape.encoded = true;
	return soap_call_operation(ctx, shape, write, expectAnswer, read);
}

// A result record of the type: allocated, type checked and filled.
template <class T>
int read_result(soap* ctx, int node, const char* type, T*& out, const std::function<void(T*, soap_record_reader&)>& fill)
{
	if (const int err = soap_check_type(ctx, node, type))
		return err;
	T* r = soap_new_block<T>(ctx);
	soap_record_reader reader(ctx, node);
	fill(r, reader);
	if (reader.err)
		return reader.err;
	out = r;
	return kSoapOK;
}

// The many results that hold only a result code.
template <class T>
int read_code_only(soap* ctx, int node, const char* type, T*& out)
{
	return read_result<T>(ctx, node, type, out, [](T* r, soap_record_reader& rd) { r->resultCode = rd.number("resultCode"); });
}

}  // namespace

int soap_call_operation(soap* ctx, const soap_operation& shape, const std::function<void(soap_writer&)>& write,
	bool expectAnswer, const std::function<int(int)>& read)
{
	soap_begin_call(ctx);
	if (shape.encoded)
		ctx->encodingStyle = ctx->version == 2 ? kSoap12EncNs : kSoap11EncNs;
	else
		ctx->encodingStyle.clear();
	soap_writer w(ctx, shape.encoded);
	w.begin_operation(shape.element, shape.xsiType);
	write(w);
	const int err = soap_http_call(ctx, shape.address, shape.action, w.finish(), expectAnswer);
	ctx->out_parts.clear();
	if (err || !expectAnswer)
		return ctx->error = err;
	return soap_read_operation(ctx, shape.element, shape.result, read);
}

int soap_read_operation(soap* ctx, const std::string& element, const std::string& resultChild,
	const std::function<int(int)>& read)
{
	int response = -1;
	int err = soap_body_element(ctx, element + "Response", response);
	if (err)
		return ctx->error = err;
	int result = -1;
	err = soap_field(ctx, response, resultChild, result);
	if (!err && result >= 0 && !soap_is_nil(ctx, result))
		err = read(result);
	return ctx->error = err;
}

void soap_set_default_service_host(const std::string& host)
{
	std::lock_guard<std::mutex> lock(stHostLock);
	stDefaultHost = host;
}

std::string soap_default_service_address()
{
	std::lock_guard<std::mutex> lock(stHostLock);
	return "http://" + stDefaultHost + "/soap/?Vomra";
}

int soap_call_vomra__login(soap* ctx, const char* endpoint, const char* action, const char* login, const char* passwd,
	const char* client, const char* language, vomra__loginResponse* response)
{
	if (response)
		response->loginResult = nullptr;
	return call(
		ctx, endpoint, action, "login",
		[&](soap_writer& w) {
			w.text("login", login);
			w.text("passwd", passwd);
			w.text("client", client);
			w.text("language", language);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__LoginResult>(ctx, node, "vomraxsd:LoginResult", response->loginResult,
				[](vomraxsd__LoginResult* r, soap_record_reader& rd) {
					r->message = rd.text("message");
					r->sessionId = rd.text("sessionId");
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__logout(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	vomra__logoutResponse* response)
{
	if (response)
		response->logoutResult = nullptr;
	return call(
		ctx, endpoint, action, "logout", [&](soap_writer& w) { w.text("sessionId", sessionId); },
		response != nullptr,
		[&](int node) { return read_code_only(ctx, node, "vomraxsd:LogoutResult", response->logoutResult); });
}

int soap_call_vomra__setLanguage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* language, vomra__setLanguageResponse* response)
{
	if (response)
		response->setLanguageResult = nullptr;
	return call(
		ctx, endpoint, action, "setLanguage",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("language", language);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__SetLanguageResult>(ctx, node, "vomraxsd:SetLanguageResult",
				response->setLanguageResult, [](vomraxsd__SetLanguageResult* r, soap_record_reader& rd) {
					r->message = rd.text("message");
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__call(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__callResponse* response)
{
	if (response)
		response->callResult = nullptr;
	return call(
		ctx, endpoint, action, "call",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("method", method);
			w.text("arg", arg);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__CallResult>(ctx, node, "vomraxsd:CallResult", response->callResult,
				[ctx](vomraxsd__CallResult* r, soap_record_reader& rd) {
					const int list = rd.field("result");
					if (list >= 0 && !rd.err)
						r->result = read_strings(ctx, list, rd.err);
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__getMessage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int resultCode, vomra__getMessageResponse* response)
{
	if (response)
		response->getMessageResult = nullptr;
	return call(
		ctx, endpoint, action, "getMessage",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.integer("resultCode", resultCode);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__GetMessageResult>(ctx, node, "vomraxsd:GetMessageResult",
				response->getMessageResult, [](vomraxsd__GetMessageResult* r, soap_record_reader& rd) {
					r->message = rd.text("message");
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__getProductList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	ArrayOfVomraCondition* conditions, ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse* response)
{
	if (response)
		response->getProductListResult = nullptr;
	return call(
		ctx, endpoint, action, "getProductList",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			write_conditions(w, "conditions", conditions);
			write_conditions(w, "parentConditions", parentConditions);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__GetProductListResult>(ctx, node, "vomraxsd:GetProductListResult",
				response->getProductListResult, [ctx](vomraxsd__GetProductListResult* r, soap_record_reader& rd) {
					const int list = rd.field("productList");
					if (list >= 0 && !rd.err)
						r->productList = read_array<ArrayOfVomraProduct, vomraxsd__VomraProduct>(ctx, list,
							"vomraxsd:VomraProduct", rd.err, [ctx, &rd](vomraxsd__VomraProduct* p, int n) {
								soap_record_reader f(ctx, n);
								p->id = f.number("id");
								p->id2 = f.number("id2");
								p->id3 = f.number("id3");
								p->imageId = f.number("imageId");
								p->classId = f.number("classId");
								p->num = f.text("num");
								p->name = f.text("name");
								p->forceDelete = f.flag("forceDelete");
								p->panelStatementId = f.number("panelStatementId");
								p->docId = f.number("docId");
								p->masterpage = f.text("masterpage");
								p->grid = f.text("grid");
								p->gridelement = f.text("gridelement");
								p->gridId = f.number("gridId");
								p->gridelementId = f.number("gridelementId");
								p->pageitemId = f.number("pageitemId");
								p->stringId = f.text("stringId");
								if (f.err)
									rd.err = f.err;
							});
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__getBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomra__getBinaryFileResponse* response)
{
	if (response)
		response->getBinaryFileResult = nullptr;
	return call(
		ctx, endpoint, action, "getBinaryFile",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("fileId", fileId);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__GetBinaryFileResult>(ctx, node, "vomraxsd:GetBinaryFileResult",
				response->getBinaryFileResult, [ctx](vomraxsd__GetBinaryFileResult* r, soap_record_reader& rd) {
					const int file = rd.record("file", "vomraxsd:VomraBinary");
					if (file >= 0) {
						vomraxsd__VomraBinary* b = soap_new_block<vomraxsd__VomraBinary>(ctx);
						soap_record_reader f(ctx, file);
						b->filename = f.text("filename");
						b->mimetype = f.text("mimetype");
						b->size = f.number("size");
						const int content = f.field("content");
						if (content >= 0) {
							const soap_attr* href = soap_find_attr(ctx->doc->nodes[static_cast<size_t>(content)], "href");
							if (href)
								b->content.href = soap_strdup(ctx, href->value);
						}
						rd.err = f.err;
						r->file = b;
					}
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__putBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomraxsd__VomraBinary* file, vomra__putBinaryFileResponse* response)
{
	if (response)
		response->putBinaryFileResult = nullptr;
	return call(
		ctx, endpoint, action, "putBinaryFile",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("fileId", fileId);
			write_binary(ctx, w, file);
		},
		response != nullptr,
		[&](int node) {
			return read_code_only(ctx, node, "vomraxsd:PutBinaryFileResult", response->putBinaryFileResult);
		});
}

int soap_call_vomra__getElementList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getElementListResponse* response)
{
	if (response)
		response->getElementListResult = nullptr;
	return call(
		ctx, endpoint, action, "getElementList",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("method", method);
			w.text("arg", arg);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__GetElementListResult>(ctx, node, "vomraxsd:GetElementListResult",
				response->getElementListResult, [ctx](vomraxsd__GetElementListResult* r, soap_record_reader& rd) {
					const int list = rd.field("elementList");
					if (list >= 0 && !rd.err)
						r->elementList = read_array<ArrayOfVomraElement, vomraxsd__VomraElement>(ctx, list,
							"vomraxsd:VomraElement", rd.err, [ctx, &rd](vomraxsd__VomraElement* e, int n) {
								soap_record_reader f(ctx, n);
								e->id = f.number("id");
								e->id2 = f.number("id2");
								e->id3 = f.number("id3");
								e->classId = f.number("classId");
								e->pageitemId = f.number("pageitemId");
								e->formatString = f.text("formatString");
								e->stringId = f.text("stringId");
								if (f.err)
									rd.err = f.err;
							});
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__getList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getListResponse* response)
{
	if (response)
		response->getListResult = nullptr;
	return call(
		ctx, endpoint, action, "getList",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("method", method);
			w.text("arg", arg);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__GetListResult>(ctx, node, "vomraxsd:GetListResult", response->getListResult,
				[ctx](vomraxsd__GetListResult* r, soap_record_reader& rd) {
					const int list = rd.field("list");
					if (list >= 0 && !rd.err) {
						std::vector<int> rows;
						rd.err = soap_in_array(ctx, list, rows);
						if (!rd.err) {
							ArrayOfArrayOfString* table = soap_new_block<ArrayOfArrayOfString>(ctx);
							table->__size = static_cast<int>(rows.size());
							table->__ptr = soap_new_array<ArrayOfString*>(ctx, rows.size());
							for (size_t i = 0; i < rows.size() && !rd.err; i++) {
								if (rows[i] >= 0)
									table->__ptr[i] = read_strings(ctx, rows[i], rd.err);
							}
							r->list = table;
						}
					}
					r->resultCode = rd.number("resultCode");
				});
		});
}

int soap_call_vomra__autovomraGetNextJob(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* program, const char* client, int status, vomra__autovomraGetNextJobResponse* response)
{
	if (response)
		response->autovomraGetNextJobResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraGetNextJob",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("program", program);
			w.text("client", client);
			w.integer("status", status);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__AutovomraGetNextJobResult>(ctx, node, "vomraxsd:AutovomraGetNextJobResult",
				response->autovomraGetNextJobResult, [ctx](vomraxsd__AutovomraGetNextJobResult* r, soap_record_reader& rd) {
					r->resultCode = rd.number("resultCode");
					const int job = rd.record("job", "vomraxsd:AutovomraJob");
					if (job >= 0) {
						vomraxsd__AutovomraJob* j = soap_new_block<vomraxsd__AutovomraJob>(ctx);
						soap_record_reader f(ctx, job);
						j->id = f.number("id");
						j->name = f.text("name");
						j->command = f.text("command");
						j->commandId = f.number("commandId");
						j->objectId = f.number("objectId");
						j->objectPath = f.text("objectPath");
						j->templatePath = f.text("templatePath");
						j->priority = f.number("priority");
						j->doAgain = f.flag("doAgain");
						j->delay = f.number("delay");
						j->starttime = f.time("starttime");
						j->endtime = f.time("endtime");
						j->statusId = f.number("statusId");
						rd.err = f.err;
						r->job = j;
					}
				});
		});
}

int soap_call_vomra__autovomraSetStart(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int64_t starttime, int status, const char* client, vomra__autovomraSetStartResponse* response)
{
	if (response)
		response->autovomraSetStartResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraSetStart",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.integer("id", id);
			w.time("starttime", starttime);
			w.integer("status", status);
			w.text("client", client);
		},
		response != nullptr,
		[&](int node) {
			return read_code_only(ctx, node, "vomraxsd:AutovomraSetStartResult", response->autovomraSetStartResult);
		});
}

int soap_call_vomra__autovomraSetStatus(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, vomra__autovomraSetStatusResponse* response)
{
	if (response)
		response->autovomraSetStatusResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraSetStatus",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.integer("id", id);
			w.integer("status", status);
		},
		response != nullptr,
		[&](int node) {
			return read_code_only(ctx, node, "vomraxsd:AutovomraSetStatusResult", response->autovomraSetStatusResult);
		});
}

int soap_call_vomra__autovomraSetDone(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, int64_t starttime, int64_t endtime, int exitValue, vomra__autovomraSetDoneResponse* response)
{
	if (response)
		response->autovomraSetDoneResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraSetDone",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.integer("id", id);
			w.integer("status", status);
			w.time("starttime", starttime);
			w.time("endtime", endtime);
			w.integer("exitValue", exitValue);
		},
		response != nullptr,
		[&](int node) {
			return read_code_only(ctx, node, "vomraxsd:AutovomraSetDoneResult", response->autovomraSetDoneResult);
		});
}

int soap_call_vomra__autovomraGetNextHotfolder(soap* ctx, const char* endpoint, const char* action,
	const char* sessionId, const char* program, const char* client, int status, int id,
	vomra__autovomraGetNextHotfolderResponse* response)
{
	if (response)
		response->autovomraGetNextHotfolderResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraGetNextHotfolder",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.text("program", program);
			w.text("client", client);
			w.integer("status", status);
			w.integer("id", id);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__AutovomraGetNextHotfolderResult>(ctx, node,
				"vomraxsd:AutovomraGetNextHotfolderResult", response->autovomraGetNextHotfolderResult,
				[ctx](vomraxsd__AutovomraGetNextHotfolderResult* r, soap_record_reader& rd) {
					r->resultCode = rd.number("resultCode");
					const int folder = rd.record("hotfolder", "vomraxsd:AutovomraHotfolder");
					if (folder >= 0) {
						vomraxsd__AutovomraHotfolder* h = soap_new_block<vomraxsd__AutovomraHotfolder>(ctx);
						soap_record_reader f(ctx, folder);
						h->id = f.number("id");
						h->inFolder = f.text("inFolder");
						h->outFolder = f.text("outFolder");
						h->errorFolder = f.text("errorFolder");
						h->command = f.text("command");
						h->commandId = f.number("commandId");
						h->parameter = f.text("parameter");
						rd.err = f.err;
						r->hotfolder = h;
					}
				});
		});
}

int soap_call_vomra__autovomraGetJobParams(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, vomra__autovomraGetJobParamsResponse* response)
{
	if (response)
		response->autovomraGetJobParamsResult = nullptr;
	return call(
		ctx, endpoint, action, "autovomraGetJobParams",
		[&](soap_writer& w) {
			w.text("sessionId", sessionId);
			w.integer("id", id);
		},
		response != nullptr,
		[&](int node) {
			return read_result<vomraxsd__AutovomraGetJobParamsResult>(ctx, node,
				"vomraxsd:AutovomraGetJobParamsResult", response->autovomraGetJobParamsResult,
				[ctx](vomraxsd__AutovomraGetJobParamsResult* r, soap_record_reader& rd) {
					r->resultCode = rd.number("resultCode");
					r->parameter = rd.text("parameter");
					const int connection = rd.record("connection", "vomraxsd:Connection");
					if (connection >= 0) {
						vomraxsd__Connection* c = soap_new_block<vomraxsd__Connection>(ctx);
						soap_record_reader f(ctx, connection);
						c->type = f.text("type");
						c->dsn = f.text("dsn");
						c->login = f.text("login");
						c->passwd = f.text("passwd");
						c->database = f.text("database");
						c->client = f.text("client");
						c->language = f.text("language");
						rd.err = f.err;
						r->connection = c;
					}
					r->mode = rd.text("mode");
				});
		});
}
