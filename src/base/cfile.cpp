// cfile: construction, path macros, path parts, relative paths and the tests
// on a path. The file-system operations are in cfile_ops.cpp.

#include "base/cfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/corestate.h"
#include "base/csystem.h"
#include "base/regularfile.h"

const char cfile::delimiter = '/';

namespace {

cstring stDesktopPath;
cstring stDocumentsPath;

// The standard macros in the order they are tried ("$VOMRADATA" before
// "$VOMRA": the first prefix that matches wins).
enum macro_id { kMacroHome, kMacroDesktop, kMacroDocuments, kMacroPrefs, kMacroPlugins, kMacroVomraData,
	kMacroVomra, kMacroCache, kMacroCount };

const char* const kMacroNames[kMacroCount] = {
	"$HOME", "$DESKTOP", "$DOCUMENTS", "$PREFS", "$PLUGINS", "$VOMRADATA", "$VOMRA", "$CACHE",
};

bool starts_with(const std::string& s, const char* prefix)
{
	size_t n = std::strlen(prefix);
	return s.size() >= n && s.compare(0, n, prefix) == 0;
}

// The macro at the start of s, or -1.
int find_macro(const std::string& s)
{
	if (s.empty() || s[0] != '$')
		return -1;
	for (int m = 0; m < kMacroCount; ++m)
		if (starts_with(s, kMacroNames[m]))
			return m;
	return -1;
}

cstring macro_value(int m)
{
	switch (m) {
	case kMacroHome: return home();
	case kMacroDesktop: return desktop();
	case kMacroDocuments: return documents();
	case kMacroPrefs: return prefs();
	case kMacroPlugins: return plugins_path();
	case kMacroVomraData: return xml_path();
	case kMacroVomra: return vomra_path();
	case kMacroCache: return cache_path();
	}
	return cstring();
}

// Replaces the macro m at the start of s by its value.
void expand_macro(std::string& s, int m)
{
	std::string value = macro_value(m);
	s.replace(0, std::strlen(kMacroNames[m]), value);
}

void replace_every(std::string& s, const std::string& search, const std::string& repl)
{
	if (search.empty())
		return;
	size_t pos = 0;
	while ((pos = s.find(search, pos)) != std::string::npos) {
		s.replace(pos, search.size(), repl);
		pos += repl.size();
	}
}

std::vector<std::string> split_at(const std::string& s, char delim)
{
	std::vector<std::string> parts;
	size_t start = 0;
	for (;;) {
		size_t pos = s.find(delim, start);
		if (pos == std::string::npos) {
			parts.push_back(s.substr(start));
			break;
		}
		parts.push_back(s.substr(start, pos - start));
		start = pos + 1;
	}
	return parts;
}

// Folds "." and ".." segments of a path. Empty segments (from "//") and "."
// are dropped first, so that ".." always removes a real folder name: /a/./../b
// is /b, as the file system reads it. A ".." at the root of an absolute path
// is dropped (/.. is /); in a relative path it is kept when nothing precedes
// it.
std::string fold_segments(const std::string& text)
{
	bool network = starts_with(text, "//");
	bool absolute = !text.empty() && text[0] == '/';
	std::vector<std::string> kept;
	for (const std::string& seg : split_at(text, '/')) {
		if (seg.empty() || seg == ".")
			continue;
		if (seg == "..") {
			if (!kept.empty() && kept.back() != "..")
				kept.pop_back();
			else if (!absolute)
				kept.push_back(seg);
			continue;
		}
		kept.push_back(seg);
	}
	std::string out;
	if (network)
		out += '/';
	if (absolute)
		out += '/';
	for (size_t i = 0; i < kept.size(); ++i) {
		if (i)
			out += '/';
		out += kept[i];
	}
	return out;
}

// The length of a leading "scheme://authority" or "scheme:" of an address, 0
// for a plain path. The scheme has two or more characters, so a drive letter
// is never taken for one.
size_t address_prefix(const std::string& text)
{
	size_t i = 0;
	while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
		       text[i] == '-' || text[i] == '.'))
		++i;
	if (i < 2 || i >= text.size() || text[i] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
		return 0;
	if (text.compare(i, 3, "://") == 0) {
		size_t end = text.find('/', i + 3);
		return end == std::string::npos ? text.size() : end;
	}
	return cfile::is_url(cstring(text)) ? i + 1 : 0;
}

// Folding for a whole text: an address keeps its scheme, its authority and its
// query or fragment; only the path between them is folded.
std::string fold_path(const std::string& text)
{
	size_t prefix = address_prefix(text);
	if (prefix == 0)
		return fold_segments(text);
	size_t tail = text.find_first_of("?#", prefix);
	if (tail == std::string::npos)
		tail = text.size();
	std::string middle = text.substr(prefix, tail - prefix);
	bool absolute = !middle.empty() && middle[0] == '/';
	std::string folded = middle.empty() ? middle : fold_segments(middle);
	if (absolute && starts_with(folded, "//"))
		folded.erase(0, 1);
	return text.substr(0, prefix) + folded + text.substr(tail);
}

bool needs_folding(const std::string& s)
{
	if (s.find("../") != std::string::npos)
		return true;
	return std::string_view(s).ends_with("/..");
}

// The value of the user-folder setting that mentions word, read from the
// settings file: the first line holding word and "=" decides. Lines are read
// in chunks of at most 8,000 bytes, as a line reader with that buffer does.
bool read_user_dir(const char* word, cstring& result)
{
	cfile settings(cstring("$HOME/.config/user-dirs.dirs"));
	if (!settings.exists())
		return false;
	// The checked read (base/regularfile.h): a FIFO, a device or a file over
	// VOMRA_LIMIT_XML_BYTES counts as no settings file. The lines are then
	// read from the bytes in memory.
	std::string text;
	if (regular_file::read_all(std::string(settings.fullpath()), text) != 0 || text.empty())
		return false;
	FILE* f = ::fmemopen(text.data(), text.size(), "r");
	if (!f)
		return false;
	char line[8000];
	bool found = false;
	while (std::fgets(line, sizeof line, f)) {
		const std::string lineText(line);
		if (lineText.find(word) == std::string::npos)
			continue;
		size_t eq = lineText.find('=');
		if (eq == std::string::npos)
			continue;
		std::string value = lineText.substr(eq + 1);
		const char* ws = " \t\n\r\v\f";
		size_t b = value.find_first_not_of(ws);
		size_t e = value.find_last_not_of(ws);
		value = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
		b = value.find_first_not_of('"');
		e = value.find_last_not_of('"');
		value = b == std::string::npos ? std::string() : value.substr(b, e - b + 1);
		replace_every(value, "$HOME", home());
		result = value;
		found = true;
		break;
	}
	std::fclose(f);
	return found;
}

cstring user_dir(cstring& cache, const char* word, const char* fallback)
{
	if (!cache.empty())
		return cache;
	cstring value = home() + "/" + fallback;
	read_user_dir(word, value);
	cache = value;
	return cache;
}

// Guards the one hook whose value is itself put through the construction: a
// cache folder written as "$CACHE..." must not expand forever.
thread_local int stCacheDepth = 0;

// Gives dst a copy of the content buffer src (size bytes of it in use). dst
// must hold no buffer. When the copy cannot be allocated dst keeps whatever
// NewHandle gave and dstSize stays unchanged, so no content is claimed.
void copy_content(Handle src, SInt32 size, Handle& dst, SInt32& dstSize)
{
	if (!src)
		return;
	Size capacity = GetHandleSize(src);
	dst = NewHandle(capacity);
	if (GetHandleSize(dst) == capacity) {
		if (capacity)
			std::memcpy(static_cast<char*>(*dst), static_cast<char*>(*src), capacity);
		dstSize = size;
	}
}

} // namespace

// --- user folders ---

cstring home()
{
	const char* h = std::getenv("HOME");
	if (h)
		return cstring(h);
	return cstring("/home/") + csystem::getlogin();
}

cstring desktop()
{
	return user_dir(stDesktopPath, "DESKTOP", "Desktop");
}

cstring documents()
{
	return user_dir(stDocumentsPath, "DOCUMENTS", "Documents");
}

cstring prefs()
{
	return home() + "/" + ".config";
}

cstring cfile::home() { return ::home(); }
cstring cfile::desktop() { return ::desktop(); }
cstring cfile::documents() { return ::documents(); }
cstring cfile::prefs() { return ::prefs(); }

// --- path hooks ---

cstring plugins_path()
{
	return corestate::get_apppath(1, cstring());
}

cstring vomra_path()
{
	return corestate::get_apppath(1, cstring());
}

cstring xml_path()
{
	cstring xml = corestate::get_xmlpath();
	if (!xml.empty())
		return xml;
	return corestate::cache_path();
}

cstring cache_path()
{
	cstring raw = corestate::cache_path();
	if (stCacheDepth > 0)
		return raw;
	++stCacheDepth;
	cstring result = cfile(raw).fullpath();
	--stCacheDepth;
	return result;
}

void replace_alias(cstring& path)
{
	if (path.empty() || path.front() != '$')
		return;
	std::string ref = path;
	replace_every(ref, "\\", "/");
	ref = ref.substr(0, ref.find('/'));
	if (ref.empty())
		return;
	std::vector<corestate::xmlalias> aliases;
	if (!corestate::get_xmlaliases(aliases))
		return;
	for (const corestate::xmlalias& entry : aliases) {
		if (!entry.enabled || "$" + std::string(entry.alias) != ref)
			continue;
		wlog("# Alias '%s' points to '%s'\n", ref.c_str(), entry.path.c_str());
		std::string text = path;
		replace_every(text, ref, entry.path);
		path = text;
		if (!cfile::is_complete(path))
			path = xml_path() + "/" + path;
		return;
	}
}

cstring* OS108URLRef(cstring* url)
{
	return url;
}

// --- construction ---

cfile::cfile() {}

cfile::cfile(const cstring& full)
{
	// A path without a delimiter at its end, a macro or an alias, a
	// backslash, a drive or a step up is its own full path (the steps below
	// leave it as it is): it is taken at once.
	const std::string& given = full;
	if (!given.empty() && given.back() != delimiter && given[0] != '$' &&
		given.find('\\') == std::string::npos && !(given.size() > 1 && given[1] == ':') && !needs_folding(given)) {
		full_path = full;
		return;
	}
	std::string text = full;
	if (!text.empty() && text.back() == delimiter)
		text.pop_back();

	int m = find_macro(text);
	if (m >= 0)
		expand_macro(text, m);
	else if (!text.empty() && text[0] == '$') {
		cstring work(text);
		replace_alias(work);
		// An alias may lead to a macro or to another alias. The rounds end when
		// one changes nothing; the bound stops aliases that point at
		// themselves with a longer text.
		for (int round = 0; round < 64 && std::string(work) != text; ++round) {
			text = work;
			int next = find_macro(text);
			if (next >= 0) {
				std::string w = work;
				expand_macro(w, next);
				work = w;
			} else if (!text.empty() && text[0] == '$')
				replace_alias(work);
		}
	}

	replace_every(text, "\\", "/");

	if (text.size() > 1 && text[1] == ':')
		text.erase(0, 2);

	if (needs_folding(text))
		text = fold_path(text);

	full_path = text;
}

cfile::cfile(const char* path)
{
	// The text as it is: names read from folders and paths already made
	// full keep every character, "$" included.
	std::string text = path ? path : "";
	if (!text.empty() && text.back() == delimiter)
		text.pop_back();
	full_path = text;
}

cfile::cfile(const cfile& org) : service()
{
	flags = org.flags;
	full_path = org.full_path;
	err = org.err;
	copy_content(org.fContent, org.fContentSize, fContent, fContentSize);
}

cfile& cfile::operator=(const cfile& org)
{
	if (this == &org)
		return *this;
	release_all();
	flags = org.flags;
	full_path = org.full_path;
	err = org.err;
	copy_content(org.fContent, org.fContentSize, fContent, fContentSize);
	return *this;
}

cfile& cfile::operator=(const cstring& path)
{
	return *this = cfile(path);
}

cfile::~cfile()
{
	release_all();
}

// --- path parts ---

cstring cfile::fullpath() const
{
	err = 0;
	return full_path;
}

const cstring& cfile::fullpath_ref() const
{
	err = 0;
	return full_path;
}

cstring cfile::volume(char delim) const
{
	const std::string& p = full_path;
	if (p.empty() || p[0] != delim)
		return cstring();
	size_t next = p.find(delim, 1);
	return cstring(next == std::string::npos ? p : p.substr(0, next));
}

cstring cfile::path(char delim) const
{
	const std::string& p = full_path;
	if (p.size() == 1 && p[0] == delim)
		return cstring();
	size_t last = p.rfind(delim);
	if (last == std::string::npos || last == 0)
		return cstring();
	return cstring(p.substr(0, last));
}

cstring cfile::name(char delim, bool aliensave) const
{
	const std::string& p = full_path;
	if (p.empty()) {
		err = kBadParameter;
		return cstring();
	}
	size_t last = p.rfind(delim);
	if (last == std::string::npos) {
		if (aliensave && delim == delimiter)
			return name('\\', false);
		return cstring(p);
	}
	if (last == p.size() - 1) {
		err = kBadParameter;
		return cstring();
	}
	return cstring(p.substr(last + 1));
}

cstring cfile::shortname(char delim, bool aliensave) const
{
	std::string n = name(delimiter, aliensave);
	size_t last = n.rfind(delim);
	if (last == std::string::npos)
		return cstring(n);
	return cstring(n.substr(0, last));
}

cstring cfile::extender(char delim) const
{
	std::string n = name(delimiter, false);
	size_t last = n.rfind(delim);
	if (last == std::string::npos || last == n.size() - 1)
		return cstring();
	return cstring(n.substr(last + 1));
}

cstring cfile::relpath(const cstring& base) const
{
	auto segments = [](const std::string& s) {
		std::vector<std::string> parts = split_at(s, delimiter);
		if (!s.empty() && s[0] == delimiter)
			parts.erase(parts.begin());
		return parts;
	};
	std::vector<std::string> own = segments(full_path);
	std::vector<std::string> other = segments(base);
	// A base written with a trailing separator names the same folder as
	// without it; its empty last segment is no folder to step out of.
	if (other.size() > 0 && other.back().empty())
		other.pop_back();
	size_t common = 0;
	while (common < own.size() && common < other.size() && own[common] == other[common])
		++common;
	std::string out;
	for (size_t i = common; i < other.size(); ++i)
		out += "../";
	for (size_t i = common; i < own.size(); ++i) {
		if (i > common)
			out += delimiter;
		out += own[i];
	}
	return cstring(out);
}

cstring cfile::mimetype() const
{
	std::string ext = extender('.');
	for (char& c : ext)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	static const struct {
		const char* ext;
		const char* type;
	} kTypes[] = {
		{"xml", "text/xml"}, {"css", "text/css"}, {"htm", "text/html"}, {"html", "text/html"},
		{"rtf", "text/rtf"}, {"sgml", "text/sgml"}, {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},
		{"gif", "image/gif"}, {"giff", "image/gif"}, {"png", "image/png"}, {"tif", "image/tiff"},
		{"tiff", "image/tiff"}, {"jp2", "image/jp2"}, {"jpg2", "image/jp2"}, {"pdf", "application/pdf"},
		{"mpg", "audio/mpeg"}, {"mpeg", "audio/mpeg"},
	};
	for (const auto& row : kTypes)
		if (ext == row.ext)
			return cstring(row.type);
	return cstring("application/octet-stream");
}

cfile::operator CFURLRef() const
{
	return new cstring(full_path);
}

// --- tests ---

bool cfile::exists() const
{
	struct stat st;
	return !full_path.empty() && ::stat(full_path.c_str(), &st) == 0;
}

bool cfile::is_folder() const
{
	struct stat st;
	return !full_path.empty() && ::stat(full_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool cfile::is_file() const
{
	struct stat st;
	return !full_path.empty() && ::stat(full_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool cfile::is_visible() const
{
	std::string n = name(delimiter, false);
	return n.empty() || n[0] != '.';
}

bool cfile::operator==(const cfile& other) const
{
	std::string a = cfile(fullpath()).fullpath();
	std::string b = cfile(other.fullpath()).fullpath();
	return a == b;
}

// --- text helpers ---

bool cfile::is_url(const cstring& n)
{
	static const char* const kSchemes[] = {
		"HTTP:", "HTTPS:", "FILE:", "FTP:", "FTPS:", "GOPHER:", "TELNET:", "NEWS:", "MAILTO:",
	};
	const std::string& s = n;
	// Every scheme ends with ":" within seven bytes: a name without one
	// there starts with none.
	if (!std::memchr(s.data(), ':', std::min<size_t>(s.size(), 7)))
		return false;
	for (const char* scheme : kSchemes) {
		size_t len = std::strlen(scheme);
		if (s.size() < len)
			continue;
		bool same = true;
		for (size_t i = 0; i < len && same; ++i)
			same = std::toupper(static_cast<unsigned char>(s[i])) == scheme[i];
		if (same)
			return true;
	}
	return false;
}

bool cfile::is_complete(const cstring& n)
{
	const std::string& s = n;
	if (s.empty())
		return false;
	return find_macro(s) >= 0 || s[0] == delimiter || is_url(n);
}

const cstring& kept_fullpath::of(const cstring& folder)
{
	const auto make = [this](const cstring& f) { return cfile(*fName ? f + "/" + fName : f).fullpath(); };
	return cfile::is_fixed(folder) ? fKept.get(folder, make) : (fMade = make(folder));
}

cstring cfile::fixname(const cstring& name, const cstring& rpl)
{
	std::string text = name;
	replace_every(text, "/", rpl);
	const size_t kMax = 31;
	if (text.size() <= kMax)
		return cstring(text);

	// Cuts never split a UTF-8 sequence: a cut that would land inside one
	// backs off to the sequence's start.
	auto cut = [](const std::string& s, size_t n) {
		if (n >= s.size())
			return s;
		while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
			--n;
		return s.substr(0, n);
	};
	if (text.find('.') == std::string::npos)
		return cstring(cut(text, kMax - 1) + ".");
	cfile f{cstring(text)};
	std::string ext = f.extender('.');
	std::string stem = f.shortname('.', false);
	if (ext.size() > kMax - 1)
		return cstring(cut(text, kMax));
	return cstring(cut(stem, kMax - 1 - ext.size()) + "." + ext);
}
