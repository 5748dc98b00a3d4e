/*
 * Finds the style in force at a position by replaying the story's runs in list order, then reads
 * on to where that style gives way to another. get_style drives both passes and hands the runs to
 * get_local_style, whose para argument carries the current paragraph style from run to run, so
 * none may be skipped or reordered. Positions behind the primary text are first mapped into their
 * cell's story, and the start found there is mapped back. Cells without text take
 * get_style_of_cell instead.
 */
#include "edit/textstyles.h"

#include <iterator>
#include <memory>
#include <vector>

#include "document/cdocument.h"
#include "sdk/calert.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace {

// Indexed by the bool paraStyle, false for entry 0 and true for entry 1, so the order matters.
constexpr PMIID kKind[2] = {IID_ICHARSTYLE, IID_IPARASTYLE};

cstyle* root_style(cdocument* doc, bool paraStyle)
{
	cstyles* list = doc ? doc->find_style_list(kKind[paraStyle]) : nullptr;
	return list ? list->find(cstring()) : nullptr;
}

std::vector<ctext::style*> runs_of(ctext* text)
{
	std::vector<ctext::style*> runs;
	clist_iterator<ctext::style> it(&text->fStyles);
	for (ctext::style* st = it.first(); st; st = it.next())
		runs.push_back(st);
	return runs;
}

// The name behind the last colon; "" for a name ending in one.
cstring last_part(const cstring& name)
{
	const size_t c = name.rfind(':');
	return c == std::string::npos ? name : cstring(name.substr(c + 1));
}

}  // namespace

bool get_local_style(cdocument* doc, ctext::style* st, int32 pos, bool paraStyle, cstring& styleName,
	int32& runBegin, cstyle*& para, const cstring& rootname, bool& wasSet)
{
	wasSet = false;
	if (!st)
		return true;
	if (pos >= 0 && st->get_pos() > pos)
		return false;
	const cstring name = st->get_name();
	if (name.empty())
		return true;
	if (paraStyle && name == "ParaStyle") {
		const cstring content = st->get_content();
		if (content.empty()) {
			// An empty run moves on from the style before it: after "A", whose next style is "B",
			// it gives "B". Once a style is not found, para is null, and empty runs give the root
			// name until a run names a known style again.
			if (para)
				para = doc ? doc->find_style(para->get_next(), IID_IPARASTYLE) : nullptr;
			styleName = para ? para->get_name(false) : rootname;
		} else {
			para = doc ? doc->find_style(content, IID_IPARASTYLE) : nullptr;
			styleName = content;
		}
		runBegin = st->get_pos();
		wasSet = true;
	} else if (!paraStyle && name == "CharStyle") {
		const cstring content = st->get_content();
		styleName = content.empty() ? rootname : content;
		runBegin = st->get_pos();
		wasSet = true;
	}
	return true;
}

bool continuing_charstyle(ctext::style* st, ctext::styles* styles, const cstring& styleName)
{
	if (!st || !styles || st->get_name() != "CharStyle" || !st->get_content().empty())
		return false;
	bool result = false;
	clist_iterator<ctext::style> it(styles);
	ctext::style* r = it.first();
	while (r && r != st)
		r = it.next();
	// The last CharStyle in the window decides. With st at 10, a run at 11 still counts and one at
	// 12 ends the search, which relies on the list being in position order.
	for (r = r ? it.next() : nullptr; r && r->get_pos() <= st->get_pos() + 1; r = it.next())
		if (r->get_name() == "CharStyle")
			result = r->get_content() == styleName;
	return result;
}

int32 get_style_of_cell(cdocument* doc, ccell* cell, bool paraStyle, cstring& styleName)
{
	if (!doc)
		return -1;
	if (!paraStyle) {
		cstyle* root = root_style(doc, false);
		styleName = root ? root->get_name(false) : cstring();
		return 0;
	}
	if (!cell)
		return -1;
	if (!cell->fStyle.empty() && cell->fTable) {
		const GridAddress a = cell->GetAddress();
		auto* v = dynamic_cast<cstringval*>(
			cell->fTable->GetProperty(a.row, a.col, IID_ICELL_PARASTYLE, false, true, nullptr));
		if (!v)
			return -1;
		styleName = v->get_value();
		return 0;
	}
	if (cell->fTable)
		styleName = cell->fTable->get_surrounding_parastyle(false);
	return -1;
}

int32 get_style(ctextmodel* itextModel, int32 ipos, bool paraStyle, cstring& styleName, int32& runBegin,
	int32& runLength, bool completePath, bool)
{
	int32 result = -1;
	styleName = cstring();
	runBegin = 0;
	runLength = 0;
	cdocument* doc = itextModel && itextModel->fDB ? itextModel->fDB->get_document() : nullptr;
	if (itextModel && doc && ipos <= itextModel->TotalLength()) {
		ctextmodel* story = itextModel;
		int32 pos = ipos;
		ccell* cell = nullptr;
		bool done = false;
		if (ipos >= itextModel->GetPrimaryStoryThreadSpan()) {
			ctextmodel* cellStory = nullptr;
			pos = itextModel->id_index_2_pdf_index(ipos, cellStory, &cell);
			if (!cellStory || !cellStory->fText) {
				result = get_style_of_cell(doc, cell, paraStyle, styleName);
				if (result == 0)
					runBegin = ipos, runLength = 1;
				done = true;
			} else {
				story = cellStory;
			}
		}
		if (!done && story->fText) {
			cstyle* root = root_style(doc, paraStyle);
			const cstring rootname = root ? root->get_name(false) : cstring();
			cstyle* para = nullptr;
			styleName = rootname;
			const std::vector<ctext::style*> runs = runs_of(story->fText);
			size_t i = 0;
			bool wasSet = false;
			// A negative ipos switches off the position test, so this loop applies all runs and
			// yields the style at the story's end.
			for (; i < runs.size(); ++i)
				if (!get_local_style(doc, runs[i], pos, paraStyle, styleName, runBegin, para, rootname, wasSet))
					break;
			int32 end = runBegin;
			bool ended = false;
			// i still stands at the first run behind pos. The runs from here on write to name and
			// end, so styleName and runBegin keep their results. With "Bold" set at 4 and ended at
			// 9, position 6 gives begin 4 and length 5.
			for (; i < runs.size() && !ended; ++i) {
				cstring name = styleName;
				if (get_local_style(doc, runs[i], -1, paraStyle, name, end, para, rootname, wasSet) && wasSet &&
					name != styleName && !continuing_charstyle(runs[i], &story->fText->fStyles, styleName))
					ended = true;
			}
			if (!ended)
				end = story->GetPrimaryStoryThreadSpan();
			runLength = end - runBegin;
			if (cell) {
				runBegin = itextModel->pdf_index_2_id_index(runBegin, cell);
				runLength += 1;
			}
			result = 0;
		}
	}
	if (!completePath)
		styleName = last_part(styleName);
	return result;
}

}  // namespace textmodel
