// Building frame placeholders: the records of a build action
// (load_repeating_element_data), the build of one build placeholder
// (ITagLinkServiceUtils::build) and the builds over lists of frames
// (IFrameLinkServiceUtils::build).
//
// The built elements of earlier builds belong to the frame layout rules,
// which keep none here: a build never finds frames of an earlier build of
// the same record to move instead of inserting them (pRetained stays empty).
// The area layout of the insertion options (type area) is not offered by
// the page-item insertion: the items keep their stored positions.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "placeholders/errorlist.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/frameload.h"
#include "placeholders/frameprologs.h"
#include "placeholders/funcvars.h"
#include "placeholders/pageitems.h"
#include "placeholders/repeatingelements.h"
#include "placeholders/storywalker.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/intlists.h"
#include "script/runtime/statement1.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmltree.h"

using namespace tagstate;

namespace {

void log_records_error(int32 actionID, DataLinkDataTagTextAttr* tag, const char* what)
{
	const idtype id = tag->GetID();
	wlog("# Load repeating element data action %ld of placeholder %ld for object \t\t\t\t\t\t[%ld, %ld, %ld, '%s'] - "
		 "ERROR: %s\n",
		log_long(actionID), log_long(tag->GetPlaceholderID()), log_long(id.l1), log_long(id.l2), log_long(id.l3),
		id.s1.c_str(), what);
}

// Runs the build script behind a generated prolog whose variables refer to objects held here, then
// turns the script's answers into records. The result tells only whether the script ran (0 or
// 403). A script that hands back no usable records still gives 0, and build then looks for frames
// the script made itself.
ErrorCode records_of_script(UIDRef& frame, DataLinkDataTagTextAttr* tag, statement1* stmt, int32 actionID,
	RepeatingElementSync* sync, std::vector<RepeatingElementData>& loaded)
{
	// cells, pageItems, format and the two strings are reached by the script through handles, so
	// they have to live until the answers have been read back.
	placeholders::prolog_objects cells;
	placeholders::element_data_cells h;
	LongintListCl pageItems(0, 0, 0);
	cstring format;
	// The script works on copies of the sync strings, which are written back after the run.
	// Without sync the related handles are left unset.
	cstring oldValue = sync ? sync->fOldValue : cstring(), newValue = sync ? sync->fNewValue : cstring();
	h.productIDs = cells.ids();
	h.classID = cells.cell(-1);
	h.pageItemIDs = cells.lend(script::kCLList, &pageItems);
	h.format = cells.lend(script::kString, &format);
	if (sync) {
		h.oldValue = cells.lend(script::kString, &oldValue);
		h.newValue = cells.lend(script::kString, &newValue);
		h.state = cells.cell(sync->fState);
		h.syncChanged = cells.cell(sync->fSyncChanged);
		h.privateSync = cells.cell(sync->fPrivateSync);
	}
	const placeholders::prolog_values v = placeholders::frame_values(cells, tag, actionID, frame,
		PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID, PlaceHolderFunctionVariable::kBuildAction,
			false, true, nullptr, -1, -1, frame));
	// Cleaned in a copy, so the command kept in the statement stays unchanged.
	cstring command = stmt->fCommand;
	statement::clean_pragmavars(command, nullptr);
	const std::string script = placeholders::element_data_prolog(v, placeholders::link_of(frame), h) + "\n" +
							   "#pragma _start_\n" + std::string(command);
	const bool ok = script::exec_script_frame(script, 1, "Load Repeating Element data",
		static_cast<int32_t>(actionID), nullptr, nullptr, frame, nullptr);
	const ErrorCode result = ok ? 0 : 403;
	// The script's answers, read back through their handles.
	const std::vector<idtype> products = cells.id_values(h.productIDs);
	const int32 classID = cells.read(h.classID, -1);
	// Done whether or not the script succeeded, so the caller also sees the changes a failing
	// script made before it stopped.
	if (sync) {
		sync->fOldValue = oldValue;
		sync->fNewValue = newValue;
		sync->fState = cells.read(h.state, sync->fState);
		sync->fSyncChanged = cells.read(h.syncChanged, sync->fSyncChanged);
		sync->fPrivateSync = cells.read(h.privateSync, sync->fPrivateSync);
	}
	const int32 count = pageItems.length();
	// Product i belongs to page item i, so lists of unequal length give no records at all: 3
	// products with 2 page items are only logged. Class and format are shared by all records of
	// the call.
	if (products.empty() || count == 0)
		log_records_error(actionID, tag, "Got no product IDs or pageItem IDs - skipping automatic build.");
	else if (static_cast<int32>(products.size()) != count)
		log_records_error(actionID, tag, "length of productIDs and pageItem IDs mismatch - skipping automatic build.");
	else if (format.empty())
		log_records_error(actionID, tag, "format string is empty - skipping automatic build");
	else
		for (int32 i = 0; i < count; ++i)
			loaded.push_back(RepeatingElementData{products[static_cast<size_t>(i)], classID,
				static_cast<int32>(pageItems.get_object(i)), format});
	return result;
}

// The statement values of a build statement (ids, string-id tokens,
// placeholder, dates, the tag's own values, then the function variables).
void add_build_trans(statement1* stmt, DataLinkDataTagTextAttr* tag, int32 actionID, const UIDRef& frame)
{
	// Drops the values of an earlier use of this statement, which belong to another tag or frame.
	stmt->clear_trans();
	add_record_trans(stmt, tag, false);
	tag->AddTrans(stmt);
	const FuncVars vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
		PlaceHolderFunctionVariable::kBuildAction, false, true, nullptr, -1, -1, frame);
	// Each variable is entered under its name with a leading &, so one called price replaces
	// &price in the command.
	for (const PlaceHolderFunctionVariable& f : vars)
		if (f.fType == PlaceHolderFunctionVariable::kFunctionVariable)
			stmt->add_trans("&" + f.fName, f.fValue.fActualValue, true);
}

// One row of a build statement: three record numbers, the string id
// (withString), class, page item and format; on a server pool the string id
// comes last.
struct record_row {
	// The fetch writes straight into these members, so the row must stay in place from bind to the
	// last fetch; data() takes a copy of each row.
	SInt32 l1 = -1, l2 = -1, l3 = -1, classID = -1, pageItem = -1;
	cstring sid, format;
	template <class Target>
	void bind(Target& t, bool withString, bool server)
	{
		t >> l1 >> l2 >> l3;
		if (withString && !server)
			t >> sid;
		t >> classID >> pageItem >> format;
		if (withString && server)
			t >> sid;
	}
	RepeatingElementData data() const { return RepeatingElementData{idtype(l1, l2, l3, sid), classID, pageItem, format}; }
};

// Serves XML trees and database queries alike: prepare the text for the tag's record, bind one
// row, execute, and append a record per fetched row. A statement that cannot be prepared gives 401
// directly.
template <class Target>
ErrorCode fetch_rows(Target& t, const datapool& pool, UIDRef& frame, DataLinkDataTagTextAttr* tag,
	statement1* stmt, int32 actionID, bool xml, std::vector<RepeatingElementData>& loaded)
{
	cstring text;
	if (!stmt->prepare(tag->GetID(), &t, text))
		return 401;
	statement::clean_pragmavars(text, nullptr);
	wlog(xml ? "# Build start\n" : "# Build start.\n");
	stmt->fLastCommand = text;
	t.send(text);
	record_row row;
	row.bind(t, pool.fInfos.hasStringID, pool.soaped());
	bool ok = false;
	if constexpr (std::is_same_v<Target, cxmltree>)
		ok = t.execute(true);
	else
		ok = t.execute();
	// The tag is marked as failed and the error is recorded, but UsersErrorOpinion returns 0. The
	// caller therefore goes on with an empty list instead of an error.
	if (!ok) {
		tag->SetState(kLoadFailed, frame, false);
		return ITagLinkServiceUtils::UsersErrorOpinion(401, frame, text, actionID, xml ? 17 : 18);
	}
	while (t.fetch())
		loaded.push_back(row.data());
	return 0;
}

}  // namespace

// Fills loaded without inserting anything. A missing tag or pool gives -1, and a statement that
// does not fit the kind of pool gives 400. A tag that is not linked or has no build action gives 0
// with an empty list, so 0 alone does not mean that records came.
ErrorCode ITagLinkServiceUtils::load_repeating_element_data(UIDRef& frameRef, std::vector<RepeatingElementData>& loaded,
	RepeatingElementSync* syncData)
{
	loaded.clear();
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(frameRef);
	if (!frameRef || !tag)
		return -1;
	// For these placeholders the format value of the tag holds the number of the build action.
	const int32 actionID = tag->GetFormat();
	if (tag->GetRelatedToID() != 6 || actionID < 1 || !tag->IsLinked())
		return 0;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return -1;
	statement1* stmt = get_statement(get_builds(), actionID);
	stmt->Init(frameRef);
	const idtype id = tag->GetID();
	wlog("# Load repeating element data action %ld of placeholder %ld for object [%ld, %ld, %ld, '%s']\n",
		log_long(actionID), log_long(tag->GetPlaceholderID()), log_long(id.l1), log_long(id.l2), log_long(id.l3),
		id.s1.c_str());
	if (stmt->fStmtType == statement::kScript)
		return records_of_script(frameRef, tag, stmt, actionID, syncData, loaded);
	add_build_trans(stmt, tag, actionID, frameRef);
	if (stmt->fStmtType == statement::kXMLGet) {
		if (!pool.xmled())
			return 400;
		cstring path, query;
		if (statement::query_xmlget(stmt->fCommand, path, query, pool.datafiles()) != 0)
			return -1;
		cxmltree tree(path, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
		return fetch_rows(tree, pool, frameRef, tag, stmt, actionID, true, loaded);
	}
	if (!pool.dbased() && !pool.soaped())
		return 400;
	database* dbc = pool.dbc();
	std::unique_ptr<database::query> q(dbc ? dbc->new_query() : nullptr);
	if (!q)
		return 400;
	return fetch_rows(*q, pool, frameRef, tag, stmt, actionID, false, loaded);
}

namespace {

void remove_uid(UIDList& list, UID uid)
{
	// A negative location means the frame is not in the list, which then stays as it is.
	const int32 at = list.Location(uid);
	if (at >= 0)
		list.Remove(at);
}

// The frames of the page frame lies on (the null list without a page).
std::vector<UID> frames_on_page(const UIDRef& frame)
{
	std::vector<UID> out;
	chierarchy* item = frame::page_item(frame);
	cpage* page = item ? item->get_page() : nullptr;
	if (!page)
		return out;
	const UIDList items = page->get_pageframes();
	for (int32 i = 0; i < items.size(); ++i)
		out.push_back(items.fUIDs[static_cast<size_t>(i)]);
	return out;
}

// Empty when the frame is no page item or its document or layer is not found.
cstring layer_name(const UIDRef& frame)
{
	chierarchy* item = frame::page_item(frame);
	cdocument* doc = item && frame.fDB ? frame.fDB->get_document() : nullptr;
	clayer* l = doc ? doc->find_layer(item->fLayerUID, nullptr) : nullptr;
	return l ? l->GetName() : cstring();
}

bool has_builder(DataLinkDataTagTextAttr* t)
{
	// One non-zero number or a non-empty string id is enough to count as a builder.
	const idtype b = t->GetBuildByID();
	return b.l1 != 0 || b.l2 != 0 || b.l3 != 0 || !b.s1.empty();
}

// The built-by record of every frame of inserted that has none yet.
void stamp(const UIDList& inserted, const idtype& id)
{
	// Frames that already have a builder are passed over, so this can be called again with a list
	// that has grown since.
	UIDList unstamped(inserted.fDB);
	for (int32 i = inserted.size() - 1; i >= 0; --i) {
		DataLinkDataTagTextAttr* t = IFrameLinkServiceUtils::tag_of(inserted.GetRef(i));
		if (t && !has_builder(t))
			unstamped.push_back(inserted.fUIDs[static_cast<size_t>(i)]);
	}
	if (unstamped.size() == 0)
		return;
	IFrameLinkServiceUtils::change_tags(0,
		{ { StdAttributesEnum::slotBuildByID1, id.l1 }, { StdAttributesEnum::slotBuildByID2, id.l2 },
			{ StdAttributesEnum::slotBuildByID3, id.l3 }, { StdAttributesEnum::slotBuildByStringID, 0, &id.s1 } },
		&unstamped);
}

void run_post_script(const UIDRef& frame, DataLinkDataTagTextAttr* tag, int32 postID, const UIDList& inserted)
{
	statement1* post = ITagLinkServiceUtils::get_statement(ITagLinkServiceUtils::get_post_builds(), postID);
	if (post->fCommand.empty())
		return;
	placeholders::prolog_objects cells;
	// The script gets a copy of the list, so nothing it does to the list reaches the caller.
	UIDList frames = inserted;
	placeholders::prolog_values v;
	v.tag = tag;
	v.actionID = postID;
	v.documentID = placeholders::document_id_of(frame);
	const std::string script = placeholders::build_post_prolog(v, cells.lend(script::kItemlist, &frames)) +
							   "#pragma _start_\n" + std::string(post->fCommand);
	UIDRef doc = frame.fDB && frame.fDB->get_document() ? frame.fDB->get_document()->get_uidref() : UIDRef();
	script::script_outdata out;
	script::exec_script_frame(script, -2, std::string(), static_cast<int32_t>(postID), nullptr, &doc, frame, &out);
}

}  // namespace

// Builds one placeholder: load its records, insert a page item for each, put the new frames into
// the placeholder's group, then carry out the post steps asked for by the format (remove the
// placeholder, group the new frames, run a script). Placeholders that do not qualify give 0. The
// output lists are cleared first, so they hold no old entries on any return.
ErrorCode ITagLinkServiceUtils::build(script::script_outdata*, int, UIDRef& ref, long&, long classID,
	PlaceholderDefinitions_*, idlist*, long, float, bool, bool, UIDList* pInserted, UIDList* pDeleted, UIDList*,
	build_data* bd)
{
	if (pInserted)
		pInserted->Clear();
	if (pDeleted)
		pDeleted->Clear();
	if (bd)
		bd->fDeleted.Clear();
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(ref);
	if (!pool.defined() || !tag || tag->GetRelatedToID() != 6 || tag->GetFormat() < 1)
		return 0;
	// Class 0 in the call and class -1 on the tag fit everything; otherwise the two classes have
	// to map to each other.
	if (classID != 0 && tag->GetClassID() != -1 &&
		!cxmlentities::classid_maps(ICoreServiceUtils::get_xmlentities(), tag->GetClassID(), classID))
		return 0;
	if (layer_locked(ref, false))
		return 0;
	const int32 actionID = tag->GetFormat();
	statement1* stmt = get_statement(get_builds(), actionID);
	stmt->Init(ref);
	// Must be taken before the records are loaded, because a build script may insert frames
	// itself; they are found later by comparing the page with this list.
	const std::vector<UID> before = pInserted ? frames_on_page(ref) : std::vector<UID>();

	std::vector<RepeatingElementData> records;
	const ErrorCode loaded = load_repeating_element_data(ref, records, nullptr);
	// The script may have removed the placeholder, so this check has to come before tag and ref
	// are used again.
	if (!StillAlive(ref, true))
		return loaded;
	// A script without records has either failed or done its own building. In the second case the
	// frames now on the page that were not there before are reported as inserted.
	if (stmt->fStmtType == statement::kScript && records.empty()) {
		if (loaded != 0) {
			tag->SetState(kLoadFailed, ref, false);
			return UsersErrorOpinion(loaded, ref, stmt->fCommand, actionID, 16);
		}
		if (pInserted)
			for (UID uid : frames_on_page(ref))
				if (std::find(before.begin(), before.end(), uid) == before.end())
					pInserted->push_back(uid);
		return 0;
	}
	if (!tag->IsLinked())
		return 0;
	if (loaded != 0)
		return loaded;

	pageitem_data data(true);
	chierarchy* item = frame::page_item(ref);
	auto* parentItem = item ? dynamic_cast<chierarchy*>(item->get_parent()) : nullptr;
	// New items get the same parent as the placeholder, or the placeholder itself if it has no
	// parent item.
	data.parent = parentItem ? parentItem->get_uidref() : ref;
	data.builddata = bd;
	LongintList groups;
	int32 topGroup = DataPanelGroupServices::get_top_vomragroup(ref, groups);

	UIDList inserted(ref.fDB);
	std::vector<UIDList> members;
	bool built = false;
	ErrorCode result = 0;
	for (size_t i = 0; i < records.size(); ++i) {
		const RepeatingElementData& rec = records[i];
		UIDList recordFrames(ref.fDB);
		// data lives across all records while recordFrames is new for each, so the pointer has to
		// be set on every pass.
		data.inserted = &recordFrames;
		// The format is read from the first record only, and its settings hold for all the others.
		if (i == 0)
			data.init(rec.fFormat);
		// Set after init, so the caller's values, or false without bd, hold whatever the format
		// says.
		data.useMargins = bd ? bd->useMargins : false;
		data.useBleed = bd ? bd->useBleed : false;
		data.build_call = true;
		if (data.layer.empty())
			data.layer = layer_name(ref);
		const long pageItem = log_long(rec.fPageItemID);
		wlog("# Build : Inserting pageitem %ld\n", pageItem);
		result = DataPanelPageitemServices::insert_pageitem(ref, rec.fID, rec.fClassID, rec.fPageItemID, data);
		if (result != 0)
			wlog("# Build : Inserting pageitem %ld done with error %ld.\n", pageItem, log_long(result));
		else
			wlog("# Build : Inserting pageitem %ld successfully finished.\n", pageItem);
		inserted.Append(recordFrames);
		if (recordFrames.size() > 0)
			members.push_back(recordFrames);
		if (result == 0) {
			// inserted also holds the frames of earlier records, but those already stamped keep
			// their id, so only the frames of this record receive rec.fID.
			stamp(inserted, rec.fID);
			built = true;
			continue;
		}
		// This code means that frames would leave their area. With deleteIfFailed all frames
		// inserted so far are removed, those of earlier records too, and the next record is tried.
		// Without it they stay, the remaining records are dropped and the build counts as
		// successful.
		if (result == 1113) {
			if (bd)
				bd->bbox_needed = data.get_frame_needed();
			if (bd && bd->deleteIfFailed) {
				wlog("# Build rolled back, some frames are leaving the page or their layout area.\n");
				itemlist::remove_items(inserted);
				inserted.Clear();
				built = true;
				continue;
			}
			wlog("# Build cancelled, some frames are leaving the page or their layout area.\n");
			result = 0;
			break;
		}
		wlog("# Build error %ld.\n", log_long(result));
		break;
	}

	if (topGroup != 0) {
		UIDList join(ref.fDB);
		// Frames go in record by record, last frame first: records with frames 1, 2 and 3 in the
		// sets {1, 2} and {3} join as 2, 1, 3. The placeholder itself and frames that already have
		// a repetition parent are left out.
		for (const UIDList& m : members)
			for (int32 k = m.size() - 1; k >= 0; --k) {
				DataLinkDataTagTextAttr* t = IFrameLinkServiceUtils::tag_of(m.GetRef(k));
				if (!t || t->GetRepetitionParent() > 0 || m.fUIDs[static_cast<size_t>(k)] == ref.fUID.uid)
					continue;
				UIDList one(m.GetRef(k));
				IFrameLinkServiceUtils::change_tags(0, StdAttributesEnum::slotRepetitionParent,
					static_cast<long>(ref.fUID.uid), cstring(), &one);
				join.push_back(m.fUIDs[static_cast<size_t>(k)]);
			}
		if (join.size() > 0)
			DataPanelGroupServices::add_to_vomragroup(join, topGroup, true, false);
	}
	// Handed over before the error return, so the caller knows which frames exist even when the
	// build failed halfway.
	if (pInserted)
		*pInserted = inserted;
	if (result != 0)
		return result;

	// With nothing built, this text in the first record's format still has the placeholder
	// removed.
	if (!built && !records.empty() && std::string(records[0].fFormat).find("post=delete_parent_always") !=
											 std::string::npos)
		data.post = 0x1;
	if (data.post & 0x1) {
		// The group is dissolved before its parent frame goes and made anew from the remaining
		// members.
		if (tag->IsGroupParent()) {
			UIDList group(ref.fDB);
			if (DataPanelGroupServices::get_vomragroup_members(tag->GetGroupID(), group, true, false) == 0) {
				DataPanelGroupServices::resolve_vomragroup(group, false);
				remove_uid(group, ref.fUID);
				if (group.size() > 0)
					topGroup = DataPanelGroupServices::create_vomragroup(group, true, false, 0);
			}
		}
		// The reference is copied so that the uid is still at hand for the two lists of deleted
		// frames after the removal.
		const UIDRef gone = ref;
		if (const ErrorCode r = frame::remove(gone))
			return r;
		if (pDeleted)
			pDeleted->push_back(gone.fUID);
		if (bd)
			bd->fDeleted.push_back(gone.fUID);
	}
	if (!built) {
		wlog("# Build finished, nothing to build for frame %ld.\n", log_long(ref.fUID.uid));
		return 0;
	}
	if (pInserted)
		*pInserted = inserted;
	// From here on the single group frame stands for the inserted frames, for the caller as well.
	if (data.post & 0x4) {
		UIDRef group;
		result = frame::group(inserted, group);
		if (result == 0) {
			inserted = UIDList(group);
			IFrameLinkServiceUtils::set_created(&inserted);
			if (pInserted)
				*pInserted = inserted;
		}
	}
	if (result == 0 && data.postID > 0)
		run_post_script(ref, tag, data.postID, inserted);
	wlog("# Build done\n");
	return result;
}

// Only rearranges the arguments for the overload below, which does the work.
ErrorCode IFrameLinkServiceUtils::build(script::script_outdata* outdata, int32 classID, IDesignate::State designated,
	bool retainExisting, PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* frames, build_data* data,
	UIDList* retainedFrames)
{
	return build(classID, designated, retainExisting, placeHolders, recordIDs, frames, data, outdata, retainedFrames);
}

namespace {

// A null placeHolders or recordIDs means no restriction. Tags of class -1 pass for any class and
// are not checked against recordIDs. Unlike the single build, the class must match exactly: for
// class 5 only tags of class 5 or -1 pass.
bool buildable(DataLinkDataTagTextAttr* t, const UIDRef& frame, int32 classid, PlaceholderDefinitions_* placeHolders,
	idlist* recordIDs)
{
	if (!t)
		return false;
	if (t->GetState() == kOverridden) {
		wlog("# Build action of placeholder %ld on frame %ld done (Nothing done, placeholder is overridden.)\n",
			log_long(t->GetPlaceholderID()), log_long(frame.fUID.uid));
		return false;
	}
	if (t->GetRelatedToID() != 6 || t->GetFormat() <= 0)
		return false;
	if (classid != 0 && t->GetClassID() != classid && t->GetClassID() != -1)
		return false;
	if (t->GetPlaceholderID() <= 0 || (placeHolders && !placeholders::has_definition(placeHolders, t->GetPlaceholderID())))
		return false;
	return t->GetClassID() == -1 || !recordIDs || recordIDs->contains(t->GetID());
}

}  // namespace

// Builds every suitable frame and then tidies up: inFrames is brought up to date, frames of
// earlier builds are removed and the layout rules of the groups are applied. The result is that of
// the last build that ran, or 0 if no frame was suitable.
ErrorCode IFrameLinkServiceUtils::build(int32 classid, IDesignate::State designated, bool retainExisting,
	PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* inFrames, build_data* bd,
	script::script_outdata* outdata, UIDList* retainedFrames)
{
	cdocument* front = GetFrontDocument();
	IDataBase* db = inFrames ? inFrames->fDB : front ? &front->fDB : nullptr;
	UIDList inserted(db), deleted(db), retained(db), toDelete(db);
	ErrorCode result = 0;
	{
		// Lasts until the end of this block, so the layout rules at the end of the function run
		// without it.
		const layout_rule_policy policy(4294967287u, true, 0, 7);
		std::unique_ptr<UIDList> frames(placeholders::frames_of(inFrames, designated, true));
		if (frames)
			sortframes(*frames);
		for (int32 i = frames ? frames->size() - 1 : -1; i >= 0; --i) {
			UIDRef frame = frames->GetRef(i);
			DataLinkDataTagTextAttr* t = tag_of(frame);
			if (!buildable(t, frame, classid, placeHolders, recordIDs))
				continue;
			// Frames an earlier build of this frame made on its page go.
			for (UID uid : frames_on_page(frame)) {
				// Collected before the build, because the frames it inserts get the same
				// repetition parent further down and could no longer be told from the old ones.
				// They are deleted only after all builds.
				DataLinkDataTagTextAttr* o = tag_of(UIDRef(frame.fDB, uid));
				if (uid != frame.fUID && o && o->GetRepetitionParent() == static_cast<int32>(frame.fUID.uid) &&
					!toDelete.Contains(uid))
					toDelete.push_back(uid);
			}
			UIDList inserted1(frame.fDB), deleted1(frame.fDB), retained1(frame.fDB);
			long contin = 0;
			// Kept apart because the build receives frame by reference and may remove the frame it
			// names.
			const UID self = frame.fUID;
			result = ITagLinkServiceUtils::build(outdata, 123, frame, contin, classid, placeHolders, recordIDs, 5, 0.0f,
				true, true, &inserted1, &deleted1, retainExisting ? &retained1 : nullptr, bd);
			// Ends the loop only: the frames gathered from earlier passes are still handed on, and
			// the old frames collected so far are still removed.
			if (result != 0 || contin != 0)
				break;
			// No tag is found if the build has removed the placeholder, and there is then nothing
			// to mark.
			if (tag_of(frame)) {
				UIDList one(frame);
				change_tags(0, StdAttributesEnum::slotMyID, static_cast<long>(self.uid), cstring(), &one);
			}
			// The placeholder is left out so that it never becomes its own repetition parent.
			UIDList repeated(frame.fDB);
			for (int32 k = 0; k < inserted1.size(); ++k)
				if (inserted1.fUIDs[static_cast<size_t>(k)] != self.uid)
					repeated.push_back(inserted1.fUIDs[static_cast<size_t>(k)]);
			if (repeated.size() > 0)
				change_tags(0, StdAttributesEnum::slotRepetitionParent, static_cast<long>(self.uid), cstring(),
					&repeated);
			inserted.Append(inserted1);
			deleted.Append(deleted1);
			retained.Append(retained1);
			// Each build clears bd->fDeleted when it starts, so the running total is put back
			// after every frame.
			if (bd)
				bd->fDeleted = deleted;
		}
		// Additions come before removals, so a frame that was both inserted and deleted is not in
		// the list at the end.
		if (inFrames) {
			for (int32 k = 0; k < inserted.size(); ++k)
				if (!inFrames->Contains(inserted.fUIDs[static_cast<size_t>(k)]))
					inFrames->push_back(inserted.fUIDs[static_cast<size_t>(k)]);
			for (int32 k = 0; k < deleted.size(); ++k)
				remove_uid(*inFrames, deleted.fUIDs[static_cast<size_t>(k)]);
		}
		// Retained frames have to leave toDelete before the removal below, or they would be lost.
		for (int32 k = 0; k < retained.size(); ++k)
			remove_uid(toDelete, retained.fUIDs[static_cast<size_t>(k)]);
		if (retainedFrames)
			retainedFrames->fUIDs.insert(retainedFrames->fUIDs.begin(), retained.fUIDs.begin(), retained.fUIDs.end());
		for (int32 k = 0; k < toDelete.size(); ++k)
			frame::remove(toDelete.GetRef(k));
	}
	// The layout rules of the vomra groups of the frames.
	std::unique_ptr<UIDList> all(placeholders::frames_of(inFrames, designated, false));
	// Each group is handled once, at its first frame: three frames of group 7 cause one pass over
	// its members. The frame list was fetched again for this, since inFrames may have changed
	// above.
	std::vector<int32> seen;
	for (int32 i = 0; all && i < all->size(); ++i) {
		DataLinkDataTagTextAttr* t = tag_of(all->GetRef(i));
		const int32 g = t ? t->GetGroupID() : 0;
		if (g == 0 || std::find(seen.begin(), seen.end(), g) != seen.end())
			continue;
		seen.push_back(g);
		UIDList members(all->fDB);
		if (DataPanelGroupServices::get_vomragroup_members(g, members, true, false) != 0)
			continue;
		for (int32 k = 0; k < members.size(); ++k) {
			// Starts at 0 for each member, so no count carries over from one frame to the next.
			int32 counter = 0;
			ITagLinkServiceUtils::apply_layout_rules(members.GetRef(k), 16, counter);
		}
	}
	return result;
}
