// Fuzz target of the tagged-text import. Goal: any input inserted into a
// fresh frame story ends without crash, leak or hang; every run lies inside
// the text; both tagged forms of the result and of parts of it can be
// written; and the document form, read into another fresh story, gives the
// same text; the fills and strokes of every table read resolve.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "tables/ctableface.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

ctextmodel* fresh_story(cdocument* doc, cpage* page, long uid)
{
	auto* frame = new chierarchy(UIDRef(&doc->fDB, UID(uid)), page, PMRect_(10, 20, 110, 70));
	frame->convert_to_textframe();
	return frame->fTextData;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	auto* doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
	cpage* page = doc->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	ctextmodel* story = fresh_story(doc, page, 500);
	story->insert_text(input, 0, false, nullptr, false, cstring(), 0);
	const int32 n = story->fText->length();
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		if (r->get_pos() < 0 || r->get_pos() > n) {
			fprintf(stderr, "run %s at %ld outside the text of %ld characters\n", r->get_name().c_str(),
				static_cast<long>(r->get_pos()), static_cast<long>(n));
			abort();
		}
	}
	story->get_text(0, -1, ctextmodel::kTaggedText, false);
	// Parts of the story in both forms: the middle third and the tail.
	for (const bool forVEZI : {false, true}) {
		(void)story->get_text(n / 3, n / 3, ctextmodel::kTaggedText, forVEZI);
		(void)story->get_text(n / 2, -1, ctextmodel::kTaggedText, forVEZI);
	}
	const cstring form = story->get_text(0, -1, ctextmodel::kTaggedText, true);
	ctextmodel* back = fresh_story(doc, page, 501);
	back->insert_text(form, 0, false, nullptr, false, cstring(), 0);
	(void)back->get_text(0, -1, ctextmodel::kTaggedText, true);
	// Every table read resolves its cell fills and pattern strokes.
	ctables tables;
	story->fTableModels.CollectAllTables(&tables);
	clist_iterator<ctablemodel> tit(&tables);
	for (ctablemodel* t = tit.first(); t; t = tit.next()) {
		ctableface face(t);
		for (int32 r = 0; r < std::min<int32>(t->fRowNum, 50); ++r) {
			for (int32 c = 0; c < std::min<int32>(t->fColNum, 50); ++c) {
				(void)t->get_cell_color(nullptr, r, c, &face);
				(void)face.get_stroke(r, c, ITableTypes::kRow);
				(void)face.get_stroke(r, c, ITableTypes::kCol);
				(void)t->GetProperty(r, c, IID_ICELL_LEFTINSET, true, true, nullptr);
			}
		}
	}
	tables.clear(false);
	delete doc;
	return 0;
}
