// Batch operations on the placeholders of a scope: see placeholderops.h.

#include "batch/placeholderops.h"

#include <memory>
#include <set>

#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/itemsreport.h"
#include "edit/frame/frametext.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/pageitems.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"

namespace server {

namespace {

// Each operation that is not carried out has its own flag, so the alert shown for one does not use
// up the alert of the others.
bool st_store_warned = false;
bool st_sync_warned = false;
bool st_update_warned = false;

// A fresh list of the frames in scope (visibility tested, all frames);
// null with the error in result.
std::unique_ptr<UIDList> frames_in_scope(const CmdContext& cmdContext, ErrorCode& result)
{
	result = 0;
	std::unique_ptr<UIDList> frames(get_frames_in_scope(cmdContext, result, true, false));
	// A null list that came without an error becomes -1. Callers test only the pointer and then
	// return result, so a 0 here would report success for work that never ran.
	if (!frames && result == 0)
		result = -1;
	return frames;
}

// Every frame in scope reports its spread changed; then the document is
// saved.
ErrorCode changed_and_saved(const CmdContext& cmdContext)
{
	// The lookup's error is dropped on purpose of the flow: without frames no spread is reported,
	// but the save still runs and its answer alone is returned.
	ErrorCode result = 0;
	if (std::unique_ptr<UIDList> frames = frames_in_scope(cmdContext, result))
		for (int32 i = 0; i < frames->Length(); ++i)
			utils::spread_changed(frames->GetRef(i));
	return utils::save_document(cmdContext.docRef, false);
}

// Stores the text placeholders of the frames' stories, each story once.
ErrorCode store_texts(UIDList& frames, PlaceholderDefinitions_* defs, idlist* records)
{
	// Threaded frames share one text model, so the set holds the models already handled. Three
	// frames of which two are threaded lead to two store calls; frames without a text model are
	// passed over.
	std::set<ctextmodel*> stories;
	for (int32 i = 0; i < frames.Length(); ++i) {
		ctextmodel* story = frame::scriptable::get_textmodel(frames.GetRef(i), false);
		if (!story || !stories.insert(story).second)
			continue;
		// The first failure ends the loop, with the stories before it already stored and those
		// after it not.
		if (const ErrorCode e = ITagLinkServiceUtils::store(story, 0, -1, nullptr, defs, records, 0); e != 0)
			return e;
	}
	return 0;
}

// The frame placeholders loaded on a fresh list of the frames in scope,
// then the build step on another: the error of the load or the lookup,
// the build's answer in built.
ErrorCode load_and_build(const CmdContext& cmdContext, PlaceholderDefinitions_* defs, idlist* loadRecords,
	idlist* buildRecords, bool overrideValue, const cstring& value, int32* found, ErrorCode& built)
{
	// Two errors leave this function separately: the return value covers lookup and load, built
	// covers the build step alone. The callers need them apart because they rank a build error
	// differently against "nothing found". When the return value is not 0, built has not been
	// written.
	ErrorCode result = 0;
	std::unique_ptr<UIDList> frames = frames_in_scope(cmdContext, result);
	if (!frames)
		return result;
	script::script_outdata out(UIDRef::gNull, nullptr);
	UIDList skip(cmdContext.docRef.GetDataBase());
	result = IFrameLinkServiceUtils::load(&out, 0, IDesignate::kUndef, defs, loadRecords, frames.get(), overrideValue,
		value, found, 0, nullptr, &skip, false);
	// The assignment inside the condition replaces the first list with a newly queried one for the
	// build. A failed second lookup has set result to a non-zero code, so the same return serves
	// both cases.
	if (result != 0 || !(frames = frames_in_scope(cmdContext, result)))
		return result;
	build_data bd;
	built = IFrameLinkServiceUtils::build(&out, 0, IDesignate::kUndef, false, defs, buildRecords, frames.get(), &bd,
		nullptr);
	return 0;
}

// The one-record list of a call's record id, named as the placeholders'
// tags name theirs (the three numbers and the string id, missing parts 0 or
// empty); it owns its entry.
class record_list : public idlist {
public:
	// The fourth number, l4, is not carried into the entry, although all_records does look at it.
	explicit record_list(const idtype& id) : idlist(idtype(id.l1, id.l2, id.l3, id.s1)) {}
	// The base list is told to free its entry here; copying is deleted below so that the entry
	// keeps a single owner.
	~record_list() override { clear(true); }
	record_list(const record_list&) = delete;
	record_list& operator=(const record_list&) = delete;
};

// Every part must be empty, so an id of three zeros with the string "A" still selects one record.
bool all_records(const idtype& id) { return id.l1 == 0 && id.l2 == 0 && id.l3 == 0 && id.l4 == 0 && id.s1.empty(); }

}  // namespace

// Text placeholders are loaded first, then the frames are loaded and built, and the spreads are
// reported and the document saved only when all of that succeeded. An early return therefore
// leaves earlier changes in the document without saving them here.
ErrorCode placeholder_load(CmdContext& cmdContext, const long* placeholderIDs, long countPlaceholders,
	const idtype& recordID)
{
	ErrorCode result = 0;
	std::unique_ptr<UIDList> frames = frames_in_scope(cmdContext, result);
	if (!frames)
		return result;
	LongintList ids;
	// Zeros are skipped: the ids 0, 12, 0 give a list with 12 alone. A null array, a count of 0 or
	// nothing but zeros leaves the list empty, and the definitions stay null, which stands for
	// every placeholder.
	for (long i = 0; placeholderIDs && i < countPlaceholders; ++i)
		if (placeholderIDs[i] != 0)
			ids.insert(placeholderIDs[i]);
	std::unique_ptr<PlaceholderDefinitions> defs(ids.length() > 0 ? new PlaceholderDefinitions(&ids) : nullptr);
	record_list records(recordID);
	// Null stands for every record. Otherwise the pointer refers to the local list, which lives
	// until the function returns.
	idlist* recordList = all_records(recordID) ? nullptr : &records;
	int32 found = 0;
	UIDList skip(cmdContext.docRef.GetDataBase());
	result = ITagLinkServiceUtils::load(0, IDesignate::kUndef, defs.get(), recordList, frames.get(), 0, &found,
		nullptr, &skip, false);
	if (result != 0)
		return result;
	ErrorCode built = 0;
	if ((result = load_and_build(cmdContext, defs.get(), recordList, recordList, false, cstring(), &found, built)) != 0)
		return result;
	// One counter is handed to both the text and the frame load and tested only after both. The
	// test comes before the build error, so a scope without a match answers kNoPlaceholderFound
	// even if the build failed too.
	if (found == 0)
		return kNoPlaceholderFound;
	if (built != 0)
		return built;
	return changed_and_saved(cmdContext);
}

ErrorCode placeholder_setvalue(CmdContext& cmdContext, int32 placeholderID, const idtype& recordID,
	const cstring& newValue, bool execWrite, PlaceholderTargetType type)
{
	const int32 related = IPlaceHolderServiceUtils::get_relatedto(placeholderID);
	// Kinds 1 and 2 take a text and kind 3 an image. The test runs before any frame is looked up,
	// so a mismatch changes nothing in the document.
	const bool fits = type == PlaceholderTargetType::kText ? (related == 1 || related == 2) : related == 3;
	if (!fits)
		return kPlaceholderKindMismatch;
	ErrorCode result = 0;
	std::unique_ptr<UIDList> frames = frames_in_scope(cmdContext, result);
	if (!frames)
		return result;
	LongintList ids;
	if (placeholderID > 0)
		ids.insert(placeholderID);
	std::unique_ptr<PlaceholderDefinitions> defs(placeholderID > 0 ? new PlaceholderDefinitions(&ids) : nullptr);
	record_list records(recordID);
	// Both loads are narrowed to the record only when l1 is positive; storing the texts and the
	// build receive the record list in either case.
	idlist* loadRecords = recordID.l1 > 0 ? &records : nullptr;
	int32 textsFound = 0;
	int32 framesFound = 0;
	UIDList skip(cmdContext.docRef.GetDataBase());
	result = ITagLinkServiceUtils::load(0, IDesignate::kUndef, defs.get(), loadRecords, frames.get(), newValue,
		&textsFound, &skip, false);
	// The texts are stored before the frame placeholders are loaded, so a later failure there does
	// not undo this store. If the fresh lookup fails, result carries its error to the test below.
	if (result == 0 && execWrite && (frames = frames_in_scope(cmdContext, result)))
		result = store_texts(*frames, defs.get(), &records);
	if (result != 0)
		return result;
	ErrorCode built = 0;
	if ((result = load_and_build(cmdContext, defs.get(), loadRecords, &records, true, newValue, &framesFound, built)) !=
		0)
		return result;
	// Here a build error outranks "nothing found", the reverse of placeholder_load.
	if (built != 0)
		return built;
	// The error of storing the frames is held back, because "nothing found" is to be answered
	// ahead of it.
	ErrorCode stored = 0;
	if (execWrite && (frames = frames_in_scope(cmdContext, stored)))
		stored = IFrameLinkServiceUtils::store(frames.get());
	if (textsFound == 0 && framesFound == 0)
		return kNoPlaceholderFound;
	if (stored != 0)
		return stored;
	return changed_and_saved(cmdContext);
}

ErrorCode placeholder_setimage(CmdContext& cmdContext, int32 placeholderID, const idtype& recordID,
	const cstring& newValue, bool execWrite)
{
	return placeholder_setvalue(cmdContext, placeholderID, recordID, newValue, execWrite, kImage);
}

ErrorCode placeholder_store(CmdContext&, const long*, long, const idtype&)
{
	return utils::not_implemented(st_store_warned, "placeholderStore");
}

ErrorCode placeholder_sync(CmdContext&, const long*, long, const idtype&)
{
	return utils::not_implemented(st_sync_warned, "placeholderSync");
}

ErrorCode update_placeholders(CmdContext&)
{
	return utils::not_implemented(st_update_warned, "placeholderUpdate");
}

}  // namespace server
