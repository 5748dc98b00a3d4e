// statement: the substitution of tags, string ids and translations into
// statement texts, and the removal of "#pragma var" lines.

#include "db/statement.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "base/clogfile.h"
#include "base/cregex.h"
#include "base/cscanner.h"
#include "base/optquote.h"
#include "base/texthelpers.h"
#include "base/wordvalues.h"
#include "db/keyhandler.h"
#include "xmldb/cxmltree.h"

const cregex statement::cregex_tagvalue("[<][*][a-zA-Z_#][^>]*[>]");
const cregex statement::cregex_tag("[<][a-zA-Z_#][^>]*[>]");

namespace {

const cregex stTagsAll("[<][a-zA-Z_#][^>]+[>]");
const cregex stPragmaVar("#pragma\\s+var");

bool contains(const cstring& s, const char* part)
{
	return s.find(part) != std::string::npos;
}

cstring doubled_quotes(const cstring& value)
{
	cstring v(value);
	v.replace_all("'", "''");
	return v;
}

// The quoting of string ids and quoted text translations by the tag's name.
cstring quote_by_name(const cstring& name, const cstring& value)
{
	if (contains(name, "Unquoted_"))
		return doubled_quotes(value);
	if (contains(name, "Content_"))
		return value;
	if (contains(name, "StringID"))
		return doubled_quotes(value);
	cstring q("'");
	q << doubled_quotes(value) << "'";
	return q;
}

// 1 to 4 for "ID" to "ID4", 0 otherwise.
int record_number(const cstring& name)
{
	static constexpr word_row<int> kNumbers[] = {{"ID", 1}, {"ID2", 2}, {"ID3", 3}, {"ID4", 4}};
	return word_value(name, kNumbers, 0);
}

// Which part of the string id a name stands for: 0 the whole id, 1 to 3 its
// parts, -1 when the name is no string-id form.
int stringid_part(const cstring& name)
{
	cstring base(name);
	if (base.rfind("Unquoted_", 0) == 0)
		base = cstring(base.substr(9));
	else if (base.rfind("Content_", 0) == 0)
		base = cstring(base.substr(8));
	if (base.rfind("StringID", 0) != 0 && base.rfind("STRINGID", 0) != 0)
		return -1;
	const cstring suffix(base.substr(8));
	if (suffix.empty())
		return 0;
	if (suffix == "1" || suffix == "2" || suffix == "3")
		return suffix[0] - '0';
	return -1;
}

SInt32 record_value(const idtype& id, int n)
{
	return n == 1 ? id.l1 : n == 2 ? id.l2 : n == 3 ? id.l3 : id.l4;
}

// Binds a text, or its number when a key function ("hash") made it one.
template <class Target>
void bind_text(Target& target, const cstring& value, bind_data_type type)
{
	if (type == bind_type_long)
		target << static_cast<SInt32>(value);
	else
		target << value;
}

// The bind rules on a query or on the XML engine.
template <class Target>
bool bind_tag(statement& stmt, const cstring& tag, Target& target)
{
	key_handlers kh;
	const cstring name = kh.prepare(tag);
	if (int n = record_number(name)) {
		target << record_value(stmt.record_id, n);
		return true;
	}
	if (stringid_part(name) == 0) {
		cstring v = stmt.record_id.s1;
		bind_data_type type = bind_type_cstr;
		kh.apply(v, &type);
		bind_text(target, v, type);
		return true;
	}
	statement::translation* t = stmt.find_trans(name);
	if (!t)
		return false;
	if (t->type == define_type_long) {
		target << t->l;
	} else if (t->type == define_type_double) {
		target << t->d;
	} else {
		cstring v = t->s;
		bind_data_type type = bind_type_cstr;
		kh.apply(v, &type);
		bind_text(target, v, type);
	}
	return true;
}

// Whether s is UTF-8 as the regular expressions take it: no stray or
// missing continuation byte, no overlong form, no surrogate, nothing above
// U+10FFFF. On any other text they find no match at all.
bool tag_text_utf8(const std::string& s)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
	const unsigned char* const end = p + s.size();
	// Statement texts are mostly ASCII: eight bytes at a time while no byte
	// has its high bit set.
	for (uint64_t word = 0; end - p >= 8; p += 8) {
		std::memcpy(&word, p, sizeof word);
		if (word & 0x8080808080808080u)
			break;
	}
	while (p < end) {
		const unsigned char c = *p;
		if (c < 0x80) {
			++p;
			continue;
		}
		size_t more = 0;
		uint32_t cp = 0;
		if (c >= 0xC2 && c <= 0xDF) {
			more = 1;
			cp = c & 0x1Fu;
		} else if (c >= 0xE0 && c <= 0xEF) {
			more = 2;
			cp = c & 0x0Fu;
		} else if (c >= 0xF0 && c <= 0xF4) {
			more = 3;
			cp = c & 0x07u;
		} else {
			return false;
		}
		if (static_cast<size_t>(end - p) <= more)
			return false;
		for (size_t k = 1; k <= more; ++k) {
			if ((p[k] & 0xC0u) != 0x80u)
				return false;
			cp = (cp << 6) | (p[k] & 0x3Fu);
		}
		if ((more == 2 && (cp < 0x800u || (cp >= 0xD800u && cp <= 0xDFFFu))) ||
			(more == 3 && (cp < 0x10000u || cp > 0x10FFFFu)))
			return false;
		p += more + 1;
	}
	return true;
}

// One tag form of the passes: its lead bytes ("<" or "<*"), then a letter,
// "_" or "#", then at least body bytes other than ">", then ">". re is the
// same form as a regular expression.
struct tag_form {
	const cregex& re;
	std::string_view lead;
	size_t body;
};

bool tag_name_start(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#';
}

// The first tag of form at or after pos: its start, with its length in len;
// npos when there is none. On UTF-8 text (utf8: tag_text_utf8 of text) the
// bytes are read as the regular expression reads them (a ">" never stands
// inside a longer character); other text is left to the regular expression.
size_t find_tag(const cstring& text, size_t pos, const tag_form& form, size_t& len, bool utf8)
{
	const size_t none = std::string::npos;
	if (!utf8) {
		int n = 0;
		const int at = form.re.search(text, n, static_cast<int>(pos));
		if (at < 0 || static_cast<size_t>(n) <= form.lead.size())
			return none;
		len = static_cast<size_t>(n);
		return static_cast<size_t>(at);
	}
	for (size_t at = text.find(form.lead, pos); at != none; at = text.find(form.lead, at + 1)) {
		const size_t name = at + form.lead.size();
		if (name >= text.size() || !tag_name_start(text[name]))
			continue;
		const size_t close = text.find('>', name + 1);
		if (close == none)
			return none;
		if (close - name - 1 < form.body)
			continue;
		len = close - at + 1;
		return at;
	}
	return none;
}

// One scanning pass: every tag of form from the start, the tag text after
// the lead bytes up to the closing bracket handed to rule. rule answers 1
// with a replacement, 0 for a tag without a rule (it stays), -1 to stop the
// pass with false. Inserted values are never searched again. A tag of UTF-8
// text starts and ends with an ASCII byte, so the text stays UTF-8 exactly
// when the value put in its place is.
template <class Rule>
bool scan_pass(cstring& text, const tag_form& form, Rule rule)
{
	// Every tag of every form starts with its lead bytes: a text without
	// them holds none.
	if (text.find(form.lead) == std::string::npos)
		return true;
	const size_t front = form.lead.size();
	size_t pos = 0;
	bool utf8 = tag_text_utf8(text);
	while (pos < text.size()) {
		size_t length = 0;
		const size_t start = find_tag(text, pos, form, length, utf8);
		if (start == std::string::npos)
			break;
		const cstring tag(text.substr(start + front, length - front - 1));
		cstring repl;
		int r = rule(tag, repl);
		if (r < 0)
			return false;
		if (r > 0) {
			text.replace(start, length, repl);
			pos = start + repl.size();
			utf8 = utf8 ? tag_text_utf8(repl) : tag_text_utf8(text);
		} else {
			pos = start + length;
		}
	}
	return true;
}

bool is_ident_start(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_ident_char(char c)
{
	return is_ident_start(c) || (c >= '0' && c <= '9');
}

// Reads a number (optional sign, digits, optional fraction) at p; the
// position after it, or null.
const char* read_number(const char* p)
{
	if (*p == '-' || *p == '+')
		++p;
	if (!is_digit(*p))
		return nullptr;
	while (is_digit(*p))
		++p;
	if (*p == '.') {
		++p;
		if (!is_digit(*p))
			return nullptr;
		while (is_digit(*p))
			++p;
	}
	return p;
}

const char* skip_blanks(const char* p)
{
	while (*p == ' ' || *p == '\t')
		++p;
	return p;
}

}  // namespace

// --- text safety ---

bool statement::safe_sql_name(const cstring& name)
{
	int parts = 0;
	size_t i = 0;
	while (i < name.size()) {
		if (!is_ident_start(name[i]))
			return false;
		while (i < name.size() && is_ident_char(name[i]))
			++i;
		++parts;
		if (i == name.size())
			break;
		if (name[i] != '.' || parts == 2)
			return false;
		++i;
		if (i == name.size())
			return false;
	}
	return parts >= 1;
}

bool statement::safe_sql_value(const cstring& value)
{
	if (value.empty() || safe_sql_name(value))
		return true;
	if (value.find('\0') != std::string::npos)
		return false;
	// A number, or numbers separated by commas; the text ends with its
	// terminator, which the reader never passes.
	const char* p = value.c_str();
	for (;;) {
		p = read_number(skip_blanks(p));
		if (!p)
			return false;
		p = skip_blanks(p);
		if (!*p)
			return true;
		if (*p != ',')
			return false;
		++p;
	}
}

// --- rules ---

bool statement::replace(const cstring& tag, cstring& value)
{
	key_handlers kh;
	const cstring name = kh.prepare(tag);
	if (int n = record_number(name)) {
		// Decimal digits, as "%ld" writes them.
		value.assign(std::to_string(record_value(record_id, n)));
		return true;
	}
	int part = stringid_part(name);
	if (part >= 0) {
		cstring v = part == 0 ? record_id.s1 : record_id.s1.get_stringid_token(part);
		kh.apply(v, nullptr);
		value = quote_by_name(name, v);
		return true;
	}
	translation* t = find_trans(name);
	if (!t)
		return false;
	if (t->type == define_type_long) {
		value = cstring(nullptr, "%ld", t->l);
	} else if (t->type == define_type_double) {
		value = cstring(nullptr, "%lf", t->d);
	} else {
		cstring v = t->s;
		kh.apply(v, nullptr);
		value = t->quoted ? quote_by_name(name, v) : doubled_quotes(v);
	}
	return true;
}

bool statement::bind(const cstring& tag, database::query* q)
{
	return q ? bind_tag(*this, tag, *q) : false;
}

bool statement::bind(const cstring& tag, cxmltree* tree)
{
	clogfile::write("### Unexpected call to statement::bind with tag '%s'\n", tag.c_str());
	return tree ? bind_tag(*this, tag, *tree) : false;
}

// --- passes ---

bool statement::replace_values(cstring& text, bool sqlText)
{
	return scan_pass(text, tag_form{cregex_tagvalue, "<*", 0}, [&](const cstring& tag, cstring& repl) {
		if (!replace(tag, repl))
			return 0;
		if (sqlText && !safe_sql_value(repl)) {
			key_handlers kh;
			clogfile::write("# Statement %ld refused: the value of <*%s> may not stand in SQL text (numbers, "
							"lists of numbers and identifiers only)\n",
				fID, kh.prepare(tag).c_str());
			return -1;
		}
		return 1;
	});
}

bool statement::replace1(cstring& text)
{
	return replace_values(text, fSqlText);
}

bool statement::bind1(cstring& text, database::query* q)
{
	return scan_pass(text, tag_form{cregex_tag, "<", 0}, [&](const cstring& tag, cstring& repl) {
		if (!bind(tag, q))
			return 0;
		repl = "?";
		return 1;
	});
}

bool statement::bind1(cstring& text, cxmltree*)
{
	return scan_pass(text, tag_form{cregex_tag, "<", 0}, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

bool statement::fits_xml_template(const cstring& text) const
{
	return fXMLTemplate.usable && static_cast<const std::string&>(text) == fXMLTemplate.source;
}

bool statement::substitute_xml(cstring& text, cxmltree& tree)
{
	if (fits_xml_template(text)) {
		text.clear();
		append_xml_template(text);
		return true;
	}
	read_xml_template(text);
	clean_pragmavars(text, nullptr);
	return replace1(text) && bind1(text, &tree);
}

void statement::read_xml_template(const cstring& text)
{
	xml_template& t = fXMLTemplate;
	t.source.assign(text);
	t.tags.clear();
	// Without "#pragma" cleaning the pragma lines only trims the text;
	// without "<*" replace1 finds no value tag. A text that is not UTF-8 is
	// left to the regular expressions.
	t.trimmed.assign(text);
	cstring trimmed(t.trimmed);
	clean_pragmavars(trimmed, nullptr);
	t.trimmed.assign(trimmed);
	t.usable = text.find("#pragma") == std::string::npos && trimmed.find("<*") == std::string::npos &&
		tag_text_utf8(t.trimmed);
	if (!t.usable)
		return;
	const tag_form form{cregex_tag, "<", 0};
	size_t length = 0;
	for (size_t pos = 0; pos < trimmed.size();) {
		const size_t start = find_tag(trimmed, pos, form, length, true);
		if (start == std::string::npos)
			break;
		key_handlers kh;
		const int record = record_number(kh.prepare(cstring(trimmed.substr(start + 1, length - 2))));
		t.tags.push_back({start, length, record});
		pos = start + length;
	}
}

void statement::append_xml_template(cstring& out)
{
	// As scan_pass of bind1: each tag's text between its brackets handed to
	// replace (a tag of the record's id filled as replace fills it), a value
	// put in its place never searched again; after a value
	// that is not UTF-8 the regular expressions find no tag in the text.
	const xml_template& t = fXMLTemplate;
	std::string& o = out;
	if (t.tags.empty()) {
		o += t.trimmed;
		return;
	}
	o.reserve(o.size() + t.trimmed.size() + 16);
	size_t from = 0;
	for (const auto& [start, length, record] : t.tags) {
		o.append(t.trimmed, from, start - from);
		from = start + length;
		if (record != 0) {
			// The value replace gives the tag, its digits written in place.
			append_decimal(out, record_value(record_id, record));
			continue;
		}
		const cstring tag(t.trimmed.substr(start + 1, length - 2));
		cstring repl;
		if (!replace(tag, repl)) {
			o.append(t.trimmed, start, length);
			continue;
		}
		o += repl;
		if (!tag_text_utf8(repl))
			break;
	}
	o.append(t.trimmed, from, std::string::npos);
}

bool statement::param1(cstring& text)
{
	if (!replace1(text))
		return false;
	return scan_pass(text, tag_form{cregex_tag, "<", 0}, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

bool statement::replace_tags(cstring& out)
{
	out = fCommand;
	return scan_pass(out, tag_form{stTagsAll, "<", 1}, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

// --- translations ---

namespace {

// Whether candidate is key with form in place of every "&".
bool is_form(std::string_view candidate, std::string_view key, std::string_view form)
{
	if (key.empty())
		return candidate.empty();
	const char* c = candidate.data();
	const char* const cend = c + candidate.size();
	const char* k = key.data();
	const char* const kend = k + key.size();
	const auto take = [&](const char* part, size_t n) {
		if (static_cast<size_t>(cend - c) < n || (n > 0 && std::memcmp(c, part, n) != 0))
			return false;
		c += n;
		return true;
	};
	for (;;) {
		const size_t rest = static_cast<size_t>(kend - k);
		const char* amp = rest > 0 ? static_cast<const char*>(std::memchr(k, '&', rest)) : nullptr;
		if (!take(k, static_cast<size_t>((amp ? amp : kend) - k)))
			return false;
		if (!amp)
			return c == cend;
		if (!take(form.data(), form.size()))
			return false;
		k = amp + 1;
	}
}

}  // namespace

statement::pending_translation& statement::pend(std::string_view key, define_type type)
{
	if (fPendingCount >= kPendingTranslations)
		make_pending();
	if (fPendingCount == fPending.size())
		fPending.emplace_back();
	pending_translation& p = fPending[fPendingCount++];
	// A run mostly adds the keys of the run before in the same order: the
	// entry then holds its key already.
	if (std::string_view(p.key) != key)
		p.key.assign(key.data(), key.size());
	p.type = type;
	p.source = false;
	return p;
}

void statement::add_source(std::unique_ptr<translation_source> source)
{
	if (!source)
		return;
	pending_translation& p = pend(std::string_view(), define_type_cstr);
	p.source = true;
	p.l = static_cast<SInt32>(fSources.size());
	fSources.push_back(std::move(source));
}

void statement::add_trans(std::string_view key, const cstring& s, bool quoted)
{
	pending_translation& p = pend(key, define_type_cstr);
	p.s = s;
	p.quoted = quoted;
}

void statement::add_trans(std::string_view key, SInt32 l)
{
	pend(key, define_type_long).l = l;
}

void statement::add_trans(std::string_view key, double d)
{
	pend(key, define_type_double).d = d;
}

void statement::make_pending()
{
	const size_t n = fPendingCount;
	fPendingCount = 0;
	for (size_t i = 0; i < n; ++i) {
		const pending_translation& p = fPending[i];
		if (p.source)
			fSources[static_cast<size_t>(p.l)]->put(*this);
		else if (p.type == define_type_long)
			put_trans(p.key, p.l);
		else if (p.type == define_type_double)
			put_trans(p.key, p.d);
		else
			put_trans(p.key, p.s, p.quoted);
	}
	fSources.clear();
}

statement::translations& statement::trans_list()
{
	if (fPendingCount > 0)
		make_pending();
	return trans;
}

void statement::put_trans(std::string_view key, const cstring& s, bool quoted)
{
	const bool forms = key.find('&') != std::string_view::npos;
	for (const char* form : {"", "Unquoted_", "Content_"}) {
		translation* t = take_trans(key, forms ? form : nullptr);
		t->s = s;
		t->quoted = quoted;
		t->type = define_type_cstr;
		if (!forms)
			return;
	}
	if (key == "&StringID")
		put_trans("&STRINGID", s, quoted);
}

void statement::put_trans(std::string_view key, SInt32 l)
{
	translation* t = take_trans(key, nullptr);
	t->l = l;
	t->quoted = false;
	t->type = define_type_long;
}

void statement::put_trans(std::string_view key, double d)
{
	translation* t = take_trans(key, nullptr);
	t->d = d;
	t->quoted = false;
	t->type = define_type_double;
}

void statement::check_index()
{
	if (fTransIndexed == trans.changes())
		return;
	// The list was changed directly: the kept translations may share keys
	// with it, so they go.
	fKept.clear();
	fKeptNext = 0;
	fTransIndex.clear();
	// emplace keeps the first translation of a key.
	for (translation* t : trans)
		fTransIndex.emplace(std::string_view(t->key), t);
	fTransIndexed = trans.changes();
}

void statement::append_trans(translation* t)
{
	t->kept_at = -1;
	trans.insert(t);
	fTransIndexed = trans.changes();
}

statement::translation* statement::take_trans(std::string_view key, const char* form)
{
	check_index();
	// A run that adds the keys of the run before in the same order finds
	// each in the next kept slot. A kept translation is its key's entry of
	// the index and trans holds no other of that key, so taking it is what
	// the lookup below would do.
	while (fKeptNext < fKept.size() && !fKept[fKeptNext])
		++fKeptNext;
	translation* t = nullptr;
	const bool plain = !form;
	if (fKeptNext < fKept.size() &&
		(plain ? std::string_view(fKept[fKeptNext]->key) == key : is_form(fKept[fKeptNext]->key, key, form))) {
		t = fKept[fKeptNext].get();
	} else {
		if (!plain) {
			fKeyForm.clear();
			for (const char c : key) {
				if (c == '&')
					fKeyForm += form;
				else
					fKeyForm += c;
			}
		}
		const std::string_view name = plain ? key : std::string_view(fKeyForm);
		const auto found = fTransIndex.find(name);
		if (found == fTransIndex.end()) {
			t = new translation(cstring(std::string(name)), SInt32(0));
			append_trans(t);
			fTransIndex.emplace(std::string_view(t->key), t);
			return t;
		}
		t = found->second;
		if (t->kept_at < 0)
			return t;  // in trans already: updated in place
	}
	fKept[static_cast<size_t>(t->kept_at)].release();
	t->s.clear();
	t->l = 0;
	t->d = 0.0;
	append_trans(t);
	return t;
}

void statement::clear_trans()
{
	// Additions nobody looked at leave nothing to keep.
	fPendingCount = 0;
	fSources.clear();
	if (fTransIndexed != trans.changes()) {
		// Changed directly: nothing is kept.
		trans.clear(true);
		fKept.clear();
		fKeptNext = 0;
		fTransIndex.clear();
		fTransIndexed = trans.changes();
		return;
	}
	// The translations of this run first, in their order, then the kept ones
	// of earlier runs not used again; beyond the bound they are deleted.
	std::vector<std::unique_ptr<translation>>& kept = fKeptSwap;
	kept.clear();
	const auto keep = [&](translation* t) {
		if (kept.size() < kSpareTranslations) {
			t->kept_at = static_cast<SInt32>(kept.size());
			kept.emplace_back(t);
		} else {
			fTransIndex.erase(std::string_view(t->key));
			delete t;
		}
	};
	for (translation* t : trans)
		keep(t);
	trans.clear(false);
	for (std::unique_ptr<translation>& t : fKept)
		if (t)
			keep(t.release());
	fKept.clear();
	fKept.swap(fKeptSwap);
	fKeptNext = 0;
	fTransIndexed = trans.changes();
}

statement::translation* statement::find_trans(std::string_view key)
{
	if (fPendingCount > 0)
		make_pending();
	check_index();
	const auto found = fTransIndex.find(key);
	return found == fTransIndex.end() || found->second->kept_at >= 0 ? nullptr : found->second;
}

// --- pragma lines ---

cstring statement::get_pragma_line(const cstring& text, SInt32& pos)
{
	int len = 0;
	// Every match starts with "#pragma": a text without it needs no search.
	int at = pos < 0 || static_cast<size_t>(pos) >= text.size() ||
			text.find("#pragma", static_cast<size_t>(pos)) == std::string::npos
		? -1
		: stPragmaVar.search(text, len, static_cast<int>(pos));
	if (at < 0) {
		pos = -1;
		return cstring();
	}
	const size_t start = static_cast<size_t>(at);
	size_t end = text.find_first_of("\r\n", start + static_cast<size_t>(len));
	if (end == std::string::npos)
		end = text.size();
	pos = at;
	return cstring(text.substr(start, end - start));
}

bool statement::clean_pragmavars(cstring& text, pragma_vars* args)
{
	if (args)
		args->clear(true);
	for (;;) {
		SInt32 pos = 0;
		const cstring line = get_pragma_line(text, pos);
		if (pos < 0)
			break;
		// The line holds at least "#pragma var", so every round shortens the
		// text.
		text.erase(static_cast<size_t>(pos), line.size());
		if (!args)
			continue;
		cscanner sc(line, nullptr, true, cscanner::cplus, true, false, true, false);
		for (int i = 0; i < 3; i++)
			sc.yylex(true, false);  // "#", "pragma", "var"
		if (sc.yylex(true, false) == cscanner::eof_)
			continue;
		pragma_var* v = new pragma_var;
		v->name = sc.yytext;
		while (sc.yylex(true, false) != cscanner::eof_)
			v->values.push_back(sc.yytext);
		if (!v->values.empty())
			v->value = v->values.front();
		args->insert(v);
	}
	// Trimmed in place: most texts have nothing to lose.
	static const char kWhite[] = " \t\n\r\v\f";
	const size_t first = text.find_first_not_of(kWhite);
	if (first == std::string::npos) {
		text.clear();
		return true;
	}
	text.erase(text.find_last_not_of(kWhite) + 1);
	text.erase(0, first);
	return true;
}
