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

// One run as "name=content@pos "; a placeholder tag's content only up to
// its record id (the attributes behind it are the tag text's business).
inline std::string run_of(ctext::style* s)
{
	std::string content = s->get_content();
	if (std::string(s->get_name()) == "qz")
		content = content.substr(0, content.find(", definition"));
	return std::string(s->get_name()) + "=" + content + "@" + std::to_string(s->get_pos()) + " ";
}

inline std::string runs_of(ctextmodel* story)
{
	std::string out;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next())
		out += run_of(s);
	return out;
}

}  // namespace texttest
