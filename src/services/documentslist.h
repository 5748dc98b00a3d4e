#pragma once
// The documents list service: the bookkeeping of documents checked out of the
// publishing server. It keeps the checked-out documents of the current
// connection (stCheckedoutDocs), a status file per user that keeps that list
// across runs for every connection ("$PREFS/davivod/checkout.xml"), the check-in
// and revert of a checked-out document (each runs a documents-list statement
// as a script, then closes the document) and the id of the current
// connection. The entry points of the rest of the system are the static
// members of IDocumentsServiceUtils declared beside the documents service.
//
// Everything that reads or writes the status file, runs a check-in or revert
// statement or warns about the configuration acts only while
// SQLObject::hasCheckinCheckout is true (a document-status statement was
// loaded). In a run nothing loads the statements: saving does nothing,
// loading answers 0, the scripts answer 0 and check-in or revert by path find
// nothing (-1).
//
// The status file is replaced through base/safewrite: a failed write keeps
// the old file and is reported (error alert and log). The file of an older
// version beside the program ("checkout_<login>.xml") is moved once.
//
// The check-in and revert scripts reach the document's path and status
// through two pointer globals: script-space entries of exactly 4096 bytes
// and 8 bytes. A longer path written by a script is cut at the entry's end
// (and the cut logged by the interpreter); a document path longer than the
// buffer is cut before the script runs, and the cut logged.
//
// Ownership: the instance is made on first use and lives to the end of the
// process; the lists own their entries.
// Threads: main thread only; the statics are not guarded.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "db/datapool.h"
#include "sdk/pmstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "services/checkedoutdocs.h"
#include "services/documentsservice.h"

class cxmltree;
class SQLObject;

class IDocumentsServiceUtils::DocumentsListService {
public:
	static DocumentsListService* stService;
	static checkedout_docs stCheckedoutDocs;
	static checkedout_docs stAllCheckedoutDocs;
	static bool stAllCheckedoutLoaded;
	static bool st2ndConnectionChecked;
	static bool st2ndConnectionFailed;

	// The instance, made on first use.
	static DocumentsListService* init();
	// The instance or null.
	static DocumentsListService* srv();
	// "user@server:client" of the publishing-server connection, else of the
	// data pool's connection, else the XML data-folder path. Without a
	// server connection while a connection-data statement exists, the offline
	// policy is warned about (once per run) and the server label answered.
	static cstring current_connect_id();
	// The start-up state of the statics (lists emptied, entries deleted); the
	// instance stays. For a new run in the same process.
	static void reset();

	// The status file: "$PREFS/davivod/checkout.xml".
	static cstring status_path();

	virtual ErrorCode checkin_document(const cstring& path);
	virtual ErrorCode checkin_document(SQLObject* plc, bool savestatus, bool updatePanel, checkedout_doc* doc);
	virtual ErrorCode run_publication_script(SQLObject* plc, const cstring& stmt, const cstring& label,
		const PMString& errMess, const UIDRef& docRef, bool updatePanel, checkedout_doc* doc);
	virtual void save_checkout_status();
	virtual OSStatus_ load_checkout_status();
	virtual OSStatus_ load_all_checkout_status();
	virtual OSStatus_ test_or_create_checkout_file(cfile& fi, cstring& path, bool ignoreErrors);
	virtual ErrorCode revert_document(const cstring& path);
	virtual ErrorCode revert_document(SQLObject* plc, bool savestatus, bool updatePanel, checkedout_doc* doc);
	// None in this system.
	virtual cxmltree* find(datapool pool, bool& executed, bool testOnly);

protected:
	DocumentsListService() = default;

private:
	// Check-in (revert false) and revert share one road.
	ErrorCode finish(SQLObject* plc, bool savestatus, checkedout_doc* doc, bool revert);
};
