// Frame lists of documents, the frame-info rows and the diagnostic rows of
// documents. Frame infos are records the frame-info store of the services
// layer keeps outside the document (script::hooks frameinfo; without it
// writing and deleting answer -1, and applying 0 once the frames were
// collected). A placeholder-record filter takes the record ids of a script
// link list through script::hooks linklist_records.

#include "script/document/docframes.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/frame/frameref.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "script/document/docscript.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "script/item/itemscript.h"
#include "script/runtime/framequery.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace document {

namespace {
// A frame that lies wholly beside its page (on the pasteboard) has no owner
// page. Frame bounds are in the coordinates of their page.
bool on_pasteboard(const UIDRef& ref, cdocument& doc, int32 page)
{
	chierarchy* item = item_of(ref);
	cpage* p = doc.get_page(static_cast<uint32>(page - 1));
	if (!item || !p)
		return true;
	const PMRect_ box = item->GetStrokeBoundingBox();
	return box.Right() < 0 || box.Bottom() < 0 || box.Left() > p->fSize.X() || box.Top() > p->fSize.Y();
}
}  // namespace

ErrorCode get_frames(const UIDRef& docRef, UIDList& frames, int32 frameType, int32 page, void* placeholders)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return -1;
	frames = UIDList(docRef.fDB);
	std::unique_ptr<UIDList> all(itemlist::allframes(true, false, -3, 0, docRef));
	if (!all)
		return 0;
	const UID pageUID = page != -2 && page >= 1 && page <= doc->count_pages()
		? doc->get_page(static_cast<uint32>(page - 1))->fUIDRef.fUID
		: UID();
	std::vector<idtype> records;
	if (placeholders)
		if (const auto fn = get_hooks().linklist_records)
			fn(placeholders, records);
	IPageItemTypeUtils types;
	ILayoutUtils layout;
	for (int32 i = 0; i < all->Length(); ++i) {
		const UIDRef ref = all->GetRef(i);
		if ((frameType == 1 && !types.IsTextFrame(ref)) || (frameType == 2 && !types.IsGraphicFrame(ref)))
			continue;
		if (page != -2 && (pageUID.uid == 0 || layout.GetOwnerPageUID(ref) != pageUID || on_pasteboard(ref, *doc, page)))
			continue;
		if (placeholders) {
			const chierarchy* item = item_of(ref);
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
	const int32 page = doc->get_page_index(owner) + 1;
	return page < 1 || on_pasteboard(frameRef, *doc, page) ? 0 : page;
}

LongintList* get_vomragroups(const UIDRef& docRef)
{
	if (!doc_of(docRef))
		return nullptr;
	std::set<SInt64> ids;
	UIDList frames(docRef.fDB);
	get_frames(docRef, frames, 0, -2);
	for (int32 i = 0; i < frames.Length(); ++i)
		if (chierarchy* item = item_of(frames.GetRef(i)); item && item->vomra_group() != 0)
			ids.insert(item->vomra_group());
	auto* list = new LongintList;
	for (SInt64 id : ids)
		list->insert(id);
	return list;
}

}  // namespace document

namespace {

constexpr ErrorCode kNoTranslationTable = 304;

UIDRef doc_ref(cinterpreter& ip, const callargs& a) { return document::scriptable::query_docref(ip, a, 0); }

// The placeholder link list of argument i (0-based); null for 0 or a value
// that is not a link list of the script.
void* link_list(const callargs& a, int i) { return a.object(i, kLinklist); }

// The frame-info store's write and delete of a frame list; -1 without it.
ErrorCode store_write(const UIDRef& doc, UIDList& frames, uint32 flags, uint32 type, uint32 conflict)
{
	const auto write = get_hooks().frameinfo.write;
	return write ? write(doc, frames, flags, type, conflict) : -1;
}

ErrorCode store_remove(const UIDRef& doc, UIDList& frames, uint32 flags, uint32 type, uint32 conflict)
{
	const auto remove = get_hooks().frameinfo.remove;
	return remove ? remove(doc, frames, flags, type, conflict) : -1;
}

using store_call = ErrorCode (*)(const UIDRef&, UIDList&, uint32, uint32, uint32);

// Restoring: the property flags, then search flags, document type and
// conflict behaviour from the argument at First on (15, 0, 0 by default).
ErrorCode store_restore(const UIDRef& doc, const UIDList& frames, const callargs& a, int first)
{
	const auto restore = get_hooks().frameinfo.restore;
	if (!restore)
		return -1;
	return restore(doc, frames, static_cast<uint32>(a.integer(first - 1, 0)), static_cast<uint32>(a.integer(first, 15)),
		static_cast<uint32>(a.integer(first + 1, 0)), static_cast<uint32>(a.integer(first + 2, 0)));
}

// document::apply_frame_info: 0 once the frames were collected, whatever
// the store answers.
int64_t SI_doc_apply_frame_info(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	UIDList frames(ref.fDB);
	if (document::get_frames(ref, frames, static_cast<int32>(a.integer(6, 0)), static_cast<int32>(a.integer(5, -2)),
			link_list(a, 7)) != 0)
		return -1;
	store_restore(ref, frames, a, 2);
	return 0;
}

// The document and the one-frame list of the frame rows: 0 with both set,
// 201 without document, 1244 for frame 0.
int64_t doc_and_frame(cinterpreter& ip, callargs& a, UIDRef& doc, UIDList& frames)
{
	doc = doc_ref(ip, a);
	if (!doc)
		return rowcodes::kDocNotFound;
	if (a.value(1) == 0)
		return rowcodes::kFrameNotFound;
	frames = UIDList(frame::scriptable::query_frame(ip, a, 1));
	return 0;
}

// frame::apply_frame_info: 201, 1244, else the store's answer.
int64_t SI_frame_apply_frame_info(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	UIDList frames;
	if (const int64_t e = doc_and_frame(ip, a, ref, frames))
		return e;
	return store_restore(ref, frames, a, 3);
}

// Frame infos of the frames of a document: the frames are collected (-1 when
// that fails), then the store answers. The search flags, document type and
// conflict behaviour follow the document (flags 15, type 0, conflict
// Conflict by default).
template <store_call Store, int64_t Conflict, int PageArg, int KindArg>
int64_t SI_doc_frame_info(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	UIDList frames(ref.fDB);
	if (document::get_frames(ref, frames, static_cast<int32>(a.integer(KindArg, 0)),
			static_cast<int32>(a.integer(PageArg, -2)), link_list(a, 6)) != 0)
		return -1;
	return Store(ref, frames, static_cast<uint32>(a.integer(1, 15)), static_cast<uint32>(a.integer(2, 0)),
		static_cast<uint32>(a.integer(3, Conflict)));
}

int64_t SI_delete_frame_info2(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	const auto remove = get_hooks().frameinfo.remove_document;
	return remove ? remove(ref) : -1;
}

// Frame infos of one frame: 201 without document, 1244 for frame 0, else the
// store's answer for a list of that frame.
template <store_call Store, int64_t Conflict>
int64_t SI_frame_frame_info(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	UIDList frames;
	if (const int64_t e = doc_and_frame(ip, a, ref, frames))
		return e;
	return Store(ref, frames, static_cast<uint32>(a.integer(2, 15)), static_cast<uint32>(a.integer(3, 0)),
		static_cast<uint32>(a.integer(4, Conflict)));
}

// Documents of this program keep no UID translation table.
int64_t SI_dump_uidtranstable(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref || !document::doc_of(ref))
		return rowcodes::kNoFrontDocument;
	return kNoTranslationTable;
}

// Individualizes the document with the file of argument 2 through the
// placeholder list service; -1 in every case, whatever the service answers.
int64_t SI_individualization(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	cstring path(a.str(1));
	if (!path.empty())
		path = cfile(path).full_path;
	if (const auto fn = script::get_hooks().individualizer)
		fn(ref, path);
	return -1;
}

}  // namespace

#include "builtin_table_docframes.inc"
