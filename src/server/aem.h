#pragma once
// aem: the data connection of a data pool kept in an asset store.
//
// It reuses the frame of the publishing-server connection but speaks no SOAP:
// the login proves access by fetching the pool's panelstatements.xml (a
// before-login action of the core services), and fails when it takes longer
// than login_seconds in all (base/runlimits.h) or when a pool file its
// actions load cannot be transferred; statements are XML statements on
// XML files fetched from the store, and files move over the store's HTTP
// interface (script/runtime/assets.h, the one implementation of its requests).
//
// Addresses: `server` is the store's base URL (scheme, host, port); `client`
// is the pool's root inside the store ("/content/dam/..." or "/api/assets...").
// Asset ids are relative to the root; an id with a ".." element is refused.
//
// Credentials go to each request as its HTTP Basic login; they are never
// written into a URL, an argument list or a log.
//
// The connection has no SOAP client object: the session, reconnect and
// document operations it inherits answer "not connected".
//
// Failure: false (or null) and a report through error (logged, kept as the
// last error, handed to the error receiver). Nothing throws.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/datetime.h"
#include "server/csoap.h"
#include "server/csoap_query.h"

class cxmltree;

class aem : public csoap {
public:
	class query;

	aem(order err_handler, unicode_level ucl);
	~aem() override;

	// lang is stored as the connection's language and database name, c as
	// the pool's root.
	bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& lang, const cstring& c,
		bool doLoginActions) override;
	void logout(bool doLogoutActions) override;
	// user "@" server client; an empty server shows as the store's default
	// address.
	cstring label() override;
	// A new aem::query; the caller deletes it.
	database::query* new_query() override;

	// Stores the local file fi in the folder of id's asset path, under the
	// file's own name (the last element of id is not used). mimetype empty:
	// the type of the file's extension.
	bool upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring& description,
		order progress) override;
	// Not supported: false, no request.
	bool upload(unsigned char* data, UInt32 data_len, const cstring& id, const cstring& path,
		const cstring& mimetype, const cstring& description, order progress) override;
	// Fetches id into the folder fi under new_name, else the last element of
	// id; fi becomes the destination's path in every case.
	bool download(const cstring& id, cfile& fi, const cstring& new_name, SInt32 type, SInt32 creator,
		order progress) override;
	// Fetches id into a new terminated buffer the caller owns (delete[]);
	// the data counts as text.
	bool download(const cstring& id, char*& result, SInt32& result_len, bool& is_string, order progress) override;
	// Not supported: null, no request.
	void* download(const cstring& id, order progress) override;

	// The asset path of id below the store's root, as the requests append it
	// to the server URL.
	virtual cstring get_asset(const cstring& id);

	// Logged, stored as the error text and handed to the error receiver;
	// err takes no part (the store has no message catalogue).
	void error(long err, const cstring& mess) override;

	// Without a SOAP client there is no session to renew.
	bool reconnect() override;
	void soap_free() override;

	// The address of the help page on asset-store connections that a failed
	// login names (a setting).
	static void set_help_address(const cstring& address);
	static cstring help_address();
	// The store's address shown for an empty server.
	static const char* const kDefaultServer;

	datetime fLoginTime;

private:
	// Reports a failed login to the error receiver: the pool's folder address
	// and the help page, joined by "--////--".
	void refuse_login();
	// False, with the refusal reported as the operation's failure, when id
	// has a ".." element and so would leave the pool's root.
	bool confined(const cstring& id, const char* what);
};

// aem::query: an XML statement on an XML file of the pool. The statement
// text starts with the file's path as a string literal; the rest is the
// statement, run by a cxmltree on the file fetched from the store.
class aem::query : public csoap::query {
public:
	explicit query(aem* con);
	~query() override;

	bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true) override;
	bool define_results() override;
	bool fetch() override;
	void error(long err, const cstring& mess) override;

	int64_t callIndex = 0;
	int64_t colNums = 0;
	cxmltree* fTree = nullptr;  // owned
};
