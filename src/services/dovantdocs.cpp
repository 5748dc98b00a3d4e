#include "services/dovantdocs.h"

#include <algorithm>
#include <cstdio>

#include "base/csystem.h"
#include "db/database.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "settings/args.h"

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

// The server's document calls belong to the publishing-server client, which
// this build does not have: past the connection check and the flag refresh
// there is nothing to call, so every operation ends with the no-connection
// answer noConnection.
int server_call(int noConnection)
{
	if (usable_connection())
		CoreDocumentServices::refresh_dovant_settings();
	return noConnection;
}

}  // namespace

int CoreDocumentServices::document_status(const cstring&, const cstring&) { return server_call(-1); }

ErrorCode CoreDocumentServices::checkout_document(const cstring&, const cstring&, const cstring&, cfile&, bool)
{
	return server_call(400);
}

ErrorCode CoreDocumentServices::download_metadata(const cstring&, const cstring&, cfile&) { return server_call(400); }

ErrorCode CoreDocumentServices::revert_document(const cstring&, const cstring&, cfile&) { return server_call(400); }

ErrorCode CoreDocumentServices::upload_metadata(const cstring&, const cstring&, const cstring&, const cstring&, int32,
	const cstring&)
{
	return server_call(400);
}

ErrorCode CoreDocumentServices::checkin_document(const cstring&, const cstring&, cfile&) { return server_call(400); }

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
