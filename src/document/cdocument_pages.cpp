// The document's spreads, pages and layers.

#include "document/cdocument.h"
#include "document/interfaceptr.h"
#include "sdk/calert.h"

int32 cdocument::count_masterspreads() const { return const_cast<cmasterspreads&>(fMasterSpreads).length(); }

cmasterspread* cdocument::get_masterspread(uint32 index) const
{
	if (index >= static_cast<uint32>(count_masterspreads()))
		return nullptr;
	return clist_iterator<cmasterspread>(const_cast<cmasterspreads*>(&fMasterSpreads))
		.get_object(static_cast<SInt32>(index));
}

int32 cdocument::count_spreads() const { return const_cast<cspreads&>(fSpreads).length(); }

cspread* cdocument::get_spread(uint32 index) const
{
	if (index >= static_cast<uint32>(count_spreads()))
		return nullptr;
	return clist_iterator<cspread>(const_cast<cspreads*>(&fSpreads)).get_object(static_cast<SInt32>(index));
}

int32 cdocument::count_pages() const
{
	int32 n = 0;
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next())
		n += s->count_pages();
	return n;
}

cpage* cdocument::get_page(uint32 index) const
{
	uint32 rest = index;
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		const uint32 n = static_cast<uint32>(s->count_pages());
		if (rest < n)
			return s->get_page(rest);
		rest -= n;
	}
	return nullptr;
}

int32 cdocument::get_page_num(cpage* page) const
{
	if (!page || page->fInterfaceID != IID_IPAGE)
		return -1;
	int32 before = 0;
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		const SInt32 pos = clist_iterator<cpage>(&s->fPages).get_pos(page);
		if (pos != kNoPosition)
			return before + pos + 1;
		before += s->count_pages();
	}
	return -1;
}

int32 cdocument::get_page_num(const UIDRef& pageRef) const
{
	if (!pageRef)
		return -1;
	return get_page_num(dynamic_cast<cpage*>(pageRef.get_data()));
}

void cdocument::collect_pages(cpages& out) const
{
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		clist_iterator<cpage> pit(&s->fPages);
		for (cpage* p = pit.first(); p; p = pit.next())
			out.insert(p);
	}
}

cspread* cdocument::spread_of(cpage* page) const
{
	clist_iterator<cspread> it(const_cast<cspreads*>(&fSpreads));
	for (cspread* s = it.first(); s; s = it.next()) {
		if (clist_iterator<cpage>(&s->fPages).get_pos(page) != kNoPosition)
			return s;
	}
	return nullptr;
}

cspread* cdocument::add_spread(const UIDRef& ref, long pos)
{
	const UIDRef r = ref ? ref : UIDRef(&fDB, fDB.get_next_uid());
	auto* spread = new cspread(r, IID_ISPREAD);
	fSpreads.insert(spread, pos);
	return spread;
}

cpage* cdocument::add_page(const UIDRef& ref, long pos, long seq, const cstring& title, const PMPoint& size,
	const PMRect_& margins, const PMRect_& bleed, const UID& masterSpread)
{
	const UIDRef r = ref ? ref : UIDRef(&fDB, fDB.get_next_uid());
	auto* page = new cpage(r, seq, title, size == kZeroPoint ? fPageSize : size,
		margins == kZeroRect ? fMargins : margins, bleed == kZeroRect ? fBleed : bleed);

	cpages order;
	const bool appending = seq < 0 && (pos == kNoPosition || pos >= count_pages());
	if (appending) {
		cspread* target = count_spreads() ? get_spread(static_cast<uint32>(count_spreads() - 1)) : nullptr;
		if (!target)
			target = add_spread(UIDRef::gNull, kNoPosition);
		const int32 held = target ? target->count_pages() : 0;
		if (target && (held >= static_cast<int32>(fPagesPerSpread) ||
						  (held >= 1 && target == get_spread(0) && fStartWithRightPage)))
			target = add_spread(UIDRef::gNull, kNoPosition);
		if (!target) {
			delete page;
			return nullptr;
		}
		target->add_page(page, kNoPosition);
	} else {
		collect_pages(order);
		order.insert(page, pos);
		const SInt32 at = order.get_pos(page);
		cpage* pred = at != kNoPosition && at > 0 ? order.get_object(at - 1) : nullptr;
		if (cspread* s = pred ? spread_of(pred) : nullptr) {
			s->fPages.insert(static_cast<void*>(pred), static_cast<void*>(page));
		} else {
			cspread* first = count_spreads() ? get_spread(0) : add_spread(UIDRef::gNull, kNoPosition);
			if (!first) {
				delete page;
				return nullptr;
			}
			first->fPages.insert(page, 0);
		}
	}

	cmasterspread* master = nullptr;
	if (masterSpread.uid != 0) {
		InterfacePtr<cmasterspread> m(UIDRef(&fDB, masterSpread), UseDefaultIID());
		master = m.get();
	} else {
		const int32 num = get_page_num(page);
		cpage* neighbour = num > 1 ? get_page(static_cast<uint32>(num - 2)) : get_page(static_cast<uint32>(num));
		if (neighbour && neighbour != page)
			master = neighbour->get_masterspread();
	}
	if (master)
		page->set_masterspread(master, false, 0);

	if (!appending)
		rearrange_pages(&order, false);
	return page;
}

ErrorCode cdocument::move_page(cpage* page, long to)
{
	if (!page)
		return -1;
	if (get_page_num(page) == to + 1)
		return 0;
	cpage* neighbour = to > 0 ? get_page(static_cast<uint32>(to - 1)) : nullptr;
	if (neighbour == page)
		return 0;
	const int32 spreads = count_spreads();
	if (spreads == 0)
		return -1;

	if (cspread* from = spread_of(page))
		from->fPages.remove(static_cast<void*>(page));
	if (to == 0) {
		get_spread(0)->fPages.insert(page, 0);
	} else if (to < 0 || !neighbour) {
		// A target past the last page puts the page at the end, as a negative
		// target does: the page must stay in the document.
		get_spread(static_cast<uint32>(count_spreads() - 1))->fPages.insert(page, kNoPosition);
	} else {
		spread_of(neighbour)->fPages.insert(static_cast<void*>(neighbour), static_cast<void*>(page));
	}
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, false);
	return 0;
}

ErrorCode cdocument::rmv_page(cpage* page)
{
	if (!page)
		return -1;
	if (cspread* s = spread_of(page)) {
		s->fPages.remove(static_cast<void*>(page));
		delete page;
	}
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, false);
	return 0;
}

ErrorCode cdocument::reshuffle_pages(bool rearrange_strict)
{
	cpages pages;
	collect_pages(pages);
	rearrange_pages(&pages, rearrange_strict);
	return 0;
}

void cdocument::rearrange_pages(cpages* pages, bool do_strict)
{
	if (!pages)
		return;
	std::vector<PageType> types;
	{
		clist_iterator<cpage> it(pages);
		for (cpage* p = it.first(); p; p = it.next())
			types.push_back(p->get_pagetype());
	}

	{
		clist_iterator<cspread> it(&fSpreads);
		for (cspread* s = it.first(); s; s = it.next())
			s->fPages.clear(false);
	}
	if (count_spreads() == 0)
		add_spread(UIDRef::gNull, kNoPosition);
	uint32 currentIndex = 0;
	cspread* current = get_spread(0);

	const int32 perSpread = static_cast<int32>(fPagesPerSpread);
	int32 number = 0;
	size_t i = 0;
	clist_iterator<cpage> it(pages);
	for (cpage* p = it.first(); p; p = it.next(), ++i) {
		PageType type = types[i];
		if (do_strict) {
			type = kUnisexPage;
			if (perSpread > 1) {
				csection* section = p->fSectionIndex >= 0 ? fSections->QueryNthSection(p->fSectionIndex) : nullptr;
				if (section) {
					if (section->fStartPageNum > 0)
						number = section->fStartPageNum;
					else if (section->fOffsetFromPrev > 0)
						number += section->fOffsetFromPrev;
				} else {
					number += 1;
				}
				const bool odd = number % 2 != 0;
				if (fStartWithRightPage)
					type = odd ? kLeftPage : kRightPage;
				else
					type = odd ? kRightPage : kLeftPage;
			}
		}
		if (i > 0 && current && (type == kLeftPage || current->count_pages() >= perSpread)) {
			++currentIndex;
			current = get_spread(currentIndex);
			if (!current)
				current = add_spread(UIDRef::gNull, kNoPosition);
		}
		if (!current) {
			CAlert::ErrorAlert(do_strict ? "# Internal error while reshufflling pages: No spread!"
										 : "# Internal error while reshuffling pages: No spread!");
			break;
		}
		current->fPages.insert(p, kNoPosition);
	}

	while (count_spreads() > 0) {
		cspread* last = get_spread(static_cast<uint32>(count_spreads() - 1));
		if (last->count_pages() != 0)
			break;
		fSpreads.remove(static_cast<void*>(last));
		delete last;
	}
}

int32 cdocument::count_layer() const { return const_cast<clayers&>(fLayers).length(); }

UID cdocument::get_nth_layer(int32 n) const
{
	clayer* l = clist_iterator<clayer>(const_cast<clayers*>(&fLayers)).get_object(n);
	return l ? l->fUIDRef.fUID : UID();
}

UID cdocument::find_layer(const cstring& name, bool doAdd)
{
	if (name.empty()) {
		if (doAdd && fFrontLayer.uid == 0) {
			clist_iterator<clayer> it(&fLayers);
			for (clayer* l = it.first(); l; l = it.next()) {
				if (!l->fLocked) {
					fFrontLayer = l->fUIDRef.fUID;
					break;
				}
			}
			if (fFrontLayer.uid == 0) {
				auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), "Layer 1", true, true, false, false, 0);
				fLayers.insert(l, kNoPosition);
				fFrontLayer = l->fUIDRef.fUID;
			}
		}
		return fFrontLayer;
	}
	clist_iterator<clayer> it(&fLayers);
	for (clayer* l = it.first(); l; l = it.next()) {
		if (static_cast<const std::string&>(l->fName) == static_cast<const std::string&>(name))
			return l->fUIDRef.fUID;
	}
	if (!doAdd)
		return UID();
	auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), name, true, true, false, false, 0);
	fLayers.insert(l, kNoPosition);
	return l->fUIDRef.fUID;
}

clayer* cdocument::find_layer(const UID& uid, int32* layerIndex) const
{
	clist_iterator<clayer> it(const_cast<clayers*>(&fLayers));
	int32 i = 0;
	for (clayer* l = it.first(); l; l = it.next(), ++i) {
		if (l->fUIDRef.fUID == uid) {
			if (layerIndex)
				*layerIndex = i;
			return l;
		}
	}
	if (layerIndex)
		*layerIndex = -1;
	return nullptr;
}

ErrorCode cdocument::add_layer(const cstring& newName, const UIDRef& before)
{
	const int32 count = count_layer();
	auto* l = new clayer(UIDRef(&fDB, fDB.get_next_uid()), newName, true, true, false, true, count >= 2 ? count - 1 : 1);
	SInt32 pos = 0;
	if (before) {
		clist_iterator<clayer> it(&fLayers);
		SInt32 i = 0;
		for (clayer* x = it.first(); x; x = it.next(), ++i) {
			if (x->fUIDRef == before) {
				pos = i;
				break;
			}
		}
	}
	fLayers.insert(l, pos);
	return 0;
}

ErrorCode cdocument::add_layer(clayer* lay, int32 pos)
{
	if (lay && fLayers.get_pos(lay) == kNoPosition)
		fLayers.insert(lay, pos);
	return 0;
}

ErrorCode cdocument::move_layer(const UID& from, const UID& before)
{
	if (before.uid == 0)
		return 0;
	clayer* fromLayer = find_layer(from, nullptr);
	if (!fromLayer)
		return -1;
	clayer* beforeLayer = find_layer(before, nullptr);
	if (!beforeLayer || beforeLayer == fromLayer)
		return -1;
	fLayers.remove(static_cast<void*>(fromLayer));
	fLayers.insert(static_cast<void*>(beforeLayer), static_cast<void*>(fromLayer));
	return 0;
}

ErrorCode cdocument::rename_layer(const UID& layerUID, const cstring& newName)
{
	clayer* layer = find_layer(layerUID, nullptr);
	if (!layer)
		return -1;
	auto taken = [this](const std::string& name) {
		clist_iterator<clayer> it(&fLayers);
		for (clayer* l = it.first(); l; l = it.next()) {
			if (static_cast<const std::string&>(l->fName) == name)
				return true;
		}
		return false;
	};
	for (int n = 1; n <= 9998; ++n) {
		std::string candidate = newName;
		if (n > 1)
			candidate += " " + std::to_string(n);
		if (!taken(candidate)) {
			layer->fName = cstring(candidate);
			return 0;
		}
	}
	return -1;
}

ErrorCode cdocument::remove_layer(const UID& layerUID)
{
	// A copy: callers may pass the layer's own UID, which dies with it.
	const UID target = layerUID;
	if (count_layer() <= 1)
		return -1;
	clayer* layer = find_layer(target, nullptr);
	if (!layer)
		return -1;
	fLayers.remove(static_cast<void*>(layer));
	delete layer;
	if (fFrontLayer == target)
		fFrontLayer = get_nth_layer(0);
	return 0;
}
