// The client object: construction, the call procedure and the operations in
// their first-generation form. The second-generation requests and the
// translation of their answers are in soap_client_gen2.cpp, attachments in
// soap_client_attach.cpp.

#include "server/soap_client.h"

#include <cstdio>
#include <type_traits>

namespace soap_client_impl {

// Treats null and the empty text alike, so that settings passed on from empty strings count as not
// set.
bool given(const char* text)
{
	return text && *text;
}

// A content-type setting: the given text, else the default of the version.
void set_content_type(std::string& field, const char* text, int soapVersion, soap_content_setting which)
{
	field = given(text) ? text : soap_default_content_type(soapVersion, which);
}

}  // namespace soap_client_impl

using soap_client_impl::given;

// Stops early when no context can be made; the client then exists with valid() false, and its
// operations return kNoContext. Where a proxy or certificate setting is not given, the context
// keeps its own value.
vomra_zoltrane::vomra_zoltrane(const char* server_, ErrFunc errfunc_, const char* proxy_host, int proxy_port,
	const char* proxy_user, const char* proxy_passwd, int16_t mtom, const char* http_multipart_type,
	const char* http_multipart_start_info, const char* soap_multipart_type, const char* http_type,
	const char* soap_type, const char* cafile, const char* /*capath*/, int16_t soapversion, int16_t keep_alive,
	int16_t /*use_wininet*/, int16_t entitiesAsTags)
	: errfunc(errfunc_)
{
	// Only the value 1 switches MTOM on, while any nonzero keep_alive counts as set.
	unsigned mode = 0;
	if (mtom == 1)
		mode |= kSoapEncMTOM;
	if (keep_alive != 0)
		mode |= kSoapIOKeepAlive;
	data = soap_new(mode);
	// Cuts an address that is too long to 4095 characters and always ends it with a NUL. It comes
	// before the context check, so getEndpoint works on a client without a context too.
	std::snprintf(server, sizeof server, "%s", server_ ? server_ : "");
	if (!data)
		return;
	if (given(proxy_host))
		data->proxy_host = proxy_host;
	if (given(proxy_user))
		data->proxy_userid = proxy_user;
	if (given(proxy_passwd))
		data->proxy_passwd = proxy_passwd;
	if (proxy_port != 0)
		data->proxy_port = proxy_port;
	// The SOAP version is the context's own: its envelope and encoding
	// namespaces are taken for each call from the process-wide table, which
	// other clients keep unchanged.
	const int v = soapversion == 1 ? 1 : 2;
	// The version must be settled before the content types, because their defaults depend on it.
	data->version = v;
	soap_client_impl::set_content_type(data->http_multipart_type, http_multipart_type, v, kSoapCtHttpMultipart);
	soap_client_impl::set_content_type(data->http_multipart_start_info, http_multipart_start_info, v,
		kSoapCtHttpMultipartStartInfo);
	soap_client_impl::set_content_type(data->soap_multipart_type, soap_multipart_type, v, kSoapCtSoapMultipart);
	soap_client_impl::set_content_type(data->http_type, http_type, v, kSoapCtHttp);
	soap_client_impl::set_content_type(data->soap_type, soap_type, v, kSoapCtSoap);
	// The certificates verify the server of an https address.
	if (given(cafile))
		data->cafile = cafile;
	setentitiesastags(entitiesAsTags);
}

// Passes the settings to the constructor above. A SOAP version other than 2 becomes 1 here,
// whereas the other constructor takes every value but 1 as 2; a 3 thus gives SOAP 1.1 by this way
// and SOAP 1.2 by the other.
vomra_zoltrane::vomra_zoltrane(const vomra_zoltrane_settings& s, ErrFunc errfunc_)
	: vomra_zoltrane(s.server.c_str(), errfunc_, s.proxyHost.c_str(), s.proxyPort, s.proxyUser.c_str(),
		  s.proxyPassword.c_str(), s.mtom ? 1 : 0, s.httpMultipartType.c_str(), s.httpMultipartStartInfo.c_str(),
		  s.soapMultipartType.c_str(), s.httpType.c_str(), s.soapType.c_str(), s.caFile.c_str(), s.caPath.c_str(),
		  static_cast<int16_t>(s.soapVersion == 2 ? 2 : 1), s.keepAlive ? 1 : 0, s.useSystemOptions ? 1 : 0,
		  s.entitiesAsTags ? 1 : 0)
{
}

// Within a destructor the virtual free_data runs in this class's form, so an override in a derived
// class is not reached from here. The received file content is held outside the context and is
// released separately.
vomra_zoltrane::~vomra_zoltrane()
{
	if (data) {
		data->proxy_host.clear();
		data->proxy_userid.clear();
		data->proxy_passwd.clear();
		data->http_multipart_type.clear();
		data->http_multipart_start_info.clear();
		data->soap_multipart_type.clear();
		data->http_type.clear();
		data->soap_type.clear();
	}
	free_data();
	release_outdata();
}

// The attachments go first, while the context still exists. Setting data to null makes valid()
// false and keeps the destructor from releasing the context a second time after an early call.
void vomra_zoltrane::free_data()
{
	clearAttachments();
	if (data) {
		soap_end(data);
		soap_free(data);
		data = nullptr;
	}
}

// soap_build_message switches kSoapEncMIME on when it writes attachments, and nothing there
// switches it off again. Without this reset the mode and the queued parts of one upload would
// carry over into the next call.
void vomra_zoltrane::prepare_call()
{
	if (!data)
		return;
	data->mode &= ~kSoapEncMIME;
	data->out_parts.clear();
	mimeEnabled = false;
}

// mtom_outdata is not part of the context and outlives this call.
void vomra_zoltrane::end_call()
{
	if (data)
		soap_end(data);
}

// Points to the client's own buffer, so the text is valid only as long as the client.
const char* vomra_zoltrane::getEndpoint(const char* /*ep*/) const
{
	return server;
}

// May be called repeatedly: delete[] accepts null, and pointer and size are reset together.
// mtom_indata is left alone, since its bytes belong to the caller.
void vomra_zoltrane::release_outdata()
{
	delete[] mtom_outdata;
	mtom_outdata = nullptr;
	mtom_outsize = 0;
}

// The result of an operation is read from data->error at this point, so a code that is to reach
// the caller must be stored there before. Without a log function only the code is returned.
int vomra_zoltrane::end_line(const char* logname)
{
	const int err = data ? data->error : kNoContext;
	if (errfunc) {
		if (err)
			errfunc("\t%s returned with error %d", logname, err);
		else
			errfunc("\t%s done", logname);
	}
	return err;
}

// --- runtime settings ---

long vomra_zoltrane::get_soap_errnum()
{
	return data ? data->error : kNoContext;
}

int vomra_zoltrane::log_error(const char* caller, int errnum, int hasResponse)
{
	return soaputil::log_error(errfunc, server, caller, errnum, hasResponse, ::soap_get_eof_message(data));
}

const char* vomra_zoltrane::soap_get_eof_message()
{
	// The leading :: selects the runtime's function; the bare name would find this member, which
	// takes no argument.
	return ::soap_get_eof_message(data);
}

void vomra_zoltrane::soap_reset_eof_message()
{
	if (data)
		::soap_reset_eof_message(data);
}

void vomra_zoltrane::soap_enable_eof_message(int32_t new_state)
{
	if (data)
		::soap_enable_eof_message(data, new_state);
}

void vomra_zoltrane::settimeout(int secs)
{
	if (data)
		soap_settimeout(data, secs);
}

void vomra_zoltrane::setdeadline(std::chrono::steady_clock::time_point end)
{
	if (data)
		data->deadline = end;
}

// When sending, fullSize is ignored and 0 is passed, because soap_build_message reports the size
// of each attachment through soap_setuploadsize.
void vomra_zoltrane::setprogress(progress_func func, uint64_t fullSize, void* client_data, bool download)
{
	if (!data)
		return;
	if (download)
		soap_setprogress(data, func, fullSize, client_data);
	else
		soap_set_uploadprogress(data, func, 0, client_data);
}

void vomra_zoltrane::setconvertutf8(int16_t flag)
{
	if (data)
		soap_set_convertutf8(data, flag);
}

void vomra_zoltrane::setentitiesastags(int16_t flag)
{
	if (data)
		soap_set_entities_as_tags(data, flag);
}

// --- operations ---

template <class First, class Second>
int vomra_zoltrane::exchange(const char* logname, bool prepare, First first, Second second)
{
	// Without a context the function returns before the end line, so nothing is logged.
	if (!data)
		return kNoContext;
	if (prepare)
		prepare_call();
	// Has to be decided at compile time: with the default nullptr for second, the call second()
	// would not compile. The service version is looked at only when both forms are given.
	if constexpr (std::is_null_pointer_v<Second>)
		first();
	else if (version == kVersion2Service)
		second();
	else
		first();
	// The return values of the calls are not used; end_line takes the code from data->error.
	return end_line(logname);
}

// Does not go through exchange, because the generation of the server is not known yet: the first
// generation is tried, and login2 follows when that fails or brings no result. Both attempts share
// one prepare_call and one end line.
int vomra_zoltrane::login(const char* user, const char* passwd, const char* client, const char* language,
	vomra__loginResponse& result)
{
	if (!data)
		return kNoContext;
	prepare_call();
	// Cleared beforehand, so that a record left in the holder by an earlier call cannot pass for
	// an answer to this one.
	result.loginResult = nullptr;
	soap_call_vomra__login(data, server, nullptr, user, passwd, client, language, &result);
	if (data->error || !result.loginResult) {
		// Saved before login2, whose own call can overwrite data->error. If the first attempt gave
		// -1 and the second ends with 1001 and no result, -1 is returned; a first code of 500
		// would not be restored, and 1001 would stay.
		const int first = data->error;
		login2(user, passwd, client, language, result);
		// A first attempt that got no answer at all (a lost connection)
		// stays the result when the second one fails too, so that the
		// connection tries again.
		if (!result.loginResult && first < 0)
			data->error = first;
	}
	return end_line("vomra__login");
}

// The pattern of the operations below: two lambdas, one for each service generation, of which
// exchange runs exactly one. They capture by reference, which is sound because exchange calls them
// before it returns.
int vomra_zoltrane::logout(const char* sessionId, vomra__logoutResponse& result)
{
	return exchange(
		"vomra__logout", true,
		[&] { soap_call_vomra__logout(data, server, nullptr, sessionId, &result); },
		[&] { logout2(sessionId, result); });
}

int vomra_zoltrane::setLanguage(const char* sessionId, const char* language, vomra__setLanguageResponse& result)
{
	return exchange(
		"vomra__setLanguage", true,
		[&] { soap_call_vomra__setLanguage(data, server, nullptr, sessionId, language, &result); },
		[&] { setLanguage2(sessionId, language, result); });
}

int vomra_zoltrane::call(const char* sessionId, const char* method, const char* arg, vomra__callResponse& result)
{
	return exchange(
		"vomra__call", true,
		[&] { soap_call_vomra__call(data, server, nullptr, sessionId, method, arg, &result); },
		[&] { call2(sessionId, method, arg, result); });
}

int vomra_zoltrane::getMessage(const char* sessionId, int resultCode, vomra__getMessageResponse& result)
{
	return exchange(
		"vomra__getMessage", true,
		[&] { soap_call_vomra__getMessage(data, server, nullptr, sessionId, resultCode, &result); },
		[&] { getMessage2(sessionId, resultCode, result); });
}

// Both arrays are passed on unchanged in either generation, null included.
int vomra_zoltrane::getProductList(const char* sessionId, ArrayOfVomraCondition* conditions,
	ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse& result)
{
	return exchange(
		"vomra__getProductList", true,
		[&] {
			soap_call_vomra__getProductList(data, server, nullptr, sessionId, conditions, parentConditions, &result);
		},
		[&] { getProductList2(sessionId, conditions, parentConditions, result); });
}

int vomra_zoltrane::getBinaryFile(const char* sessionId, const char* fileId, vomra__getBinaryFileResponse& result)
{
	return exchange(
		"vomra__getBinaryFile", true,
		[&] { soap_call_vomra__getBinaryFile(data, server, nullptr, sessionId, fileId, &result); },
		[&] { getBinaryFile2(sessionId, fileId, result); });
}

// With prepare set, exchange would empty ctx->out_parts, and soap_build_message would then send
// the envelope alone. The queue is not emptied afterwards either; the prepare_call of a following
// operation does that.
int vomra_zoltrane::putBinaryFile(const char* sessionId, const char* fileId, vomraxsd__VomraBinary* file,
	vomra__putBinaryFileResponse& result)
{
	// No prepare_call: the attachment was queued just before.
	return exchange(
		"vomra__putBinaryFile", false,
		[&] { soap_call_vomra__putBinaryFile(data, server, nullptr, sessionId, fileId, file, &result); },
		[&] { putBinaryFile2(sessionId, fileId, file, result); });
}

int vomra_zoltrane::getElementList(const char* sessionId, const char* method, const char* arg,
	vomra__getElementListResponse& result)
{
	return exchange(
		"vomra__getElementList", true,
		[&] { soap_call_vomra__getElementList(data, server, nullptr, sessionId, method, arg, &result); },
		[&] { getElementList2(sessionId, method, arg, result); });
}

int vomra_zoltrane::getList(const char* sessionId, const char* method, const char* arg, vomra__getListResponse& result)
{
	return exchange(
		"vomra__getList", true,
		[&] { soap_call_vomra__getList(data, server, nullptr, sessionId, method, arg, &result); },
		[&] { getList2(sessionId, method, arg, result); });
}

// --- the job queue, first generation in every case ---

int vomra_zoltrane::autovomraGetNextJob(const char* sessionId, const char* program, const char* client, int status,
	vomra__autovomraGetNextJobResponse& result)
{
	// Passing a single lambda leaves second at its null default, so exchange runs this form
	// whatever version says. The other job-queue operations work the same way.
	return exchange("vomra__autovomraGetNextJob", true, [&] {
		soap_call_vomra__autovomraGetNextJob(data, server, nullptr, sessionId, program, client, status, &result);
	});
}

// The start time stands between id and status here, while autovomraSetDone takes the status first.
// The integer types convert silently, so swapped arguments would still compile.
int vomra_zoltrane::autovomraSetStart(const char* sessionId, int id, int64_t starttime, int status,
	const char* client, vomra__autovomraSetStartResponse& result)
{
	return exchange("vomra__autovomraSetStart", true, [&] {
		soap_call_vomra__autovomraSetStart(data, server, nullptr, sessionId, id, starttime, status, client, &result);
	});
}

int vomra_zoltrane::autovomraSetStatus(const char* sessionId, int id, int status,
	vomra__autovomraSetStatusResponse& result)
{
	return exchange("vomra__autovomraSetStatus", true, [&] {
		soap_call_vomra__autovomraSetStatus(data, server, nullptr, sessionId, id, status, &result);
	});
}

int vomra_zoltrane::autovomraSetDone(const char* sessionId, int id, int status, int64_t starttime, int64_t endtime,
	int exitValue, vomra__autovomraSetDoneResponse& result)
{
	return exchange("vomra__autovomraSetDone", true, [&] {
		soap_call_vomra__autovomraSetDone(data, server, nullptr, sessionId, id, status, starttime, endtime, exitValue,
			&result);
	});
}

// Here status comes before id, the reverse of autovomraSetStatus; both are int, so the compiler
// does not notice a mix-up.
int vomra_zoltrane::autovomraGetNextHotfolder(const char* sessionId, const char* program, const char* client,
	int status, int id, vomra__autovomraGetNextHotfolderResponse& result)
{
	return exchange("vomra__autovomraGetNextHotfolder", true, [&] {
		soap_call_vomra__autovomraGetNextHotfolder(data, server, nullptr, sessionId, program, client, status, id,
			&result);
	});
}

int vomra_zoltrane::autovomraGetJobParams(const char* sessionId, int id, vomra__autovomraGetJobParamsResponse& result)
{
	return exchange("vomra__autovomraGetJobParams", true, [&] {
		soap_call_vomra__autovomraGetJobParams(data, server, nullptr, sessionId, id, &result);
	});
}
