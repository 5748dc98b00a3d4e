// The script rows over the operations of edit/item/itemlistservices.cpp, which does the work:
// Item-list rows that hand frames to other services: frame infos, URL links,
// magnets and layout rules and area-built frames (the product trailers are
// rows of the product service, products/productrows.cpp).
//
// Frame infos go to the frame-info store of the services layer (edit::hooks
// frameinfo; without it the rows answer -1 after their checks). This system
// has no layout-rule engine: magnets and layout rules do nothing and answer
// 0. URL lists link and embed local files at once and hand URLs to the link
// service (script::hooks url; without it URLs answer 1298, download
// failed); their checks and updates are those of edit/document/doclinks.h.

#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/typedlists.h"
#include "edit/document/docframes.h"
#include "edit/document/doclinks.h"
#include "edit/document/docscript.h"
#include "edit/frame/areahooks.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/frame/policyhooks.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "items/urllink_tags.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "script/item/rowtables.h"
#include "sdk/resultcodes.h"
#include "sdk/uid.h"

using namespace script;

namespace itemlistservices {

namespace {

// The frame list of the URL rows: 1115 without argument, 312 for no list.
int64_t url_frames(const callargs& a, UIDList*& frames)
{
	frames = a.object<UIDList>(0, kItemlist);
	return a.count() == 0 ? kParameterMissingErr : frames ? 0 : rowcodes::kNoFrameList;
}

// The frame-info store's write and delete (-1 without it).
ErrorCode store_call(bool write, const UIDRef& doc, UIDList& frames, const callargs& a, int64_t conflict)
{
	const uint32 flags = static_cast<uint32>(a.integer(2, 15));
	const uint32 type = static_cast<uint32>(a.integer(3, 0));
	const uint32 c = static_cast<uint32>(a.integer(4, conflict));
	return write ? document::write_frame_infos(doc, frames, flags, type, c)
				 : document::remove_frame_infos(doc, frames, flags, type, c);
}

// The frame-info rows of a group (listForm false: the group's frames under
// the kind filter of argument 6) or of a list: 201 without document, -1 for
// no list or no group, else the store's answer.
template <bool Write, int64_t Conflict, bool ListForm>
int64_t SI_frame_info_store(cinterpreter& ip, callargs& a)
{
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc)
		return rowcodes::kDocNotFound;
	if (ListForm) {
		UIDList* frames = a.object<UIDList>(1, kItemlist);
		return frames ? store_call(Write, doc, *frames, a, Conflict) : -1;
	}
	UIDList frames(doc.fDB);
	if (itemlist::get_frames(doc, frames, static_cast<int32>(a.integer(1, 0)), static_cast<int32>(a.integer(5, 0))) !=
		0)
		return -1;
	return store_call(Write, doc, frames, a, Conflict);
}

// Restoring the frames of a group (kind filter of argument 7) or of a list:
// 201, -1 as above, else the store's answer.
template <bool ListForm>
int64_t SI_apply_frame_info(cinterpreter& ip, callargs& a)
{
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc)
		return rowcodes::kDocNotFound;
	UIDList group(doc.fDB);
	const UIDList* frames = &group;
	if (ListForm)
		frames = a.object<UIDList>(1, kItemlist);
	else if (itemlist::get_frames(doc, group, static_cast<int32>(a.integer(1, 0)), static_cast<int32>(a.integer(6, 0))) !=
		0)
		return -1;
	if (!frames)
		return -1;
	return document::restore_frame_infos(doc, *frames, static_cast<uint32>(a.integer(2, 0)),
		static_cast<uint32>(a.integer(3, 15)), static_cast<uint32>(a.integer(4, 0)), static_cast<uint32>(a.integer(5, 0)));
}

int64_t SI_remove_url_links(cinterpreter&, callargs& a)
{
	UIDList* frames = nullptr;
	if (const int64_t e = url_frames(a, frames))
		return e;
	for (int32 i = 0; i < frames->Length(); i++)
		URLLink::removeTags(frames->GetRef(i));
	return 0;
}

int64_t SI_check_url_links(cinterpreter&, callargs& a)
{
	UIDList* frames = nullptr;
	if (const int64_t e = url_frames(a, frames))
		return e;
	return document::check_url_list(*frames, a.object<UIDList>(1, kItemlist), a.object<UIDList>(2, kItemlist),
		static_cast<int32>(a.integer(3)));
}

int64_t SI_update_url_links(cinterpreter&, callargs& a)
{
	UIDList* frames = nullptr;
	if (const int64_t e = url_frames(a, frames))
		return e;
	return document::update_url_list(*frames, static_cast<int32>(a.integer(1)));
}

// link_urls and embed_urls: the same length of both lists; local files are
// placed (or embedded) at once, URLs go to the link service together
// (alignment 5, natural size).
int64_t url_row(callargs& a, bool embed)
{
	const UIDList* frames = a.object<UIDList>(0, kItemlist);
	StringList* urls = static_cast<StringList*>(a.object(1, kCLStringList));
	if (!frames || !urls || frames->Length() != urls->length())
		return -1;
	UIDList linked(frames->fDB);
	std::vector<cstring> linkedURLs;
	int64_t result = 0;
	for (int32 i = 0; i < frames->Length() && result == 0; i++) {
		const cstring* url = urls->get_object(i);
		const cstring path = url ? *url : cstring();
		if (path.empty() || cfile::is_url(path)) {
			linked.Append(frames->At(i));
			linkedURLs.push_back(path);
		} else
			result = embed ? frame::embed_file(frames->GetRef(i), path, 5, 0.0f)
						   : frame::place_file(frames->GetRef(i), path, 5, 0.0f, nullptr, 1, 0);
	}
	if (result != 0 || linked.IsEmpty())
		return result;
	const auto link = script::get_hooks().url.link;
	return link ? link(linked, linkedURLs, embed, 5, 0.0, URLLink::kProgressbar) : rowcodes::kDownloadFailed;
}

int64_t SI_link_urls(cinterpreter&, callargs& a) { return url_row(a, false); }
int64_t SI_embed_urls(cinterpreter&, callargs& a) { return url_row(a, true); }

int64_t SI_rmv_magnets(cinterpreter&, callargs& a)
{
	const UIDList* list = a.object<UIDList>(0, kItemlist);
	if (!list)
		return -1;
	const auto rmv = framepolicy::get_hooks().rmv_magnets;
	return rmv ? rmv(*list, a.integer(1, 0) != 0, a.integer(2, 0) != 0) : 0;
}

// The current distances of the closure (with parents) of the frames.
int64_t SI_store_magnet_distances(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return -1;
	auto* list = a.object<UIDList>(0, kItemlist);
	if (!list || list->IsEmpty())
		return 0;
	const framepolicy::hooks& h = framepolicy::get_hooks();
	UIDList* closure = h.get_closure ? h.get_closure(list, true) : nullptr;
	if (!closure || !h.store_distances) {
		delete closure;
		return -1;
	}
	const ErrorCode r = h.store_distances(closure);
	delete closure;
	return r;
}

int64_t SI_apply_layout_rules(cinterpreter&, callargs& a)
{
	const UIDList* frames = a.object<UIDList>(0, kItemlist);
	if (!frames)
		return -1;
	const framepolicy::hooks& h = framepolicy::get_hooks();
	const int32 what = static_cast<int32>(a.integer(1));
	ErrorCode result = 0;
	if ((what & ~0x10) != 0) {
		for (int32 i = 0; i < frames->Length() && result == 0; ++i)
			result = framepolicy::apply_layout_rules(frames->GetRef(i), what & ~0x10);
	}
	if (result == 0 && (what & 0x10) && h.apply_list_layout_rules)
		result = h.apply_list_layout_rules(*frames, 0x10, false, nullptr, idtype());
	return result;
}

// The frames of the elements the area building made from a frame, in
// element order.
int64_t SI_get_area_built_frames(cinterpreter&, callargs& a)
{
	UIDList* result = a.object<UIDList>(1, kItemlist);
	const UIDRef* frame = a.object<UIDRef>(0, kUIDRef);
	if (!frame || !result)
		return -1;
	*result = UIDList(frame->fDB);
	if (const auto built = areabuild::get_hooks().built_elements)
		for (const BuiltElement& e : built(*frame))
			result->Append(e.fFrames);
	return 0;
}

}  // namespace

}  // namespace itemlistservices

#include "builtin_table_itemlistservices.inc"
