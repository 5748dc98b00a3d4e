// Editing a story: deleting and replacing text with its runs brought along,
// tidying the runs of an import, removing local overrides, dropping the
// caches that depend on the text.

#include <string>

#include "base/textconv.h"
#include "items/frametags.h"
#include "settings/args.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/import_provisional.h"
#include "text/storydump.h"
#include "text/storytext.h"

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

// Removes r from li and deletes it.
void drop(ctext::styles* li, ctext::style* r)
{
	li->remove_object(r);
	delete r;
}

int32 byte_index(const cstring& text, int32 pos) { return text.get_realindex(static_cast<UInt32>(pos)); }

}  // namespace

void ctextmodel::text_changed()
{
	if (fText)
		fText->fHyphenated = cstring();
	fTextflowText = cstring();
	fRangeData.clear(false);
}

ErrorCode ctextmodel::delete_text(int32 pos_utf8, int32 ilen)
{
	if (!fText)
		return -1;
	text_changed();
	const int32 count = ilen >= 0 ? ilen : GetPrimaryStoryThreadSpan() - pos_utf8 - 1;
	if (count <= 0 || pos_utf8 < 0)
		return 0;
	dump("r", "Before delete text [%ld-%ld]", static_cast<long>(pos_utf8), static_cast<long>(ilen));
	const int32 oldLen = fText->length();
	const int32 from = byte_index(fText->fText, pos_utf8);
	const int32 to = byte_index(fText->fText, pos_utf8 + count);
	importstub::delete_tables_of_range(this, from, to);
	if (to > from)
		fText->fText.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
	const int32 deleted = oldLen - fText->length();
	if (deleted <= 0)
		return 0;

	const int32 e = pos_utf8 + deleted;
	ctext::styles ranges;  // the same runs, for the range queries
	{
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next())
			ranges.insert(r);
	}
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		if (r->is_to_delete())
			continue;
		const int32 p = r->fPos;
		if (p < pos_utf8 || (p == pos_utf8 && r->IsEnd()))
			continue;
		if (p > e || (p == e && r->IsStart())) {
			r->fPos -= deleted;
			continue;
		}
		if (r->is_para()) {
			r->set_to_delete();
			continue;
		}
		int32 s = -1, end = -1;
		ctext::style* partner = nullptr;
		r->get_range(&ranges, s, end, partner);
		if (s < 0)
			s = 0;
		if (end < 0)
			end = oldLen;
		if (s <= pos_utf8 || e < end) {
			r->fPos = pos_utf8;
		} else {
			r->set_to_delete();
			if (partner)
				partner->set_to_delete();
		}
	}
	ranges.clear(false);
	for (SInt32 i = fText->fStyles.length() - 1; i >= 0; --i) {
		ctext::style* r = fText->fStyles.get_object(i);
		if (r->is_to_delete())
			delete fText->fStyles.remove(i);
	}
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
	dump("r", "Replace text before[%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
		itxt.c_str());
	const cstring& text = fText->fText;
	auto is_lf = [&](int32 at) { return at >= 0 && storytext::chars(text, at, at + 1) == "\n"; };
	bool removeEnd = false;
	bool removeStart = false;
	if (dellen > 0 && is_lf(pos + dellen - 1) && is_outshining_style("qz", pos + dellen - 1, kForward)) {
		--dellen;
		removeEnd = true;
	}
	if (pos > 0 && is_lf(pos) && is_outshining_style("qz", pos, kForward)) {
		++pos;
		removeStart = true;
	}
	if (dellen > 0 && !removeEnd && is_lf(pos + dellen) && is_outshining_style("qz", pos + dellen + 1, kBackward))
		removeEnd = true;
	if (!removeStart && pos > 0 && is_lf(pos) && is_outshining_style("qz", pos + 1, kBackward)) {
		++pos;
		if (dellen > 0)
			--dellen;
		removeStart = true;
	}

	ErrorCode result = 0;
	int32 inserted = 0;
	const bool tagged = itxt.size() > 4 && (itxt.compare(0, 4, "%!TT") == 0 || itxt.compare(0, 4, "%!PP") == 0);
	if (tagged) {
		dump("r", "Replace text [TT-1] [%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
			itxt.c_str());
		const int32 before = fText->length();
		result = insert_text(itxt, pos, true, nullptr, ignParaProperties, leanOn, leanHere);
		if (result == 0) {
			inserted = fText->length() - before;
			dump("r", "Replace text [TT-2] [%ld, del %ld  (%s)]", static_cast<long>(pos), static_cast<long>(dellen),
				itxt.c_str());
			result = delete_text(pos + inserted, dellen);
			if (result == 0)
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
			const int32 ilen = cstring(fresh).utf8_length();
			for (size_t i = 0; i < fresh.size(); ++i) {
				if (fresh[i] == '\n' && (i == 0 || fresh[i - 1] != '\r'))
					fresh[i] = '\x06';
			}
			dump("r", "Replace text [1] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
				static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
			const int32 from = byte_index(fText->fText, pos);
			const int32 to = byte_index(fText->fText, pos + count);
			importstub::delete_tables_of_range(this, from, to);
			fText->fText.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), fresh);
			ctext::styles& runs = fText->fStyles;
			for (SInt32 i = runs.length() - 1; i >= 0; --i) {
				ctext::style* r = runs.get_object(i);
				if (!r->fProperty || r->fPos <= pos || r->fPos > pos + count ||
					r->fProperty->fInterfaceID != IID_IPARASTYLE || !dynamic_cast<ctaggedval*>(r->fProperty))
					continue;
				ctext::style* after = i + 1 < runs.length() ? runs.get_object(i + 1) : nullptr;
				if (!r->fOutshining.empty() && after && after->fOutshining == r->fOutshining)
					after->fPos = r->fPos - 1;
				delete runs.remove(i);
			}
			dump("r", "Replace text [2] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
				static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
			if (count < ilen) {
				clist_iterator<ctext::style> it(&runs);
				for (ctext::style* r = it.first(); r; r = it.next()) {
					if (r->fPos >= pos + count)
						r->fPos += ilen - count;
				}
			} else if (ilen < count) {
				const int32 lo = pos + ilen;
				const int32 hi = pos + count;
				for (SInt32 i = 0; i < runs.length();) {
					ctext::style* r = runs.get_object(i);
					if (r->fProperty && r->fPos >= lo && r->fPos < hi) {
						ctext::style* partner = find_next_tag(&runs, r->get_name(), i + 1);
						if (partner && partner->fPos >= lo && partner->fPos < hi) {
							drop(&runs, partner);
							drop(&runs, r);
							continue;
						}
					}
					++i;
				}
				clist_iterator<ctext::style> it(&runs);
				for (ctext::style* r = it.first(); r; r = it.next()) {
					if (r->fPos >= hi)
						r->fPos -= count - ilen;
					else if (r->fPos >= lo)
						r->fPos = lo;
				}
			}
			inserted = ilen;
			dump("r", "Replace text [3] [%ld-%ld by %ld letters (%s)]", static_cast<long>(pos),
				static_cast<long>(count), static_cast<long>(ilen), itxt.c_str());
		}
	}

	if (removeEnd) {
		const int32 p = ipos_utf8 + inserted;
		dump("r", "Replace text [Remove paragraph delimiter at end] [%ld]", static_cast<long>(p));
		result = delete_text(p, 1);
		if (result != 0)
			return result;
		int32 at = -1, len = 0;
		ctext::style* endTag = nullptr;
		if (ctext::style* r = find_style("ParaStyle", p, at, len, endTag, kForward); r && r->fPos == p)
			drop(&fText->fStyles, r);
		dump("r", "Replace text [Remove paragraph delimiter at end] [done]");
	}
	if (removeStart && ipos_utf8 > 0) {
		const int32 p = ipos_utf8;
		dump("r", "Replace text [Remove paragraph delimiter at start] [%ld]", static_cast<long>(p));
		result = delete_text(p, 1);
		if (result == 0) {
			int32 at = -1, len = 0;
			ctext::style* endTag = nullptr;
			if (ctext::style* r = find_style("ParaStyle", p, at, len, endTag, kForward); r && r->fPos == p)
				drop(&fText->fStyles, r);
			dump("r", "Replace text [Remove paragraph delimiter at start] [done]");
		}
	}
	return result;
}

ErrorCode ctextmodel::clean_styles(ctext::styles* li, int32)
{
	if (!li)
		return -1;
	// 1. Empty placeholder ranges go; equal neighbouring ones join.
	for (SInt32 i = 0; i < li->length();) {
		ctext::style* r = li->get_object(i);
		if (!tag_of(r)) {
			++i;
			continue;
		}
		ctext::style* end = find_end_tag(li, "qz", i, false, true, false);
		if (!end) {
			++i;
			continue;
		}
		if (end->fPos == r->fPos) {
			drop(li, end);
			drop(li, r);
			continue;
		}
		SInt32 k = li->get_pos(end);
		SInt32 resume = k + 1;
		while (end) {
			ctext::style* other = nullptr;
			SInt32 j = k + 1;
			for (; j < li->length(); ++j) {
				ctext::style* o = li->get_object(j);
				if (o->fPos > end->fPos)
					break;
				if (tag_of(o)) {
					other = o;
					break;
				}
			}
			resume = j;
			if (!other || !tags_equal(other, r))
				break;
			drop(li, other);
			drop(li, end);
			end = find_end_tag(li, "qz", k, false, true, false);
			if (!end) {
				resume = k;
				break;
			}
			k = li->get_pos(end);
			resume = k + 1;
		}
		i = std::max<SInt32>(resume, i + 1);
	}
	// 2. Unwanted tags.
	for (SInt32 i = 0; i < li->length();) {
		ctext::style* r = li->get_object(i);
		const cstring full = r->fProperty ? r->fProperty->write(cproperty::kAll) : cstring();
		bool useless = false;
		for (const char* const* p = gUselessStyles; **p && !useless; ++p)
			useless = full.compare(0, std::char_traits<char>::length(*p), *p) == 0;
		if (useless) {
			if (ctext::style* end = find_end_tag(li, r->get_name(), i + 1, false, true, false)) {
				drop(li, end);
				drop(li, r);
				continue;
			}
		}
		++i;
	}
	// 3. Paragraph attributes need no end.
	for (SInt32 i = 0; i < li->length();) {
		ctext::style* r = li->get_object(i);
		if (r->is_end() && r->is_para_property()) {
			drop(li, r);
			continue;
		}
		++i;
	}
	// 4. Empty attribute ranges, but for text variables at their position.
	for (SInt32 i = 0; i < li->length();) {
		ctext::style* r = li->get_object(i);
		if (r->is_start()) {
			ctext::style* end = find_end_tag(li, r->get_name(), i + 1, false, true, false);
			if (end && end->fPos <= r->fPos) {
				bool keep = false;
				for (SInt32 j = i + 1; j < li->length() && !keep; ++j) {
					ctext::style* o = li->get_object(j);
					if (o->fPos > r->fPos)
						break;
					const cstring n = o->get_name();
					keep = n == "TextVarName" || n == "cPageNumType";
				}
				if (!keep) {
					drop(li, end);
					drop(li, r);
					continue;
				}
			}
		}
		++i;
	}
	// 5. Placeholders around paragraph breaks join when their tags agree.
	const bool show = dump_enabled("f");
	if (show)
		print_content(fText ? fText->fText : cstring(), li,
			"------------------------- Before removing qz tags around para styles -------------------------", "", "",
			"", "", true);
	for (SInt32 i = 0; i < li->length(); ++i) {
		ctext::style* r = li->get_object(i);
		if (r->get_name() != "qz" || !r->is_end())
			continue;
		ctext::style* para = nullptr;
		for (SInt32 j = i + 1; j < li->length(); ++j) {
			ctext::style* o = li->get_object(j);
			if (o->fPos > r->fPos + 1)
				break;
			if (o->get_name() == "ParaStyle") {
				para = o;
				break;
			}
		}
		if (!para)
			continue;
		ctext::style* laterStart = nullptr;
		for (SInt32 j = i + 1; j < li->length(); ++j) {
			ctext::style* o = li->get_object(j);
			if (o->fPos > para->fPos)
				break;
			if (o->get_name() == "qz" && o->is_start()) {
				laterStart = o;
				break;
			}
		}
		if (!laterStart)
			continue;
		ctext::style* earlierStart = nullptr;
		for (SInt32 j = i - 1; j >= 0 && !earlierStart; --j) {
			ctext::style* o = li->get_object(j);
			if (o->get_name() == "qz" && o->is_start())
				earlierStart = o;
		}
		if (!earlierStart || !tags_equal(earlierStart, laterStart))
			continue;
		drop(li, laterStart);
		drop(li, r);
		--i;
	}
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
	ctext::styles& runs = fText->fStyles;
	SInt32 at = -1;
	for (SInt32 i = 0; i < runs.length(); ++i) {
		if (runs.get_object(i)->fPos >= pos) {
			at = i;
			break;
		}
	}
	if (at < 0)
		return -1;
	while (at > 0 && runs.get_object(at)->get_name() != "ParaStyle")
		--at;
	for (SInt32 i = at + 1; i < runs.length();) {
		ctext::style* r = runs.get_object(i);
		const cstring name = r->get_name();
		if (name == "ParaStyle")
			break;
		if (name == "CharStyle" || name == "qz" || name == "in") {
			++i;
			continue;
		}
		delete runs.remove(i);
	}
	return 0;
}
