// Table references: the validity tests, address normalisation, finding,
// counting, creating and removing tables in stories, row and column counts.

#include "edit/table/tablescript.h"

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "document/interfaceptr.h"
#include "edit/table/tablescript.h"
#include "tables/rowheights.h"
#include "text/ctextmodel.h"

namespace table {

bool uid_test(const UIDRef& table) { return table.fUID.uid != 0; }
bool ref_test(const UIDRef& table) { return table.fDB && table.fUID.uid != 0; }

// Called for nearly every slot access of a table build: an object of exactly
// the table class is taken without the general cast; anything else (a derived
// class, an auto-deleted object) goes the general way.
ctablemodel* model(const UIDRef& table)
{
	if (!ref_test(table))
		return nullptr;
	cdocobject* found = ::QueryInterface(table, IID_ITABLEMODEL);
	if (!found)
		return nullptr;
	if (typeid(*found) == typeid(ctablemodel) && !found->get_autodelete())
		return static_cast<ctablemodel*>(found);
	InterfacePtr<ctablemodel> t(table, IID_ITABLEMODEL);
	return t.get();
}

namespace {

// The anchors of a text, as (character position, UID) pairs, in text order.
struct anchor_hit {
	// Counted in characters from the start of the scanned text, so it is a story position only
	// when the scan began at 0.
	long pos;
	UID uid;
};
std::vector<anchor_hit> anchors_of(const std::string& text)
{
	std::vector<anchor_hit> hits;
	long chars = 0;
	size_t counted = 0;
	// A failed match moves on by one byte only, so in "TTTT12345678" the try at 0 fails and the
	// anchor at 1 is found.
	for (size_t at = text.find("TTT"); at != std::string::npos; at = text.find("TTT", at + 1)) {
		// An anchor takes 11 bytes, TTT and eight digits; with fewer left no later match can fit
		// either.
		if (at + 11 > text.size())
			break;
		if (!std::all_of(text.begin() + static_cast<long>(at) + 3, text.begin() + static_cast<long>(at) + 11,
				[](char ch) { return ch >= '0' && ch <= '9'; }))
			continue;
		// UTF-8 continuation bytes are not counted, so an anchor after one two-byte letter has at
		// 2 but pos 1. The counter runs on between hits, which keeps the whole scan to one pass.
		for (; counted < at; ++counted)
			if ((static_cast<unsigned char>(text[counted]) & 0xC0) != 0x80)
				++chars;
		hits.push_back({chars, ctablemodel::get_uid_from_anchor(cstring(text.substr(at, ctablemodel::kAnchorChars)))});
		// Together with the at + 1 of the loop this resumes right behind the 11 bytes.
		at += 10;
	}
	return hits;
}

std::string plain_range(ctextmodel* text, long start, long len)
{
	return text->get_text(static_cast<int32>(std::max(start, 0L)), static_cast<int32>(len < 0 ? -1 : len),
		ctextmodel::kPlain);
}

}  // namespace

long get_anchorpos(const UIDRef& table, long* len)
{
	// Set before any test, so len is filled even when the answer is -1.
	if (len)
		*len = ctablemodel::kAnchorChars;
	ctablemodel* t = model(table);
	ctextmodel* story = t ? t->GetParent() : nullptr;
	if (!story)
		return -1;
	for (const anchor_hit& h : anchors_of(plain_range(story, 0, -1)))
		if (h.uid == table.fUID)
			return h.pos;
	return -1;
}

UIDRef get_nth(ctextmodel* text, long index, long textStart, long textLen)
{
	if (!text || !text->fUIDRef.fDB)
		return UIDRef::gNull;
	const std::vector<anchor_hit> hits = anchors_of(plain_range(text, textStart, textLen));
	for (size_t i = 0; i < hits.size(); ++i) {
		// An index below 0 passes here at once and takes the first anchor.
		if (static_cast<long>(i) < index)
			continue;
		const UIDRef ref(text->fUIDRef.fDB, hits[i].uid);
		if (model(ref))
			return ref;
		// Only the anchor at index is tried; when it has no model, later anchors are not taken in
		// its place.
		break;
	}
	// The story's own model list is asked only for the whole text, because its numbering knows
	// nothing of a text range.
	if (textStart < 0 && textLen == -1 && index >= 0) {
		const UID uid = text->fTableModels.GetNthModelUID(static_cast<int32>(index));
		if (uid.uid != 0)
			return UIDRef(text->fUIDRef.fDB, uid);
	}
	return UIDRef::gNull;
}

long count(ctextmodel* text, long textStart, long textLen)
{
	if (!text)
		return 0;
	// A negative start counts the story's models and ignores textLen; otherwise anchors are
	// counted without testing that each has a model.
	if (textStart < 0)
		return text->fTableModels.GetModelCount(false);
	return static_cast<long>(anchors_of(plain_range(text, textStart, textLen)).size());
}

UIDRef create(ctextmodel* text, long insertion, long rows, long cols, const PMReal& height, const PMReal& width,
	int header, int footer)
{
	if (!text || rows < 1 || cols < 1 || rows > ctablemodel::kMaxTableCells || cols > ctablemodel::kMaxTableCells)
		return UIDRef::gNull;
	// create_table takes the width before the height, the reverse of this function's parameters.
	const UIDRef ref = text->create_table(static_cast<int32>(insertion), static_cast<int32>(rows),
		static_cast<int32>(cols), header, footer, width, height, cstring());
	// The rows are as high as asked at least, and grow with their text.
	if (ctablemodel* t = model(ref); t && height > 0)
		for (int32 r = 0; r < t->GetTotalRows().count; ++r)
			SetRowHeight(t, r, height, height, PMReal(-2.0), true);
	return ref;
}

long remove(const UIDRef& table)
{
	ctablemodel* t = model(table);
	if (!t)
		return tableNotFoundErr;
	ctextmodel* story = t->GetParent();
	long len = 0;
	const long pos = get_anchorpos(table, &len);
	if (!story || pos < 0)
		return -1;
	// The table is removed by deleting its anchor text from the story, so the answer is that of
	// delete_text.
	return story->delete_text(static_cast<int32>(pos), static_cast<int32>(len));
}

long rows(const UIDRef& table, row_type type)
{
	ctablemodel* t = model(table);
	// 0 stands for a missing table as well as for no rows of the type.
	if (!t)
		return 0;
	switch (type) {
	case kHeaderRows: return t->GetHeaderRows().count;
	case kBodyRows: return t->GetBodyRows().count;
	case kFooterRows: return t->GetFooterRows().count;
	default: return t->GetTotalRows().count;
	}
}

long columns(const UIDRef& table)
{
	ctablemodel* t = model(table);
	return t ? t->GetTotalCols().count : 0;
}

namespace {
bool justify_range(int32& start, int32& count, int32 total)
{
	if (start < 0)
		start = 0;
	if (start >= total)
		return false;
	// With 10 rows, start 8 and count 5 become 8 and 2, and count -1 also gives 2. A count of 0
	// stays 0 and is accepted.
	if (count < 0 || start + count > total)
		count = total - start;
	return true;
}
}  // namespace

bool justify_cells(const UIDRef& table, RowRange& r)
{
	ctablemodel* t = model(table);
	return t && justify_range(r.start, r.count, t->GetTotalRows().count);
}

bool justify_cells(const UIDRef& table, ColRange& r)
{
	ctablemodel* t = model(table);
	return t && justify_range(r.start, r.count, t->GetTotalCols().count);
}

bool justify_cells(const UIDRef& table, GridAddress& a)
{
	ctablemodel* t = model(table);
	if (!t)
		return false;
	const int32 nr = t->GetTotalRows().count, nc = t->GetTotalCols().count;
	// Every negative row means the last: with 5 rows, -1 and -7 both become 4. In a table without
	// rows this gives -1, which the next test refuses.
	if (a.row < 0)
		a.row = nr - 1;
	if (a.row < 0 || a.row >= nr)
		return false;
	if (a.col < 0)
		a.col = nc - 1;
	return a.col >= 0 && a.col < nc;
}

bool justify_cells(const UIDRef& table, GridArea& a)
{
	if (!model(table))
		return false;
	// Edges are exclusive, so top 2 with bottom 2 is empty and refused; a negative edge is exempt
	// because it means the end.
	if ((a.bottomRow >= 0 && a.bottomRow <= a.topRow) || (a.rightCol >= 0 && a.rightCol <= a.leftCol))
		return false;
	// Edges become counts so that the range rules apply: in 4 rows, top 1 and bottom 9 give count
	// 8, cut to 3, and so bottom 4.
	RowRange r(a.topRow, a.bottomRow < 0 ? -1 : a.bottomRow - a.topRow);
	ColRange c(a.leftCol, a.rightCol < 0 ? -1 : a.rightCol - a.leftCol);
	if (!justify_cells(table, r) || !justify_cells(table, c))
		return false;
	// Written only after both ranges pass, so a refused area keeps the caller's values.
	a = GridArea(r.start, c.start, r.start + r.count, c.start + c.count);
	return true;
}

}  // namespace table
