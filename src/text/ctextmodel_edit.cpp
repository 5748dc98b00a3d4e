// Editing a story: deleting and replacing text with its runs brought along,
// tidying the runs of an import, removing local overrides, dropping the
// caches that depend on the text.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/textconv.h"
#include "items/frametags.h"
#include "settings/args.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/storydump.h"
#include "text/storytext.h"
#include "text/textscan.h"

namespace {

// The run prefixes whose ranges clean_styles drops.
const char* const gUselessStyles[] = {"<qz: 0,", "<outqz:type 0,", ""};

IDataLinkDataTagTextAttr* tag_of(ctext::style* r)
{
	auto* t = r ? dynamic_cast<ctag*>(r->fProperty) : nullptr;
	return t ? t->fData : nullptr;
}

bool tags_equal(ctext::style* a, ctext::style* b)
{
	IDataLinkDataTagTextAttr* ta = tag_of(a);
	IDataLinkDataTagTextAttr* tb = tag_of(b);
	return ta && tb && !qz_tag_changed(ta, tb);
}

// Whether the written form of p (cproperty::kAll) starts with prefix; a
// tagged value is told without writing it where it can be.
bool written_starts_with(const cproperty& p, std::string_view prefix)
{
	if (same_type(typeid(p), typeid(ctaggedval))) {
		const auto& t = static_cast<const ctaggedval&>(p);
		if (const std::optional<bool> known = textscan::tag_text_starts_with(t.fName, t.fValue, prefix))
			return *known;
	}
	if (same_type(typeid(p), typeid(ctag))) {
		if (const std::optional<bool> known = static_cast<const ctag&>(p).written_starts_with(prefix))
			return *known;
	}
	return std::string_view(p.write(cproperty::kAll)).starts_with(prefix);
}

// Removes r from li and deletes it.
void drop(ctext::styles* li, ctext::style* r)
{
	li->remove_object(r);
	delete r;
}

// A run list as an array for passes by index: removed runs leave a null
// slot; the end runs of each name are indexed so that the end of a range is
// found without walking the list from its start. write_back puts the rest
// into the list again.
struct RunArray {
	const ctext::styles* list;
	std::vector<ctext::style*> v;
	// The end runs' names and indexes, by name and then by index (a run
	// list holds few of them).
	std::vector<std::pair<std::string, long>> ends;

	explicit RunArray(ctext::styles* li) : list(li), v(storytext::runs(li))
	{
		for (size_t i = 0; i < v.size(); ++i) {
			if (v[i] && v[i]->is_end()) {
				cstring name = v[i]->get_name();
				ends.emplace_back(std::move(static_cast<std::string&>(name)), static_cast<long>(i));
			}
		}
		std::sort(ends.begin(), ends.end());
	}
	long size() const { return static_cast<long>(v.size()); }
	ctext::style* at(long i) const { return i >= 0 && i < size() ? v[static_cast<size_t>(i)] : nullptr; }
	// The position of the run at i (a run, the list as it was made from).
	int32 pos(long i) const { return list->pos_at(static_cast<SInt32>(i), v[static_cast<size_t>(i)]); }
	// The first end run named name at or behind index from; -1.
	long next_end(const cstring& name, long from) const
	{
		const std::string_view n(name);
		const long lowest = std::max(from, 0L);
		auto k = std::lower_bound(ends.begin(), ends.end(), lowest, [n](const std::pair<std::string, long>& e, long at) {
			const int c = std::string_view(e.first).compare(n);
			return c < 0 || (c == 0 && e.second < at);
		});
		for (; k != ends.end() && k->first == n; ++k) {
			if (v[static_cast<size_t>(k->second)])
				return k->second;
		}
		return -1;
	}
	void drop(long i)
	{
		// Still in the list: no move may reach it once it is freed.
		list->apply_shifts();
		delete v[static_cast<size_t>(i)];
		v[static_cast<size_t>(i)] = nullptr;
	}
	void write_back(ctext::styles* li) const { storytext::set_runs(li, v); }
};

// The bytes a character takes by its lead byte.
size_t lead_step(unsigned char b) { return b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4; }

int32 byte_index(const ctext& text, int32 pos) { return static_cast<int32>(text.byte_of(pos)); }

}  // namespace

void ctextmodel::text_changed()
{
	if (fText) {
		fText->fHyphenated = cstring();
		fText->fSettled.valid = false;
	}
	if (fEx)
		fEx->fTextflowBytes = 0;
	// The story owns its range records: dropping them without deleting
	// them would leak.
	if (fEx)
		fEx->fRangeData.clear(true);
}

ErrorCode ctextmodel::delete_text(int32 pos_utf8, int32 ilen)
{
	if (!fText)
		return -1;
	text_changed();
	const int32 count = ilen >= 0 ? ilen : GetPrimaryStoryThreadSpan() - pos_utf8 - 1;
	if (count <= 0 || pos_utf8 < 0)
		return 0;
	if (dumps_wanted())
		dump("r", "Before delete text [%ld-%ld]", static_cast<long>(pos_utf8), static_cast<long>(ilen));
	const int32 oldLen = fText->length();
	const int32 from = byte_index(*fText, pos_utf8);
	const int32 to = byte_index(*fText, pos_utf8 + count);
	delete_tables_of_range(from, to);
	const size_t oldBytes = fText->fText.size();
	const std::vector<ctext::style*>* ordered = ordered_runs();
	if (to > from)
		fText->splice(static_cast<size_t>(from), static_cast<size_t>(to - from), std::string_view());
	const int32 deleted = oldLen - fText->length();
	if (deleted <= 0)
		return 0;

	const int32 e = pos_utf8 + deleted;
	bool anyDropped = false;
	bool anyLeft = false;  // a run marked earlier stays where it is
	// One run at position p, given a new one by set; range gives the range
	// of the run (ctext::style::get_range_at).
	const auto moved = [&](ctext::style* r, int32 p, const auto& set, const auto& range) {
		if (r->is_to_delete()) {
			anyLeft = true;
			return;
		}
		if (p < pos_utf8 || (p == pos_utf8 && r->IsEnd()))
			return;
		if (p > e || (p == e && r->IsStart())) {
			set(p - deleted);
			return;
		}
		if (r->is_para()) {
			r->set_to_delete();
			anyDropped = true;
			return;
		}
		int32 s = -1, end = -1;
		ctext::style* partner = nullptr;
		range(s, end, partner);
		if (s < 0)
			s = 0;
		if (end < 0)
			end = oldLen;
		if (s <= pos_utf8 || e < end) {
			set(pos_utf8);
		} else {
			r->set_to_delete();
			if (partner)
				partner->set_to_delete();
			anyDropped = true;
		}
	};
	ctext::styles& list = fText->fStyles;
	if (ordered) {
		// The runs stand in position order: those in front of the range
		// stay as they are and are not visited, those behind it move back
		// together (left pending in the list).
		const std::vector<ctext::style*>& all = *ordered;
		const auto at = [&](size_t i) { return list.pos_at(static_cast<SInt32>(i), all[i]); };
		size_t k = storytext::first_at_or_behind(list, all, pos_utf8);
		size_t behind = k;
		while (behind < all.size() && at(behind) <= e)
			++behind;
		for (; k < behind; ++k)
			moved(
				all[k], at(k), [&](int32 p) { list.set_pos_at(static_cast<SInt32>(k), all[k], p); },
				[&](int32& s, int32& end, ctext::style*& partner) {
					all[k]->get_range_at(all, k, s, end, partner, &list);
				});
		// A run there marked by a run of the range moves as well: it is
		// dropped below.
		list.shift_tail(static_cast<SInt32>(behind), -deleted);
	} else {
		clist_iterator<ctext::style> it(&list);
		for (ctext::style* r = it.first(); r; r = it.next())
			moved(
				r, r->get_pos(), [&](int32 p) { r->set_pos(p); },
				[&](int32& s, int32& end, ctext::style*& partner) { r->get_range_at(it, s, end, partner); });
	}
	// The positions moved back in their order (those in the range to its
	// start): without runs dropped or left the placeholder list stays good.
	if (!anyDropped && !anyLeft)
		keep_placeholder_index(oldBytes);
	if (anyDropped) {
		// The moves first, while every run is alive.
		list.apply_shifts();
		std::vector<ctext::style*> kept = storytext::runs(&fText->fStyles);
		for (ctext::style*& r : kept) {
			if (r->is_to_delete()) {
				delete r;
				r = nullptr;
			}
		}
		storytext::set_runs(&fText->fStyles, kept);
	}
	if (dumps_wanted())
		dump("r", "After delete text [%ld-%ld]", static_cast<long>(pos_utf8), static_cast<long>(ilen));
	return 0;
}

ErrorCode ctextmodel::replace_text(const cstring& itxt, int32 ipos_utf8, int32 idellen, bool ignParaProperties,
	const cstring& leanOn, int32 leanHere)
{
	if (!fText)
		fText = new ctext(this);
	text_changed();
	int32 pos = ipos_utf8;
	int32 dellen = idellen;
	if (dumps_wanted())
		dump("r", "Replace text before[%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
			itxt.c_str());
	const ctext& text = *fText;
	auto is_lf = [&](int32 at) { return storytext::is_lf_at(text, at); };
	static const cstring qz("qz");
	bool removeEnd = false;
	bool removeStart = false;
	if (dellen > 0 && is_lf(pos + dellen - 1) && is_outshining_style(qz, pos + dellen - 1, kForward)) {
		--dellen;
		removeEnd = true;
	}
	// Read once for both tests at pos (the first moves pos only where it holds).
	const bool lfAtPos = pos > 0 && is_lf(pos);
	if (lfAtPos && is_outshining_style(qz, pos, kForward)) {
		++pos;
		removeStart = true;
	}
	if (dellen > 0 && !removeEnd && is_lf(pos + dellen) && is_outshining_style(qz, pos + dellen + 1, kBackward))
		removeEnd = true;
	if (!removeStart && lfAtPos && is_outshining_style(qz, pos + 1, kBackward)) {
		++pos;
		if (dellen > 0)
			--dellen;
		removeStart = true;
	}

	ErrorCode result = 0;
	int32 inserted = 0;
	// The marks read in place (a compare with a literal measures it and
	// calls out for each).
	const std::string_view head(itxt);
	const bool tagged = itxt.size() > 4 && (head.starts_with("%!TT") || head.starts_with("%!PP"));
	if (tagged) {
		if (dumps_wanted())
			dump("r", "Replace text [TT-1] [%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
				itxt.c_str());
		const int32 before = fText->length();
		result = insert_text(itxt, pos, true, nullptr, ignParaProperties, leanOn, leanHere);
		if (result == 0) {
			inserted = fText->length() - before;
			if (dumps_wanted())
				dump("r", "Replace text [TT-2] [%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
					itxt.c_str());
			result = delete_text(pos + inserted, dellen);
			if (result == 0 && dumps_wanted())
				dump("r", "Replace text [TT-3] [%ld, del %ld  (%s)]", static_cast<long>(pos),
					static_cast<long>(dellen), itxt.c_str());
		}
	} else if (itxt.find('\r') != std::string::npos) {
		return replace_text(cstring("%!TT") + itxt, pos, dellen, ignParaProperties, cstring(), kRight);
	} else {
		const int32 count = dellen >= 0 ? dellen : GetPrimaryStoryThreadSpan() - pos - 1;
		if (count > 0 && pos >= 0) {
			std::string fresh = s_TaggedText2UTF8StrNoConv(itxt.c_str());
			storytext::make_valid_utf8(fresh);
			// The characters counted by their lead bytes (as cstring counts
			// them), read in place.
			int32 ilen = 0;
			for (size_t i = 0; i < fresh.size(); ++ilen)
				i += lead_step(static_cast<unsigned char>(fresh[i]));
			for (size_t i = 0; (i = fresh.find('\n', i)) != std::string::npos; ++i) {
				if (i == 0 || fresh[i - 1] != '\r')
					fresh[i] = '\x06';
			}
			if (dumps_wanted())
				dump("r", "Replace text [1] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
					static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
			const int32 from = byte_index(*fText, pos);
			const int32 to = byte_index(*fText, pos + count);
			delete_tables_of_range(from, to);
			const size_t oldBytes = fText->fText.size();
			fText->splice(static_cast<size_t>(from), static_cast<size_t>(to - from), fresh);
			// The positions move below in their order: the placeholder list
			// stays good (a run list taken apart has it made again).
			keep_placeholder_index(oldBytes);
			ctext::styles& runs = fText->fStyles;
			// Paragraph runs inside the replaced range go (rare: the list is
			// only taken apart when there is one).
			const auto para_value = [](const ctext::style* r) {
				return r && r->fProperty && r->fProperty->fInterfaceID == IID_IPARASTYLE &&
					dynamic_cast<ctaggedval*>(r->fProperty);
			};
			const auto replaced_para = [&](const ctext::style* r) {
				return para_value(r) && r->get_pos() > pos && r->get_pos() <= pos + count;
			};
			const bool anyPara = any_run_between(pos + 1, pos + count + 1, para_value);

			if (anyPara) {
				std::vector<ctext::style*> all = storytext::runs(&runs);
				for (size_t i = all.size(); i-- > 0;) {
					ctext::style* r = all[i];
					if (!replaced_para(r))
						continue;
					ctext::style* after = nullptr;
					for (size_t k = i + 1; k < all.size() && !after; ++k)
						after = all[k];
					if (!r->outshining().empty() && after && after->outshining() == r->outshining())
						after->set_pos(r->get_pos() - 1);
					delete r;
					all[i] = nullptr;
				}
				storytext::set_runs(&runs, all);
			}
			if (dumps_wanted())
				dump("r", "Replace text [2] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
					static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
			if (count < ilen) {
				move_runs_behind(pos + count, ilen - count);
			} else if (ilen < count) {
				const int32 lo = pos + ilen;
				const int32 hi = pos + count;
				std::vector<ctext::style*> all = storytext::runs(&runs);
				bool dropped = false;
				for (size_t i = 0; i < all.size(); ++i) {
					ctext::style* r = all[i];
					if (!r || !r->fProperty || r->get_pos() < lo || r->get_pos() >= hi)
						continue;
					const cstring name = r->get_name();
					for (size_t k = i + 1; k < all.size(); ++k) {
						ctext::style* partner = all[k];
						if (!partner || partner->get_name() != name)
							continue;
						if (partner->get_pos() >= lo && partner->get_pos() < hi) {
							delete partner;
							all[k] = nullptr;
							delete r;
							all[i] = nullptr;
							dropped = true;
						}
						break;
					}
				}
				if (dropped)
					storytext::set_runs(&runs, all);
				clist_iterator<ctext::style> it(&runs);
				for (ctext::style* r = it.first(); r; r = it.next()) {
					if (r->get_pos() >= hi)
						r->set_pos(r->get_pos() - (count - ilen));
					else if (r->get_pos() >= lo)
						r->set_pos(lo);
				}
			}
			inserted = ilen;
			if (dumps_wanted())
				dump("r", "Replace text [3] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
					static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
		}
	}

	if (removeEnd) {
		const int32 p = ipos_utf8 + inserted;
		if (dumps_wanted())
			dump("r", "Replace text [Remove paragraph delimiter at end] [%ld]", static_cast<long>(p));
		result = delete_text(p, 1);
		if (result != 0)
			return result;
		int32 at = -1, len = 0;
		ctext::style* endTag = nullptr;
		if (ctext::style* r = find_style("ParaStyle", p, at, len, endTag, kForward); r && r->get_pos() == p)
			drop(&fText->fStyles, r);
		if (dumps_wanted())
			dump("r", "Replace text [Remove paragraph delimiter at end] [done]");
	}
	if (removeStart && ipos_utf8 > 0) {
		const int32 p = ipos_utf8;
		if (dumps_wanted())
			dump("r", "Replace text [Remove paragraph delimiter at start] [%ld]", static_cast<long>(p));
		result = delete_text(p, 1);
		if (result == 0) {
			int32 at = -1, len = 0;
			ctext::style* endTag = nullptr;
			if (ctext::style* r = find_style("ParaStyle", p, at, len, endTag, kForward); r && r->get_pos() == p)
				drop(&fText->fStyles, r);
			if (dumps_wanted())
				dump("r", "Replace text [Remove paragraph delimiter at start] [done]");
		}
	}
	return result;
}

ErrorCode ctextmodel::clean_styles(ctext::styles* li, int32)
{
	if (!li)
		return -1;
	RunArray a(li);
	const long n = a.size();
	// 1. Empty placeholder ranges go; equal neighbouring ones join.
	for (long i = 0; i < n;) {
		ctext::style* r = a.at(i);
		long e = r && tag_of(r) ? a.next_end("qz", i) : -1;
		if (e < 0) {
			++i;
			continue;
		}
		if (a.pos(e) == a.pos(i)) {
			a.drop(e);
			a.drop(i);
			++i;
			continue;
		}
		long resume = e + 1;
		while (e >= 0) {
			long other = -1;
			long j = e + 1;
			for (; j < n; ++j) {
				ctext::style* o = a.at(j);
				if (!o)
					continue;
				if (a.pos(j) > a.pos(e))
					break;
				if (tag_of(o)) {
					other = j;
					break;
				}
			}
			resume = j;
			if (other < 0 || !tags_equal(a.at(other), r))
				break;
			a.drop(other);
			a.drop(e);
			const long from = e;
			e = a.next_end("qz", from);
			resume = e < 0 ? from : e + 1;
		}
		i = std::max(resume, i + 1);
	}
	// 2. Unwanted tags.
	for (long i = 0; i < n; ++i) {
		ctext::style* r = a.at(i);
		if (!r || !r->fProperty)
			continue;
		bool useless = false;
		for (const char* const* p = gUselessStyles; **p && !useless; ++p)
			useless = written_starts_with(*r->fProperty, *p);
		if (!useless)
			continue;
		const long e = a.next_end(r->get_name(), i + 1);
		if (e >= 0) {
			a.drop(e);
			a.drop(i);
		}
	}
	// 3. Paragraph attributes need no end.
	for (long i = 0; i < n; ++i) {
		ctext::style* r = a.at(i);
		if (r && r->is_end() && r->is_para_property())
			a.drop(i);
	}
	// 4. Empty attribute ranges, but for text variables at their position.
	for (long i = 0; i < n; ++i) {
		ctext::style* r = a.at(i);
		if (!r || !r->is_start())
			continue;
		const long e = a.next_end(r->get_name(), i + 1);
		if (e < 0 || a.pos(e) > a.pos(i))
			continue;
		bool keep = false;
		for (long j = i + 1; j < n && !keep; ++j) {
			ctext::style* o = a.at(j);
			if (!o)
				continue;
			if (a.pos(j) > a.pos(i))
				break;
			const cstring name = o->get_name();
			keep = name == "TextVarName" || name == "cPageNumType";
		}
		if (!keep) {
			a.drop(e);
			a.drop(i);
		}
	}
	// 5. Placeholders around paragraph breaks join when their tags agree.
	const bool show = dump_enabled("f");
	if (show) {
		a.write_back(li);
		print_content(fText ? fText->fText : cstring(), li,
			"------------------------- Before removing qz tags around para styles -------------------------", "", "",
			"", "", true);
	}
	// The first run behind i, standing at most at position limit, that
	// match takes; -1 when there is none.
	auto first_behind = [&](long i, long limit, auto match) {
		for (long j = i + 1; j < n; ++j) {
			ctext::style* o = a.at(j);
			if (!o)
				continue;
			if (a.pos(j) > limit)
				break;
			if (match(o))
				return j;
		}
		return -1L;
	};
	long lastStart = -1;  // the nearest start run named "qz" in front of i
	for (long i = 0; i < n; ++i) {
		ctext::style* r = a.at(i);
		if (!r || !r->named("qz"))
			continue;
		if (r->is_start()) {
			lastStart = i;
			continue;
		}
		const long para =
			first_behind(i, a.pos(i) + 1, [](ctext::style* o) { return o->named("ParaStyle"); });
		if (para < 0)
			continue;
		const long later =
			first_behind(i, a.pos(para), [](ctext::style* o) { return o->named("qz") && o->is_start(); });
		if (later < 0 || lastStart < 0 || !a.at(lastStart) || !tags_equal(a.at(lastStart), a.at(later)))
			continue;
		a.drop(later);
		a.drop(i);
	}
	a.write_back(li);
	if (show)
		print_content(fText ? fText->fText : cstring(), li,
			"------------------------- After removing qz tags around para styles -------------------------", "", "",
			"", "", true);
	return 0;
}

ErrorCode ctextmodel::remove_local_overrides(int32 pos, cstyle*)
{
	if (!fText || fText->fText.empty() || fText->fStyles.length() == 0)
		return 0;
	std::vector<ctext::style*> runs = storytext::runs(&fText->fStyles);
	size_t at = runs.size();
	for (size_t i = 0; i < runs.size(); ++i) {
		if (runs[i]->get_pos() >= pos) {
			at = i;
			break;
		}
	}
	if (at == runs.size())
		return -1;
	while (at > 0 && !runs[at]->named("ParaStyle"))
		--at;
	// A story whose first paragraph has no paragraph run: its runs start
	// at the first one, which is an override too.
	const size_t from = runs[at]->named("ParaStyle") ? at + 1 : at;
	for (size_t i = from; i < runs.size(); ++i) {
		const cstring name = runs[i]->get_name();
		if (name == "ParaStyle")
			break;
		if (name == "CharStyle" || name == "qz" || name == "in")
			continue;
		delete runs[i];
		runs[i] = nullptr;
	}
	storytext::set_runs(&fText->fStyles, runs);
	return 0;
}
