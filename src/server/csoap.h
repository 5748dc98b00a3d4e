#pragma once
// csoap: the data connection of a data pool on the publishing server.
//
// The connection logs in with the optional settings file "soapflags.ini" of
// the program folder (which also names the prefix of the publication data
// provider's class, "provider-prefix=", for the documents service) and the
// server's handshake, keeps the session id (or
// a session lent from a calling application server), logs in once more when
// the server reports a lost session, logs out, counts its open queries and
// releases the client's call data once none is open. In recording mode the
// login keeps the handshake and the session id in the records folder; in
// playback mode it reads them from there and makes no server call.
//
// Ownership: the connection owns its client object (created by login,
// deleted by logout and by the destructor).
//
// Failure: login answers false and reports through error (logged, kept as the
// last error, handed to the error receiver). Nothing throws.
//
// Threads: a connection is used from the main thread only. The long-call
// alarm runs on a timer thread of its own and shares only its state below,
// guarded by its own lock.

#include <memory>

#include "base/cstring.h"
#include "db/database.h"
#include "services/documentserver.h"

class vomra_zoltrane;
struct vomra_zoltrane_settings;

// The publishing-server error code of an invalid settings file.
constexpr long kSoapInvalidSettings = 200000;

class csoap : public database, public document_server {
public:
	enum soap_tasks {
		kPreparingUpload = 0,
		kUploading = 1,
		kCheckin = 2,
		kPreparingDownload = 3,
		kDownloading = 4,
		kPreparingMetadata = 5,
		kUploadingMetadata = 6,
		kReverting = 7,
		kCleanup = 8,
		kDone = 9
	};

	// The statements of the connection, the conditions of product lists
	// (csoap_query.h).
	class query;
	class molecule;
	class atom;
	class atoms;

	csoap(order err_handler, unicode_level ucl);
	~csoap() override;

	// s server, u user, p password, lang language, c client.
	bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& lang, const cstring& c,
		bool doLoginActions) override;
	void logout(bool doLogoutActions) override;
	cstring label() override;
	void set_api_session_id(const cstring& s_id) override;
	void set_use_transparent_session(bool useTransparentSession) override;
	// A new csoap::query on this connection, counted as open until it is
	// deleted; the caller deletes it.
	database::query* new_query() override;

	// The file transfers (csoap_files.cpp). Ids are server paths with "/";
	// in playback mode downloads come from the records folder and uploads
	// are ignored, in recording mode downloads are copied there.
	bool upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring& description,
		order progress) override;
	bool upload(unsigned char* data, UInt32 data_len, const cstring& id, const cstring& path,
		const cstring& mimetype, const cstring& description, order progress) override;
	bool download(const cstring& id, cfile& fi, const cstring& new_name, SInt32 type, SInt32 creator,
		order progress) override;
	bool download(const cstring& id, char*& result, SInt32& result_len, bool& is_string, order progress) override;
	// The plain download behind the other two: a vomra_zoltrane::attachment
	// the caller deletes; null on failure.
	void* download(const cstring& id, order progress) override;

	// The documents of publications (csoap_documents.cpp), second service
	// generation only. The publication folder of a document:
	// "<cache>/publication/<client>/<md5 of the id>/". The operations answer
	// 0, -1 (no client or connection, nothing sent), the call's return code,
	// the server's result code or a local code: -42 a file missing after
	// unpacking or a missing metadata archive, -43 a document neither
	// delivered nor in the shared file system, -50 an archive or a file name
	// that would write outside its folder, -59 / -60 a metadata / document
	// archive path that is a folder, -61 a document already in the cache.
	// progress receives the soap_tasks event (an SInt32*) and, for some
	// events, a StringList* of texts.
	cstring get_publication_path(const cstring& cache, const cstring& documentId) override;
	int checkoutDocument(const cstring& documentId, const cstring& masterDocID, const cstring& serverCallback,
		cfile& fi, const cstring& cachePath, bool forceDownload, order progress) override;
	int checkinDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
		const cstring& cachePath, order progress) override;
	int uploadMetaData(const cstring& documentId, const cstring& serverCallback, cfile& zipdata,
		order progress) override;
	int downloadMetaData(const cstring& documentId, const cstring& serverCallback, const cstring& cachePath,
		cfile& fi, bool forceDownload, order progress) override;
	// The server's status number of the document, -1 on failure.
	int documentStatus(const cstring& documentId, const cstring& serverCallback) override;
	int revertDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
		const cstring& cachePath, order progress) override;

	// Logs in again with the stored data after the server reported a lost
	// session; false for a lent session or when the new login fails.
	virtual bool reconnect();
	cstring get_session_id() override;
	// The session id every server call sends.
	virtual cstring get_context_session_id();
	// Reports a failure: err the server's result code (0: none), mess the
	// caller's description.
	virtual void error(long err, const cstring& mess);
	// Releases the client's per-call data once no query is open.
	virtual void soap_free();
	// A query of this connection was created / closed.
	void query_opened() { ++openedQueries; }
	void query_closed();

	// The client object; null before the login.
	vomra_zoltrane* client_object() { return fData.get(); }
	SInt32 result() const { return static_cast<SInt32>(fResult); }
	void set_result(long r) { fResult = r; }
	// The session-loss protocol of the operations.
	bool tryReconnect = false;
	bool secondTry = false;

	// The text shown in the label for an empty server (a setting).
	static void set_default_server_text(const cstring& text);
	static cstring default_server_text();

private:
	// The settings file: false (and reported) when it is unreadable or
	// invalid.
	bool read_settings(vomra_zoltrane_settings& settings, int& loginTimeout, int& requestTimeout);
	void parse_handshake(const cstring& text);

	friend class csoap_error_source;

	cstring sessionId;
	cstring apiSessionId;
	bool transparentSession = false;
	std::unique_ptr<vomra_zoltrane> fData;
	long fResult = 0;
	SInt32 openedQueries = 0;
};

// The long-call alarm of server commands: armed before a command is sent with
// its text, cancelled when it is done (neededTime in milliseconds). After 2
// seconds a timer thread logs the command, shows it on standard output and
// counts the elapsed time there until the command is done.
void soap_long_call_start(const cstring& command);
void soap_long_call_finished(long neededTime);
// The command as the alarm shows it on the terminal: one line, the prefix of
// data-provider calls shortened to "...", at most 40 characters, trimmed.
cstring soap_long_call_short_form(const cstring& command);

// The estimated time of an upload of size bytes at 48000 bytes per second,
// in whole seconds: "%02d:%02d:%02d" (hours, minutes, seconds).
cstring soap_upload_estimate(UInt64 size);
// The wait of the metadata upload for an archive another process is still
// writing (csystem::sleep unless replaced; null restores it).
void soap_set_metadata_wait(void (*wait)(SInt32 ms));

