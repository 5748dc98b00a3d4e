// The memo of xmlget shapes. Stored statements run once for every record
// with only the record's id changed, so an xmlget is analysed once for every
// shape of its text (the text with its integers taken out) and that analysis
// is given again, with each text's own integers put in, to every later text
// of the same shape.
//
// A shape is kept only when its analysis is proven to follow the integers:
// the text is analysed a second time with a probe number in place of every
// integer, the probe numbers found in that analysis mark where the integers
// go, and the first analysis must come back exactly when its own integers
// are put there. The memo holds texts only (no tree, no index), so it stays
// right across changes of the data files. A text of the shape of one of the
// last few is told by comparing its bytes with that shape, without making
// its own.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xmldb/cxmltree.h"
#include "xmldb/textmemo.h"

namespace {

// Shapes kept per thread; the memo is emptied when one more would not fit.
constexpr size_t kShapeMemoEntries = 64;
// The most integers a shape holds and the longest statement text taken.
constexpr size_t kShapeIntegers = 16;
constexpr size_t kShapeTextMax = 4096;
// The byte standing for an integer in a shape.
constexpr char kShapeSlot = '\x01';
// The probe numbers: kShapeProbe + n for the n-th integer, nine digits each,
// found by their first seven.
constexpr long kShapeProbe = 987654300;
constexpr const char* kShapeProbeLead = "9876543";
constexpr size_t kShapeProbeDigits = 9;
constexpr size_t kShapeDigitsMax = 9;

bool shape_digit(char c)
{
	return c >= '0' && c <= '9';
}

// The bytes at which shape_of stops: digits and quotes.
struct shape_stops {
	bool at[256] = {};
	constexpr shape_stops()
	{
		for (int c = '0'; c <= '9'; ++c)
			at[c] = true;
		at[static_cast<unsigned char>('"')] = true;
		at[static_cast<unsigned char>('\'')] = true;
	}
};
constexpr shape_stops kShapeStops;

// Whether eight bytes may hold a stop byte: never false when one of them is
// a digit or a quote (it may be true without one).
bool may_hold_stop(uint64_t w)
{
	constexpr uint64_t kOnes = 0x0101010101010101u;
	constexpr uint64_t kHighs = 0x8080808080808080u;
	constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
	// A byte of x that is zero gets its high bit in zero_in(x).
	const auto zero_in = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
	// Bytes 0x30 to 0x39 (no byte with its high bit set): above 0x2F and
	// below 0x3A.
	const uint64_t low = w & kLows;
	const uint64_t digits = (kOnes * (127 + 0x3A) - low) & ~w & (low + kOnes * (127 - 0x2F)) & kHighs;
	return (digits | zero_in(w ^ (kOnes * '"')) | zero_in(w ^ (kOnes * '\''))) != 0;
}


// A byte that joins a run of digits to a word, a real or a path.
bool shape_joins(char c)
{
	return shape_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' ||
		   c == '@' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// Splits text into its shape and its integers: every run of one to nine
// decimal digits outside quotes that no joining byte touches on either side
// and that does not start with a zero (unless it is "0") is taken out and
// marked. False when the text takes no shape: too long, holding the mark or
// a probe's digits, or with more integers than a shape holds.
bool shape_of(const std::string& text, std::string& shape, std::vector<std::string>& integers)
{
	shape.clear();
	integers.clear();
	if (text.size() > kShapeTextMax || text.find(kShapeSlot) != std::string::npos ||
		text.find(kShapeProbeLead) != std::string::npos)
		return false;
	const size_t n = text.size();
	size_t copied = 0;  // text before this is in shape
	size_t i = 0;
	while (i < n) {
		// Bytes that are neither digits nor quotes pass in one run.
		i = cxmltree::next_shape_stop(text, i);
		if (i == n)
			break;
		const char c = text[i];
		if (c == '"' || c == '\'') {
			// Quoted text stays as it is, escapes and all.
			size_t j = i + 1;
			while (j < n && text[j] != c)
				j += text[j] == '\\' ? 2 : 1;
			i = std::min(j + 1, n);
			continue;
		}
		size_t j = i;
		while (j < n && shape_digit(text[j]))
			++j;
		const size_t digits = j - i;
		const bool alone = (i == 0 || !shape_joins(text[i - 1])) && (j == n || !shape_joins(text[j]));
		if (alone && digits <= kShapeDigitsMax && (digits == 1 || c != '0')) {
			if (integers.size() == kShapeIntegers)
				return false;
			if (shape.empty())
				shape.reserve(n);
			shape.append(text, copied, i - copied);
			shape += kShapeSlot;
			integers.emplace_back(text, i, digits);
			copied = j;
		}
		i = j;
	}
	shape.append(text, copied, std::string::npos);
	return true;
}

// The places of the marks of a shape.
std::vector<size_t> marks_of(const std::string& shape)
{
	std::vector<size_t> marks;
	for (size_t at = shape.find(kShapeSlot); at != std::string::npos; at = shape.find(kShapeSlot, at + 1))
		marks.push_back(at);
	return marks;
}

// Whether shape_of(text) gives shape (one it made, its marks at marks),
// with text's integers then in integers, told without making text's shape:
// text must be shape with a run of digits that shape_of takes out in place
// of every mark. The bytes around a mark are those shape_of kept around the
// integer it took out there: no digits (a run it takes out is a whole run)
// and outside quotes, so a run of digits in their place is read whole,
// joins them as that integer did, and is taken out unless it is too long,
// starts with a zero or holds a probe's digits; every other byte is read as
// it was.
bool matches_shape(const std::string& text, const std::string& shape, const std::vector<size_t>& marks,
	std::vector<std::string>& integers)
{
	// Each integer holds one to kShapeDigitsMax digits in the place of its
	// mark.
	if (text.size() < shape.size() || text.size() - shape.size() > (kShapeDigitsMax - 1) * marks.size() ||
		text.size() > kShapeTextMax)
		return false;
	integers.clear();
	const char* const t = text.data();
	const size_t n = text.size();
	size_t at = 0;    // in text
	size_t from = 0;  // in shape
	for (const size_t mark : marks) {
		const size_t same = mark - from;
		if (n - at < same || std::memcmp(t + at, shape.data() + from, same) != 0)
			return false;
		at += same;
		size_t end = at;
		while (end < n && shape_digit(t[end]))
			++end;
		const size_t digits = end - at;
		if (digits == 0 || digits > kShapeDigitsMax || (digits > 1 && t[at] == '0') ||
			std::string_view(t + at, digits).find(kShapeProbeLead) != std::string_view::npos)
			return false;
		integers.emplace_back(t + at, digits);
		at = end;
		from = mark + 1;
	}
	return n - at == shape.size() - from && std::memcmp(t + at, shape.data() + from, n - at) == 0;
}

// A shape with its n-th mark replaced by fill(n).
template <class Fill>
std::string fill_shape(const std::string& shape, Fill fill)
{
	std::string out;
	out.reserve(shape.size() + 16);
	size_t n = 0;
	for (const char c : shape) {
		if (c == kShapeSlot)
			out += fill(n++);
		else
			out += c;
	}
	return out;
}

std::string probe_number(size_t n)
{
	return std::to_string(kShapeProbe + static_cast<long>(n));
}

// A text of an analysis with the places of its integers: made from the
// analysis of the probe text, filled with the integers of a statement.
class slot_text {
public:
	// False when a probe number in s names no integer of the shape.
	bool make(const std::string& s, size_t integers)
	{
		fText.clear();
		fSlots.clear();
		size_t from = 0;
		for (size_t at = s.find(kShapeProbeLead); at != std::string::npos; at = s.find(kShapeProbeLead, from)) {
			if (at + kShapeProbeDigits > s.size())
				return false;
			const std::string digits = s.substr(at, kShapeProbeDigits);
			if (digits.find_first_not_of("0123456789") != std::string::npos)
				return false;
			const long n = std::stol(digits) - kShapeProbe;
			if (n < 0 || static_cast<size_t>(n) >= integers)
				return false;
			fText.append(s, from, at - from);
			fSlots.emplace_back(fText.size(), static_cast<size_t>(n));
			from = at + kShapeProbeDigits;
		}
		fText.append(s, from, std::string::npos);
		return true;
	}

	// Writes the text with the integers put in over out, in out's own room.
	void fill(const std::vector<std::string>& integers, cstring& out) const
	{
		std::string& o = out;
		if (fSlots.empty()) {
			o.assign(fText);
			return;
		}
		o.clear();
		o.reserve(fText.size() + 8 * fSlots.size());
		size_t from = 0;
		for (const auto& [at, n] : fSlots) {
			o.append(fText, from, at - from);
			o += integers[n];
			from = at;
		}
		o.append(fText, from, std::string::npos);
	}

	// Whether the text is the same for every statement of the shape.
	bool fixed() const { return fSlots.empty(); }

	// Appends the integer of every slot, in order, to out.
	void add_slots(std::vector<size_t>& out) const
	{
		for (const auto& [at, n] : fSlots)
			out.push_back(n);
	}

	// Appends the text and the places of its slots to key: two slot texts
	// append the same only when they are the same.
	void add_key(std::string& key) const
	{
		key += std::to_string(fText.size());
		key += ':';
		key += fText;
		for (const auto& [at, n] : fSlots) {
			key += std::to_string(at);
			key += ',';
		}
		key += ';';
	}

private:
	std::string fText;
	std::vector<std::pair<size_t, size_t>> fSlots;  // place in fText, integer
};

// The number of the shape of a first clause's texts (key: their slot
// texts' keys): the same for the same key while it is kept, and never
// given to another key.
UInt64 clause_shape(const std::string& key)
{
	thread_local text_memo<UInt64, kShapeMemoEntries> numbers;
	thread_local UInt64 last = 0;
	return numbers.get(key, [](const std::string&) { return ++last; });
}

}  // namespace

// One shape's analysis: the texts of the column list, the clauses and the
// order list, and the where plan of the first clause with the places of its
// literals.
struct cxmltree::shaped_analysis {
	std::vector<size_t> marks;  // of the shape
	slot_text retCols, ordCols;
	std::vector<std::pair<slot_text, slot_text>> clauses;  // node, where
	bool distinct = false;
	std::shared_ptr<const cxmltree::where_plan> plan;  // null without clauses
	std::vector<slot_text> values;                     // one for every atom of plan
	// The shape of the first clause's texts and the integers of their
	// slots (see shaped_clauses); 0 without clauses.
	UInt64 firstShape = 0;
	std::vector<size_t> firstSlots;
	// The column list as read and whether it is plain, when it is fixed.
	bool columnsFixed = false;
	std::vector<wanted_column> columns;
	bool plainColumns = false;

	bool make(const cstring& probeRetCols, nodeWhereList& probeClauses, const cstring& probeOrdCols, bool d,
		size_t integers)
	{
		distinct = d;
		if (!retCols.make(probeRetCols, integers) || !ordCols.make(probeOrdCols, integers))
			return false;
		columnsFixed = retCols.fixed();
		if (columnsFixed) {
			columns = read_columns(probeRetCols);
			plainColumns = plain_columns(probeRetCols);
		}
		clist_iterator<nodeWhere> it(&probeClauses);
		for (nodeWhere* c = it.first(); c; c = it.next()) {
			clauses.emplace_back();
			if (!clauses.back().first.make(c->node, integers) || !clauses.back().second.make(c->where, integers))
				return false;
		}
		if (nodeWhere* first = probeClauses.first()) {
			auto made = std::make_shared<cxmltree::where_plan>(cxmltree::plan_where(first->where));
			for (cxmltree::index_atom& a : made->atoms) {
				values.emplace_back();
				if (!values.back().make(a.value, integers))
					return false;
				a.value.clear();
			}
			plan = std::move(made);
			std::string key;
			clauses.front().first.add_key(key);
			clauses.front().second.add_key(key);
			firstShape = clause_shape(key);
			clauses.front().first.add_slots(firstSlots);
			clauses.front().second.add_slots(firstSlots);
		}
		return true;
	}

	void fill(const std::vector<std::string>& integers, cstring& outRetCols, nodeWhereList& outClauses,
		cstring& outOrdCols, std::vector<cstring>& outValues) const
	{
		fill_lists(integers, outRetCols, outOrdCols);
		fill_clauses(integers, outClauses, outValues);
	}

	void fill_lists(const std::vector<std::string>& integers, cstring& outRetCols, cstring& outOrdCols) const
	{
		retCols.fill(integers, outRetCols);
		ordCols.fill(integers, outOrdCols);
	}

	// Makes outClauses hold as many clauses as the analysis; clauses
	// already there keep their texts.
	void size_clauses(nodeWhereList& outClauses) const
	{
		if (static_cast<size_t>(outClauses.length()) == clauses.size())
			return;
		outClauses.clear(true);
		for (size_t i = 0; i < clauses.size(); ++i)
			outClauses.insert(new nodeWhere);
	}

	void fill_clauses(const std::vector<std::string>& integers, nodeWhereList& outClauses,
		std::vector<cstring>& outValues) const
	{
		// Clauses already there (of the thread's statement before) are
		// written over in their own room when there are as many.
		if (static_cast<size_t>(outClauses.length()) == clauses.size()) {
			clist_iterator<nodeWhere> it(&outClauses);
			nodeWhere* c = it.first();
			for (const auto& [node, where] : clauses) {
				node.fill(integers, c->node);
				where.fill(integers, c->where);
				c = it.next();
			}
		} else {
			outClauses.clear(true);
			for (const auto& [node, where] : clauses) {
				nodeWhere* c = new nodeWhere;
				node.fill(integers, c->node);
				where.fill(integers, c->where);
				outClauses.insert(c);
			}
		}
		outValues.resize(values.size());
		for (size_t i = 0; i < values.size(); ++i)
			values[i].fill(integers, outValues[i]);
	}
};

namespace {

// The kept shapes: the stored statements of a record run for one record
// after another, so the next text mostly has the shape of one of the last few.
using shaped_xmlget = cxmltree::shaped_analysis;
using shape_store = text_memo<shaped_xmlget, kShapeMemoEntries>;

shape_store& shape_memo()
{
	thread_local shape_store memo;
	return memo;
}

bool same_shape_clauses(nodeWhereList& a, nodeWhereList& b)
{
	if (a.length() != b.length())
		return false;
	clist_iterator<nodeWhere> ia(&a);
	clist_iterator<nodeWhere> ib(&b);
	for (nodeWhere *x = ia.first(), *y = ib.first(); x && y; x = ia.next(), y = ib.next()) {
		if (x->node != y->node || x->where != y->where)
			return false;
	}
	return true;
}

}  // namespace

void cxmltree::forget_shapes()
{
	shape_memo().clear();
}

size_t cxmltree::next_shape_stop(const std::string& text, size_t from)
{
	const size_t n = text.size();
	const char* const p = text.data();
	size_t i = from;
	// Statement texts hold few digits and quotes: eight bytes at a time
	// until a word may hold one.
	for (uint64_t w = 0; i + 8 <= n; i += 8) {
		std::memcpy(&w, p + i, sizeof w);
		if (may_hold_stop(w))
			break;
	}
	while (i < n && !kShapeStops.at[static_cast<unsigned char>(p[i])])
		++i;
	return i;
}

void cxmltree::fill_clauses(shaped_clauses& shaped, nodeWhereList& clauses, std::vector<cstring>& values)
{
	if (!shaped.pending)
		return;
	shaped.analysis->fill_clauses(shaped.integers, clauses, values);
	shaped.pending = false;
}

bool cxmltree::analyse_shaped(const cstring& qu, cstring& retCols, nodeWhereList& clauses, cstring& ordCols,
	query_type& type, bool& distinct, std::shared_ptr<const where_plan>& plan, shaped_clauses& shaped)
{
	plan.reset();
	shaped.analysis = nullptr;
	shaped.pending = false;
	shaped.columns = nullptr;
	// The shape and the integers of the text; their room serves every
	// statement of the thread.
	thread_local std::string shape;
	thread_local std::vector<std::string> integers;
	shape_store& memo = shape_memo();
	const auto take = [&](const shaped_xmlget& found) {
		found.fill_lists(integers, retCols, ordCols);
		found.size_clauses(clauses);
		// The statement's integers go with its clauses; their room serves
		// the next statement.
		shaped.integers.swap(integers);
		shaped.analysis = &found;
		shaped.pending = true;
		shaped.firstShape = found.firstShape;
		shaped.firstSlots = &found.firstSlots;
		shaped.columns = found.columnsFixed ? &found.columns : nullptr;
		shaped.plainColumns = found.plainColumns;
		type = xmlget;
		distinct = found.distinct;
		plan = found.plan;
		return true;
	};
	// A text of the shape of one of the last few is told by its bytes.
	if (const shaped_xmlget* found =
			memo.find_recent([&](const std::string& known, const shaped_xmlget& entry) {
				return matches_shape(qu, known, entry.marks, integers);
			}))
		return take(*found);
	if (!shape_of(qu, shape, integers))
		return analyseQuery(qu, retCols, clauses, ordCols, type, distinct);
	if (const shaped_xmlget* found = memo.find(shape))
		return take(*found);
	const bool ok = analyseQuery(qu, retCols, clauses, ordCols, type, distinct);
	if (!ok || type != xmlget)
		return ok;

	// The probe: the same text with a probe number for every integer,
	// analysed by an engine of its own so that nothing of this one changes.
	const cstring probe(fill_shape(shape, probe_number));
	cxmltree scratch(static_cast<XMLNode*>(nullptr));
	scratch.fQuiet = true;
	cstring probeRetCols, probeOrdCols;
	nodeWhereList probeClauses;
	query_type probeType = xmlget;
	bool probeDistinct = false;
	shaped_xmlget entry;
	bool keep = scratch.analyseQuery(probe, probeRetCols, probeClauses, probeOrdCols, probeType, probeDistinct) &&
				probeType == xmlget && probeDistinct == distinct &&
				entry.make(probeRetCols, probeClauses, probeOrdCols, probeDistinct, integers.size());
	probeClauses.clear(true);
	if (keep) {
		// The shape is kept only when it gives this text's analysis back.
		cstring againRetCols, againOrdCols;
		nodeWhereList again;
		std::vector<cstring> againValues;
		entry.fill(integers, againRetCols, again, againOrdCols, againValues);
		keep = againRetCols == retCols && againOrdCols == ordCols && same_shape_clauses(again, clauses);
		again.clear(true);
		if (keep && entry.plan) {
			where_plan filled = *entry.plan;
			for (size_t i = 0; i < filled.atoms.size(); ++i)
				filled.atoms[i].value = againValues[i];
			keep = filled == plan_where(clauses.first()->where);
		}
	}
	if (!keep)
		return ok;
	entry.marks = marks_of(shape);
	memo.put(std::move(shape), std::move(entry));
	return ok;
}
