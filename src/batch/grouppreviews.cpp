// Previews and snippets of product groups and item lists: see
// grouppreviews.h.

#include "batch/grouppreviews.h"

#include <unistd.h>

#include <cstdio>

#include "base/cfile.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/preview.h"
#include "db/datapool.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docsave.h"
#include "edit/frame/frameref.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "services/coreservices.h"
#include "settings/args.h"

namespace server {

namespace {

// In decimal these are 538638 and 538644, the values handlerframe.h calls kApiNoElement and
// kApiNoLists.
constexpr ErrorCode kNotOnSpread = 0x8380E;
constexpr ErrorCode kNoPageItem = 0x83814;

// The spread of the page a page item lies on; null.
cspread* spread_of(const UIDRef& item)
{
	// The page is looked up in the item's own database. The cast gives null when the reference
	// leads to no cpage, so an item without an owner page has no spread.
	const UIDRef page(item.GetDataBase(), ILayoutUtils().GetOwnerPageUID(item));
	auto* p = dynamic_cast<cpage*>(page.get_data());
	return p ? p->get_spread() : nullptr;
}

bool on_target_spread(const CmdContext& cmdContext, const UIDRef& item)
{
	// The null test comes first, so that an item without a spread answers false even while
	// targetRef is null.
	cspread* spread = spread_of(item);
	return spread && spread->fUIDRef == cmdContext.targetRef;
}

// Switches the run setting spreadwise off while it lives.
class page_images {
public:
	// Without settings the saved value is false, and the destructor, which makes the same test,
	// writes nothing back.
	page_images() : fOld(gArgs && gArgs->spreadwise)
	{
		if (gArgs)
			gArgs->spreadwise = false;
	}
	// Runs on every return of get_grouppreviews, the early error returns included.
	~page_images()
	{
		if (gArgs)
			gArgs->spreadwise = fOld;
	}
	// A copy would write the saved value back a second time, at the end of its own life.
	page_images(const page_images&) = delete;
	page_images& operator=(const page_images&) = delete;

private:
	bool fOld;
};

// The listed items on the target spread; missing ones are skipped.
ErrorCode element_items(const CmdContext& cmdContext, const long* ids, long count, UIDList& items)
{
	// A null ids or a count of zero or less gives an empty list and result 0.
	for (long i = 0; ids && i < count; ++i) {
		const UIDRef item(cmdContext.docRef.GetDataBase(), UID(ids[i]));
		// The existence test must come before the page item test, otherwise a deleted id would end
		// the call. With ids 10, 11 and 12, where 11 is missing and 12 lies on another spread, 10
		// is appended, 11 skipped and 12 answers 538638.
		if (!item.ExistsInDB())
			continue;
		if (!frame::page_item(item) || !on_target_spread(cmdContext, item))
			return kNotOnSpread;
		items.Append(item.GetUID());
	}
	return 0;
}

// The members of the listed groups that lie on the target spread.
ErrorCode group_items(const CmdContext& cmdContext, const long* ids, long count, UIDList& items)
{
	const bool combine = str_bool_value(cmdContext.getOptionStringValue(CmdContext::kCombineGroups, "0"));
	for (long i = 0; ids && i < count; ++i) {
		// Both lists are new for each id, so nothing carries over from the search of one listed
		// group into the next.
		UIDList members(cmdContext.docRef.GetDataBase());
		LongintList dones;
		ErrorCode result = itemlist::get_vomragroup_members(static_cast<int32>(ids[i]), members, combine, dones);
		// Unlike element_items, a member on another spread is left out without an error, because a
		// group may run over several spreads. A missing member is an error here, not a skip; it
		// ends the loop through result.
		for (int32 m = 0; result == 0 && m < members.Length(); ++m) {
			const UIDRef member = members.GetRef(m);
			if (!member.ExistsInDB() || !frame::page_item(member))
				result = kNotOnSpread;
			else if (on_target_spread(cmdContext, member))
				items.Append(member.GetUID());
		}
		if (result != 0)
			return result;
	}
	return 0;
}

}  // namespace

ErrorCode get_grouppreviews(CmdContext& cmdContext, double resolution, const cstring& tmpPath,
	StringList& generatedFiles)
{
	// Held until the function returns, so each rendering started by flush sees spreadwise off.
	const page_images pages;
	UIDList members(cmdContext.docRef.GetDataBase());
	UIDRef firstPage;
	ErrorCode result =
		utils::find_groupmembers(cmdContext, cmdContext.targetID, members, firstPage, false, UIDRef::gNull, true);
	// A successful search without a first page answers 0 and adds no file name.
	if (result != 0 || !firstPage)
		return result;
	UIDList collected(cmdContext.docRef.GetDataBase());
	cspread* current = nullptr;
	int32 number = 0;
	// Renders the members collected so far as the next image. The number rises before the
	// rendering, so the first image is name_1. On success the name is added here, since
	// create_grouppreview reports none.
	const auto flush = [&]() -> ErrorCode {
		const cstring name = utils::numbered_name(tmpPath, ++number);
		// The rendering gets the spread of the collected members as its target; after the call the
		// context keeps the last one.
		cmdContext.targetRef = current ? current->fUIDRef : UIDRef::gNull;
		const ErrorCode e = create_grouppreview(cmdContext, resolution, name, collected);
		if (e == 0)
			generatedFiles.insert(new cstring(name), -1);
		collected = UIDList(cmdContext.docRef.GetDataBase());
		return e;
	};
	for (int32 i = 0; i < members.Length(); ++i) {
		const UIDRef member = members.GetRef(i);
		if (!frame::page_item(member))
			return kNoPageItem;
		cspread* spread = spread_of(member);
		// The first member sets the spread without a flush, otherwise an image of an empty list
		// would come first.
		if (i == 0)
			current = spread;
		// An image ends where the spread changes from one member to the next: members on spreads
		// A, A, B give name_1 with the first two and name_2 with the third.
		if (spread != current) {
			if ((result = flush()) != 0)
				return result;
			current = spread;
		}
		collected.Append(member.GetUID());
	}
	// The last run has no change of spread after it and is rendered here. Without members nothing
	// is rendered.
	if (collected.Length() > 0)
		result = flush();
	return result;
}

ErrorCode create_grouppreview(CmdContext& cmdContext, double resolution, const cstring& tmpPath,
	const UIDList& frames)
{
	// write_preview takes a list it may change, so it gets a copy and the caller's list stays as
	// it is.
	UIDList copy(frames);
	PMRect_ box = utils::bbox2(copy, false);
	return utils::write_preview(cmdContext, resolution, tmpPath, &box, &copy, nullptr);
}

namespace {

using item_collector = ErrorCode (*)(const CmdContext&, const long*, long, UIDList&);

// One preview of the items collect gathers.
ErrorCode preview_of(CmdContext& cmdContext, double resolution, const cstring& path, const long* ids, long count,
	item_collector collect)
{
	// The collectors compare items with targetRef, so the target spread must be set in the context
	// before this call.
	UIDList items(cmdContext.docRef.GetDataBase());
	const ErrorCode result = collect(cmdContext, ids, count, items);
	if (result != 0)
		return result;
	// Set after the collection succeeded, so a refused list leaves the scope unchanged. Element
	// lists are rendered with the group scope too.
	cmdContext.scope = CmdContext::kVomraGroup;
	return create_grouppreview(cmdContext, resolution, path, items);
}

// One snippet of the items collect gathers.
ErrorCode snippet_of(CmdContext& cmdContext, const cstring& path, const long* ids, long count, item_collector collect)
{
	UIDList items(cmdContext.docRef.GetDataBase());
	const ErrorCode result = collect(cmdContext, ids, count, items);
	return result != 0 ? result : create_snippet(cmdContext, path, items);
}

}  // namespace

ErrorCode create_elements_preview(CmdContext& cmdContext, double resolution, const cstring& path, long* elementIDs,
	long elementCount)
{
	return preview_of(cmdContext, resolution, path, elementIDs, elementCount, element_items);
}

ErrorCode create_groups_preview(CmdContext& cmdContext, double resolution, const cstring& path, long* groupIDs,
	long groupCount)
{
	return preview_of(cmdContext, resolution, path, groupIDs, groupCount, group_items);
}

ErrorCode create_elements_snippet(CmdContext& cmdContext, const cstring& path, long* elementIDs, long elementCount)
{
	return snippet_of(cmdContext, path, elementIDs, elementCount, element_items);
}

ErrorCode create_groups_snippet(CmdContext& cmdContext, const cstring& path, long* groupIDs, long groupCount)
{
	return snippet_of(cmdContext, path, groupIDs, groupCount, group_items);
}

ErrorCode create_snippet(CmdContext&, const cstring& path, const UIDList& items)
{
	UIDList copy(items);
	int32 type = 0;
	return document::store_macro(ICoreServiceUtils::get_datapool(), path, cstring(), -1, cstring(), 0, "0.0", "0.0",
		"0.0", "0.0", type, &copy, UIDRef::gNull, 1, false);
}

namespace utils {

long write_preview(CmdContext& cmdContext, double resolution, const cstring& path, const PMRect_* clippingBounds,
	UIDList* frames, StringList* created_files)
{
	// For "out/a.png" in process 812 the temporary name is "out/a.part812.png". The same folder
	// keeps the rename within one file system, and the process id keeps two processes with the
	// same target apart.
	const cfile target(path);
	const cstring folder = target.path('/');
	const cstring ext = target.extender('.');
	const cstring temp = cstring(nullptr, "%s%s.%s.part%d%s%s", folder.c_str(), folder.empty() ? "" : "/",
		target.shortname('.').c_str(), static_cast<int>(::getpid()), ext.empty() ? "" : ".", ext.c_str());
	// The null list keeps the temporary name from being reported; path itself is added below.
	long result = create_preview(cmdContext, resolution, temp, clippingBounds, frames, nullptr);
	if (result == 0 && std::rename(temp.c_str(), path.c_str()) != 0)
		result = -1;
	if (result != 0)
		std::remove(temp.c_str());
	else if (created_files)
		created_files->insert(new cstring(path), -1);
	return result;
}

cstring numbered_name(const cstring& path, int32 number)
{
	// "out/a.png" with number 2 gives "out/a_2.png", and "a" with number 1 gives "a_1".
	const cfile file(path);
	const cstring folder = file.path('/');
	const cstring ext = file.extender('.');
	cstring name(nullptr, "%s%s%s_%d", folder.c_str(), folder.empty() ? "" : "/", file.shortname('.').c_str(),
		static_cast<int>(number));
	if (!ext.empty())
		name += cstring(nullptr, ".%s", ext.c_str());
	return name;
}

}  // namespace utils

}  // namespace server
