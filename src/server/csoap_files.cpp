// The file transfers of the publishing-server connection: uploads of a local
// file or of a memory block, and downloads into an attachment record, into
// memory or into a file of a folder. In recording mode the downloads are
// copied into the records folder; in playback mode they are read from there
// and uploads are ignored.

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/filebytes.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "server/csoap.h"
#include "server/csoap_transfer.h"
#include "server/soap_client.h"
#include "server/soap_gen1.h"
#include "settings/runstate.h"

namespace csoap_files_impl {

constexpr long kNoResultCode = -1199;
constexpr const char* kNameMarker = "*vuh73_rexgihh";

// Hands a progress event of the client on to the order the data names.
int call_progress(int event, int err, uint64_t fullSize, uint64_t currentSize, void* data)
{
	if (!data)
		return 0;
	database::progress_data d(event, err, fullSize, currentSize, cstring(), cstring());
	return static_cast<int>(static_cast<order*>(data)->execute(&d, nullptr));
}

int stUploadProgress(int event, int err, uint64_t fullSize, uint64_t currentSize, void* data)
{
	return call_progress(event, err, fullSize, currentSize, data);
}

int stProgress(int event, int err, uint64_t fullSize, uint64_t currentSize, void* data)
{
	return call_progress(event, err, fullSize, currentSize, data);
}

cstring slashed(const cstring& id)
{
	std::string s(id.c_str());
	for (char& c : s)
		if (c == '\\')
			c = '/';
	return cstring(s);
}

std::string now_text()
{
	return std::string(datetime().write(ddmmyyyy_hhmmss).c_str());
}

bool is_plain_file(const std::string& path)
{
	struct stat st{};
	return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path)
{
	struct stat st{};
	return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The marker beside a recorded file: its name without extension + "_isbin".
std::string binary_marker(const std::string& path)
{
	const size_t slash = path.rfind('/');
	const size_t dot = path.rfind('.');
	const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
		? path.substr(0, dot) : path;
	return stem + "_isbin";
}

// Whether the id stays below the records folder (no ".." element).
bool stays_below(const std::string& id)
{
	size_t start = 0;
	while (start <= id.size()) {
		size_t end = id.find_first_of("/\\", start);
		if (end == std::string::npos)
			end = id.size();
		if (id.compare(start, end - start, "..") == 0)
			return false;
		start = end + 1;
	}
	return true;
}

std::string last_element(const std::string& path)
{
	const size_t slash = path.find_last_of("/\\");
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string without_extension(const std::string& name)
{
	const size_t dot = name.rfind('.');
	return dot == std::string::npos ? name : name.substr(0, dot);
}

// The local name of a folder download (see csoap::download).
std::string target_name(const std::string& id, const std::string& newName, const std::string& fallback)
{
	std::string fileId = id;
	for (char& c : fileId)
		if (c == ':')
			c = '_';
	if (fileId.rfind("actions/", 0) == 0 || fileId.rfind("actions\\", 0) == 0)
		return without_extension(last_element(fileId)) + ".crpt";
	const std::string marker = kNameMarker;
	if (newName.size() >= 15 && newName.rfind(marker, 0) == 0) {
		std::string r = newName;
		for (size_t p; (p = r.find(marker)) != std::string::npos;)
			r.erase(p, marker.size());
		return r;
	}
	if (newName.empty())
		return last_element(fileId.empty() ? fallback : fileId);
	return last_element(newName);
}

// Makes the folders of path (not path itself); 0 or the errno.
int make_parent(const std::string& path)
{
	const size_t slash = path.rfind('/');
	if (slash == std::string::npos || slash == 0)
		return 0;
	return cfile::make_path(cstring(path.substr(0, slash))) == 0 ? 0 : EIO;
}

vomra_zoltrane::attachment* attachment_of(csoap& c, const cstring& id, order progress)
{
	return static_cast<vomra_zoltrane::attachment*>(c.download(id, progress));
}

bool answer_ok(csoap& con, bool hasResult, long code, const cstring& message, long noResult)
{
	if (con.result() != 0) {
		con.error(0, message);
		return false;
	}
	if (!hasResult) {
		con.set_result(noResult);
		con.error(0, message);
		return false;
	}
	if (code == 2 && !con.secondTry) {
		con.tryReconnect = true;
		con.secondTry = true;
		return false;
	}
	if (code != 0) {
		con.error(code, message);
		return false;
	}
	return true;
}

}  // namespace csoap_files_impl

namespace cfi = csoap_files_impl;

// --- uploads ---

bool csoap::upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring& description, order progress)
{
	const std::string path(fi.fullpath().c_str());
	if (!fi.exists()) {
		error(0, cstring(nullptr, "Uploading '%s' failed, file not found.", path.c_str()));
		return false;
	}
	if (fi.is_folder()) {
		error(0, cstring(nullptr, "Uploading '%s' failed. Path must not point to a folder.", path.c_str()));
		return false;
	}
	// The checked read (base/regularfile.h): a FIFO or a device is refused as
	// a missing file is, a file over VOMRA_LIMIT_XML_BYTES unread.
	std::string bytes;
	if (const int e = regular_file::read_all(path, bytes)) {
		error(0, cstring(nullptr, "Uploading '%s' failed, cannot read file: %s", path.c_str(),
			regular_file::reason(e).c_str()));
		return false;
	}
	std::vector<unsigned char> data(bytes.begin(), bytes.end());
	bytes = std::string();
	const cstring type = mimetype.empty() ? fi.mimetype() : mimetype;
	const bool ok = upload(data.empty() ? nullptr : data.data(), static_cast<UInt32>(data.size()), cfi::slashed(id),
		fi.name(), type, description, progress);
	soap_free();
	return ok;
}

bool csoap::upload(unsigned char* data, UInt32 data_len, const cstring& id, const cstring& path,
	const cstring& mimetype, const cstring& description, order progress)
{
	tryReconnect = false;
	clogfile::write("# Attempt to upload file '%s' (%s) as '%s'\n", path.c_str(), mimetype.c_str(), id.c_str());
	if (!connected) {
		error(0, cstring(nullptr, "Uploading data for id '%s' failed, service is not connected.", id.c_str()));
		return false;
	}
	if (is_playback()) {
		clogfile::write("# IGNORE SOAP UPLOADS IN PLAYBACK SESSIONS!\n");
		return true;
	}
	vomra_zoltrane* cl = client_object();
	if (!cl) {
		error(0, cstring(nullptr, "Uploading data for id '%s' failed, service is not connected.", id.c_str()));
		return false;
	}
	std::string href;
	char* encoded = nullptr;
	const int added = cl->addAttachment(href, &encoded, reinterpret_cast<const char*>(data), data_len,
		mimetype.c_str(), SOAP_MIME_BINARY, description.empty() ? nullptr : description.c_str(), nullptr);
	if (added != 0) {
		delete[] encoded;
		fResult = added;
		error(0, cstring(nullptr, "Uploading data for id '%s' failed, cannot add attachment.", id.c_str()));
		return false;
	}
	clogfile::write("# [ %s ] Uploading binary file with id '%s'\n", cfi::now_text().c_str(), id.c_str());
	std::string fileName(path.c_str()), type(mimetype.c_str());
	vomraxsd__VomraBinary file{};
	file.filename = fileName.data();
	file.mimetype = type.data();
	file.size = static_cast<int>(data_len);
	file.content.href = href.data();
	order target = progress;
	if (progress.defined())
		cl->setprogress(cfi::stUploadProgress, 0, &target, false);
	vomra__putBinaryFileResponse response{};
	fResult = cl->putBinaryFile(get_context_session_id().c_str(), id.c_str(), &file, response);
	clogfile::write("\n");
	cl->clearAttachments();
	delete[] encoded;

	const cstring message(nullptr, "Uploading data for id '%s' failed, connection error while sending data.",
		id.c_str());
	const long code = response.putBinaryFileResult ? response.putBinaryFileResult->resultCode : cfi::kNoResultCode;
	bool ok = cfi::answer_ok(*this, response.putBinaryFileResult != nullptr, code, message);
	cl->free(&response);
	if (progress.defined())
		cl->setprogress(nullptr, 0, nullptr, false);
	soap_free();
	if (!ok && tryReconnect && reconnect())
		ok = upload(data, data_len, id, path, mimetype, description, progress);
	secondTry = false;
	return ok;
}

// --- downloads ---

void* csoap::download(const cstring& id, order progress)
{
	const SInt32 start = csystem::get_tick_count();
	tryReconnect = false;
	const std::string recorded = std::string(get_records_folder().c_str()) + "/" + id.c_str();
	if (is_playback()) {
		fResult = 0;
		if (!cfi::stays_below(id.c_str()) || !cfi::is_plain_file(recorded)) {
			fResult = -43;
			return nullptr;
		}
		auto* rec = new vomra_zoltrane::attachment;
		rec->isString = !cfi::is_plain_file(cfi::binary_marker(recorded));
		std::string bytes;
		if (!read_file_bytes(recorded, bytes)) {
			fResult = -44;
			return rec;
		}
		rec->size = static_cast<unsigned int>(bytes.size());
		rec->ptr = new char[bytes.size() + 1];
		std::memcpy(rec->ptr, bytes.data(), bytes.size());
		rec->ptr[bytes.size()] = 0;
		return rec;
	}
	vomra_zoltrane* cl = client_object();
	if (!connected || !cl) {
		error(0, cstring(nullptr, "Downloading data for id '%s' failed, service is not connected.", id.c_str()));
		return nullptr;
	}
	clogfile::write("# [ %s ] Downloading binary file with id '%s'\n", cfi::now_text().c_str(), id.c_str());
	order target = progress;
	if (progress.defined())
		cl->setprogress(cfi::stProgress, 0, &target, true);
	vomra__getBinaryFileResponse response{};
	fResult = cl->getBinaryFile(get_context_session_id().c_str(), id.c_str(), response);
	clogfile::write("\n");

	const cstring message(nullptr, "Downloading data for id '%s' failed, connection error while retreiving data.",
		id.c_str());
	vomraxsd__GetBinaryFileResult* res = response.getBinaryFileResult;
	const long code = res ? res->resultCode : cfi::kNoResultCode;
	vomra_zoltrane::attachment* rec = nullptr;
	if (cfi::answer_ok(*this, res != nullptr, code, message)) {
		rec = new vomra_zoltrane::attachment;
		const vomraxsd__VomraBinary* f = res->file;
		const int got = cl->getAttachment(f ? f->content.href : nullptr, f ? f->filename : nullptr,
			f ? f->mimetype : nullptr, *rec);
		if (got != 0) {
			fResult = got;
			error(0, cstring(nullptr, "Downloading data for id '%s' failed, cannot read attached data", id.c_str()));
			delete rec;
			rec = nullptr;
		}
	}
	cl->free(&response);
	gSOAPDownloadTime += csystem::get_tick_count() - start;
	if (progress.defined())
		cl->setprogress(nullptr, 0, nullptr, true);
	if (!rec && tryReconnect && reconnect())
		return download(id, progress);
	soap_free();
	secondTry = false;
	if (is_recording() && cfi::stays_below(id.c_str())) {
		// The recorded copy: a missing record leaves an empty file.
		::remove(cfi::binary_marker(recorded).c_str());
		cfi::make_parent(recorded);
		const int werr = rec && rec->ptr ? safe_write_file(recorded, rec->ptr, rec->size)
			: safe_write_file(recorded, std::string());
		if (werr == 0 && rec && !rec->isString)
			safe_write_file(cfi::binary_marker(recorded), std::string("yes"));
	}
	return rec;
}

bool csoap::download(const cstring& id, char*& result, SInt32& result_len, bool& is_string, order progress)
{
	result = nullptr;
	result_len = 0;
	is_string = false;
	std::unique_ptr<vomra_zoltrane::attachment> rec(cfi::attachment_of(*this, cfi::slashed(id), progress));
	if (!rec)
		return false;
	result = rec->ptr;
	result_len = static_cast<SInt32>(rec->size);
	is_string = rec->isString;
	rec->ptr = nullptr;
	rec->size = 0;
	if (result && result_len > 2 && result[result_len - 2] == '\r' && result[result_len - 1] == '\n') {
		result_len -= 2;
		result[result_len] = 0;
	}
	return true;
}

bool csoap::download(const cstring& id, cfile& fi, const cstring& new_name, SInt32 type, SInt32 creator,
	order progress)
{
	const cstring fileId = cfi::slashed(id);
	std::unique_ptr<vomra_zoltrane::attachment> rec(cfi::attachment_of(*this, fileId, progress));
	if (!rec)
		return false;
	const std::string folder(fi.fullpath().c_str());
	std::string given(new_name.c_str());
	if (given.empty() && rec->filename)
		given = rec->filename;
	if (given.empty())
		given = fileId.c_str();
	if (given.empty()) {
		error(0, cstring(nullptr, "Downloading file '%s' failed, filename not found or empty.", folder.c_str()));
		return false;
	}
	const std::string name = cfi::target_name(fileId.c_str(), new_name.c_str(), given);
	// The legacy type and creator attributes have no place in this file
	// system (cfile keeps none), so they are not derived or stored.
	(void)type;
	(void)creator;
	const std::string target = folder + "/" + name;
	if (cfi::is_dir(target)) {
		error(0, cstring(nullptr, "Downloading file '%s' failed, cannot override existing folder with same name",
			target.c_str()));
		return false;
	}
	if (const int perr = cfi::make_parent(target)) {
		error(0, cstring(nullptr, "Downloading file '%s' failed, cannot create destination folder (error code %d)",
			target.c_str(), perr));
		return false;
	}
	// The new content replaces the old file only once it is completely
	// written; a failure keeps the old file.
	const bool writeData = rec->ptr && rec->size > 2;
	if (writeData)
		clogfile::write("# Writing %d bytes to '%s'\n", static_cast<int>(rec->size), target.c_str());
	safe_writer w;
	if (const int oerr = w.open(target)) {
		error(0, cstring(nullptr, "Downloading '%s' failed, cannot open file for writing (error code %d)",
			target.c_str(), oerr));
		return false;
	}
	if (writeData) {
		if (const int werr = w.write(rec->ptr, rec->size)) {
			w.abort();
			error(0, cstring(nullptr, "Downloading '%s' failed, cannot write file (error code %d)", target.c_str(),
				werr));
			return false;
		}
	}
	if (const int cerr = w.commit()) {
		error(0, cstring(nullptr, "Downloading '%s' failed, cannot write file (error code %d)", target.c_str(), cerr));
		return false;
	}
	fi = cfile(cstring(target));
	if (is_recording() && cfi::stays_below(fileId.c_str())) {
		const std::string recorded = std::string(get_records_folder().c_str()) + "/" + fileId.c_str();
		::remove(recorded.c_str());
		const size_t slash = recorded.rfind('/');
		const std::string copy = recorded.substr(0, slash + 1) + name;
		std::string bytes;
		read_file_bytes(target, bytes);
		int rerr = cfi::make_parent(copy);
		if (rerr == 0)
			rerr = safe_write_file(copy, bytes);
		if (rerr != 0)
			clogfile::write("# Recording error %d, cannot duplicate binary '%s' to '%s'\n", rerr, fileId.c_str(),
				recorded.c_str());
	}
	return true;
}
