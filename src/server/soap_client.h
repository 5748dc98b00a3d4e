#pragma once
// vomra_zoltrane: the client object of one publishing-server connection.
//
// It owns the runtime context of the connection, set up once from the
// connection's settings (server address, proxy, attachment packaging, content
// types, certificates, SOAP version, keep-alive), and performs the server
// operations the connection needs: login, logout and the server's message
// texts. It speaks the first service generation.
//
// Ownership: the responses of the calls live in the context until end().
//
// Failure: every operation returns the runtime's code (0 on success).
//
// Threads: used by the thread of its connection only.

#include <string>

#include "base/cstring.h"
#include "server/soap_gen1.h"

struct vomra_zoltrane_settings {
	std::string server;
	std::string proxyHost;
	int proxyPort = 0;
	std::string proxyUser;
	std::string proxyPassword;
	bool mtom = true;
	std::string httpMultipartType;
	std::string httpMultipartStartInfo;
	std::string soapMultipartType;
	std::string httpType;
	std::string soapType;
	std::string caFile;
	std::string caPath;
	int soapVersion = 1;  // 2: SOAP 1.2
	bool keepAlive = true;
	bool useSystemOptions = false;
	bool entitiesAsTags = false;
};

class vomra_zoltrane {
public:
	explicit vomra_zoltrane(const vomra_zoltrane_settings& settings);
	~vomra_zoltrane();
	vomra_zoltrane(const vomra_zoltrane&) = delete;
	vomra_zoltrane& operator=(const vomra_zoltrane&) = delete;

	// False when no runtime context could be made.
	bool valid() const { return ctx != nullptr; }
	// The receive time-out in seconds (0: none).
	void set_timeout(int seconds);
	// The UTF-8/Latin conversion of texts.
	void set_convertutf8(bool on);

	// The login; the result (null when the answer had none) lives until end().
	int login(const cstring& user, const cstring& password, const cstring& client, const cstring& language,
		vomraxsd__LoginResult*& result);
	int logout(const cstring& sessionId);
	int get_message(const cstring& sessionId, long resultCode, vomraxsd__GetMessageResult*& result);

	// Ends the calls so far: their responses and temporary data are released.
	void end();
	// The runtime's error of the last call.
	long get_soap_errnum() const;
	// The runtime's end-of-input message; empty when there is none.
	cstring eof_message() const;

private:
	soap* ctx = nullptr;
	std::string endpoint;
};
