#include "text/ctag.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/datetime.h"
#include "base/datetime_fields.h"
#include "base/optquote.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "items/frametags.h"
#include "items/placeholdertag_memo.h"
#include "text/texthooks.h"

namespace {

// The tag's text form as written into "<qz:...>".
cstring text_form(IDataLinkDataTagTextAttr* tag)
{
	cstring value;
	DataLinkAttrImportExport(tag).GetTagValue(&value, reinterpret_cast<IDataBase*>(1));
	return value;
}

// Whether the tagged-text form of text is text itself: no byte outside
// ASCII and no zero byte (the conversion ends at the first).
bool tagged_as_is(const cstring& text)
{
	for (const char c : text) {
		const auto b = static_cast<unsigned char>(c);
		if (b == 0 || b >= 0x80)
			return false;
	}
	return true;
}

// Appends a quoted text of the tag text to out: with toTagged the characters
// outside ASCII as "<0x....>", then single quotes doubled and a backslash
// doubled (the reader takes it as an escape). The reader undoes the quoting
// first, so it is done last: a malformed UTF-8 sequence cannot take a quote
// of the quoting into its bytes.
void append_quoted(cstring& out, const cstring& text, bool toTagged)
{
	if (text.empty()) {
		out.append("''", 2);
		return;
	}
	const bool convert = toTagged && !tagged_as_is(text);
	const cstring tagged = convert ? cstring(s_UTF8Str2TaggedText(text.c_str())) : cstring();
	const cstring& from = convert ? tagged : text;
	out += '\'';
	// The stretches without a quote or a backslash go in whole.
	const std::string_view quoted(from);
	for (size_t at = 0;;) {
		const size_t special = quoted.find_first_of("\\'", at);
		out.append(quoted.data() + at, (special == std::string_view::npos ? quoted.size() : special) - at);
		if (special == std::string_view::npos)
			break;
		out += quoted[special];
		out += quoted[special];
		at = special + 1;
	}
	out += '\'';
}

// The UTF-8 text of the tagged text v: v itself where it holds no "<" (no
// escape to convert).
cstring utf8_of_tagged(const cstring& v)
{
	if (v.find('<') == std::string::npos)
		return v;
	return cstring(s_TaggedText2UTF8StrNoConv(v.c_str()));
}

// The fourteen digits of a date (yyyymmddhhmmss) into out, terminated: the
// text the date's fourteen-digit form writes. They follow from the instant
// alone: the digits of the dates written last are kept (the tags of one
// template carry the same few dates).
void date_digits(const datetime& dt, char (&out)[15])
{
	struct digits {
		char text[15] = {};
	};
	thread_local kept_answers<datetime, digits, kKeptDates> kept;
	const digits& d = kept.get(dt, [](const datetime& asked) {
		digits made;
		write_digits14(fields_of(asked), made.text);
		return made;
	});
	std::memcpy(out, d.text, sizeof out);
}

// A date of fourteen digits read at fixed positions; false (nothing read)
// for a shorter text, one holding other characters, or an impossible date.
bool read_date(std::string_view text, datetime& out)
{
	if (text.size() < 14)
		return false;
	for (size_t i = 0; i < 14; ++i)
		if (!std::isdigit(static_cast<unsigned char>(text[i])))
			return false;
	auto part = [&](size_t at, size_t n) {
		int v = 0;
		for (size_t i = at; i < at + n; ++i)
			v = v * 10 + (text[i] - '0');
		return static_cast<short>(v);
	};
	const short month = part(4, 2), day = part(6, 2), hour = part(8, 2), minute = part(10, 2), sec = part(12, 2);
	if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || sec > 59)
		return false;
	out = datetime(day, month, part(0, 4), hour, minute, sec);
	return true;
}

// read_date, its answers for the dates read last kept (the tags of one
// template carry the same few dates).
bool read_date_kept(std::string_view text, datetime& out)
{
	if (text.size() < 14)
		return false;
	// The fourteen digits as one number (below 2^47).
	UInt64 key = 0;
	for (size_t i = 0; i < 14; ++i) {
		if (!is_digit(text[i]))
			return false;
		key = key * 10 + static_cast<UInt64>(text[i] - '0');
	}
	struct answer {
		bool read = false;
		datetime date;
	};
	thread_local kept_answers<UInt64, answer, kKeptDates> kept;
	const answer& a = kept.get(key, [&](UInt64) {
		answer made;
		made.read = read_date(text, made.date);
		return made;
	});
	if (a.read)
		out = a.date;
	return a.read;
}

// What writing a date as fourteen digits and reading them back gives: the
// date read, if any, and the halves a tag stores for it (its whole seconds
// since 1970 split).
struct read_back_answer {
	bool read = false;
	datetime date;
	int lo = 0, hi = 0;
};

// The answer for dt. It follows from the instant alone: the answers for the
// instants asked last are kept (the copies of one tag, and of the tags of
// one template, bring the same few dates again).
const read_back_answer& read_back(const datetime& dt)
{
	thread_local kept_answers<datetime, read_back_answer, kKeptDates> kept;
	return kept.get(dt, [](const datetime& asked) {
		read_back_answer a;
		char digits[15];
		date_digits(asked, digits);
		a.read = read_date(std::string_view(digits, 14), a.date);
		if (a.read) {
			UInt32 low = 0, high = 0;
			a.date.file_time(low, high);
			a.lo = static_cast<int>(low);
			a.hi = static_cast<int>(high);
		}
		return a;
	});
}

// The date that writing dt as fourteen digits and reading them back gives;
// false where reading gives none.
bool read_back_date(const datetime& dt, datetime& out)
{
	const read_back_answer& a = read_back(dt);
	if (a.read)
		out = a.date;
	return a.read;
}

// The ten numbers of the definition, in the order of the text form.
typedef IDataLinkDataTagTextAttr Tag;
int32 (Tag::*const kDefinitionGetters[10])() const = {&Tag::GetClassID, &Tag::GetRelatedToID, &Tag::GetSelectID,
	&Tag::GetStoreID, &Tag::GetSyncID, &Tag::GetLovID, &Tag::GetFormat, &Tag::GetColorID, &Tag::GetSyncStateInvisible,
	&Tag::GetLoadConstraint};
void (Tag::*const kDefinitionSetters[10])(int32) = {&Tag::SetClassID, &Tag::SetRelatedToID, &Tag::SetSelectID,
	&Tag::SetStoreID, &Tag::SetSyncID, &Tag::SetLovID, &Tag::SetFormat, &Tag::SetColorID, &Tag::SetSyncStateInvisible,
	&Tag::SetLoadConstraint};

// Whether text comes back from the text form as it is: printable ASCII
// without "<" (the start of a "<0x....>" escape) and without a backslash
// (the reader's escapes).
bool read_back_as_is(const cstring& text)
{
	for (const char c : text) {
		if (c < 0x20 || c > 0x7e || c == '<' || c == '\\')
			return false;
	}
	return true;
}

// The tag that reading the text form of org gives (SetTagValue, then the
// string id converted as set_value does), made without the text: the same
// setters in the same order with the values that reading would give. Null
// when a text of org might read back otherwise; the caller then goes
// through the text.
IDataLinkDataTagTextAttr* read_back_copy(IDataLinkDataTagTextAttr* org)
{
	const idtype id = org->GetID();
	const cstring infos1 = org->GetInfos1(), infos2 = org->GetInfos2();
	const cstring fixes[4] = {org->GetPrefix(), org->GetPrefixIfEmpty(), org->GetPostfix(), org->GetPostfixIfEmpty()};
	const cstring rules = org->GetLayoutRules(), variables = org->GetFunctionVariables(),
				  hashes = org->GetValueHashes();
	for (const cstring* text : {&id.s1, &infos1, &infos2, &fixes[0], &fixes[1], &fixes[2], &fixes[3], &rules,
			 &variables, &hashes}) {
		if (!read_back_as_is(*text))
			return nullptr;
	}
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	tag->SetTable("murel");
	tag->SetPlaceholderID(org->GetPlaceholderID());
	tag->SetID(id);
	for (int n = 0; n < 10; ++n)
		(tag->*kDefinitionSetters[n])((org->*kDefinitionGetters[n])());
	tag->SetInfos1(infos1);
	tag->SetInfos2(infos2);
	datetime dt;
	if (read_back_date(org->GetCreated(), dt))
		tag->SetCreated(dt);
	if (read_back_date(org->GetModified(), dt))
		tag->SetModified(dt);
	tag->SetLayoutRules(rules);
	tag->SetFunctionVariables(variables);
	tag->SetValueHashes(hashes);
	tag->SetPrefix(fixes[0]);
	tag->SetPrefixIfEmpty(fixes[1]);
	tag->SetPostfix(fixes[2]);
	tag->SetPostfixIfEmpty(fixes[3]);
	return tag;
}

// The stored halves of a copy's date for a date org stores as (lo, hi): the
// date org answers for them (get), written as fourteen digits and read back;
// false where that reads no date. org answers a stored date that does not
// lie ahead of now as it is, so for such a date the halves follow from the
// stored ones alone: the answers for the halves asked last are kept, with
// the date they store.
bool copied_date(const DataLinkDataTagTextAttr& org, int lo, int hi, datetime (Tag::*get)() const, int& outLo,
	int& outHi)
{
	struct stored_answer {
		datetime stored;
		read_back_answer copied;
	};
	thread_local kept_answers<std::pair<int, int>, stored_answer, kKeptDates> kept;
	const read_back_answer* copied = nullptr;
	if (lo == 0 && hi == 0) {
		copied = &read_back((org.*get)());
	} else {
		const stored_answer& a = kept.get({lo, hi}, [](const std::pair<int, int>& halves) {
			stored_answer made;
			made.stored = datetime(static_cast<UInt32>(halves.first), static_cast<UInt32>(halves.second));
			made.copied = read_back(datetime(made.stored, shortDateTime));
			return made;
		});
		copied = datetime::after_now(a.stored) ? &read_back((org.*get)()) : &a.copied;
	}
	if (!copied->read)
		return false;
	outLo = copied->lo;
	outHi = copied->hi;
	return true;
}

// read_back_copy of a tag of the concrete class, its attributes read in
// place and the copy's set directly where the setters would only store them.
IDataLinkDataTagTextAttr* read_back_direct(const DataLinkDataTagTextAttr& org)
{
	const DataLinkDataTagTextAttr::tag_extras& e = org.extras();
	const cstring& rules = org.reserved().fReservedID4.s1;
	const cstring* const texts[] = {&org.fStringID, &e.fInfo1, &e.fInfo2, &e.fPrefix, &e.fPrefixIfEmpty,
		&e.fPostfix, &e.fPostfixIfEmpty, &rules, &e.fFunctionVariables, &e.fValueHashes};
	for (const cstring* text : texts) {
		if (!read_back_as_is(*text))
			return nullptr;
	}
	static const PMString table("murel");
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	// Every value slot but the last, which the text form does not carry.
	for (int n = 0; n < Tag::kNumberCount - 1; ++n)
		tag->numbers[n] = org.numbers[n];
	static_cast<cstring&>(tag->fStringID) = org.fStringID;
	static_cast<cstring&>(tag->fTable) = table;
	// The table set first makes the date of creation now; a date read back
	// replaces it.
	if (!copied_date(org, org.fCreated_Lo, org.fCreated_Hi, &Tag::GetCreated, tag->fCreated_Lo,
			tag->fCreated_Hi))
		tag->SetCreated(datetime::now(shortDateTime));
	copied_date(org, org.fModified_Lo, org.fModified_Hi, &Tag::GetModified, tag->fModified_Lo,
		tag->fModified_Hi);
	// An empty text leaves the copy as it is.
	if (!e.fInfo1.empty())
		tag->SetInfos1(cstring(e.fInfo1));
	if (!e.fInfo2.empty())
		tag->SetInfos2(cstring(e.fInfo2));
	const std::pair<const cstring*, void (Tag::*)(const cstring&)> more[] = {{&rules, &Tag::SetLayoutRules},
		{&e.fFunctionVariables, &Tag::SetFunctionVariables}, {&e.fValueHashes, &Tag::SetValueHashes},
		{&e.fPrefix, &Tag::SetPrefix}, {&e.fPrefixIfEmpty, &Tag::SetPrefixIfEmpty}, {&e.fPostfix, &Tag::SetPostfix},
		{&e.fPostfixIfEmpty, &Tag::SetPostfixIfEmpty}};
	for (const auto& [text, set] : more) {
		if (!text->empty())
			(tag->*set)(*text);
	}
	return tag;
}

}  // namespace

// --- DataLinkAttrImportExport ---

void DataLinkAttrImportExport::GetTagValue(cstring* value, IDataBase* db) const
{
	if (!value)
		return;
	*value = cstring();
	if (!fTag)
		return;
	cstring out;
	out.reserve(320);
	append_tag_value(out, fTag, db);
	*value = std::move(out);
}

void DataLinkAttrImportExport::append_tag_value(cstring& out, IDataLinkDataTagTextAttr* t, IDataBase* db)
{
	const idtype id = t->GetID();
	cstring sid = id.s1;
	if (!db) {
		sid.replace_all("<", "\\<");
		sid.replace_all(">", "\\>");
		sid.replace_all(":", "\\:");
		sid.replace_all("_", "\\_");
	}
	// The numbers go into a buffer and from there into the text at once:
	// the id's four (13 bytes each at most with their blank and comma), the
	// definition's key and its ten (12 bytes each at most).
	char buf[12 + 10 * 12];
	char* p = buf;
	const auto number = [&](int32 n) { p = std::to_chars(p, buf + sizeof buf, n).ptr; };
	const auto flush = [&] {
		out.append(buf, static_cast<size_t>(p - buf));
		p = buf;
	};
	for (const int32 n : {t->GetPlaceholderID(), id.l1, id.l2, id.l3}) {
		*p++ = ' ';
		number(n);
		*p++ = ',';
	}
	*p++ = ' ';
	flush();
	append_quoted(out, sid, true);
	static constexpr std::string_view kDefinitionKey(", definition");
	p = std::copy(kDefinitionKey.begin(), kDefinitionKey.end(), p);
	for (const auto get : kDefinitionGetters) {
		*p++ = ' ';
		number((t->*get)());
	}
	flush();
	// The texts in the order written: a tag of the concrete class lends its
	// own, others answer copies.
	enum { kInfos1, kInfos2, kPrefix, kPrefixIfEmpty, kPostfix, kPostfixIfEmpty, kRules, kVariables, kHashes, kTexts };
	cstring copies[kTexts];
	const cstring* texts[kTexts];
	if (typeid(*t) == typeid(DataLinkDataTagTextAttr)) {
		const auto& own = *static_cast<const DataLinkDataTagTextAttr*>(t);
		const DataLinkDataTagTextAttr::tag_extras& e = own.extras();
		const cstring* const inPlace[kTexts] = {&e.fInfo1, &e.fInfo2, &e.fPrefix, &e.fPrefixIfEmpty, &e.fPostfix,
			&e.fPostfixIfEmpty, &own.reserved().fReservedID4.s1, &e.fFunctionVariables, &e.fValueHashes};
		std::copy(std::begin(inPlace), std::end(inPlace), texts);
	} else {
		copies[kInfos1] = t->GetInfos1();
		copies[kInfos2] = t->GetInfos2();
		copies[kPrefix] = t->GetPrefix();
		copies[kPrefixIfEmpty] = t->GetPrefixIfEmpty();
		copies[kPostfix] = t->GetPostfix();
		copies[kPostfixIfEmpty] = t->GetPostfixIfEmpty();
		copies[kRules] = t->GetLayoutRules();
		copies[kVariables] = t->GetFunctionVariables();
		copies[kHashes] = t->GetValueHashes();
		for (int i = 0; i < kTexts; ++i)
			texts[i] = &copies[i];
	}
	// A key and its text; an empty text with its key as one piece.
	const auto text = [&](std::string_view keyAndEmpty, int which, bool toTagged) {
		const cstring& v = *texts[which];
		if (v.empty()) {
			out += keyAndEmpty;
			return;
		}
		out += keyAndEmpty.substr(0, keyAndEmpty.size() - 2);
		append_quoted(out, v, toTagged);
	};
	text(", infos1 ''", kInfos1, true);
	text(", infos2 ''", kInfos2, true);
	text(", prefix ''", kPrefix, true);
	text(", prefixifempty ''", kPrefixIfEmpty, true);
	text(", postfix ''", kPostfix, true);
	text(", postfixifempty ''", kPostfixIfEmpty, true);
	const auto date = [&](std::string_view key, const datetime& dt) {
		char digits[15];
		date_digits(dt, digits);
		p = std::copy(key.begin(), key.end(), p);
		p = std::copy(digits, digits + 14, p);
		*p++ = '\'';
		flush();
	};
	date(", created '", t->GetCreated());
	date(", modified '", t->GetModified());
	text(", rules ''", kRules, true);
	text(", functionvariables ''", kVariables, false);
	text(", valuehashes ''", kHashes, true);
}

namespace {

// The keys of the texts of the text form, in the order of read_text's cases.
constexpr std::string_view kStringKeys[] = {"infos1", "infos2", "prefix", "prefixifempty", "postfix", "postfixifempty",
	"created", "modified", "rules", "functionvariables", "valuehashes"};
constexpr int kStringKeyCount = static_cast<int>(std::size(kStringKeys));

// The number of key among kStringKeys; -1 for none.
int string_key(std::string_view key)
{
	for (int i = 0; i < kStringKeyCount; ++i)
		if (key == kStringKeys[i])
			return i;
	return -1;
}

// Takes the text v of the key numbered which into t; the four pre- and
// postfixes wait in fixes for the end.
void read_text(IDataLinkDataTagTextAttr* t, int which, const cstring& v, cstring (&fixes)[4])
{
	switch (which) {
	case 0: t->SetInfos1(utf8_of_tagged(v)); break;
	case 1: t->SetInfos2(utf8_of_tagged(v)); break;
	case 2: case 3: case 4: case 5: fixes[which - 2] = v; break;
	case 6:
	case 7: {
		datetime dt;
		if (read_date_kept(v, dt))
			(t->*(which == 6 ? &Tag::SetCreated : &Tag::SetModified))(dt);
		break;
	}
	case 8: t->SetLayoutRules(v); break;
	case 9: t->SetFunctionVariables(v); break;
	case 10: t->SetValueHashes(v); break;
	default: break;
	}
}

// The end of a read: the definition of the data pool where the text gave
// none, then the pre- and postfixes.
void finish_read(IDataLinkDataTagTextAttr* t, bool definitionRead, const cstring (&fixes)[4])
{
	if (!definitionRead) {
		wlog("# No definition given in qz-tag of TaggedText for place holder %ld. Taking place holder definition "
			 "from data pool.\n",
			static_cast<long>(t->GetPlaceholderID()));
		if (const auto define = text::get_hooks().define_tag)
			define(t, t->GetPlaceholderID(), t->GetID());
	}
	t->SetPrefix(fixes[0]);
	t->SetPrefixIfEmpty(fixes[1]);
	t->SetPostfix(fixes[2]);
	t->SetPostfixIfEmpty(fixes[3]);
}

// The bytes of an identifier behind its first: ASCII letters, digits, "_".
constexpr std::array<bool, 256> kIdentBytes = [] {
	std::array<bool, 256> in{};
	for (int c = 0; c < 256; ++c)
		in[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
	return in;
}();

// A text form as GetTagValue writes it, read without the scanner: the five
// parts of the id and the keys, each token where the scanner (as
// read_scanned sets it up) would find the same one. Anything the scanner
// might read otherwise fails the read: a comment or any other byte between
// the tokens, a number with a plus sign, in hexadecimal or followed by
// anything but white space or a comma, a text in double quotes, with a
// doubled quote, a backslash or a control byte, an unknown key, a definition
// of other than ten numbers, more than kMostKeys keys.
class quick_form {
public:
	static constexpr int kMostKeys = 24;
	struct key_value {
		int which;  // a number of kStringKeys, kDefinition or kApplyInfos
		std::string_view text;
	};
	enum { kDefinition = -1, kApplyInfos = -2 };

	explicit quick_form(std::string_view text) : fText(text) {}
	// Reads the whole text; false where it is not of that form.
	bool read();
	// Reads the whole text where it is laid out exactly as GetTagValue
	// writes it (single blanks, every key once in its order), with the same
	// parts and keys read would give it; false for any other text, which read
	// may still take (read then starts afresh).
	bool read_written();

	int32 fPlaceholder = 0;
	int32 fNumbers[3] = {};
	std::string_view fStringID;
	int32 fDefinition[10] = {};
	key_value fKeys[kMostKeys] = {};
	int fKeyCount = 0;

private:
	// Blank, tab, LF, VT, FF and CR.
	static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
	// An identifier's first byte: one of its bytes that is not a digit.
	static bool starts_ident(char c) { return kIdentBytes[static_cast<unsigned char>(c)] && !is_digit(c); }

	void skip_space()
	{
		while (fAt < fText.size() && is_space(fText[fAt]))
			++fAt;
	}
	bool at_end()
	{
		skip_space();
		return fAt == fText.size();
	}
	// Whether the token behind position p ends there: the text's end, white
	// space, a comma or (with quote) a quote.
	bool ends_at(size_t p, bool quote) const
	{
		return p == fText.size() || is_space(fText[p]) || fText[p] == ',' || (quote && fText[p] == '\'');
	}
	bool comma();
	bool number(int32& out);
	bool quoted(std::string_view& out);
	bool ident(std::string_view& out);

	std::string_view fText;
	size_t fAt = 0;
};

bool quick_form::comma()
{
	skip_space();
	if (fAt == fText.size() || fText[fAt] != ',')
		return false;
	++fAt;
	return true;
}

bool quick_form::number(int32& out)
{
	skip_space();
	size_t p = fAt;
	const bool negative = p < fText.size() && fText[p] == '-';
	if (negative)
		++p;
	if (p == fText.size() || !is_digit(fText[p]))
		return false;
	// Accumulated as the scanner does: unsigned, wrapping, then cut to 32 bits.
	UInt64 value = 0;
	while (p < fText.size() && is_digit(fText[p]))
		value = value * 10 + static_cast<UInt64>(fText[p++] - '0');
	if (!ends_at(p, false))
		return false;
	if (negative)
		value = 0 - value;
	out = static_cast<SInt32>(value);
	fAt = p;
	return true;
}

bool quick_form::quoted(std::string_view& out)
{
	skip_space();
	if (fAt == fText.size() || fText[fAt] != '\'')
		return false;
	const size_t end = fText.find('\'', fAt + 1);
	if (end == std::string_view::npos || (end + 1 < fText.size() && fText[end + 1] == '\''))
		return false;
	for (size_t i = fAt + 1; i < end; ++i) {
		const auto c = static_cast<unsigned char>(fText[i]);
		if (c == '\\' || c < 0x20)
			return false;
	}
	out = fText.substr(fAt + 1, end - fAt - 1);
	fAt = end + 1;
	return true;
}

bool quick_form::ident(std::string_view& out)
{
	skip_space();
	size_t p = fAt;
	if (p == fText.size() || !starts_ident(fText[p]))
		return false;
	while (p < fText.size() && kIdentBytes[static_cast<unsigned char>(fText[p])])
		++p;
	if (!ends_at(p, true))
		return false;
	out = fText.substr(fAt, p - fAt);
	fAt = p;
	return true;
}

bool quick_form::read_written()
{
	// Read with a cursor of its own, so that a text of another layout
	// leaves the form as it was for read.
	const std::string_view t = fText;
	size_t at = 0;
	const auto literal = [&](std::string_view s) {
		if (t.size() - at < s.size() || t.compare(at, s.size(), s) != 0)
			return false;
		at += s.size();
		return true;
	};
	// The number right at the cursor; the literal behind it (a comma or a
	// blank) or the end ends it as the quick reader requires.
	const auto number = [&](int32& out) {
		size_t p = at;
		const bool negative = p < t.size() && t[p] == '-';
		if (negative)
			++p;
		const size_t first = p;
		UInt64 value = 0;
		while (p < t.size() && is_digit(t[p]))
			value = value * 10 + static_cast<UInt64>(t[p++] - '0');
		if (p == first)
			return false;
		out = static_cast<SInt32>(negative ? 0 - value : value);
		at = p;
		return true;
	};
	// A quoted text as quoted() takes it, right at the cursor.
	const auto text = [&](std::string_view& out) {
		if (at == t.size() || t[at] != '\'')
			return false;
		size_t p = at + 1;
		for (; p < t.size() && t[p] != '\''; ++p) {
			const auto c = static_cast<unsigned char>(t[p]);
			if (c == '\\' || c < 0x20)
				return false;
		}
		if (p == t.size() || (p + 1 < t.size() && t[p + 1] == '\''))
			return false;
		out = t.substr(at + 1, p - at - 1);
		at = p + 1;
		return true;
	};
	const auto read_all = [&] {
		if (!literal(" ") || !number(fPlaceholder))
			return false;
		for (int32& n : fNumbers) {
			if (!literal(", ") || !number(n))
				return false;
		}
		if (!literal(", ") || !text(fStringID) || !literal(", definition"))
			return false;
		for (int32& n : fDefinition) {
			if (!literal(" ") || !number(n))
				return false;
		}
		fKeys[fKeyCount++].which = kDefinition;
		// The keys as GetTagValue writes them, in the order of kStringKeys.
		static constexpr std::string_view kWritten[] = {", infos1 ", ", infos2 ", ", prefix ", ", prefixifempty ",
			", postfix ", ", postfixifempty ", ", created ", ", modified ", ", rules ", ", functionvariables ",
			", valuehashes "};
		static_assert(std::size(kWritten) == kStringKeyCount);
		for (int k = 0; k < kStringKeyCount; ++k) {
			key_value& kv = fKeys[fKeyCount++];
			kv.which = k;
			if (!literal(kWritten[k]) || !text(kv.text))
				return false;
		}
		return at == t.size();
	};
	if (read_all())
		return true;
	fKeyCount = 0;
	return false;
}

bool quick_form::read()
{
	if (!number(fPlaceholder) || !comma())
		return false;
	for (int32& n : fNumbers) {
		if (!number(n) || !comma())
			return false;
	}
	if (!quoted(fStringID))
		return false;
	while (!at_end()) {
		std::string_view key;
		if (fKeyCount == kMostKeys || !comma() || !ident(key))
			return false;
		key_value& kv = fKeys[fKeyCount++];
		if (key == "definition") {
			kv.which = kDefinition;
			for (int32& n : fDefinition) {
				if (!number(n))
					return false;
			}
			continue;
		}
		if (key == "apply_infos") {
			kv.which = kApplyInfos;
			continue;
		}
		kv.which = string_key(key);
		if (kv.which < 0 || !quoted(kv.text))
			return false;
	}
	return true;
}

// SetTagValue through the scanner: any text.
int read_scanned(IDataLinkDataTagTextAttr* t, const cstring& value)
{
	// The settings of the function-variable reader: no keywords, signed
	// numbers, no operators, comments and white space skipped, backslash
	// escapes in quoted strings.
	cscanner sc(value, nullptr, true, cscanner::cplus, true, false, true, false);
	auto next = [&] { return sc.yylex(true, true); };
	if (next() != cscanner::integer_)
		return DataLinkAttrImportExport::kInvalidValue;
	t->SetPlaceholderID(sc.yylong);
	if (next() != ',' || next() != cscanner::integer_)
		return DataLinkAttrImportExport::kInvalidValue;
	idtype id(sc.yylong, 0, 0, cstring());
	// The record id ends where the expected part does not come; an
	// identifier there starts the key list.
	bool pending = false;
	int tk = 0;
	if (next() == ',') {
		tk = next();
		if (tk == cscanner::integer_) {
			id.l2 = sc.yylong;
			if (next() == ',') {
				tk = next();
				if (tk == cscanner::integer_) {
					id.l3 = sc.yylong;
					tk = next();
					if (tk == ',')
						tk = next();
					if (tk == cscanner::string_)
						id.s1 = sc.yytext;
					else
						pending = tk == cscanner::ident_;
				} else {
					pending = tk == cscanner::ident_;
				}
			}
		} else {
			pending = tk == cscanner::ident_;
		}
	}
	t->SetID(id);

	// Key list.
	cstring fixes[4];
	bool definitionRead = false;
	for (;;) {
		if (!pending) {
			if (next() != ',' || next() != cscanner::ident_)
				break;
		}
		pending = false;
		const cstring key = sc.yytext;
		if (key == "definition") {
			int n = 0;
			while (n < 10 && sc.yylook(true, true) == cscanner::integer_) {
				next();
				(t->*kDefinitionSetters[n++])(sc.yylong);
			}
			if (n == 10)
				definitionRead = true;
			else
				break;
			continue;
		}
		if (key == "apply_infos")
			continue;
		const int which = string_key(key);
		if (which < 0) {
			// An unknown key: its value is passed over.
			next();
			continue;
		}
		if (next() != cscanner::string_)
			break;
		read_text(t, which, sc.yytext, fixes);
	}
	finish_read(t, definitionRead, fixes);
	return DataLinkAttrImportExport::kNoError;
}

// A text of quick_form (no zero byte).
cstring text_of(std::string_view v)
{
	return cstring(v.data(), static_cast<UInt32>(v.size()));
}

// SetTagValue of a text quick_form read: the setters read_scanned calls for
// it, in its order.
void read_quick(IDataLinkDataTagTextAttr* t, const quick_form& form)
{
	t->SetPlaceholderID(form.fPlaceholder);
	t->SetID(idtype(form.fNumbers[0], form.fNumbers[1], form.fNumbers[2], text_of(form.fStringID)));
	cstring fixes[4];
	bool definitionRead = false;
	for (int k = 0; k < form.fKeyCount; ++k) {
		const quick_form::key_value& kv = form.fKeys[k];
		if (kv.which == quick_form::kDefinition) {
			for (int n = 0; n < 10; ++n)
				(t->*kDefinitionSetters[n])(form.fDefinition[n]);
			definitionRead = true;
		} else if (kv.which >= 0) {
			read_text(t, kv.which, text_of(kv.text), fixes);
		}
	}
	finish_read(t, definitionRead, fixes);
}

}  // namespace

int DataLinkAttrImportExport::SetTagValue(const cstring& value, IDataBase*)
{
	if (!fTag)
		return kInvalidValue;
	fTag->SetTable("murel");
	// The scanner reads up to the first zero byte.
	quick_form form{std::string_view(value.c_str())};
	if (form.read_written() || form.read()) {
		read_quick(fTag, form);
		return kNoError;
	}
	return read_scanned(fTag, value);
}

int DataLinkAttrImportExport::read_by(const cstring& value, reader r)
{
	if (!fTag)
		return kInvalidValue;
	fTag->SetTable("murel");
	if (r == reader::scanner)
		return read_scanned(fTag, value);
	quick_form form{std::string_view(value.c_str())};
	if (!(r == reader::written ? form.read_written() : form.read()))
		return kInvalidValue;
	read_quick(fTag, form);
	return kNoError;
}

bool qz_tag_changed(IDataLinkDataTagTextAttr* a, IDataLinkDataTagTextAttr* b)
{
	if (!a || !b)
		return a != b;
	return a->GetPlaceholderID() != b->GetPlaceholderID() || a->GetID() != b->GetID();
}

// --- ctag ---

ctag::ctag(IDataLinkDataTagTextAttr* org, bool doCopyData) : cproperty(IID_IDataLinkDATATAGTEXTATTR_PROP)
{
	if (!doCopyData) {
		fData = org;
		return;
	}
	// Without a tag there is nothing to copy: the text form of none is empty.
	if (!org)
		return;
	fData = typeid(*org) == typeid(DataLinkDataTagTextAttr)
		? read_back_direct(*static_cast<const DataLinkDataTagTextAttr*>(org))
		: read_back_copy(org);
	if (!fData)
		set_value(org);
}

ctag::ctag(const cstring& str) : cproperty(IID_IDataLinkDATATAGTEXTATTR_PROP) { set_value(str); }

ctag::~ctag() { delete fData; }

cdocobject* ctag::QueryInterface(PMIID id) { return id == IID_IDataLinkDATATAGTEXTATTR ? fData : nullptr; }

cproperty* ctag::duplicate(IDataBase*, IDataBase*) { return nullptr; }

namespace {

// Every tag's name (runs are made only once the program runs).
const cstring stTagName("qz");

}  // namespace

const cstring* ctag::held_name() const { return &stTagName; }

cstring ctag::write(info_type tp) const
{
	// The run walks ask for the name of every run they pass: a copy of a
	// kept short text costs less than one built from a C string.
	if (tp == kName)
		return stTagName;
	if (tp == kContent)
		return text_form(fData);
	if (tp == kAll) {
		// Written in one text of the room a tag's form mostly takes.
		cstring out;
		out.reserve(330);
		out += "<qz:";
		if (fData)
			DataLinkAttrImportExport::append_tag_value(out, fData, reinterpret_cast<IDataBase*>(1));
		out += '>';
		return out;
	}
	return "<qz:>";
}

std::optional<bool> ctag::written_starts_with(std::string_view prefix) const
{
	if (!fData)
		return std::string_view("<qz:>").starts_with(prefix);
	// The text form begins with a space, the placeholder id and a comma.
	char head[5 + 11 + 1] = {'<', 'q', 'z', ':', ' '};
	char* end = std::to_chars(head + 5, head + sizeof head - 1, fData->GetPlaceholderID()).ptr;
	*end++ = ',';
	const std::string_view known(head, static_cast<size_t>(end - head));
	const size_t n = std::min(prefix.size(), known.size());
	if (prefix.substr(0, n) != known.substr(0, n))
		return false;
	if (prefix.size() <= known.size())
		return true;
	return std::nullopt;
}

ctag* ctag::duplicate_tag(IDataBase*) { return new ctag(fData, true); }

void ctag::set_value(IDataLinkDataTagTextAttr* v) { set_value(text_form(v)); }

void ctag::set_value(const cstring& val)
{
	if (fDataAsString ? val == *fDataAsString : val.empty())
		return;
	delete fData;
	fData = nullptr;
	if (fDataAsString)
		*fDataAsString = val;
	else
		fDataAsString = std::make_unique<cstring>(val);
	if (val.empty())
		return;
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	DataLinkAttrImportExport(tag).SetTagValue(val, nullptr);
	idtype id = tag->GetID();
	id.s1 = utf8_of_tagged(id.s1);
	tag->SetID(id);
	fData = tag;
}
