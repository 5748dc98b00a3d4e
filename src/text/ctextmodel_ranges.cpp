// Editing the named ranges of a story: clearing the ranges of one name from
// a stretch, putting a placeholder on a stretch, giving paragraphs another
// paragraph style, and dropping the tables anchored in bytes about to be
// erased.

#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/frametags.h"
#include "sdk/calert.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"

namespace {

bool stWarnedSetParastyle = false;

// The list index for a run moved to or put at pos: behind the end runs
// there, in front of the first start run (the default lean of runs).
SInt32 index_for(ctext::styles& li, int32 pos)
{
	SInt32 index = 0;
	clist_iterator<ctext::style> it(&li);
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (r->get_pos() > pos || (r->get_pos() == pos && r->is_start()))
			return index;
	}
	return kNoPosition;
}

// Moves run to pos and to the list place that keeps the runs in order.
void move_run(ctext::styles& li, ctext::style* run, int32 pos)
{
	li.remove(static_cast<void*>(run));
	run->set_pos(pos);
	li.insert(run, index_for(li, pos));
}

void delete_run(ctext::styles& li, ctext::style* run)
{
	li.remove(static_cast<void*>(run));
	delete run;
}

// "TTT" and eight digits at byte i of s.
bool is_anchor_at(const std::string& s, size_t i, size_t end)
{
	if (i + 11 > end || s.compare(i, 3, "TTT") != 0)
		return false;
	for (size_t k = i + 3; k < i + 11; ++k) {
		if (!std::isdigit(static_cast<unsigned char>(s[k])))
			return false;
	}
	return true;
}

}  // namespace

void ctextmodel::delete_tables_of_range(int32 pos, int32 end)
{
	if (!fText)
		return;
	const std::string& s = fText->fText;
	const size_t to = std::min<size_t>(end < 0 ? 0 : static_cast<size_t>(end), s.size());
	// An anchor lies wholly inside the range: the search ends with it.
	const std::string_view range(s.data(), to);
	for (size_t i = pos < 0 ? 0 : static_cast<size_t>(pos); i < to;) {
		const size_t at = range.find("TTT", i);
		if (at == std::string::npos || at >= to)
			break;
		if (!is_anchor_at(s, at, to)) {
			i = at + 1;
			continue;
		}
		fTableModels.RemoveModel(ctablemodel::get_uid_from_anchor(cstring(s.substr(at, 11))));
		i = at + 11;
	}
}

ErrorCode ctextmodel::delete_styles(const cstring& styleName, int32 pos, int32 ilen, bool dontThinkTwice)
{
	if (!fText || pos < 0)
		return -1;
	const int32 length = ilen < 0 ? GetPrimaryStoryThreadSpan() - pos - 1 : ilen;
	if (length <= 0)
		return 0;
	const int32 a = pos;
	const int32 b = pos + length;
	ctext::styles& li = fText->fStyles;

	if (dontThinkTwice) {
		for (SInt32 i = li.length() - 1; i >= 0; --i) {
			ctext::style* r = li.get_object(i);
			if (!r || r->get_pos() >= b)
				continue;
			if (r->get_pos() < a)
				break;
			if (r->get_name() == styleName)
				delete_run(li, r);
		}
		return 0;
	}

	for (int32 p = a; p < b; ++p) {
		int32 s = -1;
		int32 l = 0;
		ctext::style* endRun = nullptr;
		ctext::style* startRun = find_style(styleName, p, s, l, endRun, kForward);
		if (!startRun)
			continue;
		if (!endRun) {
			std::printf("END TAG NOT FOUND : %ld %ld\n", static_cast<long>(s), static_cast<long>(l));
			continue;
		}
		const int32 e = s + l;
		if (s >= a && e < b) {
			// The range lies inside the stretch: both its runs go. The end
			// run taken is the one that closes this start run (a joined
			// placeholder keeps its later parts for the next positions).
			ctext::style* own = find_end_tag(&li, styleName, li.get_pos(startRun) + 1, false, true, false);
			delete_run(li, startRun);
			if (own)
				delete_run(li, own);
		} else if (s < a && e < b) {
			move_run(li, endRun, a);
		} else if (s > a && e > b) {
			move_run(li, startRun, b);
		}
	}
	return 0;
}

ErrorCode ctextmodel::set_tag(TextIndex start, int32 ilen, IDataLinkDataTagTextAttr* tag)
{
	if (!fText || start < 0) {
		delete tag;
		return -1;
	}
	const int32 length = ilen < 0 ? GetPrimaryStoryThreadSpan() - start - 1 : ilen;
	if (length <= 0) {
		delete tag;
		return -1;
	}
	ctext::styles& li = fText->fStyles;
	dump("s", "set_tag 111 [%ld, %ld]", static_cast<long>(start), static_cast<long>(start + length));

	ctext::style* startRun = nullptr;
	{
		clist_iterator<ctext::style> it(&li);
		for (ctext::style* r = it.first(); r && r->get_pos() <= start; r = it.next()) {
			if (r->get_pos() == start && r->named("qz") && r->is_start()) {
				startRun = r;
				break;
			}
		}
	}
	if (startRun) {
		// The story takes over tag here as it does for a new start run.
		delete startRun->fProperty;
		startRun->fProperty = new ctag(tag, false);
	}

	ErrorCode result = 0;
	if (length > 2) {
		result = delete_styles("qz", start + 1, length - 2, false);
		if (result != 0) {
			if (!startRun)
				delete tag;
			return result;
		}
	}
	dump("s", "set_tag 222 [%ld, %ld]", static_cast<long>(start), static_cast<long>(start + length));
	if (!tag)
		return result;

	if (!startRun) {
		auto* prop = new ctag(tag, false);
		fText->insert_style(start, prop, &startRun, ctext::kLeanRight);
		if (!startRun) {
			delete prop;
			return -1;
		}
	}
	ctext::style* next = find_end_tag(&li, "qz", li.get_pos(startRun) + 1, false, false, false);
	if (next && next->is_end())
		delete_run(li, next);
	ctext::style* endRun = nullptr;
	auto* endProp = new ctag(nullptr, false);
	fText->insert_style(start + length, endProp, &endRun, ctext::kLeanDefault);
	if (!endRun)
		delete endProp;
	dump("s", "set_tag XXX [%ld, %ld]", static_cast<long>(start), static_cast<long>(start + length));
	return result;
}

ErrorCode ctextmodel::set_parastyle(TextIndex start, int32 len, const cstring& iname, bool16 replaceOverrides,
	bool isPara)
{
	if (!isPara) {
		if (!stWarnedSetParastyle) {
			CAlert::WarningAlert("# Do NOT use set_parastyle for setting character style in vomra_pdf.");
			stWarnedSetParastyle = true;
		}
		return -1;
	}
	cdocument* doc = fDB ? fDB->get_document() : nullptr;
	cstyle* style = doc ? doc->find_style(iname, IID_IPARASTYLE) : nullptr;
	if (!style || start < 0)
		return -1;
	if (!fText)
		return 0;
	ctext::styles& li = fText->fStyles;
	const cstring styleName = style->get_name();

	// The paragraph run of the paragraph holding start, then those of the
	// paragraphs beginning inside the stretch.
	std::vector<ctext::style*> targets;
	ctext::style* holder = nullptr;
	{
		clist_iterator<ctext::style> it(&li);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			if (!r->is_para())
				continue;
			if (r->get_pos() <= start)
				holder = r;
			else if (r->get_pos() < start + len)
				targets.push_back(r);
			else
				break;
		}
	}
	if (!holder) {
		// The first paragraph has no run of its own yet.
		fText->insert_style(0, new ctaggedval("ParaStyle", styleName, IID_IPARASTYLE), &holder, ctext::kLeanLeft);
		if (!holder)
			return 0;
	}
	targets.insert(targets.begin(), holder);
	// Paragraph names change: the next import looks at all runs again, and
	// the text is hyphenated again in the languages and methods of now.
	fText->fSettled.valid = false;
	fText->fHyphenated = cstring();
	for (ctext::style* para : targets) {
		if (replaceOverrides) {
			const long r = remove_local_overrides(para->get_pos(), style);
			if (r != 0)
				return static_cast<ErrorCode>(r);
		}
		para->change_content(styleName);
	}
	return 0;
}
