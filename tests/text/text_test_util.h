#pragma once
// Test helpers for stories: a frame story on a test document, and the runs
// of a story written as "name=content@pos " in list order.

#include <string>

#include "../common/item_doc.h"
#include "text/ctextmodel.h"

namespace texttest {

inline ctextmodel* text_frame(itemtest::Doc& doc, long uid)
{
	chierarchy* frame = doc.item(uid);
	frame->convert_to_textframe();
	return frame->fTextData;
}

inline std::string runs_of(ctextmodel* story)
{
	std::string out;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next())
		out += std::string(s->get_name()) + "=" + std::string(s->get_content()) + "@" + std::to_string(s->get_pos()) + " ";
	return out;
}

}  // namespace texttest
