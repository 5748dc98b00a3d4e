// The building engine: pages, layers, text wraps and frame utilities of a
// build (CreatePage, SelectLayer, GetMasterPage, moves, bounds, groups and
// continue frames, the saved text wraps and the overset records).

#include <memory>
#include <string>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cmasteroverridelist.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "edit/textmodel.h"
#include "edit/textpositions.h"
#include "facades/textwrapfacade.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "text/ctextmodel.h"

namespace {

// One facade object, made on first use, serves all wrap calls here.
Facade::ITextWrapFacade& wrap_facade()
{
	static Facade::ITextWrapFacade facade;
	return facade;
}

// Null for a null reference as well as for one whose object is no page item, so callers have one
// test to make.
chierarchy* pages_item_of(const UIDRef& ref)
{
	return ref ? interface_cast<chierarchy>(ref.get_data()) : nullptr;
}

// Text made up of blanks only gives an empty string; blanks inside the text stay.
cstring trim(const std::string& s)
{
	const size_t a = s.find_first_not_of(" \t\r\n");
	if (a == std::string::npos)
		return cstring();
	const size_t b = s.find_last_not_of(" \t\r\n");
	return cstring(s.substr(a, b - a + 1));
}

}  // namespace

// The margins are taken as left, top, right, bottom, while the facade reads and writes them as
// top, left, bottom, right. Keep this in mind when passing values between the two.
ImportFocus::text_wrap::text_wrap(const UIDRef& theFrame, int32 theMode, const PMReal& ll, const PMReal& tt,
	const PMReal& rr, const PMReal& bb)
	: frameRef(theFrame), mode(theMode), l(ll), t(tt), r(rr), b(bb)
{
}

// Destroying a record is what gives the frame its wrap back. A record must therefore live as long
// as the wrap is to stay off, and a short-lived copy would restore it too early.
ImportFocus::text_wrap::~text_wrap()
{
	if (!frameRef)
		return;
	UIDRef f = frameRef;
	// The frame may have been deleted during the build; then there is only a log line.
	if (!ITagLinkServiceUtils::StillAlive(f, false)) {
		wlog("#\tCannot reset text wrap of frame %d, frame deleted.\n", static_cast<int>(frameRef.fUID.uid));
		return;
	}
	wlog("#\tReset text wrap of frame %d reset to %d with margins (%f, %f, %f, %f)\n",
		static_cast<int>(frameRef.fUID.uid), static_cast<int>(mode), ToDouble(l), ToDouble(t), ToDouble(r),
		ToDouble(b));
	const UIDList one(frameRef);
	// The margins are set only if the mode could be restored.
	if (wrap_facade().SetMode(one, static_cast<IStandOff::mode>(mode)) == 0)
		wrap_facade().SetMargins(one, t, l, b, r);
}

// Only page and frame are set here; count_overset adds the story and the amount before it compares
// or stores the record.
ImportFocus::overset_state::overset_state(const UIDRef& frameRef, int32 pageNum)
	: startPage(pageNum), firstFrame(frameRef)
{
}

// startPage, firstFrame and givingUp are left out on purpose of the comparison: the same leftover
// text on two different pages has to come out as equal. A state that is not defined equals
// nothing, not even itself.
bool ImportFocus::overset_state::operator==(const overset_state& o) const
{
	return is_defined() && textModelRef == o.textModelRef && tableRef == o.tableRef &&
		firstUnvisibleRow == o.firstUnvisibleRow && overset == o.overset;
}

// A frame without a story, or with an empty chain, counts as its own first frame.
UIDRef ImportFocus::overset_state::get_first_of_chain(const UIDRef& frameRef)
{
	ctextmodel* story = textmodel::story_of_frame(frameRef);
	if (!story)
		return frameRef;
	const UIDList chain = story->QueryFrameList();
	return chain.IsEmpty() ? frameRef : chain.GetRef(0);
}

// Records are found by story and not by frame, so any frame of a chain leads to the same record.
// The pointer refers to the entry in the list, and count_overset changes the record through it.
ImportFocus::overset_state* ImportFocus::get_overset_state(const UIDRef& frameRef)
{
	ctextmodel* text = textmodel::story_of_frame(frameRef);
	if (!text)
		return nullptr;
	const UIDRef story = text->get_uidref();
	for (overset_state* s : list_items(fOversetStates))
		if (s->textModelRef == story)
			return s;
	return nullptr;
}

// Looks through a comma-separated list of master names and takes the first one the document knows.
// For a page template product its own names go ahead of those of the current template. If none is
// found, the master of an existing page is used.
UID ImportFocus::GetMasterPage(bool)
{
	if (!fPageRef || !fPageRef.fDB)
		return UID();
	cdocument* doc = fPageRef.fDB->get_document();
	cmasterspreadlist* masters = doc ? doc->fDocMasters.get() : nullptr;
	if (!masters)
		return UID();
	cstring names;
	cstring tm;
	IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "masterpages", tm);
	if (fProduct && fProduct->fType == product::kPageTemplate) {
		names = fProduct->fPlacement.fMasterpage;
		// The comma is added only between two non-empty parts, since otherwise an empty name would
		// be looked up.
		if (names.length() > 0 && tm.length() > 0)
			names += ",";
	}
	names += tm;
	const std::string all = names.c_str();
	size_t pos = 0;
	// pos moves behind each comma and ends up past the end of the text: for A-X the entry ends at
	// 3, pos becomes 4 and the loop stops.
	while (!all.empty() && pos <= all.size()) {
		size_t end = all.find(',', pos);
		if (end == std::string::npos)
			end = all.size();
		const std::string entry = all.substr(pos, end - pos);
		// Only the first dash separates prefix and name: A-Top-Left gives the prefix A and the
		// name Top-Left. An entry without a dash is looked up with an empty prefix.
		const size_t dash = entry.find('-');
		const cstring prefix = dash == std::string::npos ? cstring() : trim(entry.substr(0, dash));
		const cstring name = trim(dash == std::string::npos ? entry : entry.substr(dash + 1));
		const UID uid = masters->FindMasterByName(PMString(prefix), PMString(name));
		if (uid.uid != 0)
			return uid;
		pos = end + 1;
	}
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	// The fallback is the page before fPageNum; page 1 has none, so fPageRef itself is used.
	const UIDRef p = fPageNum > 1 ? srv->get_page_ref(fPageNum - 1, fDocRef) : fPageRef;
	cpage* page = p ? interface_cast<cpage>(p.get_data()) : nullptr;
	return page && page->get_masterspread() ? page->get_masterspread()->get_uidref().fUID : UID();
}

// Moves the build on to the next page, which need not be a new one: when cleaning, or when
// templates are taken from the pages, a following page that exists can be used instead. Only if
// neither applies is a page created behind the current one. In each case fPageNum and fPageRef are
// moved on by ChangePageNum.
ErrorCode ImportFocus::CreatePage(const cstring& reason)
{
	// Holds the flag at true while the function runs and sets it to false on every way out, early
	// returns included.
	struct anyway {
		bool& f;
		explicit anyway(bool& v) : f(v) { f = true; }
		~anyway() { f = false; }
	} guard(fUsePlacementAnyway);
	// Both refusals are kept in fErr as well as returned, and they come before any page change.
	if (!fCanCreatePages)
		return fErr = -111100;
	if (fGivingUp)
		return fErr = -111101;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	cstring pt;
	IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "pagetype", pt);
	const bool spread = std::atol(pt.c_str()) == 3;
	cdocument* doc = fDocRef.fDB ? fDocRef.fDB->get_document() : nullptr;
	if (!doc)
		return -1;
	const auto count = [doc]() { return doc->count_pages(); };
	// On the left page of a spread the build first steps to the right page, so that the next page
	// follows the whole spread. From left page 4 of 6 it goes to 5 and from there on to 6.
	if (spread && fPageType == kLeftPage && fPageNum < count()) {
		ChangePageNum(fPageNum + 1, false, false, nullptr, true);
		preview_page(fPageRef, "CreatePage_ChangePageNum_A");
	}
	int32 remembered = 0;
	// Cleaning goes through pages that exist already. Only on the last page, or with
	// kFlagAlwaysNewPage set, does it get as far as creating one.
	if (IsCleaning() && !(fFlags & kFlagAlwaysNewPage)) {
		if (fPageNum < count()) {
			if (fFlags & kFlagKeepPageTemplates) {
				// The template the following page stored is read before the page
				// change stores the current one there.
				int32 stored = 0;
				const ErrorCode res = ChangePageNum(fPageNum + 1, false, true, &stored, true);
				preview_page(fPageRef, "CreatePage_ChangePageNum_C");
				// Adopting the stored template keeps fPageNum on the page fPageRef
				// names, so that the next page change moves on from there; the
				// page keeps its template.
				if (stored > 0 && stored != fPageTemplate) {
					fPageTemplate = stored;
					FixPageTemplate(true);
				}
				preview_page(fPageRef, "CreatePage_ChangePageNum_D");
				return res;
			}
			const ErrorCode res = ChangePageNum(fPageNum + 1, true, true, nullptr, true);
			preview_page(fPageRef, "CreatePage_ChangePageNum_B");
			return res;
		}
	}
	else if (fFlags & kFlagTemplateFromPage) {
		// The next page may be used if it holds nothing but frames on ignored layers. One other
		// frame is enough for a new page to be put in front of it.
		const UIDRef next = srv->get_page_ref(fPageNum + 1, fDocRef);
		UIDList frames;
		bool holds = false;
		if (next && GetFramesOfPage(frames, next, false, false) == 0)
			for (int32 i = 0; i < frames.Length() && !holds; i++)
				holds = !OnIgnoreLayer(frames.GetRef(i), fIgnoreLayers, UIDList());
		if (!holds && fPageNum < count()) {
			// Kept because ChangePageNum moves fPageNum, and the repeats below have to start from
			// the old page again.
			const int32 at = fPageNum;
			int32 stored = 0;
			const ErrorCode res = ChangePageNum(at + 1, false, true, &stored, true);
			preview_page(fPageRef, "CreatePage_ChangePageNum_E");
			// There are three cases: a different stored template is adopted, the same one needs
			// nothing, and for 0 the page change is repeated.
			if (stored > 0 && stored != fPageTemplate) {
				fPageTemplate = stored;
				preview_page(fPageRef, "CreatePage_ChangePageNum_F");
			}
			else if (stored == 0) {
				// fPageNum is set back before each repeat, so that both run from the same page to
				// the next.
				fPageNum = at;
				ChangePageNum(at + 1, false, true, nullptr, true);
				preview_page(fPageRef, "CreatePage_ChangePageNum_G");
				fPageNum = at;
				ChangePageNum(at + 1, true, true, nullptr, true);
				preview_page(fPageRef, "CreatePage_ChangePageNum_H");
			}
			return res;
		}
		if (holds) {
			// Each page put in front of occupied ones pushes them back by one, and the offset
			// makes up for it. On page 3 with the offset raised to 1, the template of page 4 is
			// read. After the insertion, on page 4 with the offset at 2, it is that of page 6,
			// which was page 5 before.
			fNextPageOffset++;
			const UIDRef later = srv->get_page_ref(fPageNum + fNextPageOffset, fDocRef);
			if (later) {
				cstring n, l;
				remembered = GetTemplateOfPage(later, n, l);
			}
		}
	}
	const UID master = GetMasterPage(true);
	// The new page goes directly behind the current one, with the same master passed for both
	// master arguments.
	const UIDRef page = srv->create_page(fPageNum + 1, master, master, 0, reason);
	preview_page(page, "CreatePage_Page_Created_A");
	if (!page)
		return -1;
	// Adopted only once the page exists, so a failed creation leaves fPageTemplate as it was. It
	// has to come before ChangePageNum, which then works with this template.
	if (remembered > 0)
		fPageTemplate = remembered;
	const ErrorCode res = ChangePageNum(fPageNum + 1, true, true, nullptr, true);
	preview_page(fPageRef, "CreatePage_ChangePageNum_I");
	if (res != 0)
		return res;
	wlog("########### Page %d created, using page template %d to establish next products ############\n",
		static_cast<int>(fPageNum), static_cast<int>(fPageTemplate));
	// A spread template needs its right page too. It is made by a nested call, which does not nest
	// further once fPageType is kRightPage. Afterwards the build steps back to the left page to
	// fill that one first.
	if (spread && fPageType != kRightPage) {
		CreatePage(reason + " (right page for spread template)");
		preview_page(fPageRef, "CreatePage_Page_Created_B");
		ChangePageNum(fPageNum - 1, false, false, nullptr, true);
		preview_page(fPageRef, "CreatePage_ChangePageNum_J");
	}
	return 0;
}

// Without a layer name the current layer stays and the remembered one is cleared, which counts as
// success.
ErrorCode ImportFocus::SelectLayer()
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	if (fLayer.length() == 0) {
		fOldLayerRef = UIDRef::gNull;
		return 0;
	}
	// The front layer has to be read before select_layer changes it.
	fOldLayerRef = srv->get_front_layer(UIDRef::gNull);
	const ErrorCode res = srv->select_layer(fLayer);
	if (res != 0)
		append_error(cstring(nullptr, "The layer %s is not defined in the document.", fLayer.c_str()), res, false);
	return res;
}

ErrorCode ImportFocus::ResetLayer()
{
	return 0;
}

// t shifts the frames of l1 in the calculation only, so a move can be tried out without moving
// anything. Frames that are in both lists are not compared. Touching is no intersection: a right
// edge at 100 against a left edge at 100 gives the width 0.
bool ImportFocus::HasIntersection(const UIDList& l1, const UIDList& l2, const PMPoint& t)
{
	for (int32 i = 0; i < l1.Length(); i++) {
		PMRect_ a = IProductsServiceUtils::get_frame_rect(l1.GetRef(i), false);
		a = PMRect_(a.Left() + t.X(), a.Top() + t.Y(), a.Right() + t.X(), a.Bottom() + t.Y());
		for (int32 k = 0; k < l2.Length(); k++) {
			if (l1.Contains(l2[k]))
				continue;
			const PMRect_ x = Intersection(a, IProductsServiceUtils::get_frame_rect(l2.GetRef(k), false));
			if (x.Width() > 0 && x.Height() > 0)
				return true;
		}
	}
	return false;
}

// Frames no longer alive are dropped and substates replaced before the move; if nothing is left,
// that is a success.
ErrorCode ImportFocus::MoveFramesTo(const UIDList& frames, const PMPoint& lefttop)
{
	const UIDList rest = ExcludeScrollableContent(frames, true, true);
	return rest.IsEmpty() ? 0 : itemlist::move_items_to(rest, lefttop.X(), lefttop.Y(), -1);
}

ErrorCode ImportFocus::MoveFramesBy(const UIDList& frames, const PMPoint& offset)
{
	const UIDList rest = ExcludeScrollableContent(frames, true, true);
	return rest.IsEmpty() ? 0 : itemlist::move_items_by(rest, offset.X(), offset.Y());
}

// The page is looked up first, so that no frame is touched if it does not exist.
ErrorCode ImportFocus::MoveFramesToPage(const UIDList& frames, int32 pageNum)
{
	if (!IProductsServiceUtils::init()->get_page_ref(pageNum, fDocRef))
		return 1219;
	return itemlist::move_items_to(frames, -10000, -10000, pageNum);
}

// Empties the list while it deletes the frames, going backwards so that the remaining positions
// hold. An entry whose frame is already gone is just taken off the list.
ErrorCode ImportFocus::RemoveFrames(UIDList& frames)
{
	if (frames.IsEmpty())
		return 0;
	cdocument* doc = frames.fDB ? frames.fDB->get_document() : nullptr;
	for (int32 i = frames.Length() - 1; i >= 0; i--) {
		const UIDRef f = frames.GetRef(i);
		if (doc && pages_item_of(f))
			doc->rmv_frame(f);
		frames.Remove(i);
	}
	return 0;
}

// Frames whose netto area type is 3 do not count towards the box, unless there are no others. With
// setPos the box keeps its size and only moves: 10, 20, 60, 100 at the new position 0, 0 becomes
// 0, 0, 50, 80.
PMRect_ ImportFocus::GetItemsBounds(const UIDList& frames, bool setPos, const PMPoint& newPos)
{
	const UIDList rest = ExcludeScrollableContent(frames, true, true);
	if (rest.IsEmpty())
		return PMRect_(0, 0, 0, 0);
	UIDList counted(rest.fDB);
	for (int32 i = 0; i < rest.Length(); i++)
		if (netto_area_type(rest.GetRef(i)) != 3)
			counted.Append(rest[i]);
	if (counted.IsEmpty())
		counted = rest;
	PMReal l, t, r, b;
	if (itemlist::bbox(&counted, l, t, r, b, false, false) != 0)
		return PMRect_(0, 0, 0, 0);
	PMRect_ box(l, t, r, b);
	if (setPos)
		box = PMRect_(newPos.X(), newPos.Y(), newPos.X() + box.Width(), newPos.Y() + box.Height());
	return box;
}

// The amount is measured for the whole story, so all frames of one chain give the same answer.
// overset is written only when the result is true, so callers should set it to 0 beforehand, as
// PrepareHandleOversets does.
bool ImportFocus::HasTextOverset(const UIDRef& frameRef, int32* overset)
{
	chierarchy* item = pages_item_of(frameRef);
	if (!item)
		return false;
	ctextmodel* story = textmodel::story_of_frame(frameRef);
	if (!story)
		return false;
	const int32 n = textmodel::overset_length(story);
	if (n > 0) {
		if (overset)
			*overset = n;
		return true;
	}
	return false;
}

ErrorCode ImportFocus::DeleteTextOrFrame(UIDRef&, int32, int32)
{
	return 0;
}

// Gives the direct parent only; for the outermost group top_frames uses get_top_group.
UIDRef ImportFocus::GetGroup(const UIDRef& frameRef)
{
	chierarchy* item = pages_item_of(frameRef);
	chierarchy* parent = item ? interface_cast<chierarchy>(item->get_parent()) : nullptr;
	return parent ? parent->get_uidref() : UIDRef::gNull;
}

// The two flags have no names and no effect: calls with true and with false get the same list.
ErrorCode ImportFocus::GetFramesOfPage(UIDList& frames, const UIDRef& pageRef, bool16, bool16)
{
	// The callee empties the list; its database stands for the callee's
	// early answers.
	frames.fDB = pageRef.fDB;
	return IProductsServiceUtils::init()->get_allpageframes(pageRef, frames, false, 1, false);
}

// A null reference gives 1219, a reference to something other than a page -1; size is left
// untouched in both cases.
ErrorCode ImportFocus::GetPageSize(const UIDRef& pageRef, PMPoint& size)
{
	if (!pageRef)
		return 1219;
	cpage* page = interface_cast<cpage>(pageRef.get_data());
	if (!page)
		return -1;
	size = page->fSize;
	return 0;
}

// Needs image data with an empty path. A frame without image data, such as a text frame, is not an
// empty graphic frame.
bool16 ImportFocus::IsEmptyGraphicFrame(const UIDRef& frameRef)
{
	chierarchy* item = pages_item_of(frameRef);
	return item && item->fImageData && item->fImageData->fPath.length() == 0;
}

// Appends to members, whose database the caller must have set, and goes down into nested groups.
// With group 10 listing 10, 11 and 20, and group 20 listing 20 and 21, the result is 10, 11, 20,
// 21.
ErrorCode ImportFocus::GetVomraGroupMembers(int32 groupID, UIDList& members)
{
	cdocument* doc = members.fDB ? members.fDB->get_document() : nullptr;
	const UIDRef owner(members.fDB, UID(groupID));
	if (!doc || !pages_item_of(owner))
		return -1;
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(owner);
	if (!tag)
		return -1;
	for (int32 uid : member_uids(tag->GetGroupMembers())) {
		// A group can list its own parent frame. It is taken over directly, since going into it
		// again would never end.
		if (uid == groupID) {
			members.Append(UID(uid));
			continue;
		}
		DataLinkDataTagTextAttr* mt = IFrameLinkServiceUtils::tag_of(UIDRef(members.fDB, UID(uid)));
		// Members without a tag are left out and do not stop the others.
		if (!mt)
			continue;
		if (mt->IsGroupParent())
			GetVomraGroupMembers(uid, members);
		else
			members.Append(UID(uid));
	}
	return 0;
}

ErrorCode ImportFocus::ShowBuildAdorner(const UIDRef&, bool)
{
	return 0;
}

namespace {

// Replaces each frame by its outermost group and lists each group once, so two frames of one group
// give a single entry. With continueOnly the continue value is tested on the frame itself, not on
// its group.
UIDList top_frames(const UIDList& frames, bool continueOnly)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	UIDList out(frames.fDB);
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		if (continueOnly && frame::get_continue(f) == 0)
			continue;
		const UIDRef top = srv->get_top_group(f);
		if (top && out.DoesNotContain(top.fUID))
			out.Append(top.fUID);
	}
	return out;
}

}  // namespace

UIDList ImportFocus::GetContinueFrames(const UIDList& frames)
{
	return top_frames(frames, true);
}

UIDList ImportFocus::GetTopFrames(const UIDList& frames)
{
	return top_frames(frames, false);
}

ErrorCode ImportFocus::GetPasteboardSize(const UIDRef&, PMRect_&)
{
	return 0;
}

ErrorCode ImportFocus::SetPasteboardSize(const UIDRef&, const PMPoint&)
{
	return 0;
}

int32 ImportFocus::GetTemplateOfPage(const UIDRef& pageRef, cstring& name, cstring& layers)
{
	// Both texts are emptied first, so a null page leaves no old values in them.
	name = "";
	layers = "";
	if (!pageRef)
		return 0;
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	int32 result = 0;
	if (IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, s, rc, r) == 0)
		result = id.l1;
	IPageTemplatesUIServiceUtils::get_page_info(result, "name", name);
	StringList entries;
	IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoBkLayers, entries);
	// The layer names are copied into one text before the entries are cleared.
	layers = quoted_entries(entries);
	entries.clear(true);
	return result;
}

// Climbs from group to group up to the outermost one. Tag 25 of a frame names its group, tag 45 of
// the group's owner names the parent. With 30 in the frame's tag 25 and 50 in tag 45 of frame 30,
// the search goes on with frame 50.
int32 ImportFocus::GetVomraGroupID(const UIDRef& frameRef, int32* continueValue)
{
	if (!frameRef)
		return 0;
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(frameRef);
	if (!tag)
		return 0;
	long gid = 0;
	cstring sv;
	IFrameLinkServiceUtils::get_tag_value(frameRef, 25, gid, sv, false);
	// Written even if the frame is in no group. When the search climbs, the nested call writes it
	// again, so the value of the last tagged frame reached remains.
	if (continueValue)
		*continueValue = tag->GetIsContinue();
	if (gid == 0)
		return 0;
	UIDRef owner(frameRef.fDB, UID(static_cast<int32>(gid)));
	// Without a living owner there is nowhere to climb to, so the number found so far is the
	// answer.
	if (!ITagLinkServiceUtils::StillAlive(owner, false))
		return static_cast<int32>(gid);
	long parent = 0;
	IFrameLinkServiceUtils::get_tag_value(owner, 45, parent, sv, false);
	UIDRef parentRef(frameRef.fDB, UID(static_cast<int32>(parent)));
	if (parent != 0 && ITagLinkServiceUtils::StillAlive(parentRef, false))
		return GetVomraGroupID(parentRef, continueValue);
	return static_cast<int32>(gid);
}

// Keeps the frames whose continue value is 0, the opposite choice to GetContinueFrames. With
// groups set, each is replaced by its outermost group after the test, and duplicates are dropped.
UIDList ImportFocus::ExcludeContinueFrame(const UIDList& frames, bool groups)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	const UIDList rest = ExcludeScrollableContent(frames, true, true);
	UIDList out(frames.fDB);
	for (int32 i = 0; i < rest.Length(); i++) {
		const UIDRef f = rest.GetRef(i);
		if (frame::get_continue(f) != 0)
			continue;
		const UIDRef take = groups ? srv->get_top_group(f) : f;
		if (take && out.DoesNotContain(take.fUID))
			out.Append(take.fUID);
	}
	return out;
}

UIDList ImportFocus::ExcludeScrollableContent(const UIDList& frames, bool, bool replaceSubstates)
{
	// Without a database the frames cannot be looked up, so the list goes back as it came.
	if (!frames.fDB)
		return frames;
	// The frames still alive, in their order; replacing the substates keeps
	// the first entry of each.
	UIDList out(frames.fDB);
	out.fUIDs.reserve(frames.fUIDs.size());
	IProductsServiceUtils* srv = replaceSubstates ? IProductsServiceUtils::init() : nullptr;
	uid_lookup seen(out);
	for (int32 i = 0; i < frames.Length(); i++) {
		UIDRef f = frames.GetRef(i);
		if (!ITagLinkServiceUtils::StillAlive(f, false))
			continue;
		// Several substates can lead to the same multistate object, which is why this way goes
		// through the lookup. The plain way keeps duplicates of the input.
		if (srv)
			seen.add(srv->get_multistate(f).fUID);
		else
			out.Append(f.fUID);
	}
	return out;
}

// A frame counts as overridden if the override list of its own page names it; a frame that lies on
// no page is not.
bool16 ImportFocus::IsOverridenMasteritem(const UIDRef& frameRef)
{
	if (!frameRef)
		return false;
	const UIDRef pageRef = IProductsServiceUtils::init()->get_page_ref(frameRef, false);
	cpage* page = pageRef ? interface_cast<cpage>(pageRef.get_data()) : nullptr;
	if (!page)
		return false;
	for (const auto& o : page->fMasterOverrideList.fOverrides)
		if (o.second == frameRef.fUID)
			return true;
	return false;
}

namespace {

// What the frames below ref (as get_sub_frames lists them) hold for the text
// wraps: leaf when a frame would be listed, wraps when the mode of ref or of
// an item below it is not 0 (the walk stops there).
void scan_wraps(const UIDRef& ref, bool& leaf, bool& wraps)
{
	auto* item = ref ? interface_cast<chierarchy>(ref.get_data()) : nullptr;
	if (!item)
		return;
	// One wrap is enough for the answer, and the callers' loops end on the same flag.
	if (static_cast<int32>(wrap_facade().GetMode(ref)) != 0) {
		wraps = true;
		return;
	}
	const UIDList children = item->GetChildren();
	if (children.size() == 0)
		leaf = true;
	for (int32 i = 0; i < children.size() && !wraps; ++i)
		scan_wraps(children.GetRef(i), leaf, wraps);
}

}  // namespace

// Switches off the wraps on the current page and keeps a record of each in fTextwraps, from which
// ResetTextWraps restores them. Frames in except keep their wrap.
ErrorCode ImportFocus::RemoveTextWraps(const UIDList& except)
{
	// Wraps switched off earlier are put back first, so that fTextwraps then holds the records of
	// this run only and the real modes are read below.
	ResetTextWraps();
	if (!fPageRef)
		return -1;
	UIDList frames;
	ErrorCode res = GetFramesOfPage(frames, fPageRef, false, false);
	if (res != 0)
		return res;
	// The frames below the page's frames are listed only when one of them
	// wraps text: on a page without wraps the walk finds nothing to switch
	// off.
	bool leaf = false, wraps = false;
	for (int32 i = 0; i < frames.Length() && !wraps; i++)
		scan_wraps(frames.GetRef(i), leaf, wraps);
	std::unique_ptr<UIDList> all(wraps ? IFrameLinkServiceUtils::get_sub_frames(&frames, false, false) : nullptr);
	// With wraps, a failed listing ends the function; without wraps, it ends if there is not even
	// a frame to list. Otherwise it goes on, on a page without wraps just for the log.
	if (wraps ? !all : !leaf)
		return 0;
	wlog("# Text wraps : Removing all text wraps of all frames of page %d ...\n", static_cast<int>(fPageNum));
	for (int32 i = 0; all && i < all->Length(); i++) {
		const UIDRef f = all->GetRef(i);
		const IStandOff::mode mode = wrap_facade().GetMode(f);
		if (static_cast<int32>(mode) == 0)
			continue;
		if (except.Contains(f.fUID)) {
			wlog("#\t... but except %d, its in my own Vomra group\n", static_cast<int>(f.fUID.uid));
			continue;
		}
		PMReal t, l, b, r;
		bool8 single = false;
		wrap_facade().GetMargins(f, &t, &l, &b, &r, &single);
		// The record is made before the mode is changed, as mode and margins could not be restored
		// otherwise. Mind the order: GetMargins fills top, left, bottom, right, the record takes
		// left, top, right, bottom.
		fTextwraps.insert(new text_wrap(f, static_cast<int32>(mode), l, t, r, b), -1);
		wlog("#\tRemoving text wrap of frame %d\n", static_cast<int>(f.fUID.uid));
		res = wrap_facade().SetMode(UIDList(f), static_cast<IStandOff::mode>(0));
		// The records made up to the failure stay in the list, so ResetTextWraps can still restore
		// those frames.
		if (res != 0)
			break;
	}
	preview_page(fPageRef, "RemoveTextWraps_Removed");
	const int32 n = fTextwraps.length();
	if (n == 0)
		wlog("# Text wraps : Removing all text wraps of all frames of page %d done. No text wraps found.\n",
			static_cast<int>(fPageNum));
	else if (n == 1)
		wlog("# Text wraps : Removing all text wraps of all frames of page %d. One text wrap found.\n",
			static_cast<int>(fPageNum));
	else
		wlog("# Text wraps : Removing all text wraps of all frames of page %d done. %d text wraps found.\n",
			static_cast<int>(fPageNum), static_cast<int>(n));
	return res;
}

// The restoring itself is done by the destructors of the records when the list is cleared. A
// second call finds the list empty and does nothing.
ErrorCode ImportFocus::ResetTextWraps()
{
	if (fTextwraps.length() > 0) {
		wlog("# Text wraps : Resetting text wraps of page %d ...\n", static_cast<int>(fPageNum));
		fTextwraps.clear(true);
		wlog("# Text wraps : Resetting text wraps of page %d done\n", static_cast<int>(fPageNum));
	}
	return 0;
}

// Does for one frame what RemoveTextWraps does for a page, but adds to the saved records without
// resetting them first. A frame already switched off has mode 0 and returns early, so a second
// call does not save a 0 over the real mode.
void ImportFocus::switch_wrap_off(const UIDRef& f)
{
	const IStandOff::mode mode = wrap_facade().GetMode(f);
	if (static_cast<int32>(mode) == 0)
		return;
	PMReal t, l, b, r;
	bool8 single = false;
	wrap_facade().GetMargins(f, &t, &l, &b, &r, &single);
	fTextwraps.insert(new text_wrap(f, static_cast<int32>(mode), l, t, r, b), -1);
	wrap_facade().SetMode(UIDList(f), static_cast<IStandOff::mode>(0));
}

// Puts each entry in quotation marks, doubles the marks inside it and joins the entries with
// blanks: Text and 5"x become "Text" "5""x". The doubling keeps a mark inside a name apart from
// the one that ends it. An empty list gives an empty text.
cstring ImportFocus::quoted_entries(StringList& entries)
{
	cstring out;
	bool first = true;
	for (cstring* e : list_items(entries)) {
		std::string q;
		for (char c : std::string(e->c_str())) {
			q += c;
			if (c == '"')
				q += '"';
		}
		if (!first)
			out += " ";
		out += cstring("\"" + q + "\"");
		first = false;
	}
	return out;
}
