#include "placeholders/tagwalkers.h"

#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "settings/stringkeys.h"

namespace {

constexpr int32 kEveryClass = static_cast<int32>(4294967295u);

}  // namespace

DataLinkCollectStoryCallback::DataLinkCollectStoryCallback(idlist* recordIDs, int32 theClassID)
	: DataLinkStoryCallback(kDataLinkCollectCmdTextKey, kCollectCallback), fRecordIDs(recordIDs), classID(theClassID)
{
	fProcessInlineFirst = true;
	SetName(theClassID, idtype(-1, -1, -1, cstring()));
}

bool16 DataLinkCollectStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	if (classID <= 0 && classID != kEveryClass)
		return false;
	return (classID == kEveryClass || tag->GetClassID() == classID) && tag->IsLinked();
}

ErrorCode DataLinkCollectStoryCallback::ProcessTag(ctextmodel*)
{
	if (fIBeginTag && fRecordIDs)
		*fRecordIDs += fIBeginTag->GetID();
	return 0;
}

ErrorCode DataLinkCollectStoryCallback::ProcessInline(const UIDRef& frame)
{
	if (frame.fUID.uid == 0)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::collect(classID, IDesignate::kUndef, fRecordIDs, &one);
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
	SetName(iclassID, idtype(-1, -1, -1, cstring()));
	fCommandName += cstring(nullptr, " (slot %d)", theSlot);
}

bool16 DataLinkChangeTagStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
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

bool16 DataLinkSetRecordIDStoryCallback::IsProcessableTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel)
{
	if (!tag || IsConditionalText(textModel))
		return false;
	if (tag->GetStaticLink() == 1 && !fCanChangeStatics)
		return false;
	return classID == 0 || classID == tag->GetClassID();
}

ErrorCode DataLinkSetRecordIDStoryCallback::ProcessTag(ctextmodel*)
{
	if (fIBeginTag) {
		fIBeginTag->SetID(ID);
		fIBeginTag->SetState(-1, UIDRef(), 0, 0, true);
	}
	return 0;
}

ErrorCode DataLinkSetRecordIDStoryCallback::ProcessInline(const UIDRef& frame)
{
	if (frame.fUID.uid == 0)
		return 0;
	UIDList one(frame);
	return IFrameLinkServiceUtils::set_recordID(ID, classID, &one, fReducedTables, false);
}
