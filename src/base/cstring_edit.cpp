// Editing members of cstring: case maps, trimming, reversing, tokens, search
// and replace with the statement quoting rules, record-id tokens, comparison
// keys and hashes; and the process's default locale.
//
// Case maps and reversing go through the shared wide-character buffer and so
// must run on one thread at a time (the main thread).

#include "base/cstring.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <iostream>
#include <locale>
#include <mutex>
#include <stdexcept>
#include <string>

#include <unicode/uchar.h>

#include "base/md5.h"
#include "base/textconv.h"
#include "base/texthelpers.h"

namespace {

// The UTF-8 text of s (its C-string view) as wide characters, one per code
// point. The shared wide buffer is copied at once.
std::wstring to_wide(const cstring& s)
{
	long n = 0;
	const wchar_t* w = s_UTF8Str2WCharStr(s.c_str(), &n);
	if (!w || n <= 0)
		return std::wstring();
	return std::wstring(w, size_t(n));
}

cstring from_wide(const std::wstring& w)
{
	long n = 0;
	const char* u = s_WCharStr2UTF8Str(w.c_str(), &n);
	if (!u || n <= 0)
		return cstring();
	return cstring(std::string(u, size_t(n)));
}

// Simple (one code point to one code point) case maps: a character without
// such a mapping stays as it is, so upper-casing keeps ß. Values outside the
// Unicode range are left alone.
wchar_t upper_char(wchar_t ch)
{
	if (ch < 0 || ch > 0x10FFFF)
		return ch;
	return wchar_t(u_toupper(UChar32(ch)));
}

wchar_t lower_char(wchar_t ch)
{
	if (ch < 0 || ch > 0x10FFFF)
		return ch;
	return wchar_t(u_tolower(UChar32(ch)));
}

// White space as the en_US.UTF-8 classification sees it: Unicode white space
// without the no-break spaces (what u_isWhitespace gives) and without the
// information separators U+001C to U+001F, which that locale does not count.
bool is_space_char(wchar_t ch)
{
	if (ch < 0 || ch > 0x10FFFF)
		return false;
	if (ch >= 0x1C && ch <= 0x1F)
		return false;
	return u_isWhitespace(UChar32(ch));
}

// Letters as the en_US.UTF-8 classification sees them: alphabetic characters,
// plus the decimal digits of scripts other than ASCII, which that locale
// classifies as alphabetic too.
bool is_alpha_char(wchar_t ch)
{
	if (ch < 0 || ch > 0x10FFFF)
		return false;
	UChar32 c = UChar32(ch);
	if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
		return true;
	return c >= 0x80 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
}

cstring map_case(const cstring& s, wchar_t (*fn)(wchar_t))
{
	std::wstring w = to_wide(s);
	for (wchar_t& ch : w)
		ch = fn(ch);
	return from_wide(w);
}

// s with every single quote doubled, as statement texts quote values.
cstring doubled_quotes(const cstring& s)
{
	cstring out(s);
	out.replace_all("'", "''");
	return out;
}

// search with every '&' replaced by with (empty: removed).
cstring rekey(const cstring& search, const char* with)
{
	cstring key(search);
	key.replace_all("&", with);
	return key;
}

bool contains(const cstring& s, const char* what)
{
	return s.find(what) != std::string::npos;
}

}  // namespace

void set_global_locale()
{
	static std::once_flag once;
	std::call_once(once, [] {
		std::locale env = std::locale::classic();
		try {
			env = std::locale("");
		} catch (const std::runtime_error&) {
			// The environment names a locale the host does not have: stay with
			// the classic locale rather than ending the run.
			env = std::locale::classic();
		}
		// Numbers keep their C form (decimal point '.') in streams, and the C
		// library's locale is left as it was: installing a named C++ locale
		// would otherwise switch printf and scanf to the environment's
		// decimal comma.
		std::locale loc(env, std::locale::classic(), std::locale::numeric);
		const char* current = std::setlocale(LC_ALL, nullptr);
		std::string saved = current ? current : "C";
		std::locale::global(loc);
		std::setlocale(LC_ALL, saved.c_str());
		std::wcout.imbue(loc);
	});
}

// --- case mapping ---

cstring cstring::tolower() const
{
	set_global_locale();
	return map_case(*this, lower_char);
}

cstring cstring::toupper() const
{
	set_global_locale();
	return map_case(*this, upper_char);
}

cstring cstring::lower(TextEncoding) const
{
	return tolower();
}

cstring cstring::upper(TextEncoding) const
{
	return toupper();
}

cstring& cstring::to_lower(TextEncoding)
{
	std::string::operator=(tolower());
	return *this;
}

cstring& cstring::to_upper(TextEncoding)
{
	std::string::operator=(toupper());
	return *this;
}

cstring cstring::word_upper() const
{
	std::wstring w = to_wide(tolower());
	bool wordStart = true;
	for (wchar_t& ch : w) {
		bool space = is_space_char(ch);
		if (wordStart)
			ch = upper_char(ch);
		wordStart = space;
	}
	return from_wide(w);
}

cstring cstring::sentence_upper() const
{
	std::wstring w = to_wide(tolower());
	bool sentenceStart = true;
	for (wchar_t& ch : w) {
		if (sentenceStart) {
			ch = upper_char(ch);
			if (is_alpha_char(ch))
				sentenceStart = false;
		} else if (ch == L'.') {
			sentenceStart = true;
		}
	}
	return from_wide(w);
}

// --- trimming and reversing ---

cstring cstring::trim(char ch) const
{
	static const char kWhite[] = " \t\n\r\v\f";
	std::string set = ch ? std::string(1, ch) : std::string(kWhite);
	size_t first = find_first_not_of(set);
	if (first == std::string::npos)
		return cstring();
	size_t last = find_last_not_of(set);
	return cstring(substr(first, last - first + 1));
}

cstring& cstring::reverse()
{
	std::wstring w = to_wide(*this);
	std::reverse(w.begin(), w.end());
	std::string::operator=(from_wide(w));
	return *this;
}

// --- tokens by a delimiter byte ---

SInt32 cstring::get_token_count(char delimiter) const
{
	return SInt32(std::count(begin(), end(), delimiter)) + 1;
}

cstring cstring::get_token(UInt32 n, char delimiter) const
{
	size_t start = 0;
	// Bounded by the number of delimiters, whatever n is.
	for (UInt32 i = 0; i < n; ++i) {
		size_t pos = find(delimiter, start);
		if (pos == std::string::npos)
			return cstring();
		start = pos + 1;
	}
	size_t stop = find(delimiter, start);
	if (stop == std::string::npos)
		stop = size();
	return cstring(substr(start, stop - start));
}

// --- search and replace ---

cstring& cstring::replace_all(const cstring& search, const cstring& repl)
{
	if (!search.empty() && find(search) != std::string::npos)
		static_cast<std::string&>(*this) = ::replace_all(*this, search, repl);
	return *this;
}

cstring& cstring::replace_qu(const cstring& search, const cstring& repl)
{
	cstring quoted = doubled_quotes(repl);
	replace_all(rekey(search, ""), cstring("'") + quoted + "'");
	replace_all(rekey(search, "Unquoted_"), quoted);
	replace_all(rekey(search, "Content_"), repl);
	return *this;
}

cstring cstring::replace_tag(const cstring& tag)
{
	if (contains(tag, "Unquoted_")) {
		replace_all("'", "''");
		return *this;
	}
	if (contains(tag, "Content_"))
		return *this;
	replace_all("'", "''");
	if (contains(tag, "StringID"))
		return *this;
	return cstring("'") + *this + "'";
}

cstring& cstring::replace_stringid(const cstring& s)
{
	cstring t1, t2, t3;
	s.get_stringid_tokens(t1, t2, t3);
	replace_qu("<&StringID>", s);
	replace_qu("<&StringID1>", t1);
	replace_qu("<&StringID2>", t2);
	replace_qu("<&StringID3>", t3);
	replace_qu("<&STRINGID>", s);
	replace_qu("<&STRINGID1>", t1);
	replace_qu("<&STRINGID2>", t2);
	replace_qu("<&STRINGID3>", t3);
	return *this;
}

cstring& cstring::replace_pubid(const cstring& sid)
{
	cstring recordId, groupId, entityId, entityClass;
	cstring parentRecordId, parentGroupId, parentEntityId, parentEntityClass;
	sid.get_pubid_tokens(recordId, groupId, entityId, entityClass, parentRecordId, parentGroupId,
		parentEntityId, parentEntityClass);
	replace_qu("<&Record.Id>", recordId);
	replace_qu("<&Record.GroupId>", groupId);
	replace_qu("<&Entity.Id>", entityId);
	replace_qu("<&Entity.Class>", entityClass);
	replace_qu("<&Record.ParentId>", parentRecordId);
	replace_qu("<&Record.ParentGroupId>", parentGroupId);
	replace_qu("<&Entity.ParentId>", parentEntityId);
	replace_qu("<&Entity.ParentClass>", parentEntityClass);
	return *this;
}

// --- record ids ---

void cstring::get_stringid_tokens(cstring& s1, cstring& s2, cstring& s3) const
{
	const std::string& delim = stStringIDDelim;
	size_t first = find(delim);
	if (first == std::string::npos) {
		s1 = *this;
		s2 = cstring();
		s3 = cstring();
		return;
	}
	s1 = cstring(substr(0, first));
	size_t rest = first + delim.size();
	size_t second = find(delim, rest);
	if (second == std::string::npos) {
		s2 = cstring(substr(rest));
		s3 = cstring();
		return;
	}
	s2 = cstring(substr(rest, second - rest));
	s3 = cstring(substr(second + delim.size()));
}

cstring cstring::get_stringid_token(SInt32 tk, bool replaceQuotas) const
{
	if (tk < 1 || tk > 3)
		return cstring();
	cstring s1, s2, s3;
	get_stringid_tokens(s1, s2, s3);
	cstring part = tk == 1 ? s1 : tk == 2 ? s2 : s3;
	if (replaceQuotas)
		part.replace_all("\"", "\\\"");
	return part;
}

const char* cstring::next_token(const char* in, char delimiter, cstring& out)
{
	if (!in) {
		out = cstring();
		return in;
	}
	const char* p = in;
	while (*p && *p != delimiter)
		++p;
	out = cstring(std::string(in, size_t(p - in)));
	// Stops on the terminator, so the caller never reads past it.
	return *p ? p + 1 : p;
}

void cstring::get_pubid_tokens(cstring& recordId, cstring& groupId, cstring& entityId,
	cstring& entityClass, cstring& parentRecordId, cstring& parentGroupId, cstring& parentEntityId,
	cstring& parentEntityClass) const
{
	cstring* fields[] = { &groupId, &entityId, &entityClass, &parentRecordId, &parentGroupId,
		&parentEntityId, &parentEntityClass };
	const char* p = next_token(c_str(), stPubIDDelim, recordId);
	// A field is assigned only while text remains after the preceding '#'.
	for (cstring* field : fields) {
		if (!*p)
			break;
		p = next_token(p, stPubIDDelim, *field);
	}
}

// --- ordering ---

cstring cstring::comprehensive(bool caseSensitive) const
{
	cstring key = caseSensitive ? *this : upper();
	key.replace_all("\xC3\x84", "AE");  // Ä
	key.replace_all("\xC3\x96", "OE");  // Ö
	key.replace_all("\xC3\x9C", "UE");  // Ü
	if (caseSensitive) {
		key.replace_all("\xC3\xA4", "ae");  // ä
		key.replace_all("\xC3\xB6", "oe");  // ö
		key.replace_all("\xC3\xBC", "ue");  // ü
		key.replace_all("\xC3\x9F", "sz");  // ß
	} else {
		key.replace_all("\xC3\x9F", "SZ");  // ß, which upper-casing keeps
	}
	return key;
}

bool cstring::less(const cstring& s2, bool caseSensitive) const
{
	return static_cast<const std::string&>(comprehensive(caseSensitive))
		< static_cast<const std::string&>(s2.comprehensive(caseSensitive));
}

bool cstring::greater(const cstring& s2, bool caseSensitive) const
{
	return static_cast<const std::string&>(comprehensive(caseSensitive))
		> static_cast<const std::string&>(s2.comprehensive(caseSensitive));
}

// --- hashes ---

SInt32 cstring::hashpjw() const
{
	// The value is written into stored texts (generated ids): the bytes are
	// taken as signed values and the result keeps 27 bits, exactly as before.
	UInt64 h = 0;
	for (const char* p = c_str(); *p; ++p) {
		h = h * 16 + UInt64(SInt64(static_cast<signed char>(*p)));
		UInt64 g = h & 0xF0000000ULL;
		if (g) {
			h ^= g >> 24;
			h ^= g;
		}
	}
	return SInt32(h & 0x7FFFFFFULL);
}

cstring cstring::md5hash(bool doUpper) const
{
	md5_state_s state;
	md5_init(&state);
	// Every byte counts, zero bytes included; md5_append takes an int count.
	const char* p = data();
	size_t left = size();
	while (left > 0) {
		size_t chunk = std::min(left, size_t(INT_MAX));
		md5_append(&state, p, int(chunk));
		p += chunk;
		left -= chunk;
	}
	unsigned char digest[16];
	md5_finish(&state, digest);

	return cstring(hex_text(digest, sizeof digest, doUpper));
}
