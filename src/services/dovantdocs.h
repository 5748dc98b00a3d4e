#pragma once
// Publishing-server documents: status, check-out, metadata, revert and
// check-in through the dedicated server connection (or the main server
// connection when it is of the right kind), the preference flags that steer
// them, and the update recording state that the placeholder loader reads.
// ICoreServiceUtils (services/coreservices.h) inherits these members.
//
// Every document operation first checks for a usable connection: without one
// it answers 400 (document_status -1) without a message. It then refreshes
// the preference flags and writes the connection's check-out mode, local
// backup and progress switches, and calls the connection's operation with a
// progress service (csoap, server/csoap.h). A check-out result 14 (checked
// out elsewhere) is shown as the session-conflict alert. A successful
// check-out, check-in or revert is then told to the documents list
// (IDocumentsServiceUtils::document_checkedout and its siblings), whose
// answer is the result.
//
// The metadata upload builds its archive through
// IDataPanelServiceUtils::create_doc_metadata; while that has no writer the
// archive is missing and the connection's upload fails with -42.
//
// The check-out identifies the machine by its hardware address
// (csystem::ethernetID: "eth0" when present, else the first non-loopback
// interface with an address; twelve zero digits when none).
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class database;

class CoreDocumentServices {
public:
	enum dovant_prefs : int32 {
		kDovantAutoDownload = 1,
		kDovantAlwaysDownload = 2,
		kDovantNeverDownload = 4,
		kDovantLocalBackup = 8,
		kDovantShowProgress = 16,
		kDovantLimitedOfflineOP = 32,
		kDovantNoOfflineOP = 64,
		kDovantFullOfflineOP = 128,
		kDovantUseSoapProxy = 256
	};
	enum checkout_mode : int32 { kAutoDownload = 0, kAlwaysDownload = 1, kNeverDownload = 2 };
	enum update_type : int32 { kUpdateStd = 0, kUpdateRecord = 1, kUpdateReplay = 2 };
	// The connection settings written before every document operation.
	struct dovant_settings {
		bool localbackup = false;
		bool updateprogress = false;
		checkout_mode mode = kAutoDownload;
	};

	// The connection for document operations; null when there is none.
	static database* get_dovant_connection();
	static cstring get_dovant_connection_label();
	static int32 get_dovant_connection_prefs(const cstring& connectionlabel);
	static void set_dovant_connection_prefs(int32 flags);
	static void set_dovant_prefs_editable(bool editable);
	static bool get_dovant_prefs_editable();
	static void set_dovant_unsaved_commit(int32 value);
	static int32 get_dovant_unsaved_commit();

	// The second step of every document operation: the flags of the current
	// connection are refreshed (0 becomes 57) and turned into the settings.
	static dovant_settings refresh_dovant_settings();
	// The settings of a flag set: bit 8 local backup, bit 16 progress, bit 2
	// always download, else bit 4 never download, else automatic.
	static dovant_settings settings_of(int32 flags);
	// The check-out callback: serverCallback + "mac:" + twelve upper-case
	// hex digits of the hardware address + ";".
	static cstring checkout_callback(const cstring& serverCallback);
	// The check-in task name of a file of size bytes, at 48,000 bytes per
	// second: "Checking in '<id>' (<MB %.2f>MB, estimated time <%2d:%2d:%2d>)...".
	static cstring checkin_task_name(const cstring& documentId, UInt64 size);

	// -1 without connection.
	static int document_status(const cstring& documentId, const cstring& serverCallback);
	// 400 without connection.
	static ErrorCode checkout_document(const cstring& documentId, const cstring& masterDocID,
		const cstring& serverCallback, cfile& file, bool doMetaDownload = true);
	static ErrorCode download_metadata(const cstring& documentId, const cstring& serverCallback, cfile& fi);
	static ErrorCode revert_document(const cstring& documentId, const cstring& serverCallback, cfile& file);
	static ErrorCode upload_metadata(const cstring& documentId, const cstring& documentPath, const cstring& options,
		const cstring& serverCallback, int32 type, const cstring& forceExtension);
	static ErrorCode checkin_document(const cstring& documentId, const cstring& serverCallback, cfile& file);

	// --- update recording ---
	static update_type get_updatetype();
	static ErrorCode set_updatetype(update_type tp);
	// The update folder; on first use set_updatepath(""). The flag is ignored.
	static cstring get_updatepath(bool askIfNotExists = false);
	// p; when empty the run's update path; when that is empty too the
	// program's folder + "/dump". The folder is made when missing. 0.
	static ErrorCode set_updatepath(const cstring& p, bool unused = false);
	static ErrorCode enable_recording_updates(bool newState);
	// True exactly while the update type is kUpdateRecord.
	static bool can_record_updates();
	// The switch stored by enable_recording_updates (no operation reads it).
	static bool recording_updates_enabled();
};
