// The page adapter (frames follow a new page size page by page), the chain
// repair before magnets are applied, and the item queries that go with
// them (see framepolicyutils.h).

#include <map>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "items/cgroup.h"
#include "items/placeholdertag.h"
#include "layoutrules/fp_internal.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/framepolicyutils.h"

using framepolicy::geometry_guard;
using namespace framepolicy;
using Chain = FramePolicyTagData::Chain;

namespace {


// The frames of a page grouped by the page they stood on before.
struct PageFrames {
	UIDRef pageRef;
	// Zero-based page index as store_framedata recorded it in the frame's tag.
	int32 pnum;
	UIDList frames;
};

// Lists the frames of every page (as the adapter lists them) and hands
// each listed frame to fn, with withSubFrames then each page item inside
// them (the listed frames again among them); the result of the last
// listing, -1 when none was made. sameSizeOnly passes over pages whose size
// is not the document's.
template <typename Fn>
ErrorCode walk_page_frames(const UIDRef& docRef, bool sameSizeOnly, bool withSubFrames, Fn fn)
{
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	ErrorCode result = -1;
	PMPoint docSize;
	// If the document's size can't be read there is nothing to compare with, so no page is visited
	// and the result is -1.
	if (sameSizeOnly && fpu->GetPageSize(docRef, docSize, FramePolicyUtils::kPageSizeFromDoc) != 0)
		return result;
	const int32 n = fpu->GetPageCount(docRef);
	for (int32 p = 0; p < n; ++p) {
		const UIDRef pageRef = fpu->GetPageRef(docRef, p);
		if (!pageRef)
			continue;
		if (sameSizeOnly) {
			PMPoint size;
			if (fpu->GetPageSize(pageRef, size) != 0 || size != docSize)
				continue;
		}
		UIDList frames(docRef.fDB);
		// A page whose listing fails is passed over, and the next listing overwrites its error: a
		// failure on page 0 followed by success on page 1 returns 0.
		result = fpu->GetFramesOfPage(docRef, pageRef, frames, false, 1, false, true);
		if (result != 0)
			continue;
		for (int32 i = 0; i < frames.Length(); ++i)
			fn(frames.GetRef(i));
		// The listed frames come round again here, so with withSubFrames fn must bear being called
		// twice for a frame. The list from sub_frames belongs to this function and is deleted
		// below.
		if (UIDList* subs = withSubFrames ? IFramePolicyModelServiceUtils::sub_frames(&frames) : nullptr) {
			for (int32 i = 0; i < subs->Length(); ++i)
				fn(subs->GetRef(i));
			delete subs;
		}
	}
	return result;
}

void log_point(const char* label, const PMPoint& p)
{
	wlog("%s", label);
	wlog(p);
	wlog("\n");
}

}  // namespace

// --- the page adapter ---

ErrorCode FramePolicyUtils::adapt(const UIDRef& docRef, const cstring& destPath, const cstring& destName,
	const PMReal& width, const PMReal& height, bool adaptSelf)
{
	FramePolicyUtils* fpu = Get();
	UIDRef doc = docRef;
	if (!doc) {
		if (cdocument* front = GetFrontDocument())
			doc = front->fUIDRef;
	}
	cdocument* d = document_of(doc);
	if (!doc || !d)
		return kDocNotFoundErr;
	// Records the present boxes and pages in the tags before ApplyPolicy can move a frame;
	// afterwards the old positions could no longer be measured.
	fpu->store_framedata(doc);
	// Adapting the document itself makes no folder and ignores destPath and destName.
	if (adaptSelf)
		return fpu->ApplyPolicy(doc, "/", width, height, true, true, true);
	const cfile file(d->fPath);
	cstring folder = destPath.empty() ? file.path() : destPath;
	if (const ErrorCode r = cfile::make_path(folder))
		return r;
	cstring name = destName;
	if (name.empty()) {
		cstring base = file.shortname('.');
		// The size becomes a suffix, "_210x297" for 210 by 297. When the name gets too long, the
		// base name is cut and the suffix stays whole, so that copies in different sizes can still
		// be told apart.
		const cstring size = cstring(nullptr, "_%dx%d", static_cast<int>(ToInt32(width)), static_cast<int>(ToInt32(height)));
		if (base.size() + size.size() > 25)
			base = base(0, 26 > size.size() ? 26 - size.size() : 0);
		name = base + size;
	} else if (name.size() > 25) {
		name = name(0, 26);
	}
	// Added after the shortening, so the extension doesn't count towards the limit. It is added to
	// a given destName as well, which should therefore come without one.
	name += ".indd";
	return fpu->ApplyPolicy(doc, folder + "/" + name, width, height, true, false, true);
}

// Writes the state before a change into the frame tags. DocumentPageSizeChanged later groups
// frames by the page stored here, and get_org_dist measures between the boxes stored here. Frames
// met twice in the walk get the same values again, which does no harm.
ErrorCode FramePolicyUtils::store_framedata(const UIDRef& docRef)
{
	if (!docRef)
		return -1;
	FramePolicyUtils* fpu = Get();
	return walk_page_frames(docRef, false, true, [fpu, &docRef](const UIDRef& f) {
		IFramePolicyTag* tag = framepolicy_tag(f);
		if (!f || !tag)
			return;
		// GetPageRef reports the page counted from 1, while the tag keeps it counted from 0: a
		// frame on the first page gives number 1 and index 0.
		int32 number = 0;
		fpu->GetPageRef(f, &number);
		const int32 index = number - 1;
		const UIDRef pageRef = fpu->GetPageRef(docRef, index);
		tag->SetPageBefore(index);
		tag->SetBBoxBefore(fpu->GetFrameRect(f, pageRef));
		tag->SetImageBoxBefore(fpu->GetImageRect(f));
		tag->SetImageScaleBefore(fpu->GetImageScale(f));
		tag->SetLockedBefore(0);
	});
}

ErrorCode FramePolicyUtils::reposition_frames(const UIDRef& docRef, const PMPoint&)
{
	FramePolicyUtils* fpu = Get();
	const UIDRef first = fpu->GetPageRef(docRef, static_cast<int32>(0));
	PMRect_ pb;
	if (!first)
		return 0;
	// The size itself is not needed; a pasteboard that can't be measured ends the call before
	// fPasteboard is touched.
	if (const ErrorCode r = get_pasteboard_size(first, pb))
		return r;
	PMPoint gutter;
	get_pasteboard_gutter(docRef, gutter);
	// Keeps the gutter as a rectangle from 0,0, with gutter.x as its width and gutter.y as its
	// height. DocumentPageSizeChanged reads it back from there once the pages are adapted.
	fpu->fData.fPasteboard = PMRect_(0.0, 0.0, gutter.x, gutter.y);
	return 0;
}

ErrorCode FramePolicyUtils::get_original_boxes(PMRect_& fbox, PMRect_& ibox, PMPoint& iscale, const UIDRef& frameRef)
{
	if (!frameRef || !framepolicy_tag(frameRef))
		return -1;
	// The boxes come from the shared fData, which DocumentPageSizeChanged clears at its start and
	// end, so ask while pages are being adapted. On an error, boxes read before the failing one
	// are already filled in.
	const BBoxes& b = Get()->fData.fBBoxes;
	if (const ErrorCode r = b.GetBBox(frameRef, fbox))
		return r;
	if (const ErrorCode r = b.GetImageBox(frameRef, ibox))
		return r;
	return b.GetImageScale(frameRef, iscale);
}

// Has the form of a timer callback, but adapt_doc calls it directly. It fills fData, unlocks the
// frames, groups them by their former page and applies the policy page by page. Errors are carried
// in result instead of returning early, because the clean-up at the end must run on every path.
ErrorCode FramePolicyUtils::DocumentPageSizeChanged(timer_data* td)
{
	FramePolicyUtils* fpu = Get();
	// The former state is kept and put back at the end; a return in between would leave the
	// observer switched off.
	const bool watched = IFramePolicyUIServiceUtils::set_docobserver_state(false);
	ErrorCode result = 0;
	if (!td || !td->docRef) {
		result = -1;
	} else {
		const UIDRef docRef = td->docRef;
		Data& d = fpu->fData;
		// fData is shared with the code called from here: ApplyActions takes the page sizes, the
		// boxes and the target document from it. It must be set up before a frame is handled.
		d.clear();
		d.set_newdocref(docRef);
		d.fOldPageSize = td->oldPageSize;
		result = fpu->GetPageSize(docRef, d.fNewPageSize, kPageSizeFromDoc);
		if (result == 0 && d.fNewPageSize != d.fOldPageSize) {
			// The boxes are collected before frames are unlocked or moved, since they serve as the
			// original positions for the rest of the run.
			result = fpu->get_bboxes(&d.fBBoxes, docRef);
			if (result == 0)
				result = fpu->unlock_frames(docRef);
		}
		if (result == 0 && d.fNewPageSize != d.fOldPageSize) {
			// The groups in the order they were met, found by their page
			// and by their index without walking the list.
			std::vector<PageFrames> groups;
			// byPage finds the group while collecting, byIndex finds it in the page loop below.
			// Both hold positions in groups, not pointers, because push_back may move the
			// elements.
			std::map<int32, size_t> byPage, byIndex;
			// Each listed frame once: a frame met twice would take its
			// nails twice.
			walk_page_frames(docRef, true, false, [&](const UIDRef& f) {
				IFramePolicyTag* tag = framepolicy_tag(f);
				if (!tag)
					return;
				// The page the frame stood on before counts, not the one it is on now; the size
				// change may have shifted it.
				const int32 index = tag->GetPageBefore();
				const UIDRef page = fpu->GetPageRef(docRef, index);
				const auto found = byPage.find(page.fUID.uid);
				if (found != byPage.end()) {
					groups[found->second].frames.Append(f.fUID);
					return;
				}
				// The size before push_back is the position of the new group: with two groups
				// present it is 2. Both maps must therefore be filled before the push_back.
				byPage.emplace(page.fUID.uid, groups.size());
				byIndex.emplace(index, groups.size());
				groups.push_back(PageFrames{page, index, UIDList(docRef.fDB)});
				groups.back().frames.Append(f.fUID);
			});
			// Must come before the page loop, as it saves the gutter that is written back
			// afterwards.
			result = fpu->reposition_frames(docRef, PMPoint(d.fNewPageSize.x - d.fOldPageSize.x,
														   d.fNewPageSize.y - d.fOldPageSize.y));
			PMPoint docSize;
			fpu->GetPageSize(docRef, docSize, kPageSizeFromDoc);
			const int32 n = fpu->GetPageCount(docRef);
			for (int32 i = 0; i < n && result == 0; ++i) {
				const UIDRef page = fpu->GetPageRef(docRef, i);
				if (!page)
					continue;
				PMPoint own;
				fpu->GetPageSize(page, own);
				// A page with its own size is reported and left alone; this is no error and the
				// loop goes on. The walk above has passed over the same pages.
				if (own != docSize) {
					wlog("# Page %d has a size deviating from the documents page size.\n", static_cast<int>(i + 1));
					wlog("# Size of page not changed, no adapting rules applied on this page.\n");
					log_point("# Page size from doc\t: ", docSize);
					log_point("# Local page size\t: ", own);
					continue;
				}
				const auto at = byIndex.find(i);
				// Pointing into groups is possible now that it no longer grows. A page without a
				// group is still given to ApplyPolicy, with a null list.
				PageFrames* group = at == byIndex.end() ? nullptr : &groups[at->second];
				if (!group)
					wlog("# Adapting page %d\n", static_cast<int>(i + 1));
				else if (group->frames.Length() == 1)
					wlog("# Adapting page %d with 1 frame\n", static_cast<int>(i + 1));
				else
					wlog("# Adapting page %d with %d frames\n", static_cast<int>(i + 1),
						static_cast<int>(group->frames.Length()));
				// Counted from 0, and handed to scripts like that as gPage, while the log lines
				// count from 1.
				d.fCurrentPage = i;
				result = fpu->ApplyPolicy(docRef, i, group ? &group->frames : nullptr);
			}
			if (result != 0) {
				wlog("# Adapting page failed with error %d\n", static_cast<int>(result));
			} else {
				fpu->relock_frames(docRef);
				PMPoint size;
				const UIDRef first = fpu->GetPageRef(docRef, static_cast<int32>(0));
				// The width and height of fPasteboard are the gutter saved by reposition_frames,
				// turned back into a point.
				if (first && fpu->GetPageSize(first, size) == 0)
					set_pasteboard_gutter(docRef, PMPoint(d.fPasteboard.Width(), d.fPasteboard.Height()));
			}
		}
	}
	// Cleared after the gutter step, which still reads fPasteboard.
	fpu->fData.clear();
	IFramePolicyUIServiceUtils::set_docobserver_state(watched);
	return result;
}

// Compares the page size kept in the preferences with that of the document and adapts the document
// if they differ. Equal sizes return 0 without touching a frame.
ErrorCode FramePolicyUtils::adapt_doc(const UIDRef& docRef)
{
	FramePolicyUtils* fpu = Get();
	if (!docRef) {
		wlog("# PageAdapter Error : Undefined doc reference\n");
		return -1;
	}
	if (!document_of(docRef)) {
		wlog("# PageAdapter Error : Undefined doc\n");
		return -1;
	}
	// Done before the sizes are compared, so it also happens when there turns out to be nothing to
	// adapt.
	fpu->store_actions(docRef);
	PMPoint old, now;
	if (const ErrorCode r = fpu->GetPageSize(docRef, old, kPageSizeFromPrefs)) {
		wlog("# PageAdapter Error : Cannot adapt unsaved files.\n");
		return r;
	}
	if (const ErrorCode r = fpu->GetPageSize(docRef, now, kPageSizeFromDoc)) {
		wlog("# PageAdapter Error : cannot retreive page size.\n");
		return r;
	}
	if (old == now)
		return 0;
	wlog("# PageAdapter : Page size changed from [%f, %f] to [%f, %f], adapting document.\n", ToDouble(old.x),
		ToDouble(old.y), ToDouble(now.x), ToDouble(now.y));
	// The offset here is old minus new, the reverse of what DocumentPageSizeChanged passes to
	// reposition_frames: a width going from 600 to 500 gives 100 here and -100 there.
	if (const ErrorCode r = fpu->RepositionFrames(docRef, PMPoint(old.x - now.x, old.y - now.y)))
		return r;
	// td lives on the stack; that works because the callback runs at once and is done before this
	// function returns.
	timer_data td{&FramePolicyUtils::DocumentPageSizeChanged, docRef, old, nullptr, false};
	return td.func_ptr(&td);
}

ErrorCode FramePolicyUtils::set_trigger_pagesize_changes(int32 state, const UIDRef& docRef)
{
	bool on = false;
	// A negative state toggles the stored setting, 1 switches it on, and other values switch it
	// off.
	if (state < 0)
		on = !IFramePolicyModelServiceUtils::get_trigger_pagesize_changes(docRef);
	else
		on = state == 1;
	return IFramePolicyModelServiceUtils::set_trigger_pagesize_changes(on, docRef);
}

// --- chain repair ---

ErrorCode FramePolicyUtils::apply_changes(const UIDRef& frameRef, FramePolicyTagData* data, bool, bool)
{
	const geometry_guard guard;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!frameRef || !data || !tag)
		return -1;
	tag->SetData(data);
	return 0;
}

bool FramePolicyUtils::is_magnetable(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return false;
	const chierarchy::Type t = item->get_type();
	return t != chierarchy::kTypeUndef && t != chierarchy::kTypeImage && t != chierarchy::kTypeGroup;
}

ErrorCode FramePolicyUtils::store_actions(const UIDRef& docRef)
{
	if (docRef)
		Get()->handle_page_items_added(docRef);
	return -1;
}

// Repairs the magnets frame by frame in three steps: missing counterparts, duplicates, links to
// itself. The first step also writes to the tags of the frames the magnets point to, which need
// not be in the list.
void FramePolicyUtils::repair_chains(UIDList* frames)
{
	if (!frames || frames->IsEmpty() || !frames->GetDataBase())
		return;
	FramePolicyUtils* fpu = Get();
	IDataBase* db = frames->GetDataBase();
	for (int32 f = 0; f < frames->Length(); ++f) {
		const UIDRef frameRef(db, frames->At(f));
		IFramePolicyTag* tag = framepolicy_tag(frameRef);
		if (!tag)
			continue;
		const int me = uid_of(frameRef);
		// 1. Missing child halves of the parent chains.
		for (int32 side = 4; side <= 7; ++side) {
			// A copy, because AddChild and apply_changes below change tags, and the target may be
			// this very frame.
			const Chain parent = *tag->GetParent(side, -1);
			if (parent.IsEmpty())
				continue;
			const UIDRef dest(db, parent.dest_uid);
			IFramePolicyTag* destTag = framepolicy_tag(dest);
			// A target that is gone, has no tag or can't carry magnets is left as it is; the
			// parent chain stays too.
			if (!frame::page_item(dest) || !is_magnetable(dest) || !destTag)
				continue;
			bool found = false;
			// Looks through all slots and compares the frame alone, not the sides: one entry for
			// this frame counts as the counterpart.
			for (int32 i = 0; i < FramePolicyTagData::kChildren && !found; ++i)
				found = destTag->ReadChild(i)->dest_uid == frameRef.fUID;
			if (found)
				continue;
			wlog("# [Autorepair magnets] Autoadding missing parent chain from %d  -> %d in %d\n", uid_of(dest), me,
				uid_of(dest));
			// The child half mirrors the parent half, so the two sides change places.
			const int32 pos = destTag->AddChild(parent.dest_side, frameRef, parent.src_side, parent.fType,
				parent.IsWhite(), parent.IsForRotations());
			// Seen from the other end the distance has the opposite sign: 12 in the parent chain
			// becomes -12 in the child.
			if (Chain* added = destTag->GetChild(pos))
				added->SetDistance(-parent.GetDistance());
			FramePolicyTagData copy(*destTag->GetData());
			fpu->apply_changes(dest, &copy, true, false);
		}
		// 2. Magnets defined twice.
		bool cleared = false;
		for (int32 j = 0; j < FramePolicyTagData::kChildren && !tag->ReadChild(j)->IsEmpty(); ++j) {
			const Chain* a = tag->ReadChild(j);
			for (int32 k = j + 1; k < FramePolicyTagData::kChildren && !tag->ReadChild(k)->IsEmpty(); ++k) {
				Chain* b = tag->GetChild(k);
				// Same target and same two sides make a duplicate, even if distance or type
				// differ. The earlier entry stays and the later one is emptied.
				if (b->dest_uid == a->dest_uid && b->src_side == a->src_side && b->dest_side == a->dest_side &&
					b->dest_uid.uid != 0) {
					wlog("# [Autorepair magnets] Magnet double defined %d -> %d in %d\n", static_cast<int>(b->src_side),
						static_cast<int>(b->dest_side), me);
					b->dest_uid = UID();
					cleared = true;
				}
			}
		}
		if (cleared) {
			// Emptied entries leave gaps, and loops like the one above stop at the first empty
			// slot. Without closing the gaps, the children behind them would be overlooked.
			tag->CompressChains(-1);
			FramePolicyTagData copy(*tag->GetData());
			fpu->apply_changes(frameRef, &copy, true, false);
		}
		// 3. Chains pointing to the frame itself.
		FramePolicyTagData copy(*tag->GetData());
		bool self = false;
		const char* const words[4] = {"left", "top", "right", "bottom"};
		// Runs in parallel with words: sides[0] is 6 and is logged as "left". Change both
		// together. The work is done on a copy, so a frame without a link to itself is not written
		// to.
		const int32 sides[4] = {6, 7, 4, 5};
		for (int32 s = 0; s < 4; ++s) {
			Chain* c = copy.GetParentChain(sides[s], -1);
			if (c->dest_uid == frameRef.fUID) {
				wlog("# [Autorepair magnets] Ooops, the magnet from the %s side of frame %d points to the frame itself. "
					 "Removing magnet.\n",
					words[s], me);
				c->dest_uid = UID();
				self = true;
			}
		}
		const FramePolicyTagData::Children& children = copy.fChildren;
		for (int32 i = 0; i < children.made_end(); ++i) {
			if (children[i].dest_uid == frameRef.fUID) {
				wlog("# [Autorepair magnets] Ooops, incoming magnet no. %d of frame %d comes from the frame itself. "
					 "Removing magnet.\n",
					static_cast<int>(i + 1), me);
				copy.fChildren[i].dest_uid = UID();
				self = true;
			}
		}
		for (int32 s = 0; s < 4; ++s) {
			FramePolicyTagData::Alternates& alts = *copy.AlternatesOf(sides[s]);
			for (int32 i = 0; i < alts.made_end(); ++i) {
				if (std::as_const(alts)[i].dest_uid == frameRef.fUID) {
					wlog("# [Autorepair magnets] Ooops, alternate magnet no. %d to the %s side of frame %d comes from "
						 "the frame itself. Removing magnet.\n",
						static_cast<int>(i + 1), words[s], me);
					alts[i].dest_uid = UID();
					self = true;
				}
			}
		}
		if (self) {
			// The order matters: first the cleaned copy goes into the tag, then the tag's chains
			// are compressed, then the compressed data is applied. Compressing first would work on
			// data that still holds the links to itself.
			fpu->apply_changes(frameRef, &copy, true, false);
			tag->CompressChains(-1);
			FramePolicyTagData fresh(*tag->GetData());
			fpu->apply_changes(frameRef, &fresh, true, false);
		}
	}
}

// --- item queries ---

bool IsGroup(const UIDRef& itemRef)
{
	chierarchy* item = frame::page_item(itemRef);
	return item && item->get_type() == chierarchy::kTypeGroup;
}

// The name as the master lookup of the item functions compares it
// (cmasterspread::GetName: prefix, "-", base name).
cstring GetMasterSpreadName(const UIDRef& masterRef)
{
	// A reference to something other than a master spread gives "None", like a nil one.
	const cmasterspread* m = masterRef ? dynamic_cast<const cmasterspread*>(masterRef.get_data()) : nullptr;
	if (!m)
		return "None";
	PMString name;
	m->GetName(&name);
	return cstring(name);
}

namespace {
// A loop of parent groups ends after as many steps as the database holds
// objects.
int32 group_id(const UIDRef& frameRef, int32 steps)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item || steps < 0)
		return 0;
	if (item->get_type() == chierarchy::kTypeGroup) {
		// The first child that yields an id decides for the whole group; a group whose children
		// yield none gives 0.
		for (int32 i = 0; i < item->GetChildCount(); ++i) {
			if (const int32 id = group_id(UIDRef(frameRef.fDB, item->GetChildUID(i)), steps - 1))
				return id;
		}
		return 0;
	}
	const int32 group = item->fTag ? item->fTag->GetGroupID() : 0;
	if (group == 0)
		return 0;
	// A group id is the UID of the group's head frame, whose tag names the parent group. If item
	// 12 is in group 40 and head 40 names parent 70, the search goes on from 70. A head that is
	// gone or has no tag ends the climb with the group found so far.
	chierarchy* head = frame::page_item(UIDRef(frameRef.fDB, UID(group)));
	const int32 parent = head && head->fTag ? head->fTag->GetParentGroupID() : 0;
	if (parent == 0)
		return group;
	// Each level uses up one step. Groups that name each other as parent run out of steps and give
	// 0.
	return group_id(UIDRef(frameRef.fDB, UID(parent)), steps - 1);
}
}  // namespace

int32 get_vomragroup_id(const UIDRef& frameRef)
{
	return frameRef ? group_id(frameRef, frameRef.fDB->count_objects()) : 0;
}

// Gives the distance the frame had to the nearest frame above it, from the boxes store_framedata
// recorded. dx is returned when the frame has no tag or no frame qualifies.
PMReal get_org_dist(const UIDRef& frameRef, const UIDList& frames, const PMReal& dx, UIDRef* pre)
{
	PMReal result = dx;
	if (pre)
		*pre = UIDRef();
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag)
		return result;
	const PMRect_ me = tag->GetBBoxBefore();
	bool first = true;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef other = frames.GetRef(i);
		IFramePolicyTag* otherTag = framepolicy_tag(other);
		if (other == frameRef || !otherTag)
			continue;
		const PMRect_ o = otherTag->GetBBoxBefore();
		// Frames that reach below the upper edge or lie wholly to one side don't count. Touching
		// edges do, so a frame directly on top gives a distance of 0.
		if (o.bottom > me.top || o.right < me.left || o.left > me.right)
			continue;
		const PMReal gap = me.top - o.bottom;
		// The first hit replaces dx even if dx is smaller. With an upper edge at 100 and lower
		// edges at 80 and 95, the result is 20, then 5, also for a dx of 3.
		if (first || gap <= result)
			result = gap;
		first = false;
		if (pre)
			*pre = other;
	}
	return result;
}

bool is_graphicframe(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item && item->fImageData;
}

int ResetChain(void* chain, void*)
{
	// The pointer is cast unchecked, so it must be null or point to a Chain, which is overwritten
	// with a default one.
	if (chain)
		*static_cast<Chain*>(chain) = Chain();
	return 0;
}
