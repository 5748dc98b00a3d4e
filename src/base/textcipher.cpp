// textcipher: the byte substitution and the scrambled script files of a data
// pool.

#include "base/textcipher.h"

#include <cstring>
#include <ctime>
#include <new>

#include "base/cfile.h"
#include "base/cfiletype.h"
#include "base/clogfile.h"
#include "db/database.h"
#include "db/datapool.h"

// Built in for good: every scrambled text stored anywhere restores only with
// this table (see the header: obfuscation, not encryption).
const unsigned char textcipher::chmap[255] = {
	0x89, 0xFB, 0xEF, 0xEC, 0x60, 0x49, 0x28, 0x9B, 0xB0, 0xA6, 0xE4, 0x30, 0xA3, 0xB6, 0x50, 0x88,
	0xE9, 0x7C, 0x09, 0x3E, 0x51, 0xA2, 0xC0, 0xF7, 0x84, 0xEB, 0xDE, 0x0A, 0x65, 0xD0, 0xA0, 0x47,
	0x57, 0xCB, 0xB7, 0x85, 0x22, 0x6E, 0x81, 0x0C, 0x03, 0xD7, 0x66, 0x3A, 0x43, 0xAB, 0xB2, 0xC7,
	0x5C, 0xB9, 0x7F, 0xA9, 0x10, 0xFC, 0x11, 0xB4, 0x56, 0x36, 0x71, 0x1E, 0xCC, 0x91, 0x8A, 0xD9,
	0x17, 0xE7, 0x4F, 0x7D, 0x0B, 0x54, 0x6F, 0x70, 0x75, 0x87, 0xCE, 0xA7, 0xDD, 0x8C, 0xFA, 0x20,
	0xC4, 0x04, 0xB3, 0xC2, 0x6C, 0x94, 0x58, 0x29, 0xBE, 0x0F, 0x42, 0x14, 0xBF, 0x76, 0xAE, 0x13,
	0x69, 0x1A, 0xE0, 0x1B, 0x83, 0x18, 0x3D, 0xDC, 0xB8, 0x63, 0x38, 0x79, 0x7A, 0x46, 0xCF, 0x67,
	0xB5, 0xF9, 0xE8, 0x34, 0x05, 0x02, 0x3B, 0x45, 0xF6, 0xE5, 0x59, 0xEE, 0x2E, 0xEA, 0xC3, 0x26,
	0x93, 0x9C, 0x5E, 0xA1, 0xBD, 0xDB, 0x2F, 0x82, 0xD4, 0xF3, 0xE3, 0x53, 0xC5, 0x77, 0xDF, 0x37,
	0x31, 0xD5, 0x23, 0x96, 0x9E, 0x9F, 0x64, 0x73, 0x55, 0x3F, 0x48, 0x32, 0xAD, 0x78, 0xBA, 0x06,
	0xBB, 0x08, 0x0E, 0x44, 0x2A, 0xDA, 0xD2, 0x90, 0x74, 0x25, 0x41, 0x01, 0x3C, 0x07, 0xF0, 0xFE,
	0x16, 0xB1, 0x4C, 0x2D, 0xD3, 0x1D, 0x27, 0xF5, 0xD1, 0x4A, 0x21, 0xC8, 0x40, 0xF1, 0x8F, 0xFF,
	0xED, 0xD6, 0x68, 0x98, 0x5A, 0x33, 0x39, 0x1C, 0x1F, 0x2B, 0xE2, 0x15, 0xCD, 0xAF, 0x4E, 0x92,
	0x5F, 0x99, 0x95, 0x62, 0xC6, 0x4D, 0x52, 0xA4, 0x8E, 0xE6, 0x8B, 0x72, 0xF8, 0x0D, 0xA8, 0x6A,
	0x7B, 0xF2, 0xAC, 0xC9, 0xAA, 0xF4, 0x9A, 0x97, 0xCA, 0x6D, 0x19, 0xFD, 0x80, 0x61, 0x5D, 0xE1,
	0xA5, 0xD8, 0x9D, 0x4B, 0x5B, 0x2C, 0x86, 0x8D, 0x24, 0x35, 0x7E, 0xC1, 0x12, 0xBC, 0x6B,
};

namespace {

// Where the base value stands in a scrambled text of more than six bytes.
constexpr size_t kBasePos = 6;

// The inverse of chmap: the index of every byte, 0 for the one byte (0) that
// is not in the table.
struct inverse_table {
	unsigned char v[256];
	inverse_table() : v()
	{
		for (int i = 0; i < 255; ++i)
			v[textcipher::chmap[i]] = static_cast<unsigned char>(i);
	}
};

const inverse_table& inverse()
{
	static const inverse_table table;
	return table;
}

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

unsigned char textcipher::base_value(int sec)
{
	int b = sec * 254 / 60;
	if (b < 1)
		b = 1;
	if (b > 254)
		b = 254;
	return static_cast<unsigned char>(b);
}

int textcipher::find_index(unsigned char ch)
{
	return inverse().v[ch];
}

cstring textcipher::crypt(const cstring& org, unsigned char additionalShift)
{
	std::time_t now = std::time(nullptr);
	std::tm parts;
	int sec = ::gmtime_r(&now, &parts) ? parts.tm_sec : 0;
	return crypt(org, additionalShift, base_value(sec));
}

cstring textcipher::crypt(const cstring& org, unsigned char additionalShift, unsigned char base)
{
	cstring result;
	if (org.empty())
		return result;
	if (base < 1)
		base = 1;
	if (base > 254)
		base = 254;
	size_t basePos = org.size() > kBasePos ? kBasePos : org.size();
	result.reserve(org.size() + 1);
	result.append(org, 0, basePos);
	result.push_back(static_cast<char>(base));
	result.append(org, basePos, std::string::npos);
	unsigned int s = (unsigned(base) + additionalShift) % 255;
	char* bytes = result.data();
	for (size_t i = 0; i < result.size(); ++i) {
		if (i == basePos)
			continue;
		unsigned int plain = static_cast<unsigned char>(bytes[i]);
		bytes[i] = static_cast<char>(chmap[(plain + s) % 255]);
	}
	return result;
}

cstring textcipher::decrypt(const cstring& org, unsigned char additionalShift)
{
	cstring text;
	if (org.empty())
		return text;
	size_t basePos = org.size() > kBasePos ? kBasePos : org.size() - 1;
	unsigned int base = static_cast<unsigned char>(org[basePos]);
	text.reserve(org.size() - 1);
	text.append(org, 0, basePos);
	text.append(org, basePos + 1, std::string::npos);
	int s = static_cast<int>((base + additionalShift) % 255);
	for (char& c : text) {
		int v = find_index(static_cast<unsigned char>(c)) - s;
		if (v < 0)
			v += 255;
		c = static_cast<char>(v);
	}
	return text;
}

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
		cfile cached = cfile::soap_cached(server, folder, rel, pool.starttime(), order(), true, removeExisting);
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
		OSStatus_ r = f.open(1, true, false);
		if (r)
			return r;
		UInt64 size = f.size();
		if (size == 0) {
			f.close();
			return kNoErr;
		}
		content.resize(static_cast<size_t>(size));
		ByteCount got = 0;
		r = f.read(1, 0, content.size(), content.data(), &got);
		f.close();
		if (r)
			return r;
		content.resize(static_cast<size_t>(got));
	}
	str = decrypt(content, kScriptShift);
	return kNoErr;
}
