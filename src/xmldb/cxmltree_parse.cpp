// The statement language of the XML statement engine: the keyword table,
// the split of a statement into columns, node clauses and order keys
// (analyseQuery), the evaluation of column expressions (get_next_column),
// column counting and naming, the row-evaluation slots and stored statements.

#include "xmldb/cxmltree.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "xmldb/textmemo.h"

cscanner::keymap xmlquery_keys[] = {
	{"xmlget", 261},
	{"select", 261},
	{"xmlset", 265},
	{"update", 265},
	{"xmlinsert", 266},
	{"insert", 266},
	{"xmldelete", 267},
	{"delete", 267},
	{"xmlcommit", 268},
	{"commit", 268},
	{"node", 262},
	{"where", 263},
	{"orderby", 264},
	{"asc", 269},
	{"desc", 270},
	{"asc_int", 269},
	{"desc_int", 270},
	{"asc_string", 269},
	{"desc_string", 270},
	{"asc_ustring", 269},
	{"desc_ustring", 270},
	{"asc_float", 269},
	{"desc_float", 270},
	{"asc_datetime", 269},
	{"desc_datetime", 270},
	{"distinct", 271},
	{"substr", 272},
	{"find", 273},
	{"rsubstr", 274},
	{"token", 275},
	{"reverse", 276},
	{"trim", 277},
	{"upper", 278},
	{"lower", 279},
	{"folder", 280},
	{"filename", 281},
	{"shortfilename", 282},
	{"extender", 283},
	{nullptr, 0},
};

namespace {

enum {
	kTokGet = 261,
	kTokNode = 262,
	kTokWhere = 263,
	kTokOrderby = 264,
	kTokSet = 265,
	kTokInsert = 266,
	kTokDelete = 267,
	kTokCommit = 268,
	kTokAsc = 269,
	kTokDesc = 270,
	kTokDistinct = 271,
	kTokFind = 273
};

// A column function: its keyword token, its name, its marker and the number
// of its arguments.
struct column_function {
	int token;
	const char* name;
	const char* marker;
	int argc;
};

const column_function kFunctions[] = {
	{272, "substr", "__1substrX__", 3},
	{274, "rsubstr", "__1rsubstrX__", 3},
	{275, "token", "__1tokenX__", 3},
	{276, "reverse", "__1reverseX__", 1},
	{277, "trim", "__1trimX__", 1},
	{278, "upper", "__1upperX__", 1},
	{279, "lower", "__1lowerX__", 1},
	{280, "folder", "__1folderX__", 1},
	{281, "filename", "__1filenameX__", 1},
	{282, "shortfilename", "__1shortfilenameX__", 1},
	{283, "extender", "__1extenderX__", 1},
};

const char* const kFindMarker = "__1findX__";

const column_function* function_by_token(int token)
{
	for (const column_function& f : kFunctions) {
		if (f.token == token)
			return &f;
	}
	return nullptr;
}

const column_function* function_by_marker(const cstring& text)
{
	for (const column_function& f : kFunctions) {
		if (static_cast<const std::string&>(text) == f.marker)
			return &f;
	}
	return nullptr;
}

// A text literal between single quotes with every single quote doubled.
cstring quoted(const cstring& s)
{
	cstring v(s);
	v.replace_all("'", "''");
	return cstring("'") + v + "'";
}

// The same for condition texts, whose reader also takes backslash escapes:
// backslashes are doubled too, so the literal reads back as exactly s and a
// value can never close its quotes early.
cstring quoted_condition(const cstring& s)
{
	cstring v(s);
	v.replace_all("\\", "\\\\");
	v.replace_all("'", "''");
	return cstring("'") + v + "'";
}

double as_double(const cstring& s)
{
	return s.operator double();
}

SInt32 as_long(const cstring& s)
{
	return s.operator SInt32();
}

// A real result: an integer when it has no fractional part, else "%lf".
cstring number_text(double v)
{
	if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.2e18)
		return cstring(nullptr, "%lld", static_cast<long long>(v));
	return cstring(nullptr, "%lf", v);
}

std::vector<unsigned long> chars_of(const cstring& s)
{
	return cstring::toUnicode(s);
}

// The part of text from character start with len characters; a negative
// length or one beyond the end runs to the end; a start outside the text
// gives the empty text.
cstring substr_chars(const cstring& text, SInt32 start, SInt32 len)
{
	std::vector<unsigned long> cs = chars_of(text);
	const SInt32 n = static_cast<SInt32>(cs.size());
	if (start < 0 || start >= n)
		return cstring();
	SInt32 stop = (len < 0 || len > n - start) ? n : start + len;
	return cstring::fromUnicode(std::vector<unsigned long>(cs.begin() + start, cs.begin() + stop));
}

cstring reverse_chars(const cstring& text)
{
	std::vector<unsigned long> cs = chars_of(text);
	return cstring::fromUnicode(std::vector<unsigned long>(cs.rbegin(), cs.rend()));
}

bool is_operator_token(int t)
{
	return t == '%' || t == '*' || t == '+' || t == '-' || t == '/' || t == '|';
}

}  // namespace

bool cxmltree::is_coldelimiter(int token)
{
	return token == ',' || is_operator_token(token);
}

// --- analyseQuery ---

bool cxmltree::analyseQuery(const cstring& qu, cstring& retCols, nodeWhereList& noWhL, cstring& ordCols,
	query_type& type, bool& distinct)
{
	// The scanner reads in place: it gets a copy that lives as long as it.
	const cstring text(qu);
	cscanner sc(text, xmlquery_keys, true, cscanner::cplus, true, false, true, true);
	retCols.clear();
	ordCols.clear();
	distinct = false;
	noWhL.clear(true);

	int t = sc.yylex(true, false);
	switch (t) {
	case 0:
		error(4, "Empty xmlget command.");
		return false;
	case kTokGet:
		type = xmlget;
		break;
	case kTokSet:
		type = xmlset;
		break;
	case kTokInsert:
		type = xmlinsert;
		break;
	case kTokDelete:
		type = xmldelete;
		break;
	case kTokCommit:
		type = xmlcommit;
		return true;
	default:
		error(5, "Keyword xmlget, xmlset, xmlinsert or xmldelete missing.");
		return false;
	}
	if (type == xmlget && sc.yylook(true, false) == kTokDistinct) {
		sc.yylex(true, false);
		distinct = true;
	}

	t = sc.yylex(true, false);
	if (t == 0) {
		error(6, "Unexpected end of xmlget.");
		return false;
	}

	bool valid = true;
	if (type == xmldelete) {
		// xmldelete has no columns; anything before the first node is passed over.
		while (t != 0 && t != kTokNode && t != kTokOrderby)
			t = sc.yylex(true, false);
	}
	while (type != xmldelete && t != 0 && t != kTokNode && t != kTokOrderby) {
		if (t == kTokWhere || t == kTokGet) {
			error(7, "There should never be a where without a node.");
			return false;
		}
		if (t == '=' && (type == xmlset || type == xmlinsert)) {
			int v = sc.yylex(true, false);
			if (v == cscanner::integer_ || v == cscanner::string_) {
				fUpdateValues.insert(new cstring(sc.yytext));
			} else if (v == cscanner::real_) {
				fUpdateValues.insert(new cstring(nullptr, "%lf", sc.yydouble));
			} else {
				error(8, sc.yytext + " : " + "Missing value in xmlset/xmlinsert, must be of type int, real or string.");
				valid = false;
				// A keyword that ends the column list is not eaten.
				if (v == 0 || v == kTokNode || v == kTokOrderby) {
					t = v;
					continue;
				}
			}
			t = sc.yylex(true, false);
			continue;
		}
		valid = true;
		if (t == '|') {
			if (sc.yylex(true, false) != '|') {
				error(9, "Missing '|'.");
				return false;
			}
			retCols += "|";
		} else if (const column_function* f = function_by_token(t)) {
			retCols += cstring("\"") + f->marker + "\"";
		} else if (t == kTokFind) {
			retCols += "find";
		} else if (t == '(') {
			retCols += ",";
		} else if (t == ')') {
			// dropped: parentheses only enclose function arguments
		} else if (t == cscanner::string_) {
			retCols += quoted(sc.yytext);
		} else if (t == '+' || t == '-') {
			retCols += cstring(" ") + sc.yytext + " ";
		} else {
			retCols += sc.yytext;
		}
		t = sc.yylex(true, false);
	}

	while (t == kTokNode) {
		nodeWhere* clause = new nodeWhere;
		noWhL.insert(clause);
		t = sc.yylex(true, false);
		while (t != 0 && t != kTokWhere && t != kTokOrderby) {
			if (t == kTokNode) {
				error(10, "There must be a where before the next node.");
				return false;
			}
			clause->node += t == cscanner::string_ ? quoted(sc.yytext) : cstring(sc.yytext);
			t = sc.yylex(true, false);
		}
		if (t != kTokWhere)
			break;
		t = sc.yylex(true, false);
		while (t != 0 && t != kTokNode && t != kTokOrderby) {
			if (t == kTokWhere || t == kTokGet) {
				error(11, "There should never be a where without a node.");
				return false;
			}
			clause->where += t == cscanner::string_ ? quoted_condition(sc.yytext) : cstring(sc.yytext);
			const bool dot = t == '.';
			t = sc.yylex(true, false);
			if (t != 0 && !dot && t != '.')
				clause->where += " ";
		}
	}

	if (t == kTokOrderby) {
		t = sc.yylex(true, false);
		while (t != 0) {
			if (t == kTokWhere || t == kTokGet || t == kTokNode) {
				error(12, "Orderby is the last key word.");
				return false;
			}
			if (t == kTokAsc || t == kTokDesc)
				ordCols += cstring(" ") + sc.yytext;
			else if (t == cscanner::string_)
				ordCols += quoted(sc.yytext);
			else
				ordCols += sc.yytext;
			t = sc.yylex(true, false);
		}
	}
	return valid;
}

// --- column values ---

bool cxmltree::plain_columns(const cstring& retCols)
{
	// The answer depends on the text alone, and every run of a statement
	// brings its text again: the answers of the texts read last are kept.
	thread_local text_memo<bool, kColumnListsKept> known;
	return known.get(retCols, [](const std::string& columns) {
		bool plain = true;
		const cstring text(columns);
		cscanner sc(text, nullptr, true, cscanner::xmlquery, true, false, true, true);
		for (int t = sc.yylex(true, false); t != cscanner::eof_ && plain; t = sc.yylex(true, false))
			plain = t != cscanner::string_ && !is_operator_token(t);
		return plain;
	});
}

cstring cxmltree::get_next_column(cscanner* sc, xmlQueryRow* r)
{
	cstring* cur = r ? r->current() : nullptr;
	cstring result = cur ? *cur : cstring();
	if (!sc)
		return result;

	const int firstKind = sc->yylex(true, false);
	if (firstKind == 0)
		return result;
	cstring operand = sc->yytext;
	int look = sc->yylook(true, false);

	for (;;) {
		if (look == 0)
			return result;
		if (firstKind == cscanner::string_ && function_by_marker(operand))
			return evaluate_function(operand, sc, r);
		if (look == ',') {
			sc->yylex(true, false);
			return result;
		}
		if (is_operator_token(look)) {
			sc->yylex(true, false);
			cstring* next = r ? r->next() : nullptr;
			const cstring v = next ? *next : cstring();
			switch (look) {
			case '+':
				result = number_text(as_double(result) + as_double(v));
				break;
			case '-':
				result = number_text(as_double(result) - as_double(v));
				break;
			case '*':
				result = number_text(as_double(result) * as_double(v));
				break;
			case '/':
				if (as_double(v) == 0)
					result = "NaN";
				else
					result = number_text(as_double(result) / as_double(v));
				break;
			case '%': {
				const SInt32 divisor = as_long(v);
				if (divisor == 0)
					result = "NaN";
				else if (divisor == -1)
					result = "0";  // the remainder is 0; the division itself could overflow
				else
					result = cstring(nullptr, "%ld", as_long(result) % divisor);
				break;
			}
			case '|':
				result += v;
				break;
			default:
				break;
			}
		}
		// The next operand (after an operator) or a stray token.
		if (sc->yylex(true, false) == 0)
			return result;
		operand = sc->yytext;
		look = sc->yylook(true, false);
	}
}

cstring cxmltree::evaluate_function(const cstring& marker, cscanner* sc, xmlQueryRow* r)
{
	const column_function* f = function_by_marker(marker);
	if (!f)
		return cstring();
	cstring display = cstring(f->name) + " (";
	// The comma that stood for the opening parenthesis.
	if (sc->yylex(true, false) != ',')
		return display;
	for (int i = 0; i < f->argc; ++i) {
		if (i > 0) {
			if (sc->yylex(true, false) != ',')
				return display;
			display += ", ";
		}
		int t = sc->yylex(true, false);
		if (t == 0)
			return display;
		display += t == cscanner::string_ ? cstring("\"") + sc->yytext + "\"" : cstring(sc->yytext);
	}
	// The delimiter behind the call.
	sc->yylex(true, false);

	cstring args[3];
	bool present[3] = {false, false, false};
	for (int i = 0; i < f->argc; ++i) {
		cstring* v = r ? r->next() : nullptr;
		if (v) {
			args[i] = *v;
			present[i] = true;
		}
	}
	const cstring& text = args[0];
	switch (f->token) {
	case 272:
	case 274: {
		const SInt32 start = present[1] ? as_long(args[1]) : 0;
		const SInt32 len = present[2] ? as_long(args[2]) : -1;
		if (f->token == 272)
			return substr_chars(text, start, len);
		return reverse_chars(substr_chars(reverse_chars(text), start, len));
	}
	case 275: {
		const SInt32 index = present[1] ? as_long(args[1]) : 0;
		const char delim = args[2].empty() ? ' ' : args[2].FirstChar();
		if (index < 0 || index >= text.get_token_count(delim))
			return cstring();
		return text.get_token(static_cast<UInt32>(index), delim);
	}
	case 276:
		return reverse_chars(text);
	case 277:
		return text.trim();
	case 278:
		return text.toupper();
	case 279:
		return text.tolower();
	case 280:
		// A value from the data is a path as it stands: no macro expansion.
		return cfile(text.c_str()).path();
	case 281:
		return cfile(text.c_str()).name();
	case 282:
		return cfile(text.c_str()).shortname();
	case 283:
		return cfile(text.c_str()).extender();
	default:
		return cstring();
	}
}

SInt32 cxmltree::count_columns()
{
	const cstring text(fRetCols);
	cscanner sc(text, nullptr, true, cscanner::xmlquery, true, false, true, true);
	SInt32 count = 0;
	int before = ',';
	for (;;) {
		int t = sc.yylex(true, false);
		if (t == 0)
			break;
		if (!(is_operator_token(before)))
			++count;
		before = sc.yylex(true, false);
		if (before == 0)
			break;
	}
	return count;
}

cstring cxmltree::get_column_name(SInt32 index)
{
	const cstring text(fRetCols);
	cscanner sc(text, nullptr, true, cscanner::xmlquery, true, false, true, true);
	cstring name;
	SInt32 current = 0;
	int before = ',';
	for (;;) {
		int t = sc.yylex(true, false);
		if (t == 0)
			break;
		if (!is_operator_token(before)) {
			// A new column starts.
			if (current > index)
				break;
			name = sc.yytext;
			++current;
		} else {
			name += sc.yytext;
		}
		before = sc.yylex(true, false);
		if (before == 0)
			break;
		if (is_operator_token(before))
			name += sc.yytext;
	}
	return name;
}

// --- row evaluation slots ---

SInt32 cxmltree::eval_results(xmlQueryResultSet* set)
{
	if (!set)
		return 0;
	xmlQueryRow* firstRow = set->first();
	if (!firstRow)
		return 0;
	bool marked = false;
	clist_iterator<cstring> it(firstRow);
	for (cstring* v = it.first(); v; v = it.next()) {
		if (*v == "__1substrX__" || *v == kFindMarker)
			marked = true;
	}
	if (!marked)
		return 0;
	SInt32 result = 0;
	clist_iterator<xmlQueryRow> rows(set);
	for (xmlQueryRow* row = rows.first(); row; row = rows.next()) {
		for (cstring* v = row->first(); v; v = row->next()) {
			result = eval(row);
			if (result != 0)
				return result;
		}
	}
	return result;
}

SInt32 cxmltree::eval(xmlQueryRow* row)
{
	if (!row)
		return 0;
	cstring* marker = row->current();
	if (!marker)
		return 0;
	if (*marker == "__1substrX__") {
		const SInt32 pos = row->get_pos(marker);
		cstring* text = yynext(row);
		if (!text) {
			error(20, "String expected for substr, must be 'substr (str, from, len)'");
			return 20;
		}
		cstring* from = yynext(row);
		if (!from) {
			error(21, "From-index expected for substr, must be 'substr (str, from, len)'");
			return 21;
		}
		cstring* len = yynext(row);
		if (!len) {
			error(22, "Len expected for substr, must be 'substr (str, from, len)'");
			return 22;
		}
		cstring* part = new cstring(substr_chars(*text, as_long(*from), as_long(*len)));
		fCellStore.insert(part);
		// Marker, text, start and length stand at pos .. pos + 3; the part
		// takes the place of all four.
		row->remove_pos(pos + 3);
		row->remove_pos(pos + 2);
		row->remove_pos(pos + 1);
		row->remove_pos(pos);
		row->insert(part, pos);
		row->get_object(pos, true);
		return 0;
	}
	if (*marker == kFindMarker) {
		const SInt32 pos = row->get_pos(marker);
		cstring* text = yynext(row);
		if (!text) {
			error(23, "String expected for find, must be 'find (str, substr)'");
			return 23;
		}
		cstring* sub = yynext(row);
		if (!sub) {
			error(24, "Substring expected for find, must be 'find (str, substr)'");
			return 24;
		}
		size_t at = text->find(*sub);
		SInt32 where = at == std::string::npos ? -1 : text->get_utf8charpos(static_cast<UInt32>(at));
		cstring* found = new cstring(nullptr, "%ld", where);
		fCellStore.insert(found);
		yydel(row);
		row->remove_pos(pos + 1);
		row->insert(found, pos + 1);
		row->get_object(pos + 1, true);
		return 0;
	}
	return 0;
}

cstring* cxmltree::yynext(xmlQueryRow* row)
{
	if (!row || !row->next())
		return nullptr;
	if (eval(row) != 0)
		return nullptr;
	return row->current();
}

void cxmltree::yydel(xmlQueryRow* row)
{
	if (!row)
		return;
	cstring* v = row->current();
	if (!v)
		return;
	// The cursor's index, counted from the front: the same text may stand in
	// more than one cell, so the element itself does not tell the position.
	SInt32 index = 0;
	clist_iterator<cstring> it(row);
	SInt32 found = kNoPosition;
	for (cstring* c = it.first(); c; c = it.next(), ++index) {
		if (c == v)
			found = index;
	}
	if (found != kNoPosition)
		row->remove_pos(found);
}

// --- stored statements ---

OSStatus_ cxmltree::get_panelstatement(SInt32 ID, datapool pool, cstring& xmlpath, cstring& xmlget, cxmls* treebuffer,
	cxmlindex* ilist, cxmlentities* ent, cxmldatafiles* dfs)
{
	xmlpath.clear();
	xmlget.clear();
	if (!pool.xmled() && !pool.soaped())
		return 501;

	cxmltree engine("panelstatements.xml", pool, false, treebuffer, ilist, ent, dfs, cxml::kParserDefault);
	engine.send("xmlget statement node panelstatements.panelstatement where id = ?");
	engine << ID;
	if (!engine.execute(true))
		return 500;
	cstring stored;
	cstring value;
	engine >> value;
	while (engine.fetch())
		stored = value;
	if (stored.empty())
		return 500;

	// The stored text: a quoted file name, then the statement.
	const cstring text(stored);
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) != cscanner::string_)
		return 1234;
	xmlpath = sc.yytext;
	const char* rest = sc.getbuffer();
	if (rest && *rest)
		xmlget = cstring(rest).trim();
	return 0;
}
