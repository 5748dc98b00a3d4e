#pragma once
// vomra_zoltrane: the client object of one publishing-server connection.
//
// It owns the runtime context of the connection, set up once from the
// connection's settings (server address, proxy, attachment packaging, content
// types, SOAP version, keep-alive), and offers one method per operation of the
// publishing-server service. The server speaks one of two service
// generations; login finds out which (the first generation is tried first).
// Afterwards every answer of a second-generation server is translated into
// the first-generation result record of the same operation, so the callers
// read one set of records whatever the server. The job-queue operations
// always speak the first generation; the document operations exist only in
// the second.
//
// Every operation fills the response holder of the caller (its one member
// points to the result record, null when there is none) and writes one end
// line ("\t<log name> done" or "\t<log name> returned with error <n>", no
// line feed) to the log function.
//
// Ownership: what the runtime received (all first-generation records, and
// the texts inside second-generation answers) lives in the context until
// end_call. The records built while translating a second-generation answer
// belong to the client and are released by the matching free().
//
// Failure: every operation returns the runtime's code (0 on success), 1001
// when a second-generation answer had no result, -1 for a document operation
// on a first-generation server, 42 when the client has no context.
//
// Threads: used by the thread of its connection only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/soap_gen1.h"
#include "server/soap_gen2.h"
#include "server/soap_runtime.h"
#include "server/soaputil.h"

// The settings of a connection's client, as the connection reads them.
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
	enum service_version { kVersion1Service = 0, kVersion2Service = 1 };
	typedef soaputil::ErrFunc ErrFunc;

	// The result of operations on a client without a runtime context.
	static constexpr int kNoContext = 42;

	// One received attachment; it owns its bytes and texts.
	class attachment {
	public:
		attachment() = default;
		virtual ~attachment();
		attachment(const attachment&) = delete;
		attachment& operator=(const attachment&) = delete;

		// Takes a received part (nothing for null): its bytes (Base64 parts
		// decoded) and texts; filename and mimetype when given.
		virtual void get(const soap_multipart* multipart, const char* filename, const char* mimetype);
		// Releases the bytes and texts.
		void clear();

		char* ptr = nullptr;
		unsigned int size = 0;
		char* id = nullptr;
		char* type = nullptr;
		char* options = nullptr;
		soap_mime_encoding encoding = SOAP_MIME_BINARY;
		char* location = nullptr;
		char* description = nullptr;
		char* filename = nullptr;
		char* mimetype = nullptr;
		bool isString = false;  // ptr carries a closing NUL
	};

	// Texts may be null; an empty content type selects the default of the
	// SOAP version (soapversion 1: SOAP 1.1, else 1.2).
	vomra_zoltrane(const char* server, ErrFunc errfunc, const char* proxy_host, int proxy_port, const char* proxy_user,
		const char* proxy_passwd, int16_t mtom, const char* http_multipart_type, const char* http_multipart_start_info,
		const char* soap_multipart_type, const char* http_type, const char* soap_type, const char* cafile,
		const char* capath, int16_t soapversion, int16_t keep_alive, int16_t use_wininet, int16_t entitiesAsTags);
	// The same from the settings of a connection.
	vomra_zoltrane(const vomra_zoltrane_settings& settings, ErrFunc errfunc);
	virtual ~vomra_zoltrane();
	vomra_zoltrane(const vomra_zoltrane&) = delete;
	vomra_zoltrane& operator=(const vomra_zoltrane&) = delete;

	// False when no runtime context could be made (or after free_data).
	bool valid() const { return data != nullptr; }
	service_version get_version() const { return version; }

	// Releases the queued attachments and the context.
	virtual void free_data();

	virtual int login(const char* user, const char* passwd, const char* client, const char* language,
		vomra__loginResponse& result);
	virtual int logout(const char* sessionId, vomra__logoutResponse& result);
	virtual int setLanguage(const char* sessionId, const char* language, vomra__setLanguageResponse& result);
	virtual int call(const char* sessionId, const char* method, const char* arg, vomra__callResponse& result);
	virtual int getMessage(const char* sessionId, int resultCode, vomra__getMessageResponse& result);
	// Either condition array may be null.
	virtual int getProductList(const char* sessionId, ArrayOfVomraCondition* conditions,
		ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse& result);
	// Second generation: the file's bytes go to mtom_outdata (getAttachment
	// hands them over).
	virtual int getBinaryFile(const char* sessionId, const char* fileId, vomra__getBinaryFileResponse& result);
	// Sends the attachment queued by addAttachment just before.
	virtual int putBinaryFile(const char* sessionId, const char* fileId, vomraxsd__VomraBinary* file,
		vomra__putBinaryFileResponse& result);
	virtual int getElementList(const char* sessionId, const char* method, const char* arg,
		vomra__getElementListResponse& result);
	virtual int getList(const char* sessionId, const char* method, const char* arg, vomra__getListResponse& result);

	// The job queue, always in the first generation.
	virtual int autovomraGetNextJob(const char* sessionId, const char* program, const char* client, int status,
		vomra__autovomraGetNextJobResponse& result);
	virtual int autovomraSetStart(const char* sessionId, int id, int64_t starttime, int status, const char* client,
		vomra__autovomraSetStartResponse& result);
	virtual int autovomraSetStatus(const char* sessionId, int id, int status, vomra__autovomraSetStatusResponse& result);
	virtual int autovomraSetDone(const char* sessionId, int id, int status, int64_t starttime, int64_t endtime,
		int exitValue, vomra__autovomraSetDoneResponse& result);
	virtual int autovomraGetNextHotfolder(const char* sessionId, const char* program, const char* client, int status,
		int id, vomra__autovomraGetNextHotfolderResponse& result);
	virtual int autovomraGetJobParams(const char* sessionId, int id, vomra__autovomraGetJobParamsResponse& result);

	// The document operations, second generation only (-1 at once on a
	// first-generation server, nothing sent or written).
	virtual int checkinDocument(const char* sessionId, const char* serverCallback,
		newsoap::ns1__serverDocument* serverDocument, newsoap::ns1__checkinDocumentResponse& response);
	virtual int revertDocument(const char* sessionId, const char* documentId, const char* serverCallback,
		newsoap::ns1__revertDocumentResponse& response);
	virtual int checkoutDocument(const char* sessionId, const char* documentId, const char* masterDocID,
		const char* serverCallback, const char* options, newsoap::ns1__checkoutDocumentResponse& response);
	virtual int uploadMetaData(const char* sessionId, const char* documentId, const char* serverCallback,
		newsoap::ns1__serverDocument* serverDocument, newsoap::ns1__uploadMetaDataResponse& response);
	virtual int downloadMetaData(const char* sessionId, const char* documentId, const char* serverCallback,
		newsoap::ns1__downloadMetaDataResponse& response);
	virtual int documentStatus(const char* sessionId, const char* documentId, const char* serverCallback,
		newsoap::ns1__documentStatusResponse& response);

	// The runtime's error of the last call; 42 without a context.
	virtual long get_soap_errnum();
	// Writes the log lines of a failed call of the operation caller (its log
	// name); without a log function nothing, result 0.
	virtual int log_error(const char* caller, int errnum, int hasResponse);
	// The runtime's end-of-input message (null when there is none).
	virtual const char* soap_get_eof_message();
	virtual void soap_reset_eof_message();
	virtual void soap_enable_eof_message(int32_t new_state);

	// Queues an attachment for the next call. outHREF receives "cid:<id>"
	// (first generation); out_data the Base64 text the caller frees with
	// delete[] (SOAP_MIME_BASE64), else null. The second generation keeps
	// indata for the next putBinaryFile. id null: a new serial id.
	virtual int addAttachment(std::string& outHREF, char** out_data, const char* indata, unsigned int indata_size,
		const char* type, int encoding, const char* description, const char* id);
	virtual void clearAttachments();
	// The received attachment named by href ("cid:<id>"); 0 when found
	// (or, first generation, when there is nothing to look for), -1 when not.
	virtual int getAttachment(const char* href, const char* filename, const char* mimetype, attachment& attach);

	virtual void settimeout(int secs);
	// The end of the time a whole login may take (all its exchanges); the
	// epoch: none.
	void setdeadline(std::chrono::steady_clock::time_point end);
	// download: the receive progress with the expected full size; else the
	// send progress (the size of each attachment is taken as it is sent).
	virtual void setprogress(progress_func func, uint64_t fullSize, void* client_data, bool download);
	virtual void setconvertutf8(int16_t flag);
	virtual void setentitiesastags(int16_t flag);
	// Switches MIME output off and forgets the queued attachments.
	virtual void prepare_call();

	// Release what a second-generation translation built and clear the
	// holder's reference (the texts stay with the context); nothing for the
	// first generation or a null holder.
	virtual void free(vomra__getBinaryFileResponse* response);
	virtual void free(vomra__putBinaryFileResponse* response);
	virtual void free(vomra__getListResponse* response);
	virtual void free(vomra__callResponse* response);
	virtual void free(vomra__getProductListResponse* response);
	virtual void free(vomra__getElementListResponse* response);
	virtual void free(vomra__getMessageResponse* response);
	virtual void free(vomra__setLanguageResponse* response);
	virtual void free(vomra__loginResponse* response);
	virtual void free(vomra__logoutResponse* response);

	// Releases everything the runtime received or allocated since the last
	// end_call (the records of the calls, their attachments).
	virtual void end_call();

	// The endpoint of the service (the argument is not used).
	const char* getEndpoint(const char* ep = nullptr) const;
	// First-generation records from second-generation ones (null when no
	// memory is left): products share the answer's texts; elements take over
	// stringId and formatString (the source's references are cleared).
	vomraxsd__VomraProduct* createProduct(const newsoap::ns1__vomraProduct* p);
	vomraxsd__VomraElement* createElement(newsoap::ns1__vomraElement* e);

	// The next attachment id, a copy (process-wide counter, guarded).
	static cstring getSerial() { return soaputil::getSerial(); }

	// Content of the last file received from a second-generation server; the
	// client owns it until getAttachment hands it over.
	unsigned char* mtom_outdata = nullptr;
	uint32_t mtom_outsize = 0;
	// Content to send with the next second-generation upload; the caller
	// keeps the bytes alive.
	const unsigned char* mtom_indata = nullptr;
	uint32_t mtom_indata_size = 0;

private:
	// The second-generation form of the translated operations: the request,
	// the call and the first-generation record in the holder (or the log
	// lines and 1001 when the answer had no result).
	void login2(const char* user, const char* passwd, const char* client, const char* language,
		vomra__loginResponse& result);
	void logout2(const char* sessionId, vomra__logoutResponse& result);
	void setLanguage2(const char* sessionId, const char* language, vomra__setLanguageResponse& result);
	void call2(const char* sessionId, const char* method, const char* arg, vomra__callResponse& result);
	void getMessage2(const char* sessionId, int resultCode, vomra__getMessageResponse& result);
	void getProductList2(const char* sessionId, ArrayOfVomraCondition* conditions,
		ArrayOfVomraCondition* parentConditions, vomra__getProductListResponse& result);
	void getBinaryFile2(const char* sessionId, const char* fileId, vomra__getBinaryFileResponse& result);
	void putBinaryFile2(const char* sessionId, const char* fileId, vomraxsd__VomraBinary* file,
		vomra__putBinaryFileResponse& result);
	void getElementList2(const char* sessionId, const char* method, const char* arg,
		vomra__getElementListResponse& result);
	void getList2(const char* sessionId, const char* method, const char* arg, vomra__getListResponse& result);

	// Runs a second-generation call (send fills the response); when the
	// answer has its result, build makes the first-generation record for the
	// holder; without one, the log lines and 1001.
	template <class Response, class Record, class Send, class Build>
	void translate(const char* logname, Record*& holder, Send send, Build build);
	// A document operation: -1 on a first-generation server; else send
	// (true when the answer has its result), the log lines and 1001 without
	// one, and the end line.
	template <class Send>
	int document_call(const char* errorName, const char* endName, Send send);

	// One operation: kNoContext without a context; else prepare_call (when
	// prepare is set: an upload keeps the attachment queued for it), first
	// on a first-generation server, second on a second-generation one (first
	// in every case without second) and the end line.
	template <class First, class Second = std::nullptr_t>
	int exchange(const char* logname, bool prepare, First first, Second second = nullptr);
	// The end of a call: the end line and the runtime's error.
	int end_line(const char* logname);
	// A second-generation answer without its result: the log lines and 1001.
	void no_result(const char* logname, int hasResponse);
	void release_outdata();

	char server[4096] = "";
	service_version version = kVersion1Service;
	ErrFunc errfunc = nullptr;
	soap* data = nullptr;
	bool mimeEnabled = false;
	// The login record built from a second-generation answer (the one free()
	// releases).
	vomraxsd__LoginResult* ownLoginResult = nullptr;
};
