/*
 * Stretches repeating frames down to the bottom margin before a build and fits them to what was
 * built into them afterwards. Both passes walk the list in order, pass over frames without a chain
 * id or of another smart-item type, and hand resize the frame's own width, so the height is what
 * changes. enlarge takes its height from the page rectangle. shrink asks the layout lookup for the
 * frame's master and uses that as the key into the map of built frames.
 */
#include "services/repeating.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "edit/frame/areahooks.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "services/pagequeries.h"

namespace repeating {

namespace {

constexpr int32 kTopLeft = 0;

// Outer stroke bounds in page coordinates; false for no page item.
bool outer_box(const UIDRef& frameRef, PMRect_& box)
{
	PMReal l, t, r, b;
	if (frame::bbox(frameRef, l, t, r, b, false, Geometry::kOuterStrokeBounds, false) != 0)
		return false;
	box = PMRect_(l, t, r, b);
	return true;
}

// The built frames of master, with the members of built groups added, that
// are among hits.
UIDList built_hits(const UIDList& built, const UIDList& hits)
{
	// A group stays in the list beside its members, so a hit on either counts. Contains keeps a
	// member that was itself built from entering twice.
	UIDList all(built);
	if (std::unique_ptr<UIDList> members{itemlist::sub_frames(built, false)})
		for (int32 i = 0; i < members->Length(); ++i)
			if (!all.Contains(members->At(i)))
				all.Append(members->At(i));
	UIDList out(hits.fDB);
	for (int32 i = 0; i < all.Length(); ++i)
		if (hits.Contains(all.At(i)))
			out.Append(all.At(i));
	return out;
}

}  // namespace

int32 area_build_chain_id(const UIDRef& frameRef)
{
	if (!frame::page_item(frameRef))
		return -1;
	// The whole tag text has to be a number: "12" gives 12, while "12a", "-3" and "2147483648"
	// give -1. errno is cleared first because strtol sets it on failure but does not reset it.
	const cstring v = frame::get_script_tag(frameRef, "kAreaBuildChainID");
	if (v.empty())
		return -1;
	char* end = nullptr;
	errno = 0;
	const long id = std::strtol(v.c_str(), &end, 10);
	if (errno != 0 || *end != '\0' || id < 0 || id > 0x7FFFFFFF)
		return -1;
	return static_cast<int32>(id);
}

layout_map area_build_layout_frames(const UIDList& frames)
{
	// Without the hook the map is empty, and shrink then leaves its frames as they are.
	const auto chains = areabuild::get_hooks().get_chains;
	return chains ? chains(frames) : layout_map();
}

bool takes_part(const UIDRef& frameRef)
{
	// The placeholder branch also asks for the related-to id 6 and a format
	// above 0, which the placeholder tag does not keep: it never holds.
	return area_build_chain_id(frameRef) >= 0;
}

bool is_repeating(const UIDRef& frameRef)
{
	const frame::smart_item_data data(frameRef, true);
	return data.type == kLink || data.type == kLinkFixed;
}

ErrorCode enlarge(const UIDList& frames)
{
	if (frames.IsEmpty())
		return kEmptyFrameList;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		if (!takes_part(ref))
			continue;
		// The page is looked up before the type is tested, so a chain frame that is not repeating
		// also ends the pass when it stands on no page.
		const UIDRef page = DataPanelPageServices::get_pageref(ref);
		if (!page)
			return kNoPage;
		PMRect_ box;
		if (!is_repeating(ref) || !outer_box(ref, box))
			continue;
		// With the bottom margin at 700 and the frame's top at 100 the new height is 600.
		const PMRect_ area = DataPanelPageServices::get_page_rect(page, false, true);
		frame::resize(ref, PMPoint(box.Width(), area.bottom - box.top), kTopLeft);
	}
	return 0;
}

ErrorCode shrink(const UIDList& frames, std::map<UID, UIDList> builtElements, layout_lookup layouts)
{
	if (frames.IsEmpty())
		return kEmptyFrameList;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		PMRect_ box;
		if (!takes_part(ref) || !is_repeating(ref) || !outer_box(ref, box))
			continue;
		PMReal height = kMinHeight;
		std::unique_ptr<UIDList> hits{itemlist::intersections(ref, false)};
		if (!hits || hits->IsEmpty())
			break;
		const layout_map layout = layouts ? layouts(UIDList(ref)) : layout_map();
		if (layout.empty())
			continue;
		// The lookup was asked for this one frame, so the first entry's key is taken as its
		// master. A master without an entry in builtElements gives an empty list, and the height
		// stays at kMinHeight.
		const auto built = builtElements.find(layout.begin()->first);
		const UIDList inside = built_hits(built != builtElements.end() ? built->second : UIDList(ref.fDB), *hits);
		PMReal l, t, r, b;
		if (!inside.IsEmpty() && itemlist::bbox(&inside, l, t, r, b, false, false) == 0)
			height = b - t;
		// The height is the extent of the built frames themselves: frames reaching from 120 to 310
		// give 190, wherever the top of the repeating element lies.
		frame::resize(ref, PMPoint(box.Width(), height), kTopLeft);
	}
	return 0;
}

}  // namespace repeating

ErrorCode DataPanelPageServices::enlarge_repeating_elements(const UIDList& frames)
{
	return repeating::enlarge(frames);
}

ErrorCode DataPanelPageServices::shrink_repeating_elements(const UIDList& frames,
	std::map<UID, UIDList> builtElements)
{
	return repeating::shrink(frames, std::move(builtElements));
}
