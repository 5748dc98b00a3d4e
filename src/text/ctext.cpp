#include "text/ctext.h"

#include <algorithm>
#include <list>
#include <map>
#include <string_view>

#include "base/textconv.h"
#include "document/interfaceptr.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/fenwick.h"
#include "text/storytext.h"

cproperty* ctaggedval::duplicate(IDataBase*, IDataBase*) { return new ctaggedval(fName, fValue, fInterfaceID); }

const cstring& ctext::style::name_in(cstring& scratch) const
{
	static const cstring noName;
	if (!fProperty)
		return noName;
	if (const cstring* held = fProperty->held_name())
		return *held;
	scratch = fProperty->write(cproperty::kName);
	return scratch;
}

bool ctext::style::writes_name(std::string_view n) const
{
	return std::string_view(fProperty->write(cproperty::kName)) == n;
}

cstring ctaggedval::write(info_type tp) const
{
	if (tp == kName)
		return fName;
	if (tp == kContent)
		return fValue;
	cstring out = "<";
	out += fName;
	out += ":";
	// "<" and ">" of the value are written as character escapes, which the
	// reader takes as text, not as tag brackets. Left as they stand, as the
	// reader gives them back to a tag: the backslash escapes "\<", "\>" and
	// "\\", and the quoted value of a "functionvariables" attribute.
	static constexpr std::string_view kVariables = "functionvariables '";
	const std::string& v = fValue;
	std::string value;
	value.reserve(v.size());
	for (size_t i = 0; i < v.size(); ++i) {
		const char c = v[i];
		if (c == '\\' && i + 1 < v.size() && (v[i + 1] == '\\' || v[i + 1] == '<' || v[i + 1] == '>')) {
			value.append(v, i, 2);
			++i;
		} else if (c == 'f' && v.compare(i, kVariables.size(), kVariables) == 0) {
			size_t end = i + kVariables.size();
			while (end < v.size() && (v[end] != '\'' || (end + 1 < v.size() && v[end + 1] == '\'')))
				end += v[end] == '\'' ? 2 : 1;
			value.append(v, i, end - i);
			i = end - 1;
		} else if (c == '<') {
			value += "<0x003C>";
		} else if (c == '>') {
			value += "<0x003E>";
		} else {
			value += c;
		}
	}
	if (char* tagged = UTF8Str2TaggedText(value.c_str())) {
		out += tagged;
		delete[] tagged;
	}
	out += ">";
	return out;
}

ctext::style* ctext::style::new_style(const UIDRef& parentUIDRef, const cstring& tt, int32 p, void* arguments)
{
	if (tt.size() <= 2)
		return nullptr;
	const cstring inner(tt, 1, static_cast<UInt32>(tt.size() - 2));
	const size_t colon = inner.find(':');
	if (colon == std::string::npos || colon == 0)
		return nullptr;
	const cstring name(inner, 0, static_cast<UInt32>(colon));
	cstring value(inner, static_cast<UInt32>(colon + 1), static_cast<UInt32>(-1));
	auto* run = new style(p);
	if (name == "ParaStyle") {
		// The outshining markers of a paragraph style name, tested in this
		// order; each one found is taken out of the name. Direction 0 keeps
		// the direction an earlier marker set.
		struct marker {
			const char* text;
			const char* outshining;
			int32 direction;
		};
		static constexpr marker kMarkers[] = {{"QZENHANCEDPARA_LEFT_", "qz", 1}, {"QZENHANCEDPARA_RIGHT_", "qz", 2},
			{"QZENHANCEDPARA_", "qz", 2}, {"OUTERENHANCEDPARA_", "outqz", 0}};
		for (const marker& m : kMarkers) {
			if (value.find(m.text) == std::string::npos)
				continue;
			run->set_outshining(m.outshining);
			if (m.direction != 0)
				run->fOutshiningDirection = m.direction;
			value.replace_all(m.text, "");
		}
		run->fProperty = new ctaggedval(name, value, IID_IPARASTYLE);
	} else if (name == "qz") {
		// A placeholder: its tag read from the value; the empty value ends
		// the range.
		run->fProperty = new ctag(value);
	} else if (name == "in") {
		// An inline frame: its anchor settings are the tag text without the
		// brackets, its content the caller's text; its frame is made for the
		// story at once.
		InterfacePtr<ctextmodel> story(parentUIDRef, IID_ITEXTMODEL);
		run->fProperty = new cinline(inner, static_cast<const cstring*>(arguments), story.fData, p);
	} else {
		run->fProperty = new ctaggedval(name, value, IID_IDEFAULTIID);
	}
	return run;
}

const cstring& ctext::style::no_outshining()
{
	static const cstring none;
	return none;
}

void ctext::style::change_content(const cstring& content)
{
	auto* val = dynamic_cast<ctaggedval*>(fProperty);
	if (!val)
		return;
	if (fOldContent)
		*fOldContent = val->fValue;
	else
		fOldContent = std::make_unique<cstring>(val->fValue);
	val->fValue = content;
}

void ctext::style::restore_content()
{
	if (fOldContent) {
		if (auto* val = dynamic_cast<ctaggedval*>(fProperty))
			val->fValue = *fOldContent;
	}
	fOldContent.reset();
}

bool ctext::style::is_variable_start() const { return is_start() && get_name() == "cPageNumType"; }

bool ctext::style::is_variable_stuff() const
{
	const cstring name = get_name();
	return (is_end() && name == "cPageNumType") || name == "TextVarName";
}

bool ctext::style::is_para_property() const
{
	static const char* const kNames[] = {"pLeftIndent", "pRightIndent", "pFirstLineIndent", "pTabRuler",
		"pSpaceBefore", "pSpaceAfter", "pTextAlignment", "pHyphenation", "pMinWordSpace", "pMaxWordSpace",
		"bnListType", "bnBulletCharacter", "bulTextAfter", "bulFont", "bulTypeFace", "bulCharStyle",
		"bnNumberingStyle", "bnNumberStartAt", "numNumber", "numListName", "numListLevel", "numCFPrevious",
		"numShouldRestart", "numCharStyle", "bulAlignment", "numAlignment", "pRuleAboveOverprint",
		"pRuleAboveGapOverprint", "pRuleBelowOverprint", "pRuleBelowGapOverprint"};
	if (!fProperty)
		return false;
	cstring scratch;
	const cstring& name = name_in(scratch);
	// Every name of the list starts with one of these.
	if (name.empty() || (name[0] != 'p' && name[0] != 'b' && name[0] != 'n'))
		return false;
	for (const char* n : kNames) {
		if (name == n)
			return true;
	}
	return false;
}

ErrorCode ctext::style::get_range(clist* li, int32& start, int32& end, style*& oposite)
{
	oposite = nullptr;
	start = -1;
	end = -1;
	if (!li)
		return -1;
	clist_iterator<style> at(li);
	const SInt32 index = at.get_pos(this, true);
	if (index < 0 || index == static_cast<SInt32>(kNoPosition))
		return -1;
	get_range_at(at, start, end, oposite);
	return 0;
}

namespace {

// The neighbours of a run of an array of runs, as a list cursor gives them;
// pos: the position of the run under the cursor (read through list when
// runs stands for it).
struct run_array_cursor {
	const std::vector<ctext::style*>& runs;
	size_t at;
	const ctext::styles* list;
	ctext::style* next() { return at + 1 < runs.size() ? runs[++at] : nullptr; }
	ctext::style* prev() { return at > 0 ? runs[--at] : nullptr; }
	int32 pos(const ctext::style* r) const { return list ? list->pos_at(static_cast<SInt32>(at), r) : r->get_pos(); }
};

// The same for a list walk.
struct run_list_cursor {
	clist_iterator<ctext::style> it;
	ctext::style* next() { return it.next(); }
	ctext::style* prev() { return it.prev(); }
	static int32 pos(const ctext::style* r) { return r->get_pos(); }
};

}  // namespace

template <typename Cursor>
void ctext::style::range_from(Cursor at, int32& start, int32& end, style*& oposite) const
{
	oposite = nullptr;
	start = -1;
	end = -1;
	const bool forward = IsStart();
	if (forward)
		start = at.pos(this);
	else
		end = at.pos(this);
	const cstring name = get_name();
	const bool para = is_para();
	const bool charStart = is_start();
	for (;;) {
		style* r = forward ? at.next() : at.prev();
		if (!r)
			return;
		if (r->get_name() == name) {
			if (!para)
				oposite = r;
			(forward ? end : start) = at.pos(r);
			return;
		}
		if (charStart && r->is_para()) {
			end = at.pos(r);
			return;
		}
	}
}

void ctext::style::get_range_at(clist_iterator<style> at, int32& start, int32& end, style*& oposite) const
{
	range_from(run_list_cursor{at}, start, end, oposite);
}

void ctext::style::get_range_at(const std::vector<style*>& runs, size_t at, int32& start, int32& end,
	style*& oposite, const styles* list) const
{
	range_from(run_array_cursor{runs, at, list}, start, end, oposite);
}

namespace {

// The lists with moves pending (few: a story being edited).
std::vector<const ctext::styles*>& shifted_lists()
{
	static std::vector<const ctext::styles*> lists;
	return lists;
}

}  // namespace

int ctext::styles::sShiftedLists = 0;

void ctext::styles::apply_all_shifts()
{
	std::vector<const styles*>& lists = shifted_lists();
	while (!lists.empty())
		lists.back()->apply_steps();
}

void ctext::styles::shift_tail(SInt32 from, int32 by)
{
	const SInt32 n = length();
	const SInt32 tail = from <= 0 ? n : n - from;
	if (tail <= 0 || by == 0)
		return;
	fenwick::add(fDiff, fSum, tail, by);
	fTotal += by;
	fMaxTail = std::max(fMaxTail, tail);
	if (!fShifted) {
		fShifted = true;
		shifted_lists().push_back(this);
		++sShiftedLists;
	}
}

int32 ctext::styles::pending_at(SInt32 i) const
{
	const SInt32 fromEnd = length() - i;
	if (fromEnd < 1 || fromEnd > fMaxTail)
		return 0;
	// The steps of the tails of fromEnd runs or more: all but the shorter.
	return fTotal - fenwick::prefix(fSum, fromEnd - 1);
}

void ctext::styles::apply_steps() const
{
	int32 by = fTotal;
	SInt32 fromEnd = 1;
	for (auto it = fItems.rbegin(); it != fItems.rend() && fromEnd <= fMaxTail; ++it, ++fromEnd) {
		if (*it)
			static_cast<style*>(*it)->fPos += by;
		by -= fDiff[static_cast<size_t>(fromEnd)];
	}
	fenwick::clear(fDiff, fSum);
	fMaxTail = 0;
	fTotal = 0;
	fShifted = false;
	std::vector<const styles*>& lists = shifted_lists();
	lists.erase(std::find(lists.begin(), lists.end(), this));
	--sShiftedLists;
}

cdocobject* ctext::get_parent() { return fParent; }

ErrorCode ctext::insert_style(int32 ipos, cproperty* prop, style** new_style, LeanType leanType)
{
	if (new_style)
		*new_style = nullptr;
	if (!prop || !fParent)
		return -1;
	if (ipos < 0)
		ipos = fParent->GetPrimaryStoryThreadSpan() - 2;
	if (ipos < 0)
		return -1;
	auto* run = new style(ipos);
	run->fProperty = prop;
	SInt32 index = 0;
	bool placed = false;
	clist_iterator<style> it(&fStyles);
	for (style* r = it.first(); r; r = it.next(), ++index) {
		if ((r->get_pos() == ipos && (leanType == kLeanLeft || (leanType == kLeanDefault && r->is_start()))) ||
			r->get_pos() > ipos) {
			fStyles.insert(run, index);
			placed = true;
			break;
		}
	}
	if (!placed)
		fStyles.insert(run);
	if (new_style)
		*new_style = run;
	return -1;
}

void ctext::insert_styles(const std::vector<Insertion>& list, std::vector<style*>& made)
{
	made.assign(list.size(), nullptr);
	if (list.empty() || !fParent)
		return;
	std::vector<style*> all = storytext::runs(&fStyles);
	bool ordered = true;
	for (size_t i = 0; i < all.size() && ordered; ++i)
		ordered = all[i] && (i == 0 || all[i - 1]->get_pos() <= all[i]->get_pos());
	if (!ordered) {
		for (size_t i = 0; i < list.size(); ++i)
			insert_style(list[i].pos, list[i].prop, &made[i], list[i].lean);
		return;
	}
	insert_styles(all, list, made);
	storytext::set_runs(&fStyles, all);
}

void ctext::insert_styles(std::vector<style*>& runs, const std::vector<Insertion>& list, std::vector<style*>& made)
{
	made.assign(list.size(), nullptr);
	if (list.empty() || !fParent)
		return;
	bool ordered = std::all_of(list.begin(), list.end(), [](const Insertion& in) { return in.pos >= 0 && in.prop; });
	for (size_t i = 0; i < runs.size() && ordered; ++i)
		ordered = runs[i] && (i == 0 || runs[i - 1]->get_pos() <= runs[i]->get_pos());
	if (!ordered) {
		// As insert_style, one by one: before the first run that the run
		// leans in front of; behind everything when a null slot comes first.
		for (size_t i = 0; i < list.size(); ++i) {
			const Insertion& in = list[i];
			if (!in.prop)
				continue;
			const int32 ipos = in.pos >= 0 ? in.pos : fParent->GetPrimaryStoryThreadSpan() - 2;
			if (ipos < 0)
				continue;
			size_t at = 0;
			for (; at < runs.size() && runs[at]; ++at) {
				const style* r = runs[at];
				if ((r->get_pos() == ipos && (in.lean == kLeanLeft || (in.lean == kLeanDefault && r->is_start()))) ||
					r->get_pos() > ipos)
					break;
			}
			if (at < runs.size() && !runs[at])
				at = runs.size();
			auto* run = new style(ipos);
			run->fProperty = in.prop;
			runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(at), run);
			made[i] = run;
		}
		return;
	}
	// Every run goes in between the runs from the lowest position of the
	// entries up to the highest; that stretch becomes a linked list with the
	// first run of each position indexed, so that each entry finds its place
	// as the walk from the front of insert_style would.
	int32 lowest = list.front().pos, highest = list.front().pos;
	for (const Insertion& in : list) {
		lowest = std::min(lowest, in.pos);
		highest = std::max(highest, in.pos);
	}
	auto byPos = [](const style* r, int32 p) { return r->get_pos() < p; };
	const auto lo = std::lower_bound(runs.begin(), runs.end(), lowest, byPos);
	const auto hi = std::upper_bound(runs.begin(), runs.end(), highest, [](int32 p, const style* r) { return p < r->get_pos(); });
	std::list<style*> stretch(lo, hi);
	std::map<int32, std::list<style*>::iterator> firstAt;
	for (auto it = stretch.begin(); it != stretch.end(); ++it)
		firstAt.emplace((*it)->get_pos(), it);
	for (size_t i = 0; i < list.size(); ++i) {
		const Insertion& in = list[i];
		auto group = firstAt.find(in.pos);
		std::list<style*>::iterator at;
		if (group != firstAt.end() && in.lean != kLeanRight) {
			at = group->second;
			while (at != stretch.end() && (*at)->get_pos() == in.pos && in.lean == kLeanDefault && !(*at)->is_start())
				++at;
		} else {
			const auto after = firstAt.upper_bound(in.pos);
			at = after == firstAt.end() ? stretch.end() : after->second;
		}
		auto* run = new style(in.pos);
		run->fProperty = in.prop;
		const auto placed = stretch.insert(at, run);
		if (group == firstAt.end())
			firstAt.emplace(in.pos, placed);
		else if (at == group->second)
			group->second = placed;
		made[i] = run;
	}
	std::vector<style*> out;
	out.reserve(runs.size() + list.size());
	out.insert(out.end(), runs.begin(), lo);
	out.insert(out.end(), stretch.begin(), stretch.end());
	out.insert(out.end(), hi, runs.end());
	runs.swap(out);
}
