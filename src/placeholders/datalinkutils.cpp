/*
 * Hands stories to a walker's callback, each with a text range. A page item list takes precedence
 * over the designation; without one, the designation picks stories straight from the database or
 * sends a page state to the master items. Lists and master items both go through query_hierarchy,
 * which descends through groups and uses a done list to avoid walking a story twice. The first
 * nonzero callback result ends the iteration and is returned. The remaining functions make, apply
 * and clear the character tags that such walks deal with.
 */
#include "placeholders/datalinkutils.h"

#include <memory>

#include "base/corestate.h"
#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "edit/frame/framelayers.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/storywalker.h"
#include "services/pagequeries.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"

// State 8 gives page 3 and kAllPages (4) gives -1, which iterate_masteritems takes as all pages.
// kCurrentPage (5) gives 0, which it takes as no page.
int32 IDesignate::to_pagenum(State st)
{
	if (st < 0)
		return st - 5;
	if (st <= 2)
		return 0;
	if (st == 3)
		return -1;
	return st - 5;
}

namespace {

// The story a document object shows: a story itself or a frame's.
ctextmodel* story_of(cdocobject* obj)
{
	if (auto* t = dynamic_cast<ctextmodel*>(obj))
		return t;
	// A frame without text gives null here, which sends query_hierarchy on to its children.
	if (auto* h = dynamic_cast<chierarchy*>(obj))
		return h->fTextData;
	return nullptr;
}

}  // namespace

// A non-null pageItems decides alone: even an empty list returns 0 without a look at designated.
// pos and len only count for such a list; the other branches walk whole stories with -1, -1.
ErrorCode DataLinkUtils::IterateStories(IStoryCallback& cb, IDesignate::State designated, UIDList* pageItems,
	int32 pos, int32 len, const UIDRef& idocRef)
{
	cdocument* doc = DataLinkUtils::document_of(idocRef);
	if (!doc)
		return 201;
	IDataBase* db = &doc->fDB;
	// Shared by all items of the list, so a story threaded through two listed frames is walked
	// once.
	UIDList done(db);
	if (pageItems) {
		for (int32 i = 0; i < pageItems->size(); ++i) {
			const UIDRef ref = pageItems->GetRef(i);
			cdocobject* obj = ref.fDB ? ref.fDB->get_object(ref.fUID) : nullptr;
			// A reference that is no page item is logged and skipped; the items after it are still
			// walked.
			if (!dynamic_cast<chierarchy*>(obj)) {
				wlog("# Invalid frame %ld found at DataLinkUtils::IterateStories line %d\n",
					static_cast<long>(ref.fUID.uid), 1796);
				continue;
			}
			int32 err = 0;
			query_hierarchy(cb, obj, err, pos, len, &done);
			if (err != 0)
				return err;
		}
		return 0;
	}
	switch (designated) {
	case IDesignate::kActiveLayerOnly:
	case IDesignate::kVisibleLayersOnly:
	case IDesignate::kDocument:
	case IDesignate::kCurrentPage: {
		// Page -1 switches the page filter off. A null list means there is nothing to walk, which
		// counts as success.
		std::unique_ptr<UIDList> stories(get_all_textmodels(idocRef, -1, designated, cb.GetType() ==
			IStoryCallback::kLoadCallback));
		if (!stories)
			return 0;
		for (int32 i = 0; i < stories->size(); ++i) {
			const UIDRef ref = stories->GetRef(i);
			auto* text = ref.fDB ? dynamic_cast<ctextmodel*>(ref.fDB->get_object(ref.fUID)) : nullptr;
			// Cell stories are walked through their tables.
			if (!text || text->fOwner)
				continue;
			if (const ErrorCode r = cb.Callback(text, -1, -1); r != 0)
				return r;
		}
		return 0;
	}
	default:
		break;
	}
	// Of the states that get here, those up to 3 name no pages, so kCursor or kSelected without a
	// list ends with 0 and no callback.
	if (!IDesignate::is_pagetype(designated) || designated == IDesignate::kCurrentPage ||
		designated == IDesignate::kInvalid)
		return 0;
	return iterate_masteritems(cb, doc, IDesignate::to_pagenum(designated));
}

ErrorCode DataLinkUtils::iterate_masteritems(IStoryCallback& cb, cdocument* doc, int32 pg)
{
	const int32 pages = doc->count_pages();
	if (pg == 0 || pg > pages)
		return 0;
	IDataBase* db = &doc->fDB;
	UIDList done(db);
	// p counts from 0 while pg and the frame functions count from 1. With 10 pages, pg 3 runs p =
	// 2 only and pg -1 runs p = 0 to 9.
	for (int32 p = pg < 0 ? 0 : pg - 1; p < (pg < 0 ? pages : pg); ++p) {
		cpage* page = doc->get_page(static_cast<uint32>(p));
		cmasterpages* masters = page ? page->collect_masterpages() : nullptr;
		if (!masters)
			continue;
		std::vector<UIDRef> items;
		cstring masterName = "Unknown master";
		bool named = false;
		clist_iterator<cmasterpage> mit(masters);
		for (cmasterpage* mp = mit.first(); mp; mp = mit.next()) {
			// The first master page whose spread resolves names the log lines of all items of this
			// page, even where they come from several masters.
			if (!named) {
				if (auto* spread = dynamic_cast<cmasterspread*>(UIDRef(db, mp->GetMasterSpreadUID()).get_data())) {
					PMString name;
					spread->GetName(&name);
					masterName = cstring(name);
					named = true;
				}
			}
			clist_iterator<chierarchy> it(&mp->fChildren);
			for (chierarchy* item = it.first(); item; item = it.next())
				items.push_back(item->get_uidref());
		}
		// From here on the items are known by reference only, so the collected list is no longer
		// needed.
		masters->clear(false);
		delete masters;
		// Only the master items that carry a placeholder are overridden.
		if (!items.empty()) {
			UIDList all(items.front().fDB);
			for (const UIDRef& r : items)
				all.push_back(r.fUID);
			// The collected items are replaced by their subframes; a null result leaves items
			// empty and the page without a walk.
			std::unique_ptr<UIDList> subs(IFrameLinkServiceUtils::get_subframes(&all, false, false));
			items.clear();
			if (subs) {
				IFrameLinkServiceUtils::clean_frames(*subs);
				for (int32 k = 0; k < subs->size(); ++k)
					items.push_back(subs->GetRef(k));
			}
		}
		for (size_t i = 0; i < items.size(); ++i) {
			UIDRef over;
			// An override that already exists is reused through over; a new one is made only where
			// there is none. An item that cannot be overridden is skipped and the next one tried.
			if (!frame::is_masteritem_overriden(items[i], p + 1, over) &&
				frame::override_masteritem(items[i], p + 1, over) != 0)
				continue;
			// Emptied for each item, so a story is held back only within one override and not
			// across items or pages.
			done.fUIDs.clear();
			int32 err = 0;
			query_hierarchy(cb, over.get_data(), err, -1, -1, &done);
			if (err != 0)
				return err;
			if (cb.GetType() == IStoryCallback::kLoadCallback) {
				UIDList one(over);
				IFrameLinkServiceUtils::load(&one);
			}
			wlog("# Page %ld : Overriden master page '%s' item %ld with UID %ld successfully loaded\n",
				static_cast<long>(p + 1), masterName.c_str(), static_cast<long>(i + 1),
				static_cast<long>(items[i].fUID.uid));
		}
	}
	return 0;
}

// The flag and the number have no effect: the walk covers whole stories of the document.
ErrorCode DataLinkUtils::IterateStories(IStoryCallback& cb, bool, int, const UIDRef& docRef)
{
	return IterateStories(cb, IDesignate::kDocument, nullptr, -1, -1, docRef);
}

// err works both ways: a nonzero value on entry makes the call do nothing, so the first failure
// stops the whole recursion.
void DataLinkUtils::query_hierarchy(IStoryCallback& cb, cdocobject* obj, int32& err, int32 start, int32 len,
	UIDList* doneList)
{
	if (!obj || err != 0)
		return;
	if (ctextmodel* text = story_of(obj)) {
		if (start >= 0 && start >= text->GetPrimaryStoryThreadSpan()) {
			// The range reaches into table cells: cut it into cell parts,
			// walked from the last to the first.
			struct cell_text {
				ctextmodel* text;
				int32 pos, len;
			};
			std::vector<cell_text> parts;
			int32 at = start, partLen = len;
			// With start 100 and len 30, a cell found at position 5 with a span of 22 has last =
			// 20, so its part is cut to 15 and the search goes on at 115. An empty part still
			// moves on by 1, or the loop would not end. With a negative len only the rest of the
			// first cell is taken.
			do {
				ctextmodel* cell = nullptr;
				const int32 cpos = text->id_index_2_pdf_index(at, cell, nullptr);
				if (!cell)
					break;
				const int32 last = cell->GetPrimaryStoryThreadSpan() > 1 ? cell->GetPrimaryStoryThreadSpan() - 2 : 0;
				if (partLen < 0 || cpos + partLen > last)
					partLen = last - cpos;
				parts.push_back({cell, cpos, partLen});
				at += partLen > 0 ? partLen : 1;
			} while (start + len > at);
			// No done list is passed on, since it knows stories and not ranges: a second part of
			// the same cell would be dropped.
			for (auto it = parts.rbegin(); it != parts.rend() && err == 0; ++it)
				query_hierarchy(cb, it->text, err, it->pos, it->len, nullptr);
			return;
		}
		const UIDRef ref = text->get_uidref();
		if (doneList && doneList->Contains(ref.fUID))
			return;
		err = cb.Callback(text, start, len);
		if (doneList)
			doneList->push_back(ref.fUID);
		return;
	}
	auto* item = dynamic_cast<chierarchy*>(obj);
	if (!item)
		return;
	// The members of a group in the order of their sequence numbers.
	UIDList children = item->GetChildren();
	IFrameLinkServiceUtils::sortframes(children);
	for (int32 i = 0; i < children.size() && err == 0; ++i) {
		const UIDRef child = children.GetRef(i);
		query_hierarchy(cb, child.fDB ? child.fDB->get_object(child.fUID) : nullptr, err, start, len, doneList);
	}
}

// Null stands for no document as well as for no stories found.
UIDList* DataLinkUtils::get_all_textmodels(const UIDRef& idocRef, int32 pg, int32, bool)
{
	cdocument* doc = DataLinkUtils::document_of(idocRef);
	if (!doc)
		return nullptr;
	IDataBase* db = &doc->fDB;
	auto list = std::make_unique<UIDList>(db);
	const int32 n = db->count_objects();
	for (int32 i = 0; i < n; ++i) {
		auto* text = dynamic_cast<ctextmodel*>(db->get_object(i));
		if (!text)
			continue;
		// With a page given, stories without a parent frame and frames on no page drop out; page 0
		// therefore matches nothing.
		if (pg >= 0) {
			chierarchy* frame = text->fParent;
			if (!frame)
				continue;
			const int32 page = DataPanelPageServices::get_pagenum(frame->get_uidref());
			if (page <= 0 || page != pg)
				continue;
		}
		const UID uid = text->get_uidref().fUID;
		if (!list->Contains(uid))
			list->push_back(uid);
	}
	if (list->size() == 0)
		return nullptr;
	return list.release();
}

IDataLinkDataTagTextAttr* DataLinkUtils::CreateDataTagCharacterAttribute(const int32&, IDataLinkDataTagTextAttr* org)
{
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	tag->SetTagID();
	tag->SetTable("murel");
	// The copy passes through the text form; the string part of the record id is then taken from
	// org directly, while the number parts stay as SetTagValue left them.
	if (org) {
		cstring value;
		DataLinkAttrImportExport(org).GetTagValue(&value, reinterpret_cast<IDataBase*>(1));
		DataLinkAttrImportExport(tag).SetTagValue(value, nullptr);
		idtype id = tag->GetID();
		id.s1 = org->GetID().s1;
		tag->SetID(id);
	} else {
		tag->SetCreated(datetime::now(shortDateTime));
		tag->SetModified(datetime::now(shortDateTime));
	}
	return tag;
}

ErrorCode DataLinkUtils::ApplyDataTagCharacterAttribute(ctextmodel* textModel, const int32& textIndex, uint32 length,
	IDataLinkDataTagTextAttr* iTag)
{
	if (!textModel)
		return -1;
	return textModel->set_tag(textIndex, static_cast<int32>(length), iTag);
}

ErrorCode DataLinkUtils::ClearCharacterAttribute(ctextmodel* textModel, const int32& textIndex, uint32 len,
	const int32& textAttrClassID)
{
	if (!textModel || textModel->TotalLength() <= 1 || textIndex < 0 || textIndex >= textModel->TotalLength())
		return 0;
	int32 l = static_cast<int32>(len);
	// A range past the end is cut: index 40 and length 20 in a story of 50 clear 10 characters. An
	// index outside the story is no error, just nothing to do.
	if (textIndex + l > textModel->TotalLength())
		l = textModel->TotalLength() - textIndex;
	if (textAttrClassID == 1)
		textModel->delete_styles("qz", textIndex, l, true);
	return 0;
}

// The front document is used only for a reference without a database. The result can be null, so
// callers have to check it.
cdocument* DataLinkUtils::document_of(const UIDRef& ref)
{
	if (ref.fDB)
		return ref.fDB->get_document();
	return GetFrontDocument();
}
