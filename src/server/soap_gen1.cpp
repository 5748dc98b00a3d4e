#include "server/soap_gen1.h"

#include <functional>
#include <mutex>
#include <string>

#include "server/soap_envelope.h"
#include "server/soap_http.h"
#include "server/soap_messages.h"

namespace {

std::mutex stHostLock;
std::string stDefaultHost = "localhost";

// One call of generation 1: the encoded request "vomra:<op>" with the
// message's arguments and the result child "<op>Result" read as its result
// record (type checked; kept null when absent or nil).
template <class Arguments, class Result>
int call(soap* ctx, const char* endpoint, const char* action, const soap_marshal::message<Arguments, Result>& m,
	const Arguments& arguments, Result** result)
{
	if (result)
		*result = nullptr;
	const std::string op = m.operation;
	soap_operation shape;
	shape.address = endpoint && *endpoint ? std::string(endpoint) : soap_default_service_address();
	shape.action = action ? std::string(action) : op;
	shape.element = "vomra:" + op;
	shape.result = op + "Result";
	shape.encoded = true;
	return soap_call_operation(
		ctx, shape, [&](soap_writer& w) { soap_marshal::write_fields(ctx, w, m.arguments, arguments); },
		result != nullptr,
		[&](int node) -> int {
			if (const int err = soap_check_type(ctx, node, m.answer.type))
				return err;
			Result* r = soap_new_block<Result>(ctx);
			soap_record_reader reader(ctx, node);
			soap_marshal::read_fields(ctx, reader, m.answer, *r);
			if (reader.err)
				return reader.err;
			*result = r;
			return kSoapOK;
		});
}

}  // namespace

namespace gen1 = soap_messages::gen1;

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
	return call(ctx, endpoint, action, gen1::login_message, gen1::login_args{login, passwd, client, language},
		response ? &response->loginResult : nullptr);
}

int soap_call_vomra__logout(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	vomra__logoutResponse* response)
{
	return call(ctx, endpoint, action, gen1::logout_message, gen1::session_args{sessionId},
		response ? &response->logoutResult : nullptr);
}

int soap_call_vomra__setLanguage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* language, vomra__setLanguageResponse* response)
{
	return call(ctx, endpoint, action, gen1::setLanguage_message, gen1::language_args{sessionId, language},
		response ? &response->setLanguageResult : nullptr);
}

int soap_call_vomra__call(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__callResponse* response)
{
	return call(ctx, endpoint, action, gen1::call_message, gen1::method_args{sessionId, method, arg},
		response ? &response->callResult : nullptr);
}

int soap_call_vomra__getMessage(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int resultCode, vomra__getMessageResponse* response)
{
	return call(ctx, endpoint, action, gen1::getMessage_message, gen1::message_args{sessionId, resultCode},
		response ? &response->getMessageResult : nullptr);
}

int soap_call_vomra__getProductList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	ArrayOfVomraCondition* conditions, ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse* response)
{
	return call(ctx, endpoint, action, gen1::getProductList_message, gen1::product_list_args{sessionId, conditions,
		parentConditions}, response ? &response->getProductListResult : nullptr);
}

int soap_call_vomra__getBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomra__getBinaryFileResponse* response)
{
	return call(ctx, endpoint, action, gen1::getBinaryFile_message, gen1::file_args{sessionId, fileId},
		response ? &response->getBinaryFileResult : nullptr);
}

int soap_call_vomra__putBinaryFile(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* fileId, vomraxsd__VomraBinary* file, vomra__putBinaryFileResponse* response)
{
	return call(ctx, endpoint, action, gen1::putBinaryFile_message, gen1::put_file_args{sessionId, fileId, file},
		response ? &response->putBinaryFileResult : nullptr);
}

int soap_call_vomra__getElementList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getElementListResponse* response)
{
	return call(ctx, endpoint, action, gen1::getElementList_message, gen1::method_args{sessionId, method, arg},
		response ? &response->getElementListResult : nullptr);
}

int soap_call_vomra__getList(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* method, const char* arg, vomra__getListResponse* response)
{
	return call(ctx, endpoint, action, gen1::getList_message, gen1::method_args{sessionId, method, arg},
		response ? &response->getListResult : nullptr);
}

int soap_call_vomra__autovomraGetNextJob(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	const char* program, const char* client, int status, vomra__autovomraGetNextJobResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraGetNextJob_message, gen1::next_job_args{sessionId, program, client,
		status}, response ? &response->autovomraGetNextJobResult : nullptr);
}

int soap_call_vomra__autovomraSetStart(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int64_t starttime, int status, const char* client, vomra__autovomraSetStartResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraSetStart_message, gen1::set_start_args{sessionId, id, starttime,
		status, client}, response ? &response->autovomraSetStartResult : nullptr);
}

int soap_call_vomra__autovomraSetStatus(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, vomra__autovomraSetStatusResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraSetStatus_message, gen1::set_status_args{sessionId, id, status},
		response ? &response->autovomraSetStatusResult : nullptr);
}

int soap_call_vomra__autovomraSetDone(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, int status, int64_t starttime, int64_t endtime, int exitValue, vomra__autovomraSetDoneResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraSetDone_message, gen1::set_done_args{sessionId, id, status,
		starttime, endtime, exitValue}, response ? &response->autovomraSetDoneResult : nullptr);
}

int soap_call_vomra__autovomraGetNextHotfolder(soap* ctx, const char* endpoint, const char* action,
	const char* sessionId, const char* program, const char* client, int status, int id,
	vomra__autovomraGetNextHotfolderResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraGetNextHotfolder_message, gen1::next_hotfolder_args{sessionId,
		program, client, status, id}, response ? &response->autovomraGetNextHotfolderResult : nullptr);
}

int soap_call_vomra__autovomraGetJobParams(soap* ctx, const char* endpoint, const char* action, const char* sessionId,
	int id, vomra__autovomraGetJobParamsResponse* response)
{
	return call(ctx, endpoint, action, gen1::autovomraGetJobParams_message, gen1::job_params_args{sessionId, id},
		response ? &response->autovomraGetJobParamsResult : nullptr);
}
