// Frame lists of documents (docframes.h). A placeholder-record filter takes
// the record ids of a script link list through edit::hooks linklist_records.

#include "edit/document/docframes.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/docscript.h"
#include "edit/edithooks.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"

namespace document {

namespace {
// A frame that lies wholly beside its page (on the pasteboard) has no owner
// page. Frame bounds are in the coordinates of their page.
bool on_pasteboard(const UIDRef& ref, cdocument& doc, int32 page)
{
	chierarchy* item = item_of(ref);
	// page is 1-based and must be at least 1, since 0 would wrap to a huge unsigned index. Both
	// callers check this before calling.
	cpage* p = doc.get_page(static_cast<uint32>(page - 1));
	// Without an item or a page there is nothing to lie on, so the frame counts as off the page.
	if (!item || !p)
		return true;
	const PMRect_ box = item->GetStrokeBoundingBox();
	// Strict comparisons keep a frame that just touches an edge: on a page 595 wide, a left edge
	// at 595 is still on it, one at 596 is not. The box includes the stroke.
	return box.Right() < 0 || box.Bottom() < 0 || box.Left() > p->fSize.X() || box.Top() > p->fSize.Y();
}

int32 spread_index(chierarchy* item)
{
	cpage* page = item->get_page();
	cdocument* doc = item->get_document();
	return doc ? doc->get_spread_index(page ? page->get_spread() : nullptr) : -1;
}

std::string smart_label(const UIDRef& frameRef)
{
	const frame::smart_item_data d(frameRef, true);
	// Copies by length, so a zero byte inside the label does not cut it short.
	return std::string(d.label.c_str(), d.label.size());
}
}  // namespace

ErrorCode get_frames(const UIDRef& docRef, UIDList& frames, int32 frameType, int32 page, void* placeholders)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	// The caller's list is replaced, not extended. When no document is found it has not been
	// touched yet.
	frames = UIDList(docRef.fDB);
	// The list returned is owned here and freed on every exit. A null list counts as success with
	// no frames.
	std::unique_ptr<UIDList> all(itemlist::allframes(true, false, -3, 0, docRef));
	if (!all)
		return 0;
	// A page number outside the document leaves UID 0 here. The loop then rejects every frame, so
	// the answer is 0 with an empty list.
	const UID pageUID = page != -2 && page >= 1 && page <= doc->count_pages()
		? doc->get_page(static_cast<uint32>(page - 1))->fUIDRef.fUID
		: UID();
	// Without the hook the records stay empty, and a placeholder filter then lets no frame
	// through.
	std::vector<idtype> records;
	if (placeholders)
		if (const auto fn = edit::get_hooks().linklist_records)
			fn(placeholders, records);
	IPageItemTypeUtils types;
	ILayoutUtils layout;
	for (int32 i = 0; i < all->Length(); ++i) {
		const UIDRef ref = all->GetRef(i);
		if ((frameType == 1 && !types.IsTextFrame(ref)) || (frameType == 2 && !types.IsGraphicFrame(ref)))
			continue;
		// The order matters: on_pasteboard runs only once the page is known to exist and to own
		// the frame, because it measures the frame in that page's coordinates.
		if (page != -2 && (pageUID.uid == 0 || layout.GetOwnerPageUID(ref) != pageUID || on_pasteboard(ref, *doc, page)))
			continue;
		if (placeholders) {
			const chierarchy* item = item_of(ref);
			// A frame without a placeholder tag can match no record and is dropped before its tag
			// is read.
			if (!item || !item->fTag ||
				std::find(records.begin(), records.end(), item->fTag->GetID()) == records.end())
				continue;
		}
		frames.Append(ref.fUID);
	}
	return 0;
}

int32 frame_page(const UIDRef& frameRef)
{
	cdocument* doc = frameRef.fDB ? frameRef.fDB->get_document() : nullptr;
	if (!doc || !item_of(frameRef))
		return 0;
	const UID owner = ILayoutUtils().GetOwnerPageUID(frameRef);
	if (owner.uid == 0)
		return 0;
	// Turns the 0-based index into a page number; a negative index ends below 1 and gives 0. That
	// test must stand before on_pasteboard, which needs a page of at least 1.
	const int32 page = doc->get_page_index(owner) + 1;
	return page < 1 || on_pasteboard(frameRef, *doc, page) ? 0 : page;
}

LongintList* get_vomragroups(const UIDRef& docRef)
{
	if (!doc_of(docRef))
		return nullptr;
	// The set removes duplicates and sorts: group ids 7, 3, 0, 7 give the list 3, 7, with 0
	// skipped as no group.
	std::set<SInt64> ids;
	UIDList frames(docRef.fDB);
	// Kind 0 and page -2 switch both filters off, so frames on the pasteboard contribute their
	// groups too.
	get_frames(docRef, frames, 0, -2);
	for (int32 i = 0; i < frames.Length(); ++i)
		if (chierarchy* item = item_of(frames.GetRef(i)); item && item->vomra_group() != 0)
			ids.insert(item->vomra_group());
	auto* list = new LongintList;
	for (SInt64 id : ids)
		list->insert(id);
	return list;
}

bool sort_by_kennung(const UIDRef& a, const UIDRef& b)
{
	if (!a.fDB || !b.fDB || a.fUID == 0 || b.fUID == 0)
		return false;
	chierarchy* ia = frame::page_item(a);
	chierarchy* ib = frame::page_item(b);
	if (a.fDB == b.fDB && ia && ib) {
		const int32 sa = spread_index(ia), sb = spread_index(ib);
		// Only different spreads decide here. Frames on the same spread go on to the label
		// comparison, as do frames of different documents.
		if (sa != sb)
			return sa < sb;
	}
	// Labels compare byte by byte, not as numbers: "10" goes before "9". Equal labels give false
	// both ways.
	return smart_label(a) < smart_label(b);
}

ErrorCode write_frame_infos(const UIDRef& docRef, const UIDList& frames, uint32 searchFlags, uint32 documentType,
	uint32 conflict)
{
	// The hook is fetched at each call, so a store registered later is used from then on. The
	// three functions below work the same way.
	const auto write = edit::get_hooks().frameinfo.write;
	return write ? write(docRef, frames, searchFlags, documentType, conflict) : -1;
}

ErrorCode remove_frame_infos(const UIDRef& docRef, UIDList& frames, uint32 searchFlags, uint32 documentType,
	uint32 conflict)
{
	const auto remove = edit::get_hooks().frameinfo.remove;
	// The list is handed on as changeable, unlike in the write and restore calls, so the store may
	// alter the caller's list.
	return remove ? remove(docRef, frames, searchFlags, documentType, conflict) : -1;
}

ErrorCode remove_document_frame_infos(const UIDRef& docRef)
{
	const auto remove = edit::get_hooks().frameinfo.remove_document;
	return remove ? remove(docRef) : -1;
}

ErrorCode restore_frame_infos(const UIDRef& docRef, const UIDList& frames, uint32 propertyFlags, uint32 searchFlags,
	uint32 documentType, uint32 conflict)
{
	const auto restore = edit::get_hooks().frameinfo.restore;
	return restore ? restore(docRef, frames, propertyFlags, searchFlags, documentType, conflict) : -1;
}

}  // namespace document
