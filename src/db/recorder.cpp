#include "db/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/cfile.h"
#include "base/cimage.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/md5.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "base/safewrite.h"

namespace fs = std::filesystem;

namespace {

cstring absolute_path(const cstring& p)
{
	cstring expanded = cfile(p).fullpath();
	std::error_code ec;
	fs::path a = fs::absolute(fs::path(std::string(expanded)), ec);
	if (ec)
		return expanded;
	return cstring(a.lexically_normal().string());
}

bool file_exists(const cstring& p)
{
	std::error_code ec;
	return fs::is_regular_file(fs::path(std::string(p)), ec);
}

bool folder_exists(const cstring& p)
{
	std::error_code ec;
	return fs::is_directory(fs::path(std::string(p)), ec);
}

// Copies a file over an existing one; 0 or an error code.
int copy_over(const cstring& from, const cstring& to)
{
	std::error_code ec;
	fs::remove(fs::path(std::string(to)), ec);
	ec.clear();
	fs::copy_file(fs::path(std::string(from)), fs::path(std::string(to)), fs::copy_options::overwrite_existing, ec);
	return ec ? (ec.value() ? ec.value() : -1) : 0;
}

}  // namespace

// --- database ---

void database::set_recording(recording_type tp, const cstring& p)
{
	recordingType = tp;
	if (tp == kRecordingOff || p.empty())
		recordingPath.clear();
	else
		recordingPath = absolute_path(p);
}

cstring database::get_playback_name()
{
	cstring name = label();
	for (char& c : name)
		if (c == ':' || c == '/' || c == '\\')
			c = '_';
	return name;
}

cstring database::strmd5hash(const cstring& str, bool doUpper)
{
	size_t len = strnlen(str.data(), str.size());
	if (len == 0)
		return cstring();
	// The text ends at its first zero byte.
	return cstring(str.data(), static_cast<UInt32>(len)).md5hash(doUpper);
}

cstring database::get_records_folder()
{
	if (!recordingPath.empty())
		return recordingPath;
	// The playback name has no separators left, so the folder stays inside
	// the cache folder's XDATA.
	return absolute_path("$CACHE") + "/XDATA/" + get_playback_name();
}

OSErr database::write_record_data(const cstring& path, const cstring& data)
{
	fs::path p{std::string(path)};
	std::error_code ec;
	fs::remove(p, ec);
	if (p.has_parent_path()) {
		ec.clear();
		fs::create_directories(p.parent_path(), ec);
	}
	const int e = safe_write_file(std::string(path), std::string(data));
	return e == 0 ? 0 : static_cast<OSErr>(e);
}

OSErr database::read_record_data(const cstring& path, cstring& str)
{
	str.clear();
	// A recorded answer is read through the checked read, bound by the limit
	// of data-pool files.
	std::string content;
	const int e = regular_file::read_all(std::string(path), content, run_limit::xml_bytes);
	if (e == ENOENT || e == ENOTDIR || e == EISDIR || e == EINVAL || (e == 0 && content.empty()))
		return 1;
	if (e != 0) {
		clogfile::write("# cannot read the recorded data '%s': %s\n", path.c_str(),
			regular_file::reason(e, run_limit::xml_bytes).c_str());
		return static_cast<OSErr>(e);
	}
	str = cstring(content.c_str());
	return 0;
}

void database::write_recording_header()
{
	cstring logPath = get_records_folder() + "/_recording.log";
	std::error_code ec;
	fs::create_directories(fs::path(std::string(get_records_folder())), ec);
	static const char* const encodings[] = {"System", "UTF-8", "UTF-16", "Unicode"};
	const char* encoding = ucl >= no_unicode && ucl <= unicode_32bit ? encodings[ucl] : "System";
	cstring block("\n\n===== START DATA RECORDING CLIENT DATA =====\n\n");
	block += "User \t\t: " + csystem::getlogin() + "\n";
	block += "Application \t: " + csystem::app_path() + "\n";
	block += "Date \t\t: " + datetime::now(abbrevDateTime).write(abbrevDateTime) + "\n";
	block += "\n";
	block += "Server \t\t: " + server + "\n";
	block += "Database\t\t: " + dbname + "\n";
	block += "Login \t\t: " + user + "\n";
	block += "Client \t\t: " + client + "\n";
	// The password is never written.
	block += cstring("Encoding \t: ") + encoding + "\n";
	block += "\n===== RECORDED COMMANDS =====\n\n";
	clogfile::pwrite(logPath, block);
}

// --- database::query ---

bool database::query::is_recording() const
{
	return connection && connection->is_recording();
}

bool database::query::is_playback() const
{
	return connection && connection->is_playback();
}

cstring database::query::statement_folder() const
{
	if (!connection)
		return cstring();
	return absolute_path(connection->get_records_folder() + "/" + fCmdCache);
}

void database::query::init_cache(bool replaceBindings)
{
	if (!connection || connection->get_recording_type() == kRecordingOff)
		return;
	cstring dump = dump_command(replaceBindings);
	fCmdCache = connection->strmd5hash(dump, true);
	cstring folder = statement_folder();
	if (is_recording()) {
		clogfile::write("# RECORDING '%s' to '%s'\n", dump.c_str(), folder.c_str());
		cstring cmdPath = folder + "/CMD.txt";
		OSErr r = connection->write_record_data(cmdPath, dump);
		if (r != 0)
			clogfile::write("# Error %d while recording command to '%s'", static_cast<int>(r), cmdPath.c_str());
		cstring logPath = connection->get_records_folder() + "/_recording.log";
		clogfile::pwrite(logPath, "%s\n", dump.c_str());
		clogfile::pwrite(logPath, "--> %s\n\n", fCmdCache.c_str());
	} else if (is_playback() && get_logstate() > 0) {
		clogfile::write(dump);
		clogfile::write(";\n");
		clogfile::write("# RECORDED RESULTS in %s\n\n", fCmdCache.c_str());
	}
}

bool database::query::cache_exists()
{
	return is_playback() && !fCmdCache.empty() && folder_exists(statement_folder());
}

bool database::query::cache_ok()
{
	if (!is_playback())
		return true;
	return !file_exists(statement_folder() + "/FAILED.txt");
}

bool database::query::check_cache(bool replaceBindings)
{
	cstring message;
	if (!cache_exists())
		message = cstring("Command not cached") + "\n    Cache key '" + fCmdCache + "'";
	else if (!cache_ok())
		message = "Command was set to 'FAILED' while recording";
	else
		return true;
	if (connection) {
		cstring full = message + ":\n\n" + dump_command(replaceBindings);
		connection->send_error(full.c_str());
	}
	return false;
}

void database::query::set_state_for_recording(bool ok)
{
	if (!is_recording())
		return;
	cstring folder = statement_folder();
	if (fCmdCache.empty() || !folder_exists(folder))
		return;
	cstring failed = folder + "/FAILED.txt";
	if (ok) {
		std::error_code ec;
		fs::remove(fs::path(std::string(failed)), ec);
	} else if (!file_exists(failed)) {
		connection->write_record_data(failed, "This command failed!");
	}
}

bool database::query::record_data()
{
	if (!is_recording())
		return true;
	const cstring folder = statement_folder();
	cstring row;
	SInt32 column = 0;
	clist_iterator<define> it(&results);
	for (define* d = it.first(); d; d = it.next()) {
		column++;
		char text[64];
		snprintf(text, sizeof text, "unsupported data type %d", static_cast<int>(d->type));
		cstring value(text);
		if (d->dest && !typed_value_text(d->type, d->is_float(), d->dest, d->dest_length, ddmmyyyy_hhmmss, value)) {
			switch (d->type) {
			case define_type_image: {
				snprintf(text, sizeof text, "%ld_%ld", rowCounter, column);
				value = text;
				cstring path = folder + "/" + value;
				std::error_code ec;
				fs::remove(fs::path(std::string(path)), ec);
				OSStatus_ err = *static_cast<cimage*>(d->dest) >> path;
				if (err != 0)
					clogfile::write("# Recording error %d while writing image '%s'\n", err, path.c_str());
				break;
			}
			case define_type_export: {
				define_exporter* ex = static_cast<define_exporter*>(d->dest);
				if (ex->destPath.empty() || !file_exists(ex->destPath))
					break;
				size_t dot = ex->destPath.rfind('.');
				cstring ext = dot == std::string::npos ? cstring() : cstring(ex->destPath.substr(dot + 1));
				snprintf(text, sizeof text, "%ld_%ld.", rowCounter, column);
				cstring name = cstring(text) + ext;
				int err = copy_over(ex->destPath, folder + "/" + name);
				if (err != 0)
					clogfile::write("# Recording error %d, cannot duplicate (%s) to (%s)\n", err,
						ex->destPath.c_str(), folder.c_str());
				else
					value = name;
				break;
			}
			default:
				break;
			}
		}
		if (column > 1)
			row += database::stRecordBoundary;
		row += value;
	}
	char name[48];
	snprintf(name, sizeof name, "/%ld.txt", rowCounter);
	cstring path = folder + cstring(name);
	OSErr r = connection->write_record_data(path, row);
	if (r != 0)
		clogfile::write("# Error %d while recording data of row %ld of current command to '%s'", static_cast<int>(r),
			rowCounter, path.c_str());
	return true;
}

bool database::query::playback_data()
{
	if (!is_playback())
		return false;
	const cstring folder = statement_folder();
	char name[48];
	snprintf(name, sizeof name, "/%ld.txt", rowCounter);
	const cstring path = folder + cstring(name);
	if (!file_exists(path))
		return false;
	cstring content;
	if (connection->read_record_data(path, content) != 0)
		return true;
	const cstring& boundary = database::stRecordBoundary;
	size_t pos = 0;
	SInt32 column = 0;
	clist_iterator<define> it(&results);
	for (define* d = it.first(); d; d = it.next()) {
		column++;
		size_t end = content.find(boundary, pos);
		const cstring value(content.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
		if (d->dest && !d->put_text(value)) {
			switch (d->type) {
			case define_type_image: {
				// The name is the recorded one; only a plain file name inside
				// the statement folder is read.
				if (value.find('/') == std::string::npos && value.find("..") == std::string::npos &&
					file_exists(folder + "/" + value))
					*static_cast<cimage*>(d->dest) = cimage(cfile(folder + "/" + value), true);
				break;
			}
			case define_type_export: {
				define_exporter* ex = static_cast<define_exporter*>(d->dest);
				if (!ex->destPath.empty() && value.find('/') == std::string::npos &&
					value.find("..") == std::string::npos && file_exists(folder + "/" + value))
					copy_over(folder + "/" + value, ex->destPath);
				break;
			}
			default:
				break;
			}
		}
		if (end == std::string::npos)
			break;
		pos = end + boundary.size();
	}
	return true;
}

// --- recorded_database ---

recorded_database::recorded_database(order err_handler, unicode_level pucl, const cstring& path)
	: database(ODBC, err_handler, pucl, kPlayback)
{
	set_recording(kPlayback, path);
}

recorded_database::~recorded_database()
{
	recorded_database::logout(true);
}

bool recorded_database::login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
	bool doLoginActions)
{
	if (connected)
		logout(true);
	return playback_login(s, u, p, d, c, doLoginActions);
}

void recorded_database::logout(bool doLogoutActions)
{
	if (connected)
		exec_actions(after_logout, nullptr);
	database::logout(doLogoutActions);
}

database::query* recorded_database::new_query()
{
	return new recorded_query(this);
}

bool recorded_database::recorded_query::execute(UInt32 fetch_rows, bool replaceBindings)
{
	translate_command();
	init_cache(replaceBindings);
	return query::execute(fetch_rows, replaceBindings);
}

bool recorded_database::recorded_query::define_results()
{
	return true;
}

bool recorded_database::recorded_query::fetch()
{
	if (!query::fetch())
		return false;
	return playback_data();
}
