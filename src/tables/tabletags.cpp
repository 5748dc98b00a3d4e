// Table tags of tagged text: vocabulary, reader (ctextmodel::read_table) and
// writer (ctablemodel::get_tagged_text).

#include "tables/tabletags.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/realtext.h"
#include "tables/datalinktabletableattr.h"
#include "document/idatabase.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "tables/ctableattr.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

// What a tag acts on (structure tags are handled by name) and how its value
// is read.
enum class Target { kNone, kTable, kCell };
enum class Kind { kNone, kReal, kInt, kText, kColor, kTableAttr, kCellAttr };

// The table tags read_tag tells apart by name; kOther for the rest.
enum class tag_name {
	kOther, kTableEnd, kTableStyle, kTableStart, kColStart, kColWidth, kRowStart, kRowValue, kCellStyle,
	kStylePriority, kCellStart
};

struct TagDef {
	Target target = Target::kNone;
	Kind kind = Kind::kNone;
	PMIID iid = IID_IUNDEF;
	// Each tag of a table's text is told apart with its entry: a table has
	// a few tags a cell.
	tag_name name = tag_name::kOther;
	size_t nameSize = 0;  // the bytes of the tag's name
};

// Tag names looked up by their text in the tagged text, not copied out.
struct name_hash {
	using is_transparent = void;
	size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

struct Vocabulary {
	std::unordered_map<std::string, TagDef, name_hash, std::equal_to<>> byName;
	std::map<PMIID, std::string> tableNames;  // the first name of each ID
	std::map<PMIID, std::string> cellNames;

	void add(const std::string& name, Target target = Target::kNone, Kind kind = Kind::kNone, PMIID iid = IID_IUNDEF)
	{
		byName.emplace(name, TagDef{target, kind, iid, tag_name::kOther, name.size()});
		if (target == Target::kTable)
			tableNames.emplace(iid, name);
		else if (target == Target::kCell)
			cellNames.emplace(iid, name);
	}
	// One name per entry of parts, "{}" in pattern replaced by it; IDs
	// step from first by step.
	void add_each(const char* pattern, std::initializer_list<const char*> parts, Target target, Kind kind,
		PMIID first, PMIID step)
	{
		PMIID iid = first;
		for (const char* part : parts) {
			std::string name = pattern;
			name.replace(name.find("{}"), 2, part);
			add(name, target, kind, iid);
			iid += step;
		}
	}
};

// A tag name pattern ("{}" stands for a side or pattern name) and its kind.
struct NamedKind {
	const char* pattern;
	Kind kind;
};

const std::initializer_list<const char*> kSides = {"Left", "Top", "Right", "Bottom"};

Vocabulary build_vocabulary()
{
	Vocabulary v;
	for (const char* name : {"TableStyle", "TableStart", "ColStart", "tColAttrWidth", "RowStart", "tRowAttrHeight",
			 "tRowAttrMinRowSize", "tRowAttrMaxRowSize", "tRowAutoGrow", "tRowKeeps", "tStartOn", "CellStyle",
			 "StylePriority", "CellStart", "CellEnd", "RowEnd", "TableEnd", "tCellDefaultCellType", "qztable",
			 "qzcell", "tStartHeadersOn", "tStartFootersOn", "tPageItemCellAttrLeftInset",
			 "tPageItemCellAttrTopInset", "tPageItemCellAttrRightInset", "tPageItemCellAttrBottomInset",
			 "tPageItemCellClip", "tTextCellFirstLineOffset", "tTextCellVerticalComposition", "tCellClip"})
		v.add(name);
	const std::pair<const char*, tag_name> structure[] = { { "TableEnd", tag_name::kTableEnd },
		{ "TableStyle", tag_name::kTableStyle }, { "TableStart", tag_name::kTableStart },
		{ "ColStart", tag_name::kColStart }, { "tColAttrWidth", tag_name::kColWidth },
		{ "RowStart", tag_name::kRowStart }, { "tRowAttrHeight", tag_name::kRowValue },
		{ "tRowAttrMinRowSize", tag_name::kRowValue }, { "tRowAttrMaxRowSize", tag_name::kRowValue },
		{ "tRowAutoGrow", tag_name::kRowValue }, { "tRowKeeps", tag_name::kRowValue },
		{ "tStartOn", tag_name::kRowValue }, { "CellStyle", tag_name::kCellStyle },
		{ "StylePriority", tag_name::kStylePriority }, { "CellStart", tag_name::kCellStart } };
	for (const auto& [name, kind] : structure)
		v.byName.find(name)->second.name = kind;
	v.add("tBeforeSpace", Target::kTable, Kind::kReal, IID_ITABLE_SPACE_BEFORE);
	v.add("tAfterSpace", Target::kTable, Kind::kReal, IID_ITABLE_SPACE_AFTER);
	v.add("qzTable", Target::kTable, Kind::kTableAttr, IID_IDATALINKTABLETABLEATTR);
	v.add("qzCell", Target::kCell, Kind::kCellAttr, IID_IDATALINKTABLEATTR);

	// Cell edges: seven values per side, sides seven IDs apart.
	const NamedKind edge[] = {{"tCellAttr{}StrokeWeight", Kind::kReal}, {"tc{}StrokeType", Kind::kText},
		{"tCell{}StrokeColor", Kind::kColor}, {"tCellAttr{}StrokeTint", Kind::kReal},
		{"tCell{}StrokeGapColor", Kind::kColor}, {"tCell{}StrokeGapTint", Kind::kReal},
		{"tCellAttr{}Inset", Kind::kReal}};
	for (PMIID k = 0; k < 7; ++k)
		v.add_each(edge[k].pattern, kSides, Target::kCell, edge[k].kind, IID_ICELL_LEFTSTROKE_WIDTH + k, 7);
	v.add("tCellFillColor", Target::kCell, Kind::kColor, IID_ICELL_FILLCOLOR);
	v.add("tCellAttrFillTint", Target::kCell, Kind::kReal, IID_ICELL_FILLTINT);
	v.add("tTextCellVerticalJustification", Target::kCell, Kind::kInt, IID_ICELL_VJUST);
	v.add("tCellAttrRotation", Target::kCell, Kind::kInt, IID_ICELL_ROTATION);
	v.add("tCellFillOverprint", Target::kCell, Kind::kInt, IID_ICELL_FILLOVERPRINT);
	v.add_each("tCell{}StrokeOverprint", kSides, Target::kCell, Kind::kInt, IID_ICELL_LEFTSTROKE_OVERPRINT, 1);
	v.add_each("tCell{}StrokeGapOverprint", kSides, Target::kCell, Kind::kInt, IID_ICELL_LEFTSTROKE_GAPOVERPRINT, 1);
	v.add_each("tCell{}GapOverprint", kSides, Target::kCell, Kind::kInt, IID_ICELL_LEFTSTROKE_GAPOVERPRINT, 1);

	// Outer table edges: eight values per side.
	const NamedKind outer[] = {{"tOuter{}StrokeWeight", Kind::kReal}, {"tOuter{}StrokeType", Kind::kText},
		{"tCellOuter{}StrokeColor", Kind::kColor}, {"tOuter{}StrokeTint", Kind::kReal},
		{"tOuter{}GapColor", Kind::kColor}, {"tOuter{}GapTint", Kind::kReal},
		{"tTableOuter{}StrokeOverprint", Kind::kInt}, {"tOuter{}GapOverprint", Kind::kInt}};
	for (PMIID k = 0; k < 8; ++k)
		v.add_each(outer[k].pattern, kSides, Target::kTable, outer[k].kind, IID_ITABLE_LEFT_STROKE_WIDTH + k, 8);

	// Fill patterns of rows and columns.
	const NamedKind fill[] = {{"tTable{}FillPatternStartValue", Kind::kInt}, {"tTable{}FillPatternEndValue", Kind::kInt},
		{"tTable{}FillPatternFirstCount", Kind::kInt}, {"t{}FillPatFirstColor", Kind::kColor},
		{"tTable{}FillPatternFirstTint", Kind::kReal}, {"tTable{}FillPatternFirstOverprint", Kind::kInt},
		{"tTable{}FillPatternSecondCount", Kind::kInt}, {"t{}FillPatSecondColor", Kind::kColor},
		{"tTable{}FillPatternSecondTint", Kind::kReal}, {"tTable{}FillPatternSecondOverprint", Kind::kInt}};
	for (PMIID k = 0; k < 10; ++k)
		v.add_each(fill[k].pattern, {"Row", "Col"}, Target::kTable, fill[k].kind, IID_IROWFILL_START + k, 10);
	v.add("tTableFillPatternPriority", Target::kTable, Kind::kInt, IID_ITABLE_FILLPATTERN_PRIORITY);
	v.add("tStrokeOrder", Target::kTable, Kind::kInt, IID_ITABLE_STROKEORDER);

	// Stroke patterns of rows and columns.
	v.add("tTableRowStrokePatternStartVal", Target::kTable, Kind::kInt, IID_IROWSTROKE_START);
	v.add("tTableRowStrokePatternEndVal", Target::kTable, Kind::kInt, IID_IROWSTROKE_END);
	v.add("tTableColStrokePatternStartVal", Target::kTable, Kind::kInt, IID_ICOLSTROKE_START);
	v.add("tTableColStrokePatternEndVal", Target::kTable, Kind::kInt, IID_ICOLSTROKE_END);
	const NamedKind stroke[] = {{"tTable{}Count", Kind::kInt}, {"t{}Weight", Kind::kReal}, {"t{}Type", Kind::kText},
		{"t{}Color", Kind::kColor}, {"tTable{}Tint", Kind::kReal}, {"tTable{}Overprint", Kind::kInt},
		{"t{}GapColor", Kind::kColor}, {"t{}GapTint", Kind::kReal}, {"t{}GapOverprint", Kind::kInt}};
	const struct {
		const char* middle;  // the pattern's "{}"
		const char* colorMiddle;
		PMIID first;
	} strokes[] = {{"RowStrokePatternFirst", "RowStrokePatFirst", IID_IROWSTROKE_FIRST_COUNT},
		{"RowStrokePatternSecond", "RowStrokePatSecond", IID_IROWSTROKE_SECOND_COUNT},
		{"ColStrokePatternFirst", "ColStrokePatFirst", IID_ICOLSTROKE_FIRST_COUNT},
		{"ColStrokePatternSecond", "ColStrokePatSecond", IID_ICOLSTROKE_SECOND_COUNT}};
	for (const auto& p : strokes) {
		for (PMIID k = 0; k < 9; ++k) {
			const char* middle = stroke[k].kind == Kind::kColor && k == 3 ? p.colorMiddle : p.middle;
			v.add_each(stroke[k].pattern, {middle}, Target::kTable, stroke[k].kind, p.first + k, 0);
		}
	}
	return v;
}

const Vocabulary& vocabulary()
{
	static const Vocabulary v = build_vocabulary();
	return v;
}

bool verbose_has(const char* letter)
{
	return gArgs && std::strstr(static_cast<const char*>(gArgs->verbose), letter) != nullptr;
}

// Tables being read, one inside the other.
int gReadDepth = 0;
// Tables being written, one inside the other.
int gWriteDepth = 0;
// Tables read the first time are read dry (read_tables_dry).
bool gReadDry = true;

struct DepthGuard {
	int& depth;
	explicit DepthGuard(int& d) : depth(d) { ++depth; }
	~DepthGuard() { --depth; }
	DepthGuard(const DepthGuard&) = delete;
	DepthGuard& operator=(const DepthGuard&) = delete;
};

// The character at byte at is preceded by an odd number of backslashes.
bool escaped_at(std::string_view s, size_t at)
{
	size_t n = 0;
	while (n < at && s[at - 1 - n] == '\\')
		++n;
	return n % 2 == 1;
}

// The three symbols that cut cell contents: "<TableStart:" (1),
// "<TableEnd:" (2) and "<CellEnd:>" (3), found by next_sym, passing over
// escaped ones (plain text of a cell): a reader walking forward reads the
// bytes of a cell's content up to its end once, and never those past the
// symbol it stops at.
class SymbolFinder {
public:
	explicit SymbolFinder(const std::string& text) : fText(text) {}

	// The nearest symbol at or after from and its position; -1 when none.
	int next(size_t from, size_t& at) const
	{
		unsigned long p = 0;
		int which = next_sym(fText, static_cast<long>(from), p);
		while (which > 0 && escaped_at(fText, p))
			which = next_sym(fText, static_cast<long>(p + 1), p);
		at = which > 0 ? p : std::string::npos;
		return which;
	}

private:
	const std::string& fText;
};

// The byte behind the "<TableEnd:...>" that closes the table whose tags
// start at from; -1 when the text ends first.
int skip_table(const std::string& s, int from)
{
	SymbolFinder syms(s);
	int depth = 0;
	size_t at = 0;
	for (size_t p = static_cast<size_t>(from);; p = at + 1) {
		const int sym = syms.next(p, at);
		if (sym < 0)
			break;
		if (sym == 1)
			++depth;
		else if (sym == 2 && --depth <= 0) {
			const size_t end = s.find('>', at);
			return end == std::string::npos ? -1 : static_cast<int>(end + 1);
		}
	}
	return -1;
}

// Up to n integers of v separated by seps[0], seps[1], ...: stops at the
// first one that is missing or not a number. Answers how many were read.
int read_numbers(const std::string& v, const char* seps, int32* out, int n)
{
	const char* p = v.c_str();
	for (int k = 0; k < n; ++k) {
		if (k > 0) {
			while (*p == ' ' || *p == '\t')
				++p;
			if (*p != seps[k - 1])
				return k;
			++p;
		}
		char* end = nullptr;
		const long long x = std::strtoll(p, &end, 10);
		if (end == p)
			return k;
		out[k] = static_cast<int32>(x);
		p = end;
	}
	return n;
}

// The last real value text of a table's tags and its reading: the cells of
// a table mostly repeat the same few values tag after tag.
struct real_memo {
	std::string text;
	double value = 0;
	bool known = false;

	// What crealval::set_str_value reads from v.
	double read(std::string_view v)
	{
		if (!known || v != text) {
			value = to_real(cstring(std::string(v)));
			text = v;
			known = true;
		}
		return value;
	}
};

// The last span text of a cell start and the numbers read from it: the
// cells of a table mostly have the same span.
struct span_memo {
	std::string text;
	int32 span[2] = {1, 1};
	bool known = false;

	// The rows and columns the cell start's value v spans, as read_numbers
	// reads them (1 for each missing).
	const int32* read(std::string_view v)
	{
		if (!known || v != text) {
			text = v;
			span[0] = span[1] = 1;
			read_numbers(text, ",", span, 2);
			known = true;
		}
		return span;
	}
};

// A property of kind kind for iid from the tag value; null for none.
cproperty* make_property(const TagDef& def, std::string_view valueText, IDataBase* db, real_memo& reals)
{
	if (def.kind == Kind::kReal)
		return new crealval(reals.read(valueText), def.iid);
	const cstring value{std::string(valueText)};  // every byte, as the tag holds it
	cproperty* p = nullptr;
	switch (def.kind) {
	case Kind::kReal:
	case Kind::kNone:
		return nullptr;
	case Kind::kInt:
		p = new cint32val(0L, def.iid);
		break;
	case Kind::kText:
		return new cstringval(value, def.iid);
	case Kind::kTableAttr:
		return new ctableattr(value, def.iid);
	case Kind::kCellAttr:
		return new ctablecellattr(value, def.iid);
	case Kind::kColor:
		return new ccolor(db, value, def.iid);
	}
	p->set_str_value(value);
	return p;
}

Tables::ERowStartAtValue start_at(const std::string& v)
{
	if (v == "column")
		return Tables::eStartNextColumn;
	if (v == "frame")
		return Tables::eStartNextFrame;
	if (v == "page")
		return Tables::eStartNextPage;
	if (v == "oddpage")
		return Tables::eStartNextOddPage;
	if (v == "evenpage")
		return Tables::eStartNextEvenPage;
	return Tables::eStartAnywhere;
}

const char* start_at_name(Tables::ERowStartAtValue v)
{
	switch (v) {
	case Tables::eStartNextColumn:
		return "column";
	case Tables::eStartNextFrame:
		return "frame";
	case Tables::eStartNextPage:
		return "page";
	case Tables::eStartNextOddPage:
		return "oddpage";
	case Tables::eStartNextEvenPage:
		return "evenpage";
	default:
		return "anywhere";
	}
}

// Cell content in the form the cell story's import takes: the tagged-text
// mark in front and, without a nested table, every paragraph style tag but
// one at the very start on a new paragraph.
cstring cell_content(std::string_view text, bool inner)
{
	std::string out = "%!TT";
	if (inner) {
		out += text;
		return cstring(out);
	}
	static const std::string kPara = "<ParaStyle:";
	size_t from = 0;
	for (size_t at = text.find(kPara); at != std::string::npos; at = text.find(kPara, at + 1)) {
		if (at == 0 || escaped_at(text, at))
			continue;
		out.append(text, from, at - from);
		out += "\r\n";
		from = at;
	}
	out.append(text, from, std::string::npos);
	return cstring(out);
}

// The table size declared by "<TableStart:": false (after a warning) for
// more cells than a table may hold; otherwise limited to what its text could
// describe (remaining bytes of text behind the tag, at least 8 per cell, but
// 10000 cells are always allowed) with header and footer rows within the
// rows.
bool limit_size(int32& rows, int32& cols, int32& header, int32& footer, size_t remaining)
{
	const int32 r0 = rows, c0 = cols, h0 = header, f0 = footer;
	if (rows > 0 && cols > 0 &&
		(rows > ctablemodel::kMaxTableCells || cols > ctablemodel::kMaxTableCells / rows)) {
		CAlert::WarningAlert(cstring(nullptr, "Table of %ld rows and %ld columns refused: a table holds at most %ld cells",
			rows, cols, ctablemodel::kMaxTableCells));
		return false;
	}
	const int32 limit = static_cast<int32>(
		std::clamp<size_t>(remaining / 8, 10000, static_cast<size_t>(ctablemodel::kMaxTableCells)));
	rows = std::max<int32>(rows, 0);
	cols = std::clamp<int32>(cols, 0, limit);
	rows = std::min<int32>(rows, cols > 0 ? limit / cols : limit);
	header = std::clamp<int32>(header, 0, rows);
	footer = std::clamp<int32>(footer, 0, rows - header);
	if (rows != r0 || cols != c0 || header != h0 || footer != f0)
		wlog("Table size %ld,%ld:%ld:%ld out of range, read as %ld,%ld:%ld:%ld\n", r0, c0, h0, f0, rows, cols, header,
			footer);
	return true;
}

}  // namespace

cstring kept_cell_text(const cstring& text) { return cell_content(text, false); }

namespace {

// The vocabulary's entries found last, by their names: the cells of a table
// repeat a few tags.
class recent_tags {
public:
	// The entry of the tag tt whose name is one of those kept; null when none.
	const TagDef* find(std::string_view tt) const
	{
		if (tt.empty() || tt[0] == ':')
			return nullptr;
		for (const entry& e : fEntries) {
			const size_t n = e.name.size();
			if (e.def && tt.size() > n + 1 && tt[n + 1] == ':' && tt.compare(1, n, e.name) == 0)
				return e.def;
		}
		return nullptr;
	}
	// Keeps name (text that outlives the keeping) and its entry in place of
	// the one kept longest.
	void keep(std::string_view name, const TagDef* def)
	{
		fEntries[fNext] = entry{name, def};
		fNext = (fNext + 1) % kSize;
	}

private:
	static constexpr size_t kSize = 8;
	struct entry {
		std::string_view name;
		const TagDef* def = nullptr;
	};
	entry fEntries[kSize];
	size_t fNext = 0;
};

// The vocabulary's entry of the tag tt ("<Name:...>"); null (reported in a
// cell trace) for a tag of cell content.
const TagDef* table_tag_def(std::string_view tt)
{
	thread_local recent_tags recent;
	if (const TagDef* def = recent.find(tt))
		return def;
	const size_t colon = tt.find(':');
	if (colon == std::string_view::npos || colon < 1)
		return nullptr;
	const std::string_view name = tt.substr(1, colon - 1);
	const auto& byName = vocabulary().byName;
	if (const auto it = byName.find(name); it != byName.end()) {
		recent.keep(it->first, &it->second);
		return &it->second;
	}
	if (verbose_has("c") || verbose_has("*"))
		std::printf("Cell content starts with : '%.*s'\n", static_cast<int>(name.size()), name.data());
	return nullptr;
}

}  // namespace

void read_tables_dry(bool on) { gReadDry = on; }

bool is_table_tag(const cstring& tt) { return table_tag_def(static_cast<const std::string&>(tt)) != nullptr; }

size_t table_tag_count() { return vocabulary().byName.size(); }

cstring table_tag_name(PMIID iid, bool forCell)
{
	const auto& names = forCell ? vocabulary().cellNames : vocabulary().tableNames;
	const auto it = names.find(iid);
	return it == names.end() ? cstring() : cstring(it->second);
}

namespace {

// Rows a table kept as text being made again: the table, its (default) rows
// and the UIDs the cell stories take.
struct row_replay {
	ctablemodel* table;
	crows* rows;
	UID next;
	int32 step;
};

// The table tags one reading met, each with the tag that followed it: the
// rows and cells of a table repeat their tags in the same order, so the
// tag at a place is mostly the one that followed the tag before. A tag is
// told by its bytes alone (the tag search reads no byte outside the tag it
// finds), so a tag of the same bytes is the same tag wherever it stands.
class tag_sequence {
public:
	explicit tag_sequence(std::string_view text) : fText(text) {}

	// The entry of the tag at s when it is the one that followed the tag
	// met last, its length in len; null otherwise.
	const TagDef* predict(size_t s, int& len)
	{
		if (fLast < 0 || fEntries[fLast].next < 0)
			return nullptr;
		const entry& e = fEntries[fEntries[fLast].next];
		const size_t n = static_cast<size_t>(e.len);
		if (!e.def || n > fText.size() - s || std::memcmp(fText.data() + s, fText.data() + e.at, n) != 0)
			return nullptr;
		fLast = fEntries[fLast].next;
		len = e.len;
		return e.def;
	}
	// Keeps the tag of len bytes at s, found by the tag search, and its
	// entry def as the tag met last.
	void keep(size_t s, int len, const TagDef* def)
	{
		int k = 0;
		while (k < fCount && !(fEntries[k].len == len &&
								 std::memcmp(fText.data() + fEntries[k].at, fText.data() + s, static_cast<size_t>(len)) == 0))
			++k;
		if (k == fCount) {
			if (fCount < kSize) {
				++fCount;
			} else {
				k = fOldest;
				fOldest = (fOldest + 1) % kSize;
			}
			fEntries[k] = entry{s, len, def, -1};
		}
		if (fLast >= 0)
			fEntries[fLast].next = k;
		fLast = k;
	}
	// The tag met last, as an entry to go on from (follow).
	int last() const { return fLast; }
	// Goes on as if the tag of entry k (one last() gave) was met last.
	void follow(int k) { fLast = k >= 0 && k < fCount ? k : -1; }

private:
	static constexpr int kSize = 16;
	struct entry {
		size_t at = 0;  // where the tag stands in the text
		int len = 0;
		const TagDef* def = nullptr;
		int next = -1;  // the entry of the tag that followed it last
	};
	std::string_view fText;
	entry fEntries[kSize];
	int fCount = 0, fOldest = 0;
	int fLast = -1;
};

// The plain value tags that open a cell of rows made again or read dry (in
// a row, right after its start) and the properties they gave the cell, which
// started without any: the cells of a table mostly open with the same tags,
// and a cell whose text starts with the same bytes takes copies of those
// properties in place of reading the tags again (a cell read dry takes
// none: its tags are passed over as the dry reading passes over them).
struct cell_opening {
	size_t at = 0, len = 0;  // the tags' bytes in the text
	// Whether the last tag took the ">" after it: then the bytes say all,
	// else a ">" after them would be taken too.
	bool tookClose = false;
	int lastTag = -1;  // the tag_sequence entry of the last tag
	std::vector<std::unique_ptr<cproperty>> props;
	std::vector<void*> copies;  // the copies a cell takes, while they go in
	bool known = false;
	// Whether an opening is being read, and the cell it is read for (null
	// in a dry reading).
	bool reading = false;
	ccell* cell = nullptr;

	// Whether tags of kind def extend an opening.
	static bool plain(const TagDef& def)
	{
		return def.name == tag_name::kOther && def.target == Target::kCell &&
			(def.kind == Kind::kReal || def.kind == Kind::kInt || def.kind == Kind::kText);
	}
	// Whether the text t at at opens with the tags of the opening known.
	bool repeats_at(const std::string& t, size_t at) const
	{
		return known && len <= t.size() - at && std::memcmp(t.data() + at, t.data() + this->at, len) == 0 &&
			(tookClose || at + len >= t.size() || t[at + len] != '>');
	}
};

// Where the content of a cell stops: the next "<CellEnd:>" outside nested
// tables (end), else the own table's end (fallback); inner when nested tables
// come first.
struct cell_extent {
	int end = -1;
	int fallback = -1;
	bool inner = false;
};

// The state of reading one table's tags (read_table_tags).
struct table_reader {
	ctextmodel* owner;
	IDataBase* db;
	const cstring& txt;
	const std::string& t;
	int& s;
	row_replay* replay;

	UIDRef result = UIDRef::gNull;
	ctablemodel* table = nullptr;
	std::unique_ptr<clist_iterator<crow>> rows;
	// A table whose cells hold plain text only keeps the text of its rows
	// (ctablemodel::keep_rows_text): where they start, and the UIDs its
	// cell stories took, one step apart.
	int rowsAt = -1;
	bool keepable = true;
	UID firstUID;
	int32 uidStep = 0;
	int32 keptCells = 0;
	// Where the cells of the kept rows start, from rowsAt on: the kept
	// text is packed in pieces cut there.
	std::vector<uint32_t> cellStarts;
	std::unique_ptr<clist_iterator<ccell>> cells;
	// A table read the first time is read dry from its first row on: the
	// rows are only followed (row and cell numbers, whether the current cell
	// took text, the cells that did) until the table's end keeps their text.
	// Anything a kept table could not hold ends the dry reading: the reading
	// starts again at the first row and makes rows and cells.
	struct dry_state {
		bool on = false;
		bool tried = false;
		bool failed = false;
		int at = -1;  // the first "<RowStart:"
		int32 row = -1, cell = -1;
		bool cellFilled = false;
		int32 texts = 0;  // cells that took text
	} dry;
	crow* row = nullptr;
	int32 rowIndex = -1;
	ccell* cell = nullptr;
	int32 cellIndex = -1;
	int32 col = -1;
	cstring tableStyle, cellStyle;
	int32 stylePrio = 0;
	int sl;
	SymbolFinder syms;
	real_memo reals;
	span_memo spans;
	tag_sequence tags;
	cell_opening opening;

	table_reader(ctextmodel* o, IDataBase* d, const cstring& text, int& at, row_replay* r)
		: owner(o), db(d), txt(text), t(text), s(at), replay(r), sl(at), syms(t), tags(t)
	{
		table = replay ? replay->table : nullptr;
		rows = replay ? std::make_unique<clist_iterator<crow>>(replay->rows) : nullptr;
		keepable = !replay;
	}

	enum class step { next, end, fail };

	// A current cell to take text and properties.
	bool in_cell() const { return dry.on ? dry.cell >= 0 : cell != nullptr; }

	UIDRef read();
	step read_tag(std::string_view tt, int l, const TagDef& def);
	bool start_table(const cstring& value, int tagAt);
	void read_row_value(std::string_view name, const cstring& value);
	void start_cell(std::string_view value);
	void open_cell();
	void end_opening();
	cell_extent find_cell_end();
	void keep_cell_text(std::string_view text);
	void read_cell_text(std::string_view text, bool inner);
	void start_dry(int tagAt);
	void dry_tag(const TagDef& def, std::string_view value);
	void end_dry();
	bool keep_dry_rows();
	void keep_rows(UID first, int32 step);
};

UIDRef table_reader::read()
{
	for (;;) {
		int l = 0;
		// A table's start and style are never predicted: in a cell they
		// begin a nested table.
		const TagDef* def = s >= 0 && s == sl && static_cast<size_t>(s) < t.size() && t[static_cast<size_t>(s)] == '<'
			? tags.predict(static_cast<size_t>(s), l)
			: nullptr;
		std::string_view tt;
		if (def) {
			tt = std::string_view(t).substr(static_cast<size_t>(s), static_cast<size_t>(l));
		} else {
			s = ctextmodel::search_next_tag(txt, l, s);
			tt = s >= 0 ? std::string_view(t).substr(static_cast<size_t>(s), static_cast<size_t>(l))
						: std::string_view();
			// Once the table stands, a table start in a cell begins the
			// cell's content: a nested table.
			const bool nestedStart =
				table && in_cell() && (tt.starts_with("<TableStart:") || tt.starts_with("<TableStyle:"));
			def = s >= 0 && s == sl && !nestedStart && !tt.starts_with("<ParaStyle:") ? table_tag_def(tt) : nullptr;
			if (def && def->name != tag_name::kTableStart && def->name != tag_name::kTableStyle)
				tags.keep(static_cast<size_t>(s), l, def);
		}
		if (def) {
			const step next = read_tag(tt, l, *def);
			if (dry.failed)
				end_dry();
			else if (next == step::end)
				break;
			else if (next == step::fail)
				return UIDRef::gNull;
			continue;
		}

		if (opening.reading)
			end_opening();
		if (s < 0)
			s = sl;
		const cell_extent extent = find_cell_end();
		const int stop = extent.end >= 0 ? extent.end
			: extent.fallback >= 0		 ? extent.fallback
										 : static_cast<int>(t.size());
		if (in_cell() && stop > sl)
			read_cell_text(std::string_view(t).substr(static_cast<size_t>(sl), static_cast<size_t>(stop - sl)),
				extent.inner);
		if (dry.on && (dry.failed || (extent.end < 0 && extent.fallback <= sl))) {
			end_dry();  // also when the text ends inside the table
			continue;
		}
		if (extent.end >= 0) {
			s = extent.end + 10;
		} else if (extent.fallback > sl) {
			s = extent.fallback;  // the table's end is read next
		} else {
			s = -1;  // the text ends inside the cell
			break;
		}
		sl = s;
	}
	return result;
}

// One table tag tt of length l at s, def its vocabulary entry.
table_reader::step table_reader::read_tag(std::string_view tt, int l, const TagDef& def)
{
	const int tagAt = s;
	s += l;
	sl = s;
	const size_t colon = def.nameSize + 1;
	const std::string_view name = tt.substr(1, colon - 1);
	const std::string_view valueText = tt.substr(colon + 1, tt.size() - colon - 2);
	const tag_name kind = def.name;
	if (opening.reading &&
		!(cell_opening::plain(def) && cell == opening.cell && static_cast<size_t>(tagAt) == opening.at + opening.len))
		end_opening();
	if (kind == tag_name::kTableEnd) {
		if (dry.on)
			return keep_dry_rows() ? step::end : step::next;
		if (keepable && table && rowsAt >= 0)
			keep_rows(firstUID, uidStep == 0 ? 1 : uidStep);
		return step::end;
	}
	// Table tags among the rows are read once, with the table.
	if (rowsAt >= 0 && (kind == tag_name::kTableStyle || kind == tag_name::kTableStart ||
						   kind == tag_name::kColStart || kind == tag_name::kColWidth || def.target == Target::kTable)) {
		keepable = false;
		dry.failed = dry.on;
		if (replay || dry.on)
			return step::next;
	}
	// The closing ">" of a nested opening tag that the flattening leaves
	// (before plain cell text, an empty table's end, an empty row's end)
	// belongs to the tag: tagged text never holds a bare ">".
	bool tookClose = false;
	if (static_cast<size_t>(s) < t.size() && t[static_cast<size_t>(s)] == '>') {
		sl = ++s;
		tookClose = true;
	}
	if (kind == tag_name::kRowStart && rowsAt < 0 && !replay && table && !dry.tried && gReadDry)
		start_dry(tagAt);
	if (kind == tag_name::kCellStart && rowsAt >= 0 && keepable)
		cellStarts.push_back(static_cast<uint32_t>(tagAt - rowsAt));
	// A plain tag met while an opening is read extends it.
	if (opening.reading) {
		opening.len = static_cast<size_t>(s) - opening.at;
		opening.tookClose = tookClose;
		opening.lastTag = tags.last();
	}
	if (dry.on) {
		dry_tag(def, valueText);
		if (kind == tag_name::kCellStart && !dry.failed)
			open_cell();
		return step::next;
	}
	if (kind == tag_name::kOther) {
		cproperties* props = def.target == Target::kTable ? (table ? &table->fProperties : nullptr)
			: def.target == Target::kCell			   ? (cell ? &cell->fProperties : nullptr)
													   : nullptr;
		if (props)
			props->insert(make_property(def, valueText, db, reals));
		return step::next;
	}
	if (kind == tag_name::kCellStart) {
		start_cell(valueText);
		if (replay)
			open_cell();
		return step::next;
	}
	const cstring value{std::string(valueText)};
	if (kind == tag_name::kTableStyle) {
		tableStyle = value;
	} else if (kind == tag_name::kTableStart) {
		if (!table && !start_table(value, tagAt))
			return step::fail;
	} else if (kind == tag_name::kColStart) {
		++col;
	} else if (kind == tag_name::kColWidth) {
		if (table) {
			crealval w;
			w.set_str_value(value);
			table->SetColWidth(col, w.get_value());
		}
	} else if (kind == tag_name::kRowStart) {
		if (rowsAt < 0)
			rowsAt = tagAt;
		if (table) {
			if (!rows)
				rows = std::make_unique<clist_iterator<crow>>(&table->rows());
			row = row ? rows->next() : rows->first();
			rowIndex = row ? rowIndex + 1 : -1;
			cells = row ? std::make_unique<clist_iterator<ccell>>(&row->cells) : nullptr;
		}
		cell = nullptr;
		cellIndex = -1;
	} else if (kind == tag_name::kRowValue) {
		read_row_value(name, value);
	} else if (kind == tag_name::kCellStyle) {
		cellStyle = value;
	} else if (kind == tag_name::kStylePriority) {
		cint32val prio;
		prio.set_str_value(value);
		stylePrio = prio.get_value();
	}
	return step::next;
}

// Makes the table of a "<TableStart:>" tag at tagAt; false (s past the
// table) when its sizes do not fit the text or no table can be made.
bool table_reader::start_table(const cstring& value, int tagAt)
{
	int32 n[4] = {0, 0, 0, 0};
	read_numbers(value, ",::", n, 4);
	const bool fits = limit_size(n[0], n[1], n[2], n[3], t.size() - static_cast<size_t>(s));
	const UIDRef ref = fits ? ctablemodel::new_table_ref(db) : UIDRef::gNull;
	if (!ref.fDB) {
		s = skip_table(t, tagAt);
		return false;
	}
	// A table that may keep its rows as text (read dry) makes its rows at
	// the first row the reading makes, or when they are asked for.
	const bool rowsLater = !replay && gReadDry;
	table = new ctablemodel(ref, owner, n[0], n[1], n[2], n[3], tableStyle, nullptr, rowsLater);
	owner->fTableModels.AddModel(table);
	result = ref;
	rows = rowsLater ? nullptr : std::make_unique<clist_iterator<crow>>(&table->rows());
	row = nullptr;
	cell = nullptr;
	return true;
}

// The sizes and flags of the current row.
void table_reader::read_row_value(std::string_view name, const cstring& value)
{
	if (!row)
		return;
	if (name == "tRowAttrHeight" || name == "tRowAttrMinRowSize" || name == "tRowAttrMaxRowSize") {
		crealval h;
		h.set_str_value(value);
		if (name == "tRowAttrHeight")
			row->SetHeight(h.get_value());
		else if (name == "tRowAttrMaxRowSize")
			row->SetMaxHeight(h.get_value());
		else
			row->SetMinHeight(h.get_value(), 1);
		return;
	}
	cint32val flag;
	flag.set_str_value(value);
	if (name == "tRowAutoGrow")
		row->SetAutoGrow(flag.get_value() != 0);
	else if (name == "tRowKeeps")
		row->SetKeepWithNext(flag.get_value() != 0);
	else
		row->SetStartAt(start_at(value));
}

// Moves to the next cell of the row, gives it the style read before it and
// merges its span.
void table_reader::start_cell(std::string_view value)
{
	if (row) {
		cell = cell ? cells->next() : cells->first();
		cellIndex = cell ? cellIndex + 1 : -1;
	}
	const int32* span = spans.read(value);
	if (cell) {
		cell->fStyle = cellStyle;
		cell->fStylePrio = stylePrio;
		if (span[0] > 1 || span[1] > 1)
			table->Merge(GridArea(rowIndex, cellIndex, rowIndex + std::min<int32>(span[0], table->fRowNum),
				cellIndex + std::min<int32>(span[1], table->fColNum)));
	}
	cellStyle = cstring();
	stylePrio = 0;
}

// A cell of rows made again or read dry starts reading its opening tags:
// copies of the properties of the opening before it (none read dry) when
// its text starts with the same bytes (s past them), else the tags are read
// and kept as its opening.
void table_reader::open_cell()
{
	opening.reading = false;
	if (!dry.on && (!cell || cell->fProperties.length() != 0))
		return;
	const size_t at = static_cast<size_t>(s);
	if (opening.repeats_at(t, at)) {
		if (!dry.on) {
			// The kept properties have one interface ID each: their copies
			// go in as they are, in one step.
			opening.copies.clear();
			for (const auto& p : opening.props)
				opening.copies.push_back(p->duplicate(nullptr, nullptr));
			cell->fProperties.insert_all(kNoPosition, opening.copies.begin(), opening.copies.end());
		}
		s = sl = static_cast<int>(at + opening.len);
		tags.follow(opening.lastTag);
		return;
	}
	opening.reading = true;
	opening.cell = dry.on ? nullptr : cell;
	opening.at = at;
	opening.len = 0;
	opening.known = false;
}

// The opening of the cell being read ends: the properties its tags gave
// are kept for the cells after it (the bytes alone read dry).
void table_reader::end_opening()
{
	ccell* const c = opening.cell;
	opening.reading = false;
	opening.cell = nullptr;
	opening.props.clear();
	opening.known = dry.on && opening.len > 0;
	if (!c || opening.len == 0)
		return;
	clist_iterator<cproperty> it(&c->fProperties);
	for (cproperty* p = it.first(); p; p = it.next()) {
		cproperty* copy = p->duplicate(nullptr, nullptr);
		if (!copy) {
			opening.props.clear();
			return;
		}
		opening.props.emplace_back(copy);
	}
	// A list that holds an empty slot is not copied whole.
	opening.known = opening.props.size() == static_cast<size_t>(c->fProperties.length());
	if (!opening.known)
		opening.props.clear();
}

cell_extent table_reader::find_cell_end()
{
	cell_extent extent;
	int depthHere = 0;
	size_t at = 0;
	for (size_t p = static_cast<size_t>(s);; p = at + 1) {
		const int sym = syms.next(p, at);
		if (sym < 0)
			break;
		if (sym == 3 && depthHere == 0) {
			extent.end = static_cast<int>(at);
			break;
		}
		if (sym == 2 && depthHere == 0) {
			extent.fallback = static_cast<int>(at);
			break;
		}
		depthHere += sym == 1 ? 1 : sym == 2 ? -1 : 0;
		extent.inner = true;
	}
	return extent;
}

// Keeps the plain text of the current cell; the table stays keepable while
// the UIDs of its cell stories follow each other one step apart.
void table_reader::keep_cell_text(std::string_view text)
{
	if (replay) {
		cell->set_text_kept(cell_content(text, false), &replay->next);
		replay->next.uid += replay->step;
		return;
	}
	const bool had = cell->has_kept_text() || cell->made_textmodel();
	cell->set_text_kept(cell_content(text, false));
	if (had || !cell->has_kept_text() || cell->made_textmodel()) {
		keepable = false;
		return;
	}
	const UID uid = cell->kept_uid();
	if (keptCells == 0)
		firstUID = uid;
	else if (keptCells == 1 && (uid.uid - firstUID.uid == 1 || uid.uid - firstUID.uid == -1))
		uidStep = uid.uid - firstUID.uid;
	if (uid.uid != firstUID.uid + keptCells * uidStep || (keptCells > 0 && uidStep == 0))
		keepable = false;
	++keptCells;
}

// The content of the current cell: text without tables or hyperlinks (which
// take UIDs as they are read) is kept until the cell story is asked for, the
// rest goes into the cell story now.
void table_reader::read_cell_text(std::string_view text, bool inner)
{
	if (dry.on) {
		// Text kept by a cell that has none yet; any other content ends the
		// dry reading.
		dry.failed = inner || dry.cellFilled || text.find("<Hyperlink") != std::string_view::npos;
		dry.cellFilled = true;
		++dry.texts;
		return;
	}
	if (!inner && text.find("<Hyperlink") == std::string_view::npos) {
		keep_cell_text(text);
		return;
	}
	keepable = false;
	InterfacePtr<ctextmodel> story(cell, IID_ITEXTMODEL);
	if (story)
		story->insert_text(cell_content(text, inner), 0, true, nullptr, false, cstring(), ctextmodel::kRight);
}

// Begins the dry reading of the rows at the first "<RowStart:>" at tagAt.
void table_reader::start_dry(int tagAt)
{
	dry.on = true;
	dry.tried = true;
	dry.at = tagAt;
	rowsAt = tagAt;
}

// A tag of the rows read dry: what the full reading would do to its rows
// and cells is followed as far as a kept table can hold it.
void table_reader::dry_tag(const TagDef& def, std::string_view value)
{
	if (def.name == tag_name::kRowStart) {
		// A row past the table's rows would start over at its first row.
		dry.failed = dry.row + 1 >= table->fRowNum;
		++dry.row;
		dry.cell = -1;
		dry.cellFilled = false;
	} else if (def.name == tag_name::kCellStart) {
		// Past the row's cells the full reading starts over at its first
		// cell; a span merges cells.
		const int32* span = spans.read(value);
		dry.failed = dry.cell + 1 >= table->fColNum || span[0] > 1 || span[1] > 1;
		++dry.cell;
		dry.cellFilled = false;
	} else if (def.target == Target::kCell && dry.cell >= 0) {
		// Colours and data attributes may look up or report more than the
		// value itself.
		dry.failed = def.kind != Kind::kReal && def.kind != Kind::kInt && def.kind != Kind::kText;
	}
}

// Ends a dry reading that met what a kept table cannot hold: the reading
// goes on at the first row and makes the rows.
void table_reader::end_dry()
{
	// The opening read dry is forgotten: the rows are read again.
	opening.reading = false;
	opening.known = false;
	s = sl = dry.at;
	rowsAt = -1;
	cellStarts.clear();
	dry.on = false;
	dry.failed = false;
}

// At the end of a table read dry: the cells that took text take their UIDs
// (as the full reading gives them, one after the other) and the table keeps
// the rows' text; false (the dry reading failed) when the UIDs do not
// follow each other.
bool table_reader::keep_dry_rows()
{
	IDataBase* cellDB = table->fUIDRef.fDB;
	UID first;
	int32 step = 0;
	for (int32 k = 0; k < dry.texts && !dry.failed; ++k) {
		const UID uid = cellDB->get_next_uid();
		if (k == 0)
			first = uid;
		else if (k == 1 && (uid.uid - first.uid == 1 || uid.uid - first.uid == -1))
			step = uid.uid - first.uid;
		dry.failed = uid.uid != first.uid + k * step || (k > 0 && step == 0);
	}
	if (dry.failed)
		return false;
	keep_rows(first, step == 0 ? 1 : step);
	return true;
}

// The table keeps the text of its rows, from rowsAt up to s, its cell
// stories taking the UIDs first, first + step, ...
void table_reader::keep_rows(UID first, int32 step)
{
	ctablemodel::kept_rows kept;
	kept.source = std::string_view(t).substr(static_cast<size_t>(rowsAt), static_cast<size_t>(s - rowsAt));
	kept.first = first;
	kept.step = step;
	kept.cuts = std::move(cellStarts);
	table->keep_rows_text(std::move(kept));
}

// Reads the table whose tags start at byte s of txt for the story owner
// (ctextmodel::read_table); with replay the rows of replay->table from its
// kept text instead (s at its first "<RowStart:").
UIDRef read_table_tags(ctextmodel* owner, IDataBase* db, const cstring& txt, int& s, row_replay* replay)
{
	const std::string& t = txt;
	if (t.empty() || !db || s < 0 || static_cast<size_t>(s) >= t.size())
		return UIDRef::gNull;
	if (gReadDepth >= ctablemodel::kMaxTableNesting) {
		wlog("Tables nested deeper than %d levels: the inner table at byte %d is left out\n",
			ctablemodel::kMaxTableNesting, s);
		s = skip_table(t, s);
		return UIDRef::gNull;
	}
	DepthGuard depth(gReadDepth);
	table_reader reader(owner, db, txt, s, replay);
	return reader.read();
}

}  // namespace

UIDRef ctextmodel::read_table(const cstring& txt, int& s)
{
	return read_table_tags(this, fUIDRef.fDB ? fUIDRef.fDB : fDB, txt, s, nullptr);
}

void ctablemodel::make_kept_rows(const kept_rows& kept) const
{
	auto* self = const_cast<ctablemodel*>(this);
	add_default_rows();
	row_replay replay{self, &fRowList, kept.first, kept.step};
	cstring text;
	static_cast<std::string&>(text) = kept.unpacked();  // taken over, not copied
	if (text.empty())
		wlog("Table %ld: its kept rows do not unpack; its cells are left empty\n", static_cast<long>(fUIDRef.fUID.uid));
	int s = 0;
	read_table_tags(fParent, fUIDRef.fDB, text, s, &replay);
}

cstring ctablemodel::get_tagged_text()
{
	if (gWriteDepth >= kMaxTableNesting) {
		wlog("Tables nested deeper than %d levels: the inner table %ld is not written\n", kMaxTableNesting,
			static_cast<long>(fUIDRef.fUID.uid));
		return cstring();
	}
	DepthGuard depth(gWriteDepth);

	std::string out;
	out += cstring(nullptr, "<TableStyle:%s>", fStyle.c_str());
	out += cstring(nullptr, "<TableStart:%ld,%ld:%ld:%ld", fRowNum, fColNum, fHeaderRows, fFooterRows);
	out += "<tCellDefaultCellType:Text>";
	cproperty* qz = GetProperty(IID_IDATALINKTABLETABLEATTR, nullptr);
	// Attributes that hold only the defaults are written as the empty tag
	// they are read from.
	static const std::string kDefaultAttr(DataLinkTableTableAttr(nullptr).WriteToString(false));
	std::string attr(qz ? qz->write(cproperty::kContent) : cstring());
	if (attr == kDefaultAttr)
		attr.clear();
	out += "<qzTable:" + attr + ">";
	// The table's own properties, which the reader takes back.
	clist_iterator<cproperty> tprops(&fProperties);
	for (cproperty* p = tprops.first(); p; p = tprops.next()) {
		const cstring name = table_tag_name(p->fInterfaceID, false);
		if (!name.empty() && p->fInterfaceID != IID_IDATALINKTABLETABLEATTR)
			out += "<" + std::string(name) + ":" + std::string(p->write(cproperty::kContent)) + ">";
	}
	out += ">";
	for (int32 c = 0; c < fColNum; ++c)
		out += cstring(nullptr, "<ColStart:<tColAttrWidth:%f>>", GetColWidth(c).fRealValue);
	clist_iterator<crow> rows(&this->rows());
	for (crow* row = rows.first(); row; row = rows.next()) {
		out += "<RowStart:";
		out += cstring(nullptr, "<tRowAttrHeight:%f>", row->GetHeight().fRealValue);
		out += cstring(nullptr, "<tRowAttrMinRowSize:%f>", row->GetMinHeight(true).fRealValue);
		out += cstring(nullptr, "<tRowAttrMaxRowSize:%f>", row->GetMaxHeight().fRealValue);
		out += cstring(nullptr, "<tRowAutoGrow:%d>", row->GetAutoGrow() ? 1 : 0);
		if (row->GetKeepWithNext())
			out += "<tRowKeeps:1>";
		if (row->GetStartAt() != Tables::eStartAnywhere)
			out += cstring(nullptr, "<tStartOn:%s>", start_at_name(row->GetStartAt()));
		out += ">";
		clist_iterator<ccell> cells(&row->cells);
		int32 c = 0;
		for (ccell* cell = cells.first(); cell && c < fColNum; cell = cells.next(), ++c) {
			const GridSpan sp = cell->GetSpan();
			out += cstring(nullptr, "<CellStyle:%s><StylePriority:%ld><CellStart:%ld,%ld", cell->fStyle.c_str(),
				cell->fStylePrio, std::max<int32>(sp.height, 1), std::max<int32>(sp.width, 1));
			clist_iterator<cproperty> props(&cell->fProperties);
			for (cproperty* p = props.first(); p; p = props.next()) {
				const cstring name = table_tag_name(p->fInterfaceID, true);
				if (!name.empty())
					out += "<" + std::string(name) + ":" + std::string(p->write(cproperty::kContent)) + ">";
			}
			out += ">";
			if (ctextmodel* story = cell->get_textmodel())
				out += story->get_text(0, -1, ctextmodel::kTaggedText, true, false);
			out += "<CellEnd:>";
		}
		for (; c < fColNum; ++c)
			out += "<CellStyle:><StylePriority:1><CellStart:1,1><CellEnd:>";
		out += "<RowEnd:>";
	}
	out += "<TableEnd:>";
	return cstring(out);
}
