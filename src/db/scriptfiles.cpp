// textcipher: the scrambled script files of a data pool, stored in its XML
// data folder or on its server. They work on the pool's connection, so they
// live with the database code; the byte substitution is in
// base/textcipher.cpp.

#include "base/textcipher.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/cfile.h"
#include "base/cfiletype.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/regularfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/serverfiles.h"

namespace {

// A publishing-server or asset-store pool: its connection is of the SOAP kind.
database* server_connection(const datapool& pool)
{
	database* dbc = pool.dbc();
	return (dbc && dbc->get_type() == SOAP) ? dbc : nullptr;
}

// Table names come from stored statements and callers; one that could climb
// out of the data folder, name another folder or start a path macro is
// refused rather than joined into a path.
bool safe_table_name(const char* table)
{
	if (std::strcmp(table, ".") == 0 || std::strcmp(table, "..") == 0 || table[0] == '$')
		return false;
	return std::strpbrk(table, "/\\:") == nullptr;
}

bool has_table(const char* table)
{
	return table && *table;
}

// Deletes what stands at f; kStillThere when it is still there afterwards.
OSStatus_ clear_target(cfile& f)
{
	if (f.exists()) {
		f.remove();
		if (f.exists())
			return kStillThere;
	}
	return kNoErr;
}

// Creates f (and its folders) and writes text into it. 0, or the error of the
// step that failed.
OSStatus_ write_file(cfile& f, const cstring& text)
{
	OSStatus_ r = f.create(true, true, cfiletype::code("CWIE"), cfiletype::code("TEXT"));
	if (r)
		return r;
	r = f.open(2, true, false);
	if (r)
		return r;
	ByteCount n = 0;
	r = text.empty() ? kNoErr : f.write(1, 0, text.size(), text.data(), &n);
	f.close();
	if (r == kNoErr && f.size() != text.size())
		r = kFailure;
	return r;
}

}  // namespace

cstring textcipher::get_crypt_path(SInt32 ID, const char* table, const datapool& pool)
{
	cstring path;
	if (ID < 0 || !(pool.xmled() || server_connection(pool)))
		return path;
	if (has_table(table)) {
		if (!safe_table_name(table)) {
			clogfile::write("# Script table name '%s' refused: it may not name a path\n", table);
			return path;
		}
		path << cstring(table) << cfile::delimiter;
	}
	path << ID << ".crpt";
	return path;
}

int textcipher::crypt_script(const cstring& str, SInt32 ID, const char* table, const char*, datapool pool)
{
	int status = 1;
	cstring scrambled = crypt(str, kScriptShift);
	cstring rel = get_crypt_path(ID, table, pool);
	if (rel.empty())
		return status;
	database* server = server_connection(pool);

	if (pool.xmled()) {
		cfile target(pool.path(rel));
		if (target.is_folder())
			return status;
		OSStatus_ r = clear_target(target);
		if (r)
			return r;
		return write_file(target, scrambled);
	}
	if (!server)
		return status;

	bool uploaded;
	if (server->get_subtype() == SOAP_AEM) {
		// Without a cache folder "$CACHE" would expand to nothing and put the
		// file at the root of the file system.
		if (cache_path().empty()) {
			clogfile::write("# No cache folder for the scrambled script %ld\n", ID);
			return kFailure;
		}
		cfile local(cstring(nullptr, "$CACHE/tmp_aem/%ld.crpt", ID));
		OSStatus_ r = clear_target(local);
		if (r)
			return r;
		r = write_file(local, scrambled);
		if (r)
			return r;
		uploaded = server->upload(local, cstring(nullptr, "actions/%ld.crpt", ID), cstring(), cstring(), order());
	} else {
		// The server keeps the plain text; only the local cache holds the
		// scrambled copy.
		uploaded = server->upload(reinterpret_cast<unsigned char*>(const_cast<char*>(str.data())),
			static_cast<UInt32>(str.size()), cstring(ID), rel, cstring("text/plain"), cstring(), order());
	}
	if (!uploaded)
		return kUploadFailed;
	// Refresh the cached scrambled copy from what the server now holds.
	cstring reloaded;
	return decrypt_script(reloaded, ID, table, nullptr, pool, true);
}

int textcipher::decrypt_script(cstring& str, SInt32 ID, const char* table, const char*, datapool pool,
	bool removeExisting)
{
	str.clear();
	cstring rel = get_crypt_path(ID, table, pool);
	if (rel.empty())
		return 1;
	cstring path;
	database* server = server_connection(pool);
	if (server && !pool.cache().empty()) {
		cstring folder = pool.cache();
		if (has_table(table))
			folder << cfile::delimiter << cstring(table).tolower();
		cfile cached = cached_server_file(server, folder, rel, pool.starttime(), order(), true, removeExisting);
		if (cached.full_path.empty() || !cached.exists())
			return kFailure;
		path = cached.fullpath();
	} else {
		path = pool.path(rel);
	}
	return decrypt_script(str, path, nullptr);
}

int textcipher::decrypt_script(cstring& str, const cstring& path, database* dbc)
{
	str.clear();
	cstring content;
	if (dbc) {
		char* buffer = nullptr;
		SInt32 length = 0;
		bool isString = false;
		bool ok = dbc->download(path, buffer, length, isString, order());
		if (!ok || !buffer) {
			delete[] buffer;
			return kFailure;
		}
		size_t n = length > 0 ? static_cast<size_t>(length) : 0;
		// A text ends at its terminator within the reported length; other
		// buffers are taken whole (scrambled bytes are never zero anyway).
		if (isString)
			n = ::strnlen(buffer, n);
		content.assign(buffer, n);
		delete[] buffer;
	} else {
		cfile f(path);
		if (f.is_folder())
			return 1;
		if (!f.exists())
			return kFileNotFound;
		// The checked read (base/regularfile.h): a FIFO or device counts as a
		// missing file, a file over the run's size limit is refused unread.
		std::string bytes;
		const int e = regular_file::read_all(std::string(f.fullpath().c_str()), bytes);
		if (e != 0) {
			clogfile::write(cstring(nullptr, "# Cannot read script file '%s': %s\n", f.fullpath().c_str(),
				regular_file::reason(e).c_str()));
			return e == EINVAL ? kFileNotFound : kFailure;
		}
		content = cstring(bytes);
	}
	// Plain text was never scrambled: restored, it would run as garbage.
	if (unscrambled(std::string_view(content.data(), content.size()), kScriptShift)) {
		corestate::error_alert(unscrambled_report(path));
		return kNotScrambled;
	}
	str = decrypt(content, kScriptShift);
	return kNoErr;
}
