// Pages: the page of a page item, page number texts, creating and removing
// pages, page sizes and margins, masters, numbering and page infos.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/edithooks.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "sdk/resultcodes.h"

namespace page {

UIDRef get(cdocument* doc, long number)
{
	if (!doc || number < 1 || number > doc->count_pages())
		return UIDRef();
	cpage* p = doc->get_page(static_cast<uint32>(number - 1));
	return p ? p->fUIDRef : UIDRef();
}

int32 get2(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	cpage* p = item ? item->get_page() : nullptr;
	if (!doc || !p || on_pasteboard(ref))
		return 1;
	const int32 n = doc->get_page_num(p);
	return n > 0 ? n : -1;
}

bool on_pasteboard(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	cpage* p = item ? item->get_page() : nullptr;
	if (!p || item->fParent != p)
		return false;
	const PMRect_ box = item->get_bbox(chierarchy::kOuterPath, nullptr);
	return box.right <= 0.0 || box.bottom <= 0.0 || box.left >= p->fSize.x || box.top >= p->fSize.y;
}

cstring get_str(const UIDRef& ref, bool withSectionName, bool integerStyle, int32 numberType)
{
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	if (!doc || !ref)
		return cstring();
	UID owner;
	if (chierarchy* item = item_of(ref)) {
		cpage* p = item->get_page();
		owner = p ? p->fUIDRef.fUID : UID();
	} else if (dynamic_cast<cpage*>(ref.get_data())) {
		owner = ref.fUID;
	}
	if (owner.uid == 0 || !doc->fDocPages)
		return cstring();
	PMString s;
	doc->fDocPages->GetPageString(owner, &s, withSectionName, integerStyle,
		numberType == 2 ? kOrdinalType : numberType == 1 ? kActualType : kDefaultPageType, true, false);
	return cstring(s);
}

ErrorCode create(cdocument* doc, long pages, long atPos, const PMPoint& size)
{
	return create(doc, pages, atPos, cstring(), size);
}

ErrorCode create(cdocument* doc, long pages, long atPos, const cstring& masterName, const PMPoint& size)
{
	if (pages <= 0)
		return -1;
	if (!doc)
		return rowcodes::kDocNotFound;
	// A name that matches no master is ignored: the pages take their
	// neighbour's master.
	const UID master = get_master_byname(doc, masterName);
	if (master.uid != 0 && !dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, master).get_data()))
		return 1220;
	ErrorCode result = -1;
	for (long k = 0; k < pages; ++k) {
		const long pos = atPos == -1 ? kNoPosition : atPos - 1 + k;
		if (!doc->add_page(UIDRef::gNull, pos, -1, cstring(), size, kZeroRect, kZeroRect, master))
			break;
		result = 0;
	}
	return result;
}

ErrorCode duplicate(cdocument* doc, long number, bool recreateGroups)
{
	if (!doc)
		return rowcodes::kDocNotFound;
	const UIDRef srcRef = get(doc, number);
	cpage* src = srcRef ? dynamic_cast<cpage*>(srcRef.get_data()) : nullptr;
	if (!src)
		return rowcodes::kPageNotFound;
	UIDList frames = src->get_pageframes();
	if (recreateGroups) {
		std::unique_ptr<UIDList> all(itemlist::sub_frames(frames, false));
		for (int32 i = 0; all && i < all->Length(); ++i)
			frame::set_script_tag(all->GetRef(i), cstring(std::to_string(all->At(i).uid)), "qz_old_uid");
	}
	if (const ErrorCode r = create(doc, 1, -1, masterpage_name(src), src->fSize); r != 0)
		return r;
	const UIDRef target = get(doc, doc->count_pages());
	PMReal l, t, r, b;
	const PMPoint at = itemlist::bbox(&frames, l, t, r, b, false, false) == 0 ? PMPoint(l, t) : PMPoint(-1000, -1000);
	UIDList copies(&doc->fDB);
	idlist mappings;
	const ErrorCode result = itemlist::duplicate(frames, target, "::::", at, copies, &mappings);
	// The copies of a group's members form a group of their own.
	if (recreateGroups)
		FoskHelper().reconstruct_vomra_data(frames, GetUIDRef(doc), &mappings, UIDList(), false);
	mappings.clear(true);
	return result;
}

ErrorCode remove(cdocument* doc, long number)
{
	if (!doc)
		return rowcodes::kDocNotFound;
	if (number < 1 || number > doc->count_pages())
		return rowcodes::kPageNotFound;
	cpage* p = doc->get_page(static_cast<uint32>(number - 1));
	return p ? doc->rmv_page(p) : -1;
}

ErrorCode crop(cdocument* doc, long ipg, bool keepMargins)
{
	if (!doc)
		return -1;
	ErrorCode result = -1;
	for (long i = ipg >= 0 ? ipg : 0; i < doc->count_pages(); ++i) {
		cpage* p = doc->get_page(static_cast<uint32>(i));
		std::unique_ptr<UIDList> items(
			p ? itemlist::pageframes(p->fUIDRef, false, false, cstring(), 0, cstring()) : nullptr);
		if (items && items->IsEmpty())
			clogfile::write("#page::crop : Page %ld has not content, leaving untouched.\n", i);
		PMReal l, t, r, b;
		if (items && !items->IsEmpty() && itemlist::bbox(items.get(), l, t, r, b, false, false) == 0) {
			PMRect_ m = p->fMargins;
			if (!keepMargins) {
				p->fMargins = m = PMRect_();
				result = 0;
			}
			const PMReal w = r - l + m.left + m.right, h = b - t + m.top + m.bottom;
			if (w > 0.0 && h > 0.0) {
				itemlist::move_items_to(*items, m.left, m.top, -1);
				p->fSize = PMPoint(w, h);
				result = 0;
			}
		}
		if (ipg >= 0)
			break;
	}
	return result;
}

ErrorCode move(cdocument* doc, long from, long behind)
{
	if (!doc)
		return rowcodes::kDocNotFound;
	const long n = doc->count_pages();
	if (from <= 0 || from > n)
		from = n;
	if (behind < 0 || behind > n)
		behind = n;
	if (from == behind)
		return 0;
	cpage* p = from > 0 ? doc->get_page(static_cast<uint32>(from - 1)) : nullptr;
	return p ? doc->move_page(p, behind) : rowcodes::kPageNotFound;
}

UID get_master_byname(cdocument* doc, const cstring& name)
{
	if (!doc || name.empty() || !doc->fDocMasters)
		return UID();
	// "prefix-base" when the name holds a dash between two tokens; else the
	// whole name is the base name with an empty prefix.
	const std::string s = name;
	const size_t dash = s.find('-');
	std::string prefix, base = s;
	if (dash != std::string::npos && dash > 0 && dash + 1 < s.size()) {
		prefix = s.substr(0, dash);
		base = s.substr(dash + 1);
	}
	return doc->fDocMasters->FindMasterByName(PMString(prefix.c_str()), PMString(base.c_str()));
}

cstring masterpage_name(const cpage* p)
{
	cmasterspread* m = p ? p->get_masterspread() : nullptr;
	if (!m)
		return cstring();
	PMString n;
	m->GetName(&n);
	return cstring(n);
}

ErrorCode set_masterpage(cpage* p, UID master, long resizeChoice)
{
	cdocument* doc = p ? p->get_document() : nullptr;
	cmasterspread* m = doc && master.uid != 0
		? dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, master).get_data())
		: nullptr;
	if (!m)
		return -1;
	return p->set_masterspread(m, true, static_cast<int32>(resizeChoice));
}

ErrorCode set_number(const UIDRef& pageRef, long start, const cstring& name, const cstring& marker, int32 style,
	long continueFromPrev, long includePrefix)
{
	cdocument* doc = pageRef && pageRef.fDB ? pageRef.fDB->get_document() : nullptr;
	cpage* p = doc ? dynamic_cast<cpage*>(pageRef.get_data()) : nullptr;
	if (!p || !doc->fDocPages || !doc->fSections)
		return -1;
	csectionlist& sections = *doc->fSections;
	const int32 sectionx = doc->fDocPages->GetSectionIndex(p->fUIDRef.fUID);
	csection* section = sections.QueryNthSection(sectionx);
	if (!section)
		return -1;
	const bool startsHere = p->fSectionIndex >= 0;
	if (start == -2) {
		if (!startsHere)
			return 0;
		if (sectionx == 0)
			return -1;
		return doc->fDocPages->SetSectionIndex(p->fUIDRef.fUID, -1);
	}
	ErrorCode result = -1;
	if (!startsHere) {
		section = new csection(UIDRef(&doc->fDB, doc->fDB.get_next_uid()));
		sections.InsertSection(section, -1);
		result = 0;
	}
	const int32 number = start > 0 ? static_cast<int32>(start) : section->GetStartPageNumber();
	if (number <= 0)
		return result;
	// The numbering styles as their class ids (Keep and others: unchanged).
	static const ClassID kStyleClass[] = {37, 41, 42, 43, 44, 38, 39, 40, 46, 45};
	if (style >= 0 && style <= 9)
		section->SetStyleInfo(kStyleClass[style]);
	section->SetStartPageNumber(number);
	if (name != "--ignore--")
		section->SetName(PMString(name));
	if (marker != "--ignore--")
		section->SetMarker(PMString(marker));
	if (continueFromPrev >= 0)
		section->SetContinueFromPrevSection(continueFromPrev != 0);
	if (includePrefix >= 0)
		section->SetPageNumberIncludeSectionPrefix(includePrefix != 0);
	return doc->fDocPages->SetSectionIndex(p->fUIDRef.fUID, sections.GetSectionIndex(section));
}

ErrorCode masteritems_load(cdocument* doc, long number, int32 classID)
{
	if (!doc)
		return rowcodes::kDocNotFound;
	if (const auto loader = edit::get_hooks().masteritems_loader)
		return loader(classID, static_cast<int32>(number));
	const long n = doc->count_pages();
	if (number == 0 || number > n)
		return 0;
	for (long k = number < 0 ? 1 : number; k <= (number < 0 ? n : number); ++k) {
		cpage* p = doc->get_page(static_cast<uint32>(k - 1));
		cmasterpages* masters = p ? p->collect_masterpages() : nullptr;
		if (!masters)
			continue;
		clist_iterator<cmasterpage> mit(masters);
		for (cmasterpage* mp = mit.first(); mp; mp = mit.next()) {
			cmasterspread* spread =
				dynamic_cast<cmasterspread*>(UIDRef(&doc->fDB, mp->GetMasterSpreadUID()).get_data());
			PMString name;
			if (spread)
				spread->GetName(&name);
			// The master's items are listed first: the copies go onto
			// another page, but a master page may be the page's own list.
			std::vector<chierarchy*> items;
			clist_iterator<chierarchy> it(&mp->fChildren);
			for (chierarchy* item = it.first(); item; item = it.next())
				items.push_back(item);
			for (chierarchy* item : items) {
				const UID master = item->fUIDRef.fUID;
				const auto& o = p->fMasterOverrideList.fOverrides;
				if (std::any_of(o.begin(), o.end(), [&](const auto& pair) { return pair.first == master; }))
					continue;
				auto* copy = new chierarchy(item, p, nullptr);
				copy->fLayerUID = item->fLayerUID;
				p->fMasterOverrideList.AddOverride(master, copy->fUIDRef.fUID);
				clogfile::write("# Page %ld : Overriden master page '%s' item %ld with UID %ld successfully loaded\n", k,
					cstring(name).c_str(), master.uid, copy->fUIDRef.fUID.uid);
			}
		}
		masters->clear(false);
		delete masters;
	}
	return 0;
}

int32 info_slot(const cstring& key, bool forWriting)
{
	static const char* const kKeys[] = {"active", "id", "name", "pagetype", "barrier", "successor", "masterpages",
		"autooposite", "autosuccessor", "oposite"};
	if (key == "ids")
		return forWriting ? 1021 : 2;
	for (int32 i = 0; i < 10; ++i)
		if (key == kKeys[i])
			return i + 1;
	return -1;
}

namespace {
UIDRef doc_ref(cdocument* doc) { return doc ? UIDRef(&doc->fDB, doc->fUIDRef.fUID) : UIDRef(); }
}  // namespace

ErrorCode get_info(cdocument* doc, long number, int32 slot, int32& value, cstring& text)
{
	idtype id;
	PMRect_ rect;
	PMReal real;
	const ErrorCode r = IPageTemplatesModelServiceUtils::get_pageinfo(doc_ref(doc), static_cast<int32>(number),
		static_cast<PageInfoSlot>(slot), id, text, rect, real);
	if (r == 0)
		value = id.l1;
	return r;
}

ErrorCode set_info(cdocument* doc, long number, int32 slot, int32 value, const cstring& text)
{
	return IPageTemplatesModelServiceUtils::set_pageinfo(doc_ref(doc), static_cast<int32>(number),
		static_cast<PageInfoSlot>(slot), idtype(static_cast<SInt32>(value), 0, 0, ""), text, PMRect_(), PMReal(0));
}

bool facing_left(const cpage* p) { return p && p->get_pagetype() == kLeftPage; }

PMRect_ margins_as_seen(const cpage* p, bool facingRule)
{
	PMRect_ m = p->fMargins;
	if (facingRule && facing_left(p))
		std::swap(m.left, m.right);
	return m;
}

}  // namespace page
