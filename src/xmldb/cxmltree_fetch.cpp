// Result rows of the XML statement engine: ordering by typed order keys,
// output bindings and fetch.

#include "xmldb/cxmltree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/clogfile.h"
#include "base/cregex.h"
#include "base/datetime.h"
#include "base/mergesort.h"

namespace {

// The order keys of the current ordering: ten slots, -1 in sortCol ends the
// list, so at most nine keys are kept.
constexpr int kSortSlots = 10;
int sortCol[kSortSlots] = {-1};
int sortDir[kSortSlots] = {1};
int sortType[kSortSlots] = {0};

// Whether a column list holds nothing but letters, digits, '_', '.', ','
// and blanks.
bool names_only(const cstring& columns)
{
	for (const char c : static_cast<const std::string&>(columns)) {
		const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
		if (!name && c != '.' && c != ',' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
			return false;
	}
	return true;
}

struct direction_word {
	const char* word;
	int dir;
	int type;  // 0: the type stays
};

const direction_word kDirections[] = {
	{"asc", 1, 0},
	{"desc", -1, 0},
	{"asc_int", 1, 257},
	{"asc_float", 1, 4},
	{"asc_string", 1, 2},
	{"asc_ustring", 1, 3},
	{"asc_datetime", 1, 1},
	{"desc_int", -1, 257},
	{"desc_float", -1, 4},
	{"desc_string", -1, 2},
	{"desc_ustring", -1, 3},
	{"desc_datetime", -1, 1},
};

const direction_word* direction_of(const cstring& word)
{
	for (const direction_word& d : kDirections) {
		if (static_cast<const std::string&>(word) == d.word)
			return &d;
	}
	return nullptr;
}

int compare_reals(double a, double b, int d)
{
	if (b > a)
		return d;
	if (a == b)
		return 0;
	return -d;
}

int compare_texts(const cstring& a, const cstring& b, bool caseSensitive, int d)
{
	if (a.less(b, caseSensitive))
		return d;
	if (a.greater(b, caseSensitive))
		return -d;
	return 0;
}

// The number a text begins with (after white space), as the pattern of a
// real number reads it; false when the text does not begin with one. A word
// such as "nan" or "inf" is not a number here, though a C reader would take it.
bool leading_number(const cstring& s, double& value, cstring& rest)
{
	static const cregex kNumber("[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?");
	const std::string& t = s;
	size_t start = 0;
	while (start < t.size() && std::isspace(static_cast<unsigned char>(t[start])))
		++start;
	if (start >= t.size())
		return false;
	int len = 0;
	int at = kNumber.search(s, len, static_cast<int>(start));
	if (at != static_cast<int>(start) || len <= 0)
		return false;
	value = std::strtod(t.c_str() + start, nullptr);
	rest = cstring(t.substr(start + static_cast<size_t>(len)));
	return true;
}

// Up to six integers, each followed by one separator character, as the
// format "%d%c%d%c..." reads them; values beyond the int range stop at its
// ends.
std::vector<long> leading_integers(const std::string& t)
{
	std::vector<long> out;
	size_t i = 0;
	while (out.size() < 6) {
		while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
			++i;
		size_t j = i;
		if (j < t.size() && (t[j] == '+' || t[j] == '-'))
			++j;
		if (j >= t.size() || !std::isdigit(static_cast<unsigned char>(t[j])))
			break;
		char* end = nullptr;
		long v = std::strtol(t.c_str() + i, &end, 10);
		if (v > 2147483647L)
			v = 2147483647L;
		if (v < -2147483647L - 1)
			v = -2147483647L - 1;
		out.push_back(v);
		i = static_cast<size_t>(end - t.c_str());
		if (i >= t.size())
			break;
		++i;  // the separator character
	}
	return out;
}

std::string upper_ascii(const cstring& s)
{
	std::string u = s;
	for (char& c : u)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return u;
}

int natural_order(const cstring& a, const cstring& b, int d)
{
	double na = 0;
	double nb = 0;
	cstring ra;
	cstring rb;
	if (leading_number(a, na, ra) && leading_number(b, nb, rb)) {
		if (na < nb)
			return d;
		if (na > nb)
			return -d;
		return compare_texts(ra, rb, false, d);
	}
	const cstring ua(upper_ascii(a));
	const cstring ub(upper_ascii(b));
	std::vector<long> ia = leading_integers(ua);
	std::vector<long> ib = leading_integers(ub);
	if (ia.empty() || ib.empty())
		return compare_texts(ua, ub, false, d);
	const size_t n = ia.size() < ib.size() ? ia.size() : ib.size();
	for (size_t i = 0; i < n; ++i) {
		if (ia[i] < ib[i])
			return d;
		if (ia[i] > ib[i])
			return -d;
	}
	if (ia.size() < ib.size())
		return d;
	if (ia.size() > ib.size())
		return -d;
	return compare_texts(ua, ub, false, d);
}

}  // namespace

// --- ordering ---

int cxmltree::findCol(cstring& colName, cstring& retCols)
{
	const cstring text(retCols);
	cscanner sc(text, nullptr, true, cscanner::xmlquery, true, false, true, true);
	int counter = 0;
	for (int t = sc.yylex(true, false); t != cscanner::eof_; t = sc.yylex(true, false)) {
		if (is_coldelimiter(t)) {
			++counter;
			continue;
		}
		if (sc.yytext == colName)
			return counter;
	}
	return -1;
}

void cxmltree::orderColumns(xmlQueryResultSet& rows, cstring& retCols, cstring& ordCols)
{
	// Without order keys and with fewer than two rows there is nothing to
	// sort and no key to report: the keys need not be read. The rows are
	// walked as below, so that the list is left at the same place.
	// Without order keys the one key read is the empty name, and findCol
	// finds it in no column list of names, numbers and delimiters only (each
	// of their tokens has a text of its own): no key, nothing sorted.
	if (ordCols.empty() && (rows.length() < 2 || names_only(retCols))) {
		for (xmlQueryRow* r = rows.first(); r; r = rows.next()) {
		}
		sortCol[0] = -1;
		return;
	}
	const cstring text(ordCols);
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, true);
	int slot = 0;
	bool dropped = false;
	cstring name;
	int dir = 1;
	int type = 0;

	auto finish_key = [&]() {
		if (slot < kSortSlots - 1) {
			int col = findCol(name, retCols);
			if (col < 0 && !name.empty())
				error(15, cstring("Orderby failed, '") + name + "' must be in the result xmlcolumns.");
			sortCol[slot] = col;
			sortDir[slot] = dir;
			sortType[slot] = type != 0 ? type : nodeTypeByName(name);
			++slot;
		} else {
			// Nine keys fill the slots before the end mark; further keys are
			// left out rather than written past the arrays.
			dropped = true;
		}
		name.clear();
		dir = 1;
		type = 0;
	};

	for (int t = sc.yylex(true, false); t != cscanner::eof_; t = sc.yylex(true, false)) {
		if (t == ',') {
			finish_key();
			continue;
		}
		if (const direction_word* d = direction_of(sc.yytext)) {
			dir = d->dir;
			if (d->type != 0)
				type = d->type;
			continue;
		}
		name += sc.yytext;
	}
	finish_key();
	sortCol[slot < kSortSlots ? slot : kSortSlots - 1] = -1;
	if (dropped && !fQuiet)
		clogfile::write("# Orderby : only the first %d keys are used.\n", kSortSlots - 1);

	// A stable merge sort: equal rows keep the order of the selection, and a
	// comparison that is not a strict order (texts that are no numbers) can
	// never lead the sort outside the array.
	std::vector<xmlQueryRow*> v;
	for (xmlQueryRow* r = rows.first(); r; r = rows.next())
		v.push_back(r);
	if (v.size() < 2 || sortCol[0] == -1)
		return;
	stable_merge_sort(v, [this](xmlQueryRow* a, xmlQueryRow* b) { return compareRows(a, b) != 0; });
	rows.clear(false);
	for (xmlQueryRow* r : v)
		rows.insert(r);
}

int cxmltree::compareRows(void* row1, void* row2)
{
	xmlQueryRow* a = static_cast<xmlQueryRow*>(row1);
	xmlQueryRow* b = static_cast<xmlQueryRow*>(row2);
	if (!a || !b)
		return 0;
	for (int k = 0; k < kSortSlots && sortCol[k] != -1; ++k) {
		cstring* ca = a->get_object(sortCol[k]);
		cstring* cb = b->get_object(sortCol[k]);
		if (!ca || !cb)
			continue;
		const int d = sortDir[k];
		int r = 0;
		switch (sortType[k]) {
		case 257: {
			const SInt32 x = ca->operator SInt32();
			const SInt32 y = cb->operator SInt32();
			r = x < y ? d : (x == y ? 0 : -d);
			break;
		}
		case 258:
			r = compare_reals(ca->operator double(), cb->operator double(), d);
			break;
		case 4: {
			cstring x(*ca);
			cstring y(*cb);
			x.replace_all(",", ".");
			y.replace_all(",", ".");
			r = compare_reals(x.operator double(), y.operator double(), d);
			break;
		}
		case 1: {
			const datetime x(*ca, shortDateTime);
			const datetime y(*cb, shortDateTime);
			r = x < y ? d : (x == y ? 0 : -d);
			break;
		}
		case 2:
			r = compare_texts(*ca, *cb, true, d);
			break;
		case 3:
			r = compare_texts(*ca, *cb, false, d);
			break;
		default:
			r = natural_order(*ca, *cb, d);
			break;
		}
		if (r != 0)
			return r > 0 ? 1 : 0;
	}
	return 0;
}

// --- output bindings ---

void cxmltree::add_binding(define_type type, define_version version, void* dest, UInt32 len, bool alloc)
{
	// A statement run again asks for the bindings it dropped, in their
	// order: the spare on top serves when it is of the same kind.
	if (!fSpareBindings.empty() && fSpareBindings.back()->renew(type, version, dest, len, alloc)) {
		fResultRows.insert(fSpareBindings.back());
		fSpareBindings.pop_back();
		return;
	}
	fResultRows.insert(new define(type, version, dest, len, alloc));
}

cxmltree& cxmltree::operator>>(char& c)
{
	add_binding(define_type_char, define_version_ignore, &c, 1, true);
	return *this;
}

cxmltree& cxmltree::operator>>(cstring& s)
{
	add_binding(define_type_cstr, define_version_ignore, &s, 8, false);
	return *this;
}

cxmltree& cxmltree::operator>>(short& n)
{
	add_binding(define_type_short, define_version_ignore, &n, 2, true);
	return *this;
}

cxmltree& cxmltree::operator>>(SInt32& n)
{
	add_binding(define_type_long, define_version_ignore, &n, 8, true);
	return *this;
}

cxmltree& cxmltree::operator>>(SInt32* n)
{
	add_binding(define_type_long, define_version_ignore, n, 8, true);
	return *this;
}

cxmltree& cxmltree::operator>>(SInt64& n)
{
	add_binding(define_type_longlong, define_version_ignore, &n, 8, true);
	return *this;
}

cxmltree& cxmltree::operator>>(SInt64* n)
{
	add_binding(define_type_longlong, define_version_ignore, n, 8, true);
	return *this;
}

cxmltree& cxmltree::operator>>(double& d)
{
	add_binding(define_type_double, define_version_ignore, &d, 8, true);
	return *this;
}

cxmltree& cxmltree::operator>>(float& f)
{
	add_binding(define_type_double, define_version_float, &f, 4, true);
	return *this;
}

cxmltree& cxmltree::operator>>(float* f)
{
	add_binding(define_type_double, define_version_float, f, 4, true);
	return *this;
}

cxmltree& cxmltree::operator>>(datetime& dt)
{
	add_binding(define_type_date, define_version_ignore, &dt, 2, true);
	return *this;
}

void cxmltree::output(char* buf, SInt32 len)
{
	add_binding(define_type_str, define_version_ignore, buf, static_cast<UInt32>(len < 0 ? 0 : len), true);
}

void cxmltree::output(cstring* s)
{
	add_binding(define_type_cstr, define_version_ignore, s, 8, false);
}

SInt32 cxmltree::widest_row()
{
	// An iterator of its own: the result list's cursor belongs to fetch.
	SInt32 widest = 0;
	clist_iterator<xmlQueryRow> it(&fResults);
	for (xmlQueryRow* row = it.first(); row; row = it.next())
		widest = std::max(widest, row->length());
	return widest;
}

// --- fetch ---

bool cxmltree::fetch()
{
	xmlQueryRow* row = nullptr;
	if (fInitFetch) {
		if (!fQuiet) {
			const SInt32 n = fResults.length();
			if (n == 0)
				clogfile::writeb("# no results found\n\n");
			else if (n == 1)
				clogfile::writeb("# 1 result found\n\n");
			else
				clogfile::write("# %ld results found\n\n", n);
		}
		row = fResults.first();
		fInitFetch = false;
	} else {
		row = fResults.next();
	}
	if (!row) {
		reset();
		return false;
	}

	if (!fPlainColsKnown) {
		fPlainCols = plain_columns(fRetCols);
		fPlainColsKnown = true;
	}
	if (!row->first()) {
		reset();
		return false;
	}
	if (fPlainCols) {
		// Each output takes the cell at the row's cursor, as get_next_column
		// would answer for plain names.
		static const cstring kNoCell;
		clist_iterator<define> it(&fResultRows);
		for (define* d = it.first(); d; d = it.next()) {
			// The cell itself, not a copy of it.
			const cstring* cur = row->current();
			d->put_text(cur ? *cur : kNoCell);
			if (!row->next())
				break;
		}
		return true;
	}
	const cstring text(fRetCols);
	cscanner sc(text, nullptr, true, cscanner::xmlquery, true, false, true, true);
	cstring value = get_next_column(&sc, row);
	clist_iterator<define> it(&fResultRows);
	for (define* d = it.first(); d; d = it.next()) {
		d->put_text(value);
		if (!row->next())
			break;
		value = get_next_column(&sc, row);
	}
	return true;
}
