#include "db/query.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/cimage.h"
#include "base/clogfile.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "base/texthelpers.h"

namespace {

// The longest run of placeholder digits that is read.
const size_t kMaxPlaceholderDigits = 254;
// Dumped values longer than this are cut when the query asks for it.
const size_t kDumpCut = 512;

// When a region that hides placeholders (a quoted literal, a line comment
// with lineComments, a block comment) starts at i, the index behind it;
// otherwise i. Never beyond s.size().
size_t skip_region(const std::string& s, size_t i, bool lineComments)
{
	const char c = s[i];
	if (c == '\'' || c == '"') {
		size_t j = i + 1;
		while (j < s.size()) {
			if (s[j] == c) {
				if (j + 1 < s.size() && s[j + 1] == c) {
					j += 2;
					continue;
				}
				return j + 1;
			}
			j++;
		}
		return s.size();
	}
	if (lineComments && c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
		size_t j = i + 2;
		while (j < s.size() && s[j] != '\r' && s[j] != '\n')
			j++;
		return j < s.size() ? j + 1 : j;
	}
	if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
		size_t e = s.find("*/", i + 2);
		return e == std::string::npos ? s.size() : e + 2;
	}
	return i;
}

// UTF-8 to the system's 8-bit character set. ASCII stays as it is: the
// character map reads some upper bytes as ASCII characters (0xFA as the
// apostrophe), and the way back must not turn the quotes and carets of a
// statement into those bytes.
cstring to_system_charset(const cstring& s)
{
	cstring r;
	for (unsigned long cp : cstring::toUnicode(s))
		r += static_cast<char>(cp < 0x80 ? cp : uni_to_syschar(cp));
	return r;
}

cstring quoted_literal(const cstring& text)
{
	cstring value("'");
	for (char c : text) {
		value += c;
		if (c == '\'')
			value += '\'';
	}
	value += '\'';
	return value;
}

}  // namespace

database::query::query(database* dbc) : connection(dbc)
{
	reset();
}

database::query::~query()
{
	reset();
}

// --- building the text ---

void database::query::append_command(const cstring& str)
{
	if (automatic_reset)
		reset();
	command += str;
}

void database::query::clear_command()
{
	command.clear();
	rowCounter = 0;
}

void database::query::reset()
{
	clear_command();
	clear_binds();
	results.clear(true);
	automatic_define = true;
	automatic_reset = false;
}

void database::query::clear_binds()
{
	// A numbered placeholder used twice puts the same value into the list
	// twice; it is deleted once.
	std::vector<cbind*> seen;
	clist_iterator<cbind> it(&binds);
	for (cbind* b = it.first(); b; b = it.next()) {
		bool dup = false;
		for (cbind* s : seen)
			dup = dup || s == b;
		if (!dup)
			seen.push_back(b);
	}
	binds.clear(false);
	for (cbind* b : seen)
		delete b;
}

void database::query::send(char ch, bool quotas)
{
	cstring s;
	if (quotas)
		s += '\'';
	s += ch;
	if (quotas)
		s += '\'';
	append_command(s);
}

void database::query::send(const char* str, bool quotas)
{
	send(cstring(str), quotas);
}

void database::query::send(const cstring& str, bool quotas)
{
	append_command(quotas ? quoted_literal(str) : str);
}

void database::query::send(short sh)
{
	append_command(cstring(std::to_string(sh)));
}

void database::query::send(SInt32 sh)
{
	append_command(cstring(std::to_string(sh)));
}

void database::query::send(float f, short precision, bool fixed)
{
	send(static_cast<double>(f), precision, fixed);
}

void database::query::send(double d, short precision, bool fixed)
{
	std::string fmt = "%";
	if (precision >= 0)
		fmt += "." + std::to_string(precision);
	fmt += fixed ? "f" : "g";
	char buf[400];
	snprintf(buf, sizeof buf, fmt.c_str(), d);
	append_command(cstring(buf));
}

SInt32 database::query::count_unnumbered_bindings(const cstring& str)
{
	SInt32 n = 0;
	for (size_t i = 0; i < str.size();) {
		size_t j = skip_region(str, i, true);
		if (j != i) {
			i = j;
			continue;
		}
		if (str[i] == '?')
			n++;
		i++;
	}
	return n;
}

// --- text forms ---

void database::query::translate_command()
{
	if (!connection)
		return;
	const database_type kind = connection->get_type();
	std::vector<cbind*> old;
	{
		clist_iterator<cbind> it(&binds);
		for (cbind* b = it.first(); b; b = it.next())
			old.push_back(b);
	}
	std::vector<cbind*> rebuilt;
	SInt32 oracleCounter = 1;
	cstring& s = command;
	for (size_t i = 0; i < s.size();) {
		size_t j = skip_region(s, i, true);
		if (j != i) {
			i = j;
			continue;
		}
		if (s[i] == '?' && kind == Oracle) {
			std::string rep = ":" + std::to_string(oracleCounter++);
			s.replace(i, 1, rep);
			i += rep.size();
			continue;
		}
		if (s[i] == ':' && kind == ODBC) {
			size_t k = i + 1;
			while (k < s.size() && is_digit(s[k]) && k - i - 1 < kMaxPlaceholderDigits)
				k++;
			if (k > i + 1) {
				const std::string digits = s.substr(i + 1, k - i - 1);
				s.replace(i, k - i, "?");
				// More digits than any list can count name no value.
				if (digits.size() <= 9) {
					size_t n = std::stoul(digits);
					if (n >= 1 && n <= old.size())
						rebuilt.push_back(old[n - 1]);
				}
				i++;
				continue;
			}
		}
		i++;
	}
	if (rebuilt.empty())
		return;
	binds.clear(false);
	for (cbind* b : rebuilt)
		binds.insert(b);
	// Values no placeholder named are released with the old list.
	for (cbind* b : old) {
		bool used = false;
		for (cbind* r : rebuilt)
			used = used || r == b;
		if (!used)
			delete b;
	}
}

cstring database::query::dump_command(bool replaceBindings)
{
	cstring r = command;
	if (replaceBindings) {
		const bool unquote = connection && connection->stringpara == stringpara_off;
		SInt32 k = 0;
		for (size_t i = 0; i < r.size();) {
			const char c = r[i];
			size_t j = skip_region(r, i, true);
			if (j != i) {
				if ((c == '\'' || c == '"') && unquote) {
					// A closed literal ends with its quote; an open one runs
					// to the end of the text.
					bool closed = j - i >= 2 && r[j - 1] == c;
					size_t contentEnd = closed ? j - 1 : j;
					std::string content;
					for (size_t p = i + 1; p < contentEnd; p++) {
						content += r[p];
						if (r[p] == c && p + 1 < contentEnd && r[p + 1] == c)
							p++;
					}
					r.replace(i, j - i, content);
					i += content.size();
				} else {
					i = j;
				}
				continue;
			}
			if (c == '?') {
				cbind* b = binds.get_object(k++);
				cstring text = b ? b->dump() : cstring("[unbounded value]");
				if (suppressDumpData && text.size() > kDumpCut) {
					char first = text[0];
					text = text.substr(0, kDumpCut);
					text += " ...  auto cutted by log writer ... ";
					if (first == '"')
						text += '"';
					else if (first == '\'')
						text += '\'';
				}
				r.replace(i, 1, text);
				i += text.size();
				continue;
			}
			i++;
		}
	}
	if (connection && connection->get_unicode_level() == no_unicode)
		r = to_system_charset(r);
	return r;
}

bool database::query::bind_by_pos()
{
	if (command.empty())
		return true;
	SInt32 n = 0;
	clist_iterator<cbind> it(&binds);
	for (cbind* b = it.first(); b; b = it.next()) {
		n++;
		const std::string wanted = ":" + std::to_string(n);
		for (size_t i = 0; i < command.size();) {
			size_t j = skip_region(command, i, true);
			if (j != i) {
				i = j;
				continue;
			}
			if (command[i] != ':') {
				i++;
				continue;
			}
			size_t k = i + 1;
			while (k < command.size() && (is_digit(command[k]) || command[k] == '_') &&
				k - i - 1 < kMaxPlaceholderDigits)
				k++;
			if (k > i + 1 && k - i == wanted.size() && command.compare(i, k - i, wanted) == 0) {
				b->insert_data(command, static_cast<SInt32>(i), static_cast<SInt32>(k - i));
				break;
			}
			i = k;
		}
	}
	return true;
}

cstring database::query::substitute(const cstring& instr, SInt32& index)
{
	cstring r = instr;
	for (size_t i = 0; i < r.size();) {
		size_t j = skip_region(r, i, false);
		if (j != i) {
			i = j;
			continue;
		}
		if (r[i] == '?') {
			cbind* b = index >= 0 ? binds.get_object(index) : nullptr;
			index++;
			cstring text = b ? b->dump() : cstring("[unbounded value]");
			r.replace(i, 1, text);
			i += text.size();
			continue;
		}
		i++;
	}
	return r;
}

bool database::query::substitute(cstring& instr, const cstring& repl, int typeID, bool encodingAware)
{
	for (size_t i = 0; i < instr.size();) {
		size_t j = skip_region(instr, i, false);
		if (j != i) {
			i = j;
			continue;
		}
		if (instr[i] != '?') {
			i++;
			continue;
		}
		cstring value;
		if (typeID == 1) {
			value = cstring(std::to_string(static_cast<SInt64>(repl)));
		} else if (typeID == 2) {
			value = cstring(static_cast<double>(repl));
		} else {
			cstring text = repl;
			if (encodingAware && connection && connection->get_unicode_level() == no_unicode)
				text = to_system_charset(text);
			value = quoted_literal(text);
		}
		instr.replace(i, 1, value);
		return true;
	}
	return false;
}

// --- running ---

bool database::query::execute(UInt32 fetch_rows, bool replaceBindings)
{
	if (is_playback()) {
		bool ok = check_cache(replaceBindings);
		automatic_define = true;
		automatic_reset = true;
		clear_command();
		clear_binds();
		return ok;
	}
	clear_command();
	clear_binds();
	automatic_reset = true;
	fetched_rows = fetch_rows;
	if (fetch_rows == 0) {
		automatic_define = true;
		return true;
	}
	return !automatic_define;
}

bool database::query::define_results()
{
	return false;
}

SInt32 database::query::result_columns()
{
	return 0;
}

bool database::query::column_description(SInt32, cstring&, define_type&, short&, short&, bool&)
{
	return false;
}

bool database::query::fetch()
{
	if (results.length() == 0)
		return false;
	if (automatic_define && !define_results()) {
		// The buffers belong to this query alone; dropping them without
		// deleting would lose them.
		results.clear(true);
		return false;
	}
	automatic_define = false;
	rowCounter++;
	return true;
}

bool database::query::fetch_last()
{
	bool found = false;
	while (fetch())
		found = true;
	return found;
}

namespace {

// A connection without transactions reports "<word> [description]" through
// its error order and answers false.
bool no_transactions(database* connection, const char* word, const cstring& description)
{
	cstring text(word);
	if (!description.empty())
		text += " " + description;
	if (connection)
		connection->send_error_order.execute(const_cast<char*>(text.c_str()), nullptr);
	return false;
}

}  // namespace

bool database::query::commit(const cstring& description)
{
	return no_transactions(connection, "commit ", description);
}

bool database::query::rollback(const cstring& description)
{
	return no_transactions(connection, "rollback ", description);
}

// --- binding values ---

database::query& database::query::add_bind(cbind* b)
{
	binds.insert(b);
	return *this;
}

database::query& database::query::operator<<(char v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const char* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const cstring& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(short v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(int v) { return add_bind(new cbind(static_cast<long>(v))); }
database::query& database::query::operator<<(SInt32 v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(long long v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(float v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(double v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const datetime& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const textfile& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const binfile& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const bind_clob& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(const bind_blob& v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(char* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(cstring* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(short* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(SInt32* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(long long* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(double* v) { return add_bind(new cbind(v)); }
database::query& database::query::operator<<(cimage* v) { return add_bind(new cbind(v)); }

database::query& database::query::operator<<(clist&)
{
	clogfile::write("# DO NOT USE database::query << clist directly!\n");
	return *this;
}

database::query& database::query::operator<<(clist*)
{
	clogfile::write("# DO NOT USE database::query << clist directly!\n");
	return *this;
}

// --- naming result buffers ---

bool database::query::wide() const
{
	return connection && connection->get_unicode_level() >= unicode_16bit;
}

database::query& database::query::add_define(define_type type, define_version version, void* dest, UInt32 len)
{
	results.insert(new define(type, version, dest, len, true));
	return *this;
}

database::query& database::query::operator>>(char& v)
{
	return add_define(define_type_char, define_version_ignore, &v, 1);
}

database::query& database::query::operator>>(char* v)
{
	return add_define(wide() ? define_type_wstr : define_type_str, define_version_ignore, v, 4001);
}

database::query& database::query::operator>>(cstring& v)
{
	return add_define(wide() ? define_type_wcstr : define_type_cstr, define_version_ignore, &v, 4001);
}

database::query& database::query::operator>>(const define_string& v)
{
	return add_define(wide() ? define_type_wstr : define_type_str, define_version_ignore, v.val,
		static_cast<UInt32>(v.len < 0 ? 0 : v.len));
}

database::query& database::query::operator>>(const define_cstring& v)
{
	return add_define(wide() ? define_type_wcstr : define_type_cstr, define_version_ignore, v.val,
		static_cast<UInt32>(v.len < 0 ? 0 : v.len));
}

database::query& database::query::operator>>(short& v)
{
	return add_define(define_type_short, define_version_ignore, &v, 2);
}

database::query& database::query::operator>>(SInt32& v)
{
	return add_define(define_type_long, define_version_ignore, &v, 8);
}

database::query& database::query::operator>>(long long& v)
{
	return add_define(define_type_longlong, define_version_ignore, &v, 8);
}

database::query& database::query::operator>>(SInt32* v)
{
	if (v)
		*v = 0;
	return add_define(define_type_long, define_version_ignore, v, 8);
}

database::query& database::query::operator>>(long long* v)
{
	if (v)
		*v = 0;
	return add_define(define_type_longlong, define_version_ignore, v, 8);
}

database::query& database::query::operator>>(double& v)
{
	return add_define(define_type_double, define_version_ignore, &v, 8);
}

database::query& database::query::operator>>(float* v)
{
	return add_define(define_type_double, define_version_float, v, 8);
}

database::query& database::query::operator>>(datetime& v)
{
	UInt32 len = static_cast<UInt32>(connection ? connection->sizeof_datetime() : 7);
	return add_define(define_type_date, define_version_ignore, &v, len);
}

database::query& database::query::operator>>(cimage& v)
{
	return add_define(define_type_image, define_version_ignore, &v, 80);
}

database::query& database::query::operator>>(define_exporter& v)
{
	add_define(define_type_export, define_version_ignore, &v, 120);
	v.parent = results.last();
	return *this;
}

database::query& database::query::operator>>(clist& v)
{
	return add_define(define_type_clist, define_version_ignore, &v, 0);
}

// --- procedures ---

database::procedure::procedure(database* dbc, const cstring& name) : connection(dbc), name(name) {}

database::procedure::~procedure()
{
	set_name(cstring());
}

void database::procedure::set_name(const cstring& nam)
{
	name = nam;
	values.clear(true);
	delete ret;
	ret = nullptr;
}

void database::procedure::set_ret(param* p)
{
	delete ret;
	ret = p;
}

void database::procedure::retval(char* v, int maxlen) { set_ret(new param(v, param_return, 0, maxlen)); }
void database::procedure::retval(cstring* v, int maxlen) { set_ret(new param(v, param_return, 0, maxlen)); }
void database::procedure::retval(short* v) { set_ret(new param(v, param_return, 0)); }
void database::procedure::retval(SInt32* v) { set_ret(new param(v, param_return, 0)); }
void database::procedure::retval(long long* v) { set_ret(new param(v, param_return, 0)); }
void database::procedure::retval(double* v) { set_ret(new param(v, param_return, 0)); }
void database::procedure::retval(datetime* v) { set_ret(new param(v, param_return, 0)); }

void database::procedure::parameter(char* v, param_type pt, int index, int maxlen)
{
	values.insert(new param(v, pt, index, maxlen));
}
void database::procedure::parameter(cstring* v, param_type pt, int index, int maxlen)
{
	values.insert(new param(v, pt, index, maxlen));
}
void database::procedure::parameter(short* v, param_type pt, int index) { values.insert(new param(v, pt, index)); }
void database::procedure::parameter(SInt32* v, param_type pt, int index) { values.insert(new param(v, pt, index)); }
void database::procedure::parameter(long long* v, param_type pt, int index)
{
	values.insert(new param(v, pt, index));
}
void database::procedure::parameter(double* v, param_type pt, int index) { values.insert(new param(v, pt, index)); }
void database::procedure::parameter(datetime* v, param_type pt, int index)
{
	values.insert(new param(v, pt, index));
}
void database::procedure::parameter(char v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(const char* v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(const cstring& v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(short v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(SInt32 v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(long long v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(float v, int index) { values.insert(new param(v, index)); }
void database::procedure::parameter(double v, int index) { values.insert(new param(v, index)); }

bool database::procedure::execute(bool)
{
	return false;
}

bool database::columns::scan(const cstring&, const cstring&)
{
	descs.clear(true);
	return true;
}
