// The template change of product groups, its promises, the info text of a
// product and the frames of build scripts for the running engine; see
// templatechange.h.

#include "products/templatechange.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "edit/frame/frametemplate.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/layoutrules.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/pageitems.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "script/document/docplace.h"
#include "services/textservice.h"
#include "services/vomragroups.h"
#include "text/ctextmodel.h"

using PS = IProductsServiceUtils;

namespace {

// The list is built on the first call, so an engine that registers during static initialization
// still finds it ready. It holds bare pointers and owns none of the engines.
std::vector<ImportFocus*>& live_importers()
{
	static std::vector<ImportFocus*> engines;
	return engines;
}

// An old frame that can give a label and content.
bool usable_frame(PS* srv, const UIDRef& f)
{
	// The tests run left to right and stop at the first failure, so the database is asked only
	// about a non-null reference, and the frame is looked up last.
	return f && f.ExistsInDB() && f.fDB && srv->is_frame(f) && frame_of(f);
}

UIDRef document_root(const UIDList& frames)
{
	return frames.fDB ? UIDRef(frames.fDB, frames.fDB->GetRootUID()) : UIDRef::gNull;
}

}  // namespace

namespace products {

void register_importer(ImportFocus* engine)
{
	// Null is ignored, but a repeated registration is not filtered out: the engine would then
	// stand in the list twice.
	if (engine)
		live_importers().push_back(engine);
}

void unregister_importer(ImportFocus* engine)
{
	auto& engines = live_importers();
	// Removes every entry of this engine, repeated ones included. An engine that was never
	// registered leaves the list unchanged.
	engines.erase(std::remove(engines.begin(), engines.end(), engine), engines.end());
}

ImportFocus* importer_at(SInt64 importer_adr)
{
	if (importer_adr == 0)
		return nullptr;
	// The number is only compared with the addresses of registered engines and never turned into a
	// pointer, so a handle kept after its engine unregistered is not followed.
	for (ImportFocus* e : live_importers())
		if (reinterpret_cast<SInt64>(e) == importer_adr)
			return e;
	return nullptr;
}

bool take_promised_tag(const UIDRef& o, const UIDRef& n, const cstring& label)
{
	const frame::smart_item_data od(o, true);
	// The empty label is ruled out first; otherwise two unlabelled frames would count as a match.
	if (od.label.length() == 0 || od.label != label)
		return false;
	DataLinkDataTagTextAttr* otag = IFrameLinkServiceUtils::tag_of(o);
	DataLinkDataTagTextAttr* ntag = IFrameLinkServiceUtils::tag_of(n);
	// Tag values pass over only when both frames have a tag. The labels alone decide the answer,
	// so the caller still moves the content when a tag is absent.
	if (otag && ntag) {
		ntag->SetState(otag->GetState(), n, false);
		ntag->SetModified(otag->GetModified());
	}
	return true;
}

}  // namespace products

ErrorCode PS::change_template(const UIDRef& docRef, int32 groupID, int32 templateID)
{
	PS* srv = init();
	if (!srv)
		return -1;
	UIDList members(docRef.fDB);
	// Group 0 leaves the list empty, and change_template_internal then answers -1 at its page
	// lookup.
	if (groupID != 0)
		DataPanelGroupServices::get_vomragroup_members(groupID, members, true, false);
	// With overrideIDs false the empty id and the class 0 are ignored, and the old frames' own
	// values are used. List index -1 shows up as Multilink 0 in the log.
	return srv->change_template_internal(members, templateID, groupID, false, idtype(), 0, -1);
}

ErrorCode PS::change_template_internal(const UIDList& members, int32 pid, int32 groupID, bool overrideIDs,
	idtype newObjID, int32 newClassID, int32 listIndex)
{
	ErrorCode result = -1;
	// The first member stands for the whole group: page, layer, old class, old page item and
	// record id are all read from it. Only the rectangle is taken over all members.
	const UIDRef ref = members.IsEmpty() ? UIDRef::gNull : members.GetRef(0);
	const UIDRef pageRef = ref ? get_page_ref(ref, false) : UIDRef::gNull;
	const int32 pageNum = pageRef ? get_page_num(pageRef) : -1;
	if (!pageRef || pageNum <= 0) {
		wlog("# Multilink %d : Cannot find page for frame %d of Vomra group %d.\n", static_cast<int>(listIndex + 1),
			static_cast<int>(ref.fUID.uid), static_cast<int>(groupID));
		return -1;
	}
	const UIDRef layerRef = get_layer(ref);
	const cstring layerName = layerRef ? get_layer_name(layerRef) : cstring();
	const PMRect_ rect = get_frames_rect(members, false, true, false);

	long oldClass = 0, oldPid = 0;
	cstring sv;
	IFrameLinkServiceUtils::get_tag_value(ref, 5, oldClass, sv, false);
	IFrameLinkServiceUtils::get_tag_value(ref, 39, oldPid, sv, false);
	const idtype oldID = ImportFocus::GetBuiltByID(ref);
	const idtype objID = overrideIDs ? newObjID : oldID;
	const int32 classID = overrideIDs ? newClassID : static_cast<int32>(oldClass);

	// From here on there must be no early return: reset_observers at the end has to run on every
	// path.
	observer_states observers;
	disable_observers(&observers);

	UIDList inserted(members.fDB);
	pageitem_data record(false);
	record.init(rect);
	record.link_classes.push_back(classID);
	record.repaint = false;
	record.pageNum = pageNum;
	record.checker = 0;
	record.post = objID.l1 >= 1 ? 2 : 0;
	record.pin = pageitem_data::lt;
	record.type = pageitem_data::grid;
	// The insertion reports its frames through this pointer to the local list. Whether that list
	// is filled, not a return value, decides below if the old frames may go.
	record.inserted = &inserted;
	record.layer = layerName;
	record.sizeCheck = false;
	record.pageSizeCheck = false;

	// Content carries over only within one record. Without an override this comes down to l1 > 0;
	// with one, the same id under class 3 instead of 2 already makes it false.
	const bool sameRecord = objID.l1 > 0 && objID.l1 == oldID.l1 && objID.l2 == oldID.l2 && objID.l3 == oldID.l3 &&
		objID.s1 == oldID.s1 && classID == static_cast<int32>(oldClass);
	// Promises have to be in the record before the insertion is called with it.
	if (sameRecord)
		add_promises(&record, members, static_cast<int32>(oldPid), pid);
	DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, objID, classID, pid, record);

	// The old frames go only once the new ones are there: a failed
	// insertion leaves the group as it was.
	if (!inserted.IsEmpty()) {
		// Must come before the deletion below, since it reads labels, tags, stories and images
		// from the old frames.
		if (sameRecord)
			fulfill_promises(inserted, members, static_cast<int32>(oldPid), pid, objID);
		UIDList old = DataPanelGroupServices::get_main_frames(members);
		for (int32 i = 0; i < old.Length(); i++) {
			UIDRef f = old.GetRef(i);
			delete_frame(f);
		}

		// A copy is sorted, so inserted keeps its own order for the steps that follow.
		UIDList siblings = inserted;
		sort_by_kennung(siblings);
		for (int32 i = 0; i < siblings.Length(); i++)
			layoutrules::apply_layout_rules(siblings.GetRef(i), layoutrules::kOnUpdate, true, false, nullptr, objID,
				UIDRef::gNull, cstring(), cstring(), cstring(), siblings, true, true);
		long counter = 0;
		layoutrules::apply_layout_rules(inserted, layoutrules::kAfterInsertPageItem, false, &counter, objID);
		UIDList magnets = inserted;
		IFramePolicyUIServiceUtils::apply(&magnets, false, true, 16);

		if (objID.l1 > 0) {
			UIDList toBuild = inserted;
			build_data bd;
			bd.deleteIfFailed = false;
			bd.useBleed = true;
			bd.ownerTemplate = 0;
			IFrameLinkServiceUtils::build(classID, IDesignate::kUndef, false, nullptr, nullptr, &toBuild, &bd,
				nullptr, nullptr);
		}
		// Frames placed without a group of their own still form the
		// product's group: the group id must not get lost with the old frames.
		int32 newGroup = DataPanelGroupServices::get_vomragroup(inserted, true);
		if (newGroup == 0)
			newGroup = DataPanelGroupServices::create_vomragroup(inserted);
		if (newGroup != 0)
			DataPanelGroupServices::vomragroup_recreated(document_root(inserted), groupID, newGroup, true);
		// Only this branch sets success; with no inserted frames the initial -1 stands.
		result = 0;
	}
	reset_observers(&observers);
	return result;
}

void PS::add_promises(pageitem_data* pdata, const UIDList& orgFrames, int32 oldpid, int32 pid)
{
	// The same test opens fulfill_promises, so a pair of page items either has its labels both
	// promised and fulfilled, or neither.
	if (!pdata || !IPageItemsServiceUtils::close_friends(oldpid, pid))
		return;
	const UIDList frames = IFrameLinkServiceUtils::sub_frames_of(orgFrames);
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		if (!usable_frame(this, f))
			continue;
		const frame::smart_item_data sd(f, true);
		if (sd.label.length() > 0)
			pdata->add_promise(sd.label);
	}
}

ErrorCode PS::fulfill_promises(const UIDList& iinserted, const UIDList& oldFrames, int32 oldpid, int32 pid,
	const idtype& objID)
{
	ErrorCode result = 0;
	// Nothing to carry over counts as success, here and for empty frame lists.
	if (!IPageItemsServiceUtils::close_friends(oldpid, pid))
		return 0;
	const UIDList fresh = IFrameLinkServiceUtils::sub_frames_of(iinserted);
	const UIDList old = IFrameLinkServiceUtils::sub_frames_of(oldFrames);
	if (fresh.IsEmpty() || old.IsEmpty())
		return 0;
	bool magnets = false;
	bool stop = false;
	// Each new frame is held against every old one. The first error ends both loops and leaves the
	// frames already handled as they are.
	for (int32 i = 0; i < fresh.Length() && !stop; i++) {
		const UIDRef n = fresh.GetRef(i);
		ctextmodel* nstory = ITagLinkServiceUtils::frame_get_textmodel(n);
		const frame::smart_item_data nd(n, true);
		// Several old frames of one label: the new frame keeps the story of
		// the first, images are copied in turn (the last one stays).
		bool storyTaken = false;
		for (int32 k = 0; k < old.Length(); k++) {
			const UIDRef o = old.GetRef(k);
			if (!usable_frame(this, o) || o == n)
				continue;
			if (::products::take_promised_tag(o, n, nd.label)) {
				ctextmodel* ostory = ITagLinkServiceUtils::frame_get_textmodel(o);
				if (ostory && nstory) {
					chierarchy* oframe = frame_of(o);
					chierarchy* nframe = frame_of(n);
					if (!oframe || !nframe)
						result = -1;
					else if (!storyTaken) {
						// The two stories trade places, links in both directions. Before, n holds
						// N and o holds O; afterwards n holds O and o holds N, so each story still
						// has exactly one parent frame and the old content no longer hangs on the
						// frame about to be deleted.
						nframe->fTextData = ostory;
						ostory->fParent = nframe;
						oframe->fTextData = nstory;
						nstory->fParent = oframe;
						storyTaken = true;
					}
				} else {
					result = textservice::copy_image(o, n, true);
					if (result != 0) {
						stop = true;
						break;
					}
					// Read again after the copy, so that the next old frame is judged by what n
					// holds now.
					nstory = ITagLinkServiceUtils::frame_get_textmodel(n);
				}
			}
			// Runs for each usable old frame, whether or not its label matched: 2 new and 3 old
			// frames give 6 runs. The counter starts at 0 every time, and one nonzero result is
			// enough to set magnets.
			long counter = 0;
			layoutrules::apply_layout_rules(n, layoutrules::kOnReorganize, false, true, &counter, objID,
				UIDRef::gNull, cstring(), cstring(), cstring(), UIDList(), true, true);
			magnets = magnets || counter != 0;
		}
		if (result != 0)
			stop = true;
	}
	if (result == 0 && magnets) {
		UIDList copy = iinserted;
		IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
	}
	return result;
}

cstring PS::info_string(product* p, bool)
{
	if (!p)
		return cstring();
	// The list pointer is logged as a plain number, 0 for null; the item count is added only when
	// there is a list.
	const SInt64 originals = static_cast<SInt64>(reinterpret_cast<intptr_t>(p->inserted));
	std::string s = "[" + std::to_string(p->id.l1) + ", " + std::to_string(p->id.l2) + ", " +
		std::to_string(p->id.l3) + ", " + std::string(p->id.s1.c_str()) + "]\n\tType: " +
		std::to_string(static_cast<int32>(p->fType)) + "\n\tPageitem: " + std::to_string(p->pageitem) +
		"\n\tOriginal Pageitem: " + std::to_string(p->orgPageitem) + "\n\tClass: " + std::to_string(p->classid) +
		"\n\tOriginals: " + std::to_string(originals);
	if (p->inserted)
		s += " (" + std::to_string(p->inserted->Length()) + " items)";
	s += "\n";
	return cstring(s.c_str());
}

ErrorCode PS::add_to_gridframes(SInt64 importer_adr, const UIDList& frames)
{
	// The engine is looked up before the list is tested, so an unknown address answers -1 even for
	// an empty list, while a live engine with no frames answers 0 and does not advance.
	ImportFocus* engine = ::products::importer_at(importer_adr);
	if (!engine)
		return -1;
	if (frames.IsEmpty())
		return 0;
	if (engine->IsNTo1Grid()) {
		engine->AddToGridFrames(frames);
		init();
		const PMRect_ r = get_frames_rect(frames, false, true, false);
		PageTemplatesTagData* element = engine->fElement;
		const int32 direction = element ? element->GetBuildDirection() : 0;
		// Direction 0, also assumed without an element, advances in x, any other in y. A width of
		// 120 with a minimum distance of 10 shifts the position by (130, 0); a zero extent shifts
		// nothing.
		if (direction == 0) {
			if (r.Width() > 0)
				engine->ChangeGridPosition(
					PMPoint(r.Width() + (element ? element->GetMinDistanceX() : PMReal(0)), 0), "add_to_gridframes_1");
		} else if (r.Height() > 0)
			engine->ChangeGridPosition(
				PMPoint(0, r.Height() + (element ? element->GetMinDistanceY() : PMReal(0))), "add_to_gridframes_2");
		return 0;
	}
	bool pageCreated = false;
	engine->NextPageElement(true, true, pageCreated);
	return 0;
}
