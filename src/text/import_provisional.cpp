/*
 * Steps over a table in tagged text, drops the table models anchored in a stretch of a story, and
 * finds the language set at a position. The functions share no state. The first reports through
 * pos, -1 meaning no complete table.
 */
#include "text/import_provisional.h"

#include "text/ctextmodel.h"

namespace importstub {

// provisional: p2tables replaces this
UIDRef read_table(ctextmodel*, const cstring& txt, int& pos)
{
	int depth = 0;
	unsigned long at = 0;
	long from = pos;
	for (;;) {
		const int sym = next_sym(txt, from, at);
		if (sym < 0) {
			pos = -1;
			return UIDRef::gNull;
		}
		// Nested tables count too: start, start, end, end gives 1, 2, 1, 0, and the scan stops at
		// 0.
		if (sym == 1)
			++depth;
		else if (sym == 2 && --depth <= 0) {
			const size_t end = static_cast<const std::string&>(txt).find('>', at);
			pos = end == std::string::npos ? -1 : static_cast<int>(end + 1);
			return UIDRef::gNull;
		}
		from = static_cast<long>(at) + 1;
	}
}

// provisional: p2props replaces this
void delete_tables_of_range(ctextmodel* story, int32 pos, int32 end)
{
	if (!story || !story->fText || pos < 0 || end <= pos)
		return;
	const std::string& s = story->fText->fText;
	const size_t last = std::min<size_t>(static_cast<size_t>(end), s.size());
	for (size_t at = s.find("TTT", static_cast<size_t>(pos)); at != std::string::npos && at < last;
		 at = s.find("TTT", at + 1)) {
		// An anchor takes 11 bytes, TTT and eight digits; one cut by the range's end keeps its
		// model.
		if (at + 11 > last)
			break;
		bool digits = true;
		for (size_t i = at + 3; i < at + 11 && digits; ++i)
			digits = s[i] >= '0' && s[i] <= '9';
		if (!digits)
			continue;
		story->fTableModels.RemoveModel(ctablemodel::get_uid_from_anchor(cstring(s.substr(at, 11))));
		// With the loop's + 1, an anchor at 5 resumes the search at 16.
		at += 10;
	}
}

// provisional: p2props replaces this
cstring language_at(ctextmodel* story, int32 pos)
{
	cstring value;
	if (!story || !story->fText)
		return value;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	// The last matching run up to pos wins, which relies on runs sorted by position.
	for (ctext::style* r = it.first(); r && r->fPos <= pos; r = it.next()) {
		if (r->get_name() == "cLanguage")
			value = r->get_content();
	}
	return value;
}

}  // namespace importstub
