/*
 * Picks placeholder tags while a story is walked and collects them, changes one of their
 * attributes or gives them a new record id. In each walker IsProcessableTag decides whether a tag
 * is taken, and ProcessTag then acts on the tag held in fIBeginTag, with fBeginTagPos and
 * fBeginTagLen giving its range for the collector. A frame standing in the text goes through
 * ProcessInline to the frame functions with the same criteria, so its placeholders end up in the
 * same lists or get the same change.
 */
#include "placeholders/tagwalkers.h"

#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "script/interpreter/cscript.h"
#include "script/text/textcontext.h"
#include "services/textservice.h"
#include "settings/stringkeys.h"
#include "text/ctextmodel.h"

namespace {

// As an int32 this is -1, so it fails every "classID > 0" test and must be compared for by name.
constexpr int32 kEveryClass = static_cast<int32>(4294967295u);

}  // namespace

DataLinkCollectStoryCallback::DataLinkCollectStoryCallback(idlist* recordIDs, int32 theClassID)
	: DataLinkStoryCallback(kDataLinkCollectCmdTextKey, kCollectCallback), fRecordIDs(recordIDs), classID(theClassID)
{
	fProcessInlineFirst = true;
	SetName(theClassID);
}

DataLinkCollectStoryCallback::DataLinkCollectStoryCallback(tagrefs* resultList, tagref::findType theFtype,
	PlaceholderDefinitions_* thePlids, bool mustBeLinked, bool doCheckTextCoordinates)
	: DataLinkStoryCallback(kDataLinkCollectCmdTextKey, kCollectCallback),
	  type(1),
	  fTagrefs(resultList),
	  plids(thePlids),
	  ftype(theFtype),
	  mustLinked(mustBeLinked),
	  checkTextCoordinates(doCheckTextCoordinates)
{
	fProcessInlineFirst = true;
	SetName(0);
}

bool16 DataLinkCollectStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	if (type == 1) {
		// collect_tagref sets the run status when it has no list to fill; from then on no further
		// tag is taken.
		if (fRunStatus != 0)
			return false;
		if (mustLinked && (tag->GetPlaceholderID() <= 0 || !tag->IsLinked()))
			return false;
		// A null or empty definition list means no restriction, so the tag falls through to the
		// plain true below.
		if (plids && plids->count() > 0)
			return PlaceHolderFunctionVariableUtils::matches(tag, tag->GetPlaceholderID(), plids);
		return true;
	}
	// Class 0 and negative classes select nothing, with kEveryClass as the one negative value let
	// through.
	if (type != 0 || (classID <= 0 && classID != kEveryClass))
		return false;
	return (classID == kEveryClass || tag->GetClassID() == classID) && tag->IsLinked();
}

ErrorCode DataLinkCollectStoryCallback::ProcessTag(ctextmodel* textModel)
{
	if (type == 1)
		return collect_tagref(textModel);
	if (type != 0)
		return -1;
	// Without a list the tag is passed over and the walk goes on, whereas mode 1 reports an error.
	if (fIBeginTag && fRecordIDs)
		*fRecordIDs += fIBeginTag->GetID();
	return 0;
}

ErrorCode DataLinkCollectStoryCallback::collect_tagref(ctextmodel* textModel)
{
	if (!fIBeginTag)
		return -1;
	if (!fTagrefs) {
		fRunStatus = -1199;
		return -1;
	}
	const UIDRef frame = textservice::text_query_frame(textModel, fBeginTagPos);
	PMRect_ box(0, 0, 0, 0), pageRect(0, 0, 0, 0);
	if (checkTextCoordinates) {
		const PMRect_ frameBox = DataLinkTagUtils::GetFrameRect(frame, &pageRect);
		PMPoint pt;
		PMReal lineHeight;
		get_textcoordinates(textModel, fBeginTagPos, pt, lineHeight);
		box.Left() = frameBox.Left() + pt.X();
		box.Top() = frameBox.Top() + pt.Y() - lineHeight;
		get_textcoordinates(textModel, fBeginTagPos + fBeginTagLen, pt, lineHeight);
		box.Right() = frameBox.Left() + pt.X();
		box.Bottom() = frameBox.Top() + pt.Y();
	}
	bool noMemory = false;
	// With firstIgnore, or without coordinates to compare, each tag gets an entry of its own.
	// Otherwise the list keeps a single entry, which a tag with a better box takes over.
	tagref* entry = target_entry(*fTagrefs, ftype == tagref::firstIgnore || !checkTextCoordinates, box, ftype,
		pageRect, noMemory);
	// A null entry without noMemory only means that the entry already kept is the better one,
	// which is no error.
	if (!entry)
		return noMemory ? -108 : 0;
	// The owner range is the one character that anchors the text in its owner story: fOwnerPos 57
	// gives 57 to 58.
	entry->place(fIBeginTag, box, frame, false, fOwnerTextModel, fOwnerPos, fOwnerPos + 1);
	// place() leaves these four fields alone, so they must be set here or a reused entry would
	// keep the range and table of the tag it replaces.
	entry->startPos = fBeginTagPos;
	entry->endPos = fBeginTagPos + fBeginTagLen;
	entry->textModel = textModel;
	entry->tableRef = fTableRef;
	// A cell's text is reported in the story around its table.
	if (textModel->fOwner) {
		script::cscript context(nullptr, textModel, fBeginTagPos, 0, 5000, nullptr, "collect", 0);
		int32 primary = 0;
		if (ctextmodel* story = textmodel::scriptable::query_textmodel(&context, &primary)) {
			// Story, start and end change together, as positions in the cell mean nothing in the
			// outer story. With primary 120 and a tag of length 8 the entry reads 120 to 128; if
			// no story is found, the cell's own range stays.
			entry->textModel = story;
			entry->startPos = primary;
			entry->endPos = primary + fBeginTagLen;
		}
	}
	return 0;
}

ErrorCode DataLinkCollectStoryCallback::ProcessInline(const UIDRef& frame)
{
	if (frame.fUID.uid == 0)
		return 0;
	if (type == 1)
		return DataLinkTagUtils::CollectPlaceholders(fTagrefs, frame, plids, ftype, false, mustLinked,
			checkTextCoordinates, fOwnerTextModel, fOwnerPos, fOwnerPos + 1, nullptr);
	if (type != 0)
		return -1;
	UIDList one(frame);
	return IFrameLinkServiceUtils::collect(classID, IDesignate::kUndef, fRecordIDs, &one);
}

ErrorCode get_textcoordinates(ctextmodel*, int32, PMPoint& pt, PMReal& lineHeight)
{
	pt = PMPoint(0, 0);
	lineHeight = 0;
	return 0;
}

DataLinkChangeTagStoryCallback::DataLinkChangeTagStoryCallback(int32 iclassID, int theSlot, int32 theValue,
	const cstring& theSvalue, bool doMakeCopy)
	: DataLinkStoryCallback(kDataLinkStoreCmdTextKey, kChangeTagCallback),
	  classID(iclassID),
	  slot(theSlot),
	  value(theValue),
	  svalue(theSvalue),
	  fMakeCopy(doMakeCopy)
{
	SetName(iclassID);
	append_name(cstring(nullptr, " (slot %d)", theSlot));
}

bool16 DataLinkChangeTagStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	// Class 0 stands for every class here, unlike in the collector, where it selects none.
	return classID == 0 || classID == tag->GetClassID();
}

ErrorCode DataLinkChangeTagStoryCallback::ProcessTag(ctextmodel*)
{
	if (!fIBeginTag)
		return -1;
	fIBeginTag->ChangeValue(slot, value, svalue, PMRect_(0, 0, 0, 0));
	return 0;
}

ErrorCode DataLinkChangeTagStoryCallback::ProcessInline(const UIDRef& frame)
{
	if (frame.fUID.uid == 0)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::change_tags(classID, slot, value, svalue, &one);
}

DataLinkSetRecordIDStoryCallback::DataLinkSetRecordIDStoryCallback(const idtype& iID, int32 iclassID,
	UIDList* reducedTables, bool16 canChangeStatics)
	: DataLinkStoryCallback(kDataLinkSetRecordIDCmdTextKey, kSetRecordIDCallback),
	  fReducedTables(reducedTables),
	  ID(iID),
	  classID(iclassID),
	  fCanChangeStatics(canChangeStatics)
{
	SetName(iclassID, iID);
}

ErrorCode DataLinkSetRecordIDStoryCallback::Callback(ctextmodel* textModel, int32 pos, int32 len)
{
	// A true answer means the range has been dealt with, so the tag by tag walk is left out.
	if (DataLinkTagUtils::set_story_recordID(textModel, classID, ID, pos, len, fCanChangeStatics))
		return 0;
	return DataLinkStoryCallback::Callback(textModel, pos, len);
}

bool16 DataLinkSetRecordIDStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	return takes(tag, classID, fCanChangeStatics);
}

// The tag must not be null; that test and the one for conditional text are left to the caller, as
// in IsProcessableTag.
bool16 DataLinkSetRecordIDStoryCallback::takes(IDataLinkDataTagTextAttr* tag, int32 classID, bool16 canChangeStatics)
{
	if (tag->GetStaticLink() == 1 && !canChangeStatics)
		return false;
	return classID == 0 || classID == tag->GetClassID();
}

void DataLinkSetRecordIDStoryCallback::give(IDataLinkDataTagTextAttr* tag, const idtype& id)
{
	tag->SetID(id);
	tag->SetState(-1, UIDRef(), 0, 0, true);
}

ErrorCode DataLinkSetRecordIDStoryCallback::ProcessTag(ctextmodel*)
{
	if (fIBeginTag)
		give(fIBeginTag, ID);
	return 0;
}

ErrorCode DataLinkSetRecordIDStoryCallback::ProcessInline(const UIDRef& frame)
{
	if (frame.fUID.uid == 0)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::set_recordID(ID, classID, &one, fReducedTables, false);
}
