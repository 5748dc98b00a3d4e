// statement: the substitution of tags, string ids and translations into
// statement texts, and the removal of "#pragma var" lines.

#include "db/statement.h"

#include "base/clogfile.h"
#include "base/cregex.h"
#include "base/cscanner.h"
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

// One scanning pass: every match of re from the start, the tag text between
// the first front bytes and the closing bracket handed to rule. rule answers
// 1 with a replacement, 0 for a tag without a rule (it stays), -1 to stop the
// pass with false. Inserted values are never searched again.
template <class Rule>
bool scan_pass(cstring& text, const cregex& re, size_t front, Rule rule)
{
	size_t pos = 0;
	while (pos < text.size()) {
		int len = 0;
		int at = re.search(text, len, static_cast<int>(pos));
		if (at < 0 || static_cast<size_t>(len) <= front)
			break;
		const size_t start = static_cast<size_t>(at);
		const size_t length = static_cast<size_t>(len);
		const cstring tag(text.substr(start + front, length - front - 1));
		cstring repl;
		int r = rule(tag, repl);
		if (r < 0)
			return false;
		if (r > 0) {
			text.replace(start, length, repl);
			pos = start + repl.size();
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
		value = cstring(record_value(record_id, n));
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
	return scan_pass(text, cregex_tagvalue, 2, [&](const cstring& tag, cstring& repl) {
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
	return scan_pass(text, cregex_tag, 1, [&](const cstring& tag, cstring& repl) {
		if (!bind(tag, q))
			return 0;
		repl = "?";
		return 1;
	});
}

bool statement::bind1(cstring& text, cxmltree*)
{
	return scan_pass(text, cregex_tag, 1, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

bool statement::param1(cstring& text)
{
	if (!replace1(text))
		return false;
	return scan_pass(text, cregex_tag, 1, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

bool statement::replace_tags(cstring& out)
{
	out = fCommand;
	return scan_pass(out, stTagsAll, 1, [&](const cstring& tag, cstring& repl) { return replace(tag, repl) ? 1 : 0; });
}

// --- translations ---

void statement::add_trans(const cstring& key, const cstring& s, bool quoted)
{
	if (!contains(key, "&")) {
		trans_for(key, define_type_cstr, quoted)->s = s;
		return;
	}
	// The three forms are built in turn in one buffer; a nested call sees
	// a key without "&" and does not touch it.
	for (const char* with : {"", "Unquoted_", "Content_"}) {
		fKeyForm.clear();
		for (const char c : key) {
			if (c == '&')
				fKeyForm += with;
			else
				fKeyForm += c;
		}
		add_trans(fKeyForm, s, quoted);
	}
	if (key == "&StringID")
		add_trans(cstring("&STRINGID"), s, quoted);
}

void statement::add_trans(const cstring& key, SInt32 l)
{
	trans_for(key, define_type_long, false)->l = l;
}

void statement::add_trans(const cstring& key, double d)
{
	trans_for(key, define_type_double, false)->d = d;
}

statement::translation* statement::trans_for(const cstring& key, define_type type, bool quoted)
{
	translation* t = find_trans(key);
	if (!t)
		append_trans(t = new_trans(key));
	t->quoted = quoted;
	t->type = type;
	return t;
}

void statement::clear_trans()
{
	clist_iterator<translation> it(&trans);
	for (translation* t = it.first(); t; t = it.next()) {
		if (fSpareTrans.size() < kSpareTranslations)
			fSpareTrans.emplace_back(t);
		else
			delete t;
	}
	trans.clear(false);
	while (!fTransIndex.empty() && fSpareIndex.size() < kSpareTranslations)
		fSpareIndex.push_back(fTransIndex.extract(fTransIndex.begin()));
	fTransIndex.clear();
	fTransIndexed = trans.changes();
}

statement::translation* statement::new_trans(const cstring& key)
{
	if (fSpareTrans.empty())
		return new translation(key, SInt32(0));
	translation* t = fSpareTrans.back().release();
	fSpareTrans.pop_back();
	t->key = key;
	t->s.clear();
	t->l = 0;
	t->d = 0.0;
	return t;
}

void statement::append_trans(translation* t)
{
	const bool indexed = fTransIndexed == trans.changes();
	trans.insert(t);
	if (indexed) {
		if (fSpareIndex.empty()) {
			fTransIndex.emplace(std::string_view(t->key), t);
		} else {
			// A key not in the index yet (add_trans looked): the entry goes in.
			auto entry = std::move(fSpareIndex.back());
			fSpareIndex.pop_back();
			entry.key() = std::string_view(t->key);
			entry.mapped() = t;
			fTransIndex.insert(std::move(entry));
		}
		fTransIndexed = trans.changes();
	}
}

statement::translation* statement::find_trans(const cstring& key)
{
	if (fTransIndexed != trans.changes()) {
		fTransIndex.clear();
		clist_iterator<translation> it(&trans);
		// emplace keeps the first translation of a key.
		for (translation* t = it.first(); t; t = it.next())
			fTransIndex.emplace(std::string_view(t->key), t);
		fTransIndexed = trans.changes();
	}
	const auto found = fTransIndex.find(std::string_view(key));
	return found == fTransIndex.end() ? nullptr : found->second;
}

// --- pragma lines ---

cstring statement::get_pragma_line(const cstring& text, SInt32& pos)
{
	int len = 0;
	int at = pos < 0 || static_cast<size_t>(pos) >= text.size()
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
	text = text.trim();
	return true;
}
