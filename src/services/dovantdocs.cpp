#include "services/dovantdocs.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/clogfile.h"
#include "base/csystem.h"
#include "db/database.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "facades/cmdutils.h"
#include "sdk/calert.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/documentserver.h"
#include "services/documentsservice.h"
#include "settings/args.h"
#include "settings/stringkeys.h"

namespace {

CoreDocumentServices::update_type stUpdateType = CoreDocumentServices::kUpdateStd;
cstring stUpdatePath;
bool st_can_record_updates = false;

// The connection when it is usable; null otherwise (the operations' first
// step).
database* usable_connection()
{
	database* c = CoreDocumentServices::get_dovant_connection();
	return c && c->is_connected() ? c : nullptr;
}

}  // namespace

database* CoreDocumentServices::get_dovant_connection()
{
	if (!connection::fDovantSoap && !connection::fDovantChecked)
		connection::fDovantSoap = connection::get_dovant_connection(nullptr);
	database* d = connection::fDovantSoap;
	if ((!d || !d->is_connected()) && connection::fSoap && connection::fSoap->get_subtype() == SOAP_WITH_QOX &&
		connection::fSoap->is_connected())
		return connection::fSoap;
	return d;
}

cstring CoreDocumentServices::get_dovant_connection_label() { return connection::get_dovant_connection_label(); }

int32 CoreDocumentServices::get_dovant_connection_prefs(const cstring& label)
{
	return connection::get_dovant_connection_prefs(label);
}

void CoreDocumentServices::set_dovant_connection_prefs(int32 flags) { connection::set_dovant_connection_prefs(flags); }
void CoreDocumentServices::set_dovant_prefs_editable(bool editable) { connection::fDovantPrefsEditable = editable; }
bool CoreDocumentServices::get_dovant_prefs_editable() { return connection::fDovantPrefsEditable; }
void CoreDocumentServices::set_dovant_unsaved_commit(int32 value) { connection::fDovantUnsavedCommit = value; }
int32 CoreDocumentServices::get_dovant_unsaved_commit() { return connection::fDovantUnsavedCommit; }

CoreDocumentServices::dovant_settings CoreDocumentServices::settings_of(int32 flags)
{
	dovant_settings s;
	s.localbackup = (flags & kDovantLocalBackup) != 0;
	s.updateprogress = (flags & kDovantShowProgress) != 0;
	s.mode = (flags & kDovantAlwaysDownload)  ? kAlwaysDownload
			 : (flags & kDovantNeverDownload) ? kNeverDownload
											  : kAutoDownload;
	return s;
}

CoreDocumentServices::dovant_settings CoreDocumentServices::refresh_dovant_settings()
{
	return settings_of(connection::get_dovant_connection_prefs(cstring()));
}

cstring CoreDocumentServices::checkout_callback(const cstring& serverCallback)
{
	// The first network address without its colons.
	std::string mac = csystem::get_ethernetID(0);
	mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
	return serverCallback + cstring("mac:") + cstring(mac) + cstring(";");
}

cstring CoreDocumentServices::checkin_task_name(const cstring& documentId, UInt64 size)
{
	const UInt64 s = size / 48000;
	const UInt64 hours = s / 3600;
	const UInt64 minutes = (s - hours * 3600) / 60;
	const UInt64 seconds = s - hours * 3600 - minutes * 60;
	char time[64], mb[64];
	std::snprintf(time, sizeof(time), "%2d:%2d:%2d", static_cast<int>(hours), static_cast<int>(minutes),
		static_cast<int>(seconds));
	std::snprintf(mb, sizeof(mb), "%.2f", static_cast<double>(size) / 1048576.0);
	return cstring(nullptr, "Checking in '%s' (%sMB, estimated time %s)...", documentId.c_str(), mb, time);
}

namespace {

// The progress callback of the server's document calls: a progress bar of
// numTasks steps titled taskname (it shows nothing in this program); every
// event answers 0.
class upload_progress_service : public service {
public:
	upload_progress_service(const cstring& name, int32 tasks)
		: progress(new TaskProgressBar(name.pmstring(false), tasks, true, false)), taskname(name), numTasks(tasks)
	{
	}
	SInt32 exec(void*, void*) { return 0; }
	order get() { return order(this, &upload_progress_service::exec); }

	std::unique_ptr<TaskProgressBar> progress;
	cstring taskname;
	int32 numTasks;
};

// The first two steps of every document operation: the usable connection
// with its settings refreshed from the preference flags; null when there is
// none.
document_server* prepared_connection()
{
	document_server* c = dynamic_cast<document_server*>(usable_connection());
	if (!c)
		return nullptr;
	const CoreDocumentServices::dovant_settings s = CoreDocumentServices::refresh_dovant_settings();
	c->localbackup = s.localbackup;
	c->updateprogress = s.updateprogress;
	c->checkout_mode = static_cast<document_server::dovant_checkout>(s.mode);
	return c;
}


}  // namespace

int CoreDocumentServices::document_status(const cstring& documentId, const cstring& serverCallback)
{
	document_server* c = prepared_connection();
	return c ? c->documentStatus(documentId, serverCallback) : -1;
}

ErrorCode CoreDocumentServices::checkout_document(const cstring& documentId, const cstring& masterDocID,
	const cstring& serverCallback, cfile& file, bool doMetaDownload)
{
	document_server* c = prepared_connection();
	if (!c)
		return 400;
	upload_progress_service progress(cstring(nullptr, kCoreServiceDovantDownloadingStringKey.c_str(),
		documentId.c_str()), 5);
	const cstring cache = ICoreServiceUtils::cache_path(true);
	if (doMetaDownload) {
		const cstring folder = c->get_publication_path(cache, documentId);
		cfile meta(cstring(nullptr, "%s/.meta", cfile(folder).fullpath().c_str()));
		if (download_metadata(documentId, cstring(), meta) != 0)
			clogfile::write("WARNING! Downloading meta data for document '%s' failed.\nMost probably your Plug-Ins "
							"are not compatible with the dovant:vomraserver version you're connected to!\n",
				documentId.c_str());
	}
	const int r = c->checkoutDocument(documentId, masterDocID, checkout_callback(serverCallback), file, cache, false,
		progress.get());
	if (r == 14) {
		CAlert::ErrorAlert(kCoreServiceDovantSessionConflictStringKey);
		return 14;
	}
	if (r == 0)
		return IDocumentsServiceUtils::document_checkedout(documentId, connection::fDovantLabel, file);
	return r;
}

ErrorCode CoreDocumentServices::download_metadata(const cstring& documentId, const cstring& serverCallback, cfile& fi)
{
	document_server* c = prepared_connection();
	if (!c)
		return 400;
	return c->downloadMetaData(documentId, serverCallback, ICoreServiceUtils::cache_path(true), fi, false, order());
}

ErrorCode CoreDocumentServices::revert_document(const cstring& documentId, const cstring& serverCallback,
	cfile& file)
{
	document_server* c = prepared_connection();
	if (!c)
		return 400;
	upload_progress_service progress(cstring(nullptr, kCoreServiceDovantRevertingStringKey.c_str(),
		documentId.c_str()), 4);
	const int r = c->revertDocument(documentId, serverCallback, file, ICoreServiceUtils::cache_path(true),
		progress.get());
	return r == 0 ? IDocumentsServiceUtils::document_reverted(documentId, connection::fDovantLabel, file) : r;
}

ErrorCode CoreDocumentServices::upload_metadata(const cstring& documentId, const cstring& documentPath,
	const cstring& options, const cstring& serverCallback, int32 type, const cstring& forceExtension)
{
	if (!prepared_connection())
		return 400;
	cfile doc(documentPath);
	if (!doc.exists() || doc.is_folder())
		return -43;
	if (!gApp)
		return 400;
	UIDRef docRef;
	bool openedHere = false;
	if (cdocument* open = gApp->get_doclist()->FindDoc(cfile(doc.fullpath()))) {
		docRef = GetUIDRef(open);
	} else {
		clogfile::write("# Opening file '%s'\n", documentPath.c_str());
		docRef = IDataPanelServiceUtils::openfile(documentPath);
		openedHere = docRef.fDB != nullptr;
	}
	if (!docRef.fDB)
		return 201;
	document_server* c = dynamic_cast<document_server*>(get_dovant_connection());
	if (!c) {
		if (openedHere)
			IDataPanelServiceUtils::closefile(docRef, false, false, false);
		return 400;
	}
	// The archive is always "<name>.meta.zip" beside the document (with a
	// forced extension the name takes it): never the document file itself.
	const std::string full(doc.fullpath().c_str());
	cstring archivePath(nullptr, "%s.meta.zip", full.c_str());
	if (!forceExtension.empty())
		archivePath = cstring(nullptr, "%s%c%s.%s.meta.zip", doc.path('/').c_str(), '/',
			doc.shortname('.', false).c_str(), forceExtension.c_str());
	cfile archive(archivePath);
	if (archive.is_folder())
		return -43;
	if (archive.exists())
		archive.remove();
	if (archive.create() == 0 &&
		IDataPanelServiceUtils::create_doc_metadata(docRef, options, archive, type) != 0)
		archive.remove();
	return c->uploadMetaData(documentId, serverCallback, archive, order());
}

ErrorCode CoreDocumentServices::checkin_document(const cstring& documentId, const cstring& serverCallback,
	cfile& file)
{
	document_server* c = prepared_connection();
	if (!c)
		return 400;
	upload_progress_service progress(checkin_task_name(documentId, file.size()), 4);
	const int r = c->checkinDocument(documentId, serverCallback, file, ICoreServiceUtils::cache_path(true),
		progress.get());
	return r == 0 ? IDocumentsServiceUtils::document_checkedin(documentId, connection::fDovantLabel, file) : r;
}

CoreDocumentServices::update_type CoreDocumentServices::get_updatetype() { return stUpdateType; }

ErrorCode CoreDocumentServices::set_updatetype(update_type tp)
{
	stUpdateType = tp;
	return 0;
}

cstring CoreDocumentServices::get_updatepath(bool)
{
	if (stUpdatePath.empty())
		set_updatepath(cstring());
	return stUpdatePath;
}

ErrorCode CoreDocumentServices::set_updatepath(const cstring& p, bool)
{
	cstring folder = p;
	if (folder.empty() && gArgs)
		folder = gArgs->updatePath;
	if (folder.empty())
		folder = ICoreServiceUtils::app_path() + "/dump";
	if (!cfile(folder).exists())
		cfile::make_path(folder);
	stUpdatePath = folder;
	return 0;
}

ErrorCode CoreDocumentServices::enable_recording_updates(bool newState)
{
	st_can_record_updates = newState;
	return 0;
}

bool CoreDocumentServices::can_record_updates() { return stUpdateType == kUpdateRecord; }

bool CoreDocumentServices::recording_updates_enabled() { return st_can_record_updates; }
