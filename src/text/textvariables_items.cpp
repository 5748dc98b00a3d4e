// Pages and page items for the text variables (textvariables_items.h).

#include "text/textvariables_items.h"

#include <algorithm>
#include <map>
#include <utility>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"

namespace {

// item, or the members of a group (and of groups in it) in their order.
void add_frames(chierarchy* item, std::vector<chierarchy*>& out)
{
	// Null children are dropped here, so the lists built from this hold no null and callers use
	// the entries unchecked.
	if (!item)
		return;
	if (item->fGroupData) {
		for (int32 i = 0; i < item->GetChildCount(); ++i)
			add_frames(item->QueryChild(i), out);
		return;
	}
	out.push_back(item);
}

std::vector<chierarchy*> frames_of(cpage* page)
{
	std::vector<chierarchy*> out;
	if (page) {
		for (int32 i = 0; i < page->count_children(); ++i)
			add_frames(page->get_nth(i), out);
	}
	return out;
}

// The answers of the last section lookups, valid for one numbering stamp.
struct section_cache {
	uint64_t stamp = 0;
	const cdocument* doc = nullptr;
	std::map<int32, int32> lastOfStart;
} stSections;

}  // namespace

int32 textvariables_items::last_page_of_section(cdocument* doc, int32 index)
{
	if (!doc || !doc->fDocPages)
		return index;
	const int32 start = doc->get_section_start_index(index);
	// The cache holds answers for one document and one numbering stamp; a change of either drops
	// them all before the lookup.
	if (stSections.stamp != pagenumbering::stamp() || stSections.doc != doc) {
		stSections = section_cache();
		stSections.stamp = pagenumbering::stamp();
		stSections.doc = doc;
	}
	// A kept answer that lies before index cannot be its section's last page, so it is counted
	// anew and overwritten.
	if (auto it = stSections.lastOfStart.find(start); it != stSections.lastOfStart.end() && it->second >= index)
		return it->second;
	const int32 section = doc->fDocPages->GetSectionIndex(doc->GetNthPageUID(index));
	const int32 count = doc->count_pages();
	int32 last = index;
	// Counting starts at index, not at the section's start. With a section on positions 3 to 6 and
	// index 4, last moves to 5 and 6 and stops at 7; 6 is then kept under start 3 and also answers
	// index 3 or 5.
	while (last + 1 < count && doc->fDocPages->GetSectionIndex(doc->GetNthPageUID(last + 1)) == section)
		++last;
	stSections.lastOfStart[start] = last;
	return last;
}

std::vector<chierarchy*> textvariables_items::frames_by_position(cpage* page, bool reversed)
{
	std::vector<chierarchy*> frames = frames_of(page);
	std::vector<std::pair<PMRect_, chierarchy*>> boxed;
	boxed.reserve(frames.size());
	// Each box is fetched once up front, so the comparisons of the sort work on stored values.
	for (chierarchy* f : frames)
		boxed.emplace_back(f->get_bbox(chierarchy::kInnerPath, nullptr), f);
	// Tops 10 and 10 with lefts 50 and 20 put the second frame first; left counts only when
	// neither top is clearly smaller.
	std::stable_sort(boxed.begin(), boxed.end(), [](const auto& a, const auto& b) {
		const double ta = ToDouble(a.first.top), tb = ToDouble(b.first.top);
		if (ta < tb - 1e-8)
			return true;
		return !(tb < ta - 1e-8) && ToDouble(a.first.left) < ToDouble(b.first.left) - 1e-8;
	});
	for (size_t i = 0; i < boxed.size(); ++i)
		frames[i] = boxed[i].second;
	// Frames at equal places are turned round too, so they come out against their page order.
	if (reversed)
		std::reverse(frames.begin(), frames.end());
	return frames;
}

std::vector<chierarchy*> textvariables_items::intersections(chierarchy* frame)
{
	std::vector<chierarchy*> out;
	cpage* own = frame ? frame->get_page() : nullptr;
	if (!own)
		return out;
	// Boxes are page coordinates: the pages of a spread stand side by side.
	std::vector<std::pair<PMRect_, chierarchy*>> items;
	PMRect_ ownBox = frame->get_bbox(chierarchy::kOuterPath, nullptr);
	cspread* spread = own->get_spread();
	double x = 0;
	for (int32 p = 0; p < (spread ? spread->count_pages() : 1); ++p) {
		cpage* page = spread ? spread->fPages.get_object(p) : own;
		if (!page)
			continue;
		// ownBox gets its spread position only when the loop reaches its page, so the comparison
		// has to wait until all pages are collected. After a first page 600 wide, a left edge of
		// 50 becomes 650.
		if (page == own)
			ownBox.MoveRel(x, 0);
		for (chierarchy* f : frames_of(page)) {
			PMRect_ box = f->get_bbox(chierarchy::kOuterPath, nullptr);
			box.MoveRel(x, 0);
			items.emplace_back(box, f);
		}
		x += ToDouble(page->fSize.x);
	}
	out.push_back(frame);
	// Back first in the lists: the topmost item comes first here.
	for (auto it = items.rbegin(); it != items.rend(); ++it) {
		if (it->second != frame && Intersect(ownBox, it->first))
			out.push_back(it->second);
	}
	return out;
}

cstring textvariables_items::para_match(ctextmodel* story, const cstring& styleName, bool first)
{
	cstring value;
	int32 start = 0;
	for (;;) {
		int32 length = 0;
		cstring name;
		start = story->FindSurroundingParagraph(start, &length, false, false, &name);
		// A length of zero must end the loop, as start would no longer advance.
		if (start < 0 || length <= 0)
			break;
		// Without first, each match replaces the one before, so an empty last paragraph gives ""
		// even when earlier ones had text.
		if (name == styleName) {
			// Without its paragraph end; an empty paragraph gives nothing.
			value = length > 1 ? story->get_text(start, length - 1, ctextmodel::kPlain) : cstring();
			if (first)
				break;
		}
		start += length;
	}
	return value;
}

cstring textvariables_items::char_match(ctextmodel* story, const cstring& styleName, bool first)
{
	cstring value;
	ctext* text = story->get_ctext();
	if (!text)
		return value;
	const int32 end = story->GetPrimaryStoryThreadSpan() - 1;
	clist_iterator<ctext::style> it(&text->fStyles);
	for (ctext::style* st = it.first(); st; st = it.next()) {
		if (st->get_name() != "CharStyle" || !st->is_start() || st->get_content() != styleName)
			continue;
		// The range ends at the next character style run.
		int32 to = end;
		// The search ahead runs on a copy, so the outer loop goes on from st.
		clist_iterator<ctext::style> behind = it;
		for (ctext::style* n = behind.next(); n; n = behind.next()) {
			// Any later CharStyle entry ends the range, whatever its content. A start at 5 and the
			// next entry at 12 give 7 characters from 5.
			if (n->get_name() == "CharStyle" && n->get_pos() >= st->get_pos()) {
				to = n->get_pos();
				break;
			}
		}
		// An empty range is passed over and does not count as the first match, unlike an empty
		// paragraph in para_match.
		if (to > st->get_pos()) {
			value = story->get_text(st->get_pos(), to - st->get_pos(), ctextmodel::kPlain);
			if (first)
				break;
		}
	}
	return value;
}
