#pragma once
// database: the abstract connection to one data source.
//
// This header holds the kinds of connections, the members of the connection
// (login texts, session values, error and recording state, progress
// receivers, keyword and entity tables), the login and logout sequence shared
// by all subclasses, the five process-wide action lists, the error receiver,
// the record and playback cache operations (database_recorder.cpp) and the
// file and buffer transfers that the server connections override. The base
// class talks to no data source: its transfers do nothing and answer false,
// and its queries (db/query.h) execute nothing but their common steps.
//
// Ownership: a database owns its texts and the entries of its keyword and
// entity tables. The orders it holds never own their destinations (see
// order.h); whoever installs a receiver or an action keeps it alive while the
// connection may call it. The action lists own copies of the orders added to
// them. Queries, procedures and column scans handed out by new_query,
// new_procedure and new_columns belong to the caller. Buffers handed out by
// the buffer download belong to the caller (released with delete[]).
//
// Passwords: `password` is kept for the login only; it is never written to a
// log, a dump, the recording log or a records-folder name.
//
// Failure: transfers answer false (or clear their outputs); errors reach the
// receiver through send_error while error_mode is on, and fLastErrorMessage
// keeps the last text in any mode. Nothing throws.
//
// Threads: a connection is used from the main thread only; nothing is locked.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/order.h"
#include "db/dbkeys.h"

class cbind;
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

class database : public service {
public:
	enum charset_type { charset_undef = 0, charset_mac = 1, charset_win = 2, charset_utf8 = 3 };
	enum stringpara_type { stringpara_off = 0, stringpara_on = 1 };
	enum recording_type { kRecordingOff = 0, kRecording = 1, kPlayback = 2 };
	// The process-wide action lists.
	enum action_type {
		all_actions = 0,
		before_login = 1,
		after_login = 2,
		before_logout = 3,
		after_logout = 4,
		before_shutdown = 5
	};

	typedef ::dbkey dbkey;
	typedef ::dbkeys_internal dbkeys_internal;
	typedef ::dbkeys dbkeys;
	// Defined in db/query.h.
	class query;
	class procedure;
	class columns;

	// A list of actions; owns its orders (clear(true) deletes them).
	class actions : public typedlist<order> {
	};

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
	// Runs the base logout(true) (a subclass destructor has run its own logout
	// before), then deletes the entries of keys and entities.
	virtual ~database();

	// --- login and logout ---
	// The common final step of every login: stores the texts, sets connected,
	// checks the client (skipped for a client written "SOAP_SOAP_name" on a
	// SOAP connection, or for an empty client) and, when doLoginActions, runs
	// the after-login actions. False when the client check failed (the
	// connection is then logged out).
	virtual bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
		bool doLoginActions);
	// Login to recorded data; false outside playback mode, without a records
	// folder ("No cached data found for the connection.") or when the recorded
	// client check fails.
	virtual bool playback_login(const cstring& s, const cstring& u, const cstring& p, const cstring& d,
		const cstring& c, bool doLoginActions);
	// Resets the connection state: not connected, session, user and language
	// ids 0, language empty, keys and entities emptied (entries deleted). The
	// login texts stay. Nothing happens when not connected.
	virtual void logout(bool doLogoutActions);
	// user (or "*"), "[client]" when there is a client, "@", server (or "*"),
	// ":dbname" when there is a database name.
	virtual cstring label();

	// --- record and playback cache (database_recorder.cpp) ---
	// The label with ":", "/" and "\\" replaced by "_".
	virtual cstring get_playback_name();
	// Empty for an empty str; else the MD5 of str's bytes up to the first zero
	// byte as 32 hex digits (upper case with doUpper).
	virtual cstring strmd5hash(const cstring& str, bool doUpper);
	// recordingPath when set, else the absolute "$CACHE" + "/XDATA/" +
	// get_playback_name().
	virtual cstring get_records_folder();
	// Writes data as the new content of the file at path (missing folders are
	// made) through the safe write of base/safewrite.h. 0 or its error number.
	virtual OSErr write_record_data(const cstring& path, const cstring& data);
	// The content of the file up to its first zero byte, read through the
	// checked read of base/regularfile.h: 0 when read, 1 when missing, empty
	// or no regular file, the error number otherwise (EFBIG for a file larger
	// than VOMRA_LIMIT_XML_BYTES, logged with its name and the limit).
	virtual OSErr read_record_data(const cstring& path, cstring& str);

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

	// --- date-time conversion of the ODBC layers; the base has none ---
	virtual int sizeof_datetime();
	virtual void internalize_datetime(cbind* bnd, bool take_value);
	virtual void externalize_datetime(cbind* bnd, bool take_value);

	// --- queries (db/query.h); the caller owns the result ---
	virtual query* new_query();
	virtual procedure* new_procedure(const cstring& name);
	virtual columns* new_columns();

	// --- keywords and entities ---
	// keys.get_value(key, trailer); LATIN1 (any case) always gives "".
	virtual cstring key_value(const cstring& key, const cstring& trailer);
	virtual cstring entities_value(const cstring& key, const cstring& trailer);
	// Replaces the entity names in the zero-terminated text in dest_buffer by
	// their values (keyToVal) or the values by the names, in place. capacity
	// is the size of the buffer in bytes, terminating zero included: a
	// replacement that would make the text outgrow it is left out (the
	// occurrence stays as it was). Nothing happens for a null or empty buffer
	// or a capacity of 0.
	virtual void replace_entities(char* dest_buffer, UInt64 capacity, bool keyToVal);
	// The same on a text that may grow without limit.
	void replace_entities(cstring& text, bool keyToVal);

	// --- errors ---
	// on: error_mode true, logfile_mode untouched; off: error_mode false and
	// the current log state stored in logfile_mode.
	virtual void set_error_mode(bool on, int& logfile_mode);
	// Whether fLastErrorMessage reads like a lost connection or a timeout. The
	// base ignores both arguments.
	virtual bool is_connection_error(bool doReconnect, void* data);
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
	// The item with id as an object of the subclass's choosing; the base
	// answers null.
	virtual void* download(const cstring& id, order progress);
	virtual void set_api_session_id(const cstring& s_id);
	virtual void set_use_transparent_session(bool useTransparentSession);

	// --- login values ---
	// Stores the login texts and sets connected: the first step of login,
	// for subclasses that need the texts before the base login runs.
	void remember_login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c);
	// Whether this connection was made with these values: s is lower-cased and
	// loses an "aem@" prefix before it is compared with the stored server.
	bool equals(database_type t, const cstring& s, const cstring& u, const cstring& p, const cstring& param4,
		const cstring& c) const;

	// --- recording ---
	// tp, and the absolute path of p (empty for kRecordingOff or an empty p).
	void set_recording(recording_type tp, const cstring& p);
	cstring get_recording_path() const { return recordingPath; }
	bool is_recording() const { return recordingType == kRecording; }
	bool is_playback() const { return recordingType == kPlayback; }

	// --- action lists (process-wide) ---
	// Inserts a copy of action at pos (0 first; pos at or beyond the length
	// appends) unless an equal order is in the list already. all_actions and
	// unknown types add nothing.
	static void add_action(action_type type, const order& action, SInt32 pos);
	// Removes and deletes the first entry equal to action.
	static void remove_action(action_type type, const order& action);
	// Empties the list of that type (all five for all_actions), deleting the
	// entries.
	static void clear_actions(action_type type);
	// Runs one list on this connection with data as the second pointer; a
	// non-zero result stops it. Logs the run. after_login sets and after_logout
	// clears loginActionsDone; after_logout runs only when it was set.
	void exec_actions(action_type type, void* data);
	// Runs the after-logout list on dbc without looking at loginActionsDone.
	static void exec_logout_actions(database* dbc, void* data);
	// The list of a type; null for all_actions and unknown values.
	static actions* action_list(action_type type);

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
	static const cstring stRecordBoundary;  // separator of recorded values
	order send_error_order;
	static actions before_login_actions;
	static actions after_login_actions;
	static actions before_logout_actions;
	static actions after_logout_actions;
	static actions before_shutdown_actions;
	charset_type charset = charset_undef;
	stringpara_type stringpara = stringpara_on;
	dbkeys keys;      // keyword table
	dbkeys entities;  // entity table
	bool error_mode = true;
	cstring fLastErrorMessage;
	SInt32 keepRevisions = -1;
	order progress_init;
	order progress_step;
	order progress_close;

private:
	// Runs one list's entries; false when an action answered non-zero.
	static bool run_actions(database* dbc, action_type type, void* data);
	// Appends the client-data block of a login to the recording log.
	void write_recording_header();
};

// The three factories of a connection kind that derives from Base and has
// its own nested query, procedure and columns classes, each constructed
// from the connection (and a procedure's name).
template <class Kind, class Base>
class connection_parts : public Base {
public:
	using Base::Base;

	database::query* new_query() override { return new typename Kind::query(static_cast<Kind*>(this)); }
	database::procedure* new_procedure(const cstring& name) override
	{
		return new typename Kind::procedure(static_cast<Kind*>(this), name);
	}
	database::columns* new_columns() override { return new typename Kind::columns(static_cast<Kind*>(this)); }
};
