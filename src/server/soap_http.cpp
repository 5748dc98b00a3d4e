#include "server/soap_http.h"

#include <curl/curl.h>

#include "server/soap_runtime.h"

soap_transport::~soap_transport()
{
	if (handle)
		curl_easy_cleanup(static_cast<CURL*>(handle));
}

int soap_http_call(soap* ctx, const std::string&, const std::string&, const std::string&, bool)
{
	ctx->error = kSoapTCPError;
	return ctx->error;
}

void soap_http_close(soap* ctx)
{
	ctx->transport.reset();
}
