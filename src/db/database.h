#pragma once
// database: the abstract connection to one data source.
//
// This header holds the kinds of connections, the members of the connection
// (login texts, session values, error and recording state, progress
// receivers), their accessors, the error receiver and the file and buffer
// transfers that the server connections override. The base class talks to no
// data source: its transfers do nothing and answer false.
//
// Ownership: a database owns its texts only. The orders it holds never own
// their destinations (see order.h); whoever installs a receiver keeps it
// alive while the connection may report to it. Buffers handed out by the
// buffer download belong to the caller (released with delete[]).
//
// Failure: transfers answer false (or clear their outputs); errors reach the
// receiver through send_error while error_mode is on, and fLastErrorMessage
// keeps the last text in any mode. Nothing throws.
//
// Threads: a connection is used from the main thread only; nothing is locked.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/order.h"

class cfile;

// The kind of a connection, given to the constructor and never changed. Only
// ODBC (both ODBC connections) and SOAP (the publishing server and the asset
// store) are ever created; the others are reserved.
enum database_type {
	UnknownDatabaseType = -1,
	Oracle = 1,
	Sybase = 2,
	mySQL = 3,
	DB2 = 4,
	ODBC = 5,
	PostGre = 6,
	SAP = 7,
	SOAP = 8,
	SOAP_QUELMAR = 9
};

// The subkind of a SOAP connection; SOAP_AEM is the asset store.
enum database_subtype {
	UnknownDatabaseSubType = -1,
	SOAP_KDQ = 1,
	SOAP_AEM = 2,
	SOAP_WITH_QOX = 3,
	SOAP_RUK4 = 4,
	SOAP_RUK4PP = 5
};

// The character width in which the source exchanges text.
enum unicode_level { no_unicode = 0, unicode_utf8 = 1, unicode_16bit = 2, unicode_32bit = 3 };

class database : public service {
public:
	enum charset_type { charset_undef = 0, charset_mac = 1, charset_win = 2, charset_utf8 = 3 };
	enum stringpara_type { stringpara_off = 0, stringpara_on = 1 };
	enum recording_type { kRecordingOff = 0, kRecording = 1, kPlayback = 2 };

	// The record a transfer hands to a progress receiver (as the first data
	// pointer; the second is null).
	class progress_data {
	public:
		progress_data(SInt32 event, SInt32 errorCode, UInt64 full, UInt64 current, const cstring& info1,
			const cstring& info2)
			: event(event), errorCode(errorCode), full(full), current(current), info1(info1), info2(info2)
		{
		}
		int32_t event;
		int32_t errorCode;
		UInt64 full;     // total size
		UInt64 current;  // size done so far
		cstring info1;
		cstring info2;
	};

	// The kind, the error receiver (copied), the unicode level and the
	// recording mode; every other member takes its initial value.
	database(database_type type, order err_handler, unicode_level pucl, recording_type recording);
	database(const database&) = delete;
	database& operator=(const database&) = delete;
	virtual ~database();

	// --- accessors ---
	database_type get_type() const { return type; }
	database_subtype get_subtype() const { return subtype; }
	void set_subtype(database_subtype s) { subtype = s; }
	bool is_connected() const { return connected; }
	void set_connected(bool state) { connected = state; }
	SInt32 get_sid() const { return sid; }
	SInt32 get_user_id() const { return userID; }
	void set_user_id(SInt32 id) { userID = id; }
	SInt32 get_transaction_id() const { return transactionID; }
	SInt32 get_language_id() const { return languageID; }
	void set_language_id(SInt32 id) { languageID = id; }
	cstring get_language() const { return language; }
	cstring get_error() const { return err_mess; }
	unicode_level get_unicode_level() const { return ucl; }
	void set_unicode_level(unicode_level level) { ucl = level; }
	recording_type get_recording_type() const { return recordingType; }

	// --- errors ---
	// Passes mess to the error receiver (mess as the first data pointer, null
	// as the second) while error_mode is on; drops it otherwise.
	virtual void send_error(const char* mess);
	void change_send_error_order(order o) { send_error_order = o; }
	void change_progress_init_order(order o) { progress_init = o; }
	void change_progress_step_order(order o) { progress_step = o; }
	void change_progress_close_order(order o) { progress_close = o; }
	// A receiver that ignores every message; returns 0.
	SInt32 no_error_mess(void* in_data, void* out_data);

	// --- transfers (overridden by the server connections) ---
	// Stores the local file on the server under id. The base answers false.
	virtual bool upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring& description,
		order progress);
	// Stores data_len bytes on the server under id and path. The base answers
	// false.
	virtual bool upload(unsigned char* data, UInt32 data_len, const cstring& id, const cstring& path,
		const cstring& mimetype, const cstring& description, order progress);
	// On entry fi names the folder that receives the file. An override stores
	// the file there (under new_name, else a name of its choosing), sets fi to
	// the stored file's full path and answers true, or reports through the
	// error receiver and answers false. The base does nothing and answers
	// false.
	virtual bool download(const cstring& id, cfile& fi, const cstring& new_name, SInt32 type, SInt32 creator,
		order progress);
	// Fetches the item with id into a new buffer owned by the caller
	// (delete[]), its length in bytes and whether it is text. The base sets
	// result to null, result_len to 0 and is_string to false and answers false.
	virtual bool download(const cstring& id, char*& result, SInt32& result_len, bool& is_string, order progress);

	// --- data ---
	database_type type;
	database_subtype subtype = UnknownDatabaseSubType;
	bool connected = false;
	SInt32 sid = 0;
	SInt32 userID = 0;
	SInt32 transactionID = 0;
	cstring err_mess;
	unicode_level ucl;
	bool loginActionsDone = false;
	cstring server;    // server or data-source name
	cstring user;
	cstring password;  // never logged
	cstring dbname;
	cstring client;    // for the asset store: the asset root path under "/content/dam/"
	SInt32 languageID = 0;
	cstring language;
	recording_type recordingType;
	cstring recordingPath;
	order send_error_order;
	charset_type charset = charset_undef;
	stringpara_type stringpara = stringpara_on;
	bool error_mode = true;
	cstring fLastErrorMessage;
	SInt32 keepRevisions = -1;
	order progress_init;
	order progress_step;
	order progress_close;
};
