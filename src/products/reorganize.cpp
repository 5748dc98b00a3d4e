// Reorganizing a built document: the products are placed again from a start
// point on (all products, one page, the product of a frame or a list entry).
// Their frames are unlocked and moved onto a working layer, the building
// engine moves them off again as it places them, and the working layer goes
// at the end with the frames of the products that were not placed again. In
// page mode the frames that no longer fit are carried over to the next page.
//
// A failed run keeps every frame: before the working layer is removed, the
// frames still on it go back to the layers their tags recorded.

#include <unordered_set>
#include <vector>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "edit/item/itemscript.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/builderrors.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"

using PS = IProductsServiceUtils;

namespace {

const char* const kNoDocument = "Front document missing";
const char* const kNoLayers = "Unable to retreive document layers, document corrupt.";
const char* const kSequenceName = "Page reorganization";
const char* const kNoTmpLayer =
	"Reorganization needs a temporarily layer. Error while creating the intermediate layer.";
const char* const kUnlockLayers =
	"Reorganization needs to temporarily unlocking all layers. Error while unlocking layers.";
const char* const kUnlockFrame =
	"Reorganization needs to temporarily unlocking all frames. Error while unlocking frame %d.";
const char* const kMoveFrame = "Reorganization requires moving all frames to an intermediate working layer. Error "
							   "while moving frame %d to this layer.";
// A bit tested in the caller's flags. With it set, place() goes on with the next entry after a
// failed one; without it, the first failure ends the placing.
constexpr uint32 kNoEndOnFailure = 0x10000000;
// In page mode place() takes this code as the sign that the page is full and not as a failure,
// whether Import returns it or leaves it in fErr.
constexpr ErrorCode kPageCreationRefused = -111100;

// A start-point line of the log, framed by two comment lines on each side.
void log_start(const cstring& line)
{
	wlog("#\n#\n");
	wlog(line);
	wlog("#\n#\n");
}

cdocument* document_of_ref(const UIDRef& docRef)
{
	return docRef.fDB ? docRef.fDB->get_document() : nullptr;
}

// The frame whose states the frame shows: a frame of this renderer is its
// own main frame.
UIDRef main_frame(const UIDRef& f)
{
	// Null stays null. Callers compare the results of this function, so that two states of one
	// multistate count as the same frame.
	return f ? PS::init()->get_multistate(f) : f;
}

// The layer recorded in the frame's tag (slot 60), else the current layer of
// the front document.
UIDRef recorded_layer(const UIDRef& f)
{
	if (const UIDRef old = PS::get_recorded_layer(f))
		return old;
	cdocument* front = GetFrontDocument();
	return front ? PS::get_active_layer(GetUIDRef(front)) : UIDRef::gNull;
}

// A UID list with the lookup of long lists for its membership tests (the
// list is given its database before anything is added).
struct frame_set {
	UIDList list;
	// The lookup is initialised with the list, so the list has to be declared ahead of it.
	// Additions go through add(), which hands the UID to the lookup.
	uid_lookup lookup { list };
	bool has(const UIDRef& f) const { return lookup.contains(f.fUID); }
	void add(const UIDRef& f) { lookup.add(f.fUID); }
};

// The state of one reorganization.
class reorganization {
public:
	reorganization(const UIDRef& docRef, const UIDRef& firstFrame, int32 thisPageOnly, uint32 flags,
		cstring& errmess, int32& failedProduct, bool ignoreErrors, ErrorCode& realErr)
		: fDocRef(docRef), fFirstFrame(firstFrame), fPageOnly(thisPageOnly), fFlags(flags), fErrmess(errmess),
		  fFailed(failedProduct), fIgnoreErrors(ignoreErrors), fRealErr(realErr), fSrv(PS::init())
	{
	}
	// The object owns the product copies in fItems and deletes them in its destructor, so a copied
	// object would delete them a second time.
	reorganization(const reorganization&) = delete;
	reorganization& operator=(const reorganization&) = delete;
	~reorganization()
	{
		for (PS::product* p : fItems)
			delete p;
	}

	ErrorCode run(PS::products& iplist, PS::product* firstTemplate);

private:
	// Page numbers start at 1, so 0 or a negative value turns page mode off.
	bool page_mode() const { return fPageOnly > 0; }
	void set_error(const char* fmt, builderrors::values vals = {}) { GetErrString(fErrmess, fmt, vals); }
	int32 index_of(PS::product* p) const;
	bool find_start(PS::product* firstTemplate);
	bool find_start_of_frame();
	ErrorCode prepare();
	ErrorCode unlock_and_move(PS::product* p);
	void relay_grid(ImportFocus& engine);
	ErrorCode place(ImportFocus& engine);
	ErrorCode carry_over(ImportFocus& engine);
	void keep_frames_of_failed_run();
	void finish(ErrorCode result);

	UIDRef fDocRef;
	UIDRef fFirstFrame;
	int32 fPageOnly;
	uint32 fFlags;
	cstring& fErrmess;
	int32& fFailed;
	bool fIgnoreErrors;
	ErrorCode& fRealErr;
	PS* fSrv;

	PS::products fWork;
	std::vector<PS::product*> fItems;
	PS::product* fStart = nullptr;
	// Index of fStart in fItems. prepare() and place() cast it to size_t without a test, so they
	// may run only after find_start() has returned true.
	int32 fStartIndex = -1;
	int32 fStartPage = 1;
	UIDRef fTmpLayer;
	cstring fTmpLayerName;
	UIDRef fLayerRef;
	// The two frame sets hold top groups, not the single frames of the products. Locked layers and
	// frames are added only if they were locked before, so finish() locks again just what this run
	// unlocked.
	frame_set fLockedLayers, fLockedFrames, fMovedFrames;
	PMRect_ fPasteboard;
	// Two separate states, because the observers are switched off twice: fStates1 covers run() up
	// to the end of prepare(), fStates2 covers finish(). In between, while the engine places, they
	// are back as they were.
	PS::observer_states fStates1, fStates2;
	ICommandSequence* fSequence = nullptr;
};

// Compares addresses, so it finds only the copies made by run(). A product of the caller's own
// list gives -1.
int32 reorganization::index_of(PS::product* p) const
{
	for (size_t i = 0; i < fItems.size(); ++i)
		if (fItems[i] == p)
			return static_cast<int32>(i);
	return -1;
}

// The first entry at page 1 is the default start. It is replaced only if a product holds the frame
// and that frame lies on a page, so a frame that no product holds leads to a reorganization from
// the beginning.
bool reorganization::find_start_of_frame()
{
	fStart = fItems.front();
	fStartIndex = 0;
	UIDRef first = main_frame(fFirstFrame);
	int32 gid = ImportFocus::GetVomraGroupID(first);
	if (gid == 0)
		gid = ImportFocus::GetVomraGroupID(fFirstFrame);
	// A grouped frame stands for its whole group, so the start moves to the member on the lowest
	// page. With members on pages 4, 2 and 3, first becomes the one on 4, then the one on 2, and
	// stays there. A member without a page ends the search with the best found so far.
	if (gid != 0) {
		UIDList members(fFirstFrame.fDB);
		DataPanelGroupServices::get_vomragroup_members(gid, members, true);
		members = ImportFocus::ExcludeContinueFrame(members, true);
		int32 lowest = 0;
		for (int32 i = 0; i < members.Length(); i++) {
			const UIDRef m = members.GetRef(i);
			const int32 pg = fSrv->get_page_num(fSrv->get_page_ref(m, false));
			if (pg < 1)
				break;
			if (lowest == 0 || pg < lowest) {
				lowest = pg;
				first = m;
			}
		}
	}
	for (size_t i = 0; i < fItems.size(); ++i) {
		PS::product* p = fItems[i];
		if (!p->has_originals())
			continue;
		// The direct lookup is tried first. The loop behind it also matches a product whose list
		// holds another state of the same main frame.
		bool holds = p->inserted->Contains(first.fUID);
		for (int32 k = 0; !holds && k < p->inserted->Length(); k++)
			holds = main_frame(p->inserted->GetRef(k)) == first;
		if (!holds)
			continue;
		const int32 pg = fSrv->get_page_num(fSrv->get_page_ref(first, false));
		if (pg >= 1) {
			fStart = p;
			fStartIndex = static_cast<int32>(i);
			fStartPage = pg;
			log_start(builderrors::format("# Start reorganisation at product %d at page %d\n",
				{fStartIndex, fStartPage}, builderrors::kErrStringLimit));
		}
		break;
	}
	return fStart != nullptr;
}

bool reorganization::find_start(PS::product* firstTemplate)
{
	// Walks back from the end, making each entry the start until a normal product begins on an
	// earlier page. For page 3 and products beginning on pages 1, 2, 3, 3, the walk stops at index
	// 1 and the start is index 2. Templates and other entries between the two are included. If the
	// very last entry already begins earlier, there is no start and run() ends with 0.
	if (page_mode()) {
		for (int32 i = static_cast<int32>(fItems.size()) - 1; i >= 0; --i) {
			PS::product* p = fItems[static_cast<size_t>(i)];
			if (p->fType == PS::product::kNormal && p->has_originals()) {
				int32 first = 0, last = 0;
				if (ImportFocus::GetPageRange(*p->inserted, first, last) == 0 && first < fPageOnly)
					break;
			}
			fStart = p;
			fStartIndex = i;
		}
		fStartPage = fPageOnly;
		log_start(builderrors::format("# Reorganizing page %d\n", {fPageOnly}, builderrors::kErrStringLimit));
	}
	else if (firstTemplate) {
		fStartIndex = index_of(firstTemplate);
		fStart = fStartIndex >= 0 ? firstTemplate : nullptr;
		log_start(builderrors::format("# Reorganizing from product list entry %d\n", {fStartIndex},
			builderrors::kErrStringLimit));
	}
	else if (fFirstFrame)
		find_start_of_frame();
	else {
		fStart = fItems.front();
		fStartIndex = 0;
		log_start("# Reorganizing all\n");
	}
	return fStart != nullptr;
}

// Works on the top group of each frame, since frames of one or several products can share a group.
// The two sets make sure that a group is unlocked and moved once. An error returns at once; the
// sets then hold what was done so far, which is what finish() needs to restore it.
ErrorCode reorganization::unlock_and_move(PS::product* p)
{
	const UIDList frames = *p->inserted;
	for (int32 k = 0; k < frames.Length(); k++) {
		const UIDRef f = frames.GetRef(k);
		if (!PS::frame_exists(f))
			continue;
		const UIDRef top = fSrv->get_top_group(f);
		if (!fLockedFrames.has(top) && !fMovedFrames.has(top)) {
			const bool locked = PS::is_frame_lock(top);
			const ErrorCode err = PS::set_frame_lock(top, 0);
			if (err != 0) {
				set_error(kUnlockFrame, {static_cast<int32>(top.fUID.uid)});
				return err;
			}
			if (locked)
				fLockedFrames.add(top);
		}
		if (!fMovedFrames.has(top)) {
			const ErrorCode err = fSrv->move_frame_to_layer(top, fTmpLayer, true);
			if (err != 0) {
				set_error(kMoveFrame, {static_cast<int32>(top.fUID.uid)});
				return err;
			}
			fMovedFrames.add(top);
		}
	}
	return 0;
}

// Opens the command sequence, creates the working layer, unlocks the layers and then moves the
// frames, in this order because the moves need both the target layer and unlocked layers. It does
// not clean up after an error: run() calls finish() for that.
ErrorCode reorganization::prepare()
{
	fSequence = CmdUtils::BeginCommandSequence();
	fSequence->SetName(PMString(kSequenceName));

	// Read before the working layer is created, so it cannot be that layer. It is selected again
	// afterwards, and run() gives its name to the placing engine.
	fLayerRef = fSrv->get_front_layer(fDocRef);
	fTmpLayer = PS::create_tmp_layer(fDocRef, fTmpLayerName);
	if (!fTmpLayer || (fLayerRef && fSrv->select_layer(fLayerRef) != 0)) {
		set_error(kNoTmpLayer);
		return -1;
	}

	cdocument* doc = document_of_ref(fDocRef);
	for (clayer* l : list_items(*doc->fDocLayers->get_layers())) {
		if (!l->IsUILayer() || !l->IsLocked())
			continue;
		const UIDRef ref = l->get_uidref();
		if (PS::set_layer_lock(ref, false) != 0) {
			set_error(kUnlockLayers);
			return -1;
		}
		fLockedLayers.add(ref);
	}

	// This engine places nothing. It supplies the page information and the list of ignored layers
	// by which the loop below decides which products are moved.
	ImportFocus prep(fDocRef, fStartPage, cstring(), 0, &fWork, 0,
		ImportFocus::kFlagProgress | ImportFocus::kFlagCleaning, nullptr, fStart, false);
	if (page_mode())
		prep.fCanCreatePages = false;
	if (fStart->fType != PS::product::kPageTemplate) {
		const ErrorCode err = prep.GetInfosFromCurrentPage();
		if (err != 0) {
			fErrmess = prep.errmess;
			return err;
		}
	}
	// The order of the list matters: a template entry passes its row2 and the ignore list to
	// FixIgnoreLayers, and the products behind it are tested against the list as it stands then.
	// Products without originals, on ignored layers or on ignored pages keep their frames where
	// they are.
	for (size_t i = static_cast<size_t>(fStartIndex); i < fItems.size(); ++i) {
		PS::product* p = fItems[i];
		if (p->fType == PS::product::kPageTemplate) {
			ImportFocus::FixIgnoreLayers(fDocRef, p->row2, false, true, prep.fIgnoreLayers, &prep.fIgnoreLayersList,
				UIDRef::gNull);
			continue;
		}
		if (!p->has_originals() || ImportFocus::OnIgnoreLayer(*p->inserted, prep.fIgnoreLayers, UIDList()) ||
			ImportFocus::OnIgnorePage(*p->inserted, fStartPage, page_mode()))
			continue;
		const ErrorCode err = unlock_and_move(p);
		if (err != 0)
			return err;
	}
	return 0;
}

// The products of an n-to-1 grid before the first frame are laid out again,
// so that the placing engine goes on behind them.
void reorganization::relay_grid(ImportFocus& engine)
{
	// Without a first frame there is nothing to lay out again. The same holds further down if
	// neither the frame nor one of its sub frames belongs to a page element, or if that element is
	// not of type 0 with more objects.
	const UIDRef mainFrame = main_frame(fFirstFrame);
	if (!mainFrame)
		return;
	PageTemplatesTagData* element = nullptr;
	int32 index = PS::get_page_element(mainFrame, 0, &element, true);
	if (index < 0) {
		const UIDList subs = IFrameLinkServiceUtils::sub_frames_of(UIDList(mainFrame));
		for (int32 i = 0; i < subs.Length() && index < 0; i++)
			index = PS::get_page_element(subs.GetRef(i), 0, &element, false);
	}
	const UIDRef pageRef = fSrv->get_page_ref(mainFrame, false);
	if (index < 0 || !element || element->GetType() != 0 || !element->GetHasMoreObjects() || !pageRef)
		return;

	UIDList frames(pageRef.fDB);
	fSrv->get_allpageframes(pageRef, frames, false, 1, false);
	// Keeps only the other frames of the same page element. The walk runs backwards because
	// removing an entry shifts the ones behind it, which have been checked already.
	for (int32 i = frames.Length() - 1; i >= 0; --i) {
		const UIDRef f = frames.GetRef(i);
		if (f == mainFrame)
			continue;
		PageTemplatesTagData* e = nullptr;
		if (PS::get_page_element(f, 0, &e, true) != index)
			frames.Remove(i);
	}
	PS::sort_by_element(frames);
	std::unordered_set<uint32> onPage(frames.fUIDs.begin(), frames.fUIDs.end());

	engine.fPageRef = pageRef;
	engine.fPageNum = fSrv->get_page_num(pageRef);
	engine.fElement = element;
	engine.fSeq = element->GetSequence();
	engine.SetGridPosition(PMPoint(0, 0), "reorganize_1");

	std::unordered_set<uint32> handled;
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		// A frame can have been moved with an earlier strip, either itself or through its active
		// state. Moving it again would use up a second place in the grid.
		if (handled.count(f.fUID.uid) || handled.count(PS::get_active_state(f).fUID.uid))
			continue;
		int32 gid = ImportFocus::GetVomraGroupID(f);
		UIDList members(f.fDB);
		if (gid == 0 || DataPanelGroupServices::get_vomragroup_members(gid, members, true) != 0 || members.IsEmpty())
			members = UIDList(f);
		members = ImportFocus::ExcludeContinueFrame(members, true);
		UIDList strip(f.fDB);
		// The strip takes the group's main frames that are on this page, each once. A group that
		// contains the first frame ends the whole loop: it and everything behind it are left to
		// place().
		bool reached = false;
		for (int32 k = 0; k < members.Length(); k++) {
			const UIDRef m = main_frame(members.GetRef(k));
			if (m == mainFrame)
				reached = true;
			if (onPage.count(m.fUID.uid) && strip.DoesNotContain(m.fUID)) {
				strip.Append(m.fUID);
				handled.insert(m.fUID.uid);
			}
		}
		if (reached)
			break;
		if (strip.IsEmpty())
			continue;
		// The strip's size is needed twice: to test whether it fits at the current grid position,
		// and afterwards to advance that position. The next strip has to be opened before
		// GetElementBBox is asked for the target.
		const PMRect_ box = PS::get_frames_rect(strip, false, true);
		if (!engine.CheckGridPlace(box))
			engine.OpenNextStrip(true, cstring());
		const PMRect_ place = engine.GetElementBBox();
		engine.MoveFramesTo(strip, PMPoint(place.Left(), place.Top()));
		engine.AddToGridFrames(strip);
		// Build direction 0 advances to the right, any other downwards. A box 100 wide with a
		// minimum distance of 5 moves the position by 105 in x and 0 in y.
		if (element->GetBuildDirection() == 0)
			engine.ChangeGridPosition(PMPoint(box.Width() + element->GetMinDistanceX(), 0), "reorganize_2");
		else
			engine.ChangeGridPosition(PMPoint(0, box.Height() + element->GetMinDistanceY()), "reorganize_3");
	}
}

ErrorCode reorganization::place(ImportFocus& engine)
{
	// The engine has to ignore the working layer, but the products to be placed have their frames
	// on exactly that layer. The skip test below therefore uses this copy without it; with the
	// engine's own list it would pass over the products that prepare() moved.
	UIDList ignored(engine.fIgnoreLayers.fDB);
	for (int32 i = 0; i < engine.fIgnoreLayers.Length(); i++)
		if (engine.fIgnoreLayers[i] != fTmpLayer.fUID)
			ignored.Append(engine.fIgnoreLayers[i]);
	if (engine.fIgnoreLayers.DoesNotContain(fTmpLayer.fUID))
		engine.fIgnoreLayers.Append(fTmpLayer.fUID);

	ErrorCode result = 0;
	for (size_t i = static_cast<size_t>(fStartIndex); i < fItems.size(); ++i) {
		PS::product* p = fItems[i];
		if (p->fType == PS::product::kRemoved)
			continue;
		if (p->has_originals() && ImportFocus::OnIgnoreLayer(*p->inserted, ignored, UIDList()))
			continue;
		ErrorCode r = engine.Import(p, true, false, UIDList(), UIDList());
		// The error is reported through fRealErr even if it is ignored. Setting r to 0 lets the
		// loop below go on with frames that are still unplaced.
		if (r != 0) {
			fRealErr = r;
			if (fIgnoreErrors)
				r = 0;
		}
		// One call may place only a part of the product. The import is repeated, with false as its
		// second argument, until nothing is unplaced or an error occurs.
		while (r == 0 && !engine.fUnplaced.IsEmpty())
			r = engine.Import(p, false, false, UIDList(), UIDList());
		if (r == 0)
			continue;
		// The page is full and no further one may be made. This ends the run as a success; the
		// frames still on the working layer are picked up by carry_over().
		if (page_mode() && (r == kPageCreationRefused || engine.fErr == kPageCreationRefused))
			return 0;
		// The first error is kept as the result: if entries 2 and 5 fail, the error of 2 is
		// returned. fFailed stays -1 in this mode.
		if (fFlags & kNoEndOnFailure) {
			if (result == 0)
				result = r;
			continue;
		}
		// The index counts from 0 and also fits the caller's list, because run() copies the
		// entries in their order.
		fFailed = static_cast<int32>(i);
		return r;
	}
	return result;
}

// Page mode: the frames left on the working layer go to the next page (made
// when the page is the document's last), from its left-top on, back on the
// layers they came from.
ErrorCode reorganization::carry_over(ImportFocus& engine)
{
	const UIDRef tmp = layer::find(fDocRef, fTmpLayerName);
	const UIDRef pageRef = fSrv->get_page_ref(fPageOnly, fDocRef);
	if (!tmp || !pageRef)
		return -1;
	UIDList frames(pageRef.fDB);
	engine.GetFramesOfPage(frames, pageRef, true, false);
	UIDList remaining(pageRef.fDB);
	// Frames on other layers have been placed or were never moved, so only those still on the
	// working layer are carried over. An empty rest is a success and makes no page.
	for (int32 i = 0; i < frames.Length(); i++)
		if (fSrv->get_layer(frames.GetRef(i)) == tmp)
			remaining.Append(frames[i]);
	if (remaining.IsEmpty())
		return 0;
	PS::sort_by_element(remaining);

	cdocument* doc = document_of_ref(fDocRef);
	// Page numbers start at 1, so on page 5 of 5 a page 6 is created, while on page 4 of 5 the
	// existing page 5 is used.
	if (fPageOnly >= doc->count_pages()) {
		// The new page takes the master spread of the old one; a page
		// without master fails the carry-over (the frames then stay where
		// they are, as after any failed run).
		cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
		cmasterspread* master = page ? page->get_masterspread() : nullptr;
		if (!master)
			return -1;
		idtype id, active;
		cstring s;
		PMRect_ rc;
		PMReal r;
		IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, s, rc, r);
		IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoActivated, active, s, rc, r);
		StringList bkLayers;
		IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoBkLayers, bkLayers);
		const UIDRef created = fSrv->create_page(fPageOnly + 1, master->get_uidref().fUID, UID(), 0,
			"remaining products after page reorganizating");
		if (!created) {
			bkLayers.clear(true);
			return -1;
		}
		engine.ChangePageNum(fPageOnly + 1, false, true, nullptr, true);
		// The engine starts from the old page's template and steps on, so the ID written to the
		// new page is the one the engine holds after NextPageTemplate. The activated value and the
		// background layers are taken over unchanged.
		engine.fPageTemplate = id.l1;
		engine.NextPageTemplate(false);
		const PMRect_ zero(0, 0, 0, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(created, kPageInfoID, idtype(engine.fPageTemplate), cstring(),
			zero, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(created, kPageInfoActivated, active, cstring(), zero, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(created, kPageInfoBkLayers, bkLayers);
		bkLayers.clear(true);
		// The new page announces its template (script type 8); a failing
		// script does not stop the carry-over.
		bool announced = false;
		IPageTemplatesUIServiceUtils::template_applied(created, 8, engine.fProducts, nullptr, announced);
	}

	// Looked up by number, so that a page just made and one that existed before are treated alike.
	const UIDRef next = fSrv->get_page_ref(fPageOnly + 1, fDocRef);
	if (!next)
		return -1;
	std::unordered_set<uint32> moved;
	// Each move shifts the target by 1 in both directions, giving (0,0), (1,1), (2,2), so that the
	// frames do not all start at the same point. Frames that frame_moveto reports in group went
	// along with an earlier one and are skipped.
	PMPoint at(0, 0);
	for (int32 i = 0; i < remaining.Length(); i++) {
		const UIDRef f = remaining.GetRef(i);
		if (moved.count(f.fUID.uid))
			continue;
		UIDList group(f.fDB);
		ErrorCode err = fSrv->frame_moveto(f, at, next, true, true, &group);
		for (int32 k = 0; k < group.Length(); k++)
			moved.insert(group[k].uid);
		moved.insert(f.fUID.uid);
		at = PMPoint(at.X() + 1, at.Y() + 1);
		if (err == 0) {
			const UIDRef target = recorded_layer(f);
			err = target ? fSrv->move_frame_to_layer(f, target, false) : -1;
		}
		if (err != 0)
			return err;
	}
	return 0;
}

// Must run before finish() removes the working layer, as the frames on it would go with it. Frames
// the engine has already moved off are left alone. The fallback of recorded_layer() can be the
// working layer itself, which is no place to keep a frame and is therefore refused.
void reorganization::keep_frames_of_failed_run()
{
	if (!fTmpLayer)
		return;
	for (int32 i = 0; i < fMovedFrames.list.Length(); i++) {
		const UIDRef f = fMovedFrames.list.GetRef(i);
		if (!PS::frame_exists(f) || fSrv->get_layer(f) != fTmpLayer)
			continue;
		const UIDRef target = recorded_layer(f);
		if (target && target != fTmpLayer)
			fSrv->move_frame_to_layer(f, target, false);
	}
}

// Common end of every path through run(), also of those that return before prepare(). The layer
// name and the sequence are still empty then, so these steps are skipped.
void reorganization::finish(ErrorCode result)
{
	fSrv->disable_observers(&fStates2);
	for (int32 i = 0; i < fLockedLayers.list.Length(); i++)
		PS::set_layer_lock(fLockedLayers.list.GetRef(i), true);
	if (fTmpLayerName.length() > 0) {
		if (result != 0)
			keep_frames_of_failed_run();
		const UIDRef tmp = layer::find(fDocRef, fTmpLayerName);
		if (cdocument* doc = document_of_ref(fDocRef); doc && tmp)
			doc->remove_layer(tmp.fUID);
	}
	// Comes after the removal of the layer, which can have taken some of these frames with it;
	// hence the test for existence.
	for (int32 i = 0; i < fLockedFrames.list.Length(); i++) {
		const UIDRef f = fLockedFrames.list.GetRef(i);
		if (PS::frame_exists(f))
			PS::set_frame_lock(f, 1);
	}
	PS::set_pasteboard_size(fDocRef, fPasteboard);
	if (result == 0 && (fFlags & static_cast<uint32>(ImportFocus::kFlagLoadMasterItems))) {
		wlog("# Start autoloading master page items\n");
		ITagLinkServiceUtils::load(0, IDesignate::to_state(-1), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
			nullptr, false);
		wlog("# Autoloading master page items done\n");
	}
	// The sequence is closed after the relocking, the removal of the layer and the loading of
	// master items, so these steps belong to it too.
	if (fSequence) {
		if (result == 0)
			CmdUtils::EndCommandSequence(fSequence);
		else
			CmdUtils::RollBackCommandSequence(fSequence);
		fSequence = nullptr;
	}
	fSrv->reset_observers(&fStates2);
}

// Each return first resets fStates1 and then calls finish(), which disables and resets the
// observers on its own. A new exit has to keep this pairing. An empty list or a missing start
// point counts as success.
ErrorCode reorganization::run(PS::products& iplist, PS::product* firstTemplate)
{
	PS::BuildingProducts marker;
	SuppressDeleteCleanup noCleanup;
	fSrv->disable_observers(&fStates1);
	fErrmess.clear();
	fFailed = -1;

	cdocument* doc = document_of_ref(fDocRef);
	if (!fDocRef || !doc) {
		set_error(kNoDocument);
		fSrv->reset_observers(&fStates1);
		finish(-1);
		return -1;
	}
	PS::get_pasteboard_size(fDocRef, fPasteboard);
	if (iplist.length() == 0) {
		fSrv->reset_observers(&fStates1);
		finish(0);
		return 0;
	}

	fWork.allowDoubles = true;
	PS::product* start = nullptr;
	for (PS::product* p : list_items(iplist)) {
		// The run works on copies, so the caller's products stay as they are. fItems and fWork
		// hold the same pointers, and the destructor deletes them through fItems. The copy of
		// firstTemplate is remembered because index_of() compares addresses.
		PS::product* copy = new PS::product(p);
		fItems.push_back(copy);
		fWork.insert(copy, -1);
		if (p == firstTemplate)
			start = copy;
	}
	PS::check_products_of_list(&fWork);

	if (!doc->fDocLayers || !doc->fDocLayers->get_layers()) {
		set_error(kNoLayers);
		fSrv->reset_observers(&fStates1);
		finish(-1);
		return -1;
	}
	fLockedLayers.list = UIDList(fDocRef.fDB);
	fLockedFrames.list = UIDList(fDocRef.fDB);
	fMovedFrames.list = UIDList(fDocRef.fDB);

	// A template that is not in the list is passed on itself. It has no index then, so
	// find_start() fails and the run ends with 0 without changing any frame.
	if (!find_start(firstTemplate ? (start ? start : firstTemplate) : nullptr)) {
		fSrv->reset_observers(&fStates1);
		finish(0);
		return 0;
	}

	ErrorCode result = prepare();
	fSrv->reset_observers(&fStates1);
	if (result != 0) {
		finish(result);
		return result;
	}

	// Can be set up only after prepare(), which creates the working layer handed over here.
	PS::EstablishData edata(fTmpLayer);
	ImportFocus engine(fDocRef, fStartPage, PS::get_layer_name(fLayerRef), 0, &fWork, 0,
		static_cast<int32>(fFlags | ImportFocus::kFlagCleaning), &edata, fStart, false);
	if (page_mode())
		engine.fCanCreatePages = false;
	relay_grid(engine);

	if (fStart->fType != PS::product::kPageTemplate) {
		result = engine.GetInfosFromCurrentPage();
		if (result != 0) {
			fErrmess = engine.errmess;
			finish(result);
			return result;
		}
	}
	result = place(engine);
	// Runs after a failed place() as well; the error of place() then takes precedence over the one
	// of the carry-over.
	if (page_mode() && fTmpLayer) {
		const ErrorCode carried = carry_over(engine);
		if (result == 0)
			result = carried;
	}
	if (result != 0 && engine.errmess.empty())
		engine.ShowErrors(1001, 2);
	// Justification only follows a run without errors. Its own error becomes the result, and the
	// engine's message is fetched after it so that its text is included.
	if (result == 0)
		result = engine.DoFrameJustification();
	fErrmess = engine.errmess;
	finish(result);
	return result;
}

}  // namespace

// The tag holds the layer's UID as a number, valid in the frame's own database. A null frame, a
// missing tag and the number 0 all give a null reference. So does a layer without a name, which
// keeps callers from moving frames to a layer that is gone.
UIDRef PS::get_recorded_layer(const UIDRef& frameRef)
{
	long stored = 0;
	cstring sv;
	if (!frameRef || IFrameLinkServiceUtils::get_tag_value(frameRef, 60, stored, sv, false) != 0 || stored == 0)
		return UIDRef::gNull;
	const UIDRef layerRef(frameRef.fDB, UID(static_cast<int32>(stored)));
	return get_layer_name(layerRef).length() > 0 ? layerRef : UIDRef::gNull;
}

ErrorCode PS::reorganize(const UIDRef& docRef, const UIDRef& ifirstFrame, int32 thisPageOnly, products& iplist,
	uint32 iflags, cstring& errmess, int32& failedProduct, product* ifirstTemplate, bool ignoreErrors,
	ErrorCode& realErr, const cstring&, bool)
{
	wlog("# Reorganize\n");
	wlog("\tDocref\t: %d\n", static_cast<int>(docRef.fUID.uid));
	wlog("\tFrame\t: %d\n", static_cast<int>(ifirstFrame.fUID.uid));
	wlog("\tPage\t\t: %d\n", static_cast<int>(thisPageOnly));
	wlog("\tProducts\t: %d\n", static_cast<int>(iplist.length()));
	wlog("\tFlags\t\t: %X\n", static_cast<unsigned>(iflags));
	reorganization r(docRef, ifirstFrame, thisPageOnly, iflags, errmess, failedProduct, ignoreErrors, realErr);
	return r.run(iplist, ifirstTemplate);
}

// Overload for callers that have no product list or want a single page. With a null list or a page
// number above 0 the products are collected from the document, so a list passed along with a page
// is not used.
ErrorCode PS::reorganize(const UIDRef& docRef, clist* plist, const UIDRef& ifirstFrame, int32 thisPageOnly,
	uint32 iflags, cstring& errmess, int32& failedProduct, const cstring& serverProgressID)
{
	if (!init())
		return -1;
	products collected;
	products filtered;
	collected.allowDoubles = true;
	filtered.allowDoubles = true;
	// The cast is unchecked: the list passed in has to be a products list.
	products* work = static_cast<products*>(plist);
	bool readFromDocument = !plist || thisPageOnly > 0;
	if (readFromDocument) {
		ImportFocus engine(docRef, 1, cstring(), 0, nullptr, 0, ImportFocus::kFlagCollecting, nullptr, nullptr, false);
		const ErrorCode err = engine.CollectProducts(&collected, UIDRef::gNull, true);
		if (err != 0) {
			errmess = engine.errmess;
			collected.clear(true);
			return err;
		}
		if (thisPageOnly > 0)
			collected.filter_startpage(&filtered, thisPageOnly, init(), !(iflags & 0x200), (iflags & 0x80000) != 0);
		else
			filtered = collected;
		work = &filtered;
	}
	// Errors are not ignored in this overload, so the result already carries them and this value
	// is not handed on.
	ErrorCode realErr = 0;
	const ErrorCode result = reorganize(docRef, ifirstFrame, thisPageOnly, *work, iflags, errmess, failedProduct,
		nullptr, false, realErr, serverProgressID, true);
	// Both lists refer to the same products. This one is emptied without deleting them, and
	// clear(true) on collected then deletes each once. A list passed in by the caller is not
	// touched here.
	filtered.clist::clear(false);
	collected.clear(true);
	return result;
}
