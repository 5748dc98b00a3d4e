// The files a server connection provides: the asset store's login and the
// local cache of server files. Both work on the connection, so they live with
// the database code; cfile's transfers reach the login through the hook in
// base/corestate.h, cfile::soap_cached the cache through its own.

#include "db/serverfiles.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "base/safewrite.h"
#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"

bool asset_store_login(const datapool& pool, const cstring& url, cstring& user, cstring& password)
{
	database* dbc = pool.dbc();
	if (!dbc || dbc->get_type() != SOAP || dbc->get_subtype() != SOAP_AEM)
		return false;
	// The pool's data address ($VOMRADATA); a pool without one is known by
	// its server address.
	cstring base = pool.xml();
	if (!is_transfer_address(base))
		base = dbc->server;
	if (!transfer_address_below(base, url))
		return false;
	user = dbc->user;
	password = dbc->password;
	return true;
}

bool current_asset_store_login(const cstring& url, cstring& user, cstring& password)
{
	return asset_store_login(datapool::current(), url, user, password);
}

namespace {

// The local copies fetched since the last login or logout, by path.
std::mutex stFetchedLock;
std::set<std::string> stFetched;

bool fetched_since_login(const std::string& path)
{
	const std::lock_guard<std::mutex> lock(stFetchedLock);
	return stFetched.count(path) != 0;
}

void note_fetched(const std::string& path)
{
	const std::lock_guard<std::mutex> lock(stFetchedLock);
	stFetched.insert(path);
}

}  // namespace

void forget_fetched_server_files()
{
	const std::lock_guard<std::mutex> lock(stFetchedLock);
	stFetched.clear();
}

cfile cached_server_file(database* dbc, const cstring& base, const cstring& id, const datetime& startTime,
	order progress, bool doCrypt, bool removeExisting)
{
	cfile result;
	if (id.empty())
		return result;
	std::string plain = id;
	for (char& c : plain)
		if (c == ':')
			c = '_';
	cstring cacheName = cfile(cstring(plain)).name(cfile::delimiter, true);
	cfile cached(base + "/" + cacheName);
	if (!dbc || dbc->get_type() != SOAP)
		return result;

	if (cached.exists()) {
		if (removeExisting) {
			clogfile::write("# overriding existing cached file\n");
			cached.remove();
		} else {
			datetime made = cached.get_date(cfile::created);
			datetime changed = cached.get_date(cfile::modified);
			clogfile::write("# '%s' exists\n", cached.full_path.c_str());
			clogfile::write("#\tlogin time\t: %s\n", startTime.write(ddmmyyyy_hhmmss).c_str());
			clogfile::write("#\tfile created\t: %s\n", made.write(ddmmyyyy_hhmmss).c_str());
			clogfile::write("#\tfile modified\t: %s\n", changed.write(ddmmyyyy_hhmmss).c_str());
			// Times are whole seconds: a copy made in the second of the
			// start is of this login when it was fetched since the login,
			// else it may be the file of the login before (a logout and a
			// login to another server within one second).
			if (made > startTime || (made == startTime && fetched_since_login(cached.full_path)))
				return cached;
			clogfile::write("#\t\toverriding existing cached file\n");
			cached.remove();
		}
	}

	result = cfile(base);
	clogfile::write("# download file with id '%s' to cache : '%s'\n", id.c_str(), cached.full_path.c_str());
	if (!dbc->download(id, result, cstring(), 0, 0, progress)) {
		clogfile::write("# download failed : '%s'\n", cached.full_path.c_str());
		return cfile();
	}
	note_fetched(cached.full_path);
	if (doCrypt) {
		// Read back through the checked read, bound as the download was. A
		// file that cannot be read whole is not kept: left as downloaded, it
		// would be taken as scrambled by the next look into the cache.
		std::string content;
		const int e = regular_file::read_all(std::string(result.fullpath()), content, run_limit::download_bytes);
		if (e != 0) {
			clogfile::write("# cannot scramble the cached file '%s': %s\n", result.fullpath().c_str(),
				regular_file::reason(e, run_limit::download_bytes).c_str());
			if (regular_file::check(std::string(result.fullpath())) == 0)
				result.remove();
			return cfile();
		}
		if (!content.empty()) {
			cstring scrambled = textcipher::crypt(cstring(content), textcipher::kScriptShift);
			if (result.open(2, true) == kNoErr) {
				result << scrambled;
				result.close();
			}
		}
	}
	return result;
}

cfile cached_pool_file(database* dbc, const cstring& cacheFolder, const cstring& id, const datetime& since,
	order progress)
{
	cstring base = cacheFolder;
	const cstring folder = cfile(id).path(cfile::delimiter);
	if (!folder.empty())
		base << cfile::delimiter << folder;
	return cached_server_file(dbc, base, id, since, progress, false, false);
}

int server_item_text(database* dbc, const cstring& id, cstring& text)
{
	text.clear();
	if (!dbc || !dbc->is_connected())
		return corestate::kServerNotConnected;
	char* buffer = nullptr;
	SInt32 length = 0;
	bool isString = false;
	const bool ok = dbc->download(id, buffer, length, isString, order());
	const std::unique_ptr<char[]> owned(buffer);
	if (!ok)
		return corestate::kServerNoDownload;
	if (!buffer || length <= 0 || !isString)
		return corestate::kServerNoText;
	text.assign(buffer, static_cast<size_t>(length));
	return corestate::kServerTextOkay;
}

int store_server_text(database* dbc, const cstring& id, const cstring& name, const cstring& text)
{
	if (!dbc)
		return corestate::kServerUploadFailed;
	if (dbc->get_subtype() != SOAP_AEM) {
		if (text.empty())
			return corestate::kServerNoContent;
		std::string bytes = text;
		const bool ok = dbc->upload(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<UInt32>(bytes.size()),
			id, name, cfile(name).mimetype(), cstring(), order());
		return ok ? 0 : corestate::kServerUploadFailed;
	}
	// Without a cache folder the temporary folder would be the file system's
	// root.
	const std::string cache = corestate::cache_path();
	if (cache.empty())
		return corestate::kServerUploadFailed;
	const std::filesystem::path folder = std::filesystem::path(std::string(cfile(cstring(cache)).fullpath())) / "tmp_aem";
	std::error_code ec;
	std::filesystem::create_directories(folder, ec);
	const std::string local = (folder / std::string(cfile(name).name(cfile::delimiter))).string();
	if (const int r = safe_write_file(local, text))
		return r;
	cfile file{cstring(local)};
	const bool ok = dbc->upload(file, id, cstring(), cstring(), order());
	std::filesystem::remove(local, ec);
	return ok ? 0 : corestate::kServerUploadFailed;
}
