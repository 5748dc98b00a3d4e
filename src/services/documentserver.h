#pragma once
// document_server: the document operations of a publishing-server
// connection as the core services check documents out, in and back through
// it (services/dovantdocs.h) and ask for its session. The server's
// connection (a database) implements them; the core services reach it from
// the data pool's connection with a cast, so that they need nothing of the
// server's own classes.
//
// The operations answer as the connection documents them (0, -1 for no
// client or connection, the server's or a local code). progress receives the
// connection's task events.
//
// Threads: main thread only, like the connection.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/order.h"
#include "sdk/sdktypes.h"

class document_server {
public:
	enum dovant_checkout { kAutoDownload = 0, kAlwaysDownload = 1, kNeverDownload = 2 };

	document_server() = default;
	document_server(const document_server&) = default;
	document_server& operator=(const document_server&) = default;
	virtual ~document_server() = default;

	// The publication folder of a document below the cache:
	// "<cache>/publication/<client>/<md5 of the id>/".
	virtual cstring get_publication_path(const cstring& cache, const cstring& documentId) = 0;
	virtual int checkoutDocument(const cstring& documentId, const cstring& masterDocID,
		const cstring& serverCallback, cfile& fi, const cstring& cachePath, bool forceDownload, order progress) = 0;
	virtual int checkinDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
		const cstring& cachePath, order progress) = 0;
	virtual int uploadMetaData(const cstring& documentId, const cstring& serverCallback, cfile& zipdata,
		order progress) = 0;
	virtual int downloadMetaData(const cstring& documentId, const cstring& serverCallback,
		const cstring& cachePath, cfile& fi, bool forceDownload, order progress) = 0;
	// The server's status number of the document, -1 on failure.
	virtual int documentStatus(const cstring& documentId, const cstring& serverCallback) = 0;
	virtual int revertDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
		const cstring& cachePath, order progress) = 0;
	// The session of the connection; empty before the login.
	virtual cstring get_session_id() = 0;

	// The check-out settings of the next operation.
	dovant_checkout checkout_mode = kAutoDownload;
	bool localbackup = true;
	bool updateprogress = true;
};
