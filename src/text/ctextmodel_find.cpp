// Searches over a story's runs: named ranges, placeholders, paragraphs, the
// run list index of a position, and the next tag of tagged text.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "items/frametags.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/fenwick.h"
#include "text/storytext.h"

namespace {

using Runs = std::vector<ctext::style*>;

// A tag's name is "qz" (ctag::write): it is not written to be compared.
bool has_name(const ctext::style* r, const cstring& name)
{
	if (!r || !r->fProperty)
		return false;
	return r->named(name);
}

// find_start_tag by index: from startIndex (clamped to the list) down to 0;
// -1 when none.
long start_tag_index(const Runs& li, const cstring& name, long startIndex)
{
	if (name.empty())
		return -1;
	for (long i = std::min<long>(startIndex, static_cast<long>(li.size()) - 1); i >= 0; --i) {
		if (has_name(li[static_cast<size_t>(i)], name) && li[static_cast<size_t>(i)]->is_start())
			return i;
	}
	return -1;
}

long end_tag_index(const Runs& li, const cstring& name, long startIndex, bool inParaOnly, bool mustBeEndTag,
	bool canBePara)
{
	if (name.empty() || startIndex >= static_cast<long>(li.size()))
		return -1;
	for (size_t i = static_cast<size_t>(std::max<long>(startIndex, 0)); i < li.size(); ++i) {
		ctext::style* r = li[i];
		if (!r)
			continue;
		if (inParaOnly) {
			if (r->is_para())
				return canBePara ? static_cast<long>(i) : -1;
			if (has_name(r, name))
				return r->is_end() ? static_cast<long>(i) : -1;
			continue;
		}
		if (has_name(r, name) && (!mustBeEndTag || r->is_end()))
			return static_cast<long>(i);
	}
	return -1;
}

// The exact position of the run at index i of runs, the runs of list in
// list order.
int32 pos_in(const ctext::styles& list, const Runs& runs, size_t i)
{
	return list.pos_at(static_cast<SInt32>(i), runs[i]);
}

ctext::style* at(const Runs& li, long i) { return i < 0 || i >= static_cast<long>(li.size()) ? nullptr : li[static_cast<size_t>(i)]; }

IDataLinkDataTagTextAttr* tag_of(ctext::style* r)
{
	// A tag run gives its tag (what its QueryInterface answers) at once.
	if (const ctag* t = r ? exact_property<ctag>(r->fProperty) : nullptr)
		return t->fData;
	return r && r->fProperty ? dynamic_cast<IDataLinkDataTagTextAttr*>(r->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR))
							 : nullptr;
}

// Non-empty and nothing but line feeds.
bool only_line_feeds(const cstring& text) { return !text.empty() && text.find_first_not_of('\n') == std::string::npos; }

// only_line_feeds(m.get_text(from, len, kPlain)), a range of the story's own
// text read in place.
bool only_line_feeds(ctextmodel& m, int32 from, int32 len)
{
	if (from < 0 || !m.fText || from >= m.GetPrimaryStoryThreadSpan())
		return only_line_feeds(m.get_text(from, len, ctextmodel::kPlain));
	const ctext& t = *m.fText;
	const int32 n = t.length();
	return storytext::only_lf_between(t, from, len < 1 || len > n - from ? n : from + len);
}

// From index from (exclusive) in direction step: the next run over runs of
// another name; -1 at a run without property or the list's end.
long next_placeholder_index(const Runs& li, long from, long step)
{
	for (long i = from + step; i >= 0 && i < static_cast<long>(li.size()); i += step) {
		ctext::style* r = li[static_cast<size_t>(i)];
		if (!r || !r->fProperty)
			return -1;
		if (exact_property<ctag>(r->fProperty) || r->named("qz"))
			return i;
	}
	return -1;
}

// What a run is to the placeholder list: a run whose property carries a
// placeholder tag, a run of the name "qz" (a placeholder property is named
// so without writing the name), both or neither; or a paragraph run.
constexpr int kTaggedRun = 1;
constexpr int kQzRun = 2;
constexpr int kParaRun = 4;

int placeholder_kind(const ctext::style* r)
{
	if (!r || !r->fProperty)
		return 0;
	// A tag's name is "qz", never "ParaStyle": it is not asked for; it
	// carries its placeholder tag itself (the one its QueryInterface answers).
	if (const ctag* tag = exact_property<ctag>(r->fProperty))
		return (tag->fData ? kTaggedRun : 0) | kQzRun;
	int kind = r->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR) ? kTaggedRun : 0;
	if (r->named("qz"))
		kind |= kQzRun;
	else if (r->named("ParaStyle"))
		kind |= kParaRun;
	return kind;
}

// Run indices at or behind from move by count (the list got count runs at
// index from).
void shift_indices(std::vector<long>& list, long from, long count)
{
	for (auto it = std::lower_bound(list.begin(), list.end(), from); it != list.end(); ++it)
		*it += count;
}

// Numbers added to every entry of a list from some entry on, kept apart
// from the entries (which move lazily): at(i) is what entry i got in all.
struct entry_adds {
	std::vector<int32> diff, sum;
	void add_from(size_t from, long by) { fenwick::add(diff, sum, static_cast<SInt32>(from) + 1, static_cast<int32>(by)); }
	long at(size_t i) const { return fenwick::prefix(sum, static_cast<SInt32>(i) + 1); }
	void clear() { fenwick::clear(diff, sum); }
};

}  // namespace

// The runs of a story as one search of find_style for "qz" sees them: every
// placeholder start run in list order with the end run that closes it, and
// the runs whose property carries a placeholder tag. The entries are run
// indices; positions are read from the runs at each search, so that a shift
// of positions that keeps their order leaves the list good.
struct ctextmodel::placeholder_runs {
	const ctext* text = nullptr;
	UInt32 changes = 0;
	size_t bytes = 0;
	// The runs stand in position order (else the searches walk the runs).
	bool ordered = true;
	// No paragraph run, and every run old (ctext::style::fIsNew false; runs
	// come into the list new, which makes the list again).
	bool noPara = true;
	bool allOld = true;
	Runs runs;
	struct range {
		long start = -1;
		long end = -1;  // -1: no end run follows
	};
	std::vector<range> ranges;
	// For each range i: the range among 0 .. i whose end comes last (one
	// without end run counting as the last of all).
	std::vector<size_t> widest;
	std::vector<long> tagged;
	// What the edits added to the run indices of the entries of tagged and
	// of ranges (both ends but an end of -1) from some entry on: read them
	// through tagged_at, start_at and end_at.
	entry_adds taggedAdds, rangeAdds;
	long tagged_at(size_t i) const { return tagged[i] + taggedAdds.at(i); }
	long start_at(size_t j) const { return ranges[j].start + rangeAdds.at(j); }
	long end_at(size_t j) const { return ranges[j].end < 0 ? ranges[j].end : ranges[j].end + rangeAdds.at(j); }
	// The placeholder runs in list order while the list is made (kept for
	// its room, as are the vectors above).
	std::vector<long> qz;
	// runs_named: the runs of each name asked for, made at the first question
	// (the callers ask for one or two names: a short list, looked through).
	std::vector<std::pair<std::string, std::vector<long>>> named;
};

const ctextmodel::placeholder_runs* ctextmodel::placeholder_index()
{
	if (!fText)
		return nullptr;
	// A story without runs keeps no list of its own (most stories of a built
	// page have none): the one empty list answers, and the searches after
	// the first run make one.
	if (fText->fStyles.length() == 0) {
		fPlaceholderRuns.reset();
		static const placeholder_runs kNoRuns;
		return &kNoRuns;
	}
	placeholder_runs* idx = fPlaceholderRuns.get();
	if (idx && idx->text == fText && idx->changes == fText->fStyles.changes() && idx->bytes == fText->fText.size())
		return idx;
	return make_placeholder_index();
}

[[gnu::noinline]] ctextmodel::placeholder_runs* ctextmodel::make_placeholder_index()
{
	placeholder_runs* idx = fPlaceholderRuns.get();
	if (!idx) {
		idx = placeholder_runs_free::take();
		fPlaceholderRuns.reset(idx ? idx : new placeholder_runs);
		idx = fPlaceholderRuns.get();
	}
	idx->text = fText;
	idx->changes = fText->fStyles.changes();
	idx->bytes = fText->fText.size();
	storytext::runs_into(&fText->fStyles, idx->runs);
	idx->ordered = true;
	idx->noPara = true;
	idx->allOld = true;
	idx->ranges.clear();
	idx->widest.clear();
	idx->tagged.clear();
	idx->taggedAdds.clear();
	idx->rangeAdds.clear();
	idx->named.clear();
	const Runs& runs = idx->runs;
	std::vector<long>& qz = idx->qz;
	qz.clear();
	qz.reserve(runs.size());
	bool first = true;
	int32 last = 0;
	for (size_t i = 0; i < runs.size(); ++i) {
		const ctext::style* r = runs[i];
		if (!r) {
			// The searches by position read every run.
			idx->ordered = false;
			continue;
		}
		const int32 p = pos_in(fText->fStyles, runs, i);
		if (!first && p < last)
			idx->ordered = false;
		first = false;
		last = p;
		if (r->fIsNew)
			idx->allOld = false;
		const int kind = placeholder_kind(r);
		if (kind & kParaRun)
			idx->noPara = false;
		if (kind & kTaggedRun)
			idx->tagged.push_back(static_cast<long>(i));
		if (kind & kQzRun)
			qz.push_back(static_cast<long>(i));
	}
	// Each start run is closed by the next end run of the name: the ranges
	// are filled from the last one.
	const size_t starts = static_cast<size_t>(
		std::count_if(qz.begin(), qz.end(), [&](long i) { return !runs[static_cast<size_t>(i)]->is_end(); }));
	idx->ranges.resize(starts);
	long nextEnd = -1;
	size_t j = starts;
	for (auto it = qz.rbegin(); it != qz.rend(); ++it) {
		if (runs[static_cast<size_t>(*it)]->is_end())
			nextEnd = *it;
		else
			idx->ranges[--j] = {*it, nextEnd};
	}
	idx->widest.reserve(idx->ranges.size());
	for (size_t i = 0; i < idx->ranges.size(); ++i) {
		size_t w = i;
		if (i > 0) {
			const size_t prev = idx->widest[i - 1];
			const long pe = idx->ranges[prev].end, ie = idx->ranges[i].end;
			if (pe < 0 || (ie >= 0 && pe >= ie))
				w = prev;
		}
		idx->widest.push_back(w);
	}
	return idx;
}

namespace {

// Placeholder lists given back with their room, up to kSpareLists a thread
// and each of at most kSpareRuns runs; every field is set again when one
// is taken. The ones kept go when the thread ends; one given back after
// that goes at once (the flag that tells it has no destructor, so it can
// be read until the thread's very end).
constexpr size_t kSpareLists = 16;
constexpr size_t kSpareRuns = 256;
thread_local bool tSpareListsGone = false;

// The lists kept by one thread. The list type is the story's own, named
// only by its members: they hand it in as T.
template <class T>
class spare_lists {
public:
	T* take() { return fCount > 0 ? fList[--fCount] : nullptr; }
	bool keep(T* list)
	{
		if (fCount == kSpareLists)
			return false;
		fList[fCount++] = list;
		return true;
	}
	~spare_lists()
	{
		tSpareListsGone = true;
		while (fCount > 0)
			delete fList[--fCount];
	}

private:
	T* fList[kSpareLists] = {};
	size_t fCount = 0;
};

template <class T>
spare_lists<T>& thread_spare_lists()
{
	thread_local spare_lists<T> spare;
	return spare;
}

}  // namespace

ctextmodel::placeholder_runs* ctextmodel::placeholder_runs_free::take()
{
	return tSpareListsGone ? nullptr : thread_spare_lists<placeholder_runs>().take();
}

void ctextmodel::placeholder_runs_free::operator()(placeholder_runs* idx) const
{
	if (!idx)
		return;
	if (idx->runs.capacity() > kSpareRuns || tSpareListsGone || !thread_spare_lists<placeholder_runs>().keep(idx))
		delete idx;
}

void ctextmodel::release_placeholder_index()
{
	fPlaceholderRuns.reset();
	clist_iterator<ctablemodel> tables(&fTableModels.fTables);
	for (ctablemodel* table = tables.first(); table; table = tables.next()) {
		if (table->rows_kept())
			continue;
		clist_iterator<crow> rows(table->GetRows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next())
				if (ctextmodel* story = cell->made_textmodel())
					story->release_placeholder_index();
		}
	}
}

ctextmodel::placeholder_runs* ctextmodel::placeholder_index_of(size_t bytes, UInt32 changes) const
{
	placeholder_runs* idx = fPlaceholderRuns.get();
	return fText && idx && idx->text == fText && idx->changes == changes && idx->bytes == bytes ? idx : nullptr;
}

void ctextmodel::keep_placeholder_index(size_t oldBytes)
{
	if (placeholder_runs* idx = fText ? placeholder_index_of(oldBytes, fText->fStyles.changes()) : nullptr)
		idx->bytes = fText->fText.size();
}

const std::vector<ctext::style*>* ctextmodel::ordered_runs() const
{
	const placeholder_runs* idx = fText ? placeholder_index_of(fText->fText.size(), fText->fStyles.changes()) : nullptr;
	return idx && idx->ordered ? &idx->runs : nullptr;
}

bool ctextmodel::insert_runs_ordered(size_t oldBytes, const std::vector<ctext::style*>& added, bool leanRight,
	int32 ppos, int32 insertedChars, bool& ordered)
{
	placeholder_runs* idx = fText ? placeholder_index_of(oldBytes, fText->fStyles.changes()) : nullptr;
	if (!idx || !idx->ordered || !idx->noPara || !idx->allOld ||
		fText->fStyles.length() != static_cast<SInt32>(idx->runs.size()))
		return false;
	const Runs& runs = idx->runs;
	ctext::styles& list = fText->fStyles;
	// The first run behind the inserted text: leaning right, the first one
	// not in front of ppos and no end run at it; else the first behind ppos.
	size_t at = storytext::first_at_or_behind(list, runs, ppos);
	while (at < runs.size() && pos_in(list, runs, at) == ppos && (!leanRight || runs[at]->IsEnd()))
		++at;
	// The runs behind move (left pending in the list).
	list.shift_tail(static_cast<SInt32>(at), insertedChars);
	const UInt32 oldChanges = list.changes();
	ordered = true;
	int32 prevPos = at > 0 ? pos_in(list, runs, at - 1) : 0;
	bool anyPrev = at > 0;
	for (ctext::style* r : added) {
		r->fIsNew = false;
		ordered = ordered && (!anyPrev || prevPos <= ctext::styles::pos_outside(r));
		prevPos = ctext::styles::pos_outside(r);
		anyPrev = true;
	}
	const int32 nextPos = at < runs.size() ? pos_in(list, runs, at) : 0;
	list.insert_near(static_cast<SInt32>(at), added.begin(), added.end());
	ordered = ordered && (at == runs.size() || !anyPrev || prevPos <= nextPos);
	keep_placeholder_index(oldBytes, oldChanges, at, added, ordered);
	return true;
}

void ctextmodel::keep_placeholder_index(size_t oldBytes, UInt32 oldChanges, size_t at,
	const std::vector<ctext::style*>& added, bool ordered)
{
	placeholder_runs* idx = fPlaceholderRuns.get();
	if (!fText || !idx || idx->text != fText || idx->changes != oldChanges || idx->bytes != oldBytes ||
		at > idx->runs.size() || fText->fStyles.length() != static_cast<SInt32>(idx->runs.size() + added.size()))
		return;
	// New placeholder runs change the ranges: the list is made again at the
	// next question.
	for (const ctext::style* r : added)
		if (!r || placeholder_kind(r))
			return;
	const long from = static_cast<long>(at);
	const long count = static_cast<long>(added.size());
	idx->runs.insert(idx->runs.begin() + from, added.begin(), added.end());
	const size_t firstTagged =
		storytext::first_where(idx->tagged.size(), [&](size_t i) { return idx->tagged_at(i) >= from; });
	idx->taggedAdds.add_from(firstTagged, count);
	// The ranges starting at or behind from move whole (their ends lie
	// behind it too); of those in front only the ones reaching over from
	// move their ends, and the walk back over them ends where no range
	// before ends at or behind from.
	auto& ranges = idx->ranges;
	const size_t first = storytext::first_where(ranges.size(), [&](size_t j) { return idx->start_at(j) >= from; });
	idx->rangeAdds.add_from(first, count);
	for (size_t j = first; j-- > 0;) {
		const long widestEnd = idx->end_at(idx->widest[j]);
		if (widestEnd >= 0 && widestEnd < from)
			break;
		if (idx->end_at(j) >= from)
			ranges[j].end += count;
	}
	// The order of the ends stays as it was, and so does widest.
	for (auto& [name, list] : idx->named) {
		shift_indices(list, from, count);
		std::vector<long> named;
		for (long k = 0; k < count; ++k)
			if (has_name(added[static_cast<size_t>(k)], cstring(name)))
				named.push_back(from + k);
		list.insert(std::lower_bound(list.begin(), list.end(), from), named.begin(), named.end());
	}
	idx->ordered = ordered;
	idx->allOld = true;
	idx->changes = fText->fStyles.changes();
	idx->bytes = fText->fText.size();
}

template <class Visit>
void ctextmodel::visit_runs_between(int32 from, int32 to, Visit&& visit)
{
	const placeholder_runs* idx = placeholder_index();
	if (!idx || from >= to)
		return;
	const Runs& runs = idx->runs;
	const ctext::styles& list = fText->fStyles;
	if (idx->ordered) {
		size_t i = storytext::first_at_or_behind(list, runs, from);
		for (; i < runs.size() && pos_in(list, runs, i) < to; ++i)
			if (!visit(runs[i]))
				return;
		return;
	}
	for (size_t i = 0; i < runs.size(); ++i) {
		if (!runs[i])
			continue;
		const int32 p = pos_in(list, runs, i);
		if (p >= from && p < to && !visit(runs[i]))
			return;
	}
}

std::vector<ctext::style*> ctextmodel::runs_between(int32 from, int32 to)
{
	std::vector<ctext::style*> out;
	visit_runs_between(from, to, [&out](ctext::style* r) {
		out.push_back(r);
		return true;
	});
	return out;
}

bool ctextmodel::any_run_between(int32 from, int32 to, bool (*test)(const ctext::style*))
{
	bool found = false;
	visit_runs_between(from, to, [&found, test](ctext::style* r) {
		found = test(r);
		return !found;
	});
	return found;
}

std::vector<ctext::style*> ctextmodel::runs_named(const cstring& name)
{
	std::vector<ctext::style*> out;
	if (!placeholder_index())
		return out;
	placeholder_runs* idx = fPlaceholderRuns.get();
	if (!idx)
		return out;
	const Runs& runs = idx->runs;
	auto at = std::find_if(idx->named.begin(), idx->named.end(),
		[&](const std::pair<std::string, std::vector<long>>& n) { return n.first == name; });
	if (at == idx->named.end()) {
		idx->named.emplace_back(std::string(name), std::vector<long>());
		at = idx->named.end() - 1;
		for (size_t i = 0; i < runs.size(); ++i)
			if (has_name(runs[i], name))
				at->second.push_back(static_cast<long>(i));
	}
	out.reserve(at->second.size());
	for (long i : at->second)
		out.push_back(runs[static_cast<size_t>(i)]);
	return out;
}

void ctextmodel::move_runs_behind(int32 from, int32 by)
{
	const placeholder_runs* idx = placeholder_index();
	if (!idx)
		return;
	ctext::styles& list = fText->fStyles;
	if (idx->ordered) {
		list.shift_tail(static_cast<SInt32>(storytext::first_at_or_behind(list, idx->runs, from)), by);
		return;
	}
	const Runs& runs = idx->runs;
	for (size_t i = 0; i < runs.size(); ++i) {
		if (!runs[i])
			continue;
		const int32 p = pos_in(list, runs, i);
		if (p >= from)
			list.set_pos_at(static_cast<SInt32>(i), runs[i], p + by);
	}
}

int32 ctextmodel::previous_placeholder_run(int32 pos)
{
	const placeholder_runs* idx = placeholder_index();
	if (!idx)
		return -1;
	const Runs& runs = idx->runs;
	const ctext::styles& list = fText->fStyles;
	const auto at_pos = [&](long i) { return pos_in(list, runs, static_cast<size_t>(i)); };
	const size_t n = idx->tagged.size();
	if (idx->ordered) {
		const size_t k = storytext::first_where(n, [&](size_t i) { return at_pos(idx->tagged_at(i)) >= pos; });
		return k == 0 ? -1 : at_pos(idx->tagged_at(k - 1));
	}
	for (size_t i = n; i-- > 0;)
		if (at_pos(idx->tagged_at(i)) < pos)
			return at_pos(idx->tagged_at(i));
	return -1;
}

ctext::style* ctextmodel::find_start_tag(ctext::styles* li, const cstring& name, int32 startIndex, bool)
{
	if (!li)
		return nullptr;
	const Runs runs = storytext::runs(li);
	return at(runs, start_tag_index(runs, name, startIndex));
}

ctext::style* ctextmodel::find_end_tag(ctext::styles* li, const cstring& name, int32 startIndex, bool inParaOnly,
	bool mustBeEndTag, bool canBePara)
{
	if (!li)
		return nullptr;
	const Runs runs = storytext::runs(li);
	return at(runs, end_tag_index(runs, name, startIndex, inParaOnly, mustBeEndTag, canBePara));
}

ctext::style* ctextmodel::find_next_tag(ctext::styles* li, const cstring& name, int32 startIndex)
{
	if (!li || name.empty())
		return nullptr;
	const Runs runs = storytext::runs(li);
	if (startIndex >= static_cast<int32>(runs.size()))
		return nullptr;
	for (size_t i = static_cast<size_t>(std::max<int32>(startIndex, 0)); i < runs.size(); ++i) {
		if (has_name(runs[i], name))
			return runs[i];
	}
	return nullptr;
}

ctext::style* ctextmodel::find_style(const cstring& styleName, int32 pos, int32& outpos, int32& outlen,
	ctext::style*& endTag, WalkDirection direction)
{
	return find_range(styleName, styleName == "qz", pos, outpos, outlen, endTag, direction);
}

ctext::style* ctextmodel::find_range(const cstring& styleName, bool placeholders, int32 pos, int32& outpos,
	int32& outlen, ctext::style*& endTag, WalkDirection direction)
{
	outpos = -1;
	outlen = 0;
	endTag = nullptr;
	if (!fText)
		return nullptr;
	const placeholder_runs* idx = placeholders ? placeholder_index() : nullptr;
	Runs own;
	if (!idx)
		own = storytext::runs(&fText->fStyles);
	const Runs& runs = idx ? idx->runs : own;
	const ctext::styles& list = fText->fStyles;
	// Both stand for the list in its order.
	const auto at_pos = [&](long i) { return pos_in(list, runs, static_cast<size_t>(i)); };
	const bool para = !placeholders && styleName == "ParaStyle";
	long startIndex = -1;
	long endIndex = -1;
	if (idx && idx->ordered) {
		// The ranges starting at or before pos; of them the first whose end
		// lies behind pos (the first to push the latest end behind pos).
		const size_t k =
			storytext::first_where(idx->ranges.size(), [&](size_t j) { return at_pos(idx->start_at(j)) > pos; });
		const auto behind = [&](size_t j) {
			const long e = idx->end_at(idx->widest[j]);
			return e < 0 || at_pos(e) > pos;
		};
		const size_t lo = storytext::first_where(k, behind);
		if (lo == k || idx->end_at(lo) < 0)
			return nullptr;
		startIndex = idx->start_at(lo);
		endIndex = idx->end_at(lo);
	}
	for (size_t i = 0; startIndex < 0 && !(idx && idx->ordered) && i < runs.size(); ++i) {
		ctext::style* r = runs[i];
		if (!r)
			continue;
		if (at_pos(static_cast<long>(i)) > pos)
			break;
		if (!has_name(r, styleName))
			continue;
		if (para) {
			if (at_pos(static_cast<long>(i)) == pos) {
				outpos = pos;
				outlen = 1;
				return r;
			}
			continue;
		}
		if (r->is_end())
			continue;
		const long e = end_tag_index(runs, styleName, static_cast<long>(i), false, true, false);
		if (e < 0)
			return nullptr;
		if (at_pos(e) <= pos)
			continue;
		startIndex = static_cast<long>(i);
		endIndex = e;
		break;
	}
	if (startIndex < 0)
		return nullptr;
	ctext::style* start = runs[static_cast<size_t>(startIndex)];
	endTag = runs[static_cast<size_t>(endIndex)];
	outpos = at_pos(startIndex);
	outlen = at_pos(endIndex) - outpos;
	if (!placeholders)
		return start;

	// Join placeholders of the same tag separated only by paragraph breaks.
	if (direction == kBackward) {
		for (;;) {
			const long k = next_placeholder_index(runs, startIndex, -1);
			if (k < 0)
				break;
			const int32 reachedAt = at_pos(k);
			if (at_pos(startIndex) - reachedAt < 1 ||
				!only_line_feeds(*this, reachedAt, at_pos(startIndex) - reachedAt))
				break;
			const long s = start_tag_index(runs, styleName, k);
			if (s < 0)
				break;
			IDataLinkDataTagTextAttr* a = tag_of(runs[static_cast<size_t>(s)]);
			IDataLinkDataTagTextAttr* b = tag_of(start);
			if (!a || !b || qz_tag_changed(a, b))
				break;
			startIndex = s;
			start = runs[static_cast<size_t>(s)];
			outpos = at_pos(startIndex);
			outlen = at_pos(endIndex) - outpos;
		}
	} else {
		for (;;) {
			const long k = next_placeholder_index(runs, endIndex, 1);
			if (k < 0)
				break;
			ctext::style* reached = runs[static_cast<size_t>(k)];
			const int32 gapFrom = outpos + outlen;
			if (at_pos(k) - gapFrom < 1 || !only_line_feeds(*this, gapFrom, at_pos(k) - gapFrom))
				break;
			IDataLinkDataTagTextAttr* a = tag_of(start);
			IDataLinkDataTagTextAttr* b = tag_of(reached);
			if (!a || !b || qz_tag_changed(a, b))
				break;
			const long e = end_tag_index(runs, styleName, k, false, true, false);
			if (e < 0)
				break;
			endIndex = e;
			endTag = runs[static_cast<size_t>(e)];
			outlen = at_pos(endIndex) - outpos;
		}
	}
	return start;
}

ctext::style* ctextmodel::find_placeholder(int32 pos, int32& outpos, int32& outlen, bool, WalkDirection direction)
{
	// The name is made once, not for every search.
	static const cstring name("qz");
	ctext::style* endTag = nullptr;
	return find_range(name, true, pos, outpos, outlen, endTag, direction);
}

InterfacePtr<IDataLinkDataTagTextAttr> ctextmodel::find_placeholder(int32 pos, int32& outpos, int32& outlen,
	WalkDirection direction)
{
	ctext::style* start = find_placeholder(pos, outpos, outlen, false, direction);
	return InterfacePtr<IDataLinkDataTagTextAttr>(start ? start->fProperty : nullptr, IID_IDataLinkDATATAGTEXTATTR);
}

ctext::style* ctextmodel::find_start_style(const cstring& styleName, int32 pos, ctext::LeanType lean)
{
	if (!fText)
		return nullptr;
	ctext::style* found = nullptr;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r && r->get_pos() <= pos; r = it.next()) {
		if (r->get_pos() != pos || !has_name(r, styleName) || r->is_end())
			continue;
		if (lean == ctext::kLeanLeft)
			return r;
		found = r;
	}
	return found;
}

ctext::style* ctextmodel::find_first_style(int32 textIndex)
{
	if (!fText)
		return nullptr;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		if (r->get_pos() == textIndex)
			return r;
	}
	return nullptr;
}

int32 ctextmodel::find_pos_in_styles(int32 textIndex, Edge lean)
{
	if (!fText)
		return 0;
	int32 index = 0;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (lean == kLeft ? r->get_pos() > textIndex : r->get_pos() >= textIndex)
			return index;
	}
	return index;
}

int32 ctextmodel::FindSurroundingParagraph(int32 position, int32* length, bool16 excludeEOS, bool16, cstring* styleName)
{
	if (styleName)
		*styleName = cstring();
	const int32 span = GetPrimaryStoryThreadSpan();
	if (position < 0 || position >= span)
		return -1;
	int32 start = 0;
	int32 len = span;
	cstring name;
	if (fText) {
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			if (!r->is_para())
				continue;
			if (r->get_pos() > position) {
				len = r->get_pos();
				break;
			}
			start = r->get_pos();
			const cstring content = r->get_content();
			if (!content.empty())
				name = content;
		}
	}
	len -= start;
	if (excludeEOS)
		--len;
	if (length)
		*length = len;
	if (styleName) {
		cstyle::replace_id_escapes(name);
		*styleName = name;
	}
	return start;
}

namespace {

// The bytes the tag search looks at; every other byte is passed over.
struct tag_bytes {
	bool stop[256] = {};
	constexpr tag_bytes()
	{
		for (const unsigned char c : { '\\', '<', '>', '\'', '"' })
			stop[c] = true;
	}
};
constexpr tag_bytes kTagBytes;

// The index of the first byte the tag search looks at from i on (the size
// of s when there is none). A few bytes are looked at one by one; a longer
// stretch of plain text is passed over by the library search, which stops
// at a NUL inside the text as well (passed over here).
size_t next_tag_byte(const std::string& s, size_t i)
{
	constexpr size_t kByByte = 16;
	const size_t n = s.size();
	for (const size_t near = std::min(n, i + kByByte); i < near; ++i) {
		if (kTagBytes.stop[static_cast<unsigned char>(s[i])])
			return i;
	}
	const char* const base = s.c_str();
	while (i < n) {
		i += std::strcspn(base + i, "\\<>'\"");
		if (i >= n || base[i] != '\0')
			break;
		++i;
	}
	return std::min(i, n);
}

}  // namespace

int ctextmodel::search_next_tag(const cstring& in_str, int& length, int start)
{
	length = 0;
	const std::string& s = in_str;
	if (s.empty() || start < 0 || static_cast<size_t>(start) >= s.size())
		return -1;
	long open = -1;
	for (size_t i = static_cast<size_t>(start); i < s.size(); ++i) {
		i = next_tag_byte(s, i);
		if (i >= s.size())
			break;
		const char c = s[i];
		if (c == '\\') {
			if (i + 1 < s.size() && (s[i + 1] == '<' || s[i + 1] == '>'))
				++i;
			continue;
		}
		if (c == '<') {
			open = static_cast<long>(i);
			continue;
		}
		if (open >= 0 && (c == '\'' || c == '"')) {
			// The quoted value ends at its next quote but a doubled one.
			size_t j = i + 1;
			for (;;) {
				j = s.find(c, j);
				if (j == std::string::npos)
					return -1;
				if (j + 1 < s.size() && s[j + 1] == c) {
					j += 2;
					continue;
				}
				break;
			}
			i = j;
			continue;
		}
		if (c == '>') {
			if (open < 0)
				return -1;
			length = static_cast<int>(static_cast<long>(i) - open + 1);
			return static_cast<int>(open);
		}
	}
	return -1;
}

bool ctextmodel::is_outshining_style(const cstring& styleName, int32 utf8_pos, WalkDirection direction)
{
	if (!fText)
		return false;
	const int32 charAt = direction == kForward ? utf8_pos : utf8_pos - 1;
	if (charAt < 0 || !storytext::is_lf_at(*fText, charAt))
		return false;
	const int32 paraAt = direction == kForward ? utf8_pos + 1 : utf8_pos;
	// The first paragraph run at paraAt in list order. The runs of an
	// ordered list at one position stand together: with the list's index
	// still good (a search just made it), they are found by position.
	ctext::style* para = nullptr;
	const ctext::styles& list = fText->fStyles;
	if (const placeholder_runs* idx = placeholder_index_of(fText->fText.size(), list.changes());
		idx && idx->ordered && list.length() == static_cast<SInt32>(idx->runs.size())) {
		const Runs& runs = idx->runs;
		for (size_t i = storytext::first_at_or_behind(list, runs, paraAt);
			 !para && i < runs.size() && pos_in(list, runs, i) == paraAt; ++i)
			if (runs[i]->is_para())
				para = runs[i];
	} else {
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r && !para; r = it.next()) {
			if (r->get_pos() == paraAt && r->is_para())
				para = r;
		}
	}
	if (!para)
		return false;
	if (styleName == "qz") {
		if (para->fOutshiningDirection == 1 && direction == kBackward)
			return false;
		if (para->fOutshiningDirection == 2 && direction == kForward)
			return false;
	}
	return para->outshining() == styleName;
}
