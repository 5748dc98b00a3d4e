#include "server/soap_client.h"

#include "server/soap_runtime.h"

vomra_zoltrane::vomra_zoltrane(const vomra_zoltrane_settings& s)
{
	unsigned mode = s.keepAlive ? kSoapIOKeepAlive : 0;
	if (s.mtom)
		mode |= kSoapEncMTOM;
	ctx = soap_new(mode);
	if (!ctx)
		return;
	endpoint = s.server;
	ctx->version = s.soapVersion == 2 ? 2 : 1;
	ctx->proxy_host = s.proxyHost;
	if (s.proxyPort > 0)
		ctx->proxy_port = s.proxyPort;
	ctx->proxy_userid = s.proxyUser;
	ctx->proxy_passwd = s.proxyPassword;
	ctx->http_multipart_type = s.httpMultipartType;
	ctx->http_multipart_start_info = s.httpMultipartStartInfo;
	ctx->soap_multipart_type = s.soapMultipartType;
	ctx->http_type = s.httpType;
	ctx->soap_type = s.soapType;
	ctx->cafile = s.caFile;
	soap_set_entities_as_tags(ctx, s.entitiesAsTags ? 1 : 0);
}

vomra_zoltrane::~vomra_zoltrane()
{
	if (ctx) {
		soap_end(ctx);
		soap_free(ctx);
	}
}

void vomra_zoltrane::set_timeout(int seconds)
{
	soap_settimeout(ctx, seconds);
}

void vomra_zoltrane::set_convertutf8(bool on)
{
	soap_set_convertutf8(ctx, on ? 1 : 0);
}

namespace {

// An empty endpoint means the default service address.
const char* address(const std::string& endpoint)
{
	return endpoint.empty() ? nullptr : endpoint.c_str();
}

}  // namespace

int vomra_zoltrane::login(const cstring& user, const cstring& password, const cstring& client,
	const cstring& language, vomraxsd__LoginResult*& result)
{
	vomra__loginResponse response{};
	const int rc = soap_call_vomra__login(ctx, address(endpoint), nullptr, user.c_str(), password.c_str(),
		client.c_str(), language.c_str(), &response);
	result = rc == 0 ? response.loginResult : nullptr;
	return rc;
}

int vomra_zoltrane::logout(const cstring& sessionId)
{
	vomra__logoutResponse response{};
	return soap_call_vomra__logout(ctx, address(endpoint), nullptr, sessionId.c_str(), &response);
}

int vomra_zoltrane::get_message(const cstring& sessionId, long resultCode, vomraxsd__GetMessageResult*& result)
{
	vomra__getMessageResponse response{};
	const int rc = soap_call_vomra__getMessage(ctx, address(endpoint), nullptr, sessionId.c_str(),
		static_cast<int>(resultCode), &response);
	result = rc == 0 ? response.getMessageResult : nullptr;
	return rc;
}

void vomra_zoltrane::end()
{
	soap_end(ctx);
}

long vomra_zoltrane::get_soap_errnum() const
{
	return ctx->error;
}

cstring vomra_zoltrane::eof_message() const
{
	const char* m = soap_get_eof_message(ctx);
	return m ? cstring(m) : cstring();
}
