#include "edit/hyperlink/hyperlink.h"

#include <algorithm>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/frame/framescript.h"
#include "edit/textpositions.h"
#include "items/chierarchy.h"
#include "styles/ccolor.h"
#include "text/chyperlink.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace hyperlink {

namespace {

constexpr long kNameBytes = 32;

// The start mark of a story hyperlink (not a destination definition).
chyperlink* start_mark(cproperty* p)
{
	auto* h = dynamic_cast<chyperlink*>(p);
	return h && h->fInterfaceID == IID_IHYPERLINK_START && h->fType != chyperlink::kTypeDestDef ? h : nullptr;
}

// A story position behind the primary text, in the table cell's own story:
// the story and the index there; the story unchanged when pos is in none.
ctextmodel* sub_story(ctextmodel* story, long& start, long& end)
{
	if (!story || start < story->GetPrimaryStoryThreadSpan())
		return story;
	ctextmodel* sub = nullptr;
	const long idx = story->id_index_2_pdf_index(static_cast<int32>(start), sub, nullptr);
	if (!sub || sub == story)
		return story;
	end = end < 0 ? -1 : end - start + idx;
	start = idx;
	return sub;
}

}  // namespace

cstring cut_utf8(const cstring& s, size_t n)
{
	if (s.size() <= n)
		return s;
	while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
		--n;
	return cstring(s.substr(0, n));
}

long width_number(const cstring& w) { return w == "Medium" ? 2 : (w == "Thick" ? 3 : 1); }
long style_number(const cstring& s) { return s == "Dashed" ? 1 : 0; }

chyperlink* query(const UIDRef& ref)
{
	return ref ? start_mark(dynamic_cast<cproperty*>(QueryInterface(ref, IID_IHYPERLINK_START))) : nullptr;
}

long to_url(UIDRef& created, const cstring& name, const UIDRef& frame, ctextmodel* textModel, long start, long end,
	const cstring& url)
{
	if (textModel && start >= textModel->GetPrimaryStoryThreadSpan()) {
		long s = start, e = end;
		if (ctextmodel* sub = sub_story(textModel, s, e); sub != textModel)
			return to_url(created, name, frame, sub, s, e, url);
	}
	created = UIDRef();
	ctext* text = textModel ? textModel->get_ctext() : nullptr;
	// The marks go into the story's own runs: its text is the range's limit.
	const long length = text ? text->length() : 0;
	start = std::max(start, 0L);
	if (start >= length)
		return 302;
	if (end < 0 || end >= length)
		end = length - 1;
	if (start >= end)
		return 302;
	const UIDRef ref = textModel ? textModel->fUIDRef : frame;
	if (!ref)
		return 304;
	cstring linkName = name;
	if (linkName.empty()) {
		linkName = textModel->get_text(static_cast<int32>(start), static_cast<int32>(std::min(kNameBytes, end - start)),
			ctextmodel::kPlain);
		std::replace(linkName.begin(), linkName.end(), '\r', ' ');
		std::replace(linkName.begin(), linkName.end(), '\n', ' ');
	}
	linkName = cut_utf8(linkName, kNameBytes);
	if (!ref.fDB)
		return 1116;
	long s = start, e = end;
	if (frame ? get_source(frame, s, e) : get_source(textModel, s, e))
		return -1;
	cdocument* doc = ref.fDB->get_document();
	if (!doc || length == 0)
		return -1;
	// The definition is set field by field: the url and name stay as given
	// (the tag text form would read brackets and backslashes in them).
	chyperlink model(cstring(), chyperlink::kTypeURL, doc->get_next_hyperlink_id(), true);
	model.fName = linkName;
	model.fHyperlinkDest = url;
	model.fHyperlinkStartOffset = static_cast<int32>(start);
	model.fHyperlinkLength = static_cast<int32>(end - start);
	std::vector<ctext::Insertion> marks;
	model.make_marks(textModel, static_cast<int32>(length), static_cast<int32>(start), marks);
	std::vector<ctext::style*> made;
	text->insert_styles(marks, made);
	for (size_t i = 0; i < marks.size(); ++i)
		if (!made[i])
			delete marks[i].prop;
	if (!made[0])
		return -1;
	created = marks[0].prop->fUIDRef;
	return 0;
}

long create_urldest(UIDRef& created, const UIDRef& document)
{
	created = UIDRef();
	return document.fDB ? 0 : 201;
}

cstring name(const UIDRef& ref)
{
	const chyperlink* h = query(ref);
	return h ? h->fName : cstring();
}

UIDRef destination(const UIDRef& ref) { return query(ref) ? ref : UIDRef(); }

bool visible(const UIDRef& ref)
{
	const chyperlink* h = query(ref);
	return h && h->fBrdrVisible;
}

long borderwidth(const UIDRef& ref, long& style)
{
	const chyperlink* h = query(ref);
	if (!h)
		return -1;
	style = style_number(h->fBrdrStyle);
	return width_number(h->fBrdrWidth);
}

long hilight(const UIDRef& ref)
{
	const chyperlink* h = query(ref);
	return h ? chyperlink::String2Hilight(h->fBrdrHilight) : -1;
}

long appearance(const UIDRef& ref, long width, long hilight, UID color, long visible, long style)
{
	if (!ref)
		return 1115;
	hilight = std::clamp(hilight, 0L, 3L);
	chyperlink* h = query(ref);
	if (!h)
		return -1;
	if (visible >= 0) {
		h->fHidden = visible == 0;
		h->fBrdrVisible = visible != 0;
	}
	if (width >= 0)
		h->fBrdrWidth = chyperlink::Width2String(width);
	h->fBrdrHilight = chyperlink::Hilight2String(static_cast<chyperlink::HyperlinkHilight>(hilight));
	if (color.uid != 0) {
		auto* c = dynamic_cast<ccolor*>(QueryInterface(UIDRef(ref.fDB, color), IID_ICOLOR));
		h->fBrdrColor = c ? cstring(nullptr, "%f, %f, %f", c->c1, c->c2, c->c3) : cstring("0.0, 0.0, 0.0");
		h->fBrdrColorUID = color;
	}
	if (style >= 0)
		h->fBrdrStyle = chyperlink::Style2String(style == 1 ? chyperlink::kHyperlinkDashedOutline
													: chyperlink::kHyperlinkSolidOutline);
	return 0;
}

UIDRef get_source(ctextmodel* textModel, long& start, long& end)
{
	ctext* text = textModel ? textModel->get_ctext() : nullptr;
	if (!text)
		return UIDRef();
	clist_iterator<ctext::style> it(&text->fStyles);
	for (ctext::style* run = it.first(); run; run = it.next()) {
		const long pos = run->get_pos();
		if (pos >= end)
			break;
		chyperlink* h = start_mark(run->fProperty);
		if (h && start < pos + h->fHyperlinkLength) {
			start = pos;
			end = pos + h->fHyperlinkLength;
			return h->fUIDRef;
		}
	}
	return UIDRef();
}

UIDRef get_source(const UIDRef& frame, long& start, long& end)
{
	if (!frame || !frame.fDB)
		return UIDRef();
	ctextmodel* story = textmodel::story_of_frame(frame);
	if (start >= 0 && story) {
		long s = start, e = end;
		story = sub_story(story, s, e);
		const UIDRef found = get_source(story, s, e);
		if (found) {
			start = s;
			end = e;
		}
		return found;
	}
	chierarchy* item = frame::page_item(frame);
	if (!item)
		return UIDRef();
	auto* own = dynamic_cast<chyperlink*>(item->fProperties.find(IID_IHYPERLINK_START));
	return own ? own->fUIDRef : UIDRef();
}

}  // namespace hyperlink
